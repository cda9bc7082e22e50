#include <cctype>
#include <optional>
#include <string>

#include "pc/console/format.h"
#include "program/flow/flow.h"

namespace ccd {
namespace {

constexpr size_t kLongestFirstWord = 29;
constexpr size_t kLongestModeWord = 9;

int hex_digit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

bool is_blank(uint8_t byte) { return std::isspace(byte) != 0; }

// The next white-space separated word of the file, read no further than
// its end or one character past `longest`: nullopt when the file ends (or
// fails) before a word begins or the word is longer than `longest`.
std::optional<std::string> next_word(ByteFile& file, size_t longest) {
  uint8_t byte = 0;
  ReadResult got;
  while ((got = file.read_byte(byte)) == ReadResult::byte && is_blank(byte)) {
  }
  std::string word;
  while (got == ReadResult::byte && !is_blank(byte)) {
    if (word.size() == longest) return std::nullopt;
    word += static_cast<char>(byte);
    got = file.read_byte(byte);
  }
  if (word.empty()) return std::nullopt;
  return word;
}

}  // namespace

// An optional plus sign and 0x prefix, then hexadecimal digits up to the
// first other character; a minus sign or no digit at all gives 0.
uint32_t parse_mode_number(std::string_view word) {
  size_t i = 0;
  while (i < word.size() && std::isspace(static_cast<unsigned char>(word[i])))
    ++i;
  if (i < word.size() && word[i] == '-') return 0;
  if (i < word.size() && word[i] == '+') ++i;
  if (i + 2 < word.size() && word[i] == '0' &&
      (word[i + 1] == 'x' || word[i + 1] == 'X') && hex_digit(word[i + 2]) >= 0)
    i += 2;
  uint64_t value = 0;
  for (; i < word.size() && hex_digit(word[i]) >= 0; ++i) {
    value = value * 16 + static_cast<uint64_t>(hex_digit(word[i]));
    if (value > 0xFFFFFFFFu) value = 0xFFFFFFFFu;
  }
  return static_cast<uint32_t>(value);
}

void readconfig(State& st, const Platform& pc) {
  std::unique_ptr<ByteFile> file = pc.files.open_text("special.cfg");
  if (!file) {
    pc.console.printf("\n\nCannot Open Configuration File special.cfg \n");
    pc.exit(1);
  }
  // Only the two words are read; anything after them is never looked at.
  const std::optional<std::string> first = next_word(*file, kLongestFirstWord);
  const std::optional<std::string> second =
      first ? next_word(*file, kLongestModeWord) : std::nullopt;
  file.reset();
  if (!second) {
    pc.console.printf(
        "\n\nBad Configuration File special.cfg: need a name (max 29) and a "
        "mode (max 9) \n");
    pc.exit(1);
  }
  st.v_mode = parse_mode_number(*second);
  pc.console.printf(format("\nMode Entered as 0x%lx\n",
                           static_cast<unsigned long>(st.v_mode)));
}

}  // namespace ccd
