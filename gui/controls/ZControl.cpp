#include "gui/controls/ZControl.h"

#include <algorithm>

#include "graphics/opengl/ZDrawerOpenGL.h"
#include "gui/controls/ZWindowPaintManager.h"
#include "gui/styles/ZStyles.h"
#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZWindowsModule.h"

ZControl::ZControl(ZControl* parent, const ZString& name) : name_(name) {
  if (parent == nullptr) return;
  module_ = parent->module_;
  if (parent->IsOwnerWindow()) return;  // a free top-level control
  parent->children_.push_back(this);
  parent_ = parent;
}

ZControl::~ZControl() {
  // Children first, each leaving this list as it goes.
  while (!children_.empty()) delete children_.back();
  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    const auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it != siblings.end()) siblings.erase(it);
  }
  UnregisterWindow();
  ZWindows* gui = ZWindows::Instance();
  if (gui == nullptr) return;
  // Before the platform data table goes: its deletion of the record alone
  // would leave the platform window.
  if (PlatformData.Find(ZWindowSystem::kWindowDataTag) >= 0 && gui->WindowSystem() != nullptr)
    gui->WindowSystem()->DestroyWindow(*this);
  gui->RemoveFromRepaintQueue(this);
}

ZControl* ZControl::Window() {
  ZControl* window = this;
  while (window->parent_ != nullptr) window = window->parent_;
  return window;
}

void ZControl::SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) {
  x_ = x;
  y_ = y;
  width_ = width;
  height_ = height;
}

void ZControl::AddDirtyRect(const ZRect& rect) {
  if (rect.IsEmpty()) return;
  if (dirty_.IsEmpty()) {
    dirty_ = rect;
    return;
  }
  dirty_ = {std::min(dirty_.left, rect.left), std::min(dirty_.top, rect.top), std::max(dirty_.right, rect.right),
            std::max(dirty_.bottom, rect.bottom)};
}

void ZControl::AddDirtyRectAll() { AddDirtyRect({0, 0, width_ - 1, height_ - 1}); }

void ZControl::Invalidate() {
  // The control's rectangle in its window: its own offset plus those of
  // its parents below the window.
  int32_t x = 0;
  int32_t y = 0;
  for (const ZControl* c = this; c->parent_ != nullptr; c = c->parent_) {
    x += c->x_;
    y += c->y_;
  }
  Window()->AddDirtyRect({x, y, x + width_ - 1, y + height_ - 1});
}

void ZControl::FlushInvalidation() {
  const ZRect dirty = dirty_;
  dirty_ = ZRect();
  ZWindows* gui = ZWindows::Instance();
  if (dirty.IsEmpty() || gui == nullptr || gui->WindowSystem() == nullptr) return;
  gui->WindowSystem()->InvalidateRect(*Window(), dirty);
}

ZRect ZControl::RectInWindow() const {
  int32_t x = 0;
  int32_t y = 0;
  for (const ZControl* c = this; c->parent_ != nullptr; c = c->parent_) {
    x += c->x_;
    y += c->y_;
  }
  return ZRect{x, y, x + width_ - 1, y + height_ - 1};
}

namespace {

void PaintSubtree(ZControl& control, ZDrawer& drawer, const ZRect& area) {
  if (!control.Shown) return;
  const ZRect rect = control.RectInWindow();
  const ZRect cut = ZRect::Intersect(rect, area);
  if (cut.IsEmpty()) return;
  drawer.SetClipRect(cut);
  control.Paint(drawer, rect);
  for (ZControl* child : control.Children()) PaintSubtree(*child, drawer, area);
}

}  // namespace

void ZControl::PerformPaintDispatch(ZDrawer& drawer, const ZRect& area) {
  dirty_ = ZRect();
  PaintSubtree(*this, drawer, area);
}

void ZControl::SetPaintManager(std::unique_ptr<ZWindowPaintManager> manager) { paintManager_ = std::move(manager); }

void ZControl::AttachOpenGLDrawer(ZDrawerOpenGL& drawer, ZOpenGLWindowOwner& owner) {
  SetPaintManager(std::make_unique<ZWindowPaintManager>());
  drawer.SetupWindow(&owner);
}

void ZControl::RegisterWindow() {
  ZWindows* gui = ZWindows::Instance();
  if (registered_ || gui == nullptr) return;
  gui->Windows.push_back(this);
  registered_ = true;
}

void ZControl::UnregisterWindow() {
  if (!registered_) return;
  registered_ = false;
  if (ZWindows* gui = ZWindows::Instance()) {
    const auto it = std::find(gui->Windows.begin(), gui->Windows.end(), this);
    if (it != gui->Windows.end()) gui->Windows.erase(it);
  }
}

uint8_t ZControl::GetStyleState() const {
  const ZControl* c = this;
  while (c->ParentLook && c->parent_ != nullptr) c = c->parent_;
  return c->State;
}

void ZControl::SetLookInverted(bool on) {
  InversionFlags = static_cast<uint8_t>(on ? InversionFlags | kLookInvertedFlag : InversionFlags & ~kLookInvertedFlag);
}

ZColor ZControl::GetColorize() const {
  ZColor c = Colorize;
  if (!ColorizeEnabled) c.SetAlpha(0);
  return c;
}

ZStyles* ZControl::GetStyle() const {
  const ZControl* window = this;
  while (window->parent_ != nullptr) window = window->parent_;
  if (window->windowStyle_ != nullptr) return window->windowStyle_;
  return module_ != nullptr ? module_->Style : nullptr;
}

void ZControl::SetStyle(ZStyles* style) {
  if (windowStyle_ == style) return;
  windowStyle_ = style;
  ApplyStyle();
}

void ZControl::ApplyStyle() {
  for (ZControl* child : children_) child->ApplyStyle();
  Invalidate();
}

ZColor ZControl::GetStyleColor(int32_t colorNumber) const {
  ZStyles* style = GetStyle();
  if (style == nullptr) return ZColor();
  ZColor out;
  return style->GetColor(out, colorNumber, this, GetStyleState());
}

int32_t ZControl::SendEvent(ZControl& control, const ZControlEvent& event, bool forward) {
  const int32_t result = control.OnEvent(event);
  if (result != 0 || !forward) return result;
  return control.Window()->DispatchEvent(event);
}

int32_t ZControl::DispatchEvent(const ZControlEvent& event) {
  ZControl* window = Window();
  if (event.type == ZControlEvent::kFocus) return window->OnEvent(event);
  if (event.IsMouse()) {
    ZControl* first = window->CaptureControl != nullptr ? window->CaptureControl
                                                        : window->FindDeepestControlAt({event.x, event.y});
    for (ZControl* c = first; c != nullptr; c = c->parent_) {
      const int32_t result = c->OnEvent(event);
      if (result != 0) return result;
    }
    return 0;
  }
  ZControl* target = window->FocusControl != nullptr ? window->FocusControl : window;
  for (ZControl* c = target; c != nullptr; c = c->parent_) {
    const int32_t result = c->OnEvent(event);
    if (result != 0) return result;
  }
  return 0;
}

ZControl* ZControl::FindDeepestControlAt(ZPoint point) {
  if (!Shown || (State & 1) == 0 || point.x < 0 || point.y < 0 || point.x >= width_ || point.y >= height_)
    return nullptr;
  // The last child drawn is the one on top.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    ZControl* child = *it;
    if (ZControl* found = child->FindDeepestControlAt({point.x - child->x_, point.y - child->y_})) return found;
  }
  return this;
}

bool ZControl::IsInputAllowed() {
  ZWindows* gui = ZWindows::Instance();
  if (gui == nullptr) return true;
  const ZControl* window = Window();
  for (const ZControl* w : gui->Windows)
    if (w->Modal && w != window) return false;
  return true;
}

void ZControl::ActivateWindow() {
  ZControl* window = Window();
  ZWindows* gui = ZWindows::Instance();
  ZWindowSystem* system = gui != nullptr ? gui->WindowSystem() : nullptr;
  if (!window->IsInputAllowed()) {
    for (ZControl* w : gui->Windows)
      if (w->Modal && w != window) {
        if (system != nullptr) system->ActivateWindow(*w);
        w->Activated = true;
        w->KeyboardFocus = true;
        return;
      }
  }
  if (system != nullptr) system->ActivateWindow(*window);
  window->Activated = true;
  window->KeyboardFocus = true;
}

void ZControl::CloseWindow() {
  ZControl* window = Window();
  ZWindows* gui = ZWindows::Instance();
  if (gui != nullptr && gui->WindowSystem() != nullptr) gui->WindowSystem()->DestroyWindow(*window);
  window->UnregisterWindow();
}

void ZControl::OnWindowResized(int32_t width, int32_t height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
}

void ZControl::OnCaptureLost() {
  ZControlEvent e;
  ZControl* window = Window();
  e.control = window;
  e.type = ZControlEvent::kCaptureLost;
  ZWindows* gui = ZWindows::Instance();
  if (gui != nullptr && gui->WindowSystem() != nullptr) {
    const ZPoint position = gui->WindowSystem()->GetCursorPos(*window);
    e.x = position.x;
    e.y = position.y;
    e.modifiers = gui->WindowSystem()->GetMouseKeyState();
  }
  window->OnEvent(e);
}

ZPoint ZControl::SetMousePosition(ZPoint point, bool skip) {
  const ZRect rect = RectInWindow();
  const ZPoint inWindow{point.x + rect.left, point.y + rect.top};
  ZWindows* gui = ZWindows::Instance();
  if (!skip && gui != nullptr && gui->WindowSystem() != nullptr)
    gui->WindowSystem()->SetCursorPos(*Window(), inWindow);
  return inWindow;
}
