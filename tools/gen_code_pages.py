#!/usr/bin/env python3
"""Writes core/ZCodePages.cpp, the names and to-Unicode tables of the 28
single-byte code pages behind ZCodecCodePage.

Each table is taken from the code page's codec in Python's standard library
(nothing is downloaded) and then corrected where this framework's pages
differ from Python's:
  ISO-8859-7   the 1987 edition: 0xA4, 0xA5 and 0xAA are undefined;
  ISO-8859-8   0xAF is U+203E (overline) and 0xFD, 0xFE are undefined;
  roman8       0x80..0x9F are undefined (Python maps them to C1 controls).
A byte that a page does not define gets U+FFFD. Bytes 0x00..0x7F are ASCII in
every page and are not stored.

Usage:  tools/gen_code_pages.py [output path]   (default core/ZCodePages.cpp)
"""

import os
import sys
from collections import Counter

UNDEFINED = 0xFFFD

# (names, Python codec, {byte: unit} corrections, {byte: unit} expected after correction)
PAGES = [
    (["KOI8-R"], "koi8_r", {}, {0xC1: 0x0430}),
    (["KOI8-U", "KOI8-RU"], "koi8_u", {}, {0xA4: 0x0454, 0xBD: 0x0490}),
    (["ISO-8859-2", "latin2", "iso-ir-101"], "iso8859_2", {}, {0xA1: 0x0104}),
    (["ISO-8859-3", "latin3", "iso-ir-109"], "iso8859_3", {}, {0xA5: UNDEFINED}),
    (["ISO-8859-4", "latin4", "iso-ir-110"], "iso8859_4", {}, {0xA2: 0x0138}),
    (["ISO-8859-5", "cyrillic", "iso-ir-144"], "iso8859_5", {}, {0xB0: 0x0410}),
    (["ISO-8859-6", "ISO-8859-6-I", "ECMA-114", "ASMO-708", "arabic", "iso-ir-127"], "iso8859_6", {},
     {0xC7: 0x0627}),
    (["ISO-8859-7", "ECMA-118", "greek", "iso-ir-126"], "iso8859_7",
     {0xA4: UNDEFINED, 0xA5: UNDEFINED, 0xAA: UNDEFINED}, {0xA1: 0x2018, 0xA2: 0x2019}),
    (["ISO-8859-8", "ISO 8859-8-I", "iso-ir-138", "hebrew"], "iso8859_8",
     {0xAF: 0x203E, 0xFD: UNDEFINED, 0xFE: UNDEFINED}, {0xE0: 0x05D0}),
    (["ISO-8859-9", "iso-ir-148", "latin5"], "iso8859_9", {}, {0xD0: 0x011E}),
    (["ISO-8859-10", "iso-ir-157", "latin6", "ISO-8859-10:1992"], "iso8859_10", {}, {0xA1: 0x0104}),
    (["ISO-8859-13"], "iso8859_13", {}, {0xA1: 0x201D}),
    (["ISO-8859-14", "iso-ir-199", "latin8", "iso-celtic"], "iso8859_14", {}, {0xA1: 0x1E02}),
    (["ISO-8859-16", "iso-ir-226", "latin10"], "iso8859_16", {}, {0xA4: 0x20AC}),
    (["IBM850", "CP850"], "cp850", {}, {0x80: 0x00C7}),
    (["IBM874", "CP874"], "cp874", {}, {0x80: 0x20AC}),
    (["IBM866", "CP866"], "cp866", {}, {0x80: 0x0410}),
    (["windows-1250", "CP1250"], "cp1250", {}, {0x8A: 0x0160}),
    (["windows-1251", "CP1251"], "cp1251", {}, {0xC0: 0x0410}),
    (["windows-1252", "CP1252", "ISO-8859-1"], "cp1252", {}, {0x80: 0x20AC, 0x81: UNDEFINED}),
    (["windows-1253", "CP1253"], "cp1253", {}, {0xC1: 0x0391}),
    (["windows-1254", "CP1254"], "cp1254", {}, {0xD0: 0x011E}),
    (["windows-1255", "CP1255"], "cp1255", {}, {0xE0: 0x05D0}),
    (["windows-1256", "CP1256"], "cp1256", {}, {0xC7: 0x0627}),
    (["windows-1257", "CP1257"], "cp1257", {}, {0xC0: 0x0104}),
    (["windows-1258", "CP1258"], "cp1258", {}, {0xC3: 0x0102}),
    (["Apple Roman"], "mac_roman", {}, {0xDB: 0x20AC, 0xF0: 0xF8FF}),
    (["roman8", "hp-roman8"], "hp_roman8", {b: UNDEFINED for b in range(0x80, 0xA0)}, {0xAF: 0x20A4}),
]

EXPECTED_PAGES = 28
EXPECTED_NAMES = 72
MAX_NAMES = 6
UNITS_PER_LINE = 8


def upper_half(codec, corrections):
    table = []
    for byte in range(0x80, 0x100):
        try:
            text = bytes([byte]).decode(codec)
        except UnicodeDecodeError:
            text = chr(UNDEFINED)
        if len(text) != 1:
            raise SystemExit(f"{codec}: byte {byte:#04x} decodes to {len(text)} characters")
        table.append(ord(text))
    for byte, unit in corrections.items():
        table[byte - 0x80] = unit
    return table


def check(names, codec, table, expected):
    for byte in range(0x80):
        if bytes([byte]).decode(codec) != chr(byte):
            raise SystemExit(f"{codec}: byte {byte:#04x} is not ASCII")
    for byte, unit in expected.items():
        if table[byte - 0x80] != unit:
            raise SystemExit(f"{codec}: byte {byte:#04x} is U+{table[byte - 0x80]:04X}, expected U+{unit:04X}")
    for unit, count in Counter(table).items():
        if unit != UNDEFINED and count > 1:
            raise SystemExit(f"{codec}: U+{unit:04X} is the character of {count} bytes")
        if unit < 0x80 or unit > 0xFFFF or 0xD800 <= unit <= 0xDFFF:
            raise SystemExit(f"{codec}: U+{unit:04X} cannot stand in the upper half")
    if not 1 <= len(names) <= MAX_NAMES:
        raise SystemExit(f"{codec}: {len(names)} names")


def render(pages):
    out = []
    out.append("// GENERATED FILE - do not edit by hand.")
    out.append("// Written by tools/gen_code_pages.py from the code-page codecs of Python's")
    out.append(f"// standard library (Python {sys.version_info[0]}.{sys.version_info[1]}), with this framework's corrections")
    out.append("// listed in the script; regenerate with:  python3 tools/gen_code_pages.py")
    out.append("//")
    out.append("// One record per code page, in registration order: its names (the first")
    out.append("// is the codec's name), then the characters of the bytes 0x80..0xFF.")
    out.append("// U+FFFD marks a byte the page does not define.")
    out.append('#include "core/ZCodePage.h"')
    out.append("")
    out.append("const ZCodePageTable kCodePageTables[kCodePageCount] = {")
    for index, (names, codec, table) in enumerate(pages):
        out.append(f"    // {index}: {names[0]}, from Python's {codec}")
        quoted = ", ".join('"' + name + '"' for name in names)
        out.append(f"    {{{{{quoted}}},")
        out.append("     {")
        for start in range(0, 128, UNITS_PER_LINE):
            row = ", ".join(f"0x{unit:04X}" for unit in table[start:start + UNITS_PER_LINE])
            out.append(f"         {row},  // 0x{0x80 + start:02X}")
        out.append("     }},")
    out.append("};")
    return "\n".join(out) + "\n"


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "core", "ZCodePages.cpp")
    if len(PAGES) != EXPECTED_PAGES:
        raise SystemExit(f"{len(PAGES)} code pages, expected {EXPECTED_PAGES}")
    all_names = [name for names, _, _, _ in PAGES for name in names]
    if len(all_names) != EXPECTED_NAMES:
        raise SystemExit(f"{len(all_names)} names, expected {EXPECTED_NAMES}")
    if len({name.lower() for name in all_names}) != len(all_names):
        raise SystemExit("two code-page names are equal ignoring case")
    pages = []
    for names, codec, corrections, expected in PAGES:
        table = upper_half(codec, corrections)
        check(names, codec, table, expected)
        pages.append((names, codec, table))
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write(render(pages))
    print(f"wrote {path}: {len(pages)} code pages, {len(all_names)} names")


if __name__ == "__main__":
    main()
