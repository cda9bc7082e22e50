/*
 * Writes and reads comma-separated records. Writing quotes a field only when a character in it
 * calls for that. Reading walks the text with one position, which read_field moves from separator
 * to separator, and gives up on the whole text at the first malformed field.
 */
#include "archive/csv_text.h"

namespace ccd::archive {
namespace {

// Reads one field from at, which it leaves at the comma, the line break or
// the end after it; false for a field that is not well formed.
bool read_field(std::string_view text, size_t& at, std::string& field) {
  field.clear();
  if (at < text.size() && text[at] == '"') {
    for (++at;; ++at) {
      if (at >= text.size()) return false;
      if (text[at] != '"') {
        field += text[at];
      } else if (at + 1 < text.size() && text[at + 1] == '"') {
        // A doubled quote stands for one, so "a""b" reads as a"b; the extra step keeps its second
        // half from being taken as the closing quote.
        field += '"';
        ++at;
      } else {
        ++at;
        break;
      }
    }
    return at >= text.size() || text[at] == ',' || text[at] == '\r' ||
           text[at] == '\n';
  }
  while (at < text.size() && text[at] != ',' && text[at] != '\r' &&
         text[at] != '\n') {
    if (text[at] == '"') return false;
    field += text[at++];
  }
  return true;
}

}  // namespace

std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos)
    return std::string(text);
  std::string out = "\"";
  for (const char ch : text) {
    if (ch == '"') out += '"';
    out += ch;
  }
  return out + "\"";
}

std::string csv_record(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i)
    out += (i ? "," : "") + csv_field(fields[i]);
  return out + "\r\n";
}

std::optional<CsvRecords> parse_csv(std::string_view text) {
  CsvRecords records;
  size_t at = 0;
  while (at < text.size()) {
    std::vector<std::string>& record = records.emplace_back();
    for (;;) {
      std::string field;
      if (!read_field(text, at, field)) return std::nullopt;
      record.push_back(std::move(field));
      // A comma promises one more field, even at the end of the text: "x," gives two fields, the
      // second empty.
      if (at < text.size() && text[at] == ',') {
        ++at;
        continue;
      }
      break;
    }
    // CR and LF are each optional, so a bare LF also ends a record. A blank line becomes a record
    // of one empty field.
    if (at < text.size() && text[at] == '\r') ++at;
    if (at < text.size() && text[at] == '\n') ++at;
  }
  return records;
}

}  // namespace ccd::archive
