// The software drawer's frame: size and clip from its target, style
// queries through its style for its control, the adapters, and drawing
// slots that leave the target alone for bad modes and an empty clip.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/ZString.h"
#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "tests/support/ZScriptedStyle.h"
#include "tests/support/ZTestImage.h"

namespace ZDrawerToZBitmapTest {

// Stands for a control: the drawer only passes its address along.
const ZControl* FakeControl() { return reinterpret_cast<const ZControl*>(uintptr_t{0x1000}); }

// Every drawing slot once, with arguments that would draw inside a 100 x
// 50 target were the mode and clip good.
void CallEveryDrawingSlot(ZDrawer& drawer, ZDrawMode mode, const ZBitmap& source, const ZAlphaMask& mask) {
  // The rectangle, the points and the 8 x 8 source area are all valid, so when nothing appears,
  // the mode or the clip must be the cause.
  const ZRect r{2, 3, 40, 30};
  const ZRect sr{0, 0, 7, 7};
  const ZColor c(0x80C08040u);
  // The slots that take a pen have no mode parameter, so the mode under test reaches them through
  // this field.
  const ZPen pen{c, 1, mode};
  ZPointArray points;
  points.Add(ZPoint{1, 1});
  points.Add(ZPoint{30, 5});
  points.Add(ZPoint{10, 20});
  ZPointFArray pointsF;
  pointsF.Add(ZPointF{1.5, 1.5});
  pointsF.Add(ZPointF{30.5, 5.0});
  pointsF.Add(ZPointF{10.0, 20.5});
  // Slots with several overloads are called in each form used here: pointer and reference sources,
  // integer and floating-point rectangles.
  drawer.PatBlt(r, &source, sr, 200, mode);
  drawer.BitBlt(r, &source, ZPoint{0, 0}, 200, mode);
  drawer.AlphaMask(r, &mask, ZPoint{0, 0}, c, mode);
  drawer.StretchBlt(r, &source, sr, 200, mode);
  drawer.StretchBlt(ZRectF{2.4, 3.6, 40.2, 30.5}, &source, sr, 200, mode);
  drawer.AlphaMask(r, mask, ZPoint{0, 0}, c, mode);
  drawer.BitBlt(r, source, ZPoint{0, 0}, 200, mode);
  drawer.StretchBltH(r, &source, sr, 200, mode);
  drawer.StretchBltV(r, &source, sr, 200, mode);
  drawer.RotatedBlt(r, &source, sr, 0.5f, 200, mode);
  drawer.StretchBltArc(r, &source, sr, 0.0, 2.0, 200, mode);
  drawer.AlignedTextOut(nullptr, r, ZString("Text"), 0, c, mode);
  // LineTo takes only an end point, so the line starts from a stored pen position. Two calls in a
  // row make the second start where the first one left the pen.
  drawer.LineTo(ZPoint{5, 5}, pen);
  drawer.LineTo(ZPoint{30, 20}, pen);
  drawer.Line(ZPoint{0, 0}, ZPoint{40, 30}, pen);
  drawer.LineToF(ZPointF{3.5, 3.5}, pen);
  drawer.LineToF(ZPointF{20.5, 9.5}, pen);
  drawer.LineToF(ZPointF{1.0, 1.0}, ZPointF{35.5, 25.5}, pen);
  drawer.LineToF();
  drawer.Rectangle(r, c, mode);
  drawer.FillRectangle(r, c, mode);
  // The corners are given in reverse order, so a fill that swaps them is also covered.
  drawer.FillRectangle(ZRect{40, 30, 2, 3}, c, mode);
  // The two gradient calls cover both directions, 1 for columns and 0 for rows, and the second
  // also fades to a colour with alpha 0.
  drawer.FillRectangleGradient(r, c, ZColor(0xFF102030u), 1, mode);
  drawer.FillRectangleGradient(r, c, ZColor(0x00102030u), 0, mode);
  drawer.RoundRectangle(r, 4, c, mode);
  drawer.FillRoundRectangle(r, 4, c, mode);
  drawer.Circle(ZPoint{20, 20}, 8, c, mode);
  drawer.FillCircle(ZPoint{20, 20}, 8, c, mode);
  drawer.FillTriangle(ZPoint{1, 1}, ZPoint{30, 5}, ZPoint{10, 20}, c, mode);
  drawer.PolyLine(points, pen, ZPoint{0, 0});
  drawer.PolyLineF(pointsF, pen, ZPoint{0, 0});
  drawer.FillPolygon(points, c, mode, ZPoint{0, 0});
  drawer.FillPolygon(pointsF, c, mode, ZPoint{0, 0});
  drawer.PaintHorizontalPolyLine(pointsF, pen, ZPoint{0, 0});
  drawer.PaintHorizontalGraph(pointsF, 40, c, c, mode, ZPoint{0, 0});
  drawer.PaintHorizontalIntervalGraph(pointsF, pointsF, c, mode, ZPoint{0, 0});
}

// A patterned target with an untouched copy of it, and a source and mask for the drawing slots.
// Tests compare bitmap with before to detect any changed pixel.
struct Target {
  Target() : bitmap(100, 50), before(100, 50), source(8, 8) {
    testsupport::FillPatterned(bitmap, 3, false);
    testsupport::FillPatterned(source, 4, false);
    mask.SetSize(8, 8);
    testsupport::FillPatterned(mask, 5);
    // The copy has to follow the pattern fill. Taken earlier, it would differ from the bitmap
    // before any slot had run.
    before.Assign(bitmap);
  }
  ZBitmap bitmap, before, source;
  ZAlphaMask mask;
};

// Clip rectangles hold inclusive corners, so the full clip of a 100 x 50 bitmap ends at 99 and 49.
TEST(ZDrawerToZBitmapTest, SizeAndClipAreTheTargetsAndClampedToIt) {
  ZBitmap bitmap(100, 50);
  ZDrawerToZBitmap drawer(&bitmap);
  EXPECT_EQ(drawer.GetWidth(), 100);
  EXPECT_EQ(drawer.GetHeight(), 50);
  EXPECT_EQ(drawer.GetClipRect(), (ZRect{0, 0, 99, 49}));
  drawer.SetClipRect(ZRect{-5, -5, 10000, 10000});
  EXPECT_EQ(drawer.GetClipRect(), (ZRect{0, 0, 99, 49}));
  // Left is greater than right, but each edge lies inside the bitmap. The clip is kept as given
  // and its corners are not swapped, since swapping would turn an empty clip into a visible one.
  drawer.SetClipRect(ZRect{20, 0, 10, 49});
  EXPECT_EQ(drawer.GetClipRect(), (ZRect{20, 0, 10, 49}));  // what the bitmap holds: covers nothing

  // The clip belongs to the bitmap: a second drawer sees it and changes it.
  ZDrawerToZBitmap other(&bitmap);
  EXPECT_EQ(other.GetClipRect(), (ZRect{20, 0, 10, 49}));
  other.SetClipRect(ZRect{1, 2, 3, 4});
  EXPECT_EQ(drawer.GetClipRect(), (ZRect{1, 2, 3, 4}));
}

TEST(ZDrawerToZBitmapTest, NoSlotDrawsWithABadModeOrAClipThatCoversNothing) {
  Target t;
  ZDrawerToZBitmap drawer(&t.bitmap);
  // The valid modes run from 1 to kDrawModeCount - 1. These values try zero, negative numbers and
  // numbers past the end, including both a near and a far one.
  for (int32_t mode : {0, 27, -1, 1000, INT32_MIN}) {
    CallEveryDrawingSlot(drawer, static_cast<ZDrawMode>(mode), t.source, t.mask);
    // The target is not reset between modes, so once a slot has drawn, the later modes fail too.
    // The first mode reported is the one to look at.
    EXPECT_TRUE(testsupport::SamePixels(t.bitmap, t.before)) << "mode " << mode;
  }
  // From here on the modes are valid, so only the empty clip can keep the slots from drawing.
  drawer.SetClipRect(ZRect{20, 0, 10, 49});
  for (int32_t mode = 1; mode < kDrawModeCount; ++mode) {
    CallEveryDrawingSlot(drawer, static_cast<ZDrawMode>(mode), t.source, t.mask);
    EXPECT_TRUE(testsupport::SamePixels(t.bitmap, t.before)) << kDrawModeNames[mode];
  }
  // The slots must also leave the clip itself as it was set, without resetting or reordering it.
  EXPECT_EQ(t.bitmap.GetClip(), (ZRect{20, 0, 10, 49}));
}

TEST(ZDrawerToZBitmapTest, WithoutTargetOrStyleEverySlotAnswersNothing) {
  ZDrawerToZBitmap drawer;
  EXPECT_EQ(drawer.GetWidth(), 0);
  EXPECT_EQ(drawer.GetHeight(), 0);
  EXPECT_TRUE(drawer.GetClipRect().IsEmpty());
  // There is no bitmap to hold a clip, so this call only has to return.
  drawer.SetClipRect(ZRect{0, 0, 9, 9});
  // This only supplies a source and a mask. Its bitmap is never given to the drawer, which stays
  // without a target.
  Target t;
  for (int32_t mode = 0; mode < kDrawModeCount; ++mode)
    CallEveryDrawingSlot(drawer, static_cast<ZDrawMode>(mode), t.source, t.mask);
  drawer.SetPixel(ZPoint{1, 1}, ZColor(0xFFFFFFFFu));
  EXPECT_EQ(drawer.GetIcon(1), nullptr);
  EXPECT_EQ(drawer.GetStyleBitmap(1), nullptr);
  EXPECT_EQ(drawer.GetFont(-1), nullptr);
  EXPECT_EQ(drawer.GetColor(3), ZColor());
  // Without a style the answer is the default colour and not the colour passed in. In the same
  // way, the scaling calls below give 0 and not the unscaled 5.
  EXPECT_EQ(drawer.AdjustColor(ZColor(0xFF123456u)), ZColor());
  EXPECT_EQ(drawer.GetMetric(2), 0);
  EXPECT_EQ(drawer.ScaleX(5), 0);
  EXPECT_EQ(drawer.ScaleY(5), 0);
}

// A drawer with no target answers its control's style queries.
TEST(ZDrawerToZBitmapTest, StyleQueriesGoToTheStyleForTheControlAndItsFlags) {
  // The scripted style answers with values that show what it was asked. Colour 0x21 under flags 6
  // comes back as 0xFF002106, with the index and the flags in its two low bytes.
  ZScriptedStyle style;
  ZAlphaMask icon;
  ZBitmap styleBitmap;
  style.icon = &icon;
  style.bitmap = &styleBitmap;
  ZDrawerToZBitmap drawer;
  drawer.style = &style;
  drawer.control = FakeControl();
  drawer.stateFlags = 6;

  // Each query is followed by a look at style.last, which holds the latest call only, so the
  // checks must come before the next query.
  EXPECT_EQ(drawer.GetIcon(11), &icon);
  EXPECT_EQ(style.last.query, "icon");
  EXPECT_EQ(style.last.index, 11);
  EXPECT_EQ(style.last.control, FakeControl());
  EXPECT_EQ(style.last.flags, 6);
  EXPECT_EQ(drawer.GetStyleBitmap(12), &styleBitmap);
  EXPECT_EQ(style.last.index, 12);
  EXPECT_EQ(drawer.GetColor(0x21), ZColor(0xFF002106u));
  // The expected answer inverts red, green and blue and keeps the alpha 0x80, so an unchanged
  // colour would be noticed.
  EXPECT_EQ(drawer.AdjustColor(ZColor(0x80FF0000u)), ZColor(0x8000FFFFu));
  EXPECT_EQ(style.last.flags, 6);
  EXPECT_EQ(drawer.GetMetric(3), 30);
  // The horizontal factor is 2 and the vertical one 3, so 5 becomes 10 and 15, and a mix-up of the
  // two axes would show.
  EXPECT_EQ(drawer.ScaleX(5), 10);
  EXPECT_EQ(drawer.ScaleY(5), 15);

  drawer.SetStateFlags(9);
  EXPECT_EQ(drawer.GetStateFlags(), 9);
  // The returned colour is ignored. The call only makes the style record the flags that the drawer
  // now sends.
  drawer.GetColor(1);
  EXPECT_EQ(style.last.flags, 9);

  // Font -1 is the control's font index, and font 0 without a control.
  drawer.GetFont(-1);
  EXPECT_EQ(style.last.query, "font");
  EXPECT_EQ(style.last.index, 4);
  drawer.control = nullptr;
  drawer.GetFont(-1);
  EXPECT_EQ(style.last.index, 0);
  EXPECT_EQ(style.last.control, nullptr);
  // Only -1 is resolved through the control. An explicit index arrives unchanged, here even with
  // no control set.
  drawer.GetFont(2);
  EXPECT_EQ(style.last.index, 2);
}

// Two drawers share the work: the window drawer supplies size and clip from its own bitmap, while
// style, control and state flags come from the drawer it forwards to.
TEST(ZDrawerToZBitmapTest, WindowDrawerAsksItsForwardDrawerForStyleAndFlags) {
  ZScriptedStyle style;
  ZDrawerToZBitmap styleDrawer;
  styleDrawer.style = &style;
  styleDrawer.control = FakeControl();
  styleDrawer.stateFlags = 2;
  ZBitmap window(20, 10);
  ZWindowBitmapDrawer drawer(&window);
  drawer.style = nullptr;  // never asked: the forward drawer answers
  drawer.forward = &styleDrawer;

  // Index 5 and flags 2 show up in the colour. The flags were set only on the forward drawer, so
  // they must have come from there.
  EXPECT_EQ(drawer.GetColor(5), ZColor(0xFF000502u));
  EXPECT_EQ(style.last.control, FakeControl());
  EXPECT_EQ(drawer.ScaleX(4), 8);
  EXPECT_EQ(drawer.GetMetric(1), 10);
  drawer.SetStateFlags(7);
  // The flags are written to the forward drawer and read back from it, so other users of that
  // drawer see the change as well.
  EXPECT_EQ(styleDrawer.stateFlags, 7);
  EXPECT_EQ(drawer.GetStateFlags(), 7);
  drawer.GetFont(-1);
  EXPECT_EQ(style.last.index, 4);
  // Size and clip stay its own target's.
  EXPECT_EQ(drawer.GetWidth(), 20);
  EXPECT_EQ(drawer.GetClipRect(), (ZRect{0, 0, 19, 9}));

  // With no forward drawer the style answers are the empty ones, and the flags read 0 although 7
  // was set before.
  drawer.forward = nullptr;
  EXPECT_EQ(drawer.GetColor(5), ZColor());
  EXPECT_EQ(drawer.GetStateFlags(), 0);
}

// Records what reaches the integer StretchBlt and the pointer forms of
// AlphaMask and BitBlt.
class AdapterRecorder : public ZDrawerToZBitmap {
 public:
  using ZDrawerToZBitmap::AlphaMask;
  using ZDrawerToZBitmap::BitBlt;
  using ZDrawerToZBitmap::StretchBlt;
  using ZDrawerToZBitmap::ZDrawerToZBitmap;

  // Overriding one overload hides the others of that name in this class, which is why the using
  // declarations above are needed. The override stores its arguments and draws nothing.
  void StretchBlt(ZRect dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) override {
    stretched.push_back(dst);
    lastSource = source;
    lastSourceRect = sourceRect;
    lastAlpha = alpha;
    lastMode = mode;
  }
  // The position in the mask is not recorded, so tests can check only the rectangle, mask, colour
  // and mode.
  void AlphaMask(ZRect dst, const ZAlphaMask* mask, ZPoint, ZColor color, ZDrawMode mode) override {
    masked.push_back(dst);
    lastMask = mask;
    lastColor = color;
    lastMode = mode;
  }
  // The mode is not recorded here, so lastMode still holds the value from an earlier call to
  // another slot.
  void BitBlt(ZRect dst, const ZBitmap* source, ZPoint sourcePos, uint8_t alpha, ZDrawMode) override {
    blitted.push_back(dst);
    lastSource = source;
    lastPos = sourcePos;
    lastAlpha = alpha;
  }

  // These lists keep one rectangle per call and so also count the calls, while the last fields are
  // overwritten. StretchBlt and BitBlt share lastSource and lastAlpha.
  std::vector<ZRect> stretched, masked, blitted;
  const ZBitmap* lastSource = nullptr;
  const ZAlphaMask* lastMask = nullptr;
  ZRect lastSourceRect;
  ZPoint lastPos;
  ZColor lastColor;
  uint8_t lastAlpha = 0;
  int32_t lastMode = 0;
};

TEST(ZDrawerToZBitmapTest, AdaptersReachTheirSlotWithTheSameValues) {
  ZBitmap target(30, 30), source(4, 4);
  ZAlphaMask mask;
  AdapterRecorder recorder(&target);
  // The calls go through the base class, so overloads are chosen there, and the adapters must
  // reach the recorder's overrides by virtual dispatch.
  ZDrawer& drawer = recorder;

  struct Case {
    ZRectF dst;
    ZRect expected;
  };
  // With halves going to even, 0.5 becomes 0, 1.5 becomes 2, and both 9.5 and 10.5 become 10. The
  // value -2147483648.5 lies outside int32 but rounds to INT32_MIN, so the range has to be judged
  // after rounding.
  const Case cases[] = {
      {{0.5, 1.5, 9.5, 10.5}, {0, 2, 10, 10}},  // halves to even
      {{-0.5, -1.5, 2.49, 2.51}, {0, -2, 2, 3}},
      {{2147483647.4, -2147483648.5, 3.0, 4.0}, {INT32_MAX, INT32_MIN, 3, 4}},  // the int32 range's ends
  };
  for (const Case& c : cases) {
    drawer.StretchBlt(c.dst, &source, ZRect{0, 0, 3, 3}, 77, kDrawScreen);
    // The assertion ends the test before back() is called on an empty vector, which would be
    // undefined behaviour.
    ASSERT_FALSE(recorder.stretched.empty());
    EXPECT_EQ(recorder.stretched.back(), c.expected);
  }
  EXPECT_EQ(recorder.lastSource, &source);
  EXPECT_EQ(recorder.lastSourceRect, (ZRect{0, 0, 3, 3}));
  EXPECT_EQ(recorder.lastAlpha, 77);
  EXPECT_EQ(recorder.lastMode, kDrawScreen);
  // A corner that is not finite, or rounds outside int32, draws nothing.
  const double inf = std::numeric_limits<double>::infinity();
  // Each rectangle has one bad corner value among good ones, so every one must be checked.
  // 2147483647.6 would round to 2147483648, one more than int32 can hold.
  const ZRectF refused[] = {{0.0, 0.0, std::nan(""), 4.0}, {-inf, 0.0, 3.0, 4.0}, {0.0, 0.0, 3.0, inf},
                            {2147483647.6, 0.0, 3.0, 4.0}, {0.0, -1e12, 3.0, 4.0}};
  for (const ZRectF& r : refused) drawer.StretchBlt(r, &source, ZRect{0, 0, 3, 3}, 77, kDrawScreen);
  // The three calls are those of the table above, so none of the refused rectangles got through.
  EXPECT_EQ(recorder.stretched.size(), 3u);

  drawer.AlphaMask(ZRect{1, 2, 3, 4}, mask, ZPoint{0, 0}, ZColor(0x11223344u), kDrawAdd);
  ASSERT_EQ(recorder.masked.size(), 1u);
  EXPECT_EQ(recorder.masked[0], (ZRect{1, 2, 3, 4}));
  // Comparing addresses proves that the reference form passes on the caller's own mask and not a
  // copy.
  EXPECT_EQ(recorder.lastMask, &mask);
  EXPECT_EQ(recorder.lastColor, ZColor(0x11223344u));
  drawer.BitBlt(ZRect{5, 6, 7, 8}, source, ZPoint{1, 2}, 9, kDrawCopy);
  ASSERT_EQ(recorder.blitted.size(), 1u);
  EXPECT_EQ(recorder.blitted[0], (ZRect{5, 6, 7, 8}));
  EXPECT_EQ(recorder.lastPos, (ZPoint{1, 2}));
  EXPECT_EQ(recorder.lastAlpha, 9);
}

TEST(ZDrawerToZBitmapTest, BothPensOfEveryBitmapStartAtTheOrigin) {
  // The three ways to make a bitmap are covered: default, by size and by copy. Declarators are
  // initialised in order, so sized exists before copy is built from it.
  ZBitmap empty, sized(3, 3), copy(sized);
  for (const ZBitmap* b : {&empty, &sized, &copy}) {
    EXPECT_EQ(b->penX, 0);
    EXPECT_EQ(b->penY, 0);
    EXPECT_EQ(b->penF, (ZPointF{0.0, 0.0}));
  }
}

}  // namespace ZDrawerToZBitmapTest
