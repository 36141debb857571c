// What a user sees of the routing with real input (XTest) on a window the
// textured style paints: after a real Tab the second of two check boxes
// shows the focused look, and after a 40-pixel drag of the right border
// the wider window is painted whole. Both against their goldens.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <memory>

#include "graphics/ZBitmap.h"
#include "gui/controls/ZCheckBox.h"
#include "gui/controls/ZControl.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "tests/support/ZStyledEditor.h"
#include "tests/support/ZX11StyledGuiFixture.h"
#include "tests/support/ZX11PlacedWindow.h"
#include "tests/support/ZX11TestInput.h"

namespace x11_routed_look_test {

namespace {

constexpr int32_t kWidth = 200;
constexpr int32_t kHeight = 90;

class RoutedLook : public testsupport::X11StyledGui {
 protected:
  void SetUp() override {
    client_ = XOpenDisplay(nullptr);
    ASSERT_NE(client_, nullptr);
    X11StyledGui::SetUp();
    if (HasFatalFailure()) return;
    // The built-in sheet gives a check box no look of its own for the
    // focus: this one outlines the box in amber.
    ZTexturedElement& box = style_.checkBox.image;
    ZTexturedState& focused = box.states[ZTexturedElement::kFocused];
    static_cast<ZTexturedStateSettings&>(focused) = box.states[ZTexturedElement::kNormal];
    focused.rectangle.rectangleColor = ZColor(0xFFF0A020u);
    focused.rectangle.lineWidth = 2;
    focused.defined = 1;
  }
  void TearDown() override {
    if (window_) system_->DestroyWindow(*window_);
    window_.reset();
    X11StyledGui::TearDown();
    if (client_ != nullptr) {
      XTestFakeMotionEvent(client_, 0, 1270, 1010, CurrentTime);
      XSync(client_, False);
      XCloseDisplay(client_);
    }
  }

  // Two check boxes, each with a label beside it, on a window placed by
  // hand where its platform window is.
  void Open() {
    window_ = std::make_unique<testsupport::Styled<ZControl>>(nullptr, 2);
    window_->SetStyle(&style_);
    window_->SetBounds(0, 0, kWidth, kHeight);
    for (int32_t i = 0; i < 2; ++i) {
      boxes_[i] = new testsupport::Styled<ZCheckBox>(window_.get(), 10);
      boxes_[i]->StoreCheckState(static_cast<int8_t>(i));
      boxes_[i]->SetBounds(20, 20 + 30 * i, 20, 20);
      auto* label = new testsupport::Styled<ZControl>(window_.get(), 7);
      label->text = ZString(i == 0 ? "Widen" : "Deepen");
      label->TabStop = false;
      label->SetBounds(48, 20 + 30 * i, 100, 20);
    }
    origin_ = testsupport::ShowPlacedWindowX11(client_, *system_, *window_, "Look", ZPoint{300, 200});
    window_->LinkFocusRing();
  }
  void Drain() { testsupport::DrainX11(client_, *system_); }
  void MoveTo(int x, int y) { testsupport::MoveMouseX11(client_, *system_, x, y); }
  void Button(bool down) { testsupport::PressLeftButtonX11(client_, *system_, down); }
  void Tap(KeySym sym) {
    for (const bool down : {true, false}) {
      XTestFakeKeyEvent(client_, XKeysymToKeycode(client_, sym), down ? True : False, CurrentTime);
      Drain();
    }
  }
  void ExpectLooksLike(const char* golden) {
    testsupport::ExpectWindowMatchesGoldenX11(client_, *system_, *window_, SOLMERION_GOLDEN_DIR, golden);
  }

  Display* client_ = nullptr;
  std::unique_ptr<ZControl> window_;
  ZCheckBox* boxes_[2] = {nullptr, nullptr};
  ZPoint origin_;
};

TEST_F(RoutedLook, AfterARealTabTheSecondBoxShowsTheFocus) {
  Open();
  MoveTo(origin_.x + 30, origin_.y + 30);
  Button(true);
  Button(false);
  ASSERT_EQ(window_->FocusControl, boxes_[0]);
  EXPECT_EQ(boxes_[0]->CheckState(), 1) << "the click that focuses the box also checks it";
  Tap(XK_Tab);
  ASSERT_EQ(window_->FocusControl, boxes_[1]);
  ExpectLooksLike("x11-focus-after-tab.png");
}

TEST_F(RoutedLook, AfterTheRightBorderDragTheWiderWindowIsPaintedWhole) {
  Open();
  MoveTo(origin_.x + kWidth - 3, origin_.y + 60);
  Button(true);
  ASSERT_EQ(window_->MoveResizeEdges, ZControl::kEdgeRight);
  MoveTo(origin_.x + kWidth + 17, origin_.y + 60);
  MoveTo(origin_.x + kWidth + 37, origin_.y + 60);
  Button(false);
  ASSERT_EQ(window_->Width(), kWidth + 40);
  ExpectLooksLike("x11-window-wider-after-drag.png");
}

}  // namespace

}  // namespace x11_routed_look_test
