// A file made whole before anyone sees it under its name. The bytes go to
// a new hidden file in the target's directory, .NAME.PID.N.tmp (NAME
// shortened so that the whole stays a valid file name), created
// exclusively so that it never touches another file; it is then renamed
// over the name, or linked to it so that an existing file is kept. Until
// then it is removed again when its owner goes away, and on SIGINT,
// SIGTERM, SIGHUP and SIGQUIT. Every step works in a directory opened
// once, so that no name is looked up twice on the way.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/common/outcome.h"
#include "host/picture_files/removal_on_signal.h"

namespace ccd {

class TemporaryFile {
 public:
  // The bytes in a new file beside name in the directory dir_fd. mode: the
  // permission bits to give it (those of a file it replaces); none: what
  // the umask gives.
  static Outcome<std::unique_ptr<TemporaryFile>> write(
      int dir_fd, std::string_view name, std::span<const uint8_t> bytes,
      std::optional<mode_t> mode = std::nullopt);
  ~TemporaryFile();  // removes the file unless it was put in place
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Puts the file in place under name, replacing whatever entry is there
  // (a link is replaced as a link, never written through).
  Done rename_to(std::string_view name);
  // Puts the file in place under name unless name is taken; the value
  // tells which. Where the file system has no hard links, the name is
  // claimed exclusively first and then replaced.
  Outcome<bool> link_to(std::string_view name);

  const std::string& name() const { return name_; }

 private:
  explicit TemporaryFile(int dir_fd) : dir_fd_(dir_fd) {}
  Done create(std::string_view beside, std::optional<mode_t> mode);
  Outcome<bool> claim_and_rename(const std::string& name);

  int dir_fd_;
  std::string name_;
  int fd_ = -1;  // open while the bytes are written
  bool exists_ = false;
  std::optional<RemovalOnSignal> removal_;
};

// The hidden name of the temporary file for name with the number n, at
// most as long as a file name may be.
std::string temporary_name(std::string_view name, int n);

// The bytes under name in dir_fd unless that name is taken: false then.
Outcome<bool> write_new_file(int dir_fd, std::string_view name,
                             std::span<const uint8_t> bytes);

// Writes all the bytes to fd.
Done write_all(int fd, std::span<const uint8_t> bytes);

// The reason of an errno value, for a Failure.
Failure failure_of(int error_number);

}  // namespace ccd
