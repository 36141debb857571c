// Every control type painted by the textured style over the built-in
// sheet, in its normal, hovered, pressed, focused and disabled states at
// scales 1.0 and 1.5, one sheet per control (states across, scales down)
// compared with its checked-in golden within 2 per channel. The pictures
// are written beside the test program for a reviewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/controls/ZCheckBox.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZScrollBar.h"
#include "gui/controls/ZValueControl.h"
#include "gui/standard/ZKnob.h"
#include "gui/standard/ZProgressBar.h"
#include "gui/styles/ZTexturedStyle.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZShownValue.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZStyledEditor.h"
#include "tests/support/ZTestBaseStyle.h"

namespace control_goldens_test {

namespace {

constexpr uint32_t kSheetBackground = 0xFF202830u;
constexpr int32_t kGap = 4;
// Normal, hovered, pressed, focused, disabled.
constexpr uint8_t kStates[] = {0x01, 0x05, 0x0D, 0x03, 0x00};

// One control of a sheet: its type, size at scale 1 and how it is set up.
struct Subject {
  const char* name;
  int32_t width;
  int32_t height;
  std::function<std::unique_ptr<ZControl>()> make;
};

testsupport::ShownValue gValue{0.4, 0.5, "-3.0 dB"};

template <typename T>
std::unique_ptr<ZControl> Of(int32_t type, const std::function<void(T&)>& setUp = nullptr) {
  auto control = std::make_unique<T>();
  control->ControlType = type;
  if (setUp) setUp(*control);
  return control;
}

std::unique_ptr<ZControl> Valued(int32_t type) {
  return Of<ZValueControl>(type, [](ZValueControl& c) {
    c.Value = &gValue;
    c.ValueFlags = 0;
    c.Label = ZString("Gain");
  });
}

std::unique_ptr<ZControl> Bar(int32_t type) {
  return Of<ZScrollBar>(type, [](ZScrollBar& b) {
    // A hundred units, a quarter of them in view from unit 30.
    b.SetRange(0, 99, 30, 25, false);
  });
}

std::unique_ptr<ZControl> Box(int32_t state, bool radio) {
  return Of<ZCheckBox>(10, [state, radio](ZCheckBox& b) {
    b.StoreCheckState(static_cast<int8_t>(state));
    b.Radio = radio;
  });
}

const std::vector<Subject>& Subjects() {
  static const std::vector<Subject> subjects = {
      {"window", 84, 42, [] { return Of<ZControl>(2, [](ZControl& c) { c.CaptionKind = 2; }); }},
      {"panel", 84, 42, [] { return Of<ZControl>(3, [](ZControl& c) { c.CaptionKind = 1; }); }},
      {"control", 84, 42, [] { return Of<ZControl>(4); }},
      {"edit", 80, 20, [] { return Of<ZControl>(17); }},
      {"menu", 80, 40, [] { return Of<ZControl>(23); }},
      {"button", 64, 20, [] { return Of<ZControl>(8); }},
      {"captionbutton", 20, 20, [] { return Of<ZControl>(9); }},
      {"checkbox-off", 20, 20, [] { return Box(0, false); }},
      {"checkbox-on", 20, 20, [] { return Box(1, false); }},
      {"checkbox-grayed", 20, 20, [] { return Box(2, false); }},
      {"radiobutton-on", 20, 20, [] { return Box(1, true); }},
      {"tracker", 84, 20, [] { return Valued(11); }},
      {"vtracker", 20, 42, [] { return Valued(12); }},
      {"rotator", 42, 42, [] { return Valued(13); }},
      {"knob", 42, 42, [] { return Valued(14); }},
      {"hscrollbar", 84, 12, [] { return Bar(15); }},
      {"vscrollbar", 12, 42, [] { return Bar(16); }},
      {"value", 64, 20, [] { return Of<ZControl>(19); }},
      {"selector", 64, 20, [] { return Of<ZControl>(20); }},
      {"progressbar", 84, 16,
       [] {
         return Of<ZProgressBar>(21, [](ZProgressBar& c) {
           c.Maximum = 10.0;
           c.Value = 6.0;
         });
       }},
      {"tabset", 84, 24, [] { return Of<ZControl>(22); }},
      {"menubar", 84, 20, [] { return Of<ZControl>(24); }},
  };
  return subjects;
}

void Copy(ZBitmap& sheet, const ZBitmap& cell, int32_t left, int32_t top) {
  for (int32_t y = 0; y < cell.Height(); ++y)
    for (int32_t x = 0; x < cell.Width(); ++x) sheet.SetPixel(left + x, top + y, cell.Pixel(x, y));
}

// Every control of the tree paints into a drawer placed at it, parents
// first, as the window's paint does.
void PaintTree(ZControl& window, ZDrawer& drawer) {
  // The top-down arrange gives every control its place and visible part
  // (the sizes set stay: nothing is measured).
  window.LayoutActive = true;
  window.MarkLayoutDirty();
  window.PerformPaintDispatch(drawer, window.RectInWindow());
}

// Pixels of the rows top..bottom of the control's place that are not the
// colour.
int32_t OtherPixels(const ZBitmap& picture, const ZControl& control, int32_t top, int32_t bottom, uint32_t colour) {
  const ZRect r = control.RectInWindow();
  int32_t n = 0;
  for (int32_t y = r.top + top; y <= r.top + bottom; ++y)
    for (int32_t x = r.left; x <= r.right; ++x) n += picture.Pixel(x, y) != colour ? 1 : 0;
  return n;
}

}  // namespace

class ZControlGoldens : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
  }
  void Rescale(const char* resize) {
    style.GetResources().SetAttribute(ZHashedName("Resize"), ZVariant(ZString(resize)));
    style.Initialize(nullptr);
  }
  // The subject in each state at the style's scale, left to right.
  std::vector<ZBitmap> Row(const Subject& subject) {
    std::vector<ZBitmap> cells;
    for (uint8_t state : kStates) {
      std::unique_ptr<ZControl> control = subject.make();
      control->SetBounds(0, 0, style.ScaleX(subject.width), style.ScaleY(subject.height));
      if (auto* valued = dynamic_cast<ZValueControl*>(control.get()))
        valued->TextRect = ZRect{0, 0, control->Width() - 1, control->Height() - 1};
      control->State = state;
      ZBitmap cell = testsupport::SolidBitmap(control->Width(), control->Height(), kSheetBackground);
      ZDrawerToZBitmap drawer(&cell);
      style.UpdateContentInversion(control.get());
      style.PaintElement(control.get(), drawer);
      cells.push_back(std::move(cell));
    }
    return cells;
  }
  ZTexturedStyle style;
};

TEST_F(ZControlGoldens, EveryControlTypeInEveryStateAtBothScales) {
  // Each scale's style is made once for all controls.
  std::vector<std::vector<ZBitmap>> small, large;
  Rescale("1");
  for (const Subject& subject : Subjects()) small.push_back(Row(subject));
  Rescale("1.5");
  for (const Subject& subject : Subjects()) large.push_back(Row(subject));
  const int32_t count = static_cast<int32_t>(std::size(kStates));
  for (size_t k = 0; k < Subjects().size(); ++k) {
    SCOPED_TRACE(Subjects()[k].name);
    const int32_t cellW = large[k][0].Width(), cellH = large[k][0].Height(), smallH = small[k][0].Height();
    ASSERT_LE(cellW, 128);
    ASSERT_LE(cellH, 64);
    ZBitmap sheet =
        testsupport::SolidBitmap(count * (cellW + kGap) + kGap, smallH + cellH + 3 * kGap, kSheetBackground);
    for (int32_t i = 0; i < count; ++i) {
      Copy(sheet, small[k][i], kGap + i * (cellW + kGap), kGap);
      Copy(sheet, large[k][i], kGap + i * (cellW + kGap), 2 * kGap + smallH);
    }
    // The selector draws with the value's element: one picture for both.
    const std::string name = Subjects()[k].name;
    testsupport::ExpectMatchesGolden(sheet, SOLMERION_GOLDEN_DIR,
                                     "controls-" + (name == "selector" ? std::string("value") : name) + ".png", 2);
  }
}

// The built-in sheet's disabled looks: each element's disabled cell is its
// normal cell drawn at the element's disabled alpha over the ground, so
// every pixel the normal cell sets moves towards the ground by one factor,
// the same across the cell, and far enough to be seen.
TEST_F(ZControlGoldens, EachDisabledCellIsTheNormalCellAtTheDisabledAlpha) {
  Rescale("1");
  const uint32_t ground = kSheetBackground;
  for (const char* name : {"window", "panel", "control", "edit", "value", "button", "captionbutton", "checkbox-off",
                           "checkbox-on", "checkbox-grayed", "radiobutton-on"}) {
    SCOPED_TRACE(name);
    const Subject* subject = nullptr;
    for (const Subject& s : Subjects())
      if (std::string(s.name) == name) subject = &s;
    ASSERT_NE(subject, nullptr);
    const std::vector<ZBitmap> cells = Row(*subject);
    const ZBitmap& normal = cells[0];
    const ZBitmap& disabled = cells[std::size(kStates) - 1];
    double sum = 0.0, sumSquares = 0.0;
    int32_t n = 0;
    for (int32_t y = 0; y < normal.Height(); ++y)
      for (int32_t x = 0; x < normal.Width(); ++x)
        for (int32_t shift = 0; shift < 24; shift += 8) {
          const int32_t g = static_cast<int32_t>(ground >> shift & 0xFF);
          const int32_t d = static_cast<int32_t>(normal.Pixel(x, y) >> shift & 0xFF) - g;
          if (std::abs(d) < 24) continue;
          const double t = (static_cast<int32_t>(disabled.Pixel(x, y) >> shift & 0xFF) - g) / static_cast<double>(d);
          sum += t;
          sumSquares += t * t;
          ++n;
        }
    ASSERT_GT(n, 20) << "the normal cell stands out from the ground";
    const double mean = sum / n, spread = std::sqrt(std::max(0.0, sumSquares / n - mean * mean));
    EXPECT_GT(mean, 0.2) << "still visible";
    EXPECT_LT(mean, 0.7) << "told apart from the normal cell";
    EXPECT_LT(spread, 0.1) << "one alpha over the whole cell";
  }
}

// A knob and a rotator of 60 x 60 inside a panel of a window, painted
// through drawers placed at each control: the label and the value text
// land on the knob, with the built-in sheet (whose knobs have no dial
// picture: texts only) and with a knob strip given to the style.
TEST_F(ZControlGoldens, KnobAndRotatorInsideAPanelShowTheirTexts) {
  Rescale("1");
  testsupport::ShownValue values[2] = {{0.3, 0.0, "-3.0 dB"}, {0.3, 0.0, "30 L"}};
  ZBitmap sheet = testsupport::SolidBitmap(2 * 200 + 3 * kGap, 100 + 2 * kGap, kSheetBackground);
  for (const bool strip : {false, true}) {
    SCOPED_TRACE(strip ? "knob strip" : "built-in sheet");
    if (strip) testsupport::AddKnobStrip(style, 20, true);
    testsupport::Styled<ZControl> window(nullptr, 2);
    window.CaptionKind = 0;
    // Setting the style measures the window (a window with nothing that
    // could use more room takes its minimal size): the size comes after.
    window.SetStyle(&style);
    window.SetBounds(0, 0, 200, 100);
    auto* panel = new testsupport::Styled<ZControl>(&window, 3);
    panel->SetBounds(10, 10, 180, 80);
    ZValueControl* knobs[2] = {};
    for (int32_t k = 0; k < 2; ++k) {
      auto* knob = new ZKnob(panel, ZString("Knob"), &values[k], false);
      knob->ControlType = k == 0 ? 14 : 13;
      knob->ValueFlags = 0;
      knob->Label = ZString(k == 0 ? "Gain" : "Pan");
      knob->SetBounds(20 + k * 80, 10, 60, 60);
      // The label's half ends above the dial's middle and the value's
      // starts below it, so a 20-pixel dial leaves both texts clear.
      knob->TextRect = ZRect{0, -4, 59, 63};
      knobs[k] = knob;
    }
    ZBitmap picture = testsupport::SolidBitmap(200, 100, kSheetBackground);
    {
      ZDrawerToZBitmap drawer(&picture);
      PaintTree(window, drawer);
    }
    // The panel's colour where the knobs do not paint: the middle between
    // the two knobs.
    const uint32_t panelColour = picture.Pixel(panel->RectInWindow().left + 90, 50);
    for (ZValueControl* knob : knobs) {
      SCOPED_TRACE(knob->ControlType == 14 ? "knob" : "rotator");
      // Without a dial the square is the panel's but for the texts; with
      // one, the texts add pixels to the dial, checked by the golden.
      if (!strip) {
        EXPECT_GT(OtherPixels(picture, *knob, 0, 19, panelColour), 20) << "label";
        EXPECT_GT(OtherPixels(picture, *knob, 40, 59, panelColour), 20) << "value";
      }
    }
    Copy(sheet, picture, kGap + (strip ? 200 + kGap : 0), kGap);
  }
  testsupport::ExpectMatchesGolden(sheet, SOLMERION_GOLDEN_DIR, "controls-knobs-in-panel.png", 2);
}

}  // namespace control_goldens_test
