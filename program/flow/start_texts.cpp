/*
 * Prints the texts of a run's start: the banner from the version's own table, the usage help from
 * fixed lines filled in with the program name. Both set a text colour before writing and end by
 * restoring normal video.
 */
#include <string>

#include "pc/console/format.h"
#include "pc/console/text_colours.h"
#include "program/flow/flow.h"

namespace ccd {
void write_banner(const Platform& pc, const Version& version) {
  for (const BannerItem& item : version.banner) {
    pc.console.textcolor(item.colour);
    // An item with empty text still gets its line breaks, so it can serve as plain spacing.
    if (!item.text.empty()) pc.console.cprintf(item.text);
    for (int i = 0; i < item.line_breaks; ++i) pc.console.printf("\n");
  }
  pc.console.normvideo();
}

void write_usage(const Platform& pc, const Version& version) {
  const std::string name(version.program);
  // p points into name, so name must stay unchanged until the lines are formatted.
  const char* p = name.c_str();
  const std::string lines[] = {
      format("Usage: %s <filename> [800] [nomean] [view]", p),
      format("   eg. %s ccd99   - defaults to 640 x 480 display", p),
      format("       %s im9999  - defaults to 640 x 480 display", p),
      format("       %s ccd99  800 provides a 800 x 600 display", p),
      format("       %s im9999 800 provides a 800 x 600 display", p),
      format("       %s im9999 nomean - negates Mean Value exposure "
             "adjustment",
             p),
      format("       %s im9999 view   - allows initial view of original file",
             p),
      format("       %s im9999 800 nomean view - (all available options "
             "selected)",
             p),
  };
  pc.console.textcolor(kLightCyan);
  for (const std::string& line : lines) {
    pc.console.cprintf(line);
    pc.console.printf("\n");
  }
  pc.console.printf("\n");
  pc.console.normvideo();
}

}  // namespace ccd
