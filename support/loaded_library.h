// A shared library opened at run time (dlopen), so that a run that does not
// need it maps nothing of it, and the functions looked up in it by name.
#pragma once

#include <dlfcn.h>

#include <string>

#include "support/outcome.h"

namespace ccd {

class LoadedLibrary {
 public:
  // Opens the library; ok() tells whether it could.
  explicit LoadedLibrary(const char* name);

  bool ok() const { return handle_ != nullptr && error_.empty(); }

  // Looks up one function; the first one missing is the failure of
  // keep_if_complete().
  template <class Function>
  LoadedLibrary& find(const char* symbol, Function& function) {
    function = nullptr;
    if (!ok()) return *this;
    function = reinterpret_cast<Function>(::dlsym(handle_, symbol));
    if (function == nullptr) error_ = name_ + " has no " + symbol;
    return *this;
  }

  // Closes the library, saying why, unless it opened and every function
  // was found; it then stays open for the rest of the process, which keeps
  // the functions valid.
  Done keep_if_complete();

 private:
  std::string name_;
  void* handle_ = nullptr;
  std::string error_;
};

// The table of functions open_table fills, made on the first call and kept
// for the rest of the process (one per kind of table), or why the library
// could not give it.
template <class Table>
Outcome<const Table*> load_once(Outcome<Table> (*open_table)()) {
  static const Outcome<Table> loaded = open_table();
  if (!loaded) return loaded.failure();
  return &*loaded;
}

}  // namespace ccd
