#include "hosts/vst3/ZAudioPluginVST3Editor.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/ZException.h"
#include "gui/ZHostEventPump.h"
#include "gui/ZPluginEditorWindow.h"
#include "hosts/ZHostDisplay.h"
#include "hosts/ZVSTKeys.h"
#include "plugin/ZAudioPlugin.h"
#include "system/ZTickService.h"

using namespace vst3;

namespace vst3_editor {

// Rounded to nearest, ties to even.
int32 HostUnits(int32_t v, double factor) { return static_cast<int32>(std::nearbyint(v * factor)); }

bool IsX11Type(FIDString type) {
  return type != nullptr && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0;
}

}  // namespace vst3_editor

// The view's handler for the host's run loop: readable descriptors and the
// timer both pump (Xlib may hold read events while its descriptor stays
// quiet). Counted; it forgets the view when the view goes.
class ZAudioPluginVST3Adapter::ZEditor::Handler final : public FObject,
                                                       public Linux::IEventHandler,
                                                       public Linux::ITimerHandler {
 public:
  explicit Handler(ZAudioPluginVST3Adapter& adapter) : adapter_(&adapter) {}
  tresult queryInterface(const TUID iid, void** obj) override {
    tresult result = kNoInterface;
    if (!BeginLookup(iid, obj, result)) return result;
    if (AnswerInterface<Linux::IEventHandler>(iid, this, obj)) return kResultOk;
    if (AnswerInterface<Linux::ITimerHandler>(iid, this, obj)) return kResultOk;
    return FObject::queryInterface(iid, obj);
  }
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  const char* ClassName() const override { return "ZEditorRunLoopHandler"; }

  void onFDIsSet(Linux::FileDescriptor) override { Pump(); }
  void onTimer() override { Pump(); }
  // The view went: the host may still hold the handler, but it pumps for
  // no adapter.
  void Forget() { adapter_ = nullptr; }

 private:
  // The host's user-interface thread: the calls towards the host that the
  // service thread's tick left are made here too.
  void Pump() {
    try {
      // The pump is read under the lock: the GUI's end removes it under
      // the lock too, from whatever thread releases the last instance.
      ZTickService::LetLockWaitersIn();
      ZUserInterfaceGuard ui;
      if (ZHostEventPump* pump = ZHostEventPump::Current()) pump->Pump();
      if (adapter_ != nullptr) adapter_->SendDeferredRestarts();
    } catch (const ZException&) {
    } catch (...) {
      ZReportSystemException("ZAudioPluginVST3Adapter::ZEditor::Handler");
    }
  }

  ZAudioPluginVST3Adapter* adapter_;
};

// The process's descriptors (one X connection, one posted queue) served by
// the hosts' run loops: each registered once with each run-loop object, by
// the view that asked first; the views attached now. Under the
// user-interface lock.
struct ZAudioPluginVST3Adapter::ZEditor::Served {
  ZEditor* view;
  Linux::IRunLoop* loop;
  int fd;
};

std::vector<ZAudioPluginVST3Adapter::ZEditor::Served>& ZAudioPluginVST3Adapter::ZEditor::ServedDescriptors() {
  static std::vector<Served> served;
  return served;
}

std::vector<ZAudioPluginVST3Adapter::ZEditor*>& ZAudioPluginVST3Adapter::ZEditor::AttachedViews() {
  static std::vector<ZEditor*> views;
  return views;
}

bool ZAudioPluginVST3Adapter::ZEditor::IsServed(const Linux::IRunLoop* loop, int fd) {
  return std::any_of(ServedDescriptors().begin(), ServedDescriptors().end(),
                     [&](const Served& s) { return s.fd == fd && (loop == nullptr || s.loop == loop); });
}

ZAudioPluginVST3Adapter::ZEditor::ZEditor(ZAudioPluginVST3Adapter& controller) : controller_(controller) {}

ZAudioPluginVST3Adapter::ZEditor::~ZEditor() {
  if (attachedEditor_) controller_.viewThread_.store(0, std::memory_order_release);
  ZUserInterfaceGuard ui;
  Unregister();
  // A host that releases the view without removed() (its window may be
  // gone already) closes the editor here, so the next view opens anew.
  if (attachedEditor_) {
    attachedEditor_ = false;
    try {
      // No loop of this editor's menus and dialogs may outlive the windows
      // it shows; other instances' stay open.
      ZAudioPlugin& plugin = *controller_.Plugin();
      if (plugin.EditorWindow != nullptr) plugin.EditorWindow->EndModalWindows();
      if (plugin.EditorWindow != nullptr) plugin.SetEditorOpen(false);
    } catch (const ZException&) {
    } catch (...) {
      ZReportSystemException("ZAudioPluginVST3Adapter::ZEditor::~ZEditor");
    }
  }
  // Only this view's own record: a later view stays the adapter's.
  if (controller_.EditorView == this) controller_.EditorView = nullptr;
}

tresult ZAudioPluginVST3Adapter::ZEditor::queryInterface(const TUID iid, void** obj) {
  tresult result = kNoInterface;
  if (!BeginLookup(iid, obj, result)) return result;
  if (AnswerInterface<IPlugView>(iid, this, obj)) return kResultOk;
  if (AnswerInterface<IParameterFinder>(iid, this, obj)) return kResultOk;
  if (AnswerInterface<IPlugViewContentScaleSupport>(iid, this, obj)) return kResultOk;
  return CPluginView::queryInterface(iid, obj);
}

bool ZAudioPluginVST3Adapter::ZEditor::IsTypeOf(const char* name, bool askBaseClass) const {
  return IsName(name, "ZEditor") || (askBaseClass && CPluginView::IsTypeOf(name, true));
}

tresult ZAudioPluginVST3Adapter::ZEditor::isPlatformTypeSupported(FIDString type) {
  return vst3_editor::IsX11Type(type) ? kResultTrue : kResultFalse;
}

bool ZAudioPluginVST3Adapter::ZEditor::Register(Linux::IRunLoop& loop, ZHostEventPump& pump) {
  handler_ = new Handler(controller_);
  runLoop_ = &loop;
  int fds[ZHostEventPump::kMaxDescriptors];
  const int32_t n = pump.GetDescriptors(fds, ZHostEventPump::kMaxDescriptors);
  for (int32_t i = 0; i < n; ++i) {
    // Already this loop's: another view of the process registered it.
    if (IsServed(&loop, fds[i])) continue;
    if (loop.registerEventHandler(handler_, fds[i]) == kResultOk) {
      ServedDescriptors().push_back({this, &loop, fds[i]});
      ++registeredDescriptors_;
      continue;
    }
    // A host whose loops are one refuses a descriptor it serves already.
    if (!IsServed(nullptr, fds[i])) return false;
  }
  if (loop.registerTimer(handler_, static_cast<Linux::TimerInterval>(pump.TickIntervalMs())) != kResultOk)
    return false;
  timerRegistered_ = true;
  AttachedViews().push_back(this);
  return true;
}

void ZAudioPluginVST3Adapter::ZEditor::Unregister() {
  if (runLoop_ != nullptr && handler_ != nullptr) {
    if (registeredDescriptors_ > 0) runLoop_->unregisterEventHandler(handler_);
    if (timerRegistered_) runLoop_->unregisterTimer(handler_);
  }
  registeredDescriptors_ = 0;
  timerRegistered_ = false;
  // What this view carried moves to a remaining view's loop that does not
  // serve it yet (one shared loop: the next view's handler takes it).
  std::vector<int> carried;
  auto& served = ServedDescriptors();
  for (const Served& s : served)
    if (s.view == this) carried.push_back(s.fd);
  served.erase(std::remove_if(served.begin(), served.end(), [&](const Served& s) { return s.view == this; }),
               served.end());
  auto& views = AttachedViews();
  views.erase(std::remove(views.begin(), views.end(), this), views.end());
  for (int fd : carried)
    for (ZEditor* other : views) {
      if (other->runLoop_ == nullptr || other->handler_ == nullptr || IsServed(other->runLoop_, fd)) continue;
      if (other->runLoop_->registerEventHandler(other->handler_, fd) == kResultOk) {
        served.push_back({other, other->runLoop_, fd});
        ++other->registeredDescriptors_;
        break;
      }
    }
  if (handler_ != nullptr) {
    handler_->Forget();
    handler_->release();
  }
  handler_ = nullptr;
  if (runLoop_ != nullptr) runLoop_->release();
  runLoop_ = nullptr;
}

tresult ZAudioPluginVST3Adapter::ZEditor::attached(void* parent, FIDString type) {
  if (!vst3_editor::IsX11Type(type) || parent == nullptr) return kResultFalse;
  // Without a display nothing opens (and no message tells a user who
  // cannot see one).
  if (!ZHostHasDisplay()) return kResultFalse;
  Linux::IRunLoop* loop = QueryRunLoop();
  if (loop == nullptr) return kResultFalse;
  ZUserInterfaceGuard ui;
  ZAudioPlugin& plugin = *controller_.Plugin();
  bool raised = false;
  try {
    if (!plugin.CreateEditor()) {
      loop->release();
      return kResultFalse;
    }
    ZHostEventPump* pump = ZHostEventPump::Current();
    const uint64_t host = reinterpret_cast<uintptr_t>(parent);
    // The host's window id is outside input: a window that is not there
    // would give an asynchronous error once we embed into it.
    if (pump == nullptr || !pump->WindowExists(host)) {
      loop->release();
      return kResultFalse;
    }
    if (controller_.EditorResizeDepth == 0) {
      ++controller_.EditorResizeDepth;
      raised = true;
    }
    ZPluginEditorWindow& window = *plugin.EditorWindow;
    plugin.SetEditorVisible(false);
    if (!window.EmbedInHost(host)) throw ZException(ZString("The host's window is not available."));
    plugin.SetEditorOpen(true);
    plugin.ApplyEditorSize(true);
    window.ShowHosted();
    if (!Register(*loop, *pump)) {
      Unregister();
      plugin.SetEditorOpen(false);
      if (raised) --controller_.EditorResizeDepth;
      return kResultFalse;
    }
    if (raised) --controller_.EditorResizeDepth;
    attachedEditor_ = true;
    controller_.viewThread_.store(static_cast<int64_t>(gettid()), std::memory_order_release);
    hostView_.Open();
    CPluginView::attached(parent, type);
    return kResultTrue;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::ZEditor::attached");
  }
  if (runLoop_ == nullptr) loop->release();
  Unregister();
  if (raised && controller_.EditorResizeDepth > 0) --controller_.EditorResizeDepth;
  if (plugin.EditorWindow != nullptr) plugin.SetEditorOpen(false);
  return kResultFalse;
}

tresult ZAudioPluginVST3Adapter::ZEditor::removed() {
  ZUserInterfaceGuard ui;
  attachedEditor_ = false;
  controller_.viewThread_.store(0, std::memory_order_release);
  try {
    // No loop of this editor's menus and dialogs may outlive the windows
    // it shows; other instances' stay open.
    ZAudioPlugin& plugin = *controller_.Plugin();
    if (plugin.EditorWindow != nullptr) plugin.EditorWindow->EndModalWindows();
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::ZEditor::removed");
  }
  hostView_.Close();
  try {
    Unregister();
    ZAudioPlugin& plugin = *controller_.Plugin();
    if (plugin.EditorWindow != nullptr) plugin.SetEditorOpen(false);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::ZEditor::removed");
  }
  CPluginView::removed();
  return kResultTrue;
}

tresult ZAudioPluginVST3Adapter::ZEditor::Key(char16 key, int16 keyCode, bool down) {
  ZUserInterfaceGuard ui;
  ZAudioPlugin& plugin = *controller_.Plugin();
  if (plugin.EditorWindow == nullptr) return kResultFalse;
  // The VST3 virtual keys are numbered as VST2's.
  return ProcessVSTKeyDown(key, keyCode, *plugin.EditorWindow, down) ? kResultTrue : kResultFalse;
}

tresult ZAudioPluginVST3Adapter::ZEditor::onKeyDown(char16 key, int16 keyCode, int16) { return Key(key, keyCode, true); }
tresult ZAudioPluginVST3Adapter::ZEditor::onKeyUp(char16 key, int16 keyCode, int16) { return Key(key, keyCode, false); }

tresult ZAudioPluginVST3Adapter::ZEditor::getSize(ViewRect* size) {
  if (size == nullptr) return kInvalidArgument;
  ZUserInterfaceGuard ui;
  try {
    ZAudioPlugin& plugin = *controller_.Plugin();
    // No editor (no display): the rectangle stays as it is.
    if (!ZHostHasDisplay() || !plugin.CreateEditor()) return kResultTrue;
    int32_t w = 0, h = 0;
    plugin.EditorWindow->GetHostSize(w, h);
    const double f = controller_.EditorSizeFactor;
    size->left = 0;
    size->top = 0;
    size->right = vst3_editor::HostUnits(w, f);
    size->bottom = vst3_editor::HostUnits(h, f);
    if (size->right <= 4) size->right = 0;
    if (size->bottom <= 4) size->bottom = 0;
    return kResultTrue;
  } catch (...) {
    return kResultFalse;
  }
}

tresult ZAudioPluginVST3Adapter::ZEditor::onSize(ViewRect* newSize) {
  if (newSize == nullptr) return kInvalidArgument;
  ZUserInterfaceGuard ui;
  CPluginView::onSize(newSize);
  try {
    ZAudioPlugin& plugin = *controller_.Plugin();
    if (plugin.EditorWindow == nullptr || plugin.SharedState == nullptr || !plugin.SharedState->editorOpen)
      return kResultTrue;
    // Our own size report of the new size must not ask the host again.
    controller_.HostResizeAllowed = 0;
    plugin.EditorWindow->SetHostSize(std::max(newSize->right - newSize->left, 0),
                                     std::max(newSize->bottom - newSize->top, 0));
    controller_.HostResizeAllowed = 1;
    plugin.EditorWindow->InvalidateHosted();
  } catch (const ZException&) {
    controller_.HostResizeAllowed = 1;
  } catch (...) {
    controller_.HostResizeAllowed = 1;
    ZReportSystemException("ZAudioPluginVST3Adapter::ZEditor::onSize");
  }
  return kResultTrue;
}

tresult ZAudioPluginVST3Adapter::ZEditor::setFrame(IPlugFrame* frame) {
  CPluginView::setFrame(frame);
  controller_.PlugFrame = frame;
  return kResultTrue;
}

tresult ZAudioPluginVST3Adapter::ZEditor::checkSizeConstraint(ViewRect* rect) {
  if (rect == nullptr) return kInvalidArgument;
  ZUserInterfaceGuard ui;
  try {
    ZAudioPlugin& plugin = *controller_.Plugin();
    if (plugin.EditorWindow == nullptr) return kResultFalse;
    int32_t minW = 0, minH = 0;
    plugin.EditorWindow->GetHostMinimumSize(minW, minH);
    const double f = controller_.EditorSizeFactor;
    // A reversed rectangle is no size: it counts as the minimum.
    int32_t w = std::max(rect->right - rect->left, 0);
    int32_t h = std::max(rect->bottom - rect->top, 0);
    w = std::max(w, vst3_editor::HostUnits(minW, f));
    h = std::max(h, vst3_editor::HostUnits(minH, f));
    plugin.EditorWindow->ConstrainHostSize(w, h);
    rect->right = rect->left + w;
    rect->bottom = rect->top + h;
    return kResultTrue;
  } catch (...) {
    return kResultFalse;
  }
}

tresult ZAudioPluginVST3Adapter::ZEditor::findParameter(int32 xPos, int32 yPos, ParamID& resultTag) {
  ZUserInterfaceGuard ui;
  try {
    ZAudioPlugin& plugin = *controller_.Plugin();
    if (plugin.EditorWindow == nullptr) return kResultFalse;
    const ZParameterBase* parameter = plugin.EditorWindow->HostParameterAt(xPos, yPos);
    if (parameter == nullptr) return kResultFalse;
    const int32_t count = plugin.GetHostParameterCount();
    for (int32_t row = 0; row < count; ++row)
      if (plugin.HostParameterAt(row) == parameter) {
        resultTag = static_cast<ParamID>(row);
        return kResultTrue;
      }
  } catch (...) {
  }
  return kResultFalse;
}

tresult ZAudioPluginVST3Adapter::ZEditor::setContentScaleFactor(ScaleFactor factor) {
  ZUserInterfaceGuard ui;
  try {
    ZAudioPlugin& plugin = *controller_.Plugin();
    if (plugin.EditorWindow == nullptr || controller_.PlugFrame == nullptr) return kResultFalse;
    controller_.ContentScaleFactor = factor;
    // The window's own scale (Xft.dpi) decides; the factor takes no part.
    plugin.EditorWindow->UpdateHostDpi();
    int32_t w = 0, h = 0;
    plugin.EditorWindow->GetHostSize(w, h);
    ViewRect r{0, 0, vst3_editor::HostUnits(w, controller_.EditorSizeFactor),
               vst3_editor::HostUnits(h, controller_.EditorSizeFactor)};
    controller_.ViewResizing = 1;
    controller_.PlugFrame->resizeView(this, &r);
    controller_.ViewResizing = 0;
    return kResultTrue;
  } catch (...) {
    controller_.ViewResizing = 0;
    return kResultFalse;
  }
}

// --- the adapter's side

IPlugView* ZAudioPluginVST3Adapter::createView(FIDString name) {
  if (name == nullptr || std::strcmp(name, "editor") != 0) return nullptr;
  auto* view = new ZEditor(*this);
  EditorView = view;
  return view;
}

bool ZAudioPluginVST3Adapter::ChangeEditorSize(int32_t width, int32_t height) {
  if (ViewResizing != 0) return true;
  ZAudioPlugin& plugin = *Plugin();
  if (plugin.EditorWindow == nullptr || EditorResizeDepth > 0) return false;
  ++EditorResizeDepth;
  bool answer = false;
  try {
    if (PlugFrame != nullptr) {
      ViewRect r{0, 0, vst3_editor::HostUnits(width, EditorSizeFactor), vst3_editor::HostUnits(height, EditorSizeFactor)};
      ViewResizing = 1;
      if (HostResizeAllowed != 0) PlugFrame->resizeView(EditorView != nullptr ? static_cast<IPlugView*>(EditorView) : nullptr, &r);
      ViewResizing = 0;
      answer = true;
    }
  } catch (const ZException&) {
    ViewResizing = 0;
  } catch (...) {
    ViewResizing = 0;
    ZReportSystemException("ZAudioPluginVST3Adapter::ChangeEditorSize");
  }
  if (EditorResizeDepth > 0) --EditorResizeDepth;
  return answer;
}
