// Formatted text painted headless: the built-in base style with Roboto, a
// palette the test sets in front of its colours, and a bitmap drawn through
// a control drawer over ZDrawerToZBitmap, with helpers that parse, lay out,
// paint and read pixels.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "graphics/ZBitmap.h"
#include "graphics/ZControlDrawer.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/stml/ZStmlDocument.h"
#include "tests/support/ZTestBaseStyle.h"

namespace testsupport {

// The base style with its five colours taken from `palette` and AdjustColor
// answering the colour unchanged: a style that leaves colours as they are
// in the control's state. Everything else is the base style's.
class ZPaletteStyle final : public ZStyleQueries {
 public:
  explicit ZPaletteStyle(ZStyleQueries& base) : base_(base) {}

  ZColor palette[5] = {ZColor(0xFFC0C0C0u), ZColor(0xFF808080u), ZColor(0xFFFF0000u), ZColor(0xFF00FF00u),
                       ZColor(0xFF0000FFu)};

  ZAlphaMask* GetIcon(int32_t index, const ZControl* c, uint8_t f) override { return base_.GetIcon(index, c, f); }
  ZBitmap* GetBitmap(int32_t index, const ZControl* c, uint8_t f) override { return base_.GetBitmap(index, c, f); }
  ZFont* GetFont(int32_t index, const ZControl* c, uint8_t f) override { return base_.GetFont(index, c, f); }
  ZColor GetColor(int32_t index, const ZControl*, uint8_t) override {
    return index >= 0 && index < 5 ? palette[index] : ZColor();
  }
  ZColor AdjustColor(ZColor color, const ZControl*, uint8_t) override { return color; }
  int32_t GetMetric(int32_t index) override { return base_.GetMetric(index); }
  int32_t ScaleX(int32_t length) override { return base_.ScaleX(length); }
  int32_t ScaleY(int32_t length) override { return base_.ScaleY(length); }
  uint8_t HaloStrength(const ZControl* c) override { return base_.HaloStrength(c); }
  int32_t FontIndexOf(const ZControl* c) override { return base_.FontIndexOf(c); }

 private:
  ZStyleQueries& base_;
};

class StmlFixture : public RobotoStyleFixture {
 protected:
  static constexpr uint32_t kBackground = 0xFF000000u;

  void SetUp() override {
    RobotoStyleFixture::SetUp();
    LoadStyleLibrary(style, BuiltInStyleLibraryBytes());
    style.Initialize(nullptr);
    UseBitmap(400, 300);
  }

  // At another interface scale ("Resize" of the style).
  void Rescale(const char* resize) {
    style.GetResources().SetAttribute(ZHashedName("Resize"), ZVariant(ZString(resize)));
    style.Initialize(nullptr);
  }

  void UseBitmap(int32_t width, int32_t height) {
    bitmap = std::make_unique<ZBitmap>(width, height);
    bitmap->Fill(ZColor(kBackground));
    target = std::make_unique<ZDrawerToZBitmap>(bitmap.get());
    drawer = std::make_unique<ZControlDrawer>(target.get(), ZPoint{0, 0});
    drawer->style = &palette;
    drawer->stateFlags = 1;  // enabled
    context.drawer = drawer.get();
    context.defaultFont = 0;
    context.defaultColor = palette.palette[0];
  }

  std::unique_ptr<ZStmlDocument> Parse(const std::string& markup) {
    auto document = std::make_unique<ZStmlDocument>();
    document->SetText(ZString::FromCString(markup.c_str()));
    context.document = document.get();
    return document;
  }

  // Lays the block out for the rectangle and paints it there.
  void Paint(ZStmlBlock& block, ZRect rect, bool inverted = false) {
    block.Layout(context, rect.Width(), rect.Height());
    block.Paint(context, rect, inverted);
  }

  uint32_t Pixel(int32_t x, int32_t y) const { return bitmap->Pixel(x, y); }
  // Pixels of the rectangle that differ from the background.
  int32_t CountPainted(ZRect r) const {
    int32_t n = 0;
    for (int32_t y = r.top; y <= r.bottom; ++y)
      for (int32_t x = r.left; x <= r.right; ++x) n += Pixel(x, y) != kBackground;
    return n;
  }
  // The smallest rectangle holding every painted pixel (empty when none).
  ZRect PaintedBounds() const {
    ZRect b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int32_t y = 0; y < bitmap->Height(); ++y)
      for (int32_t x = 0; x < bitmap->Width(); ++x)
        if (Pixel(x, y) != kBackground) {
          b.left = std::min(b.left, x);
          b.top = std::min(b.top, y);
          b.right = std::max(b.right, x);
          b.bottom = std::max(b.bottom, y);
        }
    return b.left == INT32_MAX ? ZRect{} : b;
  }

  TestBaseStyle style;
  ZPaletteStyle palette{style};
  std::unique_ptr<ZBitmap> bitmap;
  std::unique_ptr<ZDrawerToZBitmap> target;
  std::unique_ptr<ZControlDrawer> drawer;
  ZStmlContext context;
};

}  // namespace testsupport
