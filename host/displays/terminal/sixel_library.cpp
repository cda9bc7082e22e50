/*
 * Looks libsixel's functions up by name at run time and gathers them in one table, which callers
 * reach through a shared pointer or get a failure instead.
 */
#include "host/displays/terminal/sixel_library.h"

#include "support/loaded_library.h"

namespace ccd {

namespace {

Outcome<SixelLibrary> open_library() {
  LoadedLibrary library("libsixel.so.1");
  // All null at first: a member added to the struct stays null unless the chain below looks it up
  // too.
  SixelLibrary sixel{};
  library.find("sixel_output_new", sixel.output_new)
      .find("sixel_output_unref", sixel.output_unref)
      .find("sixel_output_set_encode_policy", sixel.output_set_encode_policy)
      .find("sixel_output_set_skip_dcs_envelope",
            sixel.output_set_skip_dcs_envelope)
      .find("sixel_dither_new", sixel.dither_new)
      .find("sixel_dither_unref", sixel.dither_unref)
      .find("sixel_dither_set_palette", sixel.dither_set_palette)
      .find("sixel_dither_set_pixelformat", sixel.dither_set_pixelformat)
      .find("sixel_dither_set_body_only", sixel.dither_set_body_only)
      .find("sixel_encode", sixel.encode);
  // The table's pointers outlive the local library object, so none are handed out before this
  // succeeds.
  if (Done kept = library.keep_if_complete(); !kept) return kept.failure();
  return sixel;
}

}  // namespace

Outcome<const SixelLibrary*> load_sixel() { return load_once(open_library); }

}  // namespace ccd
