// The files of the machine the host runs on, as the emulated PC's files.
#pragma once

#include <memory>
#include <string>

#include "pc/files/byte_file.h"

namespace ccd {

// The host's files. Opening never waits: a FIFO or other special file
// that has no writer and nothing to read reads as an empty file, while a
// pipe that has a writer is read as it comes. A directory does not open.
class HostFileSystem final : public FileSystem {
 public:
  std::unique_ptr<ByteFile> open_binary(const std::string& name) override;
  // The same bytes: this host makes no difference between the two modes.
  std::unique_ptr<ByteFile> open_text(const std::string& name) override;
};

// An open descriptor read as a file; it is closed at the end only when
// `owned`. For standard input and for tests that read from a descriptor
// prepared in advance.
std::unique_ptr<ByteFile> byte_file_on_descriptor(int fd, bool owned);

}  // namespace ccd
