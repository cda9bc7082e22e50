/*
 * Makes, fills and removes a directory, and optionally switches the whole process into it; the
 * derived destructor leaves it before the base destructor deletes it.
 */
#include "testkit/temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <system_error>

namespace ccd::test {

// mkdtemp gives every test a directory of its own, also when tests run
// side by side.
TempDir::TempDir() {
  std::string name =
      (std::filesystem::temp_directory_path() / "ccd_test_XXXXXX").string();
  // mkdtemp replaces the six X's in place, so name holds the real path only after this call.
  if (mkdtemp(name.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary directory");
  path_ = name;
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

void TempDir::write(const std::string& name,
                    const std::vector<uint8_t>& bytes) {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + (path_ / name).string());
}

InTempDir::InTempDir() : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(path());
}

InTempDir::~InTempDir() {
  std::error_code error;
  std::filesystem::current_path(previous_, error);
}

}  // namespace ccd::test
