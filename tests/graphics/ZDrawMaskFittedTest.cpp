// Fitting an icon mask into a rectangle: the placed rectangle, the choice
// between the unscaled mask and the stretched coloured bitmap, and the
// pixels the software drawer makes of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "tests/support/ZRecordingDrawer.h"
#include "tests/support/ZTestImage.h"

namespace ZDrawMaskFittedTest {

using Lines = std::vector<std::string>;

// The recorded text checked below spells this colour out as #c0336699, so a new value here needs
// the same change there.
constexpr ZColor kInk(0xC0336699u);

// Rectangles hold inclusive corners, so a 16-pixel mask has a span of 15. In a 40 x 20 target it
// is centred at (40 - 16) / 2 = 12 and (20 - 16) / 2 = 2, giving (12,2,27,17).
TEST(ZDrawMaskFittedTest, PlacesShrinksAndChoosesTheSlot) {
  ZAlphaMask icon;  // 16 x 16: spans 15
  icon.SetSize(16, 16);
  icon.Fill(200);
  ZAlphaMask wide;  // 32 x 16
  wide.SetSize(32, 16);
  wide.Fill(90);
  struct Case {
    const char* name;
    ZAlphaMask* mask;
    ZRect target, source;
    // Zero centres both ways. The cases use 1 for left, 2 for right, 8 for top, 0x10 for bottom, 4
    // for full width and 0x20 for full height.
    uint32_t flags;
    // {-1, -1} takes the size from the source rectangle. Another value is a size in pixels, so {8,
    // 8} is placed as (16,6,23,13).
    ZPoint size;
    const char* call;  // null: nothing drawn
  };
  // The slot depends on the placed size compared with the source size. Equal sizes use the mask
  // itself, even when the size was given explicitly, and a different width or height uses the
  // coloured bitmap. The 32 x 16 mask in a 16 x 16 target keeps its proportions: 16 wide makes it
  // 8 high, at rows 4 to 11.
  const Case cases[] = {
      {"fits, centred", &icon, {0, 0, 39, 19}, {0, 0, 15, 15}, 0, {-1, -1}, "AlphaMask (12,2,27,17) icon (0,0)"},
      {"fits, moved target", &icon, {100, 50, 139, 69}, {0, 0, 15, 15}, 0, {-1, -1},
       "AlphaMask (112,52,127,67) icon (0,0)"},
      {"left and top", &icon, {0, 0, 39, 19}, {0, 0, 15, 15}, 1 | 8, {-1, -1}, "AlphaMask (0,0,15,15) icon (0,0)"},
      {"right and bottom", &icon, {0, 0, 39, 19}, {0, 0, 15, 15}, 2 | 0x10, {-1, -1},
       "AlphaMask (24,4,39,19) icon (0,0)"},
      {"part of a strip", &wide, {0, 0, 39, 19}, {16, 0, 31, 15}, 0, {-1, -1}, "AlphaMask (12,2,27,17) wide (16,0)"},
      {"shrunk both ways", &icon, {0, 0, 9, 9}, {0, 0, 15, 15}, 0, {-1, -1},
       "StretchBlt (0,0,9,9) icon-coloured (0,0,15,15) a255"},
      {"shrunk, width-bound", &wide, {0, 0, 15, 15}, {0, 0, 31, 15}, 0, {-1, -1},
       "StretchBlt (0,4,15,11) wide-coloured (0,0,31,15) a255"},
      {"shrunk, height-bound", &icon, {0, 0, 39, 7}, {0, 0, 15, 15}, 0, {-1, -1},
       "StretchBlt (16,0,23,7) icon-coloured (0,0,15,15) a255"},
      {"full width", &icon, {0, 0, 39, 19}, {0, 0, 15, 15}, 4, {-1, -1},
       "StretchBlt (0,2,39,17) icon-coloured (0,0,15,15) a255"},
      {"full height", &icon, {0, 0, 39, 19}, {0, 0, 15, 15}, 0x20, {-1, -1},
       "StretchBlt (12,0,27,19) icon-coloured (0,0,15,15) a255"},
      {"given size", &icon, {0, 0, 39, 19}, {0, 0, 15, 15}, 0, {8, 8},
       "StretchBlt (16,6,23,13) icon-coloured (0,0,15,15) a255"},
      {"given size equal to the source", &icon, {0, 0, 39, 19}, {0, 0, 15, 15}, 0, {16, 16},
       "AlphaMask (12,2,27,17) icon (0,0)"},
      {"target right = left", &icon, {5, 0, 5, 19}, {0, 0, 15, 15}, 0, {-1, -1}, nullptr},
      {"target bottom < top", &icon, {0, 9, 39, 8}, {0, 0, 15, 15}, 0, {-1, -1}, nullptr},
      {"source of one column", &icon, {0, 0, 39, 19}, {3, 0, 3, 15}, 0, {-1, -1}, nullptr},
      {"given size 1", &icon, {0, 0, 39, 19}, {0, 0, 15, 15}, 0, {1, 9}, nullptr},
      {"no mask", nullptr, {0, 0, 39, 19}, {0, 0, 15, 15}, 0, {-1, -1}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZRecordingDrawer drawer;
    drawer.Name(&icon, "icon");
    drawer.Name(&wide, "wide");
    // This name appears in the log only if the fitting passes on the very bitmap that the mask
    // returns here for the same colour.
    drawer.Name(icon.GetColoredBitmap(kInk), "icon-coloured");
    drawer.Name(wide.GetColoredBitmap(kInk), "wide-coloured");
    drawer.DrawMaskFitted(c.target, c.mask, c.source, c.flags, kInk, kDrawScreen, c.size);
    Lines expected;
    // Only AlphaMask receives the colour as an argument. For StretchBlt the colour is already in
    // the bitmap, so its text ends with the alpha 255 and the mode.
    if (c.call != nullptr)
      expected.push_back(std::string(c.call) + (std::string(c.call).starts_with("AlphaMask") ? " #c0336699" : "") +
                         " m4");
    // The whole log is compared, so an extra call fails as well, and a null call demands an empty
    // log.
    EXPECT_EQ(drawer.log, expected);
  }
}

// The software drawer's pixels equal those of the slot the fitting chose,
// called by hand at the placed rectangle.
TEST(ZDrawMaskFittedTest, SoftwarePixelsAreThoseOfTheChosenSlot) {
  ZAlphaMask icon;
  icon.SetSize(16, 16);
  testsupport::FillPatterned(icon, 7);
  ZBitmap background(48, 24);
  testsupport::FillPatterned(background, 3, true);

  // Both drawers start from equal copies, and the background stays untouched for the later check
  // that something was drawn.
  ZBitmap fitted(background), byHand(background);
  ZDrawerToZBitmap fittedDrawer(&fitted), handDrawer(&byHand);
  fittedDrawer.DrawMaskFitted(ZRect{0, 0, 39, 19}, &icon, ZRect{0, 0, 15, 15}, 0, kInk, kDrawAlphaBlend);
  handDrawer.AlphaMask(ZRect{12, 2, 27, 17}, &icon, ZPoint{0, 0}, kInk, kDrawAlphaBlend);
  EXPECT_TRUE(testsupport::SamePixels(fitted, byHand));
  // Without this check the test would also pass if neither drawer had drawn anything.
  EXPECT_FALSE(testsupport::SamePixels(fitted, background));

  // A 10 x 10 target is too small for the 16 x 16 mask, so the stretched slot is expected over the
  // full target. Both bitmaps already hold the same first drawing, so they can still be compared.
  fittedDrawer.DrawMaskFitted(ZRect{30, 4, 39, 13}, &icon, ZRect{0, 0, 15, 15}, 0, kInk, kDrawAlphaBlend);
  handDrawer.StretchBlt(ZRect{30, 4, 39, 13}, icon.GetColoredBitmap(kInk), ZRect{0, 0, 15, 15}, 255,
                        kDrawAlphaBlend);
  EXPECT_TRUE(testsupport::SamePixels(fitted, byHand));
}

}  // namespace ZDrawMaskFittedTest
