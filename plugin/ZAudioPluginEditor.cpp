// The editor hooks of the plug-in object: making the editor window and
// preparing it, its platform window for a host, the editor-open flag, the
// GUI refresh, the teardown of the editor's contents, and the signal blocks
// that children hand to their parent for display.
#include <algorithm>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "gui/ZEditorViews.h"
#include "gui/ZPluginEditorWindow.h"
#include "modulation/ZPluginSubObjects.h"
#include "platform/vector/ZVectorCopy.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZAudioPluginInterface.h"
#include "plugin/ZPluginConfiguration.h"

namespace {

// Where EnsureWindowFitsTheScreen places a window it has to move.
constexpr int32_t kFitOffsetX = 0;
constexpr int32_t kFitOffsetY = 50;

}  // namespace

bool ZAudioPlugin::CreateEditor() {
  try {
    if (EditorWindow) return true;
    if (!PrepareEditor()) return false;
    std::unique_ptr<ZPluginEditorWindow> window = CreateEditorWindow(ZString(Description().name));
    if (!window) return false;
    EditorWindow = std::move(window);
    PrepareEditorWindow();
    ApplyEditorSize(true);
    return true;
  } catch (const ZException&) {
    return false;
  } catch (...) {
    ZReportSystemException("ZAudioPlugin::CreateEditor");
    return false;
  }
}

std::unique_ptr<ZPluginEditorWindow> ZAudioPlugin::CreateEditorWindow(const ZString& name) {
  ZEditorWindowMaker* maker = ZEditorWindowMaker::Current();
  if (maker == nullptr) return nullptr;
  return maker->MakePluginWindow(*this, name);
}

void ZAudioPlugin::PrepareEditorWindow() {
  ZLockRefGuard guard(GUILock);
  ZPluginEditorWindow* window = EditorWindow.get();
  if (window == nullptr) return;
  window->ApplyEditorWindowFlags();
  window->SetFocus();
  // A child's window lives inside its root's editor: only a root's is fitted.
  if (ParentPlugin == nullptr && window->WantsScreenFitting())
    window->FitToScreen(zconfig::AllowStyleChangeToFit != 0, kFitOffsetX, kFitOffsetY);
  window->BuildFocusRing();
  window->UpdateLayout();
}

bool ZAudioPlugin::SetEditorVisible(bool visible) {
  if (!EditorWindow) return false;
  return EditorWindow->CreateHostedWindow(visible, !visible);
}

void ZAudioPlugin::SetEditorOpen(bool open) {
  if (SharedState != nullptr) SharedState->editorOpen = open;
  if (open || !EditorWindow || !EditorWindow->HasPlatformWindow()) return;
  OnEditorClosing();
  EditorWindow->OnCloseWindow();
  EditorWindow->ReleaseHostParent();
  EditorWindow->UnregisterWindow();
  // A drag under way when the view goes never sees its button's release:
  // its gesture ends here, so the host's touch of the parameter ends with
  // the view (a host whose close comes before the release would otherwise
  // keep the parameter touched).
  if (ZAudioPluginInterface* host = HostInterface()) host->EndAllTouches();
}

void ZAudioPlugin::SetupGUI() {
  ZPluginEditorWindow* target = GUITarget();
  if (target == nullptr) {
    ZAudioPluginBase::SetupGUI();
    return;
  }
  // The bit stays clear while the controls refresh, and comes back however
  // the refresh ends.
  const bool bit = target->ContentBit();
  target->SetContentBit(false);
  try {
    ZAudioPluginBase::SetupGUI();
  } catch (...) {
    target->SetContentBit(bit);
    throw;
  }
  target->SetContentBit(bit);
  target->UpdateLayout();
}

void ZAudioPlugin::DestroyEditorContents() {
  try {
    ZLockRefGuard guard(GUILock);
    OnEditorClosing();
    if (EditorViews != nullptr) EditorViews->DeleteViews();
    EmbeddedEditor = nullptr;
    PresetsPopup.reset();
    // The first failure ends the loop; the macro controls after it keep
    // their controls.
    for (auto& macro : MultiParameterList) macro->ReleaseControls();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPlugin::DestroyEditorContents");
  }
}

// Audio thread. Cost: one copy (or fill) of n floats per meter channel; no
// lock, no allocation. The buffers are checked first, so that a block
// longer than a buffer leaves every buffer as it was.
void ZAudioPlugin::SetMeterInput(ZAudioPlugin* source, const float* const* channels, int32_t n) {
  (void)source;
  const int32_t count = std::min({TraceChannelCount, ChannelCount, TraceBuffers.Channels()});
  for (int32_t c = 0; c < count; ++c)
    if (TraceBuffers.Length(c) < n) return;
  for (int32_t c = 0; c < count; ++c) {
    float* buffer = TraceBuffers.Channel(c);
    if (channels != nullptr && channels[c] != nullptr)
      zvec::Copy(channels[c], buffer, n);
    else
      zvec::Set(1.0f, buffer, n);
  }
  if (ParentPlugin != nullptr) ParentPlugin->SetMeterInput(this, channels, n);
}

// Any thread, the audio thread included: the GUI lock is only tried, so a
// block that arrives while the editor is built or torn down is dropped.
void ZAudioPlugin::ReportChildBlock(ZAudioPlugin* source, const float* const* channels, int32_t n, int32_t extra) {
  (void)source;
  if (ParentPlugin == nullptr) return;
  ZTryLockGuard lock(GUILock);
  if (!lock.Held()) return;
  ParentPlugin->ReportChildBlock(this, channels, n, extra);
}
