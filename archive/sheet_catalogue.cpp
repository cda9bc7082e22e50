/*
 * Writes and reads the sheet's catalogue and decides what becomes of each output file. Parsing is
 * strict: one bad row fails the whole catalogue, so that no decision rests on part of it.
 * output_step then weighs the recorded digest, the file found and the bytes made now; it only
 * names the step and touches no file.
 */
#include "archive/sheet_catalogue.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "archive/csv_text.h"

namespace ccd::archive {
namespace {

// The column order is shared by the writer's field list, the parser's f[0] to f[5] and the exact
// header test.
const std::vector<std::string> kHeader = {"input",         "sha256", "output",
                                          "output_sha256", "path",   "read_as"};

bool is_digest(const std::string& text) {
  // Capital hex digits are refused, since digests are compared as plain text.
  return text.size() == 64 &&
         std::all_of(text.begin(), text.end(), [](char ch) {
           return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f');
         });
}

// An output stays below the sheet's folder: no absolute name, no "..",
// and no NUL, at which the system's calls would end the name ("..\0/x"
// is ../x to them).
bool is_inner_name(const std::string& name) {
  if (name.empty() || name.front() == '/' ||
      name.find('\0') != std::string::npos)
    return false;
  size_t start = 0;
  // The test includes the end of the name, so that "a/" yields an empty last part and is refused.
  while (start <= name.size()) {
    const size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part(name.data() + start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::string catalogue_text(std::vector<CatalogueRow> rows) {
  // The output settles equal inputs, so the order the rows arrive in doesn't show in the text.
  std::sort(rows.begin(), rows.end(),
            [](const CatalogueRow& a, const CatalogueRow& b) {
              return std::tie(a.input, a.output) < std::tie(b.input, b.output);
            });
  std::string text = csv_record(kHeader);
  for (const CatalogueRow& r : rows)
    text += csv_record(
        {r.input, r.sha256, r.output, r.output_sha256, r.path, r.read_as});
  return text;
}

Outcome<Catalogue> parse_catalogue(std::string_view text) {
  const std::optional<CsvRecords> records = parse_csv(text);
  if (!records) return Failure{"it is not CSV"};
  if (records->empty() || records->front() != kHeader)
    return Failure{"its first row is not the catalogue's header"};
  Catalogue catalogue;
  for (size_t i = 1; i < records->size(); ++i) {
    const std::vector<std::string>& f = (*records)[i];
    // Counted from 1 with the header as row 1, so the first record after it is row 2.
    const std::string row = "row " + std::to_string(i + 1);
    if (f.size() != kHeader.size())
      return Failure{row + " has " + std::to_string(f.size()) + " fields"};
    CatalogueRow r{f[0], f[1], f[2], f[3], f[4], f[5]};
    if (!is_inner_name(r.output))
      return Failure{row + " names an output outside the sheet"};
    // A page has no input, so only its output digest is required.
    if (!is_digest(r.output_sha256) ||
        (!r.input.empty() && !is_digest(r.sha256)))
      return Failure{row + " has no SHA-256 where one belongs"};
    // Copied first, because r is moved from in the call that also needs the key, and the message
    // uses it too.
    const std::string output = r.output;
    if (!catalogue.emplace(output, std::move(r)).second)
      return Failure{row + " names " + output + " a second time"};
  }
  return catalogue;
}

namespace {

bool holds_recorded(const OutputCheck& c) {
  return c.found.is == FoundFile::Is::regular && c.recorded &&
         c.recorded->output_sha256 == c.found.sha256;
}

}  // namespace

bool compares_made_bytes(const OutputCheck& c) {
  return c.found.is == FoundFile::Is::regular && !holds_recorded(c);
}

// The order of the tests matters. A file already right is kept or adopted before force is asked,
// so --force rewrites only what differs. For example, a regular file whose digest differs from its
// row, and from the bytes made now, gives refuse_changed without force and replace with it.
OutputStep output_step(const OutputCheck& c) {
  using Is = FoundFile::Is;
  if (c.found.is == Is::missing) return OutputStep::write_new;
  if (holds_recorded(c))
    return c.same_content ? OutputStep::keep_ours : OutputStep::replace;
  if (c.made_matches && compares_made_bytes(c)) return OutputStep::adopt;
  if (c.force) return OutputStep::replace;
  if (c.recorded && c.found.is == Is::regular)
    return OutputStep::refuse_changed;
  // Only files without a row, or entries that are not regular files, get this far.
  const bool an_export = c.use == OutputUse::export_file &&
                         c.found.is == Is::regular && c.export_shaped;
  return an_export ? OutputStep::keep_foreign : OutputStep::refuse_foreign;
}

}  // namespace ccd::archive
