// A dialog of standard controls as a real window of the textured style: a
// label, a three-state check box, a progress bar at 50 % and the Ok/Cancel
// row with Cancel as its default button. Its screenshot against its golden;
// after a real click on the check box and the mouse over Ok, against a
// second one; then real input ends modal runs: a click on Ok with 1, Enter
// that no control takes with the default button's 2.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "graphics/ZBitmap.h"
#include "gui/controls/ZCheckBox.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZStackLayout.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZPanel.h"
#include "gui/standard/ZProgressBar.h"
#include "gui/standard/ZStatic.h"
#include "gui/styles/ZTexturedStyle.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZX11ClientGuiFixture.h"
#include "tests/support/ZX11TestInput.h"

namespace x11_standard_dialog_test {

namespace {

// Ends a modal run that real input failed to end: after a few seconds an
// Escape from a connection of its own closes the window (result 2), so a
// lost click fails the test instead of hanging it.
class Watchdog {
 public:
  Watchdog() : thread_([this] { Run(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  bool Fired() const { return fired_.load(); }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_for(lock, std::chrono::seconds(8), [this] { return done_; })) return;
    fired_ = true;
    if (Display* d = XOpenDisplay(nullptr)) {
      for (const bool down : {true, false}) XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_Escape), down, CurrentTime);
      XSync(d, False);
      XCloseDisplay(d);
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::atomic<bool> fired_{false};
  std::thread thread_;
};

}  // namespace

class StandardDialog : public testsupport::X11ClientGui {
 protected:
  void TearDown() override {
    window_.reset();
    X11ClientGui::TearDown();
  }

  // The dialog, shown. Its controls take no keyboard focus, so an Enter
  // reaches the window and its default button.
  void Open() {
    window_ = std::make_unique<ZControl>(scope_->Module().OwnerWindow(), ZString("Export"));
    ZControl& w = *window_;
    w.SetStyle(&style_);
    w.SetCaption(ZString("Export"), 2);
    w.AutoSaveState = false;
    w.CentreOnScreen = false;
    // The controls sit on a framed panel, the style's dark ground for them.
    auto* fill = new ZStackLayout(w, ZStackLayout::kVertical);
    auto* panel = new ZPanel(&w, ZString("Settings"), true);
    fill->AddControl(*panel);
    auto* column = new ZStackLayout(*panel, ZStackLayout::kVertical);
    column->LayoutSpace = 6;
    auto* label =
        new ZLabel(panel, ZString("Title"), ZControlContentRef::FromString(ZString("Rendering the field"), 24));
    column->AddControl(*label);
    box_ = new ZCheckBox(panel, ZString("Normalise"), ZControlContentRef::FromString(ZString("Normalise"), 24));
    box_->ThreeState = true;
    box_->TabStop = false;
    column->AddControl(*box_);
    auto* bar = new ZProgressBar(panel, ZString("Progress"));
    bar->Value = 50.0;
    bar->MinimalClientSize = ZSize{180, 16};
    column->AddControl(*bar);
    cancel_ = w.AddOkCancelButtons(true, &ok_);
    ok_->TabStop = false;
    cancel_->TabStop = false;
    w.PerformLayout();
    AttachCaption(w);
    w.CreateWindow(nullptr, ZString("Export"), 0, ZPoint{60, 60}, ZSize{0, 0}, false);
    w.ShowNonModal();
    Drain();
    w.ActivateWindow();
    Drain();
    const ZRect at = system_->GetWindowRect(w);
    origin_ = ZPoint{at.left, at.top};
  }
  // The style's caption panel over the window's caption band with its
  // buttons: the framework attaches it as the window is laid out.
  void AttachCaption(ZControl& w) { w.PerformLayout(); }
  void MoveTo(int x, int y) { testsupport::MoveMouseX11(client_, *system_, x, y); }
  // A point of a control on the screen.
  ZPoint At(const ZControl& c, int32_t dx, int32_t dy) const {
    return ZPoint{origin_.x + c.PositionInWindow.x + dx, origin_.y + c.PositionInWindow.y + dy};
  }
  void Click(ZPoint p) {
    MoveTo(p.x, p.y);
    for (const bool down : {true, false}) {
      XTestFakeButtonEvent(client_, 1, down ? True : False, CurrentTime);
      Drain();
    }
  }
  void Shot(const char* golden) {
    ZBitmap shot;
    system_->InvalidateRect(*window_, ZRect{0, 0, window_->Width() - 1, window_->Height() - 1});
    ASSERT_TRUE(system_->GetScreenshot(*window_, shot));
    testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, golden, 2);
  }

  std::unique_ptr<ZControl> window_;
  ZCheckBox* box_ = nullptr;
  ZButton* ok_ = nullptr;
  ZButton* cancel_ = nullptr;
  ZPoint origin_;
};

TEST_F(StandardDialog, ShowsAsItsGoldenAndAfterAClickOnTheBoxAndTheMouseOverOkAsTheSecond) {
  Open();
  MoveTo(1270, 1010);
  Shot("x11-standard-dialog.png");
  Click(At(*box_, 8, box_->Height() / 2));
  EXPECT_EQ(box_->CheckState(), 1);
  MoveTo(At(*ok_, ok_->Width() / 2, ok_->Height() / 2).x, At(*ok_, ok_->Width() / 2, ok_->Height() / 2).y);
  EXPECT_NE(ok_->GetStyleState() & 0x04, 0) << "Ok shows its hover look";
  Shot("x11-standard-dialog-box-on-ok-hovered.png");
}

TEST_F(StandardDialog, ARealClickOnOkEndsTheModalRunWithOneAndEnterWithTheDefaultButtonsTwo) {
  Open();
  const ZPoint ok = At(*ok_, ok_->Width() / 2, ok_->Height() / 2);
  MoveTo(ok.x, ok.y);
  {
    Watchdog watchdog;
    // Delayed on the server, so they arrive while the modal loop runs.
    XTestFakeButtonEvent(client_, 1, True, 200);
    XTestFakeButtonEvent(client_, 1, False, 20);
    XFlush(client_);
    EXPECT_EQ(window_->ShowModal(), 1);
    EXPECT_FALSE(watchdog.Fired());
  }
  MoveTo(1270, 1010);
  {
    Watchdog watchdog;
    const KeyCode enter = XKeysymToKeycode(client_, XK_Return);
    XTestFakeKeyEvent(client_, enter, True, 200);
    XTestFakeKeyEvent(client_, enter, False, 20);
    XFlush(client_);
    EXPECT_EQ(window_->ShowModal(), 2) << "Cancel, the default button";
    EXPECT_FALSE(watchdog.Fired());
  }
  Drain();
}

}  // namespace x11_standard_dialog_test
