// The set-up of a dialog test on a real X server: the styled GUI
// (ZX11StyledGuiFixture.h), a client connection for XTest input and a
// shown owner window of the textured style that the dialogs open over.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <memory>

#include "graphics/ZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/windows/ZGuiSettings.h"
#include "tests/support/ZX11ModalScript.h"
#include "tests/support/ZX11StyledGuiFixture.h"
#include "tests/support/ZX11TestInput.h"

namespace testsupport {

class X11DialogOwner : public X11StyledGui {
 protected:
  void SetUp() override {
    client_ = XOpenDisplay(nullptr);
    ASSERT_NE(client_, nullptr);
    X11StyledGui::SetUp();
    ZGuiSettings::OpenGLMode = 0;
    owner_ = std::make_unique<ZControl>(scope_->Module().OwnerWindow(), ZString("Owner"));
    owner_->SetStyle(&style_);
    owner_->AutoSaveState = false;
    owner_->CentreOnScreen = false;
    owner_->MinimalClientSize = ZSize{200, 100};
    owner_->CreateWindow(nullptr, ZString("Owner"), 0, ZPoint{40, 40}, ZSize{0, 0}, false);
    owner_->ShowNonModal();
    Drain();
  }
  void TearDown() override {
    owner_.reset();
    X11StyledGui::TearDown();
    if (client_ != nullptr) {
      // The pointer leaves every window for the next test.
      XTestFakeMotionEvent(client_, 0, 1270, 1010, CurrentTime);
      XSync(client_, False);
      XCloseDisplay(client_);
    }
  }
  void Drain() { DrainX11(client_, *system_); }
  ZBitmap Picture(ZControl& window) { return ServerPicture(client_, *system_, window); }

  Display* client_ = nullptr;
  std::unique_ptr<ZControl> owner_;
};

}  // namespace testsupport
