#include "program/views/views.h"

namespace ccd {
namespace {

// Row and column bounds of the eight drawing passes of each page; see
// views.cpp for how each pass walks them.
using Page = std::array<PassBounds, kPasses>;

constexpr Page kTopPage{{{0, 239, 0, 611},
                         {289, 527, 0, 611},
                         {277, -1, 0, 480},
                         {565, 288, 0, 480},
                         {239, -1, 610, -1},
                         {527, 288, 610, -1},
                         {0, 278, 479, -1},
                         {289, 566, 479, -1}}};

constexpr Page kBottomPage{{{49, 278, 0, 611},
                            {338, 566, 0, 611},
                            {277, -1, 131, 611},
                            {565, 288, 131, 611},
                            {277, 38, 610, -1},
                            {565, 326, 610, -1},
                            {0, 278, 610, 130},
                            {289, 566, 610, 130}}};

constexpr Page kWidePage{{{0, 278, 0, 611},
                          {289, 566, 0, 611},
                          {277, -1, 0, 611},
                          {565, 288, 0, 611},
                          {277, -1, 610, -1},
                          {565, 288, 610, -1},
                          {0, 278, 610, -1},
                          {289, 566, 610, -1}}};

}  // namespace

// The upper part of the picture on the 640 x 480 screen.
void settoppage(State& st) {
  st.x1 = 65;
  st.x2 = 66;
  st.x3 = 60;
  st.x4 = 60;
  st.pass = kTopPage;
}

// The lower part on the 640 x 480 screen; the columns stay as they are.
void setbotpage(State& st) { st.pass = kBottomPage; }

// The whole picture on the 800 x 600 screen.
void set800page(State& st) {
  st.x1 = 120;
  st.x2 = 121;
  st.x3 = 90;
  st.x4 = 115;
  st.pass = kWidePage;
}

}  // namespace ccd
