/*
 * Shares indexes among threads through one atomic counter and passes the results through InOrder,
 * which holds back those that come early.
 */
#include "archive/parallel_files.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace ccd::archive {
namespace {

// Results that are done but wait for an earlier one.
class InOrder {
 public:
  InOrder(size_t count,
          const std::function<void(size_t, const std::string&)>& deliver)
      : held_(count), deliver_(deliver) {}

  void done(size_t index, std::string text) {
    const std::lock_guard<std::mutex> lock(lock_);
    held_[index] = std::move(text);
    // If 1 and 2 finish before 0, both wait here, and the call for 0 delivers all three. The
    // optional tells an empty text from one not yet done. deliver runs under the lock, so it must
    // not call done.
    while (next_ < held_.size() && held_[next_]) {
      deliver_(next_, *held_[next_]);
      held_[next_].reset();
      ++next_;
    }
  }

 private:
  std::mutex lock_;
  std::vector<std::optional<std::string>> held_;
  size_t next_ = 0;
  const std::function<void(size_t, const std::string&)>& deliver_;
};

}  // namespace

void for_each_file(
    size_t count, unsigned jobs,
    const std::function<std::string(size_t, unsigned)>& work,
    const std::function<void(size_t, const std::string&)>& deliver) {
  InOrder in_order(count, deliver);
  std::atomic<size_t> next{0};
  const auto worker = [&](unsigned number) {
    for (size_t i = next++; i < count; i = next++)
      in_order.done(i, work(i, number));
  };
  const unsigned threads =
      static_cast<unsigned>(std::min<size_t>(std::max(jobs, 1u), count));
  std::vector<std::jthread> pool;
  // The calling thread is worker 0, so 8 jobs for 3 files start two more. The pool is declared
  // last and thus joined first, while the counter and in_order still exist.
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker, t);
  worker(0);
}

}  // namespace ccd::archive
