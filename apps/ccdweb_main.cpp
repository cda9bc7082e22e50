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
#include "program/intake/intake.h"
#include "program/state/version.h"

namespace {

// The text as a JSON string: the table's texts are plain, but a quote or
// a backslash must not end the string early.
std::string json_string(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

// The key table as the page reads it: one record a named key.
std::string key_table_json() {
  std::string json = "[";
  for (const ccd::NamedKey& named : ccd::named_keys()) {
    if (json.size() > 1) json += ',';
    json += "{\"name\":" + json_string(named.name) +
            ",\"code\":" + std::to_string(ccd::pack_page_key(named.key)) +
            ",\"browserKey\":" + json_string(named.browser_key) +
            ",\"button\":" + json_string(named.button) +
            ",\"help\":" + json_string(named.help) + "}";
  }
  return json + "]";
}

}  // namespace

extern "C" {

ccd::WebFiles* ccd_web_files_new() { return new ccd::WebFiles; }

void ccd_web_files_clear(ccd::WebFiles* files) { files->clear(); }

// How many bytes of a file the page keeps: as many as the programs can
// read of it, the longest header and the rows up to the row limit (the
// configuration and driver files are read no further either).
uint32_t ccd_web_bytes_kept() { return ccd::kMostBytesLoaded; }

// bytes: size bytes that the page got from malloc(), handed over to the
// store; length: the whole file's length, which may be more.
void ccd_web_put_file(ccd::WebFiles* files, const char* name, uint8_t* bytes,
                      size_t size, double length) {
  ccd::PageBytes kept;
  kept.data.reset(bytes);
  kept.size = size;
  kept.length = length > 0 ? static_cast<uint64_t>(length) : 0;
  files->put(name, std::move(kept));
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

// The named keys as JSON: name, packed code, the browser's name of the
// key, and the caption and help of its button.
const char* ccd_web_key_table() {
  static const std::string table = key_table_json();
  return table.c_str();
}

// program: "ccdpic5" or "ccdpic4"; words: the picture file name and the
// option words, count of them, each whole (a name may hold any byte but
// NUL); keys: a --keys list. Returns the exit status, or 2 when the program
// or a key name is unknown.
int ccd_web_run(ccd::WebFiles* files, const char* program,
                const char* const* words, int count, const char* keys) {
  const std::string_view name(program);
  const bool four = name == ccd::version_4().program;
  if (!four && name != ccd::version_5().program) return 2;
  const ccd::Version& version = four ? ccd::version_4() : ccd::version_5();
  const ccd::HostInfo info{version.program, version.version_line};
  const std::vector<std::string> args(words, words + count);
  return ccd::run_web(info, four ? ccd::run_ccdpic4 : ccd::run_ccdpic5, *files,
                      args, keys);
}

}  // extern "C"
