/*
 * Turns key names into PC key codes. keys_from_list cuts a list at its commas and passes each
 * piece to key_from_name, which tries a single printable character first and then the name table.
 */
#include "platform/host/key_names.h"

#include <algorithm>
#include <cctype>

namespace ccd {

namespace {

struct NamedKey {
  std::string_view name;
  PcKey key;
};

constexpr uint8_t kMinus = 0x2D;

// Character keys carry their code in the first field and 0 in the second; the others have 0 first.
// Thus AltX and Minus share 0x2D but remain different keys.
constexpr NamedKey kNamedKeys[] = {
    {"F1", {0, 0x3B}},      {"F2", {0, 0x3C}},    {"F3", {0, 0x3D}},
    {"F4", {0, 0x3E}},      {"F5", {0, 0x3F}},    {"F6", {0, 0x40}},
    {"F7", {0, 0x41}},      {"F8", {0, 0x42}},    {"F9", {0, 0x43}},
    {"F10", {0, 0x44}},     {"Up", {0, 0x48}},    {"Down", {0, 0x50}},
    {"Left", {0, 0x4B}},    {"Right", {0, 0x4D}}, {"Ins", {0, 0x52}},
    {"Del", {0, 0x53}},     {"Home", {0, 0x47}},  {"End", {0, 0x4F}},
    {"PgUp", {0, 0x49}},    {"PgDn", {0, 0x51}},  {"AltX", {0, 0x2D}},
    {"Minus", {kMinus, 0}},
};

bool same_name(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

bool printable(char c) { return c >= 0x20 && c <= 0x7E; }

}  // namespace

std::optional<PcKey> key_from_name(std::string_view name) {
  // A single character keeps its case, so "a" and "A" are different keys, while "pgup" finds PgUp.
  if (name.size() == 1 && printable(name[0]))
    return PcKey{static_cast<uint8_t>(name[0]), 0};
  for (const NamedKey& named : kNamedKeys) {
    if (same_name(named.name, name)) return named.key;
  }
  return std::nullopt;
}

// An empty list is valid and gives no keys. An empty piece is not: "F1," fails with unknown set to
// an empty name. A comma itself cannot be listed, as it always separates.
std::optional<std::vector<PcKey>> keys_from_list(std::string_view list,
                                                 std::string_view* unknown) {
  std::vector<PcKey> keys;
  if (list.empty()) return keys;
  for (;;) {
    const size_t comma = list.find(',');
    // Without a comma, comma is npos and the piece is the whole remainder.
    const std::string_view name = list.substr(0, comma);
    const std::optional<PcKey> key = key_from_name(name);
    if (!key) {
      if (unknown) *unknown = name;
      return std::nullopt;
    }
    keys.push_back(*key);
    if (comma == std::string_view::npos) return keys;
    list.remove_prefix(comma + 1);
  }
}

}  // namespace ccd
