// The command line as a user types it at ccdpic5: the short options, an
// unknown option, a platform option after the file name, no file name at
// all and a key list with blanks, through the whole host and the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/key_names.h"
#include "host/native/host_options.h"
#include "program/flow/programs.h"
#include "program/state/version.h"
#include "testkit/host_run.h"
#include "testkit/temp_dir.h"

namespace ccd {
namespace {

using test::HostRun;
using test::InTempDir;
using test::run_in_process;

const HostInfo kInfo5{"ccdpic5", version_5().version_line};

TEST(CommandLine, WhatAUserTypesAndWhatComesBack) {
  const std::string version = std::string(version_5().version_line) + "\n";
  const std::string try_help = "Try 'ccdpic5 --help'.\n";
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string out_begins;  // the start of standard output
    std::string errors;      // all of standard error
  };
  const Case cases[] = {
      {{"-h"}, 0, "Usage: ccdpic5 [platform options] <picture file>", ""},
      {{"-V"}, 0, version, ""},
      {{"-x", "pic"}, 2, "", "ccdpic5: unknown option '-x'\n" + try_help},
      {{"--colour", "pic"},
       2,
       "",
       "ccdpic5: unknown option '--colour'\n" + try_help},
      // The program still gets the word, and ignores it as it always did.
      {{"--display=headless", "nofile", "--kind=act", "-h"},
       1,
       "",
       "ccdpic5: note: '--kind=act' and '-h' stand after the picture file "
       "name, so the program took them as its words; platform options stand "
       "before the file name\n"},
      {{"--display=headless", "nofile", "800", "--display=window"},
       1,
       "",
       "ccdpic5: note: '--display=window' stands after the picture file "
       "name, so the program took it as one of its words; platform options "
       "stand before the file name\n"},
      // No file name: the program's own usage, then where to read on.
      {{"--display=headless"},
       1,
       "",
       "Try 'ccdpic5 --help' for the platform options, or 'man ccdpic5' "
       "for the whole manual.\n"},
      {{"--display=headless", "--keys", "F5, F6", "nofile"}, 1, "", ""},
  };
  for (const Case& c : cases) {
    InTempDir work;
    const HostRun run = run_in_process(kInfo5, run_ccdpic5, c.words);
    SCOPED_TRACE(testing::PrintToString(c.words));
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(run.plain_console.starts_with(c.out_begins))
        << run.plain_console;
    EXPECT_EQ(run.errors, c.errors);
  }
}

TEST(CommandLine, NoFileNameShowsTheProgramsUsage) {
  InTempDir work;
  const HostRun run =
      run_in_process(kInfo5, run_ccdpic5, {"--display=headless"});
  EXPECT_NE(run.plain_console.find("Usage: ccdpic5 <filename> [800]"),
            std::string::npos)
      << run.plain_console;
}

TEST(CommandLine, KeyListsTakeBlanksAfterTheCommas) {
  struct Case {
    std::string list;
    std::vector<PcKey> keys;
  };
  const PcKey f5 = *key_from_name("F5");
  const PcKey f6 = *key_from_name("F6");
  const Case cases[] = {
      {"F5,F6", {f5, f6}},
      {"F5, F6", {f5, f6}},
      {"F5,\t  F6", {f5, f6}},
      // A blank before the first name or a comma is no key name.
      {" F5", {}},
      {"F5 ,F6", {}},
  };
  for (const Case& c : cases) {
    const ParsedOptions parsed = parse_host_options({"--keys", c.list, "p"});
    SCOPED_TRACE(c.list);
    ASSERT_EQ(parsed.ok(), !c.keys.empty());
    if (parsed) {
      EXPECT_EQ(parsed->keys, c.keys);
    }
  }
}

}  // namespace
}  // namespace ccd
