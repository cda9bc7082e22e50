// The window's title: the program, the last part of the file's name and
// the exposure time as the program names them; how to end the run for the
// first seconds; a message, as F12 leaves one, shown after the title and
// gone again after its time, a new message starting its time anew. The
// clock is the now_ms each call is handed.
#include "host/displays/window/window_title.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ccd {
namespace {

constexpr uint64_t kShown = WindowTitle::kMessageMs;
constexpr uint64_t kHint = WindowTitle::kHintMs;

const PictureName kIm920305{
    .program = "ccdpic5", .file = "IM920305", .time = "5/Mar/92 13:07:45 UTC"};

TEST(WindowTitle, NamesTheProgramTheFilesLastPartAndTheTime) {
  struct Case {
    const char* what;
    PictureName name;
    std::string title;
  };
  const Case cases[] = {
      {"a name without a path", kIm920305,
       "ccdpic5 - IM920305 - 5/Mar/92 13:07:45 UTC"},
      {"a long path, as a file manager hands it",
       {.program = "ccdpic5",
        .file = "/HOME/SOMEONE/PICTURES/UOSAT OSCAR 22/1992/MARCH/IM920305",
        .time = "5/Mar/92 13:07:45 UTC"},
       "ccdpic5 - IM920305 - 5/Mar/92 13:07:45 UTC"},
      {"a file without a time",
       {.program = "ccdpic4", .file = "PICS/CCD99", .time = ""},
       "ccdpic4 - CCD99"},
      {"a name that ends in '/'",
       {.program = "ccdpic5", .file = "PICS/", .time = ""},
       "ccdpic5 - PICS/"},
      {"control bytes in the name",
       {.program = "ccdpic5", .file = "DIR/IM\x1b]0;X\a", .time = ""},
       "ccdpic5 - IM\\x1B]0;X\\x07"},
      // The bytes beyond ASCII of a UTF-8 name, which the title could not
      // carry through the run's C locale.
      {"a name beyond ASCII",
       {.program = "ccdpic5",
        .file = "BILDER/GR\xc3\xbc\xc3\x9f"
                "E",
        .time = ""},
       "ccdpic5 - GR\\xC3\\xBC\\xC3\\x9FE"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(picture_title(c.name), c.title) << c.what;
}

// The keys come from the key table: the two that end the run.
TEST(WindowTitle, TheHintNamesTheKeysThatEndTheRun) {
  EXPECT_EQ(end_hint(), "Alt+X or - ends");
}

TEST(WindowTitle, TheHintShowsForItsFirstSecondsThenGoes) {
  WindowTitle title("ccdpic5 - im920305");
  // The program names its picture before the window first appears.
  EXPECT_EQ(title.name(kIm920305),
            "ccdpic5 - IM920305 - 5/Mar/92 13:07:45 UTC");
  const uint64_t start = 250;
  EXPECT_EQ(title.start(start),
            "ccdpic5 - IM920305 - 5/Mar/92 13:07:45 UTC - Alt+X or - ends");
  EXPECT_EQ(title.wait_ms(start), static_cast<int>(kHint));
  EXPECT_EQ(title.expire(start + kHint - 1), std::nullopt);
  EXPECT_EQ(title.expire(start + kHint),
            "ccdpic5 - IM920305 - 5/Mar/92 13:07:45 UTC");
  EXPECT_EQ(title.wait_ms(start + kHint + 1), -1);
}

TEST(WindowTitle, ANameThatComesWhileTheHintShowsKeepsIt) {
  WindowTitle title("ccdpic5 - im920305");
  EXPECT_EQ(title.start(0), "ccdpic5 - im920305 - Alt+X or - ends");
  EXPECT_EQ(title.name(kIm920305),
            "ccdpic5 - IM920305 - 5/Mar/92 13:07:45 UTC - Alt+X or - ends");
  EXPECT_EQ(title.expire(kHint), "ccdpic5 - IM920305 - 5/Mar/92 13:07:45 UTC");
}

TEST(WindowTitle, AMessageShowsForItsTimeThenTheTitleComesBack) {
  WindowTitle title("ccdpic5 - IM920305");
  EXPECT_EQ(title.wait_ms(0), -1);
  EXPECT_EQ(title.expire(100), std::nullopt);
  EXPECT_EQ(title.show("Screenshot saved: a.png", 1000),
            "ccdpic5 - IM920305 - Screenshot saved: a.png");
  struct Step {
    uint64_t now;
    int wait;
    std::optional<std::string> back;
  };
  const Step steps[] = {
      {1000, static_cast<int>(kShown), std::nullopt},
      {1000 + kShown - 1, 1, std::nullopt},
      {1000 + kShown, 0, "ccdpic5 - IM920305"},
      // Once back, nothing more is due.
      {1000 + kShown + 5, -1, std::nullopt},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(title.wait_ms(step.now), step.wait) << step.now;
    EXPECT_EQ(title.expire(step.now), step.back) << step.now;
  }
}

TEST(WindowTitle, ANewMessageStartsItsTimeAnew) {
  WindowTitle title("t");
  (void)title.start(0);
  (void)title.show("one", 0);
  EXPECT_EQ(title.show("two", kShown - 10), "t - two");
  EXPECT_EQ(title.expire(kShown), std::nullopt);
  EXPECT_EQ(title.expire(2 * kShown - 10), "t");
}

}  // namespace
}  // namespace ccd
