/*
 * Defines State's constructor and destructor here, where unique_ptr can see the complete ByteFile.
 */
#include "core/state.h"

#include "platform/files/byte_file.h"

namespace ccd {

State::State() = default;
State::~State() = default;

}  // namespace ccd
