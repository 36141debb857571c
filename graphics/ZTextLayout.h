// Breaks a text into lines inside a rectangle and hands out its items one
// by one with their positions: for a character the glyph mask to draw and
// where, for an inline object the cell it occupies. Every drawn text and
// every text measurement goes through it.
//
// Lines break after their last blank, tab or control character when the
// next character would pass the right edge (the break character is
// consumed, not handed out and not measured into the line's width); a word
// wider than the line is cut at the character that does not fit, and a
// character wider than the whole line ends the layout. Each line is
// measured twice: once by the constructor (line count and heights) and once
// when it is started.
//
// A plain record on its user's stack; copies are plain byte copies. It
// allocates nothing; the glyphs it reads come from the fonts' caches, which
// lock themselves.
#pragma once

#include <cstdint>

class ZAlphaMask;
class ZTextSource;
struct ZGlyph;

// One item handed out by ZTextLayout::NextGlyph.
struct ZTextLayoutItem {
  bool isObject = false;
  // Top-left pixel of the glyph mask (set only when there is a mask).
  int32_t maskX = 0;
  int32_t maskY = 0;
  // The glyph's coverage, owned by the font instance; null for objects,
  // blanks and missing glyphs.
  ZAlphaMask* mask = nullptr;
  // Left, top, right, bottom (inclusive): the advance across, the line's
  // height down.
  int32_t cell[4] = {0, 0, -1, -1};
};

class ZTextLayout {
 public:
  // Alignment flags.
  static constexpr uint8_t kCentre = 0x01;
  static constexpr uint8_t kRight = 0x02;
  // Both: justify every line but the last and those ended by a newline.
  static constexpr uint8_t kJustify = kCentre | kRight;
  static constexpr uint8_t kBottom = 0x04;
  // Centres the block of lines vertically (wins over kBottom).
  static constexpr uint8_t kMiddle = 0x08;
  // No wrapping: the text up to its first newline is one line.
  static constexpr uint8_t kSingleLine = 0x10;

  // rect: left, top, right, bottom, inclusive. Measures every line, places
  // the block vertically and starts the first line. The source must outlive
  // the layout.
  ZTextLayout(const int32_t rect[4], ZTextSource& source, uint8_t flags);

  // The next item; false when the text or the rectangle is used up. The
  // first line is always handed out, later ones only while they start
  // within the rectangle.
  bool NextGlyph(ZTextLayoutItem& item);

  // The steps, public for the drawers and the formatted-text engine.
  void MeasureLine(int32_t maxWidth);
  void MeasureSingleLine();
  void StartLine();
  bool NextGlyphInLine(ZTextLayoutItem& item);

  // Total height of the text wrapped to width; the widest line into
  // *maxWidth when it is not null.
  static int32_t MeasureHeight(ZTextSource& source, int32_t width, int32_t* maxWidth, uint8_t flags);

  // Where the next item goes: its cell's left column, the line's top row.
  int32_t penX = 0;
  int32_t penY = 0;
  // From the line's top to its baseline.
  int32_t lineAscent = 0;
  // The line's items without a trailing break character.
  int32_t lineWidth = 0;
  // The tallest font line height or inline object of the line.
  int32_t lineMaxHeight = 0;
  // From this line's top to the next line's top.
  int32_t lineAdvance = 0;
  // The tallest font line height of the line's characters alone.
  int32_t lineCharHeight = 0;
  // Items of the line still to hand out.
  int32_t itemsLeft = 0;
  // Items the line consumes, its break character included.
  int32_t lineItems = 0;
  // Ended by a newline or by the end of the text.
  bool lineEnded = false;
  // The source reached its end while the line was measured.
  bool textEnded = false;
  // The glyph of the last item handed out; null after an object or a
  // skipped control character.
  ZGlyph* currentGlyph = nullptr;
  ZTextSource* source = nullptr;
  // Blanks and tabs still to receive a share of the remainder.
  int32_t spaceCount = 0;
  // Justification pixels still to hand out at blanks and tabs.
  int32_t remainder = 0;
  // Justification pixels after every item of the line.
  int32_t extraSpacing = 0;
  int32_t rect[4] = {0, 0, -1, -1};
  int32_t nextLineTop = 0;
  int32_t width = 0;
  int32_t height = 0;
  // Item index where the line after the current one starts.
  int32_t lineStart = 0;
  int32_t totalHeight = 0;
  int32_t maxWidth = 0;
  int32_t lineCount = 0;
  int32_t lineIndex = 0;
  uint8_t flags = 0;
};
