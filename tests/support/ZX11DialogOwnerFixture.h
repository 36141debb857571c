// The set-up of a dialog test on a real X server: the styled GUI with its
// client connection (ZX11ClientGuiFixture.h) and a shown owner window of
// the textured style that the dialogs open over.
#pragma once

#include <memory>

#include "graphics/ZBitmap.h"
#include "gui/controls/ZControl.h"
#include "tests/support/ZX11ClientGuiFixture.h"
#include "tests/support/ZX11ModalScript.h"
#include "tests/support/ZX11TestInput.h"

namespace testsupport {

class X11DialogOwner : public X11ClientGui {
 protected:
  void SetUp() override {
    X11ClientGui::SetUp();
    if (HasFatalFailure()) return;
    owner_ = MakeOwner(ZSize{200, 100});
    ShowOwner(*owner_, ZPoint{40, 40}, false);
  }
  void TearDown() override {
    owner_.reset();
    X11ClientGui::TearDown();
  }
  ZBitmap Picture(ZControl& window) { return ServerPicture(client_, *system_, window); }

  std::unique_ptr<ZControl> owner_;
};

}  // namespace testsupport
