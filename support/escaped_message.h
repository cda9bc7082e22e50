// Messages on standard error, of the hosts and the archive tool alike.
// They quote words from outside (command-line words, file and directory
// names), so control bytes are shown escaped and never reach the terminal
// raw, where they could move the cursor, clear the screen or set the
// terminal's title.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "support/standard_stream.h"

namespace ccd {

// The text with every control byte (00h to 1Fh, 7Fh, and the C1 controls
// 80h to 9Fh written in UTF-8) and every byte that is not part of valid
// UTF-8 shown as \xHH; tab, line feed and carriage return as \t, \n, \r;
// a backslash doubled, so that the escaped text reads back unambiguously.
// Printable ASCII and other UTF-8 characters stay as they are.
std::string escape_control_bytes(std::string_view text);
// One byte as escape_control_bytes shows it: \xHH, in capitals.
void append_hex_escape(uint8_t byte, std::string& out);

// Writes one line, escaped, and a line break; the stream keeps a failure.
void write_escaped_line(StandardStream& stream, std::string_view line);
// "PROGRAM: cannot write to standard output: REASON" on messages, when
// output to lost has failed.
void tell_lost_output(StandardStream& messages, std::string_view program,
                      const StandardStream& lost);
// The same on a stdio stream, for a display that has only that: written
// by the same rule, but a failure is not kept.
void write_escaped_line(std::FILE* stream, std::string_view line);

}  // namespace ccd
