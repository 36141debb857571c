// A button's text reads against the face its look paints under it: dark on
// the built-in sheet's light face, light on a dark face, whatever the look
// of the control around it, and only a face too faint to hide the ground
// behind it leaves the choice to that parent. Buttons painted by the
// window's paint dispatch (the content inversion, then the element, then
// the text) over the built-in style.
#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/standard/ZButton.h"
#include "tests/gui/standard/ZStandardFixture.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZStyledEditor.h"
#include "tests/support/ZTextContrast.h"

namespace button_text_contrast_test {

constexpr uint32_t kDarkGround = 0xFF202830u;
constexpr uint32_t kLightGround = 0xFFE0E8F0u;
constexpr int32_t kButtonWidth = 80;
constexpr int32_t kButtonHeight = 24;
// Inside the face's corners.
constexpr int32_t kInsetX = 6;
constexpr int32_t kInsetY = 4;
// Text and face apart by at least this much in luminance (0..255): white
// on the built-in light face is about 90 apart.
constexpr int32_t kReadable = 120;

enum class Face { kBuiltIn, kDark, kFaint };

struct Case {
  const char* name;
  Face face;
  int32_t type;         // 8 button, 9 caption button
  bool parentInverted;  // the control around it reads dark on light
  bool darkText;
};

class ButtonTextContrast : public testsupport::StandardControlsFixture {
 protected:
  // The style's button looks replaced by one face image of a colour.
  void UseFace(uint32_t argb) {
    testsupport::AddBitmapResource(style, "testface", testsupport::SolidBitmap(78, 26, argb));
    auto node = testsupport::SheetNode(
        "<button><image hcorner='5' vcorner='5'><normal><image id='testface'/></normal></image></button>");
    for (ZButtonElement* element : {&style.button, &style.captionButton}) {
      element->Clear();
      element->Load(*node, style);
    }
  }
};

TEST_F(ButtonTextContrast, TheTextReadsAgainstTheFaceUnderIt) {
  const Case cases[] = {
      {"built-in face", Face::kBuiltIn, 8, false, true},
      {"built-in face in a light panel", Face::kBuiltIn, 8, true, true},
      {"built-in caption button", Face::kBuiltIn, 9, false, true},
      {"dark face", Face::kDark, 8, false, false},
      {"dark face in a light panel", Face::kDark, 8, true, false},
      {"faint face in a light panel", Face::kFaint, 8, true, true},
      {"faint face", Face::kFaint, 8, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(style, "1");
    if (c.face == Face::kDark) UseFace(0xFF283038u);
    // A face of a fifth's cover shows the ground through it.
    if (c.face == Face::kFaint) UseFace(0x33808080u);
    const uint32_t ground = c.parentInverted ? kLightGround : kDarkGround;

    testsupport::Styled<ZControl> root(nullptr, 0);
    root.CaptionKind = 0;
    root.SetStyle(&style);
    root.SetBounds(0, 0, kButtonWidth + 20, kButtonHeight + 20);
    // A panel that paints nothing and keeps the look it is given.
    auto* panel = new testsupport::Styled<ZControl>(&root, 1);
    panel->ParentLook = true;
    panel->SetLookInverted(c.parentInverted);
    panel->SetBounds(0, 0, kButtonWidth + 20, kButtonHeight + 20);
    auto* button = new ZButton(panel, ZString("b"), ZControlContentRef::FromString(ZString("Create"), 24));
    button->ControlType = c.type;
    button->SetBounds(10, 10, kButtonWidth, kButtonHeight);
    ZBitmap picture = testsupport::SolidBitmap(root.Width(), root.Height(), ground);
    {
      ZDrawerToZBitmap drawer(&picture);
      root.LayoutActive = true;
      root.MarkLayoutDirty();
      root.PerformPaintDispatch(drawer, root.RectInWindow());
    }

    // The face is the commonest colour inside the corners; the text is the
    // pixel farthest from it.
    const auto [faceLuminance, text] =
        testsupport::MeasureTextContrast(picture, button->RectInWindow(), kInsetX, kInsetY);
    if (c.darkText) {
      EXPECT_LE(text, faceLuminance - kReadable) << "face " << faceLuminance << ", text " << text;
    } else {
      EXPECT_GE(text, faceLuminance + kReadable) << "face " << faceLuminance << ", text " << text;
    }
  }
}

}  // namespace button_text_contrast_test
