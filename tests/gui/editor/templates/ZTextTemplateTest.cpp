// The text template: line breaks from "^", no text but its size, the
// font's shift at a display scale, the parent's disabled alpha and the
// mouse passing through.
#include <gtest/gtest.h>

#include <string>

#include "core/ZException.h"
#include "gui/editor/templates/ZTextTemplate.h"
#include "tests/gui/editor/templates/ZTemplateEvents.h"
#include "tests/gui/editor/templates/ZTemplatesFixture.h"

namespace text_template_test {

// Builds text templates from attribute lists, paints them and judges the result mostly from the
// pixels. Text() creates and reads a template, Paint() renders it, and LineRuns() and Lit() reduce
// the bitmap to a count of text lines and a bounding box. Both helpers take a pixel that differs
// from kBlack as text, so they need a black background. Scale and enabled state are set after
// reading and before painting.
class ZTextTemplateTest : public testsupport::TemplatesFixture {
 protected:
  std::unique_ptr<ZTextTemplate> Text(std::initializer_list<std::pair<const char*, const char*>> attributes) {
    auto text = std::make_unique<ZTextTemplate>(&window, ZString("text"));
    text->ReadTemplate(Element(attributes), &registry);
    return text;
  }
  // The rows holding any lit pixel, counted as runs.
  static int32_t LineRuns(const ZBitmap& picture) {
    // A run starts at a lit row that follows an unlit one, so lit rows 3 to 9 and 14 to 20 give 2.
    // A gap inside a letter, as under the dot of an "i", would split a line unless a taller
    // neighbour fills those rows, as the "d" in "Wide" does.
    int32_t runs = 0;
    bool inside = false;
    for (int32_t y = 0; y < picture.Height(); ++y) {
      bool lit = false;
      for (int32_t x = 0; x < picture.Width() && !lit; ++x) lit = picture.Pixel(x, y) != kBlack;
      if (lit && !inside) ++runs;
      inside = lit;
    }
    return runs;
  }
  // The bounding box of the lit pixels.
  static ZRect Lit(const ZBitmap& picture) {
    // The box starts inverted, so the first lit pixel sets all four edges. A blank picture returns
    // it unchanged, with right below left. The edges are inclusive.
    ZRect box{picture.Width(), picture.Height(), -1, -1};
    for (int32_t y = 0; y < picture.Height(); ++y)
      for (int32_t x = 0; x < picture.Width(); ++x)
        if (picture.Pixel(x, y) != kBlack)
          box = ZRect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    return box;
  }
};

TEST_F(ZTextTemplateTest, ACaretBreaksTheLineAndNoTextDrawsNothingButKeepsTheSize) {
  auto one = Text({{"text", "Wide Depth"}, {"size", "120,60"}, {"color", "FFFFFF"}});
  auto two = Text({{"text", "Wide^Depth"}, {"size", "120,60"}, {"color", "FFFFFF"}});
  EXPECT_EQ(LineRuns(Paint(*one, "text-one-line")), 1);
  EXPECT_EQ(LineRuns(Paint(*two, "text-two-lines")), 2);
  auto none = Text({{"size", "30,12"}, {"color", "FFFFFF"}});
  EXPECT_EQ(none->Width(), 30);
  EXPECT_EQ(none->Height(), 12);
  EXPECT_TRUE(IsBlank(Paint(*none, "text-none")));
  try {
    Text({{"text", "Wide"}});
    ADD_FAILURE() << "a text without size reads";
  } catch (const ZException& error) {
    EXPECT_EQ(testsupport::Utf8(error.Message()), "Could not find required attribute (size).");
  }
}

TEST_F(ZTextTemplateTest, TheShiftScalesWithTheDisplayAndMovesTheWholeRectangle) {
  auto still = Text({{"text", "Hi"}, {"size", "60,40"}, {"color", "FFFFFF"}});
  auto moved = Text({{"text", "Hi"}, {"size", "60,40"}, {"color", "FFFFFF"}, {"fontshift", "2,3"}});
  still->ScaleX = still->ScaleY = moved->ScaleX = moved->ScaleY = 2.0;
  const ZRect a = Lit(Paint(*still, "text-still"));
  const ZRect b = Lit(Paint(*moved, "text-shifted"));
  // A blank picture would give an inverted box and make the differences below meaningless, so the
  // test stops here.
  ASSERT_LE(a.left, a.right);
  EXPECT_EQ(b.left - a.left, 4);
  EXPECT_EQ(b.top - a.top, 6);
  EXPECT_EQ(b.right - b.left, a.right - a.left) << "moved, not shrunk";
}

TEST_F(ZTextTemplateTest, DisabledItUsesItsOwnOrItsParentsDisabledAlpha) {
  // The first text has no "disabledalpha" and must take 128 from here; the second has 30, which
  // wins over it.
  layout.SetAttribute(ZHashedName("disabledalpha"), ZVariant(ZString("128")));
  auto inherited = Text({{"text", "I"}, {"size", "40,40"}, {"color", "FFFFFF"}, {"fontheight", "40"}});
  auto own = Text({{"text", "I"}, {"size", "40,40"}, {"color", "FFFFFF"}, {"fontheight", "40"}, {"disabledalpha", "30"}});
  inherited->SetEnabled(false);
  own->SetEnabled(false);
  // White text on black at alpha 128 has a red of about 128, so the brightest pixel shows the
  // alpha directly.
  EXPECT_NEAR(MaxRed(Paint(*inherited, "text-disabled-parent")), 128, 2);
  EXPECT_NEAR(MaxRed(Paint(*own, "text-disabled-own")), 30, 2);
  own->SetEnabled(true);
  EXPECT_EQ(MaxRed(Paint(*own, "text-enabled")), 255);
}

TEST_F(ZTextTemplateTest, ClicksReachTheControlBeneath) {
  auto text = Text({{"text", "Over"}, {"size", "100,100"}});
  text->SetBounds(0, 0, 100, 100);
  ZControl below(&window, ZString("below"));
  below.SetBounds(0, 0, 100, 100);
  window.SetBounds(0, 0, 200, 200);
  // Both controls cover the point with the same bounds, so the lookups must pass over the text by
  // its kind, not by its position.
  EXPECT_EQ(window.FindChildAt(ZPoint{10, 10}, true), &below);
  EXPECT_EQ(window.FindDeepestControlAt(ZPoint{10, 10}), &below);
}

}  // namespace text_template_test
