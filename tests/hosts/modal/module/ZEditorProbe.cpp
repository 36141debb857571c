// The editor's part of the probe of the modal windows' host test: the X
// protocol errors on the module's own connections so far (which its error
// handler keeps from the host), the modal loops running now, whether a
// click now reaches our windows, where a named control of our windows is,
// what a named list holds, what a value control shows and which A/B slot
// the editor has active, so that the test's user finds and reads them as a
// user would; whether the module has taken everything the server sent it
// and a window of ours shows its last change; the ticks the tick service's
// thread ran; and a switch that leaves the GUI no fiber stack.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gui/controls/ZControl.h"
#include "gui/controls/ZValueControl.h"
#include "gui/editor/ZPluginEditor.h"
#include "gui/standard/ZButton.h"
#include "gui/widgets/ZListBox.h"
#include "gui/windows/ZGuiFibers.h"
#include "gui/windows/ZWindowClient.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZX11WindowData.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "presets/ZDataDocument.h"
#include "product/CustomPlugin.h"
#include "system/ZFile.h"
#include "system/ZPlatformText.h"
#include "system/ZFrameworkTick.h"
#include "system/ZTickService.h"
// Xlib last: its macros would rename the framework's names.
#include <X11/Xlib.h>

#define SOLMERION_EDITOR_PROBE_EXPORT extern "C" __attribute__((visibility("default")))

SOLMERION_EDITOR_PROBE_EXPORT int32_t SolmerionProbeXErrors() { return ZX11WindowSystem::ProtocolErrorCount(); }

// Any thread: the count is read under the loops' own mutex.
SOLMERION_EDITOR_PROBE_EXPORT int32_t SolmerionProbeModalLoops() {
  ZWindows* gui = ZWindows::Instance();
  const auto* system = gui != nullptr ? dynamic_cast<const ZX11WindowSystem*>(gui->WindowSystem()) : nullptr;
  return system != nullptr ? system->ModalLoopCount() : 0;
}

// Whether a click made now reaches our windows: none is swallowed as the
// end of the click that closed a pop-up (the window system takes no click
// for a moment after it hides a window). Any thread (the user-interface
// lock is taken).
SOLMERION_EDITOR_PROBE_EXPORT bool SolmerionProbeClicksTaken() {
  ZUserInterfaceGuard ui;
  ZWindows* gui = ZWindows::Instance();
  const auto* system = gui != nullptr ? dynamic_cast<const ZX11WindowSystem*>(gui->WindowSystem()) : nullptr;
  if (system == nullptr || gui->ClickSuppressionEndMs == 0) return true;
  const auto now = static_cast<uint64_t>(system->NowMs());
  return now >= gui->ClickSuppressionEndMs || now < gui->HideTimeMs;
}

namespace {

// Under the user-interface lock: the X11 window system, or null.
ZX11WindowSystem* X11System() {
  ZWindows* gui = ZWindows::Instance();
  return gui != nullptr ? dynamic_cast<ZX11WindowSystem*>(gui->WindowSystem()) : nullptr;
}

// Under the user-interface lock: a round trip on the module's connection,
// so every event the server sent it before now is in its queue and every
// request it made is done; the events it has yet to take, or -1 without a
// connection.
int32_t SyncConnection() {
  ZX11WindowSystem* system = X11System();
  if (system == nullptr || system->Display() == nullptr) return -1;
  XSync(system->Display(), False);
  return XPending(system->Display());
}

}  // namespace

// What the module has yet to take of what the server sent it before now
// (after a round trip on its connection: its own requests done too), or -1
// without a connection. Any thread (the user-interface lock is taken); the
// events stay in the module's queue, which its pump reads at its next turn.
SOLMERION_EDITOR_PROBE_EXPORT int32_t SolmerionProbeSyncConnection() {
  ZUserInterfaceGuard ui;
  return SyncConnection();
}

// Whether the window of ours with this X window shows its last change on
// the server: the module has taken every event the server sent it (a
// configure or an exposure among them), and the window was painted and
// has nothing waiting to paint (no invalidation to flush, no area, no
// paint queued). False while no window of ours has it. Any thread.
SOLMERION_EDITOR_PROBE_EXPORT bool SolmerionProbeWindowSettled(uint64_t window) {
  ZUserInterfaceGuard ui;
  ZX11WindowSystem* system = X11System();
  if (system == nullptr || window == 0 || SyncConnection() != 0) return false;
  ZControl* control = system->FindControl(window);
  if (control == nullptr) return false;
  ZWindowClient& client = ZWindowClient::Of(*control);
  const auto* data =
      static_cast<const ZX11WindowData*>(client.ClientPlatformData().FindObject(ZWindowSystem::kWindowDataTag));
  if (data == nullptr || data->Window != window || data->Gone) return false;
  const auto empty = [](const ZRect& r) { return r.right <= r.left || r.bottom <= r.top; };
  return !empty(data->LastCopy) && empty(data->UpdateArea) && !data->PaintQueued && !control->FlushPending;
}

// The framework ticks the tick service's thread ran so far (it drives the
// GUI once no view is open). Any thread.
SOLMERION_EDITOR_PROBE_EXPORT int64_t SolmerionProbeServiceTicks() { return ZFrameworkTick::Instance().ServiceCount(); }

// While set, the GUI can have no fiber stack (its idle ones neither), as
// where the address space is spent.
SOLMERION_EDITOR_PROBE_EXPORT void SolmerionProbeRefuseFiberStacks(bool refuse) { ZGuiFibers::RefuseStacks(refuse); }

namespace {

// Whether the control is the one asked for: by its name, or, for "#N", a
// button that ends its dialog's loop with N (a dialog's own buttons share
// one name); null asks for any.
bool IsWanted(ZControl& control, const char* asked) {
  if (asked == nullptr) return true;
  if (asked[0] == '#') {
    const auto* button = dynamic_cast<const ZButton*>(&control);
    return button != nullptr && button->ModalValue == std::atoi(asked + 1);
  }
  return control.Name() == asked;
}

// The control asked for (and of the kind) under the control, depth first;
// the last one found wins (the most recently made).
template <typename Kind>
Kind* FindWanted(ZControl& control, const char* asked) {
  Kind* found = IsWanted(control, asked) ? dynamic_cast<Kind*>(&control) : nullptr;
  for (ZControl* child : control.Children())
    if (Kind* inner = FindWanted<Kind>(*child, asked)) found = inner;
  return found;
}

// Under the user-interface lock: the control asked for (null: any of the
// kind) in the most recent top-level window that has one.
template <typename Kind>
Kind* FindControl(const char* asked) {
  ZWindows* gui = ZWindows::Instance();
  if (gui == nullptr) return nullptr;
  Kind* found = nullptr;
  for (ZControl* window : gui->Windows)
    if (Kind* inner = FindWanted<Kind>(*window, asked)) found = inner;
  return found;
}

}  // namespace

// Where a user finds a control: its window's X window and its rectangle in
// that window (inclusive); false when no window of ours has it. Any thread
// (the user-interface lock is taken; a modal loop waits without it).
SOLMERION_EDITOR_PROBE_EXPORT bool SolmerionProbeControlRect(const char* name, uint64_t* window, int32_t* rect) {
  ZUserInterfaceGuard ui;
  ZWindows* gui = ZWindows::Instance();
  ZControl* control = FindControl<ZControl>(name);
  if (control == nullptr || gui == nullptr || gui->WindowSystem() == nullptr || control->Window() == nullptr)
    return false;
  *window = gui->WindowSystem()->GetNativeWindow(*control->Window());
  const ZRect r = control->RectInWindow();
  rect[0] = r.left;
  rect[1] = r.top;
  rect[2] = r.right;
  rect[3] = r.bottom;
  return *window != 0;
}

// The item texts of the named text list, one a line; the text's length, or
// -1 when no window of ours has such a list. Any thread.
SOLMERION_EDITOR_PROBE_EXPORT int32_t SolmerionProbeListItems(const char* name, char* text, int32_t capacity) {
  ZUserInterfaceGuard ui;
  auto* list = FindControl<ZTextListBox>(name);
  if (list == nullptr) return -1;
  std::string lines;
  for (int32_t i = 0; i < list->Count(); ++i) lines += zplatform::ToUtf8(list->ItemAt(i)->Text) + "\n";
  const auto n = static_cast<int32_t>(std::min<size_t>(lines.size(), static_cast<size_t>(std::max(capacity - 1, 0))));
  if (capacity > 0) {
    std::copy_n(lines.data(), n, text);
    text[n] = '\0';
  }
  return n;
}

namespace {

// The deepest value control under the control whose rectangle in its
// window holds the point.
ZValueControl* ValueControlAt(ZControl& control, int32_t x, int32_t y) {
  ZValueControl* found = nullptr;
  const ZRect r = control.RectInWindow();
  if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) found = dynamic_cast<ZValueControl*>(&control);
  for (ZControl* child : control.Children())
    if (ZValueControl* inner = ValueControlAt(*child, x, y)) found = inner;
  return found;
}

}  // namespace

// The caption a value control shows at a point of the first window of
// ours that has one there (the editor's, in its own coordinates): the
// caption's length, or -1 when none is there. Any thread.
SOLMERION_EDITOR_PROBE_EXPORT int32_t SolmerionProbeValueTextAt(int32_t x, int32_t y, char* text, int32_t capacity) {
  ZUserInterfaceGuard ui;
  ZWindows* gui = ZWindows::Instance();
  if (gui == nullptr) return -1;
  for (ZControl* window : gui->Windows) {
    ZValueControl* control = ValueControlAt(*window, x, y);
    if (control == nullptr) continue;
    const std::string caption = zplatform::ToUtf8(control->ValueText);
    const auto n =
        static_cast<int32_t>(std::min<size_t>(caption.size(), static_cast<size_t>(std::max(capacity - 1, 0))));
    if (capacity > 0) {
      std::copy_n(caption.data(), n, text);
      text[n] = '\0';
    }
    return n;
  }
  return -1;
}

// The A/B slot the product's editor shows active (0 A, 1 B), or -1 while
// no editor of ours is open. Any thread.
SOLMERION_EDITOR_PROBE_EXPORT int32_t SolmerionProbeActiveSlot() {
  ZUserInterfaceGuard ui;
  ZPluginEditor* editor = FindControl<ZPluginEditor>(nullptr);
  return editor != nullptr ? editor->Plugin().Document().ActiveSlot : -1;
}

// Between cases: the module stays mapped (a leak checker's symbols), and
// the next case's home is another folder.
SOLMERION_EDITOR_PROBE_EXPORT void SolmerionProbeForgetFolders() { ZFile::ResetSpecialFolders(); }
