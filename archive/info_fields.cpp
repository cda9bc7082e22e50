/*
 * Turns a picture record into named, typed values for the JSON and CSV forms. kFields pairs each
 * name with a function that reads the record, and pick_fields turns the names asked for into
 * pointers to its rows, through which the writers then fetch the values. The table lasts as long
 * as the program, so the pointers may be kept.
 */
#include "archive/info_fields.h"

#include <algorithm>
#include <array>

#include "archive/info_lines.h"
#include "pc/console/format.h"

namespace ccd::archive {
namespace {

using Record = const PictureRecord&;

FieldValue number(long long value) { return value; }
// A string_view does not convert to std::string by itself, so the copy is spelled out.
FieldValue text(std::string_view value) { return std::string(value); }

FieldValue stamp(Record r) {
  if (!r.stamp) return {};
  return number(*r.stamp);
}

// Lower-case digits without prefix or leading zeros: a stamp of 255 gives "ff". It is a text, so
// JSON quotes it.
FieldValue stamp_hex(Record r) {
  if (!r.stamp) return {};
  return format("%lx", static_cast<unsigned long>(*r.stamp));
}

FieldValue exposure(Record r) {
  if (!r.stamp) return {};
  return rfc3339_of(*r.stamp);
}

// A kind told by no part of the name is null: the file is taken as plain.
FieldValue kind_from(Record r) {
  if (r.kind_from.empty()) return {};
  return r.kind_from;
}

FieldValue ended(Record r) {
  if (!r.ended) return {};
  return *r.ended;
}

// The order here is the order of output when no fields are named. The size is written out: a new
// row needs a larger number, and a number too large would leave rows whose value function is null.
constexpr std::array<InfoField, 17> kFields{{
    {"name", [](Record r) { return text(r.name); }},
    {"size", [](Record r) { return number(static_cast<long long>(r.size)); }},
    {"sha256", [](Record r) { return text(r.sha256); }},
    {"kind", [](Record r) { return text(kind_name(r.kind)); }},
    {"kind_from", kind_from},
    {"header", [](Record r) { return number(r.header); }},
    {"length", [](Record r) { return text(r.good_length ? "good" : "other"); }},
    {"length_report", [](Record r) { return FieldValue(r.length_report); }},
    {"rows", [](Record r) { return number(r.rows); }},
    {"bar_rows", [](Record r) { return FieldValue(r.bar_rows); }},
    {"mean", [](Record r) { return number(r.mean); }},
    {"stamp", stamp},
    {"stamp_hex", stamp_hex},
    {"exposure", exposure},
    {"plausible", [](Record r) { return FieldValue(r.plausible); }},
    {"stamp_report", [](Record r) { return FieldValue(r.stamp_report); }},
    {"ended", ended, true},
}};

const InfoField* field_named(std::string_view name) {
  const auto found =
      std::find_if(kFields.begin(), kFields.end(),
                   [name](const InfoField& f) { return f.name == name; });
  return found == kFields.end() ? nullptr : &*found;
}

std::string known_names() {
  std::string names;
  for (const InfoField& field : kFields)
    names += (names.empty() ? "" : ", ") + std::string(field.name);
  return names;
}

}  // namespace

Outcome<FieldList> pick_fields(const std::vector<std::string>& names) {
  FieldList picked;
  if (names.empty()) {
    for (const InfoField& field : kFields) picked.push_back(&field);
    return picked;
  }
  for (const std::string& name : names) {
    const InfoField* field = field_named(name);
    if (field == nullptr)
      return Failure{"unknown field " + name + "; the fields are " +
                     known_names()};
    // Comparing pointers is enough, since a name leads to one row: size, name, size gives size,
    // name.
    if (std::find(picked.begin(), picked.end(), field) == picked.end())
      picked.push_back(field);
  }
  return picked;
}

}  // namespace ccd::archive
