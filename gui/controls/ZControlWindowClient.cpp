// The control's side of the window system's one view of it
// (gui/windows/ZWindowClient.h): the conversions the window system cannot
// compile (it sees ZControl as a declared name only) and the calls that
// need more than the control's header.
#include "gui/controls/ZControl.h"

#include <memory>

#include "gui/controls/ZControlContentStml.h"
#include "gui/controls/ZWindowPaintManager.h"

ZWindowClient& ZWindowClient::Of(ZControl& control) { return control; }

const ZWindowClient& ZWindowClient::Of(const ZControl& control) { return control; }

ZControl* ZWindowClient::MakeOwnerWindow(ZWindowsModule& module) {
  auto owner = std::make_unique<ZControl>();
  owner->SetModule(&module);
  owner->MarkOwnerWindow();
  return owner.release();
}

void ZWindowClient::DeleteOwnerWindow(ZControl* owner) { delete owner; }

void ZWindowClient::InstallControlHelpHook(HelpHook hook) { ZControl::InstallHelpHook(hook); }

int32_t ZControl::SendClientEvent(const ZControlEvent& event, bool forward) {
  return SendEvent(*this, event, forward);
}

void ZControl::EnsureClientPaintManager() {
  if (PaintManager() == nullptr) SetPaintManager(std::make_unique<ZWindowPaintManager>());
}

void ZStartControlFramework() { ZInstallContentStmlParser(); }
