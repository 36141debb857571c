/*
 * Connects an AAX host's view calls to the plug-in's editor window, reached through the adapter
 * that the host's effect parameters turn out to be. Creating the contents binds the adapter and
 * makes the editor, creating the container embeds it, the timer drives it, and deleting the
 * container closes it; the window itself lasts until destruction. These calls share adapter_, and
 * while it is null they leave the plug-in alone. The plug-in and its window are used under
 * ZUserInterfaceGuard.
 */
#include "hosts/aax/ZAaxGUI.h"

#include <cstdint>

#include "core/ZException.h"
#include "gui/ZHostEventPump.h"
#include "gui/ZPluginEditorWindow.h"
#include "hosts/ZHostDisplay.h"
#include "hosts/aax/ZAaxAdapter.h"
#include "plugin/ZAudioPlugin.h"
#include "system/ZTickService.h"

ZAAXGUI::~ZAAXGUI() {
  try {
    ZUserInterfaceGuard ui;
    if (adapter_ != nullptr) {
      // Unbinding comes first, so the adapter no longer points at this object while the window is
      // destroyed.
      adapter_->BindGUI(nullptr);
      adapter_->Plugin()->DestroyPluginWindow();
    }
  } catch (...) {
    // Here a ZException is reported too, and nothing is rethrown: an exception leaving a
    // destructor would end the process.
    ZReportSystemException("ZAAXGUI::~ZAAXGUI");
  }
}

void ZAAXGUI::CreateViewContents() {
  // CreateViewContainer calls this as well, so a repeated call must not bind or create a second
  // time.
  if (adapter_ != nullptr) return;
  try {
    // An object of another type gives null; adapter_ then stays null and the next call tries
    // again.
    adapter_ = dynamic_cast<ZAudioPluginAAXAdapter*>(GetEffectParameters());
    if (adapter_ == nullptr) return;
    adapter_->BindGUI(this);
    // Without a display there is no editor, and no message about it.
    if (!ZHostHasDisplay()) return;
    ZUserInterfaceGuard ui;
    adapter_->Plugin()->CreateEditor();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAAXGUI::CreateViewContents");
  }
}

void ZAAXGUI::CreateViewContainer() {
  CreateViewContents();
  try {
    aax::IViewContainer* container = GetViewContainer().Host();
    if (container == nullptr || container->GetPtr() == nullptr ||
        container->GetType() != aax::kViewContainerWindowHandle || adapter_ == nullptr)
      return;
    ZUserInterfaceGuard ui;
    ZAudioPlugin& plugin = *adapter_->Plugin();
    if (plugin.EditorWindow == nullptr) return;
    const uint64_t host = reinterpret_cast<uintptr_t>(container->GetPtr());
    // The host's window id is outside input: checked before we embed.
    ZHostEventPump* pump = ZHostEventPump::Current();
    if (pump == nullptr || !pump->WindowExists(host)) return;
    plugin.SetEditorVisible(false);
    // A failed embed returns with the editor hidden, not marked open, and hostView_ not opened.
    if (!plugin.EditorWindow->EmbedInHost(host)) return;
    plugin.SetEditorOpen(true);
    plugin.EditorWindow->ShowHosted();
    hostView_.Open();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAAXGUI::CreateViewContainer");
  }
}

void ZAAXGUI::DeleteViewContainer() {
  try {
    hostView_.Close();
    if (adapter_ == nullptr) return;
    ZUserInterfaceGuard ui;
    // No loop of this editor's menus and dialogs may outlive the windows
    // it shows; other instances' stay open.
    ZAudioPlugin& plugin = *adapter_->Plugin();
    if (plugin.EditorWindow != nullptr) plugin.EditorWindow->EndModalWindows();
    // The pointer is tested again after the modal windows end, so a window gone by then is not
    // used.
    if (plugin.EditorWindow != nullptr) plugin.SetEditorOpen(false);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAAXGUI::DeleteViewContainer");
  }
}

aax::Result ZAAXGUI::QueryViewSize(aax::ViewSize* size) {
  if (size == nullptr || adapter_ == nullptr) return aax::kErrorNoObject;
  ZUserInterfaceGuard ui;
  ZAudioPlugin& plugin = *adapter_->Plugin();
  if (plugin.EditorWindow == nullptr) return aax::kErrorNoObject;
  int32_t w = 0, h = 0;
  plugin.EditorWindow->GetHostSize(w, h);
  size->horz = static_cast<float>(w);
  size->vert = static_cast<float>(h);
  return aax::kResultOk;
}

aax::Result ZAAXGUI::TimerWakeup() {
  try {
    if (adapter_ == nullptr) return aax::kResultOk;
    // The pump is read under the lock: the GUI's end removes it under the
    // lock too.
    ZTickService::LetLockWaitersIn();
    ZUserInterfaceGuard ui;
    // Without a pump the display update below still runs.
    if (ZHostEventPump* pump = ZHostEventPump::Current()) pump->Pump();
    adapter_->Plugin()->ProcessUpdateIfEditor();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAAXGUI::TimerWakeup");
  }
  return aax::kResultOk;
}
