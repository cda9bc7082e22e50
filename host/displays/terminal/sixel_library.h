// libsixel, loaded when a run first draws sixels, so that no other run
// maps it. The functions the sixel encoder uses, looked up once.
#pragma once

#include <sixel.h>

#include <string>

#include "support/outcome.h"

namespace ccd {

struct SixelLibrary {
  decltype(&sixel_output_new) output_new;
  decltype(&sixel_output_unref) output_unref;
  decltype(&sixel_output_set_encode_policy) output_set_encode_policy;
  decltype(&sixel_output_set_skip_dcs_envelope) output_set_skip_dcs_envelope;
  decltype(&sixel_dither_new) dither_new;
  decltype(&sixel_dither_unref) dither_unref;
  decltype(&sixel_dither_set_palette) dither_set_palette;
  decltype(&sixel_dither_set_pixelformat) dither_set_pixelformat;
  decltype(&sixel_dither_set_body_only) dither_set_body_only;
  decltype(&sixel_encode) encode;
};

// The library, or why not: it cannot be loaded or lacks a function.
// Loaded once per process and kept.
Outcome<const SixelLibrary*> load_sixel();

}  // namespace ccd
