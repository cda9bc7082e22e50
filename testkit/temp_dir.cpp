#include "testkit/temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <system_error>

namespace ccd::test {

// mkdtemp gives every test a directory of its own, also when tests run
// side by side.
InTempDir::InTempDir() : previous_(std::filesystem::current_path()) {
  std::string name =
      (std::filesystem::temp_directory_path() / "ccd_test_XXXXXX").string();
  if (mkdtemp(name.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary directory");
  path_ = name;
  std::filesystem::current_path(path_);
}

InTempDir::~InTempDir() {
  std::error_code error;
  std::filesystem::current_path(previous_, error);
  std::filesystem::remove_all(path_, error);
}

void InTempDir::write(const std::string& name,
                      const std::vector<uint8_t>& bytes) {
  std::ofstream(path_ / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

}  // namespace ccd::test
