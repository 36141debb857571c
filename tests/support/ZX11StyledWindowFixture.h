// A test of one top-level window of the textured style on the test's own
// X server, driven by XTest from a connection of the test's own: the
// window (made by the test, destroyed before the GUI goes), the client
// connection, the pump that lets the GUI take what was sent, and the
// screen point of a control.
//
// Xlib's headers come in here: a test that also sees value parts includes
// those first (Xlib's Status macro would rename their Status()).
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <memory>

#include "core/ZEvent.h"
#include "gui/controls/ZControl.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "tests/support/ZX11StyledGuiFixture.h"
#include "tests/support/ZX11TestInput.h"

namespace testsupport {

class X11StyledWindow : public X11StyledGui {
 protected:
  void SetUp() override {
    X11StyledGui::SetUp();
    if (HasFatalFailure()) return;
    ZGuiSettings::OpenGLMode = 0;
    client_ = XOpenDisplay(nullptr);
    ASSERT_NE(client_, nullptr);
  }
  void TearDown() override {
    if (window_ && window_->HasPlatformWindow()) system_->DestroyWindow(*window_);
    window_.reset();
    ZGlobalPendingEvents().ExecuteAll();
    if (client_ != nullptr) {
      XTestFakeMotionEvent(client_, 0, 1270, 1010, CurrentTime);
      XSync(client_, False);
      XCloseDisplay(client_);
    }
    X11StyledGui::TearDown();
  }
  // A window of the style under the module's owner window; its place and
  // size are not saved.
  ZControl& MakeWindow(const char* name) {
    window_ = std::make_unique<ZControl>(scope_->Module().OwnerWindow(), ZString(name));
    window_->ControlType = 2;
    window_->SetStyle(&style_);
    window_->SaveWindowPosition = false;
    window_->SaveWindowSize = false;
    return *window_;
  }
  // The laid-out window on the screen, active, the pointer out of the way.
  void ShowWindow(ZPoint at) {
    window_->CreateWindow(nullptr, window_->Name(), 0, at, ZSize{window_->Width(), window_->Height()}, false);
    window_->SetCaptionType(0);
    MoveMouseX11(client_, *system_, 1270, 1010);
    window_->ShowWindow();
    Drain();
    window_->ActivateWindow();
    Drain();
  }
  void Drain() { DrainX11AndEvents(client_, *system_); }
  // The middle of a control on the screen.
  static ZPoint Middle(const ZControl& control) {
    const ZRect at = control.RectInWindow();
    const ZPoint origin = control.Window()->WindowPosition;
    return {origin.x + (at.left + at.right) / 2, origin.y + (at.top + at.bottom) / 2};
  }

  Display* client_ = nullptr;
  std::unique_ptr<ZControl> window_;
};

}  // namespace testsupport
