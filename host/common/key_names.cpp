#include "host/common/key_names.h"

#include <algorithm>
#include <cctype>

#include "pc/console/format.h"
#include "pc/keyboard/scan_codes.h"

namespace ccd {

namespace {

struct NamedKey {
  std::string_view name;
  PcKey key;
};

// clang-format off
constexpr NamedKey kNamedKeys[] = {
    {"F1", {0, scan::kF1}},       {"F2", {0, scan::kF2}},
    {"F3", {0, scan::kF3}},       {"F4", {0, scan::kF4}},
    {"F5", {0, scan::kF5}},       {"F6", {0, scan::kF6}},
    {"F7", {0, scan::kF7}},       {"F8", {0, scan::kF8}},
    {"F9", {0, scan::kF9}},       {"F10", {0, scan::kF10}},
    {"Up", {0, scan::kUp}},       {"Down", {0, scan::kDown}},
    {"Left", {0, scan::kLeft}},   {"Right", {0, scan::kRight}},
    {"Ins", {0, scan::kIns}},     {"Del", {0, scan::kDel}},
    {"Home", {0, scan::kHome}},   {"End", {0, scan::kEnd}},
    {"PgUp", {0, scan::kPgUp}},   {"PgDn", {0, scan::kPgDn}},
    {"AltX", {0, scan::kAltX}},   {"Minus", {chr::kMinus, 0}},
};
// clang-format on

bool printable(char c) { return c >= 0x20 && c <= 0x7E; }

}  // namespace

std::optional<PcKey> key_from_name(std::string_view name) {
  if (name.size() == 1 && printable(name[0]))
    return PcKey{static_cast<uint8_t>(name[0]), 0};
  for (const NamedKey& named : kNamedKeys) {
    if (equals_ignoring_case(named.name, name)) return named.key;
  }
  return std::nullopt;
}

std::optional<std::vector<PcKey>> keys_from_list(std::string_view list,
                                                 std::string_view* unknown) {
  std::vector<PcKey> keys;
  if (list.empty()) return keys;
  for (;;) {
    const size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    const std::optional<PcKey> key = key_from_name(name);
    if (!key) {
      if (unknown) *unknown = name;
      return std::nullopt;
    }
    keys.push_back(*key);
    if (comma == std::string_view::npos) return keys;
    list.remove_prefix(comma + 1);
    // "F5, F6" as well as "F5,F6".
    while (list.starts_with(' ') || list.starts_with('\t'))
      list.remove_prefix(1);
  }
}

}  // namespace ccd
