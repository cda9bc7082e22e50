// A message in the window's title, as F12 leaves one: shown after the
// title, gone again after its time, a new message starting its time anew.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/displays/window/title_message.h"

namespace ccd {
namespace {

constexpr uint64_t kShown = TitleMessage::kShownMs;

TEST(TitleMessage, ShowsForItsTimeThenTheTitleComesBack) {
  TitleMessage title("ccdpic5 - im920305");
  EXPECT_EQ(title.wait_ms(0), -1);
  EXPECT_EQ(title.expire(100), std::nullopt);
  EXPECT_EQ(title.show("Screenshot saved: a.png", 1000),
            "ccdpic5 - im920305 - Screenshot saved: a.png");
  struct Step {
    uint64_t now;
    int wait;
    std::optional<std::string> back;
  };
  const Step steps[] = {
      {1000, static_cast<int>(kShown), std::nullopt},
      {1000 + kShown - 1, 1, std::nullopt},
      {1000 + kShown, 0, "ccdpic5 - im920305"},
      // Once back, nothing more is due.
      {1000 + kShown + 5, -1, std::nullopt},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(title.wait_ms(step.now), step.wait) << step.now;
    EXPECT_EQ(title.expire(step.now), step.back) << step.now;
  }
}

TEST(TitleMessage, ANewMessageStartsItsTimeAnew) {
  TitleMessage title("t");
  (void)title.show("one", 0);
  EXPECT_EQ(title.show("two", kShown - 10), "t - two");
  EXPECT_EQ(title.expire(kShown), std::nullopt);
  EXPECT_EQ(title.expire(2 * kShown - 10), "t");
}

}  // namespace
}  // namespace ccd
