// What a display has received and the program has not taken yet: keys in
// order, screenshots in their turn among them, of the screen as it stands
// when the program reaches them.
#include "host/common/display_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/video/video_adapter.h"

namespace ccd {
namespace {

struct Rig {
  VideoAdapter video;
  std::vector<std::string> told;
  std::vector<std::string> saved;  // the screen's width and first text
  DisplayInput input{
      [this](const VideoAdapter& shot, const std::vector<PictureText>& texts) {
        saved.push_back(std::to_string(shot.width()) + " " +
                        (texts.empty() ? "-" : texts[0].text));
        return "saved " + std::to_string(saved.size());
      },
      [this](const std::string& line) { told.push_back(line); }};
};

TEST(DisplayInput, ScreenshotsWaitTheirTurnAmongTheKeys) {
  Rig rig;
  rig.input.add_key({'a', 0});
  rig.input.add_screenshot();
  rig.input.add_screenshot();
  rig.input.add_key({0, 0x3F});
  rig.input.add_screenshot();
  rig.input.describe({{"Title", "im920305"}});
  rig.video.set_mode(0x5F);

  EXPECT_EQ(rig.input.next_key(rig.video), (PcKey{'a', 0}));
  EXPECT_TRUE(rig.saved.empty());
  rig.video.set_mode(0x5C);  // the key before them changed the screen
  EXPECT_EQ(rig.input.next_key(rig.video), (PcKey{0, 0x3F}));
  EXPECT_EQ(rig.saved,
            (std::vector<std::string>{"800 im920305", "800 im920305"}));
  EXPECT_EQ(rig.input.next_key(rig.video), std::nullopt);
  EXPECT_EQ(rig.told,
            (std::vector<std::string>{"saved 1", "saved 2", "saved 3"}));
  EXPECT_EQ(rig.input.next_key(rig.video), std::nullopt);
  EXPECT_EQ(rig.saved.size(), 3u);
}

TEST(DisplayInput, WithoutASaverScreenshotsAreDropped) {
  std::vector<std::string> told;
  DisplayInput input(nullptr,
                     [&](const std::string& line) { told.push_back(line); });
  VideoAdapter video;
  input.add_screenshot();
  input.add_key({'x', 0});
  EXPECT_EQ(input.next_key(video), (PcKey{'x', 0}));
  EXPECT_EQ(input.next_key(video), std::nullopt);
  EXPECT_TRUE(told.empty());
}

TEST(DisplayInput, HasAKeyOnlyWhileAKeyIsQueued) {
  Rig rig;
  EXPECT_FALSE(rig.input.has_key());
  rig.input.add_screenshot();
  EXPECT_FALSE(rig.input.has_key());  // a screenshot alone changes nothing
  rig.input.add_key({'a', 0});
  EXPECT_TRUE(rig.input.has_key());
  EXPECT_EQ(rig.input.next_key(rig.video), (PcKey{'a', 0}));
  EXPECT_FALSE(rig.input.has_key());
}

}  // namespace
}  // namespace ccd
