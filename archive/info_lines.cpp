/*
 * Writes a picture record as JSON, as CSV or as a line of words. For the first two, each field's
 * function yields a variant, and std::visit picks the writing by the type it holds, so a new type
 * in FieldValue needs a branch in both json_value and csv_value. The CSV header and its records
 * must be given the same field list, or the columns do not match. The words form reads the record
 * directly and knows nothing of the list.
 */
#include "archive/info_lines.h"

#include "archive/csv_text.h"
#include "archive/json_text.h"
#include "pc/clock/utc_time.h"
#include "pc/console/format.h"
#include "support/escaped_message.h"

namespace ccd::archive {
namespace {

// Joins lambdas into one callable by inheriting the call operator of each, so that overload
// resolution picks the branch for the type held. Used without a deduction guide, it relies on
// C++20.
template <class... Forms>
struct Overloaded : Forms... {
  using Forms::operator()...;
};

std::string json_numbers(const std::vector<int>& numbers) {
  std::string out = "[";
  for (size_t i = 0; i < numbers.size(); ++i)
    out += (i ? "," : "") + std::to_string(numbers[i]);
  return out + "]";
}

std::string json_value(const FieldValue& value) {
  return std::visit(
      Overloaded{
          [](std::monostate) -> std::string { return "null"; },
          [](long long n) { return std::to_string(n); },
          [](bool b) -> std::string { return b ? "true" : "false"; },
          [](const std::string& s) { return json_string(s); },
          [](const std::vector<int>& v) { return json_numbers(v); },
          [](const std::vector<std::string>& v) { return json_strings(v); }},
      value);
}

std::string csv_text(const std::string& text, CsvTexts texts) {
  return texts == CsvTexts::escaped ? escape_control_bytes(text) : text;
}

std::string csv_value(const FieldValue& value, CsvTexts texts) {
  return std::visit(
      Overloaded{[](std::monostate) { return std::string(); },
                 [](long long n) { return std::to_string(n); },
                 [](bool b) -> std::string { return b ? "true" : "false"; },
                 [texts](const std::string& s) { return csv_text(s, texts); },
                 [](const std::vector<int>& v) {
                   std::string out;
                   for (size_t i = 0; i < v.size(); ++i)
                     out += (i ? " " : "") + std::to_string(v[i]);
                   return out;
                 },
                 [texts](const std::vector<std::string>& v) {
                   std::string out;
                   // Each line is escaped before it is joined, so the LF between lines stays a
                   // real line break even in escaped texts.
                   for (size_t i = 0; i < v.size(); ++i)
                     out += (i ? "\n" : "") + csv_text(v[i], texts);
                   return out;
                 }},
      value);
}

// Names two rows at most. The empty list is dealt with first, as the elements are read without a
// check.
std::string bar_words(const std::vector<int>& rows) {
  if (rows.empty()) return "no bar";
  if (rows.size() == 1) return format("bar row %d", rows[0]);
  return format("bar rows %d and %d", rows[0], rows[1]);
}

// "1 byte", "2 bytes": a count and its noun.
template <typename Count>
std::string counted(Count count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace

std::string rfc3339_of(uint32_t stamp) {
  // The Z is added here; the FITS export writes the same text without it and names UTC in TIMESYS.
  return iso8601_from_calendar(utc_from_unix(stamp)) + "Z";
}

std::string info_json(const PictureRecord& record, const FieldList& fields) {
  JsonObject json;
  for (const InfoField* field : fields) {
    const FieldValue value = field->value(record);
    // Both conditions count: a null stamp is still written as null, while a null ended drops its
    // key, so objects may differ in their keys.
    if (field->omitted_when_null &&
        std::holds_alternative<std::monostate>(value))
      continue;
    json.raw(field->name, json_value(value));
  }
  return json.str() + "\n";
}

std::string info_csv_header(const FieldList& fields) {
  std::vector<std::string> names;
  for (const InfoField* field : fields) names.emplace_back(field->name);
  return csv_record(names);
}

std::string info_csv(const PictureRecord& record, const FieldList& fields,
                     CsvTexts texts) {
  std::vector<std::string> values;
  values.reserve(fields.size());
  // No field is skipped, not even one marked omitted_when_null: its empty value keeps the later
  // columns under their names.
  for (const InfoField* field : fields)
    values.push_back(csv_value(field->value(record), texts));
  return csv_record(values);
}

std::string info_text(const PictureRecord& r) {
  std::string line =
      r.name + ": " + kind_name(r.kind) + ", " + counted(r.size, "byte") +
      " (" + (r.good_length ? "a known good length" : "another length") +
      "), " + counted(r.rows, "row") + ", " + bar_words(r.bar_rows) +
      ", mean " + std::to_string(r.mean);
  // An implausible stamp is shown and marked, whereas the FITS export leaves it out.
  if (r.stamp)
    line += ", exposed " + rfc3339_of(*r.stamp) +
            (r.plausible ? "" : " (implausible)");
  if (r.ended) line += ", " + *r.ended;
  return line;
}

}  // namespace ccd::archive
