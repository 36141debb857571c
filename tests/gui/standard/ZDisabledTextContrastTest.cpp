// A disabled control's text reads as disabled and stays legible: over the
// built-in style, a button's caption and a label's text keep a contrast
// with the ground under them that is well above nothing, yet clearly below
// the same text enabled. Painted by the window's paint dispatch on the dark
// ground of the presets window's panels and on the light one of the
// meters' panel.
#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZStatic.h"
#include "tests/gui/standard/ZStandardFixture.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZStyledEditor.h"
#include "tests/support/ZTextContrast.h"

namespace disabled_text_contrast_test {

constexpr uint32_t kDarkGround = 0xFF2D2D2Du;
constexpr uint32_t kLightGround = 0xFFB0E0F8u;
constexpr int32_t kWidth = 120;
constexpr int32_t kHeight = 24;
// Inside a button face's corners.
constexpr int32_t kInsetX = 6;
constexpr int32_t kInsetY = 4;
// Luminance steps (0..255) between the text's darkest or lightest pixel
// and the ground under it: a disabled text keeps at least kLegible, and
// stays at least kDimmed below its enabled contrast.
constexpr int32_t kLegible = 40;
constexpr int32_t kDimmed = 40;

struct Case {
  const char* name;
  bool button;     // a button's face, else a label on the panel's ground
  bool lightPanel;  // the panel around it reads dark on light
};

class DisabledTextContrast : public testsupport::StandardControlsFixture {
 protected:
  // The contrast of the control's text with the commonest colour inside
  // its rectangle (its face, or the ground around a label's text).
  int32_t Contrast(const Case& c, bool enabled) {
    testsupport::Styled<ZControl> root(nullptr, 0);
    root.CaptionKind = 0;
    root.SetStyle(&style);
    root.SetBounds(0, 0, kWidth + 20, kHeight + 20);
    auto* panel = new testsupport::Styled<ZControl>(&root, 1);
    panel->ParentLook = true;
    panel->SetLookInverted(c.lightPanel);
    panel->SetBounds(0, 0, kWidth + 20, kHeight + 20);
    const ZControlContentRef text = ZControlContentRef::FromString(ZString("Rename"), 24);
    ZControl* control = nullptr;
    if (c.button)
      control = new ZButton(panel, ZString("b"), text);
    else
      control = new ZStatic(panel, ZString("s"), text);
    control->SetBounds(10, 10, kWidth, kHeight);
    control->SetEnabled(enabled);
    ZBitmap picture = testsupport::SolidBitmap(root.Width(), root.Height(), c.lightPanel ? kLightGround : kDarkGround);
    {
      ZDrawerToZBitmap drawer(&picture);
      root.LayoutActive = true;
      root.MarkLayoutDirty();
      root.PerformPaintDispatch(drawer, root.RectInWindow());
    }
    return testsupport::MeasureTextContrast(picture, control->RectInWindow(), kInsetX, kInsetY).Steps();
  }
};

TEST_F(DisabledTextContrast, ADisabledTextIsDimmedButLegible) {
  const Case cases[] = {
      {"button on a dark panel", true, false},
      {"button on a light panel", true, true},
      {"label on a dark panel", false, false},
      {"label on a light panel", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t enabled = Contrast(c, true);
    const int32_t disabled = Contrast(c, false);
    EXPECT_GE(disabled, kLegible) << "enabled " << enabled << ", disabled " << disabled;
    EXPECT_LE(disabled, enabled - kDimmed) << "enabled " << enabled << ", disabled " << disabled;
  }
}

}  // namespace disabled_text_contrast_test
