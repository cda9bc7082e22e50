// The symbols a picture of symbols is drawn with: sets of libchafa's
// classes of symbols, chosen by what the terminal's fonts are known to
// hold, or named on the command line (--symbols). Free of chafa's headers,
// so that the options can be read without them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ccd {

// Some of the classes of symbols, one bit each (see symbol_class_names).
struct SymbolSet {
  uint32_t classes = 0;
  bool operator==(const SymbolSet&) const = default;
};

// The set a '+'-separated list of class names names, such as
// "block+ascii"; nullopt when a name is not one of the classes.
std::optional<SymbolSet> symbol_set_named(std::string_view names);

// The names of the classes, "ascii, block, ... and all", for messages.
std::string symbol_class_names();

// The set for the terminal the environment tells of, by the table of
// terminals in symbol_sets.cpp.
SymbolSet terminal_symbol_set(char** environment);

// What chafa is asked to draw a set with: its classes (bits of
// ChafaSymbolTags, the space always among them) and single symbols.
struct ChafaSymbols {
  uint32_t tags = 0;
  std::vector<uint32_t> symbols;
};
ChafaSymbols chafa_symbols(SymbolSet set);

}  // namespace ccd
