#!/usr/bin/env python3
"""Writes core/ZAccentTable.cpp, the accent-folding pairs used by ZCharStripAccent.

The pairs come from the Unicode 3.2 character database that ships inside
Python (unicodedata.ucd_3_2_0), so nothing is downloaded and the table does
not drift with the Python version. A character gets a pair when it lies in
U+00C0..U+FFFF outside the Hangul syllables, its canonical (not compatibility)
decomposition has exactly two code points and its own combining class is 0.
Its base is the first code point of the full canonical decomposition.

Usage:  tools/gen_accent_table.py [output path]   (default core/ZAccentTable.cpp)
"""

import os
import sys
import unicodedata

UCD = unicodedata.ucd_3_2_0
HANGUL_FIRST, HANGUL_LAST = 0xAC00, 0xD7A3
SURROGATE_FIRST, SURROGATE_LAST = 0xD800, 0xDFFF
EXPECTED_COUNT = 988
PAIRS_PER_LINE = 4


def canonical_decomposition(cp):
    """The canonical decomposition as code points, or None (none, or compatibility only)."""
    text = UCD.decomposition(chr(cp))
    if not text or text.startswith("<"):
        return None
    return [int(part, 16) for part in text.split()]


def full_base(cp):
    """Follows the first code point of canonical decompositions until none is left."""
    while True:
        parts = canonical_decomposition(cp)
        if parts is None:
            return cp
        cp = parts[0]


def accent_pairs():
    pairs = []
    for cp in range(0x00C0, 0x10000):
        if HANGUL_FIRST <= cp <= HANGUL_LAST or SURROGATE_FIRST <= cp <= SURROGATE_LAST:
            continue
        parts = canonical_decomposition(cp)
        if parts is None or len(parts) != 2 or UCD.combining(chr(cp)) != 0:
            continue
        pairs.append((cp, full_base(cp)))
    return pairs


def check(pairs):
    table = dict(pairs)
    problems = []
    if len(pairs) != EXPECTED_COUNT:
        problems.append("expected %d pairs, got %d" % (EXPECTED_COUNT, len(pairs)))
    if pairs and pairs[0] != (0x00C0, 0x0041):
        problems.append("first pair is %r" % (pairs[0],))
    if pairs and pairs[-1] != (0xFB4E, 0x05E4):
        problems.append("last pair is %r" % (pairs[-1],))
    if table.get(0x01FA) != 0x0041:
        problems.append("U+01FA does not fold to U+0041")
    if any(a >= b for (a, _), (b, _) in zip(pairs, pairs[1:])):
        problems.append("pairs are not strictly ascending")
    if problems:
        sys.exit("gen_accent_table: " + "; ".join(problems))


def render(pairs):
    lines = [
        "// GENERATED FILE - do not edit by hand.",
        "// Written by tools/gen_accent_table.py from Python's built-in Unicode 3.2",
        "// database; regenerate with:  python3 tools/gen_accent_table.py",
        "//",
        "// Each row is (character, base character), ascending by character, so that",
        "// ZCharStripAccent can bisect it.",
        '#include "core/ZCharFold.h"',
        "",
        "const char16_t kAccentFoldPairs[kAccentFoldPairCount][2] = {",
    ]
    for i in range(0, len(pairs), PAIRS_PER_LINE):
        row = pairs[i : i + PAIRS_PER_LINE]
        lines.append("    " + " ".join("{0x%04X, 0x%04X}," % pair for pair in row))
    lines.append("};")
    return "\n".join(lines) + "\n"


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "core", "ZAccentTable.cpp")
    pairs = accent_pairs()
    check(pairs)
    with open(out, "w", encoding="ascii", newline="\n") as f:
        f.write(render(pairs))
    print("wrote %d pairs to %s" % (len(pairs), out))


if __name__ == "__main__":
    main()
