// Painting by control type over the built-in sheet: types without an
// element paint nothing and take their parent's inversion, knobs find
// their record through their nearest container, and trackers, frames and
// progress bars are painted by their records.
#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZValueControl.h"
#include "gui/styles/ZTexturedStyle.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZTestBaseStyle.h"

namespace paint_by_type_test {

namespace {

using testsupport::SolidBitmap;

constexpr uint32_t kBackground = 0xFF102030u;

bool SamePixels(const ZBitmap& a, const ZBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

bool Untouched(const ZBitmap& bitmap) {
  return SamePixels(bitmap, SolidBitmap(bitmap.Width(), bitmap.Height(), kBackground));
}

}  // namespace

class ZPaintByType : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
    style.Initialize(nullptr);
  }
  ZBitmap PaintedBy(ZControl& control, bool* result = nullptr) {
    ZBitmap target = SolidBitmap(control.Width(), control.Height(), kBackground);
    ZDrawerToZBitmap drawer(&target);
    const bool painted = style.PaintElement(&control, drawer);
    if (result != nullptr) *result = painted;
    return target;
  }
  ZTexturedStyle style;
};

TEST_F(ZPaintByType, TypesWithoutElementPaintNothingAndTakeTheParentsInversion) {
  ZControl panel;
  panel.ControlType = 3;
  panel.SetBounds(0, 0, 60, 30);
  for (int32_t type : {0, 1, 7, 25}) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    ZControl child(&panel);
    child.ControlType = type;
    child.SetBounds(0, 0, 20, 10);
    bool result = false;
    EXPECT_TRUE(Untouched(PaintedBy(child, &result)));
    EXPECT_TRUE(result);
    for (bool inverted : {true, false}) {
      panel.SetLookInverted(inverted);
      child.SetLookInverted(!inverted);
      style.UpdateContentInversion(&child);
      EXPECT_EQ(child.IsLookInverted(), inverted);
    }
  }
  // Without a parent the flag is cleared; a control of its parent's look
  // is left as it is.
  ZControl alone;
  alone.ControlType = 7;
  alone.SetLookInverted(true);
  style.UpdateContentInversion(&alone);
  EXPECT_FALSE(alone.IsLookInverted());
  alone.ParentLook = true;
  alone.SetLookInverted(true);
  style.UpdateContentInversion(&alone);
  EXPECT_TRUE(alone.IsLookInverted());
}

TEST_F(ZPaintByType, KnobsFindTheirRecordThroughTheirNearestContainer) {
  ZControl window, display(&window), panelInDisplay(&display), control(&window);
  window.ControlType = 2;
  display.ControlType = 5;
  panelInDisplay.ControlType = 3;
  control.ControlType = 4;
  ZControl* parents[] = {nullptr, &window, &display, &panelInDisplay, &control};
  // The built-in sheet enables no variant: every knob uses "knob", every
  // rotator "rotator".
  for (ZControl* parent : parents) {
    ZControl knob(parent), rotator(parent);
    knob.ControlType = 14;
    rotator.ControlType = 13;
    EXPECT_EQ(&style.KnobElementOf(&knob), &style.knob);
    EXPECT_EQ(&style.KnobElementOf(&rotator), &style.rotator);
  }
  // With the display variant in use, only a knob whose nearest container
  // is the display takes it.
  style.knobInUse[1] = &style.knobVariants[1];
  const ZKnobElement* expected[] = {&style.knob, &style.knob, &style.knobVariants[1], &style.knob, &style.knob};
  for (int32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    ZControl knob(parents[i]);
    knob.ControlType = 14;
    EXPECT_EQ(&style.KnobElementOf(&knob), expected[i]);
  }
}

TEST_F(ZPaintByType, RecordsPaintTheirTypes) {
  // A tracker without a value object shows both values absent.
  ZValueControl tracker;
  tracker.ControlType = 11;
  tracker.SetBounds(0, 0, 80, 20);
  ZBitmap expected = SolidBitmap(80, 20, kBackground);
  {
    ZDrawerToZBitmap drawer(&expected);
    style.tracker.Paint(&tracker, drawer, ZTrackerElement::kNoValue, ZTrackerElement::kNoValue, ZRect{0, 0, 79, 19},
                        tracker.GetStyleState(), false);
  }
  const ZBitmap tracked = PaintedBy(tracker);
  EXPECT_FALSE(Untouched(tracked));
  EXPECT_TRUE(SamePixels(tracked, expected));

  // A panel is its frame.
  ZControl panel;
  panel.ControlType = 3;
  panel.SetBounds(0, 0, 40, 30);
  ZBitmap frame = SolidBitmap(40, 30, kBackground);
  {
    ZDrawerToZBitmap drawer(&frame);
    style.panelFrame.Paint(&panel, drawer, ZRect{0, 0, 39, 29}, panel.GetStyleState());
  }
  const ZBitmap framed = PaintedBy(panel);
  EXPECT_FALSE(Untouched(framed));
  EXPECT_TRUE(SamePixels(framed, frame));

  // A progress bar shows its fraction from 0.
  ZValueControl bar;
  bar.ControlType = 21;
  bar.SetBounds(0, 0, 80, 50);
  bar.Minimum = 0.0;
  bar.Maximum = 4.0;
  bar.Position = 1.0;
  ZBitmap quarter = SolidBitmap(80, 50, kBackground);
  {
    ZDrawerToZBitmap drawer(&quarter);
    style.progressBar.Paint(&bar, drawer, 0.0, 0.25, ZRect{0, 0, 79, 49}, bar.GetStyleState(), false);
  }
  EXPECT_TRUE(SamePixels(PaintedBy(bar), quarter));
}

}  // namespace paint_by_type_test
