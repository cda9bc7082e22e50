#include "pc/console/format.h"
#include "program/intake/intake.h"

namespace ccd {
namespace {

// '/' separates directories here as '\' does on the PC, so that a path
// such as imgs/ccd99 is judged as IMGS\CCD99 would be.
bool is_separator(char ch) {
  return ch == ':' || ch == '\\' || ch == '/' || ch == '.';
}

void judge_token(State& st, std::string_view token) {
  if (equals_ignoring_case(token, "act") || equals_ignoring_case(token, "dlx"))
    st.startbyte = kActHeader;
  if (token.size() >= 2 && equals_ignoring_case(token.substr(0, 2), "im")) {
    st.startbyte = kImHeader;
    st.mask = 19;
  }
}

}  // namespace

// Only the first 32 characters of the name take part; a run of ':', '\',
// '/' and '.' separates two tokens, and later tokens override earlier ones.
void setstartbyte(State& st, std::string_view name) {
  st.startbyte = kPlainHeader;
  const std::string_view head = name.substr(0, 32);
  size_t start = 0;
  while (start < head.size()) {
    while (start < head.size() && is_separator(head[start])) ++start;
    size_t end = start;
    while (end < head.size() && !is_separator(head[end])) ++end;
    if (end > start) judge_token(st, head.substr(start, end - start));
    start = end;
  }
}

}  // namespace ccd
