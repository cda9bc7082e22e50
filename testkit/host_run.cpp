/*
 * Turns a request into a host command line, runs it in this process and returns what it wrote.
 * run_headless only assembles the words; run_in_process lends run_host two temporary files as its
 * output streams and reads them back once it has returned.
 */
#include "testkit/host_run.h"

#include <cstdio>
#include <memory>
#include <system_error>

#include "host/native/run_host.h"
#include "testkit/c_file.h"

namespace ccd::test {

namespace {

std::string read_back(std::FILE* file) {
  std::string text;
  // The flush moves buffered output into the file, and the rewind is needed because writing left
  // the position at the end of the text.
  std::fflush(file);
  std::rewind(file);
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    text.append(buffer, got);
  return text;
}

}  // namespace

HostRun run_headless(const HostInfo& info, const ProgramEntry& entry,
                     const HostRunRequest& request) {
  std::vector<std::string> words{"--display=headless"};
  if (!request.keys.empty()) words.push_back("--keys=" + request.keys);
  if (!request.snapshot_dir.empty())
    words.push_back("--snapshot=" + request.snapshot_dir.string());
  words.insert(words.end(), request.more_options.begin(),
               request.more_options.end());
  // Platform options must all stand before this separator and the program's own words after it.
  words.push_back("--");
  words.insert(words.end(), request.program_args.begin(),
               request.program_args.end());
  return run_in_process(info, entry, words, request.snapshot_dir);
}

HostRun run_in_process(const HostInfo& info, const ProgramEntry& entry,
                       const std::vector<std::string>& words,
                       const std::filesystem::path& snapshot_dir) {
  const CFile out{std::tmpfile()};
  const CFile err{std::tmpfile()};
  HostRun run;
  if (!out || !err) {
    run.status = -1;
    run.errors = "cannot create the capture files";
    return run;
  }
  run.status = run_host(words, info, entry, {out.get(), err.get(), false});
  run.plain_console = read_back(out.get());
  run.errors = read_back(err.get());
  if (!snapshot_dir.empty()) run.snapshots = list_snapshots(snapshot_dir);
  return run;
}

}  // namespace ccd::test
