#include "host/displays/terminal/symbol_sets.h"

#include <chafa.h>

#include <charconv>
#include <span>

#include "host/common/environment_setting.h"

namespace ccd {

namespace {

// The block elements the Linux console's fonts of 256 glyphs hold (those
// of the PC's code page 437): the full block, the four halves and the
// three shades.
constexpr uint32_t kConsoleBlocks[] = {0x2588, 0x2580, 0x2584, 0x258C,
                                       0x2590, 0x2591, 0x2592, 0x2593};

// A class of symbols: chafa's classes of the same name, or single symbols.
struct SymbolClass {
  std::string_view name;
  uint32_t tags;
  std::span<const uint32_t> symbols;
};

constexpr SymbolClass kClasses[] = {
    {"ascii", CHAFA_SYMBOL_TAG_ASCII, {}},      // printable ASCII
    {"block", CHAFA_SYMBOL_TAG_BLOCK, {}},      // block elements, U+2580..
    {"console", 0, kConsoleBlocks},             // code page 437's blocks
    {"sextant", CHAFA_SYMBOL_TAG_SEXTANT, {}},  // U+1FB00..U+1FB3B
    {"wedge", CHAFA_SYMBOL_TAG_WEDGE, {}},      // U+1FB3C..U+1FB6F
    {"legacy", CHAFA_SYMBOL_TAG_LEGACY, {}},    // the rest of U+1FB00..
    {"braille", CHAFA_SYMBOL_TAG_BRAILLE, {}},
    {"border", CHAFA_SYMBOL_TAG_BORDER, {}},  // box drawing
    {"diagonal", CHAFA_SYMBOL_TAG_DIAGONAL, {}},
    {"dot", CHAFA_SYMBOL_TAG_DOT, {}},
    {"stipple", CHAFA_SYMBOL_TAG_STIPPLE, {}},
    {"geometric", CHAFA_SYMBOL_TAG_GEOMETRIC, {}},
    {"technical", CHAFA_SYMBOL_TAG_TECHNICAL, {}},
    // Every class chafa draws well.
    {"all", static_cast<uint32_t>(CHAFA_SYMBOL_TAG_ALL), {}},
};
static_assert(std::size(kClasses) <= 32, "one bit a class");

std::optional<uint32_t> class_named(std::string_view name) {
  for (size_t i = 0; i < std::size(kClasses); ++i)
    if (kClasses[i].name == name) return uint32_t{1} << i;
  return std::nullopt;
}

// How a terminal is told from its environment.
enum class Test { equals, starts_with, at_least, present };

// A terminal, the setting of the environment it is told by, and the set
// its fonts are known to hold.
struct TerminalSymbols {
  std::string_view setting;
  Test test;
  std::string_view value;
  std::string_view set;
};

// Terminals that draw the block elements and the sextants themselves,
// whatever the font: kitty, foot, WezTerm and VTE (GNOME Terminal and
// others) since 0.62.
constexpr std::string_view kDrawnSymbols = "block+sextant+ascii";

// The terminals whose fonts are known, each by a setting of the
// environment; the first row that holds gives the set. Each terminal sets
// TERM for itself, but the other settings pass on to terminals started
// from it: xterm's comes before those of the terminals that draw more, so
// that an xterm started from them never gets what it cannot draw. xterm's
// core fonts as their short names choose them (-fn 10x20) are ISO 8859-1,
// without one block element.
constexpr TerminalSymbols kTerminals[] = {
    {"TERM", Test::equals, "linux", "console+ascii"},
    {"TERM", Test::equals, "xterm-kitty", kDrawnSymbols},
    {"TERM", Test::starts_with, "foot", kDrawnSymbols},
    {"TERM", Test::equals, "wezterm", kDrawnSymbols},
    {"XTERM_VERSION", Test::present, "", "ascii"},
    {"KITTY_WINDOW_ID", Test::present, "", kDrawnSymbols},
    {"TERM_PROGRAM", Test::equals, "WezTerm", kDrawnSymbols},
    {"VTE_VERSION", Test::at_least, "6200", kDrawnSymbols},
};
// Any other terminal: the block elements, which most fonts of terminals
// hold, and ASCII.
constexpr std::string_view kCommonSymbols = "block+ascii";

int number_or_zero(std::string_view text) {
  int number = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size() ? number : 0;
}

bool holds(const TerminalSymbols& row, char** environment) {
  const auto value = environment_setting(environment, row.setting);
  if (!value) return false;
  switch (row.test) {
    case Test::equals:
      return *value == row.value;
    case Test::starts_with:
      return value->starts_with(row.value);
    case Test::at_least:
      return number_or_zero(*value) >= number_or_zero(row.value);
    case Test::present:
      return true;
  }
  return false;
}

}  // namespace

std::optional<SymbolSet> symbol_set_named(std::string_view names) {
  SymbolSet set;
  for (;;) {
    const size_t plus = names.find('+');
    const auto one = class_named(names.substr(0, plus));
    if (!one) return std::nullopt;
    set.classes |= *one;
    if (plus == std::string_view::npos) return set;
    names.remove_prefix(plus + 1);
  }
}

std::string symbol_class_names() {
  std::string names;
  for (size_t i = 0; i < std::size(kClasses); ++i) {
    if (i > 0) names += i + 1 == std::size(kClasses) ? " and " : ", ";
    names += kClasses[i].name;
  }
  return names;
}

SymbolSet terminal_symbol_set(char** environment) {
  for (const TerminalSymbols& row : kTerminals)
    if (holds(row, environment)) return symbol_set_named(row.set).value();
  return symbol_set_named(kCommonSymbols).value();
}

ChafaSymbols chafa_symbols(SymbolSet set) {
  ChafaSymbols chosen{.tags = CHAFA_SYMBOL_TAG_SPACE, .symbols = {}};
  for (size_t i = 0; i < std::size(kClasses); ++i) {
    if (!(set.classes & (uint32_t{1} << i))) continue;
    chosen.tags |= kClasses[i].tags;
    chosen.symbols.insert(chosen.symbols.end(), kClasses[i].symbols.begin(),
                          kClasses[i].symbols.end());
  }
  return chosen;
}

}  // namespace ccd
