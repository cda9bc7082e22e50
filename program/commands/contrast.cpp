#include <algorithm>
#include <array>
#include <cstring>

#include "program/commands/commands.h"
#include "program/commands/edit_drawing.h"
#include "program/panel/panel.h"
#include "program/views/views.h"

namespace ccd {
namespace {

// The contrast step on each column right of the mask, then the colour of
// the value after it; both looked up in tables made once per drawing, since
// fudge, factor and mask hold still while it runs. Right of the mask the
// colour is looked up from the value before the step, in a table of the
// two lookups in one, so that both lookups of a column read the same byte.
// At a factor of 100 every value is its own colour: the step is then done
// in byte arithmetic that the compiler applies to many columns at once.
class StepAndColour {
 public:
  explicit StepAndColour(const State& st)
      : mask_(st.mask),
        own_colours_(st.factor == kOwnColourFactor),
        raise_(static_cast<uint8_t>(std::clamp<int>(st.fudge, 0, 255))),
        lower_(static_cast<uint8_t>(std::clamp<int>(-st.fudge, 0, 255))),
        colour_(colour_table(st.factor)) {
    for (int v = 0; v < 256; ++v) {
      after_[v] = contrast_step(static_cast<uint8_t>(v), st.fudge);
      stepped_colour_[v] = colour_[after_[v]];
    }
  }
  void operator()(uint8_t* pixels, uint8_t* colours) const {
    const int unchanged = std::min<int>(mask_ + 1, kEditColumns);
    if (own_colours_) {
      std::memcpy(colours, pixels, static_cast<size_t>(unchanged));
      for (int q = unchanged; q < kEditColumns; ++q) {
        const uint8_t after = step(pixels[q]);
        pixels[q] = after;
        colours[q] = after;
      }
      return;
    }
    for (int q = 0; q < unchanged; ++q) colours[q] = colour_[pixels[q]];
    for (int q = unchanged; q < kEditColumns; ++q) {
      const uint8_t stored = pixels[q];
      pixels[q] = after_[stored];
      colours[q] = stepped_colour_[stored];
    }
  }
  void store(State&) const {}  // it keeps no cursor of the state's

 private:
  static constexpr uint16_t kOwnColourFactor = 100;
  static constexpr uint8_t kDarkest = 4;

  // contrast_step as a raise and a lowering, of which one is 0, then the
  // floor: a step beyond 255 either way gives what a step of 255 gives.
  // Both in bytes: a raise by no more than the room up to 255, a lowering
  // by no more than the value itself.
  uint8_t step(uint8_t stored) const {
    const auto room = static_cast<uint8_t>(255 - stored);
    const auto raised =
        static_cast<uint8_t>(stored + (raise_ < room ? raise_ : room));
    const auto lowered =
        static_cast<uint8_t>(raised - (lower_ < raised ? lower_ : raised));
    return lowered < kDarkest ? kDarkest : lowered;
  }

  uint16_t mask_;
  bool own_colours_;
  uint8_t raise_;
  uint8_t lower_;
  ColourTable colour_;
  std::array<uint8_t, 256> after_{};
  std::array<uint8_t, 256> stepped_colour_{};
};

void fudgedisp_labels(State& st, System& sys) {
  if (st.msgflag == 1 && st.blank == 0 && st.factflag == 0)
    write_label(st, sys, 250, 78, "INITIAL", "DISPLAY");
  if (st.msgflag != 1 && st.blank == 0 && st.factflag == 0)
    write_label(st, sys, 280, 69, "CONTR.", "ADJUST");
  if (st.blank != 0) {
    sys.out.clear();
    st.blank = 0;
    write_label(st, sys, 250, 65, " EDIT", " MODE");
  }
  if (st.factflag != 0) factmsg_1(st, sys);
}

void start_edit_drawing(State& st) {
  st.x = static_cast<uint16_t>(st.x1);
  st.y = 0;
  st.editflag = 0;
  st.displaynumber = 0;
}

}  // namespace

// Dark values stop at 4; bright ones stop at 255 rather than wrap to dark.
uint8_t contrast_step(uint8_t stored, int16_t fudge) {
  int v = stored + fudge;
  if (v <= 4) v = 4;
  if (v > 255) v = 255;
  return static_cast<uint8_t>(v);
}

void fudgedisp(State& st, System& sys) {
  fudgedisp_labels(st, sys);
  st.expose = static_cast<uint16_t>(st.expose + st.fudge);
  start_edit_drawing(st);
  StepAndColour step_and_colour(st);
  edit_first_field(st, sys, kFirstFieldEnd, 47, step_and_colour);
  edit_second_field(st, sys, kSecondFieldEnd, step_and_colour);
  st.fudge = 0;
  wipe_marker_end(st, sys);
  displaymessage(st, sys);
}

// Only the rows above the bar, in both fields, take the fine step.
void fudgedisp_2(State& st, System& sys) {
  write_label(st, sys, 280, 70, "CONTR.", "ADJUST");
  start_edit_drawing(st);
  StepAndColour step_and_colour(st);
  edit_first_field(st, sys, st.linenum_1, 47, step_and_colour);
  edit_second_field(st, sys, st.linenum_2, step_and_colour);
  wipe_marker_end(st, sys);
  displaymessage(st, sys);
}

}  // namespace ccd
