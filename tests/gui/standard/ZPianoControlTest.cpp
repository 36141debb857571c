// The piano over the textured style at scale 1 (a unit is a pixel): the
// octave's C shade, the keyboard's width and its last key, presses on and
// between keys, the wheel and the zoom, arrays shorter than the keys, and
// marked and highlighted keys painted.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/ZEvent.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/standard/ZPianoControl.h"
#include "tests/gui/standard/ZStandardFixture.h"
#include "tests/support/ZGoldenImage.h"

namespace piano_control_test {

class ZPianoFixture : public testsupport::StandardControlsFixture {};

class Counter : public ZEventReceiver {
 public:
  void On(ZControlNotice*) { ++count; }
  int count = 0;
};

// The last argument is used by wheel events, where it carries the signed rotation; presses leave
// it at 0.
ZControlEvent Event(int32_t type, int32_t x, int32_t y, int32_t value = 0) {
  ZControlEvent e;
  e.type = type;
  e.x = x;
  e.y = y;
  e.value = value;
  return e;
}

// 12 and 13 sit on either side of the limit: exactly one octave keeps C like the other keys, and
// one key more gives it a shade of its own.
TEST_F(ZPianoFixture, OnlyKeyboardsOfMoreThanAnOctaveShadeTheirCs) {
  for (const int32_t keys : {12, 13}) {
    ZPianoControl piano(&window, ZString("p"), 0);
    piano.KeyCount = keys;
    piano.SelectKey(5, false);  // an F: C and D keep their own shades
    piano.SetBounds(0, 0, 200, 60);
    piano.UpdateVisibleRect();
    const ZBitmap picture = Painted(piano);
    // LowerKeys is indexed by key number with the black keys counted, so D is entry 2. The
    // rectangles are read after the paint.
    const ZRect c = piano.LowerKeys[0], d = piano.LowerKeys[2];
    const uint32_t cPixel = picture.Pixel(c.left + 2, c.top), dPixel = picture.Pixel(d.left + 2, d.top);
    if (keys == 12) {
      EXPECT_EQ(cPixel, dPixel);
    } else {
      EXPECT_NE(cPixel, dPixel);
    }
  }
}

TEST_F(ZPianoFixture, TheLastKeyEndsBeyondTheNominalWidth) {
  ZPianoControl piano(&window, ZString("p"), 1);
  piano.SetBounds(0, 0, 400, 60);
  piano.UpdateVisibleRect();
  EXPECT_EQ(piano.TotalWidth(), 1194);
  Painted(piano);
  const int32_t origin = piano.ClientRect.left;
  // The right edge is inclusive, hence the + 1. The last key ends at 1198, four pixels past
  // TotalWidth, so that width can't be used as the end of the keys.
  EXPECT_EQ(piano.LowerKeys[127].right + 1 - origin, 1198);
}

TEST_F(ZPianoFixture, PressesOnTheCurrentKeyAndBetweenKeysOnlyReportThePress) {
  ZPianoControl piano(&window, ZString("p"), 1);
  piano.SetBounds(0, 0, 400, 60);
  piano.UpdateVisibleRect();
  Painted(piano);
  Counter changed, pressed;
  piano.Changed.AddListener(&changed, &Counter::On);
  piano.KeyPressed.AddListener(&pressed, &Counter::On);
  const ZRect c = piano.LowerKeys[0], d = piano.LowerKeys[2];
  // With inclusive edges a difference of 2 leaves a single free pixel, c.right + 1, that belongs
  // to neither key. The first press depends on it.
  ASSERT_EQ(d.left - c.right, 2);
  piano.OnEvent(Event(ZControlEvent::kLeftDown, c.right + 1, c.top + 2));
  // The notices are queued, so the counters only move once the pending events have run.
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(pressed.count, 1);
  EXPECT_EQ(changed.count, 0);
  piano.OnEvent(Event(ZControlEvent::kLeftDown, d.left + 1, d.top + 2));
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(piano.SelectedKey(), 2);
  EXPECT_EQ(changed.count, 1);
  piano.OnEvent(Event(ZControlEvent::kLeftDown, d.left + 1, d.top + 2));
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(changed.count, 1);
  // The press in the gap and both presses on D are reported, though just one of them changed the
  // selection.
  EXPECT_EQ(pressed.count, 3);
}

TEST_F(ZPianoFixture, TheWheelScrollsTwentyPixelsANotchAndTheZoomStaysWithinOneAndSixteen) {
  ZPianoControl piano(&window, ZString("p"), 1);
  piano.SetBounds(0, 0, 400, 60);
  piano.UpdateVisibleRect();
  piano.SetScroll(100);
  // 120 is one notch, so 240 is two and scrolls 2 * 20 pixels, from 100 to 140.
  piano.OnEvent(Event(ZControlEvent::kWheel, 10, 10, 240));
  EXPECT_EQ(piano.CurrentScroll(), 140);
  // A quarter of a notch still scrolls a whole step of 20.
  piano.OnEvent(Event(ZControlEvent::kWheel, 10, 10, 30));
  EXPECT_EQ(piano.CurrentScroll(), 160);
  piano.OnEvent(Event(ZControlEvent::kWheel, 10, 10, -120));
  EXPECT_EQ(piano.CurrentScroll(), 140);
  for (int i = 0; i < 20; ++i) piano.OnZoomIn(nullptr);
  EXPECT_EQ(piano.Zoom(), 16);
  // Even in steps of one, 15 calls would lead from 16 down to 1; the remaining ones check that the
  // zoom stops there.
  for (int i = 0; i < 20; ++i) piano.OnZoomOut(nullptr);
  EXPECT_EQ(piano.Zoom(), 1);
}

TEST_F(ZPianoFixture, ArraysShorterThanTheKeysLeaveTheRestUnset) {
  ZPianoControl piano(&window, ZString("p"), 0);
  std::vector<uint8_t> marks(64, 0);
  // The piano works on the vector's own storage, as the mark written by the press below shows. The
  // vector must therefore outlive the piano's use of it and not be resized meanwhile.
  piano.Marks = marks;
  piano.SetBounds(0, 0, 1194, 60);
  piano.UpdateVisibleRect();
  Painted(piano);
  const ZRect key = piano.LowerKeys[100];
  // Key 100 has no entry among the 64 marks, so this press must not write to the array.
  piano.OnEvent(Event(ZControlEvent::kLeftDown, key.left + 1, key.top + 1));
  const ZRect inside = piano.LowerKeys[60];
  piano.OnEvent(Event(ZControlEvent::kLeftDown, inside.left + 1, inside.top + 1));
  EXPECT_EQ(marks[60], 1);
  ZGlobalPendingEvents().ExecuteAll();
}

TEST_F(ZPianoFixture, MarkedAndHighlightedKeysTakeTheBothColour) {
  ZPianoControl piano(&window, ZString("p"), 0);
  piano.KeyCount = 24;
  std::vector<uint8_t> marks(24, 0), highlights(24, 0);
  // Key 2 is only marked, key 9 only highlighted, and keys 4 and 6 are both. Of these two, 4 is a
  // white key and 6 a black one, so the picture covers the shared colour on either kind.
  marks[2] = marks[4] = marks[6] = 1;
  highlights[4] = highlights[6] = highlights[9] = 1;
  piano.Marks = marks;
  piano.Highlights = highlights;
  piano.MarkedColor.custom = ZColor(0xFF3070E0u);
  piano.HighlightColor.custom = ZColor(0xFFE0A030u);
  piano.BothColor.custom = ZColor(0xFF40C040u);
  piano.SetBounds(0, 0, 224, 60);
  piano.UpdateVisibleRect();
  testsupport::ExpectMatchesGolden(Painted(piano), SOLMERION_GOLDEN_DIR, "widgets-piano.png", 2);
  ZGlobalPendingEvents().ExecuteAll();
}

}  // namespace piano_control_test
