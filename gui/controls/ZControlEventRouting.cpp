// The routing of input events through a control tree: mouse events along
// the capture chain or down to the control under the point, rising to the
// parents while unhandled; keys down the focus path, each level's preview
// first; the window and its default buttons last, then F1 help. Hover,
// pressed bits, clicks and the cursor are kept on the way.
//
// Each step is a function of its own: a fault shows as the step that went
// wrong.
#include <algorithm>
#include <vector>

#include "core/ZException.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlWindowSystem.h"
#include "gui/styles/ZStyles.h"
#include "gui/windows/ZGuiFibers.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZWindows.h"

namespace {

// Nested dispatches (a child's, a focus event's) run inside the outermost
// one, which alone keeps exceptions from the window system's loop. Counted
// per stack: a dispatch suspended on a GUI fiber (a modal window opened from
// it) is not the outer one of another stack's, nor of its own thread's.
const ZStackLocal<int32_t> dispatchDepth;

// The pressed bit of a button (0 left, 1 right, 2 middle).
bool& PressedBit(ZControl& c, int32_t button) {
  return button == 0 ? c.LeftPressed : button == 1 ? c.RightPressed : c.MiddlePressed;
}

}  // namespace

int32_t ZControl::SendEvent(ZControl& control, const ZControlEvent& event, bool forward) {
  control.PreProcessEvent(event);
  const int32_t result = control.OnEvent(event);
  control.PostProcessEvent(event, result);
  if (result != 0 || !forward) return result;
  return control.Window()->DispatchEvent(event);
}

int32_t ZControl::DispatchEvent(const ZControlEvent& event) {
  // Unknown kinds (negative, 20, beyond 21) are ignored.
  if (event.type < 0 || event.type == 20 || event.type > ZControlEvent::kWindowActivated) return 0;
  struct Depth {
    Depth() { dispatchDepth.Set(dispatchDepth.Get() + 1); }
    ~Depth() { dispatchDepth.Set(dispatchDepth.Get() - 1); }
  } depth;
  const auto route = [&] {
    if (event.IsMouse()) return RouteMouse(event);
    if (event.IsKey()) return RouteKey(event);
    if (ZStyles* style = GetStyle()) {
      ZControlEvent claim = event;
      if (style->PreviewEvent(window_, claim)) return 1;
    }
    PreProcessEvent(event);
    const int32_t result = OnEvent(event);
    PostProcessEvent(event, result);
    return RouteTail(event, result);
  };
  if (dispatchDepth.Get() > 1) return route();
  try {
    return route();
  } catch (const ZException&) {
    return 0;
  } catch (...) {
    ZReportSystemException("ZControl::DispatchEvent");
    return 0;
  }
}

bool ZControl::FireMouseHook(const ZControlEvent& event) {
  ZControlEvent copy = event;
  ZControlNotice notice{nullptr, this, 0, &copy, 0, 0};
  MouseHook.ExecuteImmediately(&notice);
  return copy.type == -1;
}

int32_t ZControl::RouteMouse(const ZControlEvent& event) {
  const ZPoint local = ToLocal(event);
  ZControl* under = FindChildAt(local, true);
  if (event.type <= ZControlEvent::kWheel && event.touch == 0) UpdateHover(local, under);
  if (ZStyles* style = GetStyle()) {
    ZControlEvent claim = event;
    if (style->PreviewEvent(window_, claim)) return 1;
  }
  if (event.type != ZControlEvent::kLeftUp && FireMouseHook(event)) return 1;
  int32_t result = 0;
  ZControlEvent preview = event;
  if (PreviewEvent(under, preview) != 0) {
    result = 0;
  } else if (CaptureChild != nullptr) {
    result = CaptureChild->DispatchEvent(event);
  } else {
    const bool holdsCapture = parent_ != nullptr && parent_->CaptureChild == this;
    bool passedOn = false;
    if (under != nullptr && under->IsVisibleWithParents() && under->TakesMouseInput && !holdsCapture) {
      result = under->DispatchEvent(event);
      passedOn = true;
    }
    if (result == 0) result = RouteMouseOwn(event, passedOn);
  }
  // The hook of a release runs after it was handled: a listener cannot
  // keep the release from the control, only make the result 1.
  if (event.type == ZControlEvent::kLeftUp && FireMouseHook(event)) return 1;
  return RouteTail(event, result);
}

int32_t ZControl::RouteMouseOwn(const ZControlEvent& event, bool passedOn) {
  ZWindows* gui = ZWindows::Instance();
  ZControl* dragSource = gui != nullptr ? gui->DragSource : nullptr;
  const ZPoint local = ToLocal(event);
  bool skip = false;
  switch (event.type) {
    case ZControlEvent::kLeftUp:
      if (dragSource != nullptr) {
        FinishDragDrop(this, event);
        skip = true;
      } else {
        skip = !LeftPressed;
      }
      break;
    case ZControlEvent::kRightUp:
      skip = !RightPressed;
      break;
    case ZControlEvent::kMiddleUp:
      skip = !MiddlePressed;
      break;
    case ZControlEvent::kMove:
      // Asked so that a target can show where it would drop; the answer
      // goes to the cursor below.
      if (dragSource != nullptr) (void)CanAcceptDrop(dragSource, gui->DragText, local);
      break;
    default:
      break;
  }
  int32_t result = 0;
  if (!skip && !ExcludedFromEvents) result = SendEvent(*this, event, false);
  if (!passedOn && !ExcludedFromEvents) SetCursorForPoint(local);
  return result;
}

int32_t ZControl::RouteKey(const ZControlEvent& event) {
  if (ZStyles* style = GetStyle()) {
    ZControlEvent claim = event;
    if (style->PreviewEvent(window_, claim)) return 1;
  }
  ZControlEvent preview = event;
  if (const int32_t previewed = PreviewEvent(FocusPathChild, preview); previewed != 0) return previewed;
  int32_t result = 0;
  if (window_->FocusControl != nullptr && FocusPathChild != nullptr) {
    result = FocusPathChild->DispatchEvent(event);
  } else {
    PreProcessEvent(event);
    result = OnEvent(event);
    PostProcessEvent(event, result);
  }
  return RouteTail(event, result);
}

int32_t ZControl::RouteTail(const ZControlEvent& event, int32_t result) {
  if (result != 0) return result;
  // The key the focused control left alone goes to the plain shortcuts (a
  // key-up compares the modifier byte as it came).
  if (event.type == ZControlEvent::kKeyUp)
    result = Shortcuts.HasMatch(static_cast<uint32_t>(event.keyCode), event.modifiers, false) ? 1 : 0;
  else if (event.type == ZControlEvent::kKeyDown)
    result = PostShortcut(event, false) ? 1 : 0;
  if (IsWindow()) {
    ZControlEvent offered = event;
    if (result == 0) result = OfferToDefaultButtons(offered);
    if (HelpKey && event.type == ZControlEvent::kKeyDown &&
        (event.keyCode == ZControlEvent::kF1Key ||
         (event.keyCode == ZControlEvent::kHKey && (event.modifiers & ZControlEvent::kControlKey) != 0)))
      ShowHelpUnderPoint(event);
  }
  if (CaptionPart) return result;
  if (event.type == ZControlEvent::kRightDown || event.type == ZControlEvent::kMiddleDown) return 1;
  if (result != 0) return result;
  // A press nobody took still ends here when the style decides where the
  // window may be dragged: it must not rise to a window move.
  if (event.type == ZControlEvent::kLeftDown && window_->DragAreaByStyle) return 1;
  return 0;
}

bool ZControl::PostShortcut(const ZControlEvent& event, bool preview) {
  ZShortcutNotice notice;
  notice.control = this;
  notice.key = static_cast<uint32_t>(event.keyCode);
  notice.modifiers = event.modifiers;
  notice.x = event.x;
  notice.y = event.y;
  notice.preview = preview ? 1 : 0;
  return Shortcuts.Post(&ZGlobalPendingEvents(), notice);
}

int32_t ZControl::OfferToDefaultButtons(ZControlEvent& event) {
  // A copy: a button that goes during its handling must not end the loop.
  const std::vector<ZControl*> buttons = DefaultButtons;
  for (ZControl* button : buttons)
    if (const int32_t r = button->OnWindowMouseDown(event); r != 0) return r;
  return OnWindowMouseDown(event);
}

void ZControl::ShowHelpUnderPoint(const ZControlEvent& event) {
  ZControl* target = FindDeepestControlAt(ToLocal(event), false);
  ShowHelp(Module(), 0, target != nullptr ? target : this);
}

void ZControl::ShowHelp(ZWindowsModule* module, int32_t mode, ZControl* control) {
  if (helpHook_ != nullptr) helpHook_(module, mode, control);
}

void ZControl::ShowControlHelp(int32_t mode, ZControl* control) { ShowHelp(window_->Module(), mode, control); }

int32_t ZControl::ForwardEvent(ZControl& target, const ZControlEvent& event) {
  ZControlEvent moved = event;
  if (event.IsMouse()) {
    const ZControl* targetWindow = target.Window();
    moved.x = event.x + EventOriginInWindow().x + window_->Position().x - target.EventOriginInWindow().x -
              targetWindow->Position().x;
    moved.y = event.y + EventOriginInWindow().y + window_->Position().y - target.EventOriginInWindow().y -
              targetWindow->Position().y;
  }
  return target.DispatchEvent(moved);
}

void ZControl::RepaintForState() {
  if (ShowHoverState && !PassCursorToParent) Invalidate();
}

void ZControl::BuildCaptureChain() {
  CaptureChild = nullptr;
  ZControl* child = this;
  for (ZControl* a = parent_; a != nullptr; child = a, a = a->parent_) {
    a->CaptureChild = child;
    if (a->HoverChild != nullptr && a->HoverChild != child) a->HoverChild->EndHover();
    a->HoverChild = child;
  }
  ZWindowSystem* system = ZControlWindowSystem();
  if (window_->HasPlatformWindow() && system != nullptr) system->SetMouseCapture(*window_, true);
}

void ZControl::PreProcessEvent(const ZControlEvent& event) {
  const bool mouse = event.touch == 0;
  switch (event.type) {
    case ZControlEvent::kLeftDown:
    case ZControlEvent::kRightDown:
    case ZControlEvent::kMiddleDown:
      // A touch contact neither takes the focus nor captures the mouse.
      if (mouse) {
        // A press rising from the control under the point reaches the
        // window, whose focus activates it, and activation ends the capture
        // that control took for this very press: its capture loss clears
        // the pressed bits of the controls below, and their click would
        // never complete on the release. The controls pressed before are
        // pressed again, found anew under the point (one a focus handler
        // removed is not touched).
        const int32_t button = event.type % 3;
        const auto under = [&](auto&& visit) {
          ZPoint point = ToLocal(event);
          for (ZControl* c = this; (c = c->FindChildAt(point, true)) != nullptr;) {
            const ZPoint o = c->EventOrigin();
            point = {point.x - o.x, point.y - o.y};
            visit(*c);
          }
        };
        std::vector<ZControl*> pressed;
        under([&](ZControl& c) {
          if (PressedBit(c, button)) pressed.push_back(&c);
        });
        SetFocus();
        if (!pressed.empty()) under([&](ZControl& c) {
            if (std::find(pressed.begin(), pressed.end(), &c) != pressed.end()) PressedBit(c, button) = true;
          });
        BuildCaptureChain();
      }
      [[fallthrough]];
    case ZControlEvent::kLeftDoubleClick:
    case ZControlEvent::kRightDoubleClick:
    case ZControlEvent::kMiddleDoubleClick: {
      const int32_t button = event.type % 3;
      if (event.type >= ZControlEvent::kLeftDoubleClick && mouse) BuildCaptureChain();
      (button == 0 ? LeftPressed : button == 1 ? RightPressed : MiddlePressed) = true;
      RepaintForState();
      break;
    }
    case ZControlEvent::kMouseEnter:
      RepaintForState();
      break;
    case ZControlEvent::kFocusGot:
    case ZControlEvent::kFocusLost:
      if (!PassCursorToParent) Invalidate();
      break;
    case ZControlEvent::kFocus:
      if (event.focusGained) {
        WindowActive = true;
        KeyboardFocus = true;
        UpdateCursor();
      } else {
        // The window keeps its focused control: it gets the focus again
        // only through a new SetFocus.
        if (FocusControl != nullptr) {
          ZControlEvent lost;
          lost.control = this;
          lost.type = ZControlEvent::kFocusLost;
          FocusControl->OnEvent(lost);
        }
        WindowActive = false;
        KeyboardFocus = false;
      }
      Invalidate();
      break;
    default:
      break;
  }
}

void ZControl::PostProcessEvent(const ZControlEvent& event, int32_t handled) {
  (void)handled;  // the clicks are posted whatever the handler answered
  const ZPoint local = ToLocal(event);
  const bool inside = EventInnerRect().Contains(local.x, local.y);
  ZControlNotice notice{nullptr, this, 0, nullptr, event.x, event.y};
  switch (event.type) {
    case ZControlEvent::kLeftUp:
    case ZControlEvent::kRightUp:
    case ZControlEvent::kMiddleUp: {
      const int32_t button = event.type - ZControlEvent::kLeftUp;
      (button == 0 ? LeftPressed : button == 1 ? RightPressed : MiddlePressed) = false;
      ReleaseCaptureOfAncestors();
      RepaintForState();
      if (inside) {
        ZEvent<ZControlNotice>& click = button == 0 ? LeftClicked : button == 1 ? RightClicked : MiddleClicked;
        click.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
      }
      break;
    }
    case ZControlEvent::kLeftDoubleClick:
    case ZControlEvent::kRightDoubleClick:
    case ZControlEvent::kMiddleDoubleClick:
      if (inside) {
        const int32_t button = event.type - ZControlEvent::kLeftDoubleClick;
        ZEvent<ZControlNotice>& click =
            button == 0 ? LeftDoubleClicked : button == 1 ? RightDoubleClicked : MiddleDoubleClicked;
        click.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
      }
      break;
    case ZControlEvent::kMouseLeave:
      LeftPressed = RightPressed = MiddlePressed = false;
      RepaintForState();
      break;
    default:
      break;
  }
}

void ZControl::ReleaseCaptureOfAncestors() {
  for (ZControl* a = parent_; a != nullptr; a = a->parent_) a->CaptureChild = nullptr;
  ZWindowSystem* system = ZControlWindowSystem();
  if (window_->HasPlatformWindow() && system != nullptr) system->SetMouseCapture(*window_, false);
}

// --- hit tests

namespace {

bool HitTestable(ZControl* c, bool inputOnly) {
  if (!c->Shown || c->ExcludedFromEvents) return false;
  return !inputOnly || (c->TakesMouseInput && c->IsEnabledWithParents());
}

}  // namespace

ZControl* ZControl::FindChildAt(ZPoint point, bool inputOnly) {
  // The first child in child order wins, not the one drawn on top.
  for (ZControl* child : children_) {
    if (!HitTestable(child, inputOnly)) continue;
    const ZPoint o = child->EventOrigin();
    if (child->EventVisibleRect().Contains(point.x - o.x, point.y - o.y)) return child;
  }
  return nullptr;
}

ZControl* ZControl::FindDeepestControlAt(ZPoint point, bool inputOnly) {
  ZControl* c = this;
  while (ZControl* child = c->FindChildAt(point, inputOnly)) {
    const ZPoint o = child->EventOrigin();
    point = {point.x - o.x, point.y - o.y};
    c = child;
  }
  return c;
}

ZControl* ZControl::FindNextSiblingAt(ZPoint point, bool inputOnly) {
  if (parent_ == nullptr) return nullptr;
  const auto& siblings = parent_->children_;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  if (it == siblings.end()) return nullptr;
  for (++it; it != siblings.end(); ++it) {
    ZControl* s = *it;
    if (!HitTestable(s, inputOnly)) continue;
    const ZPoint o = s->EventOrigin();
    if (s->EventVisibleRect().Contains(point.x - o.x, point.y - o.y)) return s;
  }
  return nullptr;
}

// --- hover

void ZControl::UpdateHover(ZPoint point, ZControl* under) {
  if (CaptureChild != nullptr) return;
  if (IsWindow() && MoveOrResizeInProgress) return;
  if (parent_ != nullptr && parent_->CaptureChild == this) return;
  if (under == nullptr) under = FindChildAt(point, true);
  if (HoverChild != under) {
    ZControl* old = HoverChild;
    HoverChild = nullptr;
    if (old != nullptr) old->EndHover();
    HoverChild = under;
  }
  // The window system reports the mouse leaving a window itself.
  if (!Hovered) MouseEnter();
}

namespace {

// A record for the window of c, at the mouse's position with the
// modifiers of the moment (both zero without a platform window).
ZControlEvent PointerRecord(ZControl& c, int32_t type) {
  ZControlEvent e;
  e.control = c.Window();
  e.type = type;
  ZWindowSystem* system = ZControlWindowSystem();
  if (c.Window()->HasPlatformWindow() && system != nullptr) {
    const ZPoint p = system->GetCursorPos(*c.Window());
    e.x = p.x;
    e.y = p.y;
    e.modifiers = system->GetMouseKeyState();
  }
  return e;
}

}  // namespace

void ZControl::MouseEnter() {
  Hovered = true;
  if (parent_ != nullptr) parent_->HoverChild = this;
  DispatchEvent(PointerRecord(*this, ZControlEvent::kMouseEnter));
  ZWindowSystem* system = ZControlWindowSystem();
  if (IsWindow() && HasPlatformWindow() && system != nullptr) system->TrackMouseLeave(*this, true);
}

void ZControl::OnCaptureLost() {
  if (CaptureChild != nullptr) {
    ZControl* child = CaptureChild;
    CaptureChild = nullptr;
    child->OnCaptureLost();
  }
  Hovered = false;
  ZControl* hover = HoverChild;
  HoverChild = nullptr;
  while (hover != nullptr) {
    ZControl* next = hover->HoverChild;
    hover->HoverChild = nullptr;
    hover->Hovered = false;
    hover = next;
  }
  const ZControlEvent leave = PointerRecord(*this, ZControlEvent::kMouseLeave);
  DispatchEvent(leave);
  UpdateHover({leave.x - EventOriginInWindow().x, leave.y - EventOriginInWindow().y}, nullptr);
}

// --- the cursor

ZPoint ZControl::GetCursorPos() const {
  ZWindowSystem* system = ZControlWindowSystem();
  if (!window_->HasPlatformWindow() || system == nullptr) return ZPoint{};
  return system->GetCursorPos(*window_);
}

ZPoint ZControl::GetMousePosition() const {
  const ZPoint p = GetCursorPos();
  return {p.x - EventOriginInWindow().x, p.y - EventOriginInWindow().y};
}

ZPoint ZControl::GetScreenCursorPos() const {
  ZWindowSystem* system = ZControlWindowSystem();
  if (!window_->HasPlatformWindow() || system == nullptr) return ZPoint{};
  return system->GetScreenCursorPos();
}

ZPoint ZControl::SetMousePosition(ZPoint point, bool skip) {
  const ZPoint inWindow{point.x + EventOriginInWindow().x, point.y + EventOriginInWindow().y};
  ZWindowSystem* system = ZControlWindowSystem();
  if (!skip && system != nullptr) system->SetCursorPos(*window_, inWindow);
  return inWindow;
}

namespace {

int32_t CursorOfEdges(uint8_t edges) {
  if (edges == 0) return 0;
  const bool horizontal = (edges & (ZControl::kEdgeLeft | ZControl::kEdgeRight)) != 0;
  const bool vertical = (edges & (ZControl::kEdgeTop | ZControl::kEdgeBottom)) != 0;
  return horizontal && vertical ? 10 : horizontal ? 12 : 11;
}

}  // namespace

int32_t ZControl::GetCursorAt(ZPoint point) {
  if (IsWindow()) return CursorOfEdges(HitTestResizeBorder(point));
  if (PassCursorToParent) {
    if (parent_ == nullptr) return 0;
    const ZPoint o = EventOrigin();
    return parent_->GetCursorAt({point.x + o.x, point.y + o.y});
  }
  return 0;
}

void ZControl::SetCursorForPoint(ZPoint point) {
  ZWindowSystem* system = ZControlWindowSystem();
  ZWindows* gui = ZWindows::Instance();
  if (!window_->HasPlatformWindow() || system == nullptr || gui == nullptr) return;
  int32_t number = 0;
  if (gui->DragSource != nullptr) {
    number = CanAcceptDrop(gui->DragSource, gui->DragText, point) ? 14 : 15;
  } else if (gui->CursorOverride != -1) {
    number = gui->CursorOverride;
  } else if (!window_->KeyboardFocus && (ZGuiSettings::PluginKeyboardInput.load() || !window_->EmbeddedWindow)) {
    number = 0;
  } else {
    ZControl* asked = this;
    number = asked->GetCursorAt(point);
    while (number == -1) {
      ZControl* parent = asked->parent_;
      if (parent == nullptr) break;
      const ZPoint o = asked->EventOrigin();
      const ZPoint inParent{point.x + o.x, point.y + o.y};
      ZControl* behind = asked->FindNextSiblingAt(inParent, true);
      if (behind == nullptr) break;
      const ZPoint ob = behind->EventOrigin();
      point = {inParent.x - ob.x, inParent.y - ob.y};
      asked = behind;
      number = asked->GetCursorAt(point);
    }
    if (number == -1) number = 0;
  }
  ZStyles* style = GetStyle();
  system->SetCursor(*window_, style != nullptr ? style->GetCursor(number) : nullptr, number);
}

void ZControl::UpdateCursor() {
  const ZPoint m = GetMousePosition();
  if (EventVisibleRect().Contains(m.x, m.y)) {
    ZControl* c = this;
    ZPoint p = m;
    while (ZControl* child = c->FindChildAt(p, true)) {
      const ZPoint o = child->EventOrigin();
      p = {p.x - o.x, p.y - o.y};
      c = child;
    }
    c->SetCursorForPoint(p);
    return;
  }
  ZWindowSystem* system = ZControlWindowSystem();
  if (IsWindow() && MoveResizeEdges != 0 && HasPlatformWindow() && system != nullptr) {
    const int32_t number = CursorOfEdges(MoveResizeEdges);
    ZStyles* style = GetStyle();
    system->SetCursor(*this, style != nullptr ? style->GetCursor(number) : nullptr, number);
  }
}

// --- the geometry of routing

ZPoint ZControl::EventOrigin() const {
  if (parent_ == nullptr) return ZPoint{};
  return window_->LayoutActive ? OriginInParent() : ZPoint{x_, y_};
}

ZPoint ZControl::EventOriginInWindow() const {
  if (window_->LayoutActive) return PositionInWindow;
  ZPoint p;
  for (const ZControl* c = this; c->parent_ != nullptr; c = c->parent_) {
    p.x += c->x_;
    p.y += c->y_;
  }
  return p;
}

ZRect ZControl::EventVisibleRect() const {
  return window_->LayoutActive ? VisibleRect : ZRect{0, 0, ShownWidth() - 1, ShownHeight() - 1};
}

ZRect ZControl::EventInnerRect() const {
  return window_->LayoutActive ? InnerRect : ZRect{0, 0, ShownWidth() - 1, ShownHeight() - 1};
}

ZPoint ZControl::ToLocal(const ZControlEvent& event) const {
  const ZPoint o = EventOriginInWindow();
  return {event.x - o.x, event.y - o.y};
}
