// Writing a file so that no half-written file is ever seen under its name:
// the bytes go to a hidden temporary file next to it, made exclusively so
// that it never touches another file, which is then put in place. A name
// that stands for a device or a pipe is written into where it stands:
// renaming over it would replace the device node itself.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace ccd {

// True when path exists and is neither a regular file nor a directory.
bool is_special_file(const std::filesystem::path& path);

// The existing device or pipe opened for writing; opening never waits for
// a reader. -1, with errno set, when it cannot be opened.
int open_special(const std::filesystem::path& path);

// The temporary file next to path, created with the permissions the umask
// gives; its name in partial. -1, with errno set, when it cannot be made.
int create_partial(const std::filesystem::path& path,
                   std::filesystem::path& partial);

// Writes all the bytes. False, with the reason in error, when it cannot.
bool write_all(int fd, std::span<const uint8_t> bytes, std::string& error);

}  // namespace ccd
