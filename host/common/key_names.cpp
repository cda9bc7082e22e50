/*
 * Turns key names into PC keys, and table entries back into the captions a user reads. A list is
 * cut at its commas and each piece goes through key_from_name, which tries a single character
 * before it searches the constant table. The captions are built from the same table, so names and
 * captions cannot drift apart. No state is kept between calls, so they may come in any order.
 */
#include "host/common/key_names.h"

#include <algorithm>
#include <cctype>

#include "pc/console/format.h"
#include "pc/keyboard/scan_codes.h"

namespace ccd {

namespace {

// Code 0 marks the key as extended; the scan code alone then tells it apart.
constexpr PcKey extended(uint8_t scan_code) { return PcKey{0, scan_code}; }

// clang-format off
constexpr NamedKey kNamedKeys[] = {
    {"F1", extended(scan::kF1), "F1", "", ""},
    {"F2", extended(scan::kF2), "F2", "F2 edit mode",
     "Edit mode: the picture with the status panel"},
    {"F3", extended(scan::kF3), "F3", "", ""},
    {"F4", extended(scan::kF4), "F4", "", ""},
    {"F5", extended(scan::kF5), "F5", "F5 normal view", "Normal view"},
    {"F6", extended(scan::kF6), "F6", "F6 90°", "View turned by 90 degrees"},
    {"F7", extended(scan::kF7), "F7", "F7 180°", "View turned by 180 degrees"},
    {"F8", extended(scan::kF8), "F8", "F8 270°", "View turned by 270 degrees"},
    {"F9", extended(scan::kF9), "F9", "", ""},
    {"F10", extended(scan::kF10), "F10", "", ""},
    {"Left", extended(scan::kLeft), "ArrowLeft", "← brightness −",
     "Brightness 10 % lower"},
    {"Right", extended(scan::kRight), "ArrowRight", "→ brightness +",
     "Brightness 10 % higher"},
    {"Up", extended(scan::kUp), "ArrowUp", "↑ whole −",
     "Edit mode: whole picture darker"},
    {"Down", extended(scan::kDown), "ArrowDown", "↓ whole +",
     "Edit mode: whole picture lighter"},
    {"Ins", extended(scan::kIns), "Insert", "Ins above bar −",
     "Edit mode: the part above the bar one grey level darker"},
    {"Del", extended(scan::kDel), "Delete", "Del above bar +",
     "Edit mode: the part above the bar one grey level lighter"},
    {"PgUp", extended(scan::kPgUp), "PageUp", "PgUp bar −",
     "Edit mode: the bar rows one grey level darker"},
    {"PgDn", extended(scan::kPgDn), "PageDown", "PgDn bar +",
     "Edit mode: the bar rows one grey level lighter"},
    {"Home", extended(scan::kHome), "Home", "Home upper part",
     "Upper part of the picture (640 x 480 only)"},
    {"End", extended(scan::kEnd), "End", "End lower part",
     "Lower part of the picture (640 x 480 only)"},
    {"AltX", extended(scan::kAltX), "", "", ""},
    {"Minus", PcKey{chr::kMinus, 0}, "", "− quit", "End the run"},
};
// clang-format on

bool printable(char c) { return c >= 0x20 && c <= 0x7E; }

}  // namespace

std::span<const NamedKey> named_keys() { return kNamedKeys; }

std::string key_caption(const NamedKey& named) {
  if (!named.key.extended())
    return std::string(1, static_cast<char>(named.key.code));
  constexpr std::string_view kAlt = "Alt";
  // "AltX" becomes "Alt+X"; the size test leaves a bare "Alt" without a dangling plus.
  if (named.name.size() > kAlt.size() && named.name.starts_with(kAlt))
    return "Alt+" + std::string(named.name.substr(kAlt.size()));
  return std::string(named.name);
}

std::vector<std::string> run_end_key_captions() {
  std::vector<std::string> captions;
  for (const NamedKey& named : kNamedKeys) {
    const PcKey key = named.key;
    // An extended key's code is 0, so its scan code is compared instead. Alt+X with scan code 2Dh
    // and the minus character 2Dh therefore both match the one value.
    if ((key.extended() ? key.scan : key.code) == kEndKey)
      captions.push_back(key_caption(named));
  }
  return captions;
}

std::optional<PcKey> key_from_name(std::string_view name) {
  // One character is taken as typed, so "a" and "A" stay different keys, while the table names
  // below ignore case.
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
  // Without this the loop would read an empty list as one empty, unknown name.
  if (list.empty()) return keys;
  for (;;) {
    const size_t comma = list.find(',');
    // With no comma left, substr takes the rest. "F5,,F6" or a trailing comma gives an empty name,
    // which fails as unknown.
    const std::string_view name = list.substr(0, comma);
    const std::optional<PcKey> key = key_from_name(name);
    if (!key) {
      // A view into the caller's text, so it lasts no longer than that text does.
      if (unknown) *unknown = name;
      return std::nullopt;
    }
    keys.push_back(*key);
    if (comma == std::string_view::npos) return keys;
    // Only blanks after the comma are dropped: "F5 ,F6" fails on "F5 ".
    list.remove_prefix(comma + 1);
    // "F5, F6" as well as "F5,F6".
    while (list.starts_with(' ') || list.starts_with('\t'))
      list.remove_prefix(1);
  }
}

}  // namespace ccd
