// A command line as a C program's main receives it: argc words in argv,
// followed by a null pointer. The words are owned here, so the pointers
// stay valid as long as this object lives.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ccd {

class Argv {
 public:
  explicit Argv(std::vector<std::string> words) : words_(std::move(words)) {
    for (std::string& word : words_) pointers_.push_back(word.data());
    pointers_.push_back(nullptr);
  }
  Argv(const Argv&) = delete;
  Argv& operator=(const Argv&) = delete;

  int argc() const { return static_cast<int>(words_.size()); }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

}  // namespace ccd
