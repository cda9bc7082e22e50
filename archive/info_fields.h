// The fields that `info --json` and `info --csv` write, in one table: each
// field's name and its value for a picture. The value's type decides how
// each form writes it (info_lines.h), so that both forms and --fields run
// the same rows.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "archive/picture_record.h"
#include "support/outcome.h"

namespace ccd::archive {

// null (std::monostate), a number, a boolean, a text, numbers or texts.
using FieldValue = std::variant<std::monostate, long long, bool, std::string,
                                std::vector<int>, std::vector<std::string>>;

struct InfoField {
  std::string_view name;
  FieldValue (*value)(const PictureRecord& record);
  // JSON leaves the field out rather than write null ("ended").
  bool omitted_when_null = false;
};

using FieldList = std::vector<const InfoField*>;

// The fields named, in the order given, a name given twice taken once;
// all of them for no names. A failure names the unknown field and lists
// the known ones.
Outcome<FieldList> pick_fields(const std::vector<std::string>& names);

}  // namespace ccd::archive
