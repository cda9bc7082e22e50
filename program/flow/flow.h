// The run of a program from start to end, and the special configuration
// file that names the video mode.
#pragma once

#include <string_view>
#include <vector>

#include "program/intake/intake.h"  // load_step, for the entries
#include "program/state/state.h"
#include "program/state/system.h"

namespace ccd {

// The whole run on the emulated PC; returns the exit status of a normal
// end (a failure ends the process through Platform::exit).
int run_program(State& st, System& sys, int argc, char** argv);

// Reads special.cfg: the second word is the video mode in hexadecimal.
void readconfig(State& st, const Platform& pc);
// The mode word read as an unsigned hexadecimal number.
uint32_t parse_mode_number(std::string_view word);

// The texts of the start of a run.
void write_banner(const Platform& pc, const Version& version);
void write_usage(const Platform& pc, const Version& version);

// Option words: the values a run sets before it reads them, and the words
// after the file name (at most five of them).
void set_defaults(State& st);
void read_options(State& st, int argc, char** argv);

}  // namespace ccd
