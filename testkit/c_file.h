// A stream of the C library that is closed when its owner goes away.
#pragma once

#include <cstdio>
#include <memory>

namespace ccd {

struct CFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using CFile = std::unique_ptr<std::FILE, CFileCloser>;

}  // namespace ccd
