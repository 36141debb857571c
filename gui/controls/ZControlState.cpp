// A control's shown, enabled and collapsed states, its caption, sizes and
// interaction state.
#include <algorithm>
#include <cmath>

#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlWindowSystem.h"
#include "gui/controls/ZWindowPaintManager.h"
#include "gui/styles/ZStyles.h"
#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZWindows.h"

ZSize ZControl::CurrentSize() const {
  if (IsCollapsed()) return {std::max(width_, CollapsedWidth), CollapsedHeight};
  return {width_, height_};
}

bool ZControl::IsVisibleWithParents() const {
  for (const ZControl* c = this; c != nullptr; c = c->parent_)
    if (!c->Shown) return false;
  return true;
}

bool ZControl::IsDisplayed() const {
  const ZSize size = CurrentSize();
  return size.cx > 0 && size.cy > 0 && IsVisibleWithParents();
}

bool ZControl::SetVisible(bool visible) {
  if (Shown == visible) return false;
  const bool wasDisplayed = IsDisplayed();
  Shown = visible;
  if (LinkedControl != nullptr && LinkedControl->Shown != visible) LinkedControl->Shown = visible;
  if (!visible && wasDisplayed) NotifyHidden();
  if (!window_->LayoutActive) return true;
  if (!visible) MoveFocusOutOfSubtree();
  if (parent_ == nullptr) {
    Invalidate();
    return true;
  }
  // A client control counts its parent as wide as its collapsed width.
  ZSize parentSize = parent_->CurrentSize();
  if (parent_->MainControl() == this && parent_->IsCollapsed())
    parentSize.cx = std::max(parent_->width_, parent_->CollapsedWidth);
  if (parentSize.cx > 0 && parentSize.cy > 0 && parent_->IsVisibleWithParents()) parent_->UpdateLayout();
  return true;
}

void ZControl::NotifyHidden() {
  if (ZWindowPaintManager* manager = window_->PaintManager()) manager->ForgetControl(*this);
  ZControlEvent hidden;
  hidden.control = window_;
  hidden.type = ZControlEvent::kHidden;
  OnEvent(hidden);
  for (ZControl* child : children_)
    if (child->Shown) child->NotifyHidden();
}

void ZControl::SetEnabled(bool enabled) {
  if (IsEnabled() == enabled) return;
  State = static_cast<uint8_t>(enabled ? State | 1 : State & ~1);
  Invalidate();
  if (LinkedControl != nullptr) LinkedControl->SetEnabled(enabled);
  if (!enabled) MoveFocusOutOfSubtree();
}

bool ZControl::IsEnabledWithParents() const {
  if (!IsEnabled()) return false;
  for (const ZControl* c = this; c->parent_ != nullptr; c = c->parent_) {
    const ZControl* parent = c->parent_;
    const bool linked = parent->EnabledSubControls || c->CaptionPart || c->FollowsParentEnabled;
    if (!linked || !parent->IsEnabled()) return false;
  }
  return true;
}

uint8_t ZControl::GetStyleState() const {
  // A part of its parent's look takes the look of the first parent that is
  // not. The stored look bits (focused, highlighted, clicked) stay: styles
  // and pictures set them directly.
  const ZControl* c = this;
  while (c->ParentLook && c->parent_ != nullptr) c = c->parent_;
  uint8_t state = static_cast<uint8_t>(c->State & 0x0e);
  if (c->IsEnabledWithParents()) state |= 0x01;
  if (c->ShowHoverState && c->Hovered) state |= 0x04;
  if (c->window_->FocusControl == c) state |= 0x02;
  if (c->LeftPressed) state |= 0x08;
  return state;
}

void ZControl::ShareCollapsed(ZControl& other) {
  if (&other == this) return;
  for (ZControl* c = other.collapsedRing_; c != &other; c = c->collapsedRing_)
    if (c == this) return;
  LeaveCollapsedRing();
  collapsedRing_ = other.collapsedRing_;
  other.collapsedRing_ = this;
  collapsedValue_ = other.collapsedValue_;
  if (collapsedValue_ == nullptr) Collapsed = other.Collapsed;
  CollapsedValueSet = other.CollapsedValueSet;
}

void ZControl::LeaveCollapsedRing() {
  ZControl* before = this;
  while (before->collapsedRing_ != this) before = before->collapsedRing_;
  before->collapsedRing_ = collapsedRing_;
  collapsedRing_ = this;
}

void ZControl::BindCollapsed(bool* shared) {
  CollapsedValueSet = true;
  if (shared == &Collapsed) shared = nullptr;
  if (collapsedValue_ == shared) return;
  collapsedValue_ = shared;
  OnCollapsedChanged(true);
  // The others on the ring: a binding to the same boolean, or each back to
  // its own value.
  for (ZControl* c = collapsedRing_; c != this; c = c->collapsedRing_) {
    c->CollapsedValueSet = true;
    c->collapsedValue_ = shared;
  }
  if (!window_->LayoutActive) return;
  window_->MinimalSizeDetected = false;
  window_->UpdateLayout();
}

void ZControl::SetCollapsed(bool collapsed) {
  CollapsedValueSet = true;
  bool& value = collapsedValue_ != nullptr ? *collapsedValue_ : Collapsed;
  if (value == collapsed) return;
  // Every control bound to the same boolean reads the new value; each on
  // the ring stores it where it reads it.
  value = collapsed;
  OnCollapsedChanged(false);
  for (ZControl* c = collapsedRing_; c != this; c = c->collapsedRing_) {
    c->CollapsedValueSet = true;
    (c->collapsedValue_ != nullptr ? *c->collapsedValue_ : c->Collapsed) = collapsed;
  }
  if (!window_->LayoutActive) return;
  ZControl* window = window_;
  if (parent_ == nullptr) {
    window->MinimalSizeDetected = false;
    window->UpdateLayout();
    if (window->HasPlatformWindow()) window->ApplyWindowRect();
    return;
  }
  const ZSize before = window->CurrentSize();
  if (collapsed) {
    // The window gives back what it grew by when the control unfolded.
    ZSize size = before;
    if (WindowGrewInWidth) size.cx -= std::max(0, width_ - CollapsedWidth);
    if (WindowGrewInHeight) size.cy -= std::max(0, height_ - CollapsedHeight);
    window->width_ = size.cx;
    window->height_ = size.cy;
  }
  window->MinimalSizeDetected = false;
  window->UpdateLayout();
  if (!collapsed) {
    const ZSize after = window->CurrentSize();
    WindowGrewInWidth = after.cx > before.cx;
    WindowGrewInHeight = after.cy > before.cy;
  }
}

void ZControl::SetCaption(const ZString& text, int32_t captionType) {
  CaptionContent = ZControlContentRef();
  if (captionType == CaptionKind && text == Caption) return;
  Caption = text;
  CaptionKind = captionType;
  if (IsWindow() && HasPlatformWindow())
    if (ZWindowSystem* system = ZControlWindowSystem()) system->SetWindowTitle(*this);
  UpdateLayout();
}

void ZControl::SetCaptionType(int32_t captionType) {
  CaptionKind = captionType;
  UpdateLayout();
}

int32_t ZControl::GetContainerType() const {
  for (const ZControl* c = parent_; c != nullptr; c = c->parent_) {
    const int32_t type = c->ControlType;
    if (type == 2 || type == 3 || type == 4 || type == 5 || type == 17 || type == 23) return type;
  }
  return 2;
}

void ZControl::SetSize(int32_t width, int32_t height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  if (IsWindow()) {
    if (LayoutActive) PerformLayout();
    if (HasPlatformWindow()) {
      ZWindowSystem* system = ZControlWindowSystem();
      if (system != nullptr && !ZWindows::DisableFitToScreen) {
        const ZRect area = system->GetWorkAreaAt(&WindowPosition);
        if (!area.IsEmpty()) {
          width_ = std::min(width_, area.Width());
          height_ = std::min(height_, area.Height());
        }
      }
      if (LayoutActive) ApplyWindowRect();
    }
    return;
  }
  if (!window_->LayoutActive) return;
  if (OwningLayout != nullptr && parent_ != nullptr) {
    parent_->MarkLayoutDirty();
    parent_->Invalidate();
  } else {
    Invalidate();
  }
}

void ZControl::SetFixedSize(int32_t width, int32_t height) {
  AutodetectMinimalWidth = false;
  AutodetectMinimalHeight = false;
  MinimalSizeFixed = true;
  ResizableHorizontally = false;
  ResizableVertically = false;
  AutodetectResizableDirections = false;
  SetSize(width, height);
  MinimalWidth = width;
  MinimalHeight = height;
}

void ZControl::ResizeTo(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) {
    width_ = MinimalWidth;
    height_ = MinimalHeight;
  } else {
    if (width == width_ && height == height_) return;
    // A collapsed control keeps its unfolded size for when it opens again.
    if (!IsCollapsed()) {
      width_ = std::max(width, MinimalWidth);
      height_ = std::max(height, MinimalHeight);
    }
  }
  UpdateLayout();
}

void ZControl::Rescale(double oldScale, double newScale) {
  EndHover();  // the hover child's first
  FocusControl = nullptr;
  FocusPathChild = nullptr;
  ReleaseStyle();
  if (IsWindow() && HasPlatformWindow())
    if (ZWindowSystem* system = ZControlWindowSystem()) {
      const ZRect rect = system->GetWindowRect(*this);
      if (!rect.IsEmpty()) WindowPosition = {rect.left, rect.top};
    }
  const ZSize old = CurrentSize();
  const double factor = newScale / oldScale;
  width_ = static_cast<int32_t>(std::trunc(factor * old.cx));
  height_ = static_cast<int32_t>(std::trunc(factor * old.cy));
  MinimalSizeDetected = false;
  UpdateLayout();
  OnResized(old, {width_, height_});
}

void ZControl::ResetInteraction() {
  EndHover();  // the hover child's first
  FocusControl = nullptr;
  FocusPathChild = nullptr;
}

void EnableControls(const std::vector<ZControl*>& controls, bool enabled) {
  for (ZControl* control : controls) control->SetEnabled(enabled);
}

ZFont* ZControl::GetFont() const {
  ZStyles* style = GetStyle();
  return style != nullptr ? style->GetFont(FontNumber, this, GetStyleState()) : nullptr;
}

void ZControl::ComputeAdaptedPlasticSize(int32_t& width, int32_t& height) {
  const bool plastic = Plastic;
  Plastic = true;
  struct Restore {
    ZControl& c;
    bool plastic;
    ~Restore() { c.Plastic = plastic; }
  } restore{*this, plastic};
  int32_t w1 = width;
  int32_t h1 = 0;
  GetContentSize(w1, h1);
  h1 = ComputePlasticSize(0, w1);
  // The work area in design units; k weighs a height against a width as
  // the screen's shape does, by the plastic factor.
  ZWindowSystem* system = ZControlWindowSystem();
  const bool onScreen = window_->HasPlatformWindow();
  const ZPoint at = window_->WindowPosition;
  const ZRect area = system != nullptr ? system->GetWorkAreaAt(onScreen ? &at : nullptr) : ZRect{0, 0, 1919, 1079};
  const double scale = (system != nullptr ? system->GetDpiScale(*window_) : 1.0) * window_->WindowZoom;
  const auto areaWidth = static_cast<int32_t>(std::lround(area.Width() / scale));
  const auto areaHeight = static_cast<int32_t>(std::lround(area.Height() / scale));
  const int32_t m = std::min(areaWidth, areaHeight);
  const double k = m * static_cast<double>(PlasticFactor) / std::max(areaHeight, 1);
  ZStyles* style = GetStyle();
  int32_t h2 = ComputePlasticSize(0, style != nullptr ? style->RemoveBorders(this, false, m) : m);
  int32_t w2 = ComputePlasticSize(1, h2);
  const auto badness = [k](int32_t w, int32_t h) {
    const double q = h * k / std::max(w, 1);
    return q < 1.0 ? 1.0 / q : q;
  };
  for (int32_t i = 0; i < 4; ++i) {
    int32_t t = static_cast<int32_t>(std::lround((h1 + h2) * k)) / 2;
    int32_t h3 = ComputePlasticSize(0, t);
    int32_t w3 = ComputePlasticSize(1, h3);
    if (w3 == w1 || w3 == w2) {
      t = (w1 + w2) / 2;
      h3 = ComputePlasticSize(0, t);
      w3 = ComputePlasticSize(1, h3);
    }
    if (badness(w1, h1) > badness(w2, h2)) {
      w1 = w3;
      h1 = h3;
    } else {
      w2 = w3;
      h2 = h3;
    }
  }
  width = std::max(width, w2);
  height = std::max(height, h2);
}
