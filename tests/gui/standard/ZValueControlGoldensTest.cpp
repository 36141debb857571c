// What a user sees of the value controls, against checked-in pictures (2
// per channel): a knob at its lowest, middle and highest position, a value
// button over its value bar, the grouped value menu and the value-entry
// window with the note panel, painted by the built-in style over Roboto.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/controls/ZValueControl.h"
#include "gui/standard/ZEdit.h"
#include "gui/standard/ZEntryPanels.h"
#include "gui/standard/ZKnob.h"
#include "gui/standard/ZTextEditorWindow.h"
#include "gui/standard/ZValueButton.h"
#include "params/ZBoundValue.h"
#include "params/ZFrequencyValues.h"
#include "tests/gui/standard/ZStandardFixture.h"
#include "tests/gui/standard/ZValueControlsFixture.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZStyledEditor.h"

namespace value_control_goldens_test {
namespace {

// Knob sheet and painted windows share this ground, so changing it changes their checked-in
// pictures.
constexpr uint32_t kBackground = 0xFF202830u;

// The module scope is held by pointer because the temporary folder must exist before the scope is
// made; a plain member would be built in the constructor, ahead of SetUp.
class ValueGoldens : public testsupport::StandardControlsFixture {
 protected:
  void SetUp() override {
    // The module's folders go inside the fonts' temporary folder, which is
    // made for them.
    std::filesystem::create_directories(std::getenv("TMPDIR"));
    scope_ = std::make_unique<testsupport::GuiModuleScope>();
    // The raw pointer is kept so that a test can set onModalLoop on the very window system the
    // module uses.
    scope_->Module().InitGUI(system = new testsupport::RecordingWindowSystem());
    StandardControlsFixture::SetUp();
  }
  // Controls put on the module's owner window must be gone by now, so the tests that make them
  // delete their owner control first.
  void TearDown() override { scope_.reset(); }
  // A window laid out by the style and painted whole.
  ZBitmap PaintWindow(ZControl& w) {
    w.SetStyle(&style);
    // The layout needs the style set just before, and it must run before the bitmap is made,
    // because the bitmap takes its size from the laid-out window.
    w.PerformLayout();
    ZBitmap picture = testsupport::SolidBitmap(w.Width(), w.Height(), kBackground);
    ZDrawerToZBitmap drawer(&picture);
    // The rectangle's right and bottom edges are inclusive, hence the minus one.
    w.PerformPaintDispatch(drawer, ZRect{0, 0, w.Width() - 1, w.Height() - 1});
    return picture;
  }
  // Nothing is clipped here: the caller has to pick a sheet that holds the cell at this offset.
  static void Copy(ZBitmap& sheet, const ZBitmap& cell, int32_t left, int32_t top) {
    for (int32_t y = 0; y < cell.Height(); ++y)
      for (int32_t x = 0; x < cell.Width(); ++x) sheet.SetPixel(left + x, top + y, cell.Pixel(x, y));
  }

  std::unique_ptr<testsupport::GuiModuleScope> scope_;
  testsupport::RecordingWindowSystem* system = nullptr;
};

TEST_F(ValueGoldens, KnobsAtTheirLowestMiddleAndHighestPositions) {
  testsupport::AddKnobStrip(style, 32);
  // Three cells of 72 pixels at a pitch of 76, with 4 pixels at both ends: 3 * 76 + 4 = 232 wide.
  // The height is 80 plus 2 above and 2 below.
  ZBitmap sheet = testsupport::SolidBitmap(3 * 76 + 4, 84, kBackground);
  const double positions[] = {0.0, 0.5, 1.0};
  for (int32_t k = 0; k < 3; ++k) {
    // -24 to +24 dB as the product's gains.
    std::unique_ptr<ZNumericValue> gain = ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0);
    gain->SetNormalized(positions[k]);
    // The knob does not own the value. Being declared after gain, it is destroyed before it in
    // each pass.
    ZKnob knob(&window, ZString("Gain"), gain.get(), false);
    knob.SetLabel(ZControlContentRef::FromString(ZString("Gain"), 25));
    knob.SetBounds(0, 0, 72, 80);
    // The knob is 80 high, rows 0 to 79, so the text area reaches 4 rows beyond it at the top and
    // at the bottom.
    knob.TextRect = ZRect{0, -4, 71, 83};
    // The left edges fall at 4, 80 and 156.
    Copy(sheet, Painted(knob), 4 + k * 76, 2);
  }
  testsupport::ExpectMatchesGolden(sheet, SOLMERION_GOLDEN_DIR, "standard-knob-positions.png", 2);
}

TEST_F(ValueGoldens, AValueButtonOverItsHorizontalBar) {
  std::unique_ptr<ZNumericValue> gain = ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0);
  gain->SetNormalized(0.7);
  ZValueButton button(&window, ZString("Gain"), gain.get(), false);
  // A control's AlphaAmount starts at 0, which draws no value bar, so the picture needs this line.
  button.AlphaAmount = -1;  // the style's bar opacity
  button.SetBounds(0, 0, 120, 24);
  testsupport::ExpectMatchesGolden(Painted(button), SOLMERION_GOLDEN_DIR, "standard-valuebutton-bar.png", 2);
}

TEST_F(ValueGoldens, TheGroupedValueMenu) {
  testsupport::ListedValue modes({"Filter # Lowpass", "Filter # Highpass", "Filter # Bandpass", "Shape # Sine",
                                  "Shape # Triangle", "Shape # Saw"});
  ZControl* owner = new ZControl(scope_->Module().OwnerWindow(), ZString("Owner"));
  auto* control = new ZValueControl(owner, ZString("Mode"), &modes, false);
  bool painted = false;
  // The menu window is painted from inside its modal loop, while it is laid out and open. The hook
  // ends without choosing anything.
  system->onModalLoop = [&](ZControl& menu) {
    testsupport::ExpectMatchesGolden(PaintWindow(menu), SOLMERION_GOLDEN_DIR, "standard-value-menu-grouped.png", 2);
    painted = true;
  };
  control->ShowValueMenu();
  system->onModalLoop = nullptr;
  // The picture is compared only inside the hook, so without this check the test would pass even
  // if no menu window ever ran.
  EXPECT_TRUE(painted);
  // The control goes with its owner, while modes, which it only borrows, is still in scope.
  delete owner;
}

TEST_F(ValueGoldens, TheValueEntryWindowWithTheNotePanel) {
  ZHertzValue cutoff(ZValueReference(440.0), 20.0, 20000.0);
  ZControl* owner = new ZControl(scope_->Module().OwnerWindow(), ZString("Owner"));
  auto* control = new ZValueControl(owner, ZString("Cutoff"), &cutoff, false);
  // The entry window stays open after this call returns, so it can be fetched from the control and
  // painted here, with no modal hook as the menu needs.
  control->EnterValueByText(false);
  auto* entry = dynamic_cast<ZTextEditorWindow*>(control->EditorWindow());
  ASSERT_NE(entry, nullptr);
  testsupport::ExpectMatchesGolden(PaintWindow(*entry), SOLMERION_GOLDEN_DIR, "standard-note-panel.png", 2);
  delete owner;
}

}  // namespace
}  // namespace value_control_goldens_test
