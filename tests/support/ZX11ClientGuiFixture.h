// The styled GUI on a real X server (ZX11StyledGuiFixture.h) with a client
// connection of the test's own for XTest input, and the owner window that
// most window tests open their windows over.
//
// The client opens before the GUI and closes after it, the pointer moved
// off every window first, so the next test starts with it outside. A
// test's own TearDown destroys its windows first, then calls this one.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "core/ZEvent.h"
#include "gui/controls/ZControl.h"
#include "gui/windows/ZGuiSettings.h"
#include "tests/support/ZX11StyledGuiFixture.h"
#include "tests/support/ZX11TestInput.h"
// Xlib last: its macros would rename names of the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace testsupport {

class X11ClientGui : public X11StyledGui {
 protected:
  void SetUp() override {
    client_ = XOpenDisplay(nullptr);
    ASSERT_NE(client_, nullptr);
    X11StyledGui::SetUp();
    ZGuiSettings::OpenGLMode = 0;
  }
  void TearDown() override {
    X11StyledGui::TearDown();
    if (client_ != nullptr) {
      XTestFakeMotionEvent(client_, 0, 1270, 1010, CurrentTime);
      XSync(client_, False);
      XCloseDisplay(client_);
      client_ = nullptr;
    }
  }
  void Drain() { DrainX11(client_, *system_); }
  // With the deferred events and those they post in turn: for a test that
  // reads a change a control forwards a round later.
  void DrainWithEvents() { DrainX11AndEvents(client_, *system_); }
  // The loop runs, with the deferred notices, until done or 3 s passed.
  bool RunUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline) {
      Drain();
      ZGlobalPendingEvents().ExecuteAll();
      if (done()) return true;
    }
    return false;
  }

  // A window of the style under the module's owner window, of at least the
  // minimal client size, not yet shown (children may be added first).
  std::unique_ptr<ZControl> MakeOwner(ZSize minimal) {
    auto owner = std::make_unique<ZControl>(scope_->Module().OwnerWindow(), ZString("Owner"));
    owner->SetStyle(&style_);
    owner->AutoSaveState = false;
    owner->CentreOnScreen = false;
    owner->MinimalClientSize = minimal;
    return owner;
  }
  // The owner shown with its top left at `at`; laid out first and then
  // activated when asked (menus and edits want the focus).
  void ShowOwner(ZControl& owner, ZPoint at, bool active) {
    if (active) owner.PerformLayout();
    owner.CreateWindow(nullptr, ZString("Owner"), 0, at, ZSize{0, 0}, false);
    owner.ShowNonModal();
    Drain();
    if (!active) return;
    owner.ActivateWindow();
    Drain();
  }

  Display* client_ = nullptr;
};

}  // namespace testsupport
