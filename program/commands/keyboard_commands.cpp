#include "pc/keyboard/scan_codes.h"
#include "program/commands/commands.h"
#include "program/panel/panel.h"
#include "program/views/views.h"

namespace ccd {
namespace {

void enter_edit_mode(State& st, System& sys, int16_t) {
  st.msgflag = 0;
  st.editflag = 0;
  st.fudge = 0;
  st.blank = 1;
  fudgedisp(st, sys);
}

// The view turned by this many degrees clockwise (0, 90, 180 or 270).
void show_view(State& st, System& sys, int16_t degrees) {
  st.displaynumber = degrees;
  displaypic(st, sys);
}

// Brightness: in edit mode the edit-mode drawing, else the current view.
void brighten_by(State& st, System& sys, int16_t step) {
  st.factor = static_cast<uint16_t>(st.factor + step);
  st.factflag = 1;
  if (st.editflag == 0)
    fudgedisp(st, sys);
  else
    displaypic(st, sys);
  factmsg_2(st, sys);
}

// The whole picture one contrast step of this program darker (-1) or
// brighter (1).
void coarse_contrast(State& st, System& sys, int16_t sign) {
  st.fudge = static_cast<int16_t>(sign * sys.version.coarse_step);
  fudgedisp(st, sys);
  factmsg_2(st, sys);
}

void fine_contrast(State& st, System& sys, int16_t step) {
  st.fudge = step;
  fudgedisp_2(st, sys);
  factmsg_2(st, sys);
}

void step_bar(State& st, System& sys, int16_t bval) {
  st.bval = static_cast<uint8_t>(bval);
  erasebar_3(st, sys);
}

enum class When : uint8_t { any_mode, edit_mode };

struct Command {
  uint8_t scan;
  When when;
  void (*action)(State&, System&, int16_t);
  int16_t argument;
};

// clang-format off
const Command kCommands[] = {
    // key           acts in            action           argument
    {scan::kF2,      When::any_mode,    enter_edit_mode, 0},
    {scan::kF5,      When::any_mode,    show_view,       0},
    {scan::kF6,      When::any_mode,    show_view,       90},
    {scan::kF7,      When::any_mode,    show_view,       180},
    {scan::kF8,      When::any_mode,    show_view,       270},
    {scan::kLeft,    When::any_mode,    brighten_by,     -10},
    {scan::kRight,   When::any_mode,    brighten_by,     10},
    {scan::kUp,      When::edit_mode,   coarse_contrast, -1},
    {scan::kDown,    When::edit_mode,   coarse_contrast, 1},
    {scan::kIns,     When::edit_mode,   fine_contrast,   -1},
    {scan::kDel,     When::edit_mode,   fine_contrast,   1},
    {scan::kPgUp,    When::edit_mode,   step_bar,        0xFF},
    {scan::kPgDn,    When::edit_mode,   step_bar,        1},
};
// clang-format on

}  // namespace

void getkeyin(State& st, System& sys) {
  st.keyin = sys.pc.keyboard.read_key();
  if (st.keyin != 0) return;
  st.keyin = sys.pc.keyboard.read_key();
  menuselect(st, sys);
}

// The command of the key first; then, on the 640 x 480 screen only, the
// page keys.
void menuselect(State& st, System& sys) {
  for (const Command& command : kCommands) {
    if (command.scan != st.keyin) continue;
    if (command.when == When::any_mode || st.editflag == 0)
      command.action(st, sys, command.argument);
    break;
  }
  if (st.g_mode != kMode640x480) return;
  if (st.keyin == scan::kHome) {
    settoppage(st);
    displaypic(st, sys);
  }
  if (st.keyin == scan::kEnd) {
    setbotpage(st);
    displaypic(st, sys);
  }
}

}  // namespace ccd
