// Both programs in a web page. The page's script calls these functions
// (the build exports them): it puts the files in, then runs ccdpic5 or
// ccdpic4 on them; a run is suspended whenever the program waits for a key.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/frame_fit.h"
#include "host/common/key_names.h"
#include "host/web/run_web.h"
#include "host/web/web_display.h"
#include "host/web/web_files.h"
#include "program/flow/programs.h"
#include "program/state/version.h"

namespace {

// Lines of one text: the page hands the command line over one word a line.
std::vector<std::string> words_of(std::string_view lines) {
  std::vector<std::string> words;
  while (!lines.empty()) {
    const size_t end = lines.find('\n');
    words.emplace_back(lines.substr(0, end));
    if (end == std::string_view::npos) break;
    lines.remove_prefix(end + 1);
  }
  return words;
}

}  // namespace

extern "C" {

ccd::WebFiles* ccd_web_files_new() { return new ccd::WebFiles; }

void ccd_web_put_file(ccd::WebFiles* files, const char* name,
                      const uint8_t* bytes, size_t size) {
  files->put(name, std::vector<uint8_t>(bytes, bytes + size));
}

// The key of a --keys name packed as the key wait returns it, or -1 for a
// name that stands for no key.
int ccd_web_key_code(const char* name) {
  const std::optional<ccd::PcKey> key = ccd::key_from_name(name);
  return key ? ccd::pack_page_key(*key) : -1;
}

// The whole factor by which the page shows a frame in the room it has,
// by the rule of the other displays; 0 when not even one to one fits.
int ccd_web_whole_factor(int frame_w, int frame_h, int area_w, int area_h) {
  return ccd::whole_factor(frame_w, frame_h, area_w, area_h);
}

// program: "ccdpic5" or "ccdpic4"; words: the picture file name and the
// option words, one a line; keys: a --keys list. Returns the exit status,
// or 2 when the program or a key name is unknown.
int ccd_web_run(ccd::WebFiles* files, const char* program, const char* words,
                const char* keys) {
  const std::string_view name(program);
  const bool four = name == ccd::version_4().program;
  if (!four && name != ccd::version_5().program) return 2;
  const ccd::Version& version = four ? ccd::version_4() : ccd::version_5();
  const ccd::HostInfo info{
      version.program, version.version_line, ccd::kind_of_name,
      version.reads_config ? ccd::asks_800_layout : nullptr};
  return ccd::run_web(info, four ? ccd::run_ccdpic4 : ccd::run_ccdpic5, *files,
                      words_of(words), keys);
}

}  // extern "C"
