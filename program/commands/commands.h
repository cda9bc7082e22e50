// The keyboard commands and the drawings that change the stored picture:
// the edit-mode contrast drawings, the spike repair and the bar step.
#pragma once

#include <cstdint>

#include "program/state/state.h"
#include "program/state/system.h"

namespace ccd {

// Reads one key; an extended key's command is carried out.
void getkeyin(State& st, System& sys);
void menuselect(State& st, System& sys);

// Edit-mode drawings: the whole picture with the contrast step fudge, and
// the part above the bar with a fine step.
void fudgedisp(State& st, System& sys);
void fudgedisp_2(State& st, System& sys);

// Spike repair with its drawing, and the bar step on the four bar rows.
void packdisp(State& st, System& sys);
void erasebar_3(State& st, System& sys);

// The stored-value rules, one pixel each.
uint8_t contrast_step(uint8_t stored, int16_t fudge);
uint8_t bar_step(uint8_t stored, uint8_t bval);
void repair_spike(State& st, pixel_arr& row, int16_t q);

}  // namespace ccd
