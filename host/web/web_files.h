// The files of runs in a web page: the page puts each file in under its
// own name (the picture, special.cfg, SVGA256.BGI) and the programs open
// them as on the PC. A file holds only the bytes a program can read of it,
// with the whole file's length beside them, so a picture of hundreds of
// megabytes costs the page no more than one that loads in full.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "pc/files/byte_file.h"

namespace ccd {

// Bytes the page read into the module's memory with malloc(); freed with
// free() when the last reader lets them go.
struct PageBytes {
  struct Free {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<uint8_t[], Free> data;
  size_t size = 0;
  // The whole file's length, which the programs are told: at least size.
  uint64_t length = 0;
};

class WebFiles final : public FileSystem {
 public:
  // Adds the file, or replaces the one of the same name.
  void put(const std::string& name, PageBytes bytes);
  // Lets every file go, so that earlier pictures give their memory back.
  void clear() { files_.clear(); }

  std::unique_ptr<ByteFile> open_binary(const std::string& name) override;
  // The same bytes: the page's files have no text mode of their own.
  std::unique_ptr<ByteFile> open_text(const std::string& name) override;

 private:
  // Shared, so that a file replaced during a run stays whole for the
  // stream that reads it.
  std::map<std::string, std::shared_ptr<const PageBytes>> files_;
};

}  // namespace ccd
