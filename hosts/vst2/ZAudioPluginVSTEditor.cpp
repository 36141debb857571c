#include "hosts/vst2/ZAudioPluginVSTEditor.h"

#include <algorithm>
#include <cstdint>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "gui/ZHostEventPump.h"
#include "gui/ZPluginEditorWindow.h"
#include "hosts/ZHostDisplay.h"
#include "hosts/ZVSTKeys.h"
#include "hosts/vst2/ZAudioPluginVSTAdapter.h"
#include "plugin/ZAudioPlugin.h"
#include "system/ZTickService.h"

using namespace vst2;

namespace vst2_editor {
// One rectangle for every instance: requests come on the host's
// user-interface thread and the host reads it right after the call.
ERect gRect{0, 0, 0, 0};
}  // namespace vst2_editor

ZAudioPluginVSTEditor::ZAudioPluginVSTEditor(ZAudioPluginVSTAdapter& owner)
    : AEffEditor(&owner), OwnerAdapter(owner) {}

bool ZAudioPluginVSTEditor::getRect(ERect** rect) {
  if (rect == nullptr) return false;
  *rect = nullptr;
  if (!ZHostHasDisplay()) return false;
  ZUserInterfaceGuard ui;
  try {
    ZAudioPlugin& plugin = *OwnerAdapter.Plugin();
    if (!plugin.CreateEditor()) return false;
    int32_t w = 0, h = 0;
    plugin.EditorWindow->GetHostSize(w, h);
    vst2_editor::gRect = ERect{0, 0, static_cast<VstInt16>(h < 5 ? 0 : h), static_cast<VstInt16>(w < 5 ? 0 : w)};
    *rect = &vst2_editor::gRect;
    return true;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVSTAdapter::ZEditor::getRect");
  }
  return false;
}

bool ZAudioPluginVSTEditor::open(void* window) {
  systemWindow = window;
  if (!ZHostHasDisplay() || window == nullptr) return false;
  ZUserInterfaceGuard ui;
  ZAudioPlugin& plugin = *OwnerAdapter.Plugin();
  bool raised = false;
  try {
    if (!plugin.CreateEditor()) return false;
    const uint64_t host = reinterpret_cast<uintptr_t>(window);
    // The host's window id is outside input: one that is not there would
    // give an asynchronous error once we embed into it.
    ZHostEventPump* pump = ZHostEventPump::Current();
    if (pump == nullptr || !pump->WindowExists(host)) return false;
    if (OwnerAdapter.EditorResizeDepth <= 0) {
      ++OwnerAdapter.EditorResizeDepth;
      raised = true;
    }
    plugin.SetEditorVisible(false);
    bool opened = plugin.EditorWindow->EmbedInHost(host);
    if (opened) {
      plugin.SetEditorOpen(true);
      plugin.EditorWindow->ShowHosted();
      hostView_.Open();
      std::lock_guard<std::mutex> guard(handedLock_);
      viewThread_ = std::this_thread::get_id();
    }
    if (raised && OwnerAdapter.EditorResizeDepth > 0) --OwnerAdapter.EditorResizeDepth;
    return opened;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVSTAdapter::ZEditor::open");
  }
  if (raised && OwnerAdapter.EditorResizeDepth > 0) --OwnerAdapter.EditorResizeDepth;
  return false;
}

void ZAudioPluginVSTEditor::close() {
  ZUserInterfaceGuard ui;
  try {
    // No loop of this editor's menus and dialogs may outlive the windows
    // it shows; other instances' stay open.
    ZAudioPlugin& plugin = *OwnerAdapter.Plugin();
    if (plugin.EditorWindow != nullptr) plugin.EditorWindow->EndModalWindows();
  } catch (...) {
    ZReportSystemException("ZAudioPluginVSTAdapter::ZEditor::close");
  }
  hostView_.Close();
  DropHandedKeys();
  try {
    ZAudioPlugin& plugin = *OwnerAdapter.Plugin();
    if (plugin.EditorWindow != nullptr) plugin.SetEditorOpen(false);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVSTAdapter::ZEditor::close");
  }
}

void ZAudioPluginVSTEditor::idle() {
  try {
    // The pump is read under the lock: the GUI's end removes it under the
    // lock too.
    ZTickService::LetLockWaitersIn();
    ZUserInterfaceGuard ui;
    {
      std::lock_guard<std::mutex> guard(handedLock_);
      // The thread that idles an open view is the view's.
      if (viewThread_ != std::thread::id()) viewThread_ = std::this_thread::get_id();
    }
    RunHandedKeys();
    if (ZHostEventPump* pump = ZHostEventPump::Current()) pump->Pump();
    OwnerAdapter.Plugin()->ProcessUpdate();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVSTAdapter::ZEditor::idle");
  }
}

bool ZAudioPluginVSTEditor::Key(VstKeyCode& keyCode, bool down) {
  {
    std::unique_lock<std::mutex> guard(handedLock_);
    if (viewThread_ != std::thread::id() && viewThread_ != std::this_thread::get_id()) {
      guard.unlock();
      return HandKeyToViewThread(keyCode, down);
    }
  }
  ZUserInterfaceGuard ui;
  ZAudioPlugin& plugin = *OwnerAdapter.Plugin();
  if (plugin.EditorWindow == nullptr) return false;
  return ProcessVSTKeyDown(keyCode.character, keyCode.virt, *plugin.EditorWindow, down);
}

bool ZAudioPluginVSTEditor::onKeyDown(VstKeyCode& keyCode) { return Key(keyCode, true); }
bool ZAudioPluginVSTEditor::onKeyUp(VstKeyCode& keyCode) { return Key(keyCode, false); }

bool ZAudioPluginVSTEditor::HandKeyToViewThread(const VstKeyCode& keyCode, bool down) {
  auto handed = std::make_shared<HandedKey>();
  handed->key = keyCode;
  handed->down = down;
  // The view's thread takes the lock to idle: none of it kept here.
  ZLockReleaseAll out(ZTickService::Lock());
  std::unique_lock<std::mutex> guard(handedLock_);
  handed_.push_back(handed);
  if (!handedChanged_.wait_for(guard, kHandedKeyWait, [&handed] { return handed->taken; })) {
    std::erase(handed_, handed);
    return false;
  }
  // Taken, it ends within that idle: the key's work returns once it ends
  // or waits in a window of its own.
  handedChanged_.wait(guard, [&handed] { return handed->done; });
  return handed->used;
}

void ZAudioPluginVSTEditor::RunHandedKeys() {
  for (;;) {
    std::shared_ptr<HandedKey> next;
    {
      std::lock_guard<std::mutex> guard(handedLock_);
      if (handed_.empty()) return;
      next = handed_.front();
      handed_.pop_front();
      next->taken = true;
    }
    handedChanged_.notify_all();
    bool used = false;
    try {
      ZAudioPlugin& plugin = *OwnerAdapter.Plugin();
      if (plugin.EditorWindow != nullptr)
        used = ProcessVSTKeyDown(next->key.character, next->key.virt, *plugin.EditorWindow, next->down);
    } catch (const ZException&) {
    } catch (...) {
      ZReportSystemException("ZAudioPluginVSTAdapter::ZEditor::RunHandedKeys");
    }
    {
      std::lock_guard<std::mutex> guard(handedLock_);
      next->used = used;
      next->done = true;
    }
    handedChanged_.notify_all();
  }
}

void ZAudioPluginVSTEditor::DropHandedKeys() {
  {
    std::lock_guard<std::mutex> guard(handedLock_);
    viewThread_ = std::thread::id();
    for (const std::shared_ptr<HandedKey>& key : handed_) key->taken = key->done = true;
    handed_.clear();
  }
  handedChanged_.notify_all();
}
