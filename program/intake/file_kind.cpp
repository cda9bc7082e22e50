#include <algorithm>
#include <cctype>

#include "pc/console/format.h"
#include "program/intake/intake.h"

namespace ccd {
namespace {

// '/' separates directories here as '\' does on the PC, so that a path
// such as imgs/ccd99 is judged as IMGS\CCD99 would be.
bool is_separator(char ch) {
  return ch == ':' || ch == '\\' || ch == '/' || ch == '.';
}

void judge_token(NameVerdict& verdict, std::string_view token) {
  if (equals_ignoring_case(token, "act") ||
      equals_ignoring_case(token, "dlx")) {
    verdict.startbyte = kActHeader;
    verdict.token = token;
  }
  if (token.size() >= 2 && equals_ignoring_case(token.substr(0, 2), "im")) {
    verdict.startbyte = kImHeader;
    verdict.mask = 19;
    verdict.token = token;
  }
}

}  // namespace

NameVerdict judge_name(std::string_view name) {
  return judge_whole_name(name.substr(0, kNameTestLength));
}

// A run of ':', '\', '/' and '.' separates two tokens, and later tokens
// override earlier ones.
NameVerdict judge_whole_name(std::string_view head) {
  NameVerdict verdict;
  size_t start = 0;
  while (start < head.size()) {
    while (start < head.size() && is_separator(head[start])) ++start;
    size_t end = start;
    while (end < head.size() && !is_separator(head[end])) ++end;
    if (end > start) judge_token(verdict, head.substr(start, end - start));
    start = end;
  }
  return verdict;
}

// The mask an earlier run left stands unless an im token sets it, as the
// name test only ever sets it.
void setstartbyte(State& st, std::string_view name) {
  const NameVerdict verdict = judge_name(name);
  st.startbyte = verdict.startbyte;
  if (verdict.mask != 0) st.mask = verdict.mask;
}

FileKind kind_of_header(uint32_t startbyte) {
  if (startbyte == kImHeader) return FileKind::im;
  if (startbyte == kActHeader) return FileKind::act;
  return FileKind::plain;
}

const char* kind_name(FileKind kind) {
  switch (kind) {
    case FileKind::im:
      return "im";
    case FileKind::act:
      return "act";
    case FileKind::plain:
      break;
  }
  return "plain";
}

std::string program_form_of_name(std::string_view name) {
  std::string form(name.substr(0, name.find('\0')));
  for (char& ch : form)
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return form;
}

void keep_filename(State& st, std::string_view name) {
  const std::string form = program_form_of_name(name);
  const size_t kept = std::min(form.size(), st.filename.size() - 1);
  std::copy_n(form.begin(), kept, st.filename.begin());
  st.filename[kept] = '\0';
}

}  // namespace ccd
