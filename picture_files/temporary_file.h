// A file made whole before anyone sees it under its name. The bytes go to
// a new file of no name in the target's directory (O_TMPFILE), born with
// mode 600 and given its final mode once whole; it then gets its name in
// one step: linked to the name, so that an existing file is kept. To
// replace an existing entry it is linked to a hidden name with a random
// part and renamed over it, the only moment it has another name. So no
// name exists while the file is written, and SIGKILL leaves nothing but
// in that moment.
//
// Where the file system makes no file of no name (FAT, some FUSE file
// systems), the file is born under a hidden name, .NAME.RANDOM.tmp (NAME
// the start of the name, RANDOM 16 letters from the kernel's random
// source), created exclusively with mode 600 so that it touches no other
// file and no one else can read it while it is written. Such a name is
// removed again when its owner goes away and on SIGINT, SIGTERM, SIGHUP
// and SIGQUIT (removal_on_signal.h); SIGKILL leaves it. Every step works
// in a directory opened once, so that no name is looked up twice on the
// way.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "picture_files/removal_on_signal.h"
#include "support/outcome.h"
#include "support/owned_fd.h"

namespace ccd {

// How a new file is born: of no name where the file system can, or under
// a hidden name always, as where it cannot.
enum class Birth { nameless_first, named };

class TemporaryFile {
 public:
  // The bytes in a new file beside name in the directory dir_fd. mode: the
  // permission bits to give it (those of a file it replaces); none: what
  // the umask gives a new file.
  static Outcome<std::unique_ptr<TemporaryFile>> write(
      int dir_fd, std::string_view name, std::span<const uint8_t> bytes,
      std::optional<mode_t> mode = std::nullopt,
      Birth birth = Birth::nameless_first);
  ~TemporaryFile();  // removes the file unless it was put in place
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Puts the file in place under name, replacing whatever entry is there
  // (a link is replaced as a link, never written through); a file of no
  // name is linked to a name that is free.
  Done rename_to(std::string_view name);
  // Puts the file in place under name unless name is taken; the value
  // tells which. Where the file system has no hard links, the name is
  // claimed exclusively first and then replaced.
  Outcome<bool> link_to(std::string_view name);

  // The hidden name of the file; empty for a file of no name.
  const std::string& name() const { return name_; }
  // The open file, while it has no name; -1 otherwise.
  int nameless_fd() const { return fd_.get(); }

 private:
  explicit TemporaryFile(int dir_fd) : dir_fd_(dir_fd) {}
  Outcome<bool> create_nameless();
  Done create_named();
  Done take_hidden_name(
      const std::function<Outcome<bool>(const std::string&)>& make);
  Done fill(std::span<const uint8_t> bytes, mode_t mode);
  Outcome<bool> link_nameless(const char* name);
  Done name_nameless();
  Outcome<bool> claim_and_rename(const std::string& name);
  void forget_name();

  int dir_fd_;
  std::string beside_;       // the name it is for, for its hidden names
  std::string name_;         // its hidden name; empty while it has none
  OwnedFd fd_;               // a file of no name, open until it has one
  OwnedFd named_fd_;         // a named file, open while it is filled
  RemovalOnSignal removal_;  // of name_
};

// A hidden name for a file beside name: the start of name (at most 32
// bytes, whole characters) and 16 random hexadecimal digits.
Outcome<std::string> hidden_name(std::string_view name);

// The bytes under name in dir_fd unless that name is taken: false then.
Outcome<bool> write_new_file(int dir_fd, std::string_view name,
                             std::span<const uint8_t> bytes);

}  // namespace ccd
