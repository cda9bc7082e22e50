/*
 * Turns text from outside into one printable line and sends it to a stream. Both
 * write_escaped_line forms go through message_text, which escapes first and adds the line break
 * afterwards, so that this break is the one control byte that goes out raw.
 */
#include "support/escaped_message.h"

#include "support/utf8.h"

namespace ccd {

void append_hex_escape(uint8_t byte, std::string& out) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  // High four bits first: 0x9B gives \x9B.
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0F];
}

std::string escape_control_bytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto byte = static_cast<uint8_t>(text[0]);
    size_t used = 1;
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
    } else if (const size_t n = byte >= 0x80 ? utf8_sequence(text) : 0;
               n > 0 && !starts_with_c1_control(text)) {
      out += text.substr(0, n);
      used = n;
    } else {
      // The bytes C2 9B, a C1 control, come here in two rounds: C2 gives \xC2 with used still 1,
      // then 9B alone starts no valid sequence and gives \x9B.
      append_hex_escape(byte, out);
    }
    text.remove_prefix(used);
  }
  return out;
}

namespace {

std::string message_text(std::string_view line) {
  return escape_control_bytes(line) + "\n";
}

}  // namespace

void write_escaped_line(StandardStream& stream, std::string_view line) {
  stream.write(message_text(line));
}

void tell_lost_output(StandardStream& messages, std::string_view program,
                      const StandardStream& lost) {
  // Nothing is written while lost has no failure.
  if (const Done written = lost.written(); !written)
    write_escaped_line(messages, std::string(program) + ": cannot write to " +
                                     lost.name() + ": " + written.reason());
}

void write_escaped_line(std::FILE* stream, std::string_view line) {
  [[maybe_unused]] const Done lost =
      write_after_stdio(stream, message_text(line));
}

}  // namespace ccd
