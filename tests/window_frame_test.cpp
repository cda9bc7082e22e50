// The window's drawing of the emulated screen onto a surface, checked on
// plain SDL surfaces (no display needed): scaled squares, black bars, and
// what is handed to the desktop.
#include "host/displays/window/window_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "pc/video/palette_rgb.h"

namespace ccd {
namespace {

// Draws a patterned screen onto surfaces in memory and compares the result with a pixel mapping
// worked out here. The surfaces start in a filler colour, so a spot the drawing missed counts as
// wrong even in the black bars. The expected placement comes from fit_frame: these tests show that
// the drawing agrees with it, not that it is right. A WindowFrame keeps state between draws,
// reporting the whole surface first and then a rectangle, until forget.
struct SurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

SurfacePtr make_surface(int w, int h, uint32_t format) {
  SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)};
  if (surface) SDL_FillRect(surface.get(), nullptr, 0x12345678);  // not black
  return surface;
}

// Rows are stepped by the pitch, which counts bytes and may exceed the visible width. Copying just
// one pixel's bytes into a zeroed value keeps 16-bit pixels comparable with SDL_MapRGB on a
// little-endian machine.
uint32_t pixel_at(SDL_Surface* surface, int x, int y) {
  const auto* row = static_cast<const uint8_t*>(surface->pixels) +
                    static_cast<ptrdiff_t>(y) * surface->pitch;
  const int bytes = surface->format->BytesPerPixel;
  uint32_t value = 0;
  std::memcpy(&value, row + x * bytes, bytes);
  return value;
}

uint32_t expected_colour(SDL_Surface* surface, const VideoAdapter& video,
                         int fx, int fy) {
  const Rgb6& c = video.palette()[video.pixel(fx, fy)];
  return SDL_MapRGB(surface->format, intensity_6_to_8(c.r),
                    intensity_6_to_8(c.g), intensity_6_to_8(c.b));
}

// Mode 13h (320 x 200) with every pixel's index from its place, so that
// neighbouring squares differ.
VideoAdapter patterned_screen() {
  VideoAdapter video;
  video.set_mode(0x13);
  // The index wraps at 256: x = 40, y = 0 gives 280, stored as 24. A picture shifted by one column
  // is off by 7, by one row 13.
  for (uint16_t y = 0; y < video.height(); ++y)
    for (uint16_t x = 0; x < video.width(); ++x)
      video.write_pixel(x, y, static_cast<uint8_t>(x * 7 + y * 13));
  return video;
}

// Every surface pixel is the frame pixel it maps to, or black outside the
// placement.
void expect_drawn(SDL_Surface* surface, const VideoAdapter& video,
                  const ScreenRect& place) {
  const uint32_t black = SDL_MapRGB(surface->format, 0, 0, 0);
  int wrong = 0;
  for (int y = 0; y < surface->h; ++y) {
    for (int x = 0; x < surface->w; ++x) {
      const bool inside = x >= place.x && x < place.x + place.w &&
                          y >= place.y && y < place.y + place.h;
      // At 700 x 450 the picture is 640 x 400 from 30, 25, so surface x = 33 shows frame column
      // (33 - 30) * 320 / 640 = 1. An empty placement has no inside pixel, so its zero size is
      // never divided by.
      const uint32_t want =
          inside ? expected_colour(surface, video,
                                   (x - place.x) * video.width() / place.w,
                                   (y - place.y) * video.height() / place.h)
                 : black;
      wrong += pixel_at(surface, x, y) != want;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(WindowFrame, WholeScalesGiveSquaresBetweenBlackBars) {
  const VideoAdapter video = patterned_screen();
  for (const uint32_t format :
       {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_XBGR8888}) {
    // Scales 1, 2 and 3: without bars, with bars on all sides, and with one column left over
    // beside 960.
    for (const auto& [w, h] :
         {std::pair{320, 200}, std::pair{700, 450}, std::pair{961, 700}}) {
      const SurfacePtr surface = make_surface(w, h, format);
      ASSERT_TRUE(surface);
      WindowFrame frame;
      const auto update = frame.draw(surface.get(), video);
      ASSERT_TRUE(update);
      EXPECT_TRUE(update->whole);
      const ScreenRect place = fit_frame(320, 200, w, h);
      expect_drawn(surface.get(), video, place);
    }
  }
}

TEST(WindowFrame, LaterFramesUpdateOnlyTheirRectangleUntilTheSurfaceIsLost) {
  VideoAdapter video = patterned_screen();
  const SurfacePtr surface = make_surface(700, 450, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(surface);
  WindowFrame frame;
  ASSERT_TRUE(frame.draw(surface.get(), video));
  video.write_pixel(0, 0, 200);
  const auto second = frame.draw(surface.get(), video);
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->whole);
  const ScreenRect place = fit_frame(320, 200, 700, 450);
  EXPECT_EQ(second->rect.x, place.x);
  EXPECT_EQ(second->rect.y, place.y);
  EXPECT_EQ(second->rect.w, place.w);
  EXPECT_EQ(second->rect.h, place.h);
  expect_drawn(surface.get(), video, place);
  frame.forget();
  EXPECT_TRUE(frame.draw(surface.get(), video)->whole);
}

TEST(WindowFrame, SmallerSurfacesAndOtherFormatsAreDrawnThroughABlit) {
  const VideoAdapter video = patterned_screen();
  // A surface narrower than the frame: scaled down with its shape kept.
  const SurfacePtr small = make_surface(160, 160, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(small);
  WindowFrame frame;
  const auto update = frame.draw(small.get(), video);
  ASSERT_TRUE(update);
  // Half size gives 160 x 100 with 30 rows above it, so 80, 31 lies in the picture. Which source
  // pixels the scaling picks is left open: there only the filler must be gone.
  const ScreenRect place = fit_frame(320, 200, 160, 160);
  EXPECT_EQ(update->rect.w, place.w);
  EXPECT_EQ(update->rect.h, place.h);
  const uint32_t black = SDL_MapRGB(small->format, 0, 0, 0);
  EXPECT_EQ(pixel_at(small.get(), 0, 0), black);  // in the bar above
  EXPECT_NE(pixel_at(small.get(), 80, place.y + 1), 0x12345678u);

  // A 16-bit surface at a whole scale.
  SurfacePtr wide{
      SDL_CreateRGBSurfaceWithFormat(0, 640, 400, 16, SDL_PIXELFORMAT_RGB565)};
  ASSERT_TRUE(wide);
  // The same WindowFrame moves to a surface of another size and format without a forget between.
  ASSERT_TRUE(frame.draw(wide.get(), video));
  expect_drawn(wide.get(), video, fit_frame(320, 200, 640, 400));
}

TEST(WindowFrame, NothingIsDrawnWithoutASurface) {
  WindowFrame frame;
  EXPECT_FALSE(frame.draw(nullptr, patterned_screen()));
}

}  // namespace
}  // namespace ccd
