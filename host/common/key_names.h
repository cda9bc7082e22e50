// The key names of the --keys option and the PC keys they stand for: the
// one table of them, which the option reader, the keys file and the web
// page (its key map and its key buttons) all read.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/host_display.h"

namespace ccd {

// A named key. browser_key is the name a browser's keyboard event gives it
// (KeyboardEvent.key), empty where the page tells it another way (Alt+X, a
// printable character). button and help are the caption and the longer
// text of the page's button for a key the programs take as a command;
// empty for a key that gets no button.
struct NamedKey {
  std::string_view name;
  PcKey key;
  std::string_view browser_key;
  std::string_view button;
  std::string_view help;
};

// Every named key, in the order the page shows their buttons.
std::span<const NamedKey> named_keys();

// How a key is named to the user in a sentence: a character key as its
// character ("-"), an Alt combination as "Alt+X", any other by its name.
std::string key_caption(const NamedKey& named);

// The named keys that end a run (the code the program's keyboard loop ends
// on, as a character or as the scan code of an extended key), as their
// captions in the order of the table: "Alt+X", "-".
std::vector<std::string> run_end_key_captions();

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
