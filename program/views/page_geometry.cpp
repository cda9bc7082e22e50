#include "program/views/views.h"

namespace ccd {
namespace {

// Row and column bounds of the eight drawing passes; see views.cpp for how
// each pass walks them.
struct PassBounds {
  int16_t ps, pf, qs, qf;
};

void set_passes(State& st, const PassBounds (&b)[8]) {
  int16_t* ps[] = {&st.ps1, &st.ps2, &st.ps3, &st.ps4,
                   &st.ps5, &st.ps6, &st.ps7, &st.ps8};
  int16_t* pf[] = {&st.pf1, &st.pf2, &st.pf3, &st.pf4,
                   &st.pf5, &st.pf6, &st.pf7, &st.pf8};
  int16_t* qs[] = {&st.qs1, &st.qs2, &st.qs3, &st.qs4,
                   &st.qs5, &st.qs6, &st.qs7, &st.qs8};
  int16_t* qf[] = {&st.qf1, &st.qf2, &st.qf3, &st.qf4,
                   &st.qf5, &st.qf6, &st.qf7, &st.qf8};
  for (int i = 0; i < 8; ++i) {
    *ps[i] = b[i].ps;
    *pf[i] = b[i].pf;
    *qs[i] = b[i].qs;
    *qf[i] = b[i].qf;
  }
}

}  // namespace

// The upper part of the picture on the 640 x 480 screen.
void settoppage(State& st) {
  st.x1 = 65;
  st.x2 = 66;
  st.x3 = 60;
  st.x4 = 60;
  set_passes(st, {{0, 239, 0, 611},
                  {289, 527, 0, 611},
                  {277, -1, 0, 480},
                  {565, 288, 0, 480},
                  {239, -1, 610, -1},
                  {527, 288, 610, -1},
                  {0, 278, 479, -1},
                  {289, 566, 479, -1}});
}

// The lower part on the 640 x 480 screen; the columns stay as they are.
void setbotpage(State& st) {
  set_passes(st, {{49, 278, 0, 611},
                  {338, 566, 0, 611},
                  {277, -1, 131, 611},
                  {565, 288, 131, 611},
                  {277, 38, 610, -1},
                  {565, 326, 610, -1},
                  {0, 278, 610, 130},
                  {289, 566, 610, 130}});
}

// The whole picture on the 800 x 600 screen.
void set800page(State& st) {
  st.x1 = 120;
  st.x2 = 121;
  st.x3 = 90;
  st.x4 = 115;
  set_passes(st, {{0, 278, 0, 611},
                  {289, 566, 0, 611},
                  {277, -1, 0, 611},
                  {565, 288, 0, 611},
                  {277, -1, 610, -1},
                  {565, 288, 610, -1},
                  {0, 278, 610, -1},
                  {289, 566, 610, -1}});
}

}  // namespace ccd
