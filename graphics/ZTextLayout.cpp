/*
 * Measures text line by line, then reads the same items again to place them. The constructor runs
 * the measuring over the whole text to get the line count, heights and widest line, then starts
 * the first line; NextGlyph takes items from the current line and starts another when it runs out.
 * Both passes move the one cursor of the ZTextSource, so it is set back before a line is measured
 * or handed out. The width queries build layouts in unbounded or trial rectangles and read their
 * totals.
 */
#include "graphics/ZTextLayout.h"

#include "graphics/ZFont.h"
#include "graphics/ZTextSource.h"

namespace {

// The widest rectangle the measuring helpers lay text out in.
constexpr int32_t kLayoutUnboundedRight = 2147483645;
// With top 0 the height becomes 2147483647, the largest int32, so this bound cannot be raised. The
// right bound is one smaller, which leaves room for the + 1 in StartLine's centring of an empty
// line.
constexpr int32_t kLayoutUnboundedBottom = 2147483646;

int32_t LayoutMax(int32_t a, int32_t b) { return a > b ? a : b; }

// The running maxima of a line as its items are read.
struct MeasuredLineHeights {
  int32_t ascent = 0;
  int32_t maxHeight = 0;
  int32_t advance = 0;
  // Objects never raise this, so 0 after measuring means that no character with a font instance
  // set a baseline.
  int32_t charHeight = 0;

  void AddFont(const ZFont& font, const ZFontInstance& instance) {
    maxHeight = LayoutMax(maxHeight, instance.LineHeight());
    advance = LayoutMax(advance, instance.LineHeight() + font.verticalSpace);
    charHeight = LayoutMax(charHeight, instance.LineHeight());
    ascent = LayoutMax(ascent, instance.Ascent());
  }
};

// MeasureLine calls this at every possible break, so the layout keeps the state of the last one
// and whatever was read after it is discarded.
void RecordMeasuredLine(ZTextLayout& layout, int32_t x, const MeasuredLineHeights& heights) {
  layout.lineWidth = x;
  layout.lineAscent = heights.ascent;
  layout.lineMaxHeight = heights.maxHeight;
  layout.lineAdvance = heights.advance;
  layout.lineCharHeight = heights.charHeight;
}

void ResetMeasuredLine(ZTextLayout& layout) {
  layout.spaceCount = layout.extraSpacing = layout.lineItems = 0;
  layout.lineEnded = layout.textEnded = false;
  layout.lineAscent = layout.lineWidth = layout.lineMaxHeight = layout.lineAdvance = layout.lineCharHeight = 0;
}

int32_t LayoutMaxWidth(ZTextSource& source, int32_t right, int32_t bottom, uint8_t flags) {
  const int32_t rect[4] = {0, 0, right, bottom};
  return ZTextLayout(rect, source, flags).maxWidth;
}

}  // namespace

// Reads until an item passes limit, then falls back to the last break. With limit 25 and
// characters 10 wide, "ab cd" records width 20 at the blank, whose own advance would reach 30, and
// stops: lineItems is 3, itemsLeft 2. The source is left past the line, so callers must reposition
// it.
void ZTextLayout::MeasureLine(int32_t limit) {
  ResetMeasuredLine(*this);
  int32_t x = 0;
  int32_t consumed = 0;
  int32_t breakCount = 0;
  MeasuredLineHeights running;
  if (source->AtEnd()) {
    lineEnded = textEnded = true;
  } else {
    for (;;) {
      if (source->IsCharacter()) {
        uint16_t c = 0;
        const ZFont* font = source->NextChar(c);
        const ZFontInstance* instance = font ? font->Instance() : nullptr;
        if (instance) {
          running.AddFont(*font, *instance);
          bool measured = true;
          if (c <= 32) {
            RecordMeasuredLine(*this, x, running);
            // Counts the break character itself, so the next line starts after it.
            breakCount = consumed + 1;
            if (c == 10) {
              lineEnded = true;
              ++consumed;
              break;
            }
            if (c == 32 || c == 9) {
              ++spaceCount;
            } else {
              measured = false;
            }
          }
          if (measured) {
            // Summed in 64 bits because limit can be close to the int32 maximum.
            const int64_t next = int64_t{x} + font->AdvanceOf(*font->GlyphOf(c));
            if (next > limit) break;
            x = static_cast<int32_t>(next);
          }
        }
      } else {
        int32_t size[2] = {0, 0};
        // GetObjectSize has to step the source past the object, as NextChar does past a character;
        // the loops here have no other way forward.
        source->GetObjectSize(size);
        if (int64_t{x} + size[0] <= limit) {
          x += size[0];
        } else if (x > 0) {
          break;  // begins the next line
        } else {
          x += limit;  // alone on its line
        }
        running.maxHeight = LayoutMax(running.maxHeight, size[1]);
      }
      ++consumed;
      if (source->AtEnd()) {
        lineEnded = textEnded = true;
        break;
      }
    }
  }
  // Without a break the line is cut before the item that did not fit. If that was the first item,
  // lineItems is 0, which ends the constructor's loop.
  if (textEnded || breakCount == 0) {
    lineItems = itemsLeft = consumed;
    RecordMeasuredLine(*this, x, running);
  } else {
    lineItems = breakCount;
    itemsLeft = breakCount - 1;
    // Takes the break blank out of the justification count. A line holding just a newline goes to
    // -1, so NextGlyphInLine tests for more than 0.
    spaceCount -= 1;
  }
  // Puts the baseline on the bottom row of a line without characters.
  if (lineCharHeight == 0) lineAscent = lineMaxHeight - 1;
}

void ZTextLayout::MeasureSingleLine() {
  ResetMeasuredLine(*this);
  int32_t x = 0;
  int32_t consumed = 0;
  bool lastWasBreak = false;
  MeasuredLineHeights running;
  // lineEnded stays true even when a newline stops the loop, so StartLine never justifies a single
  // line.
  lineEnded = textEnded = true;
  while (!source->AtEnd()) {
    if (source->IsCharacter()) {
      uint16_t c = 0;
      const ZFont* font = source->NextChar(c);
      const ZFontInstance* instance = font ? font->Instance() : nullptr;
      lastWasBreak = c >= 1 && c <= 32;
      if (instance) {
        running.AddFont(*font, *instance);
        if (c == 10) {
          textEnded = false;
          lastWasBreak = false;  // the items before the newline are all kept
          break;
        }
        if (c == 32 || c == 9) ++spaceCount;
        if (c >= 32 || c == 9) x += font->AdvanceOf(*font->GlyphOf(c));
      }
    } else {
      int32_t size[2] = {0, 0};
      source->GetObjectSize(size);
      x += size[0];
      running.maxHeight = LayoutMax(running.maxHeight, size[1]);
      running.advance = LayoutMax(running.advance, size[1]);
      lastWasBreak = false;
    }
    ++consumed;
  }
  lineItems = itemsLeft = consumed - (lastWasBreak ? 1 : 0);
  RecordMeasuredLine(*this, x, running);
  if (lineCharHeight == 0) lineAscent = lineMaxHeight - 1;
}

ZTextLayout::ZTextLayout(const int32_t area[4], ZTextSource& text, uint8_t alignment) {
  source = &text;
  for (int32_t i = 0; i < 4; ++i) rect[i] = area[i];
  flags = alignment;
  width = rect[2] - rect[0] + 1;
  height = rect[3] - rect[1] + 1;
  if (flags & kSingleLine) {
    lineCount = 1;
    source->SetPosition(0);
    MeasureSingleLine();
    totalHeight = lineMaxHeight;
    maxWidth = lineWidth;
  } else {
    int32_t position = 0;
    int32_t advances = 0;
    source->SetPosition(0);
    for (;;) {
      MeasureLine(width);
      if (lineItems == 0) break;
      ++lineCount;
      advances += lineAdvance;
      totalHeight = advances - lineAdvance + lineMaxHeight;
      maxWidth = LayoutMax(maxWidth, lineWidth);
      position += lineItems;
      source->SetPosition(position);
    }
  }
  int32_t offset = 0;
  if (flags & kMiddle) {
    // Held at 0, so a block taller than the rectangle starts at its top and overflows downwards.
    offset = LayoutMax((height - totalHeight) / 2, 0);
  } else if (flags & kBottom) {
    offset = LayoutMax(height - totalHeight, 0);
  }
  nextLineTop = rect[1] + offset;
  lineStart = 0;
  lineIndex = 0;
  StartLine();
}

void ZTextLayout::StartLine() {
  source->SetPosition(lineStart);
  const int32_t start = lineStart;
  // A single line keeps the constructor's measurement, including itemsLeft.
  if (!(flags & kSingleLine)) MeasureLine(width);
  if (lineItems == 0) return;
  lineStart += lineItems;
  // Justification pixels are handed out within their own line only.
  remainder = 0;
  if ((flags & kJustify) == kJustify) {
    penX = rect[0];
    penY = nextLineTop;
    if (!textEnded && !lineEnded) {
      const int32_t free = width - lineWidth;
      // lineItems includes the break character, so a line broken at a blank divides by the items
      // it hands out. With 23 free pixels and lineItems 7, each item gets 3 and 5 remain for the
      // blanks.
      extraSpacing = lineItems >= 2 ? free / (lineItems - 1) : 0;
      remainder = free - (lineItems - 1) * extraSpacing;
    }
  } else {
    int32_t offset = 0;
    if (flags & kCentre) {
      offset = (width - lineWidth + 1) >> 1;
    } else if (flags & kRight) {
      offset = width - lineWidth;
    }
    penX = rect[0] + offset;
    penY = nextLineTop;
  }
  // Measuring moved the source, so it returns to the line's first item before anything is handed
  // out.
  source->SetPosition(start);
  nextLineTop += lineAdvance;
}

bool ZTextLayout::NextGlyphInLine(ZTextLayoutItem& item) {
  for (;;) {
    if (source->AtEnd() || itemsLeft == 0) return false;
    --itemsLeft;
    int32_t advance = 0;
    int32_t advanceY = 0;
    if (!source->IsCharacter()) {
      int32_t size[2] = {0, 0};
      source->GetObjectSize(size);
      item.isObject = true;
      item.mask = nullptr;
      currentGlyph = nullptr;
      advance = size[0];
    } else {
      uint16_t c = 0;
      const ZFont* font = source->NextChar(c);
      const ZFontInstance* instance = font ? font->Instance() : nullptr;
      // A character without a font instance is still handed out, with an empty cell, because
      // measuring counted it as an item of no width.
      if (!instance) {
        item.isObject = false;
        item.mask = nullptr;
        currentGlyph = nullptr;
      } else if (c < 32 && c != 9) {
        // Control characters take no space and are never handed out.
        currentGlyph = nullptr;
        if (source->AtEnd()) return false;
        continue;
      } else {
        ZGlyph* glyph = font->GlyphOf(c);
        item.isObject = false;
        currentGlyph = glyph;
        item.mask = glyph->mask;
        if (item.mask) {
          // Subtracting from the shared lineAscent puts glyphs of different fonts on one baseline.
          item.maskX = penX + glyph->left;
          item.maskY = penY + lineAscent - glyph->top - font->verticalShift;
        }
        advance = font->AdvanceOf(*glyph);
        advanceY = glyph->advanceY;
        if ((c == 32 || c == 9) && spaceCount > 0) {
          // Dividing what is left by the blanks left uses up the remainder exactly: 5 pixels over
          // three blanks go out as 1, 2, 2.
          const int32_t share = remainder / spaceCount;
          advance += share;
          remainder -= share;
          --spaceCount;
        }
      }
    }
    item.cell[0] = penX;
    item.cell[1] = penY;
    item.cell[2] = penX + advance - 1;
    item.cell[3] = penY + lineMaxHeight - 1;
    penX += advance + extraSpacing;
    penY += advanceY;
    return true;
  }
}

bool ZTextLayout::NextGlyph(ZTextLayoutItem& item) {
  while (lineIndex < lineCount) {
    if (NextGlyphInLine(item)) return true;
    // nextLineTop already belongs to the line about to start, so a line whose top row is inside
    // the rectangle is handed out even if its lower part is not.
    if (nextLineTop > rect[3]) return false;
    StartLine();
    ++lineIndex;
  }
  return false;
}

int32_t ZTextLayout::MeasureHeight(ZTextSource& text, int32_t wrapWidth, int32_t* widest, uint8_t alignment) {
  const int32_t area[4] = {0, 0, wrapWidth - 1, kLayoutUnboundedBottom};
  const ZTextLayout layout(area, text, alignment);
  if (widest) *widest = layout.maxWidth;
  return layout.totalHeight;
}

// Objects add to the word around them, since only characters up to 32 end a word.
int32_t ZTextSource::GetWidestWord() {
  SetPosition(0);
  int32_t widest = 0;
  int32_t sum = 0;
  while (!AtEnd()) {
    if (!IsCharacter()) {
      int32_t size[2] = {0, 0};
      GetObjectSize(size);
      sum += size[0];
      continue;
    }
    uint16_t c = 0;
    const ZFont* font = NextChar(c);
    if (!font || !font->Instance()) continue;
    if (c <= 32) {
      widest = LayoutMax(widest, sum);
      sum = 0;
    } else {
      sum += font->AdvanceOf(*font->GlyphOf(c));
    }
  }
  return LayoutMax(widest, sum);
}

int32_t ZTextSource::GetWidth(uint8_t flags) {
  if (flags & ZTextLayout::kSingleLine) return LayoutMaxWidth(*this, kLayoutUnboundedRight, kLayoutUnboundedRight, flags);
  return GetWidestWord();
}

// Bisects between the widest word and the unwrapped width. A trial that fits lowers high to its
// widest line, not to mid: from 40 and 100, mid 70 with a widest line of 66 continues with 40 and
// 66. A trial that is too tall raises low.
int32_t ZTextSource::GetWidthForHeight(int32_t maxHeight, uint8_t flags) {
  if (flags & ZTextLayout::kSingleLine) return LayoutMaxWidth(*this, kLayoutUnboundedRight, kLayoutUnboundedRight, 0);
  int32_t low = GetWidestWord();
  int32_t high = LayoutMaxWidth(*this, kLayoutUnboundedRight, kLayoutUnboundedBottom, 0);
  while (high - low >= 2) {
    const int32_t mid = static_cast<int32_t>((int64_t{low} + high) / 2);
    // The right edge is inclusive, so mid - 1 makes the trial exactly mid wide.
    const int32_t area[4] = {0, 0, mid - 1, kLayoutUnboundedBottom};
    const ZTextLayout layout(area, *this, 0);
    if (layout.totalHeight > maxHeight) {
      low = mid;
    } else {
      high = layout.maxWidth;
    }
  }
  return high;
}
