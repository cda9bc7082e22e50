// CFITSIO, opened when the first FITS file is written: the library brings
// a whole network stack with it (libcurl, TLS, Kerberos, LDAP), whose
// loading takes longer than exporting a picture, so that a run that writes
// no FITS file maps none of it.
#pragma once

#include <fitsio.h>

#include "support/outcome.h"

namespace ccd::archive {

// The functions the FITS export calls, under CFITSIO's short names.
struct FitsLibrary {
  decltype(&ffimem) create_memfile;
  decltype(&ffcrim) create_img;
  decltype(&ffpky) write_key;
  decltype(&ffpkls) write_key_longstr;
  decltype(&ffplsw) write_key_longwarn;
  decltype(&ffppr) write_img;
  decltype(&ffmkys) modify_key_str;
  decltype(&ffflus) flush_file;
  decltype(&ffgcks) get_chksum;
  decltype(&ffesum) encode_chksum;
  decltype(&ffghadll) get_hduaddrll;
  decltype(&ffclos) close_file;
  decltype(&ffgerr) get_errstatus;
  decltype(&fits_is_reentrant) is_reentrant;
};

// Opened once for the process; the failure says why it cannot be.
Outcome<const FitsLibrary*> load_fits();

}  // namespace ccd::archive
