// The tuner view painted headless by the software drawer, in a window of
// the product's GUI module: the note display at set deviations (the
// detector's frequency set through a test seam), the string cells, their
// shares and bars, and "Disabled". Each picture against its golden.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/editor/ZTunerView.h"
#include "tests/gui/binding/ZProductBinding.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZRecordingWindowSystem.h"

namespace tuner_view_paint_test {
namespace {

// A detector whose frequency the test sets.
class SetDetector final : public ZTunerPitchDetector {
 public:
  double frequency = -1.0;

 protected:
  double DetectedFrequency() const override { return frequency; }
};

class TunerViewPaint : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(host.Made()); }
  void TearDown() override { delete window; }

  // A window of w x h holding one tuner view with the builder's flags
  // (own fonts, clicks switch) and the given flags on top of bits 3 and 4.
  ZTunerView& Make(int32_t w, int32_t h) {
    delete window;
    window = new ZControl(host.Module().OwnerWindow(), ZString("TunerWindow"));
    // No frame and no background: the panel's dark picture shows through,
    // as in the product's editor.
    window->ControlType = 1;
    window->SetBounds(0, 0, w, h);
    auto detector = std::make_unique<SetDetector>();
    detector_ = detector.get();
    view = new ZTunerView(window, ZString(), std::make_unique<ZStringTunerAnalyser>(), std::move(detector));
    view->SetFlags(ZTunerView::kOwnFonts | ZTunerView::kClickSwitches | ZTunerView::kRunning | ZTunerView::kAutomatic);
    view->SetBounds(0, 0, w, h);
    view->MinimalClientSize = ZSize{0, 0};
    view->ControlType = 1;  // "nobackground", as the builder makes it
    window->PerformLayout();
    origin = view->RectInWindow();
    return *view;
  }
  ZBitmap Paint() {
    ZBitmap picture(window->Width(), window->Height());
    picture.Fill(ZColor(0xFF202020u));
    ZDrawerToZBitmap drawer(&picture);
    window->PaintSubtree(drawer, ZRect{0, 0, window->Width() - 1, window->Height() - 1});
    return picture;
  }
  void SetDeviation(double semitones) { detector_->frequency = 440.0 * std::exp2(semitones / 12.0); }
  // Strings only: the slots' notes, each detected at its deviation.
  void SetStrings(std::initializer_list<std::pair<int32_t, double>> strings) {
    view->SetFlags(static_cast<uint8_t>(view->Flags() & ~ZTunerView::kAutomatic));
    ZStringTunerAnalyser& s = *view->StringAnalyser();
    for (int32_t k = 0; k < ZStringTunerAnalyser::kSlots; ++k) s.SlotAt(k).note = -1;
    int32_t k = 1;
    for (const auto& [note, deviation] : strings) {
      s.SlotAt(k).note = note;
      s.SlotAt(k).detected.store(1);
      s.SlotAt(k).shown.store(deviation);
      ++k;
    }
  }
  static bool Near(uint32_t pixel, ZColor c) {
    const auto near = [](int32_t a, int32_t b) { return std::abs(a - b) <= 12; };
    return near((pixel >> 16) & 255, c.Red()) && near((pixel >> 8) & 255, c.Green()) && near(pixel & 255, c.Blue());
  }
  // Columns of row y whose pixel differs from the row's first pixel.
  static std::pair<int32_t, int32_t> ColouredSpan(const ZBitmap& b, int32_t y, uint32_t colour) {
    int32_t first = -1, last = -1;
    for (int32_t x = 0; x < b.Width(); ++x)
      if (b.Pixel(x, y) == colour) {
        if (first < 0) first = x;
        last = x;
      }
    return {first, last};
  }

  testsupport::ProductBinding host{new testsupport::RecordingWindowSystem()};
  ZControl* window = nullptr;
  ZTunerView* view = nullptr;
  SetDetector* detector_ = nullptr;
  ZRect origin;  // the view in the window
};

TEST_F(TunerViewPaint, TheNoteDisplaysBarIsGreenUpToTwoCentsAndBlueBeyond) {
  Make(400, 160);
  SetDeviation(0.0);
  testsupport::ExpectMatchesGolden(Paint(), SOLMERION_GOLDEN_DIR, "tuner-paint-note-in-tune.png");
  // What decides the layout: the frequency in the small font against
  // 2w/5 (the view selects its fonts the same way).
  ZFont small;
  ZFontDescription description;
  description.family = ZString("Roboto");
  description.width = -(400 / 8);
  small.Select(description);
  std::printf("400 pixels wide: \"440.0 Hz\" is %d pixels against %d\n", small.GetTextWidth(ZString("440.0 Hz")),
              2 * 400 / 5);
  // The bar's row: below the middle, right of the centre mark.
  const struct {
    double deviation;
    ZColor colour;
    const char* golden;
  } cases[] = {{0.02, ZColor::FromRGBA(63, 127, 75), "tuner-paint-note-0.020.png"},
               {0.021, ZColor::FromRGBA(63, 100, 127), "tuner-paint-note-0.021.png"},
               {-0.3, ZColor::FromRGBA(127, 64, 64), "tuner-paint-note-flat.png"}};
  for (const auto& c : cases) {
    SetDeviation(c.deviation);
    const ZBitmap picture = Paint();
    // Beside the centre mark on the bar's side, in the bar's colour.
    const int32_t y = origin.top + 120;
    bool found = false;
    for (int32_t d = 1; d < 60 && !found; ++d)
      found = Near(picture.Pixel(origin.left + 199 + (c.deviation > 0 ? d : -d), y), c.colour);
    EXPECT_TRUE(found) << c.deviation;
    testsupport::ExpectMatchesGolden(picture, SOLMERION_GOLDEN_DIR, c.golden);
  }
  EXPECT_FALSE(view->ShowsStrings());
}

TEST_F(TunerViewPaint, ANarrowViewShowsNoteAndCentsInTheLargeFontWithoutTheFrequency) {
  // The style's fonts: wide enough at 400 pixels for the frequency too.
  const auto styleFonts = [&] { view->SetFlags(static_cast<uint8_t>(view->Flags() & ~ZTunerView::kOwnFonts)); };
  Make(400, 160);
  styleFonts();
  SetDeviation(0.47);
  testsupport::ExpectMatchesGolden(Paint(), SOLMERION_GOLDEN_DIR, "tuner-paint-note-style-fonts.png");
  // Narrow, with the view's own fonts (as the builder makes it): they
  // scale with the width, the frequency does not fit beside the note.
  Make(120, 100);
  SetDeviation(0.47);
  testsupport::ExpectMatchesGolden(Paint(), SOLMERION_GOLDEN_DIR, "tuner-paint-note-narrow.png");
}

// The note, the cents and the frequency keep above the divider whatever
// the view's width, and beside the note there is room for the frequency.
TEST_F(TunerViewPaint, TheTextsStayAboveTheDividerAndTheFrequencyIsShown) {
  for (const int32_t w : {400, 600, 900}) {
    SCOPED_TRACE(w);
    const int32_t h = w * 2 / 5;
    Make(w, h);
    SetDeviation(0.0);  // no bar below: only the outline and the centre mark
    const ZBitmap picture = Paint();
    const int32_t mid = origin.top + (h - 1) / 2;
    int32_t below = 0, note = 0, frequency = 0;
    for (int32_t y = origin.top; y < origin.top + h; ++y)
      for (int32_t x = origin.left; x < origin.left + w; ++x) {
        const uint32_t p = picture.Pixel(x, y);
        const int32_t r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        const bool text = std::max({r, g, b}) > 0x40;
        if (y > mid && text) ++below;
        if (y < mid && Near(p, ZColor::FromRGBA(63, 127, 75))) ++note;
        if (y < mid && x > origin.left + w * 2 / 3 && r > 0x90 && std::abs(r - g) < 8 && std::abs(r - b) < 8) ++frequency;
      }
    EXPECT_EQ(below, 0) << "no text below the divider";
    EXPECT_GT(note, w) << "the note above it";
    EXPECT_GT(frequency, w / 10) << "the frequency in the right third";
  }
}

// Every text of the note display sits inside its box with room to each
// edge: the cents in the left third, the frequency in the right third
// (each third also the box its flat or sharp fill lights), the note in the
// upper half; a narrow view's note and cents in the two halves of it. Each
// is balanced in its box, as far from one side as from the other. The ink
// of a text is what differs from its box's commonest colour.
TEST_F(TunerViewPaint, EachTextKeepsFourPixelsInsideEveryEdgeOfItsBox) {
  constexpr int32_t kMargin = 4;
  const struct Case {
    int32_t w, h;
    double deviation;
    bool ownFonts, frequencyShown;
  } cases[] = {
      {400, 160, 0.0, true, true},   {400, 160, -0.3, true, true},  {400, 160, 0.47, true, true},
      {600, 240, 0.21, true, true},  {900, 360, -0.05, true, true}, {400, 160, 0.47, false, true},
      {120, 100, 0.47, true, false},
  };
  const auto inkIn = [](const ZBitmap& b, const ZRect& box) {
    std::map<uint32_t, int32_t> counts;
    for (int32_t y = box.top; y < box.bottom; ++y)
      for (int32_t x = box.left; x <= box.right; ++x) ++counts[b.Pixel(x, y)];
    const uint32_t ground =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& c) { return a.second < c.second; })
            ->first;
    ZRect ink{box.right + 1, box.bottom, box.left - 1, box.top - 1};
    for (int32_t y = box.top; y < box.bottom; ++y)
      for (int32_t x = box.left; x <= box.right; ++x)
        if (testsupport::ChannelDifference(b.Pixel(x, y), ground) > 48) {
          ink.left = std::min(ink.left, x);
          ink.right = std::max(ink.right, x);
          ink.top = std::min(ink.top, y);
          ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " at " << c.deviation
                                    << (c.ownFonts ? "" : ", the style's fonts"));
    Make(c.w, c.h);
    if (!c.ownFonts) view->SetFlags(static_cast<uint8_t>(view->Flags() & ~ZTunerView::kOwnFonts));
    SetDeviation(c.deviation);
    const ZBitmap picture = Paint();
    const ZRect& r = view->ClientRect;
    const int32_t l = origin.left + r.left, t = origin.top + r.top, right = origin.left + r.right;
    const int32_t w = r.right - r.left + 1, mid = origin.top + (r.top + r.bottom) / 2, cx = (l + right) / 2;
    struct Box {
      const char* text;
      ZRect rect;
      bool sides;  // the text's side margins count (not the note's across the whole half)
    };
    std::vector<Box> boxes;
    if (c.frequencyShown) {
      boxes = {{"cents", ZRect{l, t, l + w / 3, mid}, true},
               {"frequency", ZRect{right - w / 3, t, right, mid}, true},
               {"note", ZRect{l + w / 3 + 1, t, right - w / 3 - 1, mid}, false}};
    } else {
      boxes = {{"note", ZRect{l, t, cx, mid}, true}, {"cents", ZRect{cx, t, right, mid}, true}};
    }
    for (const Box& box : boxes) {
      SCOPED_TRACE(box.text);
      const ZRect ink = inkIn(picture, box.rect);
      ASSERT_LE(ink.left, ink.right) << "drawn";
      EXPECT_GE(ink.top - box.rect.top, kMargin);
      EXPECT_GE(box.rect.bottom - ink.bottom, kMargin);
      if (!box.sides) continue;
      EXPECT_GE(ink.left - box.rect.left, kMargin);
      EXPECT_GE(box.rect.right - ink.right, kMargin);
      // Give or take the glyphs' own side bearings.
      EXPECT_NEAR(ink.left - box.rect.left, box.rect.right - ink.right, std::max(2, w / 50)) << "balanced in its box";
    }
  }
}

TEST_F(TunerViewPaint, StackedCellsShareTheHeightFromTheBottom) {
  ZRect cells[3];
  ZTunerView::LayoutCells(ZRect{0, 0, 199, 89}, 3, false, 0, cells);
  EXPECT_EQ(cells[0].bottom - cells[2].top, 90) << "three shares of 30 from the bottom";
  EXPECT_EQ(cells[0].top, 59);
  EXPECT_EQ(cells[1].top, 29);
  ZTunerView::LayoutCells(ZRect{0, 0, 199, 99}, 3, false, 2, cells);
  // Shares 33, 33 and 34 from the bottom up, each narrowed by the gap.
  EXPECT_EQ(cells[0].bottom, 97);
  EXPECT_EQ(cells[0].top, 99 - 33 + 2);
  EXPECT_EQ(cells[1].top, 66 - 33 + 2);
  EXPECT_EQ(cells[2].top, 33 - 34 + 2);
  ZTunerView::LayoutCells(ZRect{0, 0, 99, 49}, 3, true, 1, cells);
  EXPECT_EQ(cells[0].left, 1);
  EXPECT_EQ(cells[0].right, 32);
  EXPECT_EQ(cells[2].right, 99);
}

TEST_F(TunerViewPaint, AQuarterSemitoneFillsTheCellToItsEdgeAndOppositeBarsMatch) {
  Make(400, 160);
  SetStrings({{40, -0.25}, {45, 0.0}, {50, 0.25}, {55, 0.1}, {59, -0.1}});
  const ZBitmap picture = Paint();
  testsupport::ExpectMatchesGolden(picture, SOLMERION_GOLDEN_DIR, "tuner-paint-strings.png");
  ZRect cells[5];
  ZTunerView::LayoutCells(view->ClientRect, 5, false, 0, cells);
  const int32_t left = origin.left + view->ClientRect.left;
  const int32_t right = origin.left + view->ClientRect.right;
  const auto span = [&](int32_t i) {
    const int32_t y = origin.top + cells[i].top + 4;
    // The slot's colour as the bar shows it, at the edge the flat ones
    // reach, or the sharp ones.
    const uint32_t at = picture.Pixel(i == 0 || i == 4 ? left + 1 : right - 1, y);
    return std::make_pair(ColouredSpan(picture, y, at), at);
  };
  const auto [flat, flatColour] = span(0);
  EXPECT_EQ(flat.first, left) << "flat: to the left edge";
  const auto [sharp, sharpColour] = span(2);
  EXPECT_GE(sharp.second, right) << "sharp: to the right edge";
  const auto [up, upColour] = span(3);
  const auto [down, downColour] = span(4);
  EXPECT_NEAR(up.second - up.first, down.second - down.first, 1) << "equal and opposite";
  EXPECT_NE(flatColour, sharpColour) << "each slot its colour";
}

TEST_F(TunerViewPaint, AClickSwitchesToDisabledAndBack) {
  Make(400, 160);
  SetDeviation(0.0);
  ZControlEvent press;
  press.type = ZControlEvent::kLeftDown;
  press.x = 100;
  press.y = 50;
  press.modifiers = ZControlEvent::kLeftButton;
  EXPECT_NE(view->OnEvent(press), 0);
  EXPECT_FALSE(view->TunerRunning());
  testsupport::ExpectMatchesGolden(Paint(), SOLMERION_GOLDEN_DIR, "tuner-paint-disabled.png");
  press.type = ZControlEvent::kLeftDoubleClick;
  EXPECT_NE(view->OnEvent(press), 0);
  EXPECT_TRUE(view->TunerRunning());
  view->SetFlags(static_cast<uint8_t>(view->Flags() & ~ZTunerView::kClickSwitches));
  press.type = ZControlEvent::kLeftDown;
  view->OnEvent(press);
  EXPECT_TRUE(view->TunerRunning()) << "without bit 2 a click switches nothing";
}

}  // namespace
}  // namespace tuner_view_paint_test
