// What a test shows of a host outcome: the reason it failed, or a word that
// matches no reason a test looks for when it did not fail.
#pragma once

#include <string>

#include "support/outcome.h"

namespace ccd::test {

template <class T>
std::string why(const Outcome<T>& outcome) {
  return outcome ? "(no failure)" : outcome.reason();
}

}  // namespace ccd::test
