// The standard controls as the built-in style paints them over Roboto, one
// sheet per control compared with its golden within 2 per channel: a push
// button normal, hovered, pressed and default; a check box off, on and
// grayed; a progress bar at 0, 49.5 and 100 %; a vertical label.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gui/controls/ZCheckBox.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZProgressBar.h"
#include "gui/standard/ZStatic.h"
#include "tests/gui/standard/ZStandardFixture.h"
#include "tests/support/ZGoldenImage.h"

namespace standard_goldens_test {

constexpr int32_t kGap = 4;

class ZStandardGoldens : public testsupport::StandardControlsFixture {
 protected:
  // The cells side by side on the sheet's background, kGap apart.
  static ZBitmap Sheet(const std::vector<ZBitmap>& cells) {
    int32_t w = kGap, h = 0;
    for (const ZBitmap& c : cells) {
      w += c.Width() + kGap;
      h = std::max(h, c.Height());
    }
    ZBitmap sheet = testsupport::SolidBitmap(w, h + 2 * kGap, testsupport::kStandardBackground);
    int32_t x = kGap;
    for (const ZBitmap& c : cells) {
      for (int32_t y = 0; y < c.Height(); ++y)
        for (int32_t i = 0; i < c.Width(); ++i) sheet.SetPixel(x + i, kGap + y, c.Pixel(i, y));
      x += c.Width() + kGap;
    }
    return sheet;
  }
  // A control of the window at its place, painted.
  ZBitmap Cell(ZControl& control, int32_t width, int32_t height) {
    control.SetBounds(0, 0, width, height);
    return Painted(control);
  }
};

TEST_F(ZStandardGoldens, APushButtonNormalHoveredPressedAndDefault) {
  std::vector<ZBitmap> cells;
  for (int32_t look = 0; look < 4; ++look) {
    ZButton button(&window, ZString("b"), ZControlContentRef::FromString(ZString("Apply"), 24));
    if (look == 1) button.Hovered = true;
    if (look == 2) button.StateFlags |= ZButton::kPressedByMouse;
    if (look == 3) button.MakeDefault();
    cells.push_back(Cell(button, 72, 24));
  }
  testsupport::ExpectMatchesGolden(Sheet(cells), SOLMERION_GOLDEN_DIR, "standard-button.png", 2);
}

TEST_F(ZStandardGoldens, ACheckBoxOffOnAndGrayed) {
  std::vector<ZBitmap> cells;
  for (int8_t state = 0; state < 3; ++state) {
    ZCheckBox box(&window, ZString("c"), ZControlContentRef::FromString(ZString("Link"), 24),
                  ZCheckBoxValue::Initial(state));
    box.ThreeState = true;
    cells.push_back(Cell(box, 72, 20));
  }
  testsupport::ExpectMatchesGolden(Sheet(cells), SOLMERION_GOLDEN_DIR, "standard-checkbox.png", 2);
}

TEST_F(ZStandardGoldens, AProgressBarAtNoughtFortyNineAndAHalfAndAHundredPercent) {
  std::vector<ZBitmap> cells;
  for (const double value : {0.0, 49.5, 100.0}) {
    ZProgressBar bar(&window);
    bar.Value = value;
    cells.push_back(Cell(bar, 96, 18));
  }
  testsupport::ExpectMatchesGolden(Sheet(cells), SOLMERION_GOLDEN_DIR, "standard-progressbar.png", 2);
}

TEST_F(ZStandardGoldens, AVerticalLabelReadsFromBottomToTop) {
  ZLabel label(&window);
  label.SetVerticalText(ZString("Output"), 1);
  int32_t w = 0, h = 0;
  label.GetContentSize(w, h);
  ASSERT_GT(h, w);
  std::vector<ZBitmap> cells{Cell(label, w + 8, h + 8)};
  testsupport::ExpectMatchesGolden(Sheet(cells), SOLMERION_GOLDEN_DIR, "standard-vertical-label.png", 2);
}

}  // namespace standard_goldens_test
