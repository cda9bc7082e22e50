/*
 * Reads a key list byte by byte, gathering a word until a separator, the end or an error closes
 * it, and then looks it up; keys found before a failure stay in the caller's list.
 */
#include "host/native/keys_file.h"

#include <unistd.h>

#include <memory>
#include <optional>

#include "host/common/key_names.h"
#include "host/native/host_files.h"

namespace ccd {

namespace {

bool separates_keys(uint8_t byte) {
  return byte == ',' || byte == ' ' || byte == '\t' || byte == '\r' ||
         byte == '\n';
}

// Longer than any key name: a word that reaches it is unknown, and is not
// read further.
constexpr size_t kLongestWord = 16;

std::unique_ptr<ByteFile> open_keys_file(const std::string& name) {
  // Not owned, so standard input stays open after the reading.
  if (name == "-") return byte_file_on_descriptor(STDIN_FILENO, false);
  return HostFileSystem().open_text(name);
}

}  // namespace

Done keys_from_file(const std::string& name, std::vector<PcKey>& keys) {
  const std::unique_ptr<ByteFile> file = open_keys_file(name);
  if (!file) return Failure{"cannot open '" + name + "'"};
  const auto unknown = [&](std::string_view word, int line) {
    return Failure{"unknown key '" + std::string(word) + "' in '" + name +
                   "', line " + std::to_string(line)};
  };
  std::string word;
  int line = 1;
  for (;;) {
    uint8_t byte = 0;
    const ReadResult got = file->read_byte(byte);
    if (got == ReadResult::byte && !separates_keys(byte)) {
      // Sixteen bytes still fit; a seventeenth fails at once, with "..." marking the cut.
      if (word.size() == kLongestWord) return unknown(word + "...", line);
      word += static_cast<char>(byte);
      continue;
    }
    // Empty words are skipped, so "F1, F2" gives two keys, and the last one needs no separator.
    if (!word.empty()) {
      const std::optional<PcKey> key = key_from_name(word);
      if (!key) return unknown(word, line);
      keys.push_back(*key);
      word.clear();
    }
    if (got == ReadResult::error) return Failure{"cannot read '" + name + "'"};
    if (got == ReadResult::end_of_file) return {};
    // Counted after the lookup, so a bad word is reported on its own line.
    if (byte == '\n') ++line;
  }
}

}  // namespace ccd
