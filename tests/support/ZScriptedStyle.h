// A style for the drawer tests: every query records what it was asked
// (query, index or colour, control, state flags) and answers a value made
// from its arguments, so a test sees both what reached the style and that
// the answer came back unchanged.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/ZColor.h"
#include "graphics/ZStyleQueries.h"

class ZScriptedStyle : public ZStyleQueries {
 public:
  struct Asked {
    std::string query;
    int32_t index = 0;
    const ZControl* control = nullptr;
    uint8_t flags = 0;
  };

  ZAlphaMask* GetIcon(int32_t index, const ZControl* control, uint8_t flags) override {
    Ask("icon", index, control, flags);
    return icon;
  }
  ZBitmap* GetBitmap(int32_t index, const ZControl* control, uint8_t flags) override {
    Ask("bitmap", index, control, flags);
    return bitmap;
  }
  ZFont* GetFont(int32_t index, const ZControl* control, uint8_t flags) override {
    Ask("font", index, control, flags);
    return font;
  }
  ZColor GetColor(int32_t index, const ZControl* control, uint8_t flags) override {
    Ask("color", index, control, flags);
    return ZColor(0xFF000000u | static_cast<uint32_t>(index) << 8 | flags);
  }
  ZColor AdjustColor(ZColor color, const ZControl* control, uint8_t flags) override {
    Ask("adjust", static_cast<int32_t>(color.Word()), control, flags);
    return ZColor(color.Word() ^ 0x00FFFFFFu);
  }
  int32_t GetMetric(int32_t index) override {
    Ask("metric", index, nullptr, 0);
    return index * 10;
  }
  int32_t ScaleX(int32_t length) override {
    Ask("scaleX", length, nullptr, 0);
    return length * 2;
  }
  int32_t ScaleY(int32_t length) override {
    Ask("scaleY", length, nullptr, 0);
    return length * 3;
  }
  uint8_t HaloStrength(const ZControl* control) override {
    Ask("halo", 0, control, 0);
    return 90;
  }
  int32_t FontIndexOf(const ZControl* control) override {
    Ask("fontIndexOf", 0, control, 0);
    return controlFont;
  }

  void Ask(const char* query, int32_t index, const ZControl* control, uint8_t flags) {
    last = Asked{query, index, control, flags};
    ++count;
  }

  Asked last;
  int count = 0;
  int32_t controlFont = 4;
  ZAlphaMask* icon = nullptr;
  ZBitmap* bitmap = nullptr;
  ZFont* font = nullptr;
};
