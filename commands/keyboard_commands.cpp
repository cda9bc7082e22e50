/*
 * Turns a key press into a picture command: getkeyin fetches the key and menuselect looks its scan
 * code up in a table of actions, which change the shared State and draw from it. The contrast and
 * bar keys act only while editflag is 0, which F2 sets, so what a key does depends on the keys
 * before it.
 */
#include "commands/commands.h"
#include "display/display.h"
#include "text/text.h"

namespace ccd {
namespace {

// Scan codes of the PC keyboard's extended keys.
enum Scan : int16_t {
  kF2 = 0x3C,
  kF5 = 0x3F,
  kF6 = 0x40,
  kF7 = 0x41,
  kF8 = 0x42,
  kHome = 0x47,
  kUp = 0x48,
  kPgUp = 0x49,
  kLeft = 0x4B,
  kRight = 0x4D,
  kEnd = 0x4F,
  kDown = 0x50,
  kPgDn = 0x51,
  kIns = 0x52,
  kDel = 0x53,
};

void enter_edit_mode(State& st, System& sys) {
  st.msgflag = 0;
  st.editflag = 0;
  st.fudge = 0;
  st.blank = 1;
  fudgedisp(st, sys);
}

// Brightness: in edit mode the edit-mode drawing, else the current view.
void brighten_by(State& st, System& sys, int16_t step) {
  // scaled_colour takes the factor as a percentage: at 110 a stored 100 becomes 110.
  st.factor = static_cast<uint16_t>(st.factor + step);
  st.factflag = 1;
  if (st.editflag == 0)
    fudgedisp(st, sys);
  else
    displaypic(st, sys);
  factmsg_2(st, sys);
}

void whole_contrast(State& st, System& sys, int16_t step) {
  st.fudge = step;
  fudgedisp(st, sys);
  factmsg_2(st, sys);
}

void fine_contrast(State& st, System& sys, int16_t step) {
  st.fudge = step;
  fudgedisp_2(st, sys);
  factmsg_2(st, sys);
}

void step_bar(State& st, System& sys, uint8_t bval) {
  // erasebar_3 takes 0xFF as one step darker and other values as one step brighter, and changes
  // the stored rows themselves.
  st.bval = bval;
  erasebar_3(st, sys);
}

struct Command {
  int16_t scan;
  // When true, the key is ignored unless editflag is 0.
  bool edit_mode_only;
  void (*action)(State&, System&);
};

const Command kCommands[] = {
    {kF2, false, enter_edit_mode},
    {kF5, false, normdisp},
    {kF6, false, clock90},
    {kF7, false, clock180},
    {kF8, false, clock270},
    {kLeft, false, [](State& st, System& sys) { brighten_by(st, sys, -10); }},
    {kRight, false, [](State& st, System& sys) { brighten_by(st, sys, 10); }},
    {kUp, true,
     [](State& st, System& sys) {
       whole_contrast(st, sys, static_cast<int16_t>(-sys.version.coarse_step));
     }},
    {kDown, true,
     [](State& st, System& sys) {
       whole_contrast(st, sys, sys.version.coarse_step);
     }},
    {kIns, true, [](State& st, System& sys) { fine_contrast(st, sys, -1); }},
    {kDel, true, [](State& st, System& sys) { fine_contrast(st, sys, 1); }},
    {kPgUp, true, [](State& st, System& sys) { step_bar(st, sys, 0xFF); }},
    {kPgDn, true, [](State& st, System& sys) { step_bar(st, sys, 1); }},
};

}  // namespace

void getkeyin(State& st, System& sys) {
  // A first read of 0 announces an extended key, whose scan code is the next read; any other value
  // stays in keyin for the caller and runs no command.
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
    if (!command.edit_mode_only || st.editflag == 0) command.action(st, sys);
    break;
  }
  if (st.g_mode != 2) return;
  if (st.keyin == kHome) {
    settoppage(st);
    displaypic(st, sys);
  }
  if (st.keyin == kEnd) {
    setbotpage(st);
    displaypic(st, sys);
  }
}

}  // namespace ccd
