// What tells the two programs apart besides their screen output: the
// banner, the usage text, the coarse contrast step and how a run ends.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace ccd {

// One banner item: text written in a colour, then line breaks.
struct BannerItem {
  int colour;
  std::string_view text;
  int line_breaks;
};

struct Version {
  std::string_view program;       // "ccdpic5"
  std::string_view version_line;  // for --version
  std::vector<BannerItem> banner;
  int16_t coarse_step;            // contrast step of the Up and Down arrows
  bool reads_config;              // special.cfg before the screen opens
  int normal_exit_status;         // status after the key that ends the run
  std::string_view maker_notice;  // the 30-character panel notice
};

const Version& version_5();
const Version& version_4();

}  // namespace ccd
