/*
 * Pairs each program's screen writer with its version record and passes both to the shared run,
 * while the two queries reuse the run's own name and option rules.
 */
#include "program/flow/programs.h"

#include "program/bgi_output/bgi_output.h"
#include "program/bios_output/vga_output.h"
#include "program/flow/flow.h"
#include "program/intake/intake.h"

namespace ccd {

int run_ccdpic5(int argc, char** argv, Platform& pc) {
  State st;
  VgaOutput out(st, pc);
  System sys{pc, out, version_5()};
  return run_program(st, sys, argc, argv);
}

int run_ccdpic4(int argc, char** argv, Platform& pc) {
  State st;
  BgiInterface bgi(pc.video, pc.files, pc.console);
  // out is built on bgi, so bgi must be declared first and outlive it.
  BgiOutput out(st, pc, bgi);
  System sys{pc, out, version_4()};
  return run_program(st, sys, argc, argv);
}

std::string_view kind_of_name(std::string_view name, bool whole) {
  const NameVerdict verdict = whole ? judge_whole_name(name) : judge_name(name);
  return kind_name(kind_of_header(verdict.startbyte));
}

bool asks_800_layout(const std::vector<std::string>& words) {
  std::vector<std::string> argv_words{""};
  argv_words.insert(argv_words.end(), words.begin(), words.end());
  std::vector<char*> argv;
  // Pointers are taken only once argv_words is full, since growing it could move the strings.
  for (std::string& word : argv_words) argv.push_back(word.data());
  State st;
  set_defaults(st);
  read_options(st, static_cast<int>(argv.size()), argv.data());
  return st.g_mode == kMode800x600;
}

}  // namespace ccd
