/*
 * Holds the fixed record of each of the two programs: names, banner lines, step size, exit status
 * and notice. Shared code reads the differences from the record it is handed, so a difference of
 * this kind is changed here and not in the drawing code.
 */
#include "program/state/version.h"

#include "pc/console/text_colours.h"

namespace ccd {
namespace {

// Used twice in each record: as a banner line, and as the notice the panel draws on the graphics
// screen.
constexpr std::string_view kMakerNotice = "Copyright 1991 CCD image team.";
constexpr std::string_view kAuthorLine =
    "Written for the satellite picture group   ";
constexpr std::string_view kToolsCredit =
    "Compiled with an ANSI C compiler and its run-time library";

}  // namespace

// The record is built on the first call and lives until the program ends, so callers may keep the
// reference, as System does.
const Version& version_5() {
  static const Version version{
      .program = "ccdpic5",
      .version_line = "ccdpic5 5.1",
      .banner =
          {
              {kLightGreen, "SKYFRAME - Version 5.1", 2},
              {kYellow, kMakerNotice, 2},
              {kLightRed, kAuthorLine, 0},
              {kYellow, "21st October 1991", 1},
              {kLightRed, kToolsCredit, 1},
              {kLightRed, "", 2},
          },
      .coarse_step = 4,
      .reads_config = true,
      .normal_exit_status = 1,
      .maker_notice = kMakerNotice,
  };
  return version;
}

// Differs from the other record in more than texts: coarse step 2 against 4, no configuration
// read, and normal exit status 0 against 1.
const Version& version_4() {
  static const Version version{
      .program = "ccdpic4",
      .version_line = "ccdpic4 4.2",
      .banner =
          {
              {kLightRed, "SKYFRAME - Version 4.2", 2},
              {kYellow, kMakerNotice, 2},
              {kGreen, kAuthorLine, 0},
              {kYellow, "17th October 1991", 1},
              {kGreen, kToolsCredit, 1},
              {kGreen, "Graphics through the SVGA256 256-colour driver", 1},
              {kGreen, "", 1},
          },
      .coarse_step = 2,
      .reads_config = false,
      .normal_exit_status = 0,
      .maker_notice = kMakerNotice,
  };
  return version;
}

}  // namespace ccd
