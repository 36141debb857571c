// What the standard controls' tests share: the built-in textured style over
// Roboto at scale 1 (and a second at 1.5 for style changes), a window
// control using it, and a control painted as its window's paint manager
// paints it (background, then content) into a picture.
#pragma once

#include <cstdint>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlContentStml.h"
#include "gui/controls/ZWindowPaintManager.h"
#include "gui/styles/ZTexturedStyle.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZTestBaseStyle.h"

namespace testsupport {

constexpr uint32_t kStandardBackground = 0xFF202830u;

class StandardControlsFixture : public RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    Load(style, "1");
    window.SetStyle(&style);
    ZInstallContentStmlParser();
  }
  static void Load(ZTexturedStyle& s, const char* resize) {
    LoadStyleLibrary(s, BuiltInStyleLibraryBytes());
    s.GetResources().SetAttribute(ZHashedName("Resize"), ZVariant(ZString(resize)));
    s.Initialize(nullptr);
  }
  // The control painted at the origin of a picture of its size.
  static ZBitmap Painted(ZControl& control, uint32_t background = kStandardBackground) {
    ZBitmap picture = SolidBitmap(control.Width(), control.Height(), background);
    ZDrawerToZBitmap drawer(&picture);
    ZWindowPaintManager().PaintControl(control, ZRect{0, 0, control.Width() - 1, control.Height() - 1}, drawer);
    return picture;
  }
  static bool AllOf(const ZBitmap& picture, uint32_t colour) {
    for (int32_t y = 0; y < picture.Height(); ++y)
      for (int32_t x = 0; x < picture.Width(); ++x)
        if (picture.Pixel(x, y) != colour) return false;
    return true;
  }

  ZTexturedStyle style;
  ZControl window;
};

}  // namespace testsupport
