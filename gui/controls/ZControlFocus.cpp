// The keyboard focus of a window: which controls may take it, how it moves
// (by press, Tab and the arrows, code), the events that tell of it, and
// the activation of windows with the blocking of those whose dialog runs.
#include <cstdint>

#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlWindowSystem.h"
#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZWindows.h"

namespace {

// The window is one of the owner's windows, directly or through others.
bool IsOwnedBy(const ZControl& window, const ZControl& owner) {
  for (const ZControl* o = window.OwnerOfWindow; o != nullptr; o = o->OwnerOfWindow)
    if (o == &owner) return true;
  return false;
}

bool InSubtree(const ZControl* root, const ZControl* c) {
  for (; c != nullptr; c = c->Parent())
    if (c == root) return true;
  return false;
}

// Along the ring from c (next or previous links) to the first control
// that may take the focus, leaving out the controls of an excluded
// subtree. The ring passes through the window, which itself never takes
// the focus this way. Bounded by the window's size: a ring not closed
// (a control added since the last layout) cannot loop.
ZControl* FindAlongRing(ZControl* c, bool forward, const ZControl* excluded, bool& cameBack) {
  cameBack = false;
  const int32_t limit = c->Window()->CountDescendants() + 2;
  ZControl* at = c;
  for (int32_t i = 0; i < limit; ++i) {
    at = forward ? at->NextInFocusRing() : at->PreviousInFocusRing();
    if (at == nullptr) return nullptr;
    if (at == c) {
      cameBack = true;
      return c;
    }
    if (at->IsWindow() || (excluded != nullptr && InSubtree(excluded, at))) continue;
    if (at->CanFocus()) return at;
  }
  return nullptr;
}

}  // namespace

bool ZControl::CanFocus() const {
  if (!TabStop || !IsEnabledWithParents() || !TakesMouseInput) return false;
  if (IsDisplayed()) return true;
  // While a window is built and not yet on screen, any tab-stop control
  // may be given the focus.
  ZWindowSystem* system = ZControlWindowSystem();
  return !window_->HasPlatformWindow() || system == nullptr || !system->IsWindowVisible(*window_);
}

void ZControl::SetFocus() {
  if (IsWindow()) ActivateWindow();
  ZControl* w = window_;
  if (w->FocusControl == this || !CanFocus()) return;
  ZControl* previous = w->FocusControl;
  w->FocusControl = this;
  FocusPathChild = nullptr;
  ZControl* child = this;
  for (ZControl* a = parent_; a != nullptr; child = a, a = a->parent_) a->FocusPathChild = child;
  if (previous != nullptr) {
    ZControlEvent lost;
    lost.control = previous;
    lost.type = ZControlEvent::kFocusLost;
    previous->DispatchEvent(lost);
  }
  ZControlEvent got;
  got.control = this;
  got.type = ZControlEvent::kFocusGot;
  DispatchEvent(got);
}

void ZControl::FocusNext() {
  bool cameBack = false;
  if (ZControl* c = FindAlongRing(this, true, nullptr, cameBack)) c->SetFocus();
}

void ZControl::FocusPrevious() {
  bool cameBack = false;
  if (ZControl* c = FindAlongRing(this, false, nullptr, cameBack)) c->SetFocus();
}

void ZControl::MoveFocusOutOfSubtree() {
  ZControl* focused = window_->FocusControl;
  if (focused == nullptr || !InSubtree(this, focused) || focused == window_) return;
  bool cameBack = false;
  ZControl* next = FindAlongRing(focused, true, this, cameBack);
  // Nobody else can take it: the focus stays.
  if (next != nullptr && !cameBack) next->SetFocus();
}

void ZControl::ActivateWindow() {
  ZControl* w = window_;
  ZWindowSystem* system = ZControlWindowSystem();
  if (!w->HasPlatformWindow() || system == nullptr) return;
  if (ZControl* owner = w->OwnerOfWindow) {
    ZControlEvent lost;
    lost.control = owner;
    lost.type = ZControlEvent::kFocus;
    lost.focusGained = false;
    lost.other = this;
    owner->DispatchEvent(lost);
    owner->EndHover();
  }
  EndHover();
  ZControl* modal = GetModalWindow();
  if (modal != nullptr && modal != w && !IsOwnedBy(*w, *modal)) {
    // A running dialog blocks its owners: it comes forward instead. A
    // window of its own (a box it opens) is not blocked.
    system->ActivateWindow(*modal);
    return;
  }
  ZControl* target = modal == w ? w : w->FindInnermostRunningWindow();
  if (target != nullptr && target != w) {
    system->ActivateWindow(*target);
    return;
  }
  system->ActivateWindow(*w);
  ZControlEvent activated;
  activated.control = w;
  activated.type = ZControlEvent::kWindowActivated;
  activated.other = reinterpret_cast<ZControl*>(uintptr_t{1});
  OnEvent(activated);
  w->WindowActive = true;
  w->KeyboardFocus = true;
  w->Activated = true;
}

ZControl* ZControl::GetModalWindow() const {
  ZWindows* gui = ZWindows::Instance();
  if (gui == nullptr) return nullptr;
  // Modal runs nest (a box opened from a dialog): the innermost one takes
  // the input, the one no other running modal window is owned by; among
  // unrelated ones the later registered.
  ZControl* innermost = nullptr;
  for (ZControl* w : gui->Windows) {
    if (!w->Modal || w->Module() != module_) continue;
    if (innermost == nullptr || !IsOwnedBy(*innermost, *w)) innermost = w;
  }
  return innermost;
}

bool ZControl::IsInputAllowed() {
  ZControl* w = window_;
  if (ZControl* modal = GetModalWindow()) return w == modal;
  ZControl* innermost = w->FindInnermostRunningWindow();
  return innermost == nullptr || innermost == w;
}

ZControl* ZControl::FindRunningOwnedWindow() {
  for (ZControl* o : OwnedWindows) {
    if (o->Running && o->IsDisplayed()) return o;
    if (ZControl* found = o->FindRunningOwnedWindow()) return found;
  }
  return nullptr;
}

ZControl* ZControl::FindInnermostRunningWindow() {
  ZControl* start = window_;
  if (!start->Running) {
    for (ZControl* o = start->OwnerOfWindow; o != nullptr; o = o->OwnerOfWindow) {
      start = o;
      if (o->Running) break;
    }
  }
  ZControl* found = start->FindRunningOwnedWindow();
  if (found == nullptr) return nullptr;
  // Bounded: an owner cycle must not hang the input.
  for (int32_t i = 0; i < 1024; ++i) {
    ZControl* deeper = found->FindRunningOwnedWindow();
    if (deeper == nullptr) break;
    found = deeper;
  }
  return found;
}
