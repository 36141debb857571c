// A text as the layout reads it: a sequence of items, each a character with
// the font to draw it in, or an inline object with a size (a picture of the
// formatted-text engine). A character whose font has no instance is
// consumed but neither measured nor drawn.
//
// The measuring helpers below move the position; the caller sets it again.
#pragma once

#include <cstdint>

class ZFont;

class ZTextSource {
 public:
  virtual ~ZTextSource() = default;

  // No item is left at the current position.
  virtual bool AtEnd() = 0;
  // The current item is a character (else an inline object).
  virtual bool IsCharacter() = 0;
  // The current character and its font; moves past it.
  virtual const ZFont* NextChar(uint16_t& character) = 0;
  // Width and height of the current inline object; moves past it.
  virtual void GetObjectSize(int32_t size[2]) = 0;
  // Moves to the item with the index (0 is the first).
  virtual void SetPosition(int32_t index) = 0;

  // The widest run of items between characters up to the blank.
  int32_t GetWidestWord();
  // With the single-line flag (0x10), the width of the first line; else the
  // widest word.
  int32_t GetWidth(uint8_t flags);
  // The narrowest wrapping width at which the text stays within maxHeight
  // (never below the widest word); with 0x10, the widest of the lines split
  // at newlines.
  int32_t GetWidthForHeight(int32_t maxHeight, uint8_t flags);
};
