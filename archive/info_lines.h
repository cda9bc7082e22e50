// What `info` prints for one picture: a JSON object on one line, or a line
// of words for people.
#pragma once

#include <string>

#include "archive/picture_record.h"

namespace ccd::archive {

std::string info_json(const PictureRecord& record);
std::string info_text(const PictureRecord& record);
// The exposure time as RFC 3339 in UTC, "1992-03-05T13:07:45Z".
std::string rfc3339_of(uint32_t stamp);

}  // namespace ccd::archive
