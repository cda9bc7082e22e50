// Standard output and standard error as the programs write them: every
// write whole, through write(2), tried again when a signal interrupts it or
// a non-blocking descriptor is full for the moment. Any other failure (a
// full disk, a pipe whose reader has gone while SIGPIPE is ignored, a
// stream that was closed at start) is kept, and the run that wrote ends
// with a failure status. SIGPIPE keeps its default action: a reader that
// goes away ends a run the usual way.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "support/outcome.h"
#include "support/whole_write.h"

namespace ccd {

class StandardStream {
 public:
  // file: stdout or stderr, or a file that stands for one; it is written
  // through its descriptor. name: how messages call it ("standard output").
  StandardStream(std::FILE* file, std::string_view name)
      : file_(file), name_(name) {}
  StandardStream(const StandardStream&) = delete;
  StandardStream& operator=(const StandardStream&) = delete;

  // For a display that writes through stdio itself, flushing each time.
  std::FILE* file() const { return file_; }
  const std::string& name() const { return name_; }

  // Writes the bytes, after whatever stdio still holds for the stream.
  // Once a write has failed, later ones are not tried: what they carry
  // would follow a gap. Safe from several threads; each write stays whole.
  void write(std::string_view bytes);
  // The same for bytes that are no text (a picture on standard output).
  void write(std::span<const uint8_t> bytes) {
    write(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                           bytes.size()));
  }
  // Done while every write went through; else the first failure.
  Done written() const;

 private:
  std::FILE* file_;
  std::string name_;
  mutable std::mutex lock_;
  std::optional<Failure> failure_;
};

// Writes the bytes whole through the descriptor of file, after whatever
// stdio still holds for it, so that the two arrive in order.
Done write_after_stdio(std::FILE* file, std::string_view bytes);

// The exit status of a run that wrote to out and err: output that was
// lost fails (1) a run that has no other failure to tell.
int status_after_output(int status, const StandardStream& out,
                        const StandardStream& err);

}  // namespace ccd
