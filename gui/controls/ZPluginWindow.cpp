#include "gui/controls/ZPluginWindow.h"

#include <algorithm>
#include <memory>

#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZControlWindowSystem.h"
#include "gui/help/ZHelpWindow.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZWindows.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZAudioPluginInterface.h"

namespace plugin_window {
// The control type of the framework's windows.
constexpr int32_t kWindowType = 2;
}  // namespace plugin_window

ZPluginWindow::ZPluginWindow(ZControl* parent, const ZString& name, ZAudioPlugin& plugin)
    : ZControl(parent, name), plugin_(&plugin) {
  ControlType = plugin_window::kWindowType;
  // The plug-in's state is the host's (its project keeps it): a window
  // state file would hand the values of the last editor closed in this
  // process to the next one opened, over its instance's own.
  AutoSaveState = false;
  if (ZAudioPluginInterface* host = plugin.HostInterface(); host != nullptr && HostTakesKeyboard(host->HostName))
    ZGuiSettings::PluginKeyboardInput.store(false, std::memory_order_relaxed);
  // The receiver's end disconnects it.
  if (ZWindows* gui = ZWindows::Instance()) gui->Tick.AddListener(this, &ZPluginWindow::ForwardGUITick);
}

void ZPluginWindow::ForwardGUITick(ZTimerTickPayload*) {
  plugin_->ProcessUpdateIfEditor();
  OnGUITick();
}

ZPluginWindow::~ZPluginWindow() {
  // Off the tick before the control goes (the tick runs under the same
  // user-interface lock as this destruction).
  if (ZWindows* gui = ZWindows::Instance()) gui->Tick.DisconnectReceiver(this);
  // A fiber of this editor's still waiting to unwind on another thread
  // (not through ForsakeModalWindows: a road that did not end its windows)
  // must never run again; its windows may be gone already.
  if (ZWindowSystem* system = ZControlWindowSystem()) {
    system->ForsakeModalLoops(*this);
    system->ReleaseUnwound(*this);
  }
}

bool ZPluginWindow::HostTakesKeyboard(const ZString& hostName) {
  const ZString reason("Reason");
  const int32_t n = std::min(hostName.Length(), reason.Length());
  return n > 0 && hostName.CompareNoCase(0, reason, 0, n) == 0;
}

void ZPluginWindow::ReportSize(int32_t width, int32_t height) {
  if (plugin_ != nullptr && (width != reported_.cx || height != reported_.cy)) {
    if (ZAudioPluginInterface* host = plugin_->HostInterface()) host->ChangeEditorSize(width, height);
  }
  reported_ = ZSize{width, height};
}

void ZPluginWindow::OnResized(ZSize oldSize, ZSize newSize) {
  ZControl::OnResized(oldSize, newSize);
  ReportSize(newSize.cx, newSize.cy);
}

bool ZPluginWindow::CreateHostedWindow(bool visible, bool embedded) {
  // A window in a host's window stays at the host's origin: showing it
  // must not centre it on the screen.
  if (embedded) CentreOnScreen = false;
  if (!ZControl::CreateHostedWindow(0, embedded)) return false;
  if (visible) ShowWindow();
  return true;
}

bool ZPluginWindow::EmbedInHost(uint64_t parent) {
  ZWindowSystem* system = ZControlWindowSystem();
  if (system == nullptr || !HasPlatformWindow() || !system->HostWindowExists(parent)) return false;
  SetHostParent(parent);
  return true;
}

void ZPluginWindow::EndModalWindows() {
  if (ZWindowSystem* system = ZControlWindowSystem()) system->EndModalLoops(this);
}

void ZPluginWindow::ForsakeModalWindows() {
  ZWindowSystem* system = ZControlWindowSystem();
  if (system == nullptr) return;
  // Their fibers are set aside for good; their windows (hidden already)
  // are taken down while they are all still there, so that no event or
  // broadcast reaches a window whose frames never run again.
  for (ZControl* window : system->ForsakeModalLoops(*this)) {
    window->UnregisterWindow();
    system->DestroyWindow(*window);
  }
  // Their frames never run: what the view's close kept for them goes, after
  // their windows (it may own them).
  system->ReleaseUnwound(*this);
}

void ZPluginWindow::KeepUntilModalsUnwound(std::unique_ptr<ZPluginEditorWindow> window) {
  ZWindowSystem* system = ZControlWindowSystem();
  if (system == nullptr) return;
  // Shared only to fit a copyable release; nothing else holds it.
  std::shared_ptr<ZPluginEditorWindow> kept(std::move(window));
  system->ReleaseAfterUnwinds(*this, [kept]() mutable { kept.reset(); });
}

void ZPluginWindow::DetachFromPlugin() {
  if (ZWindows* gui = ZWindows::Instance()) gui->Tick.DisconnectReceiver(this);
  plugin_ = nullptr;
}

void ZPluginWindow::ReleaseHostParent() {
  // The platform window goes with the host's: a host may destroy its window
  // (and so ours in it) before it closes the editor, and a window kept
  // hidden at the root would stay behind an instance that is no longer
  // shown. The next open makes a new window and drawer context.
  ZWindowSystem* system = ZControlWindowSystem();
  if (system != nullptr && PlatformData.Find(ZWindowSystem::kWindowDataTag) >= 0) {
    system->DestroyWindow(*this);
    Hosted = false;
    return;
  }
  SetHostParent(0);
}

void ZPluginWindow::GetHostSize(int32_t& width, int32_t& height) const {
  width = ShownWidth();
  height = ShownHeight();
}

void ZPluginWindow::GetHostMinimumSize(int32_t& width, int32_t& height) const {
  width = MinimalClientSize.cx;
  height = MinimalClientSize.cy;
}

bool ZPluginWindow::HostKeyEvent(int32_t kind, int32_t key, char16_t character, uint8_t modifiers) {
  ZControlEvent event;
  event.type = kind;
  event.keyCode = key;
  event.character = character;
  event.modifiers = modifiers;
  event.control = FocusControl != nullptr ? FocusControl : this;
  ZControl* target = this;
  if (ZWindowSystem* system = ZControlWindowSystem(); system != nullptr && HasPlatformWindow()) {
    // While a menu or dialog of this editor waits, the key is its, as a
    // key at any window of ours is (Escape closes it; F1 opens no second
    // help box over the first).
    if (ZControl* modal = system->InnermostModalOf(*this)) {
      target = modal;
      event.control = modal;
    }
    const ZPoint at = system->GetCursorPos(*target);
    event.x = at.x;
    event.y = at.y;
  }
  return target->DispatchEvent(event) != 0;
}

ZParameterBase* ZPluginWindow::HostParameterAt(int32_t x, int32_t y) {
  ZControl* control = FindDeepestControlAt(ZPoint{x, y});
  return control != nullptr ? control->FindBoundParameter() : nullptr;
}

void ZPluginWindow::UpdateHostDpi() {
  if (ZWindowSystem* system = ZControlWindowSystem(); system != nullptr && HasPlatformWindow())
    system->UpdateDpiScale(*this);
}

bool ZPluginWindow::ResizeHostParent(int32_t width, int32_t height) {
  ZWindowSystem* system = ZControlWindowSystem();
  return system != nullptr && HasPlatformWindow() && system->ResizeHostWindow(*this, width, height);
}

void ZPluginWindow::ShowInformation(const ZString& caption, const ZString& text) {
  ZString markup = HelpTagSets();
  markup.Append(text);
  ShowHelpMarkup(this, markup, caption);
}
