// Reads arbitrary bytes as what a terminal sends for keys, once whole and
// once in pieces whose sizes the first byte chooses: the keys must be the
// same both ways (a sequence waits for its end, wherever a read splits
// it), and after the last piece and a flush nothing is held.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "host/displays/terminal/terminal_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = 1 + data[0] % 16;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1),
                               size - 1);

  ccd::TerminalKeyParser whole;
  std::vector<ccd::PcKey> whole_keys;
  whole.feed(bytes, whole_keys);
  whole.flush(whole_keys);

  ccd::TerminalKeyParser pieces;
  std::vector<ccd::PcKey> piece_keys;
  for (size_t at = 0; at < bytes.size(); at += piece)
    pieces.feed(bytes.substr(at, piece), piece_keys);
  pieces.flush(piece_keys);

  if (piece_keys != whole_keys || whole.waiting() || pieces.waiting() ||
      whole_keys.size() > bytes.size())
    std::abort();
  return 0;
}
