#!/usr/bin/env python3
"""Writes pc/bgi/bgi_font.cpp, the default 8 x 8 font of the emulated
graphics interface: one glyph for each of the 256 codes, laid out as the PC
code page 437.

The letters, digits and the few marks that program/bios_output/font.cpp already has are
taken from there unchanged, so both programs' text looks alike. The rest is
drawn here in the same style (row 0 at the top, column 0 left empty as the
gap between characters) or built from parts:
  - box drawing from the arms each character has, single or double,
  - accented letters from their base letter and an accent mark,
  - shades as dither patterns, blocks and half blocks as filled areas.

Usage: gen_bgi_font.py [--output PATH] [--preview PNG]   (run from
anywhere; PATH instead of pc/bgi/bgi_font.cpp)
"""

import argparse
import pathlib
import re
import struct
import unicodedata
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
SYSTEM_FONT = ROOT / "program" / "bios_output" / "font.cpp"
OUTPUT = ROOT / "pc" / "bgi" / "bgi_font.cpp"

# Code page 437 shows symbols for the control codes 01h..1Fh and 7Fh; the
# Python codec maps only the printable ones, so these are listed here.
CONTROL_SYMBOLS = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
BLANK_CODES = (0x00, 0x20, 0xFF)


def character_of(code):
    if 0x01 <= code <= 0x1F:
        return CONTROL_SYMBOLS[code - 1]
    if code == 0x7F:
        return "⌂"
    return bytes([code]).decode("cp437")


# --- glyph pictures ------------------------------------------------------


def art(picture):
    """Glyph rows from a picture of '#' (lit) and '.' (dark), top row first;
    rows left out at the bottom are dark."""
    lines = picture.split()
    assert len(lines) <= 8 and all(len(l) == 8 for l in lines), picture
    rows = [int(l.replace("#", "1").replace(".", "0"), 2) for l in lines]
    return rows + [0] * (8 - len(rows))


def mirror(rows):
    return [int(f"{r:08b}"[::-1], 2) for r in rows]


def turned(rows, height=7):
    """The glyph turned half a turn within its top `height` rows."""
    top = mirror(rows[:height])[::-1]
    return top + rows[height:]


def inverse(rows):
    return [r ^ 0xFF for r in rows]


# Hand-drawn glyphs: ASCII marks, the control-code symbols, currency, Greek
# and mathematical signs.
DRAWN = {
    "!": art("...##... ...##... ...##... ...##... ...##... ........ ...##..."),
    '"': art(".##..##. .##..##. .#...#.."),
    "#": art("..#..#.. ..#..#.. .######. ..#..#.. .######. ..#..#.. ..#..#.."),
    "$": art("...##... ..#####. .##..... ..####.. .....##. .#####.. ...##..."),
    "%": art(".##...#. .##..##. ....##.. ...##... ..##.... .##..##. .#...##."),
    "&": art("..###... .##.##.. ..###... .###.##. .##.###. .##..##. ..###.##"),
    "'": art("...##... ...##... ..##...."),
    "(": art("....##.. ...##... ..##.... ..##.... ..##.... ...##... ....##.."),
    ")": art("..##.... ...##... ....##.. ....##.. ....##.. ...##... ..##...."),
    "*": art("........ ...##... .#.##.#. ..####.. .#.##.#. ...##..."),
    "+": art("........ ...##... ...##... .######. ...##... ...##..."),
    ",": art("........ ........ ........ ........ ........ ...##... ...##... "
             "..##...."),
    ";": art("........ ...##... ...##... ........ ........ ...##... ...##... "
             "..##...."),
    "<": art(".....##. ....##.. ...##... ..##.... ...##... ....##.. .....##."),
    "=": art("........ ........ ..#####. ........ ..#####."),
    ">": art(".##..... ..##.... ...##... ....##.. ...##... ..##.... .##....."),
    "?": art("..####.. .##..##. .....##. ....##.. ...##... ........ ...##..."),
    "@": art("..####.. .##..##. .##.###. .##.#.#. .##.###. .##..... ..####.."),
    "[": art("..####.. ..##.... ..##.... ..##.... ..##.... ..##.... ..####.."),
    "^": art("...##... ..####.. .##..##."),
    "_": art("........ ........ ........ ........ ........ ........ ........ "
             ".#######"),
    "`": art("..##.... ...##..."),
    "{": art("....###. ...##... ...##... .###.... ...##... ...##... ....###."),
    "|": art("...##... ...##... ...##... ...##... ...##... ...##... ...##..."),
    "~": art("..###..# .#..###."),
    "⌂": art("........ ...##... ..#..#.. .#....#. .#....#. .#....#. .######."),
    # Control-code symbols.
    "☺": art("..#####. .#.....# .#.#.#.# .#.....# .##...## .#.###.# ..#####."),
    "☻": art("..#####. .####### .##.#.## .####### .#.###.# .##...## ..#####."),
    "♥": art("........ ..##.##. .####### .####### ..#####. ...###.. ....#..."),
    "♦": art("....#... ...###.. ..#####. .####### ..#####. ...###.. ....#..."),
    "♣": art("...###.. ..#####. ...###.. .##.#.## .####### .##.#.## ...###.."),
    "♠": art("....#... ...###.. ..#####. .####### .####### ....#... ...###.."),
    "•": art("........ ........ ...##... ..####.. ..####.. ...##..."),
    "○": art("........ ..####.. .##..##. .#....#. .#....#. .##..##. ..####.."),
    "♂": art("....#### .....### ..####.# .##..##. .##..##. .##..##. ..####.."),
    "♀": art("..####.. .##..##. .##..##. ..####.. ...##... .######. ...##..."),
    "♪": art("....#... ....##.. ....#.#. ....#... ..###... .####... ..##...."),
    "♫": art("...##### ...#...# ...#...# ...#...# .###.### .###.### ..#...#."),
    "☼": art(".#..#..# ..#####. ..#...#. .##...## ..#...#. ..#####. .#..#..#"),
    "►": art(".#...... .###.... .#####.. .####### .#####.. .###.... .#......"),
    "◄": art(".......# .....### ...##### .####### ...##### .....### .......#"),
    "↕": art("...##... ..####.. .######. ...##... ...##... .######. ..####.. "
             "...##..."),
    "‼": art(".##..##. .##..##. .##..##. .##..##. .##..##. ........ .##..##."),
    "¶": art("..#####. .####.#. .####.#. ..###.#. ....#.#. ....#.#. ....#.#."),
    "§": art("..####.. .##..... ..####.. .##..##. ..####.. .....##. ..####.."),
    "▬": art("........ ........ ........ ........ .######. .######. .######."),
    "↨": art("...##... ..####.. .######. ...##... .######. ..####.. ...##... "
             ".######."),
    "↑": art("...##... ..####.. .######. ...##... ...##... ...##... ...##..."),
    "↓": art("...##... ...##... ...##... ...##... .######. ..####.. ...##..."),
    "→": art("........ ....#... ....##.. .####### .####### ....##.. ....#..."),
    "←": art("........ ....#... ...##... .####### .####### ...##... ....#..."),
    "∟": art("........ ........ .##..... .##..... .##..... .######. .######."),
    "↔": art("........ ..#...#. .##...## .####### .##...## ..#...#."),
    "▲": art("........ ........ ....#... ...###.. ..#####. .#######"),
    "▼": art("........ ........ .####### ..#####. ...###.. ....#..."),
    # Letters and signs of the upper half.
    "æ": art("........ ........ .###.##. ....#..# ..###### .#..#... ..##.###"),
    "Æ": art("..###### .##.##.. .##.##.. .######. .##.##.. .##.##.. .##.####"),
    "¢": art("....#... ..#####. .##.#... .##.#... .##.#... ..#####. ....#..."),
    "£": art("...###.. ..##..#. ..##.... .#####.. ..##.... .##..... .######."),
    "¥": art(".#.....# .##...## ..##.##. ..#####. ....#... ..#####. ...###.."),
    "₧": art(".###.... .#..#.#. .###.### .#....#. .#....#. .#....#. .#.....#"),
    "ƒ": art(".....##. ....##.. ..#####. ....##.. ....##.. ...##... ...##... "
             ".##....."),
    "ª": art("...###.. ......#. ...####. ..#..##. ...###.# ........ ..#####."),
    "º": art("...###.. ..#...#. ..#...#. ..#...#. ...###.. ........ ..#####."),
    "⌐": art("........ ........ ........ .######. .##..... .##....."),
    "¬": art("........ ........ ........ .######. .....##. .....##."),
    "½": art(".#...#.. .#..#... .#.#.... ..#.###. .#....#. .....#.. ....###."),
    "¼": art(".#...#.. .#..#... .#.#.... ..#.#.#. .#..###. ......#. ......#."),
    "«": art("........ ...##.## ..##.##. .##.##.. ..##.##. ...##.##"),
    "»": art("........ .##.##.. ..##.##. ...##.## ..##.##. .##.##.."),
    "α": art("........ ........ ..###.#. .##..##. .##..#.. .##..##. ..###.##"),
    "ß": art("..####.. .##..##. .##.##.. .##.##.. .##..##. .##..##. .##.##.. "
             ".##....."),
    "Γ": art(".####### ..##...# ..##.... ..##.... ..##.... ..##.... .####..."),
    "π": art("........ ........ .####### ..##.##. ..##.##. ..##.##. ..##.##."),
    "Σ": art(".####### .##....# ..##.... ...##... ..##.... .##....# .#######"),
    "σ": art("........ ........ ..###### .##.##.. .##..##. .##..##. ..####.."),
    "µ": art("........ ........ .##..##. .##..##. .##..##. .##..##. .#####.# "
             ".##....."),
    "τ": art("........ ........ ..###### .#..##.. ....##.. ....##.. .....##."),
    "Φ": art("....#... ..#####. .##.#.## .##.#.## .##.#.## ..#####. ....#..."),
    "Θ": art("..#####. .##...## .##...## .####### .##...## .##...## ..#####."),
    "Ω": art("..#####. .##...## .##...## .##...## ..##.##. ..##.##. .###.###"),
    "δ": art("...####. ..##.... ...##... ..#####. .##...## .##...## ..#####."),
    "∞": art("........ ........ ..##.##. .#..#..# .#..#..# ..##.##."),
    "φ": art("........ .......# ..#####. .##..### .##.#.## .###..## ..#####. "
             ".#......"),
    "ε": art("...####. ..##.... .##..... .######. .##..... ..##.... ...####."),
    "∩": art("........ ..####.. .##..##. .##..##. .##..##. .##..##. .##..##."),
    "≡": art("........ .######. ........ .######. ........ .######."),
    "±": art("...##... ...##... .######. ...##... ...##... ........ .######."),
    "≥": art(".##..... ...##... .....##. ...##... .##..... ........ .######."),
    "≤": art(".....##. ...##... .##..... ...##... .....##. ........ .######."),
    "⌠": art("....###. ...##.#. ...##... ...##... ...##... ...##... ...##... "
             "...##..."),
    "÷": art("........ ...##... ........ .######. ........ ...##..."),
    "≈": art("........ ..###..# .#..###. ........ ..###..# .#..###."),
    "°": art("...##... ..#..#.. ...##..."),
    "∙": art("........ ........ ...##... ..####.. ...##..."),
    "·": art("........ ........ ........ ...##... ...##..."),
    "√": art(".....### .....##. .....##. .....##. .##.##.. ..####.. ...##..."),
    "ⁿ": art(".####... .##.##.. .##.##.. .##.##.."),
    "²": art("..###... ....##.. ...##... ..####.."),
    "■": art("........ ........ ..####.. ..####.. ..####.. ..####.."),
}
# Glyphs that are others mirrored, turned or inverted.
DRAWN["]"] = mirror(DRAWN["["])
DRAWN["}"] = mirror(DRAWN["{"])
DRAWN["¡"] = turned(DRAWN["!"])
DRAWN["¿"] = turned(DRAWN["?"])
DRAWN["⌡"] = turned(DRAWN["⌠"], height=8)
DRAWN["◘"] = inverse(DRAWN["•"])
DRAWN["◙"] = inverse(DRAWN["○"])

# --- areas: shades, blocks and half blocks ------------------------------

AREAS = {
    "░": [0x88, 0x22] * 4,  # a quarter of the pixels lit
    "▒": [0xAA, 0x55] * 4,  # half
    "▓": [0x77, 0xDD] * 4,  # three quarters
    "▄": [0x00] * 4 + [0xFF] * 4,
    "▌": [0xF0] * 8,
    "▐": [0x0F] * 8,
    "▀": [0xFF] * 4 + [0x00] * 4,
}

# --- box drawing --------------------------------------------------------
#
# A single line is two pixels wide through the cell centre (columns 3-4,
# rows 3-4). A double line is the outline of a channel four pixels wide
# (columns or rows 2 to 5), so double arms that meet join into clean
# corners and crossings. Every arm reaches its cell edge, so neighbouring
# characters connect.

SINGLE = (3, 4)
CHANNEL = (2, 5)


def box_arms(name):
    """Arm weights (0 none, 1 single, 2 double) for left, right, up and down,
    read from the character's name, e.g. 'BOX DRAWINGS DOWN SINGLE AND LEFT
    DOUBLE' or 'BOX DRAWINGS LIGHT VERTICAL AND HORIZONTAL'."""
    words = name.removeprefix("BOX DRAWINGS ").split()
    weights = {"LIGHT": 1, "SINGLE": 1, "DOUBLE": 2}
    directions = {"LEFT": "l", "RIGHT": "r", "UP": "u", "DOWN": "d",
                  "VERTICAL": "ud", "HORIZONTAL": "lr"}
    overall = weights.get(words[0])
    arms = dict.fromkeys("lrud", 0)
    for part in " ".join(words).split(" AND "):
        part_words = part.split()
        weight = next((weights[w] for w in part_words if w in weights),
                      overall)
        for w in part_words:
            for arm in directions.get(w, ""):
                arms[arm] = weight
    return arms


def double_channel(arms, along, across):
    """The cells covered by the double arms of one axis: `along` names its
    two arms (low side first), `across` the arms of the other axis."""
    cells = set()
    across_weight = max(arms[a] for a in across)
    for side, arm in enumerate(along):
        if arms[arm] != 2:
            continue
        if across_weight == 2:
            reach = CHANNEL  # meets the other channel's outline
        elif across_weight == 1:
            reach = SINGLE  # covers the single line it turns into
        else:
            reach = (4, 3)  # the two halves of a straight run meet
        span = range(0, reach[1] + 1) if side == 0 else range(reach[0], 8)
        for a in span:
            for b in range(CHANNEL[0], CHANNEL[1] + 1):
                cells.add((a, b))
    return cells


def outline(cells):
    """The cells of an area that touch a cell outside it (within the glyph
    cell; the glyph edge is open, so lines run on into the neighbour)."""
    def outside(a, b):
        return 0 <= a < 8 and 0 <= b < 8 and (a, b) not in cells
    return {(a, b) for a, b in cells
            if any(outside(a + da, b + db)
                   for da in (-1, 0, 1) for db in (-1, 0, 1))}


def single_line(arms, along, across):
    """The cells of the single arms of one axis."""
    cells = set()
    through = all(arms[a] == 2 for a in across)  # a double line crosses
    across_weight = max(arms[a] for a in across)
    for side, arm in enumerate(along):
        if arms[arm] != 1:
            continue
        if across_weight == 2 and through:
            reach = (CHANNEL[1], CHANNEL[0])  # stop at the near outline
        elif across_weight == 2:
            reach = CHANNEL  # run on to the far outline
        else:
            reach = SINGLE
        span = range(0, reach[1] + 1) if side == 0 else range(reach[0], 8)
        for a in span:
            for b in SINGLE:
                cells.add((a, b))
    return cells


def box_glyph(name):
    arms = box_arms(name)
    # Cells are (position along the arm's axis, position across it): the
    # vertical ones are (row, column) already, the horizontal ones swapped.
    def swapped(cells):
        return {(b, a) for a, b in cells}
    channels = (swapped(double_channel(arms, "lr", "ud"))
                | double_channel(arms, "ud", "lr"))
    pixels = (outline(channels) | swapped(single_line(arms, "lr", "ud"))
              | single_line(arms, "ud", "lr"))
    rows = [0] * 8
    for row, col in pixels:
        rows[row] |= 0x80 >> col
    return rows


# --- accented letters ---------------------------------------------------
#
# The accent sits at the top and one dark row parts it from the letter,
# which ends on its own baseline (row 6): a mark one row high leaves the
# small letters whole and capitals five rows, a mark two rows high leaves
# four. The shortened letters keep chosen rows of their base glyph. A ring
# is closed by the top of its letter instead; the cedilla hangs below the
# baseline in row 7.

ACCENTS = {  # combining mark: its rows over a small letter
    "\u0301": art("....##.. ...##..."),  # acute
    "\u0300": art("..##.... ...##..."),  # grave
    "\u0302": art("...##... ..#..#.."),  # circumflex
    "\u0308": art(".##..##."),  # diaeresis
    "\u030a": art("..####.. ..#..#.."),  # ring
    "\u0303": art("..##..#. .#..##.."),  # tilde
}
CAPITAL_ACCENTS = {  # over capitals, whose middle is column 4
    "\u0308": art(".##...##"),
    "\u030a": art("...###.. ...#.#.."),
}
RING = "\u030a"
CEDILLA = "\u0327"
CEDILLA_ROW = art("........ ........ ........ ........ ........ ........ "
                  "........ ...##...")
KEPT_ROWS = {  # base rows kept under an accent, by the height left
    "A": {5: (0, 1, 3, 4, 6)},
    "E": {4: (0, 3, 5, 6)},
    "N": {4: (0, 2, 3, 6)},
    "O": {5: (0, 1, 2, 5, 6)},
    "U": {5: (0, 1, 2, 5, 6)},
    "a": {4: (2, 4, 5, 6)},
    "e": {4: (2, 4, 5, 6)},
    "n": {4: (2, 3, 5, 6)},
    "o": {4: (2, 3, 5, 6)},
    "u": {4: (2, 3, 4, 6)},
}
DOTLESS_I = art("........ ........ ........ ..###... ...##... ...##... "
                "..####..")
BASELINE = 6


def accent_body(base_char, height, base_glyph):
    """The letter shortened to `height` rows ending on the baseline."""
    if base_char == "i":
        return DOTLESS_I
    base = base_glyph(base_char)
    if base_char.islower() and height == 5:
        return base
    kept = [base[r] for r in KEPT_ROWS[base_char][height]]
    top = BASELINE + 1 - height
    return [0] * top + kept + base[BASELINE + 1:]


def accented_glyph(base_char, mark, base_glyph):
    if mark == CEDILLA:
        return [a | b for a, b in zip(base_glyph(base_char), CEDILLA_ROW)]
    capital = base_char.isupper()
    accent = (CAPITAL_ACCENTS if capital else {}).get(mark, ACCENTS[mark])
    accent_height = max(r for r in range(8) if accent[r]) + 1
    gap = 0 if mark == RING else 1
    height = BASELINE + 1 - accent_height - gap
    body = accent_body(base_char, height, base_glyph)
    assert not any(body[:accent_height + gap]), base_char
    return [a | b for a, b in zip(accent, body)]


def decomposed(char):
    """Base letter and combining mark of an accented letter, or None."""
    parts = unicodedata.decomposition(char).split()
    if len(parts) != 2 or parts[0].startswith("<"):
        return None
    return chr(int(parts[0], 16)), chr(int(parts[1], 16))


# --- the system font ----------------------------------------------------


def system_font():
    """Code -> rows of every glyph in program/bios_output/font.cpp."""
    text = SYSTEM_FONT.read_text()
    named = {m[1]: [int(v, 16) for v in re.findall(r"0x[0-9A-Fa-f]+", m[2])]
             for m in re.finditer(r"constexpr Glyph (\w+) = \{([^}]*)\}",
                                  text)}
    return {int(m[1], 16): named[m[2]]
            for m in re.finditer(r"table\[(0x[0-9A-Fa-f]+)\] = &(\w+);",
                                 text)}


# --- the whole font -----------------------------------------------------


def build_font():
    reused = system_font()
    assert len(reused) == 68, len(reused)

    def base_glyph(char):
        return reused[ord(char)]

    font = []
    for code in range(256):
        char = character_of(code)
        parts = decomposed(char)
        if code in BLANK_CODES:
            rows = [0] * 8
        elif code in reused:
            rows = reused[code]
        elif char in DRAWN:
            rows = DRAWN[char]
        elif char in AREAS:
            rows = AREAS[char]
        elif unicodedata.name(char).startswith("BOX DRAWINGS"):
            rows = box_glyph(unicodedata.name(char))
        elif parts:
            rows = accented_glyph(*parts, base_glyph)
        else:
            raise SystemExit(f"no glyph for {code:02X}h {char!r}")
        font.append(rows)
    check(font, reused)
    return font


EDGE_GLYPHS = set("░▒▓▄▌▐▀◘◙") | {
    c for c in map(character_of, range(256))
    if unicodedata.name(c, "").startswith("BOX DRAWINGS")}


def check(font, reused):
    seen = {}
    for code, rows in enumerate(font):
        if code in BLANK_CODES:
            continue
        char = character_of(code)
        assert any(rows), f"{code:02X}h is blank"
        assert tuple(rows) not in seen, (
            f"{code:02X}h looks like {seen.get(tuple(rows)):02X}h")
        seen[tuple(rows)] = code
        if code not in reused and char not in EDGE_GLYPHS:
            assert not any(r & 0x80 for r in rows), f"{code:02X}h column 0"


# --- output -------------------------------------------------------------


def describe(code):
    """The character a code shows, as a comment beside its glyph."""
    if code in BLANK_CODES:
        return "blank"
    if code == 0x5C:
        return "backslash"  # a trailing backslash would continue the comment
    return character_of(code)


def cpp_source(font):
    lines = [
        "// Generated by tools/gen_bgi_font.py from its glyph pictures and",
        "// program/bios_output/font.cpp: change the glyphs there and run the",
        "// script again rather than editing this file.",
        "//",
        "// The default 8 x 8 font of the graphics interface, one glyph for",
        "// each of the 256 character codes in the PC code page 437 layout:",
        "// rows top to bottom, bit 7 the leftmost pixel.",
        '#include "pc/bgi/bgi_font.h"',
        "",
        "namespace ccd {",
        "namespace {",
        "",
        "constexpr std::array<BgiGlyph, 256> kGlyphs = {{",
    ]
    for code, rows in enumerate(font):
        values = ", ".join(f"0x{r:02X}" for r in rows)
        lines.append(f"    {{{values}}},  // {code:02X}h {describe(code)}")
    lines += [
        "}};",
        "",
        "}  // namespace",
        "",
        "const BgiGlyph& bgi_glyph(uint8_t code) { return kGlyphs[code]; }",
        "",
        "}  // namespace ccd",
        "",
    ]
    return "\n".join(lines)


# --- preview ------------------------------------------------------------

PREVIEW_SAMPLES = [
    "The quick brown fox jumps over the lazy dog. 0123456789",
    "[a_b] {c|d} (e) <f> @#$%&*+=?!~^`'\",;",
    "\xc9\xcd\xcd\xcb\xcd\xcd\xbb \xda\xc4\xc4\xc2\xc4\xc4\xbf "
    "\xd5\xcd\xcd\xd1\xcd\xcd\xb8 \xd6\xc4\xc4\xd2\xc4\xc4\xb7 "
    "\xb0\xb0\xb1\xb1\xb2\xb2\xdb\xdb\xdc\xdc\xdf\xdf\xdd\xde",
    "\xba  \xba  \xba \xb3  \xb3  \xb3 \xb3  \xb3  \xb3 \xba  \xba  \xba "
    "\xb0\xb0\xb1\xb1\xb2\xb2\xdb\xdb\xdc\xdc\xdf\xdf\xdd\xde",
    "\xcc\xcd\xcd\xce\xcd\xcd\xb9 \xc3\xc4\xc4\xc5\xc4\xc4\xb4 "
    "\xc6\xcd\xcd\xd8\xcd\xcd\xb5 \xc7\xc4\xc4\xd7\xc4\xc4\xb6",
    "\xc8\xcd\xcd\xca\xcd\xcd\xbc \xc0\xc4\xc4\xc1\xc4\xc4\xd9 "
    "\xd4\xcd\xcd\xcf\xcd\xcd\xbe \xd3\xc4\xc4\xd0\xc4\xc4\xbd",
    "Fran\x87ais \x8e\x99\x9a \x84\x94\x81\xe1 Se\xa4or \xa8\xadQu\xe9? "
    "\xe0+\xe1=\xe3r\xfd \xf1\xf6\xf3\xf2",
]


def write_png(path, width, height, pixel):
    raw = b"".join(
        b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))
        for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return (struct.pack(">I", len(data)) + body
                + struct.pack(">I", zlib.crc32(body)))
    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0,
                                        0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    pathlib.Path(path).write_bytes(png)


def preview(font, path, scale=3):
    """The 16 x 16 code chart (cells shaded alternately so their edges show)
    and below it a few lines of sample text, drawn without gaps."""
    columns = 64
    chart_rows = 16 + 1 + len(PREVIEW_SAMPLES)
    text = [[None] * columns for _ in range(chart_rows)]
    for code in range(256):
        text[code // 16][code % 16] = code
    for i, line in enumerate(PREVIEW_SAMPLES):
        for j, ch in enumerate(line.encode("latin-1")[:columns]):
            text[17 + i][j] = ch

    def pixel(x, y):
        cx, cy = x // scale // 8, y // scale // 8
        code = text[cy][cx]
        if code is None:
            return (0, 0, 0)
        px, py = x // scale % 8, y // scale % 8
        if font[code][py] & (0x80 >> px):
            return (255, 255, 255)
        in_chart = cy < 16
        return (40, 40, 70) if in_chart and (cx + cy) % 2 else (0, 0, 0)
    write_png(path, columns * 8 * scale, chart_rows * 8 * scale, pixel)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", type=pathlib.Path, default=OUTPUT,
                        help="where to write the source file")
    parser.add_argument("--preview", help="also draw the font into this PNG")
    parser.add_argument("--scale", type=int, default=3,
                        help="preview pixels per font pixel")
    args = parser.parse_args()
    font = build_font()
    args.output.write_text(cpp_source(font))
    if args.preview:
        preview(font, args.preview, args.scale)


if __name__ == "__main__":
    main()
