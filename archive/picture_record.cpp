#include "archive/picture_record.h"

#include <memory>
#include <string_view>

#include "pc/clock/utc_time.h"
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

std::string trimmed(std::string_view line) {
  const size_t end = line.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? ""
                                                   : line.substr(0, end + 1));
}

// Lines first to last of the text screen, blanks at their ends dropped.
std::vector<std::string> screen_lines(const TextConsole& con, int first,
                                      int last) {
  std::vector<std::string> lines;
  for (int line = first; line <= last && line <= kConsoleLines; ++line)
    lines.push_back(trimmed(con.line_text(line)));
  return lines;
}

std::vector<int> bar_rows_of(const State& st) {
  if (st.c == 0) return {};
  if (st.linenum_2 == 0) return {st.linenum_1};
  return {st.linenum_1, st.linenum_2};
}

void take_reports(PictureRecord& record, const State& st,
                  const TextConsole& con) {
  // The screen was blank when loading began: the verdict stands above the
  // place where the counter line began, the time stamp's report in the
  // three lines below it.
  record.length_report = screen_lines(con, 1, st.ymsg - 1);
  if (record.stamp)
    record.stamp_report = screen_lines(con, st.ymsg + 1, st.ymsg + 3);
}

void take_state(PictureRecord& record, const State& st) {
  record.kind = kind_of_header(st.startbyte);
  record.header = st.startbyte;
  record.good_length = is_good_length(st.size);
  record.rows = st.p;
  record.bar_rows = bar_rows_of(st);
  record.mean = st.mean;
  record.stamp = exposure_time(st);
  record.plausible = record.stamp &&
                     plausible_exposure_year(utc_from_unix(*record.stamp).year);
}

}  // namespace

PictureRecord record_of(const std::string& name, FileContents contents,
                        const ReadChoice& choice) {
  PictureRecord record;
  record.name = name;
  record.size = contents.size;
  record.sha256 = std::move(contents.sha256);
  record.kind_from =
      choice.kind ? "--kind" : std::string(judge_name(name).token);
  NoKeys keys;
  NoFiles files;
  Machine machine(keys, files);
  // A kind given outright reaches the name test as a name of that kind,
  // as the programs' own --kind does.
  if (choice.kind) machine.pc().kind_name = kind_name(*choice.kind);
  State st;
  st.f = std::make_unique<MemoryFile>(contents.bytes, contents.size);
  keep_filename(st, name);
  start_statistics(st);
  GreyPicture woven = choice.picture ? blank_woven_picture() : GreyPicture{};
  try {
    load_step(st, machine.pc(), name, choice.picture ? &woven : nullptr);
  } catch (const ProcessExit&) {
    // The row limit ended the run after its message, which stands on the
    // screen's last two written lines.
    take_state(record, st);
    take_reports(record, st, machine.console());
    const int line = machine.console().wherey();
    record.ended = trimmed(machine.console().line_text(line - 2)) + " " +
                   trimmed(machine.console().line_text(line - 1));
    return record;
  }
  take_state(record, st);
  take_reports(record, st, machine.console());
  record.texts = describe_picture(st, name, version_5().version_line);
  record.picture = std::move(woven);
  return record;
}

Outcome<PictureRecord> read_picture(const std::string& name,
                                    const ReadChoice& choice) {
  Outcome<FileContents> contents = read_file_contents(name, choice.digest);
  if (!contents) return contents.failure();
  return record_of(name, contents.take(), choice);
}

}  // namespace ccd::archive
