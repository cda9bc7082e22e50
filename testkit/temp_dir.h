// A fresh directory made the current one for the length of a test, as the
// real programs read their files from the current directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ccd::test {

class InTempDir {
 public:
  InTempDir();
  ~InTempDir();  // back to the previous directory, this one removed
  InTempDir(const InTempDir&) = delete;
  InTempDir& operator=(const InTempDir&) = delete;
  void write(const std::string& name, const std::vector<uint8_t>& bytes);
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_, path_;
};

}  // namespace ccd::test
