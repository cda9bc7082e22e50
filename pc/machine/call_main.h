// Calls a program's main-like entry with a command line of words, as the PC
// would start it: a process exit inside the program ends the call with its
// status, like a return from main.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "pc/machine/argv.h"
#include "pc/machine/platform.h"

namespace ccd {

template <typename Main>
int call_main(std::vector<std::string> words, Main&& main) {
  Argv argv(std::move(words));
  try {
    return std::forward<Main>(main)(argv.argc(), argv.argv());
  } catch (const ProcessExit& exit) {
    return exit.status;
  }
}

}  // namespace ccd
