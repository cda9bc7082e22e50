// Reads arbitrary bytes as the host's command line (words separated by NUL
// bytes): the platform options with their values, --keys names, the window
// title, and the escaping of every message, which must leave no control
// byte in it.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/common/key_names.h"
#include "host/native/display_choice.h"
#include "host/native/host_options.h"
#include "support/escaped_message.h"

namespace {

// No byte that a terminal takes as a control: C0, DEL and (in UTF-8) C1.
bool safe_for_a_terminal(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<uint8_t>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return false;
    if (byte == 0xC2 && i + 1 < text.size() &&
        static_cast<uint8_t>(text[i + 1]) < 0xA0)
      return false;
  }
  return true;
}

}  // namespace

// A --keys-file=- must not wait for a terminal: standard input is empty.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const int empty = open("/dev/null", O_RDONLY);
  if (empty >= 0) dup2(empty, STDIN_FILENO);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      words.emplace_back();
    else
      words.back() += static_cast<char>(data[i]);
  }
  // --keys-file reads the file named: keep to files that end, not devices
  // such as a terminal that would wait for input.
  for (const std::string& word : words)
    for (const char* place : {"/dev", "/proc", "/sys", "/run"})
      if (word.find(place) != std::string::npos) return -1;
  const ccd::ParsedOptions parsed = ccd::parse_host_options(words);
  const std::string message = ccd::escape_control_bytes(
      parsed ? ccd::window_title("ccdpic5", parsed->program_args)
             : parsed.reason());
  if (!safe_for_a_terminal(message)) __builtin_trap();
  for (const std::string& word : words) {
    (void)ccd::keys_from_list(word);
    if (!safe_for_a_terminal(ccd::escape_control_bytes(word))) __builtin_trap();
  }
  return 0;
}
