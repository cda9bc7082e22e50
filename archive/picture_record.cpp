#include "archive/picture_record.h"

#include <memory>
#include <string_view>

#include "pc/files/memory_file.h"
#include "pc/machine/machine.h"
#include "program/state/version.h"

namespace ccd::archive {
namespace {

// The PC here has no files of its own and no keys: loading needs neither.
class NoFiles final : public FileSystem {
 public:
  std::unique_ptr<ByteFile> open_binary(const std::string&) override {
    return nullptr;
  }
  std::unique_ptr<ByteFile> open_text(const std::string&) override {
    return nullptr;
  }
};

class NoKeys final : public Keyboard {
 public:
  uint8_t read_key() override { return 0; }
};

// A report's line as the information lines give it: the blanks at its end
// (the time stamp's first line ends in one) dropped.
std::string trimmed(std::string_view line) {
  const size_t end = line.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? ""
                                                   : line.substr(0, end + 1));
}

std::vector<std::string> trimmed_lines(const std::vector<std::string>& lines) {
  std::vector<std::string> kept;
  for (const std::string& line : lines) kept.push_back(trimmed(line));
  return kept;
}

void take_report(PictureRecord& record, const IntakeReport& report) {
  record.kind = report.kind;
  record.header = report.header;
  record.good_length = report.length.good;
  record.length_report = trimmed_lines(report.length.lines);
  record.rows = report.rows;
  record.bar_rows = report.bar_rows;
  record.mean = report.mean;
  if (report.stamp) {
    record.stamp = report.stamp->value;
    record.plausible = report.stamp->plausible;
    record.stamp_report = trimmed_lines(report.stamp->lines);
  }
  // The program's lines, as one.
  if (report.ended) {
    record.ended.emplace();
    for (const std::string& line : *report.ended)
      *record.ended += (record.ended->empty() ? "" : " ") + trimmed(line);
  }
}

// The part of the name that decided the kind, "--kind", or empty when no
// part did (the file is plain then).
std::string kind_from(const std::string& name, const ReadChoice& choice) {
  if (choice.kind) return "--kind";
  if (choice.dos_names) return std::string(judge_name(name).token);
  return std::string(judge_whole_name(own_name(name)).token);
}

}  // namespace

PictureRecord record_of(const std::string& name, FileContents contents,
                        const ReadChoice& choice) {
  PictureRecord record;
  record.name = name;
  record.size = contents.size;
  record.sha256 = std::move(contents.sha256);
  record.relative = std::string(own_name(name));
  record.kind_from = kind_from(name, choice);
  NoKeys keys;
  NoFiles files;
  Machine machine(keys, files);
  // A kind given outright reaches the name test as a name of that kind,
  // as the programs' own --kind does; so does the kind of the file's own
  // name, unless the path as given is to be tested.
  if (choice.kind)
    machine.pc().kind_name = kind_name(*choice.kind);
  else
    machine.pc().kind_by_own_name = !choice.dos_names;
  State st;
  st.f = std::make_unique<MemoryFile>(contents.bytes, contents.size);
  GreyPicture woven = choice.picture ? blank_woven_picture() : GreyPicture{};
  const IntakeReport report =
      load_step(st, machine.pc(), name, choice.picture ? &woven : nullptr);
  take_report(record, report);
  // A run the row limit ended exports nothing.
  if (report.ended) return record;
  record.texts = describe_picture(report, name, version_5().version_line);
  record.picture = std::move(woven);
  return record;
}

}  // namespace ccd::archive
