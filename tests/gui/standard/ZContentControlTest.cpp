// The content control: what an empty caption measures and paints, the size
// flags, a caption replaced from another thread while the GUI thread
// paints, the inverted look's contrast colour, and a vertical text that
// follows a change of style.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "gui/standard/ZContentControl.h"
#include "tests/gui/standard/ZStandardFixture.h"
#include <string>

namespace content_control_test {

// Checks how a content control measures, paints and replaces the caption it holds. The tests build
// a control under the fixture's window, then compare GetContentSize with expected numbers or paint
// into a bitmap of plain background and look for changed pixels. One test lets a second thread
// replace the caption while the main thread paints, and another swaps the window's style and
// expects a fresh measurement.
class ZContentControlTest : public testsupport::StandardControlsFixture {};

TEST_F(ZContentControlTest, AnEmptyCaptionMeasuresNothingAndPaintsOnlyTheBackground) {
  ZContentControl control(&window);
  ASSERT_TRUE(*control.GetContentSlot()) << "a content control always holds a content";
  // Started away from zero, so the zeros below can only come from the call.
  int32_t w = 7, h = 9;
  control.GetContentSize(w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  control.SetBounds(0, 0, 30, 14);
  control.ControlType = 1;
  EXPECT_TRUE(AllOf(Painted(control), testsupport::kStandardBackground));
}

TEST_F(ZContentControlTest, OnlyTheDimensionsOfTheSetSizeFlagsAreWritten) {
  ZContentControl control(&window, ZString("c"), ZControlContentRef::FromString(ZString("Level"), 24));
  // Measured first with the flags a new control has; both sizes above 0 show that these write
  // width and height.
  int32_t fullW = 0, fullH = 0;
  control.GetContentSize(fullW, fullH);
  ASSERT_GT(fullW, 0);
  ASSERT_GT(fullH, 0);
  struct Case {
    uint8_t flags;
    int32_t width, height;
  } cases[] = {{ZContentControl::kContentSetsWidth, fullW, -1},
               {ZContentControl::kContentSetsHeight, -1, fullH},
               {0, -1, -1}};
  for (const Case& c : cases) {
    control.SizeFlags = c.flags;
    // The -1 marks a dimension that was not written: with only the width flag set, w becomes fullW
    // and h stays -1.
    int32_t w = -1, h = -1;
    control.GetContentSize(w, h);
    EXPECT_EQ(w, c.width) << int(c.flags);
    EXPECT_EQ(h, c.height) << int(c.flags);
  }
}

TEST_F(ZContentControlTest, TheInvertedLookFillsWithTheContrastOfColourOne) {
  // Alpha passes through unchanged. For 0x102040 the largest channel, 0x40, rises to 0xFF and the
  // others grow with it, cut to whole numbers: 16 * 255 / 64 gives 63 (0x3F) and 32 * 255 / 64
  // gives 127 (0x7F).
  struct Case {
    uint32_t in, out;
  } cases[] = {
      {0x80102040u, 0x803F7FFFu},  // dark: the brightest of the same hue
      {0xFFC0A080u, 0xFF000000u},  // light: black
      {0x40000000u, 0x40FFFFFFu},  // black: white
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZContentControl::ContrastColor(ZColor(c.in)).Word(), c.out) << std::hex << c.in;
  ZContentControl control(&window);
  control.ControlType = 1;
  control.SetBounds(0, 0, 6, 4);
  control.SetLookInverted(true);
  EXPECT_FALSE(AllOf(Painted(control), testsupport::kStandardBackground));
}

TEST_F(ZContentControlTest, ACaptionReplacedFromAnotherThreadIsNeverPaintedFreed) {
  ZContentControl control(&window, ZString("meter"), ZControlContentRef::FromString(ZString("-12.0 dB"), 24));
  control.SetBounds(0, 0, 60, 16);
  // The picture and its drawer belong to the painting thread; the writer shares only the control
  // and the done flag.
  ZBitmap picture = testsupport::SolidBitmap(60, 16, testsupport::kStandardBackground);
  ZDrawerToZBitmap inner(&picture);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    int32_t n = 0;
    while (!done.load(std::memory_order_acquire))
      control.SetContent(ZControlContentRef::FromString(ZString::FromCString(std::to_string(n++ % 100).c_str()), 24));
  });
  // Nothing is asserted inside the loop: a caption released under the painter would show as a
  // crash or in a memory checker, and the many rounds give the threads chances to overlap.
  for (int32_t i = 0; i < 10000; ++i) {
    ZControlDrawer drawer(&inner, ZPoint{0, 0});
    drawer.control = &control;
    drawer.style = &style;
    drawer.stateFlags = 1;
    control.PaintContent(drawer);
  }
  // The writer refers to done and control by reference, so it has to be stopped and joined before
  // either goes out of scope.
  done.store(true, std::memory_order_release);
  writer.join();
  EXPECT_TRUE(control.GetContent(0, 0, nullptr)->HasText());
}

TEST_F(ZContentControlTest, AVerticalTextIsRenderedAgainWithTheNewStylesFont) {
  ZContentControl control(&window);
  control.SetVerticalText(ZString("Output"), 1);
  int32_t w1 = 0, h1 = 0;
  control.GetContentSize(w1, h1);
  ASSERT_GT(h1, w1) << "the text stands upright";
  // Arranged, as the layout pass does: the style has prepared it.
  window.UpdateVisibleRect();
  control.UpdateVisibleRect();
  ZTexturedStyle larger;
  Load(larger, "1.5");
  window.SetStyle(&larger);
  int32_t w2 = 0, h2 = 0;
  control.GetContentSize(w2, h2);
  // Asks for more than a quarter extra, so a height of 40 has to grow beyond 50; rounding alone
  // cannot reach that.
  EXPECT_GT(h2, h1 + h1 / 4) << "rendered with the larger font, not the cached mask";
  EXPECT_GT(w2, w1);
  // The window belongs to the fixture and outlives larger, so it must get the fixture's style back
  // before larger is destroyed.
  window.SetStyle(&style);
}

}  // namespace content_control_test
