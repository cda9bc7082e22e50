/*
 * Opens a library with dlopen and, once the lookups are done, keeps it or closes it.
 */
#include "support/loaded_library.h"

namespace ccd {

LoadedLibrary::LoadedLibrary(const char* name)
    : name_(name), handle_(::dlopen(name, RTLD_NOW | RTLD_LOCAL)) {
  if (handle_ != nullptr) return;
  const char* reason = ::dlerror();
  error_ = "cannot load " + name_ +
           (reason ? std::string(": ") + reason : std::string());
}

Done LoadedLibrary::keep_if_complete() {
  if (ok()) return {};
  // Null when dlopen itself failed, set when a lookup did.
  if (handle_ != nullptr) ::dlclose(handle_);
  handle_ = nullptr;
  return Failure{error_};
}

}  // namespace ccd
