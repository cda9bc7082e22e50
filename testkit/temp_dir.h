// Fresh temporary directories for tests and benchmarks: one of its own,
// and one made the current directory for the length of a test, as the real
// programs read their files from the current directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ccd::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();  // removed with everything in it
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // Writes the file `name` in this directory; throws when it cannot.
  void write(const std::string& name, const std::vector<uint8_t>& bytes);
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class InTempDir : public TempDir {
 public:
  InTempDir();
  ~InTempDir();  // back to the previous directory, then this one removed

 private:
  std::filesystem::path previous_;
};

}  // namespace ccd::test
