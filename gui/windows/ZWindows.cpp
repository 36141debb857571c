#include "gui/windows/ZWindows.h"

#include <algorithm>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "gui/ZSettingsClipboard.h"
#include "gui/presets/ZPresetsWindowMaker.h"
#include "gui/styles/ZStyleSettingsPresets.h"
#include "gui/windows/ZClipboard.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindowClient.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "platform/ZDenormals.h"
#include "presets/ZStyleSchemeSource.h"
#include "system/ZFrameworkGlobals.h"
#include "system/ZFrameworkTick.h"
#include "system/ZTickService.h"

namespace {

// While the GUI lives, the settings documents that code below the GUI
// copies and pastes (the preset manager's) go through the system clipboard.
const ZSettingsClipboard::Hooks kSystemSettingsClipboard{&CopySettingsToClipboard, &PasteSettingsFromClipboard};

}  // namespace

ZWindows::ZWindows() {
  ZSettingsClipboard::Install(&kSystemSettingsClipboard);
  // Contents made from now on parse their mark-up into documents.
  ZStartControlFramework();
  // Preset managers open their presets windows through the GUI.
  ZPresetsWindowMaker::Install(&ZGuiPresetsWindowMaker::Instance());
  // A style's "ColorScheme" reads the colour presets of its style.
  ZStyleSettingsPresets::InstallSchemeReader();
  ZGuiSettings::LoadFile();
  ZLockRefGuard gui(ZFrameworkGlobals::Instance().WindowLock());
  timers_->Join();
  // One tick: this one serves the framework tick's listeners from now on.
  ZFrameworkTick::Instance().Stop();
  Start(ZGuiSettings::TickPeriodMs());
}

ZWindows::~ZWindows() {
  ZSettingsClipboard::Install(nullptr);
  if (ZPresetsWindowMaker::Current() == &ZGuiPresetsWindowMaker::Instance()) ZPresetsWindowMaker::Install(nullptr);
  ZStyleSchemeSource::Install(nullptr);
  ZLockRefGuard gui(ZFrameworkGlobals::Instance().WindowLock());
  if (windowSystem_ != nullptr) windowSystem_->EndModalLoops(nullptr);
  ZWindowSystem* system = windowSystem_;
  windowSystem_ = nullptr;
  createdWindowSystem_ = nullptr;
  // Freed now, or by another thread's road still under way in it.
  if (system != nullptr) system->Release();
  Stop();
  timers_->Leave();
  // The framework's own tick again, while the framework still runs.
  if (ZTickService::Instance().Running()) ZFrameworkTick::Instance().Start();
}

void ZWindows::EnsureWindowSystem(ZWindowSystem* handedIn) {
  ZLockRefGuard gui(ZFrameworkGlobals::Instance().WindowLock());
  if (windowSystem_ != nullptr) {
    // Handing one in gives it up either way: one in use already stays.
    if (handedIn != nullptr && handedIn != windowSystem_) delete handedIn;
    return;
  }
  if (handedIn != nullptr) {
    windowSystem_ = handedIn;
  } else {
    if (createdWindowSystem_ == nullptr) createdWindowSystem_ = new ZX11WindowSystem();
    windowSystem_ = createdWindowSystem_;
  }
  try {
    windowSystem_->Init(*this);
  } catch (...) {
    ZWindowSystem* failed = windowSystem_;
    windowSystem_ = nullptr;
    if (createdWindowSystem_ == failed) createdWindowSystem_ = nullptr;
    delete failed;
    throw;
  }
}

void ZWindows::OnTimer() {
  try {
    ZLockRefGuard gui(ZFrameworkGlobals::Instance().WindowLock());
    ZDenormals::SetDenormalsAreZero(true);
    ZDenormals::SetFlushToZero(true);
    if (windowSystem_ != nullptr) windowSystem_->OnGuiTick();
    // Every listener runs apart from the others (the event catches what
    // each one raises), so a failed listener cannot end the tick by its
    // exception: a tick event whose listeners all failed ends it instead,
    // before the deferred events.
    ZTimerTickPayload payload{nullptr, this};
    if (Tick.ListenerCount() > 0 && !Tick.ExecuteImmediately(&payload)) return;
    ZFrameworkTick::Instance().FireTick();
    ZGlobalPendingEvents().ExecuteAll();
    {
      std::lock_guard<std::mutex> guard(repaintLock_);
      repainting_.clear();
      repainting_.swap(repaintQueue_);
    }
    // A control destroyed by an earlier one's invalidation leaves this
    // list too (RemoveFromRepaintQueue), so every entry is alive.
    for (size_t i = 0; i < repainting_.size(); ++i)
      if (ZControl* control = repainting_[i]) ZWindowClient::Of(*control).InvalidateClient();
    repainting_.clear();
    for (size_t i = 0; i < Windows.size(); ++i) ZWindowClient::Of(*Windows[i]).FlushClientInvalidation();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZWindows::OnTimer");
  }
  repainting_.clear();
}

void ZWindows::AddToRepaintQueue(ZControl* control) {
  if (control == nullptr) return;
  std::lock_guard<std::mutex> guard(repaintLock_);
  if (std::find(repaintQueue_.begin(), repaintQueue_.end(), control) == repaintQueue_.end())
    repaintQueue_.push_back(control);
}

void ZWindows::RemoveFromRepaintQueue(ZControl* control) {
  std::lock_guard<std::mutex> guard(repaintLock_);
  const auto it = std::find(repaintQueue_.begin(), repaintQueue_.end(), control);
  if (it != repaintQueue_.end()) repaintQueue_.erase(it);
  // One the tick is invalidating right now goes from its list too.
  const auto moved = std::find(repainting_.begin(), repainting_.end(), control);
  if (moved != repainting_.end()) *moved = nullptr;
}

void ZWindows::StoreSettings(const ZStoreContext& context) { ZGuiSettings::Store(context); }

void ZWindows::SaveSettings() {
  ZGuiSettings::SaveFile();
  Start(ZGuiSettings::TickPeriodMs());
}
