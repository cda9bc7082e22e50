// Work on many files at once: each index is handed to one of `jobs`
// threads, and what each gives is passed on in the order of the indexes,
// as soon as every earlier one is there.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace ccd::archive {

// work(i, worker) gives the text for index i, worker (0 to jobs - 1) being
// the thread that runs it, for what a thread keeps from file to file;
// deliver(i, text) is called for each index in order, never from two
// threads at once.
void for_each_file(
    size_t count, unsigned jobs,
    const std::function<std::string(size_t, unsigned)>& work,
    const std::function<void(size_t, const std::string&)>& deliver);

}  // namespace ccd::archive
