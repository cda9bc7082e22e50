// The contact sheet's own rules: which files are its to replace, keep or
// refuse; the catalogue read back as written and a broken one refused;
// montage labels that never leave their cells; the page's texts escaped,
// valid UTF-8 without control bytes whatever the names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/contact_sheet.h"
#include "archive/sheet_catalogue.h"
#include "support/utf8.h"

namespace ccd::test {
namespace {

using archive::CatalogueRow;
using archive::FoundFile;
using archive::OutputStep;
using archive::OutputUse;

// Each has 64 characters, the length of a SHA-256 in hex, and both letters are hex digits, so
// either can stand in a catalogue row that must be accepted.
const std::string kDigestA(64, 'a');
const std::string kDigestB(64, 'b');

struct StepCase {
  const char* what;
  bool recorded;               // the catalogue names the file, with kDigestA
  FoundFile::Is found;         // what is there
  // Null unless a regular file is there. It has to point at kDigestA or kDigestB themselves, not
  // at a copy: the loop below tells a file that is as recorded by this address.
  const std::string* on_disk;  // its digest, for a regular file
  bool same_content;
  bool force;
  OutputUse use;
  OutputStep wanted;
  bool made_matches = false;  // it holds the bytes the run makes now
  bool export_shaped = true;  // it starts as an export of its format
};

TEST(SheetCatalogue, EachFileIsReplacedOnlyWhileItIsTheSheetsOwn) {
  using Is = FoundFile::Is;
  constexpr OutputUse kExport = OutputUse::export_file;
  constexpr OutputUse kSheet = OutputUse::sheet_file;
  // The rows are filled by position, so a new field belongs at the end with a default.
  // Neighbouring rows mostly differ in one answer: a recorded file whose digest is now kDigestB is
  // refused as changed, and the same file under force is replaced. Something that is not a regular
  // file is refused even where made_matches is true.
  const StepCase cases[] = {
      {"missing", true, Is::missing, nullptr, true, false, kSheet,
       OutputStep::write_new},
      {"ours, up to date", true, Is::regular, &kDigestA, true, false, kSheet,
       OutputStep::keep_ours},
      {"ours, up to date, --force", true, Is::regular, &kDigestA, true, true,
       kExport, OutputStep::keep_ours},
      {"ours, out of date", true, Is::regular, &kDigestA, false, false, kExport,
       OutputStep::replace},
      {"ours, changed by someone", true, Is::regular, &kDigestB, true, false,
       kExport, OutputStep::refuse_changed},
      {"changed, --force", true, Is::regular, &kDigestB, true, true, kSheet,
       OutputStep::replace},
      {"a foreign export", false, Is::regular, &kDigestA, false, false, kExport,
       OutputStep::keep_foreign},
      {"a foreign page", false, Is::regular, &kDigestA, true, false, kSheet,
       OutputStep::refuse_foreign},
      {"a foreign page, --force", false, Is::regular, &kDigestA, false, true,
       kSheet, OutputStep::replace},
      {"a link where ours was", true, Is::other, nullptr, true, false, kSheet,
       OutputStep::refuse_foreign},
      {"a folder or link in an export's place", false, Is::other, nullptr,
       false, false, kExport, OutputStep::refuse_foreign},
      {"a text in an export's place", false, Is::regular, &kDigestA, false,
       false, kExport, OutputStep::refuse_foreign, false, false},
      // A run cut short before it wrote the catalogue, or an export run's.
      {"no row, the bytes made now", false, Is::regular, &kDigestA, false,
       false, kSheet, OutputStep::adopt, true},
      {"no row, an export's bytes, --force", false, Is::regular, &kDigestA,
       false, true, kExport, OutputStep::adopt, true},
      {"changed to the bytes made now", true, Is::regular, &kDigestB, false,
       false, kSheet, OutputStep::adopt, true},
      {"a link, whatever it leads to", false, Is::other, nullptr, false, false,
       kSheet, OutputStep::refuse_foreign, true},
  };
  for (const StepCase& c : cases) {
    // The input's digest is kDigestB and the output's kDigestA. Were the file on disk compared
    // with the wrong column, the "ours" cases would come out as changed.
    const CatalogueRow row{"im1", kDigestB, "im1.png", kDigestA, "im1", "name"};
    const archive::OutputCheck check{
        .recorded = c.recorded ? &row : nullptr,
        .found = {.is = c.found,
                  .sha256 = c.on_disk ? *c.on_disk : "",
                  .head = {}},
        .same_content = c.same_content,
        .made_matches = c.made_matches,
        .export_shaped = c.export_shaped,
        .force = c.force,
        .use = c.use};
    EXPECT_EQ(archive::output_step(check), c.wanted) << c.what;
    // The bytes are made to compare only with a regular file that is not
    // as recorded.
    const bool as_recorded = c.recorded && c.on_disk == &kDigestA;
    // By example: a recorded file with kDigestB on disk is compared, one with kDigestA is not, and
    // the same kDigestA without a row is. A missing file or a link never is.
    EXPECT_EQ(archive::compares_made_bytes(check),
              c.found == Is::regular && !as_recorded)
        << c.what;
  }
}

TEST(SheetCatalogue, ReadsBackAsWrittenAndRefusesWhatIsNoCatalogue) {
  // The second row has no input, digest or path, as for a page the sheet makes itself. The third
  // puts a comma, quotes and a line break inside its fields, which come back whole only if the CSV
  // quoting works both ways.
  const std::vector<CatalogueRow> rows = {
      {"b/im1", kDigestA, "b/im1.png", kDigestB, "b/im1", "name"},
      {"", "", "index.html", kDigestA, "", ""},
      {"a,\"odd\"\nname", kDigestB, "a,\"odd\"\nname.fits", kDigestA,
       "../a,\"odd\"\nname", "im"},
  };
  const std::string text = archive::catalogue_text(rows);
  EXPECT_EQ(text.substr(0, text.find('\r')),
            "input,sha256,output,output_sha256,path,read_as");
  const Outcome<archive::Catalogue> read = archive::parse_catalogue(text);
  ASSERT_TRUE(read) << read.reason();
  // Checked before the lookups, so that a row lost, or split at the line break inside a name,
  // shows here. The rows are found again by their output, the catalogue's key.
  ASSERT_EQ(read->size(), rows.size());
  for (const CatalogueRow& row : rows) {
    const CatalogueRow& back = read->at(row.output);
    EXPECT_EQ(
        std::vector<std::string>({back.input, back.sha256, back.output,
                                  back.output_sha256, back.path, back.read_as}),
        std::vector<std::string>({row.input, row.sha256, row.output,
                                  row.output_sha256, row.path, row.read_as}));
  }
  const std::string header =
      "input,sha256,output,output_sha256,path,read_as\r\n";
  // A row from its second field on, to be put after an input. "i," and "j," before it give two
  // sound rows that both claim the output "out", so only the repetition can be the reason to
  // refuse.
  const std::string digests = kDigestA + ",out," + kDigestB + ",p,name\r\n";
  // Apart from the first three, each text has the right header, so the refusal must come from its
  // rows. The name with a NUL is built with its length, 9, since a plain literal would end at the
  // NUL and lose "/x.png".
  const struct {
    const char* what;
    std::string text;
  } broken[] = {
      {"empty", ""},
      {"not CSV", "\"open"},
      {"another header", "name,sha256\r\n"},
      {"a short row", header + "im1," + kDigestA + ",im1.png\r\n"},
      {"no digest", header + "im1,," + "im1.png," + kDigestB + ",p,name\r\n"},
      {"an output above the folder",
       header + "im1," + kDigestA + ",../x.png," + kDigestB + ",p,name\r\n"},
      {"an absolute output",
       header + "im1," + kDigestA + ",/etc/x," + kDigestB + ",p,name\r\n"},
      {"an output twice", header + "i," + digests + "j," + digests},
      // The system's calls end a name at its NUL: "..\0/x" would be ../x.
      {"an output with a NUL", header + "im1," + kDigestA + "," +
                                   std::string("..\0/x.png", 9) + "," +
                                   kDigestB + ",p,name\r\n"},
  };
  for (const auto& b : broken)
    EXPECT_FALSE(archive::parse_catalogue(b.text)) << b.what;
}

TEST(SheetMontage, LabelsWrapLongNamesAndCutTheMiddleWithAMark) {
  const std::string cut(1, archive::kCutMark);
  // At 19 characters a line a name gets two lines at most, then the time "T". The 41 characters of
  // the last path exceed 38, so the first 18 and the last 18 stay, each with a mark beside them,
  // and "/and/" is dropped. The three bytes of the accented letter and the escape become two
  // question marks.
  const struct {
    std::string name;
    std::vector<std::string> wanted;
  } cases[] = {
      {"im920305", {"im920305", "T"}},
      {"exactly_nineteen_ch", {"exactly_nineteen_ch", "T"}},
      {"twenty_characters_xy", {"twenty_characters_x", "y", "T"}},
      {"folder/and/a_name_of_38_characters_xy",
       {"folder/and/a_name_o", "f_38_characters_xy", "T"}},
      {"a/long/folder/path/and/then/the_file_name",
       {"a/long/folder/path" + cut, cut + "then/the_file_name", "T"}},
      {"caf\xc3\xa9\x1b[2J", {"caf??[2J", "T"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(archive::montage_label(c.name, "T", 19), c.wanted) << c.name;
}

// Every pixel of a page outside the cells is paper, whatever the names;
// the labels are drawn in their cells.
TEST(SheetMontage, LabelsOfLongNamesStayInTheirCells) {
  // One entry more than a page holds, so that a second page exists with a single cell in use.
  std::vector<archive::SheetEntry> entries(archive::kMontagePerPage + 1);
  for (size_t i = 0; i < entries.size(); ++i) {
    archive::SheetEntry& e = entries[i];
    e.name = std::string(20 + i, 'W') + "/" + std::to_string(i);
    e.short_time = "1992-03-05 13:07:45 and more";
    // Grey 200 is neither ink (0) nor paper (255): a thumbnail pixel outside its cell counts as
    // stray, and one inside is not taken for lettering.
    e.thumbnail = {152, 144, std::vector<uint8_t>(152 * 144, 200)};
  }
  const GreyPicture page = archive::montage_page(entries, 0);
  ASSERT_FALSE(page.pixels.empty());
  std::vector<bool> inside(page.pixels.size(), false);
  size_t ink_in_labels = 0;
  for (uint32_t i = 0; i < archive::kMontagePerPage; ++i) {
    const archive::MontageCell c = archive::montage_cell(i, 152, 144);
    // These two must stop the test on failure, because the loops below index the page and the mask
    // with the cell's corners.
    ASSERT_LE(c.x + c.width, page.width);
    ASSERT_LE(c.y + c.height, page.height);
    for (uint32_t y = c.y; y < c.y + c.height; ++y)
      for (uint32_t x = c.x; x < c.x + c.width; ++x) {
        inside[size_t{y} * page.width + x] = true;
        // Only black pixels from row 144 of the cell down count, which is below the thumbnail.
        // Without this count a page with no labels at all would pass the stray check.
        ink_in_labels += y >= c.y + 144 && page.pixels[y * page.width + x] == 0;
      }
  }
  size_t stray = 0;
  for (size_t p = 0; p < page.pixels.size(); ++p)
    stray += !inside[p] && page.pixels[p] != 255;
  EXPECT_EQ(stray, 0u);
  EXPECT_GT(ink_in_labels, 0u);
  // The last page keeps the full size though it holds one entry. Pages count from 0 and their file
  // names from 1, so page 1 is montage-002.
  const GreyPicture second = archive::montage_page(entries, 1);
  EXPECT_EQ(second.width, page.width);
  EXPECT_EQ(second.height, page.height);
  EXPECT_EQ(archive::montage_page_count(entries.size()), 2u);
  EXPECT_EQ(archive::montage_page_name(1), "montage-002.png");
}

TEST(SheetPage, NamesAreEscapedInTextAndLinks) {
  archive::SheetEntry e;
  e.name = "a\"b<c&d'e";
  e.png = e.fits = true;
  e.thumbnail = {152, 144, {}};
  const std::string page = archive::sheet_html({e}, {"montage-001.png"});
  // The same name takes two forms: entities where it is text or an alt attribute, percent codes
  // where it is part of a link.
  EXPECT_NE(page.find(">a&quot;b&lt;c&amp;d&#39;e</b>"), std::string::npos);
  EXPECT_NE(page.find("alt=\"a&quot;b&lt;c&amp;d&#39;e\""), std::string::npos);
  EXPECT_NE(page.find("href=\"a%22b%3Cc%26d%27e.fits\""), std::string::npos);
  EXPECT_NE(page.find("src=\"thumbs/a%22b%3Cc%26d%27e.png\""),
            std::string::npos);
  // Catches the raw name anywhere else on the page. It also means the page's own markup can have
  // no tag that begins with c while this check stands.
  EXPECT_EQ(page.find("<c"), std::string::npos);
  EXPECT_NE(page.find("<meta name=\"viewport\" content=\"width=device-width, "
                      "initial-scale=1\">"),
            std::string::npos);
}

// Whether text is valid UTF-8 holding no control byte but the line break.
bool plain_utf8(std::string_view text) {
  while (!text.empty()) {
    // A plain char may be signed, and then bytes from 0x80 up would be negative and pass for
    // control bytes.
    const auto byte = static_cast<unsigned char>(text[0]);
    size_t used = 1;
    if (byte >= 0x80) {
      used = utf8_sequence(text);
      // The C1 controls, U+0080 to U+009F, are valid two-byte sequences such as C2 9B, so being
      // well formed is not enough.
      if (used == 0 || starts_with_c1_control(text)) return false;
    } else if ((byte < 0x20 && byte != '\n') || byte == 0x7F) {
      return false;
    }
    // Steps over a whole character. The length is at least 1 here, since 0 has returned above, so
    // the loop ends.
    text.remove_prefix(used);
  }
  return true;
}

// Names are shown as the messages show them; links keep the name's bytes.
TEST(SheetPage, NamesReadAsUtf8WithoutControlBytes) {
  // The shown form is already escaped for HTML, and the link is without its extension. The first
  // literal is split after \xE9 because the letters of "bad" are hex digits and would be read as
  // part of the escape.
  const struct {
    std::string name, shown, link;
  } cases[] = {
      {"latin\xE9"
       "bad",
       "latin\\xE9bad", "latin%E9bad"},
      {"ctl\x01\x1B[31mred", "ctl\\x01\\x1B[31mred", "ctl%01%1B%5B31mred"},
      {"caf\xC3\xA9 <b>", "caf\xC3\xA9 &lt;b&gt;", "caf%C3%A9%20%3Cb%3E"},
  };
  for (const auto& c : cases) {
    archive::SheetEntry e;
    e.name = c.name;
    e.png = true;
    e.thumbnail = {152, 144, {}};
    const std::string page = archive::sheet_html({e}, {});
    EXPECT_TRUE(plain_utf8(page)) << c.shown;
    EXPECT_NE(page.find("<b class=\"name\">" + c.shown + "</b>"),
              std::string::npos)
        << c.shown;
    EXPECT_NE(page.find("alt=\"" + c.shown + "\""), std::string::npos)
        << c.shown;
    EXPECT_NE(page.find("<a href=\"" + c.link + ".png\">"), std::string::npos)
        << c.shown;
    EXPECT_NE(page.find("src=\"thumbs/" + c.link + ".png\""), std::string::npos)
        << c.shown;
  }
}

}  // namespace
}  // namespace ccd::test
