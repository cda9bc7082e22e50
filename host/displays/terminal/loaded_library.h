// A shared library opened at run time (dlopen), so that a run that does not
// need it maps nothing of it, and the functions looked up in it by name.
#pragma once

#include <dlfcn.h>

#include <optional>
#include <string>

namespace ccd {

class LoadedLibrary {
 public:
  // Opens the library; ok() tells whether it could, error() why not.
  explicit LoadedLibrary(const char* name);

  bool ok() const { return handle_ != nullptr && error_.empty(); }
  const std::string& error() const { return error_; }

  // Looks up one function, recording the first one missing in error().
  template <class Function>
  LoadedLibrary& find(const char* symbol, Function& function) {
    function = nullptr;
    if (!ok()) return *this;
    function = reinterpret_cast<Function>(::dlsym(handle_, symbol));
    if (function == nullptr) error_ = name_ + " has no " + symbol;
    return *this;
  }

  // Closes the library unless every function was found; it then stays
  // open for the rest of the process, which keeps the functions valid.
  bool keep_if_complete();

 private:
  std::string name_;
  void* handle_ = nullptr;
  std::string error_;
};

// The table of functions open_table fills, made on the first call and kept
// for the rest of the process (one per kind of table); null, with the
// reason in error, when the library could not give it.
template <class Table>
const Table* load_once(std::optional<Table> (*open_table)(std::string& error),
                       std::string& error) {
  struct Loaded {
    std::optional<Table> table;
    std::string error;
  };
  static const Loaded loaded = [open_table] {
    Loaded result;
    result.table = open_table(result.error);
    return result;
  }();
  if (!loaded.table) error = loaded.error;
  return loaded.table ? &*loaded.table : nullptr;
}

}  // namespace ccd
