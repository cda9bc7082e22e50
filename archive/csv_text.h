// Comma-separated values as RFC 4180 has them: records ended by CR LF, a
// field quoted when it holds a comma, a quote, CR or LF, its quotes
// doubled. The catalogue of a sheet and info --csv are written so.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ccd::archive {

std::string csv_field(std::string_view text);
// The fields, each as csv_field makes it, joined by commas, and CR LF.
std::string csv_record(const std::vector<std::string>& fields);

using CsvRecords = std::vector<std::vector<std::string>>;
// The records of a text written as above (a last record without its CR LF
// too); none for a text that is not such CSV (a quote left open, a quote
// inside a field that is not quoted, or text after a closing quote).
std::optional<CsvRecords> parse_csv(std::string_view text);

}  // namespace ccd::archive
