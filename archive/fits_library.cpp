/*
 * Fills a table of CFITSIO function pointers from the shared library, which the FITS export calls
 * through. load_fits hands open_library to load_once, and its callers get either a pointer to the
 * table or the reason of the failure.
 */
#include "archive/fits_library.h"

#include "support/loaded_library.h"

namespace ccd::archive {
namespace {

Outcome<FitsLibrary> open_library() {
  LoadedLibrary library("libcfitsio.so.10");
  FitsLibrary fits{};
  // Each name looked up must be the function whose type the member has in FitsLibrary, so the two
  // change together.
  library.find("ffimem", fits.create_memfile)
      .find("ffcrim", fits.create_img)
      .find("ffpky", fits.write_key)
      .find("ffpkls", fits.write_key_longstr)
      .find("ffplsw", fits.write_key_longwarn)
      .find("ffppr", fits.write_img)
      .find("ffmkys", fits.modify_key_str)
      .find("ffflus", fits.flush_file)
      .find("ffgcks", fits.get_chksum)
      .find("ffesum", fits.encode_chksum)
      .find("ffghadll", fits.get_hduaddrll)
      .find("ffclos", fits.close_file)
      .find("ffgerr", fits.get_errstatus)
      .find("fits_is_reentrant", fits.is_reentrant);
  if (Done kept = library.keep_if_complete(); !kept)
    return Failure{kept.reason() + " (FITS files need libcfitsio10)"};
  return fits;
}

}  // namespace

Outcome<const FitsLibrary*> load_fits() { return load_once(open_library); }

}  // namespace ccd::archive
