// ccdpic: the archive tool, for whole collections of picture files.
#include <string>
#include <vector>

#include "archive/archive_run.h"

int main(int argc, char** argv) {
  return ccd::archive::run_archive(
      std::vector<std::string>(argv + 1, argv + argc));
}
