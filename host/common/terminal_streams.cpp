/*
 * Asks isatty about both ends and words the result, testing for both missing before either alone.
 */
#include "host/common/terminal_streams.h"

#include <unistd.h>

namespace ccd {

std::string not_a_terminal(int in_fd, std::FILE* out) {
  const bool keys = ::isatty(in_fd) == 1;
  // A null stream counts as no terminal, before fileno can touch it.
  const bool screen = out != nullptr && ::isatty(::fileno(out)) == 1;
  if (!keys && !screen) return "standard input and output are not terminals";
  if (!keys) return "standard input is not a terminal";
  if (!screen) return "standard output is not a terminal";
  return {};
}

}  // namespace ccd
