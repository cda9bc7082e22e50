// What can fail outside the emulated PC says why: an Outcome holds either
// the value a step gives or the Failure that stopped it, with its reason in
// words for the user ("cannot open 'x': No such file or directory"). The
// one way a reason travels in the hosts (native and web) and the archive
// tool.
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace ccd {

// The few failures that a caller tells apart by more than their words.
enum class FailureKind {
  other,
  file_exists,  // a file to be written is there and was kept
};

struct Failure {
  std::string reason;
  FailureKind kind = FailureKind::other;
};

template <class T>
class [[nodiscard]] Outcome {
 public:
  Outcome(T value) : held_(std::in_place_index<0>, std::move(value)) {}
  Outcome(Failure failure)
      : held_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return held_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& operator*() { return std::get<0>(held_); }
  const T& operator*() const { return std::get<0>(held_); }
  T* operator->() { return &std::get<0>(held_); }
  const T* operator->() const { return &std::get<0>(held_); }
  // The value, moved out, for a caller that has checked ok().
  T take() { return std::move(std::get<0>(held_)); }

  // Why it failed; only for an outcome that is not ok().
  const std::string& reason() const { return std::get<1>(held_).reason; }
  const Failure& failure() const { return std::get<1>(held_); }

 private:
  std::variant<T, Failure> held_;
};

// A step that gives nothing but may fail.
template <>
class [[nodiscard]] Outcome<void> {
 public:
  Outcome() = default;
  Outcome(Failure failure) : failure_(std::move(failure)) {}

  bool ok() const { return !failure_; }
  explicit operator bool() const { return ok(); }
  const std::string& reason() const { return failure_->reason; }
  const Failure& failure() const { return *failure_; }

 private:
  std::optional<Failure> failure_;
};

using Done = Outcome<void>;

// The reason of an errno value, for a Failure.
inline Failure failure_of(int error_number) {
  return Failure{std::strerror(error_number)};
}

}  // namespace ccd
