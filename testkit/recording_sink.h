// A host's ear for tests: records everything a run tells through its
// LoadedPictureSink, in the order told, and wants the pixels only when
// asked to.
#pragma once

#include <utility>
#include <vector>

#include "pc/machine/loaded_picture.h"

namespace ccd::test {

struct RecordingSink final : LoadedPictureSink {
  bool pixels_wanted = false;
  std::vector<KindJudgement> kinds;
  std::vector<ScreenLayout> layouts;
  int calls = 0;  // of picture_loaded
  GreyPicture picture;
  std::vector<PictureText> texts;
  std::vector<PictureName> names;

  void kind_judged(const KindJudgement& judgement) override {
    kinds.push_back(judgement);
  }
  void layout_chosen(const ScreenLayout& layout) override {
    layouts.push_back(layout);
  }
  bool wants_pixels() const override { return pixels_wanted; }
  void picture_loaded(GreyPicture p,
                      const std::vector<PictureText>& t) override {
    ++calls;
    picture = std::move(p);
    texts = t;
  }
  void picture_named(const PictureName& name) override {
    names.push_back(name);
  }
};

}  // namespace ccd::test
