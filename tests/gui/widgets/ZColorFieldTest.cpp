#include <gtest/gtest.h>

#include <cstdint>

#include "core/ZEvent.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZColor.h"
#include "graphics/ZControlDrawer.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/styles/ZTexturedStyle.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZControlNotice.h"
#include "gui/widgets/ZColorField.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZTestBaseStyle.h"

namespace {

// A press or a drag with the left button held, at a point of the control.
void Mouse(ZColorField& field, int32_t type, int32_t x, int32_t y) {
  field.LeftPressed = true;
  ZControlEvent event;
  event.type = type;
  event.x = x;
  event.y = y;
  EXPECT_EQ(field.OnEvent(event), 1);
}

struct FieldChanges : ZEventReceiver {
  void Count(ZControlNotice* notice) { ++count, sender = notice->control; }
  int32_t count = 0;
  ZControl* sender = nullptr;
};

bool SameBitmap(const ZBitmap& a, const ZBitmap& b) {
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

}  // namespace

TEST(ZColorFieldTest, PicksAreClampedToTheFieldAndTheGapCountsAsTheField) {
  struct Case {
    int32_t mode, x, y;
    uint8_t hue, saturation, value;
  };
  // Start: hue 0, saturation 128, value 128.
  const Case cases[] = {
      {0, 40, -30, 0, 40, 255},      // above the top
      {0, 40, 300, 0, 40, 0},        // below the bottom
      {0, -20, 100, 0, 0, 155},      // left of the field
      {0, 260, 0, 0, 255, 255},      // the gap is the field, x 255
      {0, 263, 0, 0, 255, 255},
      {0, 264, 55, 200, 128, 128},   // the bar side sets the hue
      {1, 10, 5, 10, 128, 250},
      {1, 300, 0, 0, 255, 128},
      {2, 30, 100, 30, 155, 128},
      {2, 280, 255, 0, 128, 0},
  };
  for (const Case& c : cases) {
    ZColorField field;
    field.mode = c.mode;
    Mouse(field, ZControlEvent::kLeftDown, c.x, c.y);
    EXPECT_EQ(field.hue, c.hue) << c.mode << " " << c.x << "," << c.y;
    EXPECT_EQ(field.saturation, c.saturation) << c.mode << " " << c.x << "," << c.y;
    EXPECT_EQ(field.value, c.value) << c.mode << " " << c.x << "," << c.y;
  }
}

TEST(ZColorFieldTest, DragsFireDeferredChangesAndAReleasedButtonPicksNothing) {
  ZColorField field;
  FieldChanges changes;
  field.Changed.AddListener(&changes, &FieldChanges::Count);
  Mouse(field, ZControlEvent::kLeftDown, 10, 10);
  Mouse(field, ZControlEvent::kMove, 20, 20);
  EXPECT_EQ(changes.count, 0) << "deferred";
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_GE(changes.count, 1);
  EXPECT_EQ(changes.sender, &field);
  EXPECT_EQ(field.saturation, 20);

  field.LeftPressed = false;
  ZControlEvent move;
  move.type = ZControlEvent::kMove;
  move.x = 100;
  move.y = 100;
  EXPECT_EQ(field.OnEvent(move), 1);
  EXPECT_EQ(field.saturation, 20);
}

TEST(ZColorFieldTest, AnUnknownModeKeepsTheBitmapsButStillFiresChanges) {
  ZColorField field;
  const ZBitmap bar = field.BarBitmap(), picture = field.FieldBitmap();
  field.mode = 3;
  FieldChanges changes;
  field.Changed.AddListener(&changes, &FieldChanges::Count);
  field.hue = 99;
  field.BuildBar();
  field.BuildField();
  Mouse(field, ZControlEvent::kLeftDown, 10, 10);
  Mouse(field, ZControlEvent::kLeftDown, 280, 10);
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(changes.count, 2);
  EXPECT_TRUE(SameBitmap(bar, field.BarBitmap()));
  EXPECT_TRUE(SameBitmap(picture, field.FieldBitmap()));
}

// In mode 0 the bar is the whole hue circle at full saturation and value,
// whatever the colour; the field spans saturation and value of the hue.
TEST(ZColorFieldTest, TheHueBarIsTheFullCircleWhateverTheColour) {
  ZColorField field;
  const ZBitmap first = field.BarBitmap();
  field.hue = 170;
  field.saturation = 30;
  field.value = 250;
  field.BuildBar();
  field.BuildField();
  EXPECT_TRUE(SameBitmap(first, field.BarBitmap()));
  ZColor top;
  ZColor::FromHSV(top, 255, 255, 255);
  EXPECT_EQ(field.BarBitmap().Pixel(0, 0), top.Word() | 0xFF000000u);

  // The two bitmaps where the control paints them, on white.
  ZBitmap picture(ZColorField::kWidth, ZColorField::kSide);
  picture.Fill(ZColor(0xFFFFFFFFu));
  for (int32_t y = 0; y < ZColorField::kSide; ++y) {
    for (int32_t x = 0; x < ZColorField::kSide; ++x) picture.SetPixel(x, y, field.FieldBitmap().Pixel(x, y));
    for (int32_t x = 0; x < ZColorField::kBarWidth; ++x)
      picture.SetPixel(ZColorField::kBarLeft + x, y, field.BarBitmap().Pixel(x, y));
  }
  testsupport::ExpectMatchesGolden(picture, SOLMERION_GOLDEN_DIR, "widgets-color-field-hue.png");
}

// The markers as painted: a circle of radius 4 round the picked point,
// white over a dark field and black over a light one, and the two bar
// marks in style colour 1 either side of the bar.
class ZColorFieldPaint : public testsupport::RobotoStyleFixture {};

TEST_F(ZColorFieldPaint, TheMarkersShowWhereThePickIs) {
  ZTexturedStyle style;
  testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
  style.Initialize(nullptr);
  ZControl window;
  window.SetStyle(&style);
  window.SetBounds(0, 0, ZColorField::kWidth, ZColorField::kSide);
  ZBitmap picture(ZColorField::kWidth * 2 + 8, ZColorField::kSide);
  picture.Fill(ZColor(0xFF202020u));
  struct Pick {
    int32_t mode, hue, saturation, value;
  } const picks[] = {{0, 30, 200, 60}, {2, 200, 40, 230}};
  for (int32_t p = 0; p < 2; ++p) {
    ZColorField field(&window);
    field.SetBounds(0, 0, ZColorField::kWidth, ZColorField::kSide);
    field.UpdateVisibleRect();
    field.mode = picks[p].mode;
    field.hue = static_cast<uint8_t>(picks[p].hue);
    field.saturation = static_cast<uint8_t>(picks[p].saturation);
    field.value = static_cast<uint8_t>(picks[p].value);
    field.BuildBar();
    field.BuildField();
    ZDrawerToZBitmap inner(&picture);
    ZControlDrawer drawer(&inner, ZPoint{p * (ZColorField::kWidth + 8), 0});
    drawer.control = &field;
    drawer.style = &style;
    drawer.stateFlags = 1;
    field.PaintContent(drawer);
  }
  // A dark pick gets a white ring, a light one a black ring.
  EXPECT_EQ(picture.Pixel(200 + 4, 255 - 60) & 0xFFFFFFu, 0xFFFFFFu);
  EXPECT_EQ(picture.Pixel(ZColorField::kWidth + 8 + 200 + 4, 255 - 40) & 0xFFFFFFu, 0u);
  testsupport::ExpectMatchesGolden(picture, SOLMERION_GOLDEN_DIR, "widgets-color-field-markers.png");
}
