// The display of a run in a web page: the graphics screen goes to the
// page's canvas each time the program waits for a key, and the program is
// suspended until the page hands it a key.
#pragma once

#include <cstdint>
#include <vector>

#include "host/common/host_display.h"

namespace ccd {

class WebDisplay final : public HostDisplay {
 public:
  void present(const VideoAdapter& video) override;
  // nullopt when the page ends the run (another run was asked for).
  std::optional<PcKey> wait_key(const VideoAdapter& video) override;

 private:
  std::vector<uint8_t> rgba_;
};

// The key the page hands over, packed as page_wait_key() returns it.
std::optional<PcKey> unpack_page_key(int packed);
int pack_page_key(PcKey key);

}  // namespace ccd
