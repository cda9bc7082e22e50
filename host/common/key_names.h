// The key names of the --keys option and the PC keys they stand for.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "host/common/host_display.h"

namespace ccd {

// F1..F10, Up, Down, Left, Right, Ins, Del, Home, End, PgUp, PgDn, AltX
// (any case) give extended keys; Minus the character 2Dh; one printable
// character stands for itself. Anything else: nullopt.
std::optional<PcKey> key_from_name(std::string_view name);

// A comma-separated list of key names, blanks after a comma left out; nullopt
// when any name is unknown, with the first such name in *unknown if given. The
// empty list is valid and holds no key.
std::optional<std::vector<PcKey>> keys_from_list(
    std::string_view list, std::string_view* unknown = nullptr);

}  // namespace ccd
