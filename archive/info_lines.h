// What `info` prints for one picture: a JSON object on one line, a CSV
// record, or a line of words for people.
#pragma once

#include <string>

#include "archive/info_fields.h"
#include "archive/picture_record.h"

namespace ccd::archive {

// The fields as one JSON object and its line break: null as null, numbers
// and texts as JSON has them (info_lines.cpp says how texts are escaped).
std::string info_json(const PictureRecord& record, const FieldList& fields);

// How CSV texts are written: as they are, or, for a terminal, with their
// control bytes escaped as the words form escapes them.
enum class CsvTexts { as_they_are, escaped };
// The header record: the fields' names.
std::string info_csv_header(const FieldList& fields);
// One record: numbers in decimal, null as an empty field, booleans as true
// or false, numbers joined by a space, texts (report lines) by LF.
std::string info_csv(const PictureRecord& record, const FieldList& fields,
                     CsvTexts texts);

std::string info_text(const PictureRecord& record);
// The exposure time as RFC 3339 in UTC, "1992-03-05T13:07:45Z".
std::string rfc3339_of(uint32_t stamp);

}  // namespace ccd::archive
