// Icon masks fitted into rectangles by the software drawer, as lists and
// menus draw them: an icon that fits lands unscaled in the middle, a larger
// one is shrunk with its aspect kept, the full-width flag stretches. The
// picture is compared with its golden; the framed rectangles are the
// targets.
#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZStyleSheetPieces.h"

namespace fitted_icons_test {

namespace {

constexpr uint32_t kBackground = 0xFF202830u;
constexpr ZColor kFrame(0xFF707880u);
constexpr ZColor kInk(0xFFF0C040u);

// A ring with a bar through it: shrinking and stretching show.
void MakeIcon(ZAlphaMask& icon) {
  icon.SetSize(16, 16);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      const int32_t d2 = (2 * x - 15) * (2 * x - 15) + (2 * y - 15) * (2 * y - 15);  // 4 x squared distance
      const bool ring = d2 >= 4 * 16 && d2 <= 4 * 56;
      const bool bar = y >= 7 && y <= 8 && x >= 3 && x <= 12;
      icon.Coverage()[x + y * 16] = ring || bar ? 255 : 0;
    }
}

// A pill with a dot at its left end.
void MakeWideIcon(ZAlphaMask& icon) {
  icon.SetSize(32, 16);
  icon.Fill(0);
  icon.FillRoundRectangle(ZRect{0, 0, 31, 15}, 7, 160);
  icon.FillCircle(ZPoint{7, 7}, 4, 255);
}

}  // namespace

TEST(ZFittedIcons, FitShrinkAndStretchMatchTheGolden) {
  ZAlphaMask icon, wide;
  MakeIcon(icon);
  MakeWideIcon(wide);
  struct Case {
    ZAlphaMask* mask;
    ZRect target;
    uint32_t flags;
  };
  const Case cases[] = {
      {&icon, {8, 10, 47, 29}, 0},     // 16 x 16 into 40 x 20: unscaled at (+12, +2)
      {&icon, {60, 15, 69, 24}, 0},    // into 10 x 10: spans 9 x 9
      {&wide, {82, 12, 97, 27}, 0},    // 32 x 16 into 16 x 16: spans 15 x 7, centred vertically
      {&icon, {110, 10, 149, 29}, 4},  // full width: stretched across
  };
  ZBitmap picture = testsupport::SolidBitmap(158, 40, kBackground);
  ZDrawerToZBitmap drawer(&picture);
  for (const Case& c : cases) {
    drawer.Rectangle(ZRect{c.target.left - 1, c.target.top - 1, c.target.right + 1, c.target.bottom + 1}, kFrame,
                     kDrawAlphaBlend);
    const ZRect source{0, 0, c.mask->Width() - 1, c.mask->Height() - 1};
    drawer.DrawMaskFitted(c.target, c.mask, source, c.flags, kInk, kDrawAlphaBlend);
  }

  // The unscaled icon is the mask itself at (left + 12, top + 2).
  ZBitmap byHand = testsupport::SolidBitmap(158, 40, kBackground);
  ZDrawerToZBitmap handDrawer(&byHand);
  handDrawer.AlphaMask(ZRect{20, 12, 35, 27}, &icon, ZPoint{0, 0}, kInk, kDrawAlphaBlend);
  for (int32_t y = 12; y <= 27; ++y)
    for (int32_t x = 20; x <= 35; ++x) ASSERT_EQ(picture.Pixel(x, y), byHand.Pixel(x, y)) << x << ", " << y;
  // The wide icon leaves the rows above and below its 8 rows empty.
  for (int32_t x = 82; x <= 97; ++x) {
    EXPECT_EQ(picture.Pixel(x, 15), kBackground) << x;
    EXPECT_EQ(picture.Pixel(x, 24), kBackground) << x;
  }

  testsupport::ExpectMatchesGolden(picture, SOLMERION_GOLDEN_DIR, "widgets-fitted-icons.png", 2);
}

}  // namespace fitted_icons_test
