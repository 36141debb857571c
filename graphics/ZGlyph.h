// One character's cached glyph of a font instance.
#pragma once

#include <cstdint>

class ZAlphaMask;

struct ZGlyph {
  // The character has been looked up (also when the font lacks it).
  bool loaded = false;
  // FreeType's glyph index; 0 when the font lacks the character.
  uint32_t glyphIndex = 0;
  // Horizontal advance, 26.6 fixed point.
  int32_t advance = 0;
  // A blank's unhinted advance rounded up to whole pixels, 26.6 (0 for
  // every other glyph).
  int32_t blankAdvance = 0;
  // Vertical advance in whole pixels.
  int32_t advanceY = 0;
  // From the pen position to the mask's left column, in pixels.
  int32_t left = 0;
  // From the baseline up to the mask's top row, in pixels.
  int32_t top = 0;
  // The rendered 8-bit coverage, owned by the instance; null for an empty
  // glyph (a blank) and a missing character.
  ZAlphaMask* mask = nullptr;
};
