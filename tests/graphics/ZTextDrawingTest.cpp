// Text on the software drawer with a real face (Roboto): slot 26 draws
// each glyph mask through the mask loop of its mode exactly where the
// layout places it, and the text helper on any drawer adds the origin once
// and draws the inverse-colour halo first when the strength and the line
// height call for one.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZString.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZFont.h"
#include "graphics/ZOffsetDrawer.h"
#include "graphics/ZStringTextSource.h"
#include "graphics/ZTextLayout.h"
#include "graphics/ZTextLoops.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZNullDrawer.h"
#include "tests/support/ZTestFonts.h"
#include "tests/support/ZTestImage.h"

namespace ZTextDrawingTest {

struct Glyph {
  ZRect box;
  const ZAlphaMask* mask;
};

// The glyphs the layout hands out for a text in a rectangle, with masks.
std::vector<Glyph> GlyphsOf(const ZFont& font, const char* text, ZRect rect, uint8_t flags) {
  ZStringTextSource source(ZString(text), &font);
  const int32_t corners[4] = {rect.left, rect.top, rect.right, rect.bottom};
  ZTextLayout layout(corners, source, flags);
  std::vector<Glyph> glyphs;
  ZTextLayoutItem item;
  while (layout.NextGlyph(item))
    if (item.mask != nullptr)
      glyphs.push_back(
          {{item.maskX, item.maskY, item.maskX + item.mask->Width() - 1, item.maskY + item.mask->Height() - 1},
           item.mask});
  return glyphs;
}

int64_t ChangedPixels(const ZBitmap& a, const ZBitmap& b) {
  int64_t n = 0;
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
  return n;
}

// The columns and rows in which two bitmaps differ.
ZRect ChangedArea(const ZBitmap& a, const ZBitmap& b) {
  ZRect area{a.Width(), a.Height(), -1, -1};
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) {
        area.left = x < area.left ? x : area.left;
        area.top = y < area.top ? y : area.top;
        area.right = x > area.right ? x : area.right;
        area.bottom = y > area.bottom ? y : area.bottom;
      }
  return area;
}

// What the text helper asks of slot 26.
struct TextCall {
  ZRect rect;
  ZColor colour;
  uint8_t flags;
  ZDrawMode mode;
};

class TextRecorder : public ZNullDrawer {
 public:
  void AlignedTextOut(ZFont*, ZRect rect, const ZString&, uint8_t flags, ZColor color, ZDrawMode mode) override {
    calls.push_back({rect, color, flags, mode});
  }
  std::vector<TextCall> calls;
};

class ZTextDrawingTest : public testsupport::FontFixture {
 protected:
  void SetUp() override {
    StartWith({"Roboto-Regular.ttf"});
    Select(font_, 12);
  }
  static void Select(ZFont& font, double height) {
    ZFontDescription d;
    d.family = ZString("Roboto");
    d.height = height;
    font.Select(d);
  }
  ZFont font_;
};

TEST_F(ZTextDrawingTest, EveryModeDrawsEachGlyphMaskWhereTheLayoutPlacesIt) {
  const ZRect rect{4, 3, 115, 22};
  const std::vector<Glyph> glyphs = GlyphsOf(font_, "Hello, World!", rect, 0x19);
  ASSERT_EQ(glyphs.size(), 12u);  // the blank has no image
  const ZColor colour(0xE0B03060u);
  for (int32_t mode = 1; mode < kDrawModeCount; ++mode) {
    ZBitmap drawn(120, 26);
    testsupport::FillPatterned(drawn, 31, false);
    ZBitmap expected(drawn);
    const ZBitmap before(drawn);
    ZDrawerToZBitmap(&drawn).AlignedTextOut(&font_, rect, ZString("Hello, World!"), 0x19, colour,
                                            static_cast<ZDrawMode>(mode));
    ZDrawerToZBitmap reference(&expected);
    for (const Glyph& g : glyphs)
      reference.AlphaMask(g.box, g.mask, ZPoint{0, 0}, colour, static_cast<ZDrawMode>(mode));
    ASSERT_TRUE(testsupport::SamePixels(drawn, expected)) << kDrawModeNames[mode];
    ASSERT_GT(ChangedPixels(drawn, before), 100) << kDrawModeNames[mode];
  }
}

TEST_F(ZTextDrawingTest, TransparentTextDrawsNothingThroughTheHelperButCopyWritesItsBoxes) {
  const ZRect rect{0, 0, 99, 19};
  const ZColor clear(0x00FFFFFFu);
  ZBitmap target(110, 24);
  testsupport::FillPatterned(target, 32, true);
  const ZBitmap before(target);
  ZDrawerToZBitmap drawer(&target);
  drawer.textHalo = 255;
  for (int32_t mode = 1; mode < kDrawModeCount; ++mode)
    drawer.DrawAlignedText(&font_, rect, ZString("Hello, World!"), 0x19, clear, static_cast<ZDrawMode>(mode));
  EXPECT_TRUE(testsupport::SamePixels(target, before));

  // Slot 26 in Copy: every glyph box becomes white of alpha 0, the later
  // glyph winning where boxes overlap; nothing else changes.
  drawer.AlignedTextOut(&font_, rect, ZString("Hello, World!"), 0x19, clear, kDrawCopy);
  const std::vector<Glyph> glyphs = GlyphsOf(font_, "Hello, World!", rect, 0x19);
  for (int32_t y = 0; y < target.Height(); ++y)
    for (int32_t x = 0; x < target.Width(); ++x) {
      bool inBox = false;
      for (const Glyph& g : glyphs) inBox |= g.box.Contains(x, y);
      ASSERT_EQ(target.Pixel(x, y), inBox ? 0x00FFFFFFu : before.Pixel(x, y)) << x << "," << y;
    }
  // The Copy text loop other code calls directly is the same.
  ZBitmap direct(before);
  AlignedTextOutCopy(direct, rect, ZString("Hello, World!"), &font_, 0x19, &clear);
  EXPECT_TRUE(testsupport::SamePixels(direct, target));
}

TEST_F(ZTextDrawingTest, TheHaloIsTheInverseColourDrawnFirstOnePixelRightAndDown) {
  ASSERT_GE(font_.Instance()->LineHeight(), 11);
  ZFont small;
  Select(small, 7);
  ASSERT_LT(small.Instance()->LineHeight(), 11);
  const ZRect rect{2, 2, 101, 21};
  const ZColor colour(0xFF202020u);
  for (ZFont* font : {&font_, &small}) {
    ZBitmap withHalo(110, 26);
    ZDrawerToZBitmap drawer(&withHalo);
    drawer.textHalo = 255;
    drawer.DrawAlignedText(font, rect, ZString("Halo text"), 0x18, colour, kDrawAlphaBlend);
    // By hand: the opaque 0xDF halo at rect + 1, then the text over it.
    ZBitmap byHand(110, 26);
    ZDrawerToZBitmap plain(&byHand);
    if (font == &font_)
      plain.AlignedTextOut(font, ZRect{3, 3, 102, 22}, ZString("Halo text"), 0x18, ZColor(0xFFDFDFDFu),
                           kDrawAlphaBlend);
    plain.AlignedTextOut(font, rect, ZString("Halo text"), 0x18, colour, kDrawAlphaBlend);
    ASSERT_TRUE(testsupport::SamePixels(withHalo, byHand)) << "line height " << font->Instance()->LineHeight();
  }
  // The halo's strength scales with the colour's alpha: (129 * 128) >> 8.
  TextRecorder recorder;
  recorder.textHalo = 128;
  recorder.DrawAlignedText(&font_, rect, ZString("x"), 0x18, ZColor(0x80203040u), kDrawScreen);
  ASSERT_EQ(recorder.calls.size(), 2u);
  EXPECT_EQ(recorder.calls[0].colour.Word(), 0x40DFCFBFu);
  EXPECT_EQ(recorder.calls[0].rect, (ZRect{3, 3, 102, 22}));
  EXPECT_EQ(recorder.calls[0].mode, kDrawScreen);
  EXPECT_EQ(recorder.calls[1].colour.Word(), 0x80203040u);
  EXPECT_EQ(recorder.calls[1].rect, rect);
  // A strength that rounds to 0 draws no halo: (2 * 100) >> 8 = 0.
  TextRecorder faint;
  faint.textHalo = 100;
  faint.DrawAlignedText(&font_, rect, ZString("x"), 0x18, ZColor(0x01203040u), kDrawAlphaBlend);
  EXPECT_EQ(faint.calls.size(), 1u);
}

TEST_F(ZTextDrawingTest, TheOriginIsAddedOnceOnAnyDrawer) {
  TextRecorder recorder;
  recorder.origin = ZPoint{100, 20};
  recorder.DrawAlignedText(&font_, ZRect{0, 0, 99, 19}, ZString("x"), 0x19, ZColor(0xFF000000u), kDrawAlphaBlend);
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].rect, (ZRect{100, 20, 199, 39}));
  EXPECT_EQ(recorder.calls[0].flags, 0x19);
  // Through an offset drawer onto the software drawer: the same pixels as
  // the moved rectangle drawn directly.
  ZBitmap moved(220, 48);
  ZDrawerToZBitmap inner(&moved);
  ZOffsetDrawer offset(&inner, ZPoint{100, 20});
  offset.DrawAlignedText(&font_, ZRect{0, 0, 99, 19}, ZString("Caption"), 0x19, ZColor(0xFF102030u), kDrawAlphaBlend);
  ZBitmap direct(220, 48);
  ZDrawerToZBitmap(&direct).AlignedTextOut(&font_, ZRect{100, 20, 199, 39}, ZString("Caption"), 0x19,
                                           ZColor(0xFF102030u), kDrawAlphaBlend);
  EXPECT_TRUE(testsupport::SamePixels(moved, direct));
  EXPECT_GT(ChangedPixels(moved, ZBitmap(220, 48)), 50);
}

TEST_F(ZTextDrawingTest, GlyphsAreClippedByTheClipAloneAndLinesBelowTheRectangleAreDropped) {
  const char* wide = "A caption far wider than its rectangle";
  // Flags 0x18: one line, vertically centred, running past the right edge
  // up to the clip.
  ZBitmap unclipped(320, 30);
  ZDrawerToZBitmap(&unclipped)
      .AlignedTextOut(&font_, ZRect{10, 5, 60, 24}, ZString(wide), 0x18, ZColor(0xFF000000u), kDrawAlphaBlend);
  EXPECT_GT(ChangedArea(unclipped, ZBitmap(320, 30)).right, 150);
  ZBitmap clipped(320, 30);
  clipped.SetClipRect(ZRect{0, 0, 120, 29});
  ZDrawerToZBitmap(&clipped).AlignedTextOut(&font_, ZRect{10, 5, 60, 24}, ZString(wide), 0x18, ZColor(0xFF000000u),
                                            kDrawAlphaBlend);
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 320; ++x)
      ASSERT_EQ(clipped.Pixel(x, y), x <= 120 ? unclipped.Pixel(x, y) : 0xFFFFFFFFu) << x << "," << y;

  // Wrapped text in a rectangle one line high: the second line, whose top
  // lies below the rectangle, is not drawn; two lines high, it is.
  const int32_t line = font_.Instance()->LineHeight();
  ZBitmap oneLine(80, 60);
  ZDrawerToZBitmap(&oneLine).AlignedTextOut(&font_, ZRect{0, 0, 60, line - 1}, ZString("Hello Hello Hello"), 0,
                                            ZColor(0xFF000000u), kDrawAlphaBlend);
  ZBitmap twoLines(80, 60);
  ZDrawerToZBitmap(&twoLines).AlignedTextOut(&font_, ZRect{0, 0, 60, 2 * line - 1}, ZString("Hello Hello Hello"), 0,
                                             ZColor(0xFF000000u), kDrawAlphaBlend);
  EXPECT_LT(ChangedArea(oneLine, ZBitmap(80, 60)).bottom, line + 1);
  EXPECT_GE(ChangedArea(twoLines, ZBitmap(80, 60)).bottom, line + 1);
}

TEST_F(ZTextDrawingTest, ABlankAdvancesAndDrawsNothing) {
  const ZBitmap white(100, 24);
  for (const char* blank : {" ", "\t", "   "}) {
    ZBitmap target(100, 24);
    ZDrawerToZBitmap(&target).AlignedTextOut(&font_, ZRect{0, 0, 99, 23}, ZString(blank), 0x10, ZColor(0xFF000000u),
                                             kDrawCopy);
    EXPECT_EQ(ChangedPixels(target, white), 0);
  }
  ZBitmap spaced(100, 24);
  ZBitmap joined(100, 24);
  ZDrawerToZBitmap(&spaced).AlignedTextOut(&font_, ZRect{0, 0, 99, 23}, ZString("A B"), 0x10, ZColor(0xFF000000u),
                                           kDrawAlphaBlend);
  ZDrawerToZBitmap(&joined).AlignedTextOut(&font_, ZRect{0, 0, 99, 23}, ZString("AB"), 0x10, ZColor(0xFF000000u),
                                           kDrawAlphaBlend);
  const int32_t blankAdvance = font_.AdvanceOf(*font_.GlyphOf(u' '));
  ASSERT_GT(blankAdvance, 0);
  EXPECT_EQ(ChangedArea(spaced, white).right - ChangedArea(joined, white).right, blankAdvance);
}

TEST_F(ZTextDrawingTest, NoFontNoInstanceOrBadModeDrawsNothing) {
  ZFont unselected;
  ZBitmap target(60, 20);
  const ZBitmap before(target);
  ZDrawerToZBitmap drawer(&target);
  drawer.textHalo = 255;
  for (int32_t mode = -1; mode <= kDrawModeCount; ++mode) {
    const auto m = static_cast<ZDrawMode>(mode);
    drawer.DrawAlignedText(nullptr, ZRect{0, 0, 59, 19}, ZString("Text"), 0, ZColor(0xFF000000u), m);
    drawer.DrawAlignedText(&unselected, ZRect{0, 0, 59, 19}, ZString("Text"), 0, ZColor(0xFF000000u), m);
    drawer.AlignedTextOut(&unselected, ZRect{0, 0, 59, 19}, ZString("Text"), 0, ZColor(0xFF000000u), m);
    drawer.AlignedTextOut(&font_, ZRect{0, 0, 59, 19}, ZString(""), 0, ZColor(0xFF000000u), m);
    if (!IsDrawingMode(mode))
      drawer.DrawAlignedText(&font_, ZRect{0, 0, 59, 19}, ZString("Text"), 0, ZColor(0xFF000000u), m);
  }
  EXPECT_TRUE(testsupport::SamePixels(target, before));
  TextRecorder recorder;
  recorder.DrawAlignedText(&unselected, ZRect{0, 0, 59, 19}, ZString("Text"), 0, ZColor(0xFF000000u), kDrawCopy);
  EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(ZTextDrawingTest, CachedGlyphsDrawWithoutAllocating) {
  // A short text is copied inline and a long one shares its characters,
  // so once the glyphs are cached nothing is allocated, halo included.
  const ZString shortText("Level -12.5 dB");
  const ZString longText(std::u16string(120, u'm'));
  ZBitmap target(400, 40);
  ZDrawerToZBitmap drawer(&target);
  drawer.textHalo = 200;
  for (const ZString* text : {&shortText, &longText})
    drawer.DrawAlignedText(&font_, ZRect{0, 0, 399, 39}, *text, 0x19, ZColor(0xFF102030u), kDrawAlphaBlend);
  ZAllocationScope scope;
  for (int32_t mode = 1; mode < kDrawModeCount; ++mode)
    for (const ZString* text : {&shortText, &longText})
      drawer.DrawAlignedText(&font_, ZRect{0, 0, 399, 39}, *text, 0x19, ZColor(0xFF102030u),
                             static_cast<ZDrawMode>(mode));
  EXPECT_EQ(scope.Count(), 0);
}

std::vector<std::u16string>* gTextReports = nullptr;

// Raises in the text slot once `callsBefore` calls have passed.
class FailingTextDrawer : public TextRecorder {
 public:
  void AlignedTextOut(ZFont* font, ZRect rect, const ZString& text, uint8_t flags, ZColor color,
                      ZDrawMode mode) override {
    if (callsBefore-- <= 0) {
      if (frameworkError) throw ZException(ZString("stop"));
      throw std::runtime_error("broken");
    }
    TextRecorder::AlignedTextOut(font, rect, text, flags, color, mode);
  }
  int callsBefore = 0;
  bool frameworkError = false;
};

TEST_F(ZTextDrawingTest, AnExceptionInTheSlotIsReportedByTheHelperWhichReturns) {
  std::vector<std::u16string> reports;
  gTextReports = &reports;
  ZSetReportObserver([](const ZString& text) { gTextReports->push_back(text.ToU16()); });
  FailingTextDrawer drawer;
  drawer.textHalo = 255;
  drawer.callsBefore = 1;  // the halo passes, the text raises
  drawer.DrawAlignedText(&font_, ZRect{0, 0, 99, 19}, ZString("x"), 0, ZColor(0xFF000000u), kDrawAlphaBlend);
  drawer.frameworkError = true;
  drawer.callsBefore = 0;
  drawer.DrawAlignedText(&font_, ZRect{0, 0, 99, 19}, ZString("x"), 0, ZColor(0xFF000000u), kDrawAlphaBlend);
  ZSetReportObserver(nullptr);
  gTextReports = nullptr;
  ASSERT_EQ(reports.size(), 1u);  // a framework exception ends the call silently
  EXPECT_EQ(reports[0], u"SYSTEM EXCEPTION! ZDrawer::DrawAlignedText");
  EXPECT_EQ(drawer.calls.size(), 1u);
}

}  // namespace ZTextDrawingTest
