/*
 * Puts the program name before its arguments as argv[0] and hands the words to call_main, whose
 * callback adds the Platform the entry needs.
 */
#include "host/common/program_entry.h"

#include <utility>

#include "pc/machine/call_main.h"

namespace ccd {

int call_program(const ProgramEntry& entry, std::string_view program,
                 const std::vector<std::string>& program_args, Platform& pc) {
  std::vector<std::string> words{std::string(program)};
  words.insert(words.end(), program_args.begin(), program_args.end());
  return call_main(std::move(words), [&](int argc, char** argv) {
    return entry(argc, argv, pc);
  });
}

}  // namespace ccd
