// Windows: a top-level control given its platform window, shown, hidden,
// closed, run modally or not, and placed inside the monitor's work area.
#include <algorithm>
#include <climits>
#include <cmath>

#include "core/ZException.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlWindowSystem.h"
#include "gui/controls/ZWindowPaintManager.h"
#include "gui/help/ZManualWriter.h"
#include "gui/styles/ZStyles.h"
#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZWindows.h"

namespace {

// A platform window is at least 16 x 16, rounded up to the size grid.
int32_t PlatformLength(int32_t length) {
  length = std::max(length, 16);
  ZWindows* gui = ZWindows::Instance();
  const int32_t grid = gui != nullptr ? gui->SizeGrid : 0;
  if (grid >= 2) length = length + grid - 1 - (length + grid - 1) % grid;
  return length;
}

// The work area of the monitor at a point (the primary one without).
ZRect WorkAreaAt(const ZPoint* point) {
  ZWindowSystem* system = ZControlWindowSystem();
  return system != nullptr ? system->GetWorkAreaAt(point) : ZRect();
}

// The work area of a window's monitor: the one at its position, the
// primary one without a platform window.
ZRect WorkAreaOf(const ZControl* window) {
  if (window == nullptr || !window->HasPlatformWindow()) return WorkAreaAt(nullptr);
  const ZPoint position = window->WindowPosition;
  return WorkAreaAt(&position);
}

// Moves [start, start + length - 1] left by what passes the end, then
// right to the start of the area.
int32_t FitInto(int32_t start, int32_t length, int32_t areaStart, int32_t areaEnd) {
  if (start + length - 1 > areaEnd) start -= start + length - 1 - areaEnd;
  return std::max(start, areaStart);
}

}  // namespace

void ZControl::CreateWindow(ZControl* owner, const ZString& caption, uint32_t flags, ZPoint position, ZSize size,
                            bool embedded) {
  ZControl* ownerWindow = nullptr;
  if (owner != nullptr && owner->window_->HasPlatformWindow() && !owner->window_->IsOwnerWindow())
    ownerWindow = owner->window_;
  // Drawn at the scale of the window it is opened over.
  if (ownerWindow != nullptr) WindowZoom = ownerWindow->ZoomForOwnedWindows();
  if (ownerWindow != nullptr && ownerWindow->windowStyle_ != nullptr)
    SetStyle(ownerWindow->windowStyle_->GetStyleForWindow(ownerWindow));
  window_ = this;
  PrepareAsWindow();
  if (CaptionKind == 0) CaptionKind = 3;
  if (position.x > 0 || position.y > 0) {
    WindowPosition = position;
    if (size.cx >= 2) {
      ZStyles* style = GetStyle();
      const int32_t w = style != nullptr ? style->ScaleX(size.cx) : size.cx;
      const int32_t h = style != nullptr ? style->ScaleY(size.cy) : size.cy;
      width_ = std::max(1, w);
      height_ = std::max(1, h);
    }
  }
  CreatePlatformWindow(caption, flags, WindowPosition, {width_, height_}, ownerWindow, embedded);
}

void ZControl::CreatePlatformWindow(const ZString& caption, uint32_t flags, ZPoint position, ZSize size,
                                    ZControl* ownerWindow, bool embedded) {
  Caption = caption;
  OpenPlatformWindow(flags, position, size, embedded);
  OwnerOfWindow = nullptr;
  RegisterWindow();
  SetOwnerWindow(ownerWindow);
  // A new platform window stays hidden until ShowWindow.
  Shown = false;
}

void ZControl::PrepareAsWindow() {
  Movable = true;
  if (AutodetectResizableDirections) {
    ResizableHorizontally = true;
    ResizableVertically = true;
  }
  TabStop = false;
  Running = false;
  // Menus and invisible windows keep their look; anything else is a window.
  if (ControlType != 0 && ControlType != 1 && ControlType != 23) ControlType = 2;
}

void ZControl::OpenPlatformWindow(uint32_t flags, ZPoint position, ZSize size, bool embedded) {
  width_ = PlatformLength(size.cx);
  height_ = PlatformLength(size.cy);
  if (ZWindowSystem* system = ZControlWindowSystem())
    system->CreateWindow(*this, Caption, (flags & 1) != 0, position, width_, height_, embedded);
  EmbeddedWindow = embedded;
  // A new paint manager repaints the whole window (SetPaintManager).
  if (paintManager_ == nullptr) SetPaintManager(std::make_unique<ZWindowPaintManager>());
}

void ZControl::SetOwnerWindow(ZControl* owner) {
  ZControl* newOwner = owner != nullptr ? owner->window_ : nullptr;
  if (newOwner == OwnerOfWindow) return;
  if (OwnerOfWindow != nullptr) {
    auto& list = OwnerOfWindow->OwnedWindows;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  OwnerOfWindow = newOwner;
  ZWindows* gui = ZWindows::Instance();
  if (newOwner != nullptr && gui != nullptr &&
      std::find(gui->Windows.begin(), gui->Windows.end(), newOwner) != gui->Windows.end())
    newOwner->OwnedWindows.push_back(this);
  if (newOwner != nullptr && newOwner->windowStyle_ != nullptr && newOwner->windowStyle_ != windowStyle_)
    SetStyle(newOwner->windowStyle_);
  if (HasPlatformWindow())
    if (ZWindowSystem* system = ZControlWindowSystem()) system->AttachToParentWindow(*this, newOwner, false);
}

void ZControl::ShowWindow() {
  if (!HasPlatformWindow()) return;
  ShownAsWindow = true;
  Shown = true;
  ZWindowSystem* system = ZControlWindowSystem();
  {
    const bool layoutActive = LayoutActive;
    LayoutActive = false;
    if (system != nullptr) {
      const ZRect rect = system->GetWindowRect(*this);
      if (!rect.IsEmpty()) WindowPosition = {rect.left, rect.top};
    }
    LayoutActive = layoutActive;
  }
  PerformLayout();
  // A pop-up placed before its layout knew its size stays inside its
  // monitor's work area now that it does (a menu at the pointer near the
  // screen's bottom opens upwards).
  if (DesktopKind != kDesktopByOwner) MoveWindowTo(WindowPosition);
  // A window shown without a focused control gives it to the first one
  // along the ring that can take it.
  if (FocusControl == nullptr) FocusNext();
  if (system != nullptr) system->ShowWindow(*this);
  const std::vector<ZControl*> owned = OwnedWindows;
  for (ZControl* w : owned)
    if (w->ShownAsWindow) w->ShowWindow();
  ActivateWindow();
}

void ZControl::HideWindow() {
  const std::vector<ZControl*> owned = OwnedWindows;
  for (ZControl* w : owned) w->HideWindow();
  if (!Shown) return;
  OnCloseWindow();
  ShownAsWindow = false;
  if (OwnerOfWindow != nullptr) OwnerOfWindow->ActivateWindow();
  ZWindows* gui = ZWindows::Instance();
  ZWindowSystem* system = ZControlWindowSystem();
  if (gui != nullptr && system != nullptr && gui->QuitWhenNoWindowVisible) {
    const bool anyVisible = std::any_of(gui->Windows.begin(), gui->Windows.end(),
                                        [&](ZControl* w) { return system->IsWindowVisible(*w); });
    if (!anyVisible) system->Quit();
  }
  OnHide();
}

void ZControl::OnCloseWindow() {
  if (!HasPlatformWindow()) return;
  Running = false;
  // A cancelled window may leave its last state file as it was.
  if (IsWindow() && AutoSaveState && (!NoStateSaveOnCancel || ModalResult < 2)) SaveStateFile();
  const std::vector<ZControl*> owned = OwnedWindows;
  for (ZControl* w : owned) w->OnCloseWindow();
  ZWindowSystem* system = ZControlWindowSystem();
  ZControl* top = this;
  for (ZControl* c = parent_; c != nullptr; c = c->parent_) {
    c->CaptureChild = nullptr;
    top = c;
  }
  if (parent_ == nullptr) CaptureChild = nullptr;
  if (system != nullptr) {
    system->SetMouseCapture(*top, false);
    system->HideWindow(*this);
  }
  Shown = false;
  NotifyHidden();
}

void ZControl::CloseWindow() {
  const std::vector<ZControl*> owned = OwnedWindows;
  for (ZControl* w : owned) w->CloseWindow();
  if (Running) {
    if (!HasPlatformWindow()) return;
    if (!ShownNonModally) {
      // The loop of ShowModal ends; the window hides when it returns.
      if (ZWindowSystem* system = ZControlWindowSystem()) system->EndModal(*this, 2);
      return;
    }
    ModalResult = 2;
  }
  HideWindow();
}

int32_t ZControl::ShowModal() {
  if (!HasPlatformWindow()) return 2;
  // An editor's teardown ends its modal windows as Cancel: one of its
  // opened while they unwind (the code after a cancelled one) is cancelled
  // at once.
  if (ZWindowSystem* system = ZControlWindowSystem(); system != nullptr && system->ModalLoopsEnding(*this)) {
    ModalResult = 2;
    return ModalResult;
  }
  ZWindows* gui = ZWindows::Instance();
  ZControl* const popupOwner = gui != nullptr ? gui->PopupOwner : nullptr;
  if (gui != nullptr) gui->PopupOwner = nullptr;
  // The whole frame, up to its last touch of the GUI: one that waits nested
  // in its caller holds the window system and what its editor's teardown
  // keeps for it (this window, its owners), and the GUI may end inside it
  // (then nothing of the GUI's is written).
  struct Frame {
    ZWindowSystem* system;
    ZControl& modal;
    ZWindows* gui;
    ZControl* popupOwner;
    ~Frame() {
      if (gui != nullptr && (system == nullptr || !system->Released())) gui->PopupOwner = popupOwner;
      if (system != nullptr) system->LeaveModalFrame(modal);
    }
  } frame{ZControlWindowSystem(), *this, gui, popupOwner};
  if (frame.system != nullptr) frame.system->EnterModalFrame(*this);
  Running = true;
  ShownNonModally = false;
  const bool closesOnFocusLoss = ClosesOnFocusLoss;
  ClosesOnFocusLoss = false;
  ModalResult = 0;
  ShowWindow();
  ClosesOnFocusLoss = closesOnFocusLoss;
  // The window system's routing and other windows' input look at it.
  Modal = true;
  if (ZWindowSystem* system = ZControlWindowSystem()) {
    try {
      system->ModalLoop(*this);
    } catch (...) {
      Modal = false;
      throw;
    }
  }
  Modal = false;
  ShownAsWindow = false;
  Running = false;
  OnCloseWindow();
  if (OwnerOfWindow != nullptr) {
    OwnerOfWindow->ModalResult = 0;
    OwnerOfWindow->ActivateWindow();
  }
  return ModalResult;
}

void ZControl::ShowNonModal() {
  Running = true;
  ShownNonModally = true;
  const bool closesOnFocusLoss = ClosesOnFocusLoss;
  ClosesOnFocusLoss = false;
  ModalResult = 0;
  ShowWindow();
  ClosesOnFocusLoss = closesOnFocusLoss;
}

void ZControl::EndModal(int32_t result) {
  if (!HasPlatformWindow()) return;
  if (!Running || ShownNonModally) {
    ModalResult = result;
    HideWindow();
    return;
  }
  if (ZWindowSystem* system = ZControlWindowSystem()) system->EndModal(*this, result);
}

bool ZControl::IsPlatformWindowVisible() {
  ZWindowSystem* system = ZControlWindowSystem();
  return HasPlatformWindow() && system != nullptr && system->IsWindowVisible(*this);
}

void ZControl::GetWorkAreaSize(int32_t& width, int32_t& height) {
  const ZRect area = WorkAreaOf(window_);
  ZWindowSystem* system = ZControlWindowSystem();
  // Design units of the window: its screen's scale times its zoom.
  const double scale = (system != nullptr ? system->GetDpiScale(*window_) : 1.0) * window_->WindowZoom;
  width = static_cast<int32_t>(std::rint((area.right - area.left + 1) / scale));
  height = static_cast<int32_t>(std::rint((area.bottom - area.top + 1) / scale));
}

void ZControl::MoveWindowTo(ZPoint point) {
  const ZRect area = WorkAreaAt(&point);
  const ZSize size = CurrentSize();
  const int32_t x = FitInto(point.x, size.cx, area.left, area.right);
  const int32_t y = FitInto(point.y, size.cy, area.top, area.bottom);
  if (!HasPlatformWindow()) return;
  if (ZWindowSystem* system = ZControlWindowSystem()) system->SetWindowPosition(*this, {x, y});
  WindowPosition = {x, y};
}

void ZControl::PlacePopup(ZControl* anchor, bool below) {
  CentreOnScreen = false;
  SaveWindowPosition = false;
  ApplyStyle();
  MinimalSizeDetected = true;
  const ZSize size = CurrentSize();
  WindowPosition = PopupPosition(anchor, below);
  ResizeTo(size.cx, size.cy);
  ApplyWindowRect();
}

ZPoint ZControl::PopupPosition(ZControl* anchor, bool below) {
  ZControl* anchorWindow = anchor != nullptr ? anchor->window_ : nullptr;
  ZWindowSystem* system = ZControlWindowSystem();
  // The anchor window's client origin on the screen (an editor in a host's
  // window lies wherever the host's window is); without its rectangle, from
  // where the mouse is on the screen and in the window.
  ZPoint origin;
  const bool anchored = anchorWindow != nullptr && anchorWindow->HasPlatformWindow() && system != nullptr;
  if (anchored) {
    const ZRect rect = system->GetWindowRect(*anchorWindow);
    if (!rect.IsEmpty()) {
      origin = {rect.left, rect.top};
    } else {
      const ZPoint screen = system->GetScreenCursorPos();
      const ZPoint client = system->GetCursorPos(*anchorWindow);
      origin = {screen.x - client.x, screen.y - client.y};
    }
  }
  const ZSize size = CurrentSize();
  ZPoint p = origin;
  if (anchor != nullptr) {
    const ZRect inWindow = anchor->RectInWindow();
    const ZSize anchorSize = anchor->CurrentSize();
    p.x += inWindow.left + anchorSize.cx / 2 - size.cx / 2;
    p.y += inWindow.top + (below ? anchorSize.cy : 0);
  } else {
    p.x -= size.cx / 2;
  }
  // The anchor's own monitor, where its window really is.
  const ZRect area = anchored ? system->GetWorkArea(*anchorWindow) : WorkAreaOf(anchorWindow);
  p.x = FitInto(p.x, size.cx, area.left, area.right);
  p.y = FitInto(p.y, size.cy, area.top, area.bottom);
  return p;
}

int32_t ZControl::PopupAtCursor() {
  ApplyStyle();
  ZWindowSystem* system = ZControlWindowSystem();
  MoveWindowTo(HasPlatformWindow() && system != nullptr ? system->GetScreenCursorPos() : ZPoint{});
  return ShowModal();
}

bool ZControl::CreateHostedWindow(uint32_t flags, bool embedded) {
  if (HasPlatformWindow()) return false;
  PrepareAsWindow();
  OpenPlatformWindow(flags, WindowPosition, {width_, height_}, embedded);
  Shown = false;
  RegisterWindow();
  return true;
}

void ZControl::SetHostParent(uint64_t hostWindow) {
  if (!HasPlatformWindow()) return;
  if (ZWindowSystem* system = ZControlWindowSystem()) system->EmbedInHostWindow(*this, hostWindow);
  Hosted = hostWindow != 0;
  // Escape never closes a window that lives in a host's window: the host's
  // window would be left empty. The key goes back to the host unhandled;
  // the pop-ups and dialogs this window opens still close with it.
  if (Hosted) CloseOnEscape = false;
}

bool ZControl::CanMinimize() const {
  const ZControl* w = window_;
  if (w->Hosted) return false;
  if (!w->Running) return true;
  for (const ZControl* owner = w->OwnerOfWindow; owner != nullptr; owner = owner->OwnerOfWindow)
    if (owner->Hosted) return false;
  return true;
}

void ZControl::BeginMoveResize(ZPoint point, uint8_t edges) {
  ZControl* top = this;
  for (ZControl* c = this; c != nullptr; c = c->parent_) {
    c->CaptureChild = nullptr;
    top = c;
  }
  ZWindowSystem* system = ZControlWindowSystem();
  if (top->HasPlatformWindow() && system != nullptr) system->SetMouseCapture(*top, false);
  if (HoverChild != nullptr) {
    ZControl* child = HoverChild;
    HoverChild = nullptr;
    child->EndHover();
  }
  const ZSize size = CurrentSize();
  MoveResizeGrabOffset = {(edges & 0x03) != 0 ? size.cx - point.x : 0, (edges & 0x0c) != 0 ? size.cy - point.y : 0};
  ZControl* window = window_;
  if (window->IsMaximized()) return;
  if (window->HasPlatformWindow() && system != nullptr) {
    const ZRect rect = system->GetWindowRect(*window);
    if (!rect.IsEmpty()) window->WindowPosition = {rect.left, rect.top};
  }
  MoveResizeEdges = edges;
  ComputeMoveResizeRect(point);
  MoveOrResizeInProgress = true;
  CaptureChild = nullptr;
  // Every ancestor's capture and hover paths lead here.
  for (ZControl* c = this; c->parent_ != nullptr; c = c->parent_) {
    ZControl* parent = c->parent_;
    parent->CaptureChild = c;
    if (parent->HoverChild != c && parent->HoverChild != nullptr) parent->HoverChild->EndHover();
    parent->HoverChild = c;
  }
  if (top->HasPlatformWindow() && system != nullptr) system->SetMouseCapture(*top, true);
}

namespace {

// One axis of the proposed rectangle: the near edge moves the start, the
// far edge follows the grab; limited to the maximum (the minimum when the
// window may not be resized that way), at least the minimum.
void ProposeAxis(bool nearEdge, bool farEdge, int32_t start, int32_t length, int32_t minimum, int32_t maximum,
                 bool resizable, int32_t grab, int32_t p, int32_t& outStart, int32_t& outLength) {
  outStart = start;
  outLength = length;
  if (nearEdge) {
    outStart = start + p;
    outLength = length - p;
    if (outLength < minimum) {
      outStart = start + length - minimum;
      outLength = minimum;
    }
  } else if (farEdge) {
    outLength = grab + p;
  }
  const int32_t limit = resizable ? maximum : minimum;
  outLength = std::max(std::min(outLength, limit), minimum);
}

}  // namespace

void ZControl::ComputeMoveResizeRect(ZPoint point) {
  const ZControl* window = window_;
  const ZSize size = CurrentSize();
  const int32_t maxWidth = window->MaxWindowWidth > 0 ? window->MaxWindowWidth : INT32_MAX;
  const int32_t maxHeight = window->MaxWindowHeight > 0 ? window->MaxWindowHeight : INT32_MAX;
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
  const ZPoint at = window->WindowPosition;
  ProposeAxis((MoveResizeEdges & 0x01) != 0, (MoveResizeEdges & 0x02) != 0, at.x, size.cx, MinimalWidth, maxWidth,
              window->ResizableHorizontally, MoveResizeGrabOffset.x, point.x, x, w);
  ProposeAxis((MoveResizeEdges & 0x04) != 0, (MoveResizeEdges & 0x08) != 0, at.y, size.cy, MinimalHeight, maxHeight,
              window->ResizableVertically, MoveResizeGrabOffset.y, point.y, y, h);
  ProposedRect = {x, y, w, h};
}

void ZControl::WriteSubWindowManual(ZManualWriter* writer, const ZString& title, const ZString& argument) {
  ClosesOnFocusLoss = false;
  AutoSaveState = false;
  ShowWindow();
  // The argument "1" writes a sub-window section whatever the depth.
  const int32_t mode = argument == "1" ? 1 : -1;
  try {
    if (writer != nullptr) writer->WriteSubWindowSection(*this, title, mode);
  } catch (...) {
    CloseWindow();
    throw;
  }
  CloseWindow();
}
