/*
 * Defines these members where ByteFile is complete, as its unique_ptr needs.
 */
#include "program/state/state.h"

#include "pc/files/byte_file.h"

namespace ccd {

State::State() = default;
State::~State() = default;

}  // namespace ccd
