/*
 * Ties a plug-in's editor window to the GUI tick and to the host. Each tick has the plug-in
 * process its update before OnGUITick runs, and each resize goes through ReportSize, which tells
 * the host only when the size differs from the last one. The window keeps the plug-in's address,
 * so the plug-in must stay alive while ticks and resizes can arrive.
 */
#include "gui/windows/ZPluginWindow.h"

#include <algorithm>

#include "gui/help/ZHelpWindow.h"
#include "gui/windows/ZGuiSettings.h"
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
  // The setting is process-wide, so one editor opened in such a host turns it off everywhere; the
  // destructor does not restore it.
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
}

bool ZPluginWindow::HostTakesKeyboard(const ZString& hostName) {
  const ZString reason("Reason");
  // Only the shorter length is compared, so a longer name that starts with the word matches; an
  // empty name gives 0 and no match.
  const int32_t n = std::min(hostName.Length(), reason.Length());
  return n > 0 && hostName.CompareNoCase(0, reason, 0, n) == 0;
}

void ZPluginWindow::ReportSize(int32_t width, int32_t height) {
  if (width != reported_.cx || height != reported_.cy) {
    if (ZAudioPluginInterface* host = plugin_->HostInterface()) host->ChangeEditorSize(width, height);
  }
  reported_ = ZSize{width, height};
}

void ZPluginWindow::OnResized(ZSize oldSize, ZSize newSize) {
  ZControl::OnResized(oldSize, newSize);
  ReportSize(newSize.cx, newSize.cy);
}

bool ZPluginWindow::CreateHostedWindow(bool visible, bool embedded) {
  if (!ZControl::CreateHostedWindow(0, embedded)) return false;
  if (visible) ShowWindow();
  return true;
}

void ZPluginWindow::ShowInformation(const ZString& caption, const ZString& text) {
  ZString markup = HelpTagSets();
  // The text goes in unescaped, so mark-up in it takes effect.
  markup.Append(text);
  ShowHelpMarkup(this, markup, caption);
}
