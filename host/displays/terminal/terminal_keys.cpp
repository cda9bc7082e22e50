#include "host/displays/terminal/terminal_keys.h"

#include <algorithm>
#include <optional>

#include "pc/keyboard/scan_codes.h"

namespace ccd {

namespace {

constexpr char kEsc = 0x1B;
// A sequence that has not ended after this many bytes is taken for noise.
constexpr size_t kLongestSequence = 32;
// Terminal reports are skipped whole; they are longer: in CSI form (the
// device attributes, a graphics size) and as strings (OSC, DCS, APC).
constexpr size_t kLongestReport = 256;
constexpr size_t kLongestString = 4096;

// One step of the parser: how many bytes of the input it used (0: the
// bytes so far may still become a key, wait for more) and the key, if
// those bytes were one.
struct Step {
  size_t used = 0;
  std::optional<PcKey> key;
};

constexpr PcKey extended(uint8_t scan) { return PcKey{0, scan}; }

struct NumberedKey {
  int number;
  uint8_t scan;
};

// "ESC [ n ~": the number tells the key.
constexpr NumberedKey kTildeKeys[] = {
    {1, scan::kHome}, {2, scan::kIns},  {3, scan::kDel},  {4, scan::kEnd},
    {5, scan::kPgUp}, {6, scan::kPgDn}, {7, scan::kHome}, {8, scan::kEnd},
    {11, scan::kF1},  {12, scan::kF2},  {13, scan::kF3},  {14, scan::kF4},
    {15, scan::kF5},  {17, scan::kF6},  {18, scan::kF7},  {19, scan::kF8},
    {20, scan::kF9},  {21, scan::kF10}, {23, scan::kF11}, {24, scan::kF12},
};

struct LetterKey {
  char letter;
  uint8_t scan;
};

// "ESC [ A" and "ESC O A": the final letter tells the key.
constexpr LetterKey kLetterKeys[] = {
    {'A', scan::kUp},   {'B', scan::kDown}, {'C', scan::kRight},
    {'D', scan::kLeft}, {'H', scan::kHome}, {'F', scan::kEnd},
    {'P', scan::kF1},   {'Q', scan::kF2},   {'R', scan::kF3},
    {'S', scan::kF4},
};

// The cursor keys that have a code of their own with Ctrl.
constexpr NumberedKey kCtrlKeys[] = {
    {scan::kLeft, scan::kCtrlLeft}, {scan::kRight, scan::kCtrlRight},
    {scan::kEnd, scan::kCtrlEnd},   {scan::kPgDn, scan::kCtrlPgDn},
    {scan::kHome, scan::kCtrlHome}, {scan::kPgUp, scan::kCtrlPgUp},
};

// Modifier bits of xterm's "1 ; m" parameter, which is one more than them
// (bit 1 is Shift, which only the function keys tell apart).
constexpr int kAltOrMeta = 2 | 8;
constexpr int kCtrl = 4;

bool is_function_key(uint8_t code) {
  return code >= scan::kF1 && code <= scan::kF10;
}

// The PC's code for a key with modifiers, nullopt where the PC has none.
std::optional<uint8_t> with_modifiers(uint8_t code, int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  if (bits == 0) return code;
  if (is_function_key(code)) {
    const int offset = code - scan::kF1;
    if (bits & kAltOrMeta) return scan::kAltF1 + offset;
    if (bits & kCtrl) return scan::kCtrlF1 + offset;
    return scan::kShiftF1 + offset;
  }
  // The PC's codes of F11 and F12 with modifiers are not in the table.
  if (code == scan::kF11 || code == scan::kF12) return std::nullopt;
  if (bits & kAltOrMeta) return std::nullopt;
  if (bits & kCtrl) {
    for (const NumberedKey& key : kCtrlKeys) {
      if (key.number == code) return key.scan;
    }
    return std::nullopt;
  }
  return code;  // Shift leaves the cursor keys as they are, as on the PC
}

std::optional<PcKey> modified(std::optional<uint8_t> code, int parameter) {
  if (!code) return std::nullopt;
  const std::optional<uint8_t> result = with_modifiers(*code, parameter);
  if (!result) return std::nullopt;
  return extended(*result);
}

std::optional<uint8_t> tilde_key(int number) {
  for (const NumberedKey& key : kTildeKeys) {
    if (key.number == number) return key.scan;
  }
  return std::nullopt;
}

std::optional<uint8_t> letter_key(char letter) {
  for (const LetterKey& key : kLetterKeys) {
    if (key.letter == letter) return key.scan;
  }
  return std::nullopt;
}

// Alt with a printable character: letters, digits, minus and equals have
// a code on the PC; other characters have none.
std::optional<PcKey> alt_key(char c) {
  const uint8_t code = scan::alt_scan_of(c);
  if (code == 0) return std::nullopt;
  return extended(code);
}

// A character byte as the PC delivers it: Backspace, which terminals send
// as DEL, is 08h there, and Ctrl+@ (NUL) is an extended key.
PcKey plain_key(uint8_t byte) {
  if (byte == 0x7F) return PcKey{chr::kBackspace, 0};
  if (byte == 0x00) return extended(scan::kCtrlAt);
  return PcKey{byte, 0};
}

// The parameters of a CSI sequence: up to two numbers split by ';'.
struct CsiParameters {
  int first = 0;
  int second = 1;
  bool plain = true;  // only digits and ';' (no private markers)
};

CsiParameters read_parameters(std::string_view text) {
  CsiParameters parameters;
  int index = 0;
  int value = 0;
  for (char c : text) {
    if (c == ';') {
      if (index == 0) parameters.first = value;
      ++index;
      value = 0;
    } else if (c >= '0' && c <= '9') {
      value = value < 10000 ? value * 10 + (c - '0') : value;
    } else {
      parameters.plain = false;
    }
  }
  if (index == 0) parameters.first = value;
  if (index == 1) parameters.second = value;
  if (index > 1) parameters.plain = false;
  return parameters;
}

std::optional<PcKey> csi_key(std::string_view parameter_text, char final) {
  const CsiParameters parameters = read_parameters(parameter_text);
  if (!parameters.plain) return std::nullopt;
  if (final == '~')
    return modified(tilde_key(parameters.first), parameters.second);
  if (final == 'Z' && parameter_text.empty()) return extended(scan::kShiftTab);
  return modified(letter_key(final), parameters.second);
}

bool is_parameter(char c) { return c >= 0x30 && c <= 0x3F; }
bool is_intermediate(char c) { return c >= 0x20 && c <= 0x2F; }
bool is_final(char c) { return c >= 0x40 && c <= 0x7E; }

// A sequence without its end so far: wait for more, unless it has grown
// longer than the longest of its kind, then drop what it has.
Step unfinished(size_t end, size_t longest = kLongestSequence) {
  if (end < longest) return {};
  return {end, std::nullopt};
}

// "ESC [": the Linux console's "ESC [ [ A" or a CSI sequence.
Step read_csi(std::string_view in) {
  if (in.size() < 3) return {};
  if (in[2] == '[') {
    if (in.size() < 4) return {};
    const char letter = in[3];
    if (letter >= 'A' && letter <= 'E')
      return {4, extended(static_cast<uint8_t>(scan::kF1 + (letter - 'A')))};
    return {4, std::nullopt};
  }
  const size_t limit = std::min(in.size(), kLongestReport);
  size_t end = 2;
  while (end < limit && is_parameter(in[end])) ++end;
  const size_t parameters_end = end;
  while (end < limit && is_intermediate(in[end])) ++end;
  if (end == limit) return unfinished(end, kLongestReport);
  if (!is_final(in[end])) return {end, std::nullopt};  // broken off: drop
  if (end != parameters_end) return {end + 1, std::nullopt};
  return {end + 1, csi_key(in.substr(2, parameters_end - 2), in[end])};
}

// "ESC O": SS3 and its letter, some terminals with a modifier digit first.
Step read_ss3(std::string_view in) {
  const size_t limit = std::min(in.size(), kLongestSequence);
  size_t end = 2;
  while (end < limit && in[end] >= '0' && in[end] <= '9') ++end;
  if (end == limit) return unfinished(end);
  if (!is_final(in[end])) return {end, std::nullopt};
  const std::string_view digits = in.substr(2, end - 2);
  const int modifier = digits.empty() ? 1 : read_parameters(digits).first;
  return {end + 1, modified(letter_key(in[end]), modifier)};
}

// A string a terminal sends as a report (OSC, DCS, APC, PM): skipped up
// to its end, BEL or ESC \.
Step skip_string(std::string_view in) {
  for (size_t i = 2; i < in.size(); ++i) {
    if (in[i] == '\a') return {i + 1, std::nullopt};
    if (in[i] == kEsc) {
      if (i + 1 == in.size()) return {};
      return {in[i + 1] == '\\' ? i + 2 : i, std::nullopt};
    }
  }
  return in.size() < kLongestString ? Step{} : Step{in.size(), {}};
}

Step read_escape(std::string_view in) {
  if (in.size() < 2) return {};
  const char next = in[1];
  switch (next) {
    case '[':
      return read_csi(in);
    case 'O':
      return read_ss3(in);
    case ']':
    case 'P':
    case '_':
    case '^':
      return skip_string(in);
    case kEsc:  // ESC ESC: the first is the Escape key on its own
      return {1, PcKey{chr::kEscape, 0}};
    default:
      break;
  }
  if (next >= 0x20 && next <= 0x7E) return {2, alt_key(next)};
  return {2, std::nullopt};  // Alt with a control key: no PC code here
}

// The length of a UTF-8 character from its first byte; the character is
// no PC key and is dropped as a whole.
size_t utf8_length(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

Step read_utf8(std::string_view in) {
  const size_t length = utf8_length(static_cast<uint8_t>(in[0]));
  size_t used = 1;
  while (used < length && used < in.size() &&
         (static_cast<uint8_t>(in[used]) & 0xC0) == 0x80)
    ++used;
  if (used < length && used == in.size()) return {};
  return {used, std::nullopt};
}

Step read_one(std::string_view in) {
  const auto byte = static_cast<uint8_t>(in[0]);
  if (byte == kEsc) return read_escape(in);
  if (byte >= 0x80) return read_utf8(in);
  return {1, plain_key(byte)};
}

}  // namespace

void TerminalKeyParser::feed(std::string_view bytes, std::vector<PcKey>& keys) {
  held_.append(bytes);
  size_t start = 0;
  while (start < held_.size()) {
    const Step step = read_one(std::string_view(held_).substr(start));
    if (step.used == 0) break;
    if (step.key) keys.push_back(*step.key);
    start += step.used;
  }
  held_.erase(0, start);
}

size_t escape_sequence_length(std::string_view bytes) {
  return read_escape(bytes).used;
}

void TerminalKeyParser::flush(std::vector<PcKey>& keys) {
  if (held_.size() == 1 && held_[0] == kEsc) {
    keys.push_back(PcKey{chr::kEscape, 0});
  } else if (held_.size() == 2 && held_[0] == kEsc) {
    if (const auto key = alt_key(held_[1])) keys.push_back(*key);
  }
  held_.clear();
}

}  // namespace ccd
