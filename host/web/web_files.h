// The files of runs in a web page: the page puts each file in under its
// own name (the picture, special.cfg, SVGA256.BGI) and the programs open
// them as on the PC. The files stay for later runs until replaced.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pc/files/byte_file.h"

namespace ccd {

class WebFiles final : public FileSystem {
 public:
  // Adds the file, or replaces the one of the same name.
  void put(const std::string& name, std::vector<uint8_t> bytes);

  std::unique_ptr<ByteFile> open_binary(const std::string& name) override;
  // The same bytes: the page's files have no text mode of their own.
  std::unique_ptr<ByteFile> open_text(const std::string& name) override;

 private:
  // Shared, so that a file replaced during a run stays whole for the
  // stream that reads it.
  std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> files_;
};

}  // namespace ccd
