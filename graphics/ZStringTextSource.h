// The text source of one text drawn in one font.
#pragma once

#include "core/ZString.h"
#include "graphics/ZTextSource.h"

class ZStringTextSource final : public ZTextSource {
 public:
  // The text is shared, not copied; the font must outlive the source.
  ZStringTextSource(const ZString& text, const ZFont* font) : text_(text), font_(font) {}

  bool AtEnd() override { return position_ >= text_.Length(); }
  bool IsCharacter() override { return true; }
  const ZFont* NextChar(uint16_t& character) override {
    character = text_.At(position_++);
    return font_;
  }
  void GetObjectSize(int32_t size[2]) override { size[0] = size[1] = 0; }
  void SetPosition(int32_t index) override { position_ = index; }

 private:
  ZString text_;
  const ZFont* font_;
  int32_t position_ = 0;
};
