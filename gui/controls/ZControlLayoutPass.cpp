// The layout pass of a window: minimal sizes measured bottom-up once per
// window, rectangles handed top-down through each control's layouts on
// every pass, the platform window fitted to the work area. Integer pixels;
// divisions truncate toward zero.
#include <algorithm>
#include <memory>

#include "gui/ZCaptionButton.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZLayout.h"
#include "gui/styles/ZStyles.h"
#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZWindows.h"

namespace {

ZWindowSystem* LayoutWindowSystem() {
  ZWindows* gui = ZWindows::Instance();
  return gui != nullptr ? gui->WindowSystem() : nullptr;
}

// Clears a flag when the scope ends, also when an error passes through.
class FlagReset {
 public:
  explicit FlagReset(bool& flag) : flag_(flag) {}
  ~FlagReset() { flag_ = false; }
  FlagReset(const FlagReset&) = delete;
  FlagReset& operator=(const FlagReset&) = delete;

 private:
  bool& flag_;
};

// Whether a window's place lies on its owner's monitor (true without an
// owner with a platform window).
bool OnOwnersMonitor(ZControl& window, ZWindowSystem* system) {
  // Monitors are told apart by their work areas: the one at the window's centre is compared edge
  // by edge with the owner's. A window that reaches over two monitors counts for the one its
  // middle lies on.
  ZControl* owner = window.OwnerOfWindow;
  if (system == nullptr || owner == nullptr || !owner->HasPlatformWindow()) return true;
  const ZPoint centre{window.WindowPosition.x + window.ShownWidth() / 2,
                      window.WindowPosition.y + window.ShownHeight() / 2};
  const ZRect mine = system->GetWorkAreaAt(&centre);
  const ZRect owners = system->GetWorkArea(*owner);
  return mine.left == owners.left && mine.top == owners.top && mine.right == owners.right &&
         mine.bottom == owners.bottom;
}

}  // namespace

// Takes ownership: the raw pointer kept in layouts_ is freed by DeleteLayouts. The order of adding
// matters, since ArrangeLayouts hands each layout only the space that the earlier ones have left.
// A null layout is ignored.
void ZControl::AddLayout(std::unique_ptr<ZLayout> layout) {
  if (layout == nullptr) return;
  layout->owner_ = this;
  layouts_.push_back(layout.release());
}

void ZControl::DeleteLayouts() {
  // Each layout leaves the list as it goes.
  while (!layouts_.empty()) delete layouts_.front();
}

// The outer width a layout reckons with, borders on both sides included. A control that is not
// plastic never reports less than its present width: minimum 80, width 120 and border 5 give 130,
// while a plastic one gives 90.
int32_t ZControl::GetLayoutWidth() {
  int32_t w = MinimalWidth;
  if (!Plastic) w = std::max(w, IsCollapsed() ? std::max(width_, CollapsedWidth) : width_);
  return w + 2 * EffectiveLayoutBorder.cx;
}

int32_t ZControl::GetLayoutHeight() {
  int32_t h;
  if (IsCollapsed()) {
    // Collapsed, the minimal height no longer counts: a plastic control gives up its height
    // altogether, another one keeps the height of its caption.
    h = Plastic ? 0 : CollapsedHeight;
  } else {
    h = MinimalHeight;
    if (!Plastic) h = std::max(h, height_);
  }
  return h + 2 * EffectiveLayoutBorder.cy;
}

// Differs from GetLayoutWidth in what the present width counts for: with a ratio set, the control
// is stretched to its share anyway, so only its minimum is demanded and the window can become
// narrower than it is now.
int32_t ZControl::GetDemandedLayoutWidth() {
  int32_t w;
  if (IsCollapsed()) {
    w = CollapsedWidth;
  } else {
    w = MinimalWidth;
    if (LayoutRatioX == 0 && !Plastic) w = std::max(w, width_);
  }
  return w + 2 * EffectiveLayoutBorder.cx;
}

int32_t ZControl::GetDemandedLayoutHeight() {
  int32_t h;
  if (IsCollapsed()) {
    h = CollapsedHeight;
  } else {
    h = MinimalHeight;
    if (LayoutRatioY == 0 && !Plastic) h = std::max(h, height_);
  }
  return h + 2 * EffectiveLayoutBorder.cy;
}

// The proportion holds for the area inside the borders, not for the outer size. So the borders
// come off the height first, the width is computed from what is left, and the borders of the width
// are added last. Without a style the outer size is used as it is.
int32_t ZControl::PlasticWidthForHeight(int32_t outerHeight) {
  ZStyles* style = GetStyle();
  if (style == nullptr) return ComputePlasticSize(1, outerHeight);
  return style->AddBorders(this, false, ComputePlasticSize(1, style->RemoveBorders(this, true, outerHeight)));
}

int32_t ZControl::PlasticHeightForWidth(int32_t outerWidth) {
  ZStyles* style = GetStyle();
  if (style == nullptr) return ComputePlasticSize(0, outerWidth);
  return style->AddBorders(this, true, ComputePlasticSize(0, style->RemoveBorders(this, false, outerWidth)));
}

// Does nothing while a pass is measuring, because PerformLayout switches LayoutActive off for that
// time. A window runs the whole pass; a control inside it only has its own subtree arranged again,
// without measuring its minimum anew.
void ZControl::UpdateLayout() {
  if (!window_->LayoutActive) return;
  if (IsWindow()) {
    PerformLayout();
  } else if (Shown) {
    Invalidate();
    MarkLayoutDirty();
  }
}

// Clears old sizes so that measuring can also shrink a control. MeasureMinimalSize takes the
// larger of the present size and the minimum, so a width of 200 would survive a minimum that has
// dropped to 120. Controls outside layouts, or whose size does not follow their minimum, keep
// theirs.
void ZControl::ZeroLayoutSizes() {
  for (ZControl* child : children_) {
    if (child->InALayout && child->SizeFollowsMinimalSize) {
      child->width_ = 0;
      child->height_ = 0;
    }
    child->ZeroLayoutSizes();
  }
}

// Runs one pass: measure if still needed, settle the window's state and place, arrange top-down,
// then fit the platform window. The loop starts over when the style changed on the way or the
// caption needs more width. A call made while a pass of this control is running returns at once.
void ZControl::PerformLayout() {
  if (LayoutInProgress) return;
  ZWindowSystem* system = LayoutWindowSystem();
  bool captionMeasured = false;
  for (;;) {
    // Switched off while sizes are in flux, so that UpdateLayout and MarkLayoutDirty called from
    // the measuring do not arrange half-measured controls.
    window_->LayoutActive = false;
    LayoutInProgress = true;
    // An error from a layout must not leave the window refusing every
    // later layout.
    FlagReset inProgress(LayoutInProgress);
    if (HasPlatformWindow() && system != nullptr) system->UpdateDpiScale(*this);
    if (ControlType != 1 && ControlType != 2 && ControlType != 23) ControlType = 2;
    bool loadedNow = false;
    if (AutoSaveState && !WindowStateLoaded) {
      LoadWindowStateFile();
      WindowStateLoaded = true;
      loadedNow = true;
    }
    ZStyles* style = GetStyle();
    // A window's caption panel is made (or brought up to date) before
    // measuring: its minimal size is the window's least.
    if (IsWindow() && style != nullptr) style->AttachCaptionPanel(this);
    if (IsCollapsed() && style != nullptr) {
      ZSize collapsed;
      style->GetCaptionSize(collapsed, this);
      CollapsedWidth = collapsed.cx;
      CollapsedHeight = collapsed.cy;
    }
    // Linked again on every pass, so that controls added since the last one join the ring the
    // focus walks along.
    LinkFocusRing();
    // Measuring is done once and then remembered; clearing MinimalSizeDetected is what asks for it
    // again. Old sizes have to be zeroed before ApplyStyle, which measures the whole tree.
    if ((AutodetectMinimalWidth || AutodetectMinimalHeight) && !MinimalSizeDetected) {
      ZeroLayoutSizes();
      ApplyStyle();
      MinimalSizeDetected = true;
      if (AutodetectResizableDirections) {
        int32_t bits = 0;
        GetResizableDirections(bits);
        ResizableHorizontally = (bits & 1) != 0;
        ResizableVertically = (bits & 2) != 0;
      }
    }
    window_->LayoutActive = true;
    // Only a window that has the maximize button, is not collapsed and resizes both ways may stay
    // maximized. One that has lost any of these is restored below, provided it still resizes in at
    // least one direction.
    const bool mayStayMaximized = IsWindow() && (CaptionButtonFlags & kMaximizeButton) != 0 && !IsCollapsed() &&
                                  ResizableHorizontally && ResizableVertically;
    if (!mayStayMaximized && HasPlatformWindow() && system != nullptr && system->IsWindowMaximized(*this) &&
        (ResizableHorizontally || ResizableVertically)) {
      system->SetMouseCapture(*this, false);
      system->RestoreWindow(*this);
    }
    if (CentreOnScreen) {
      // A remembered place stands where it lies on its owner's monitor; on
      // another one (the host's window moved meanwhile) the window opens
      // over its owner again.
      if (!(loadedNow && WindowPositionRestored) || !OnOwnersMonitor(*this, system)) CenterOnScreen();
      // Cleared before the restarts below, so that a repeated turn does not centre the window a
      // second time.
      CentreOnScreen = false;
    }
    // A style that changed while measuring gives other sizes: start again.
    if (GetStyle() != style) continue;
    // Then placed over the width the window ends with.
    if (IsWindow() && style != nullptr) style->AttachCaptionPanel(this);
    // A caption that has grown since the window measured itself (a longer
    // text, more buttons) measures it again, once: the window is never
    // narrower than its caption's buttons.
    if (!captionMeasured && AutodetectMinimalWidth && !MinimalSizeFixed) {
      // Declared outside the loop, this flag survives the restart and limits the extra measuring
      // to one, even if the caption is still wider afterwards.
      captionMeasured = true;
      bool wider = false;
      for (const ZControl* child : children_)
        if (child->Shown && child->CaptionPart && child->OverlayControl && child->MinimalWidth > MinimalWidth)
          wider = true;
      if (wider) {
        MinimalSizeDetected = false;
        continue;
      }
    }
    // Arranges the whole window with the sizes now known. It needs LayoutActive switched on again,
    // otherwise it would return without doing anything.
    MarkLayoutDirty();
    // Has to be cleared before ApplyWindowRect, which calls PerformLayout again when the fitted
    // window gets another size; with the flag still set that call would be refused and the
    // controls would stay arranged for the old size.
    LayoutInProgress = false;
    Invalidate();
    if (HasPlatformWindow()) ApplyWindowRect();
    UpdateCursor();
    return;
  }
}

// Goes from parent to child, because a child's position and visible part are computed from the
// parent's finished rectangles. Hidden children are skipped with all they contain and keep their
// old rectangles.
void ZControl::MarkLayoutDirty() {
  if (!window_->LayoutActive) return;
  UpdateVisibleRect();
  for (ZControl* child : children_)
    if (child->Shown) child->MarkLayoutDirty();
  NeedsRepaint = true;
}

// Children placed by a layout already have coordinates that include the parent's client origin,
// since they were cut out of its ClientRect; free children count from that origin and need it
// added. With a client left of 4, x_ of 10 and an offset of -20, a free child starts at -6. The
// last case reads parent_, so callers must have checked it.
ZPoint ZControl::OriginInParent() const {
  if (OverlayControl) return {x_, y_};
  if (InALayout) return PositionIsAbsolute ? ZPoint{x_, y_} : ZPoint{x_ + LayoutOffset.x, y_ + LayoutOffset.y};
  return {x_ + LayoutOffset.x + parent_->ClientRect.left, y_ + LayoutOffset.y + parent_->ClientRect.top};
}

void ZControl::UpdateVisibleRect() {
  UpdateBorder();
  for (ZCaptionButton* button : CaptionButtons) button->UpdateLayout();
  // The window paint manager does nothing on a geometry change.
  if (ZStyles* style = GetStyle()) style->PrepareControl(this);
  StylePrepared = true;
  // Must run before the clipping below: it sets this control's own rectangles and also gives its
  // laid-out children their places, which they need when their turn comes.
  ArrangeLayouts();
  const int32_t w = ShownWidth();
  const int32_t h = ShownHeight();
  if (parent_ == nullptr) {
    VisibleRect = {0, 0, w - 1, h - 1};
    return;
  }
  const ZPoint o = OriginInParent();
  // Rectangles include their last pixel, hence the -1. A laid-out child is clipped to the client
  // area as it was before the layouts took their parts, a free child to what they left, an overlay
  // only to the parent's visible part. The result is moved back to the control's own coordinates:
  // 50 wide at 90 in a parent ending at 99, it shows 0 to 9.
  ZRect r{o.x, o.y, o.x + w - 1, o.y + h - 1};
  if (!OverlayControl) r = ZRect::Intersect(r, InALayout ? parent_->FullClientRect : parent_->ClientRect);
  r = ZRect::Intersect(r, parent_->VisibleRect);
  VisibleRect = {r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y};
}

void ZControl::ArrangeLayouts() {
  if (!Shown) return;
  if (ZStyles* style = GetStyle()) {
    style->GetContentRect(this, InnerRect, ClientRect);
  } else {
    InnerRect = ClientRect = ZRect{0, 0, ShownWidth() - 1, ShownHeight() - 1};
  }
  // Kept before the layouts shrink ClientRect: laid-out children lie in the strips taken from it
  // and would be clipped away against the remainder.
  FullClientRect = ClientRect;
  PositionInWindow = ZPoint{};
  if (parent_ != nullptr) {
    const ZPoint o = OriginInParent();
    PositionInWindow = {parent_->PositionInWindow.x + o.x, parent_->PositionInWindow.y + o.y};
  }
  ZStyles* style = GetStyle();
  // The children's collapsed sizes are refreshed before the layouts run, as the layouts' questions
  // for width and height are answered from them.
  for (ZControl* child : children_) {
    if (!child->IsCollapsed() || style == nullptr) continue;
    ZSize collapsed;
    style->GetCaptionSize(collapsed, child);
    child->CollapsedWidth = collapsed.cx;
    child->CollapsedHeight = collapsed.cy;
  }
  // Each layout takes its part and returns the remainder for the next. What is left after the last
  // one becomes the client area and goes to the main control, if there is one.
  ZRect r = ClientRect;
  for (ZLayout* layout : layouts_) r = layout->Arrange(*this, r);
  ClientRect = r;
  InnerRect = ZRect::Intersect(InnerRect, r);
  if (mainControl_ != nullptr) mainControl_->SetLayoutRect(r);
}

// Places the control inside the cell a layout gives it, less its border. There are three ways:
// scaled with its proportion kept, filling the cell, or for each direction separately either
// stretched or left at its size and aligned.
void ZControl::SetLayoutRect(const ZRect& rect) {
  const int32_t bx = EffectiveLayoutBorder.cx;
  const int32_t by = EffectiveLayoutBorder.cy;
  const int32_t left = rect.left;
  const int32_t top = rect.top;
  const int32_t right = rect.right;
  const int32_t bottom = rect.bottom;
  const bool bothAspects = KeepAspectRatioX && KeepAspectRatioY;
  if (bothAspects && MinimalWidth > 0 && MinimalHeight > 0) {
    const int64_t w = int64_t{right} - left - 2 * bx + 1;
    const int64_t h = int64_t{bottom} - top - 2 * by + 1;
    // Comparing cross products finds the limiting side without fractions, and 64 bits keep the
    // products from overflowing. A minimum of 200 by 100 in a cell of 300 by 100 gives 30000 and
    // 20000; the smaller one yields 200 by 100.
    const int64_t t = std::min(w * MinimalHeight, int64_t{MinimalWidth} * h);
    const int32_t sw = static_cast<int32_t>(t / MinimalHeight);
    const int32_t sh = static_cast<int32_t>(t / MinimalWidth);
    width_ = sw;
    height_ = sh;
    // The halves are truncated, so centring can land one pixel before the cell: 100 high in a cell
    // from 0 to 99 gives 49 - 50 = -1. The maximum puts it back at the border.
    x_ = std::max(left + bx, (left + right) / 2 - (sw + 1) / 2);
    y_ = std::max(top + by, (top + bottom) / 2 - (sh + 1) / 2);
  } else if (KeepAspectRatioX || KeepAspectRatioY || LayoutPlacement == kPlaceFill) {
    x_ = left + bx;
    y_ = top + by;
    width_ = right - left - 2 * bx + 1;
    height_ = bottom - top - 2 * by + 1;
  } else {
    // A ratio or a plastic shape means stretching; otherwise the width stays and only the place is
    // chosen, left winning when both sides are set. At the right the last pixel counts: a cell
    // ending at 99 with border 2 and width 30 gives 68, so the control ends at 97.
    if (LayoutRatioX != 0 || Plastic) {
      x_ = left + bx;
      width_ = right - left - 2 * bx + 1;
    } else {
      const int32_t w = ShownWidth();
      if ((LayoutPlacement & kPlaceLeft) != 0) {
        x_ = left + bx;
      } else if ((LayoutPlacement & kPlaceRight) != 0) {
        x_ = right - bx - w + 1;
      } else {
        x_ = left + (right - left - w + 1) / 2;
      }
    }
    if (LayoutRatioY != 0 || Plastic) {
      y_ = top + by;
      // A collapsed control keeps its full height here, so that the size is still known when it is
      // expanded.
      if (!IsCollapsed()) height_ = bottom - top - 2 * by + 1;
    } else {
      const int32_t h = ShownHeight();
      if ((LayoutPlacement & kPlaceTop) != 0) {
        y_ = top + by;
      } else if ((LayoutPlacement & kPlaceBottom) != 0) {
        y_ = bottom - by - h + 1;
      } else {
        y_ = top + (bottom - top - h + 1) / 2;
      }
    }
  }
  // Set here as well as in ArrangeLayouts, so the position in the window is already right before
  // the child itself is visited.
  PositionInWindow = ZPoint{};
  if (parent_ != nullptr) {
    const ZPoint o = OriginInParent();
    PositionInWindow = {parent_->PositionInWindow.x + o.x, parent_->PositionInWindow.y + o.y};
  }
}

// The children are measured first, since a parent's minimum is built from theirs.
void ZControl::ApplyStyle() {
  UpdateBorder();
  if (ZStyles* style = GetStyle()) style->PrepareControl(this);
  for (ZControl* child : children_) child->ApplyStyle();
  MeasureMinimalSize();
  Invalidate();
}

// Adds up what the layouts consume and what the remaining area needs, turns this client size into
// an outer size through the style, then applies the caption, the adjustment and the maxima. The
// results are the minimal size, if it is detected, the ratios and, where the size follows the
// minimum, the size itself.
void ZControl::MeasureMinimalSize() {
  ZStyles* style = GetStyle();
  ZLayoutAccumulators a;
  bool filled = false;
  if (IncludeLayoutsInMinimalSize)
    for (ZLayout* layout : layouts_) layout->MeasureDemanded(*this, a);
  if (MinimalClientSize.cx > 0 && style != nullptr)
    a.restX = std::max(a.restX, std::max(0, style->ScaleX(MinimalClientSize.cx) - a.consumedX));
  if (MinimalClientSize.cy > 0 && style != nullptr)
    a.restY = std::max(a.restY, std::max(0, style->ScaleY(MinimalClientSize.cy) - a.consumedY));
  ZControl* client = mainControl_;
  if (IncludeLayoutsInMinimalSize && client != nullptr && client->Shown) {
    const int32_t bx = 2 * client->EffectiveLayoutBorder.cx;
    const int32_t by = 2 * client->EffectiveLayoutBorder.cy;
    if (!client->Plastic) {
      const int32_t mx = client->IsCollapsed() ? client->CollapsedWidth : client->MinimalWidth;
      const int32_t my = client->IsCollapsed() ? client->CollapsedHeight : client->MinimalHeight;
      a.restX = std::max(mx, a.restX) + bx;
      a.restY = std::max(my, a.restY) + by;
    } else {
      // Two candidates for a plastic main control: width from the needed height, and height from
      // the needed width. The one exceeding the other needs less wins, the second on a tie. For a
      // square shape with minimum 60 by 60 and a rest of 100 by 50, they are 100 by 60 and 100 by
      // 100, so the first is taken.
      const int32_t h1 = std::max(client->MinimalHeight, a.restY);
      const int32_t w1 = std::max(client->PlasticWidthForHeight(h1), a.restX);
      const int32_t w2 = std::max(client->MinimalWidth, a.restX);
      const int32_t h2 = std::max(client->PlasticHeightForWidth(w2), a.restY);
      const auto excess = [&a](int32_t w, int32_t h) {
        return std::max(0, w - a.restX) + std::max(0, h - a.restY);
      };
      const bool byHeight = excess(w1, h1) < excess(w2, h2);
      a.restX = (byHeight ? w1 : w2) + bx;
      a.restY = (byHeight ? h1 : h2) + by;
    }
    filled = true;
  }
  if (IncludeFreeChildrenInMinimalSize) {
    for (ZControl* child : children_) {
      if (!child->Shown || child->InALayout || child->OverlayControl) continue;
      a.restX = std::max(a.restX, child->x_ + child->ShownWidth());
      a.restY = std::max(a.restY, child->y_ + child->ShownHeight());
      filled = true;
    }
  }
  // Content: a plastic control's adapted size (between its own shape and
  // the screen's) raises the rest without filling it.
  if (AdaptPlasticSize) {
    int32_t aw = 0;
    int32_t ah = 0;
    ComputeAdaptedPlasticSize(aw, ah);
    a.restX = std::max(a.restX, aw);
    a.restY = std::max(a.restY, ah);
  } else {
    int32_t cw = 0;
    int32_t ch = 0;
    GetContentSize(cw, ch);
    a.restX = std::max(a.restX, cw);
    a.restY = std::max(a.restY, ch);
    if (cw != 0 && ch != 0) filled = true;
  }
  // Slack recorded by the layouts counts only beside something that fills the rest; with nothing
  // there, it is taken off again. Content with just one side other than zero does not count as
  // filling.
  if (!filled) {
    a.consumedX -= a.slackLeft + a.slackRight;
    a.consumedY -= a.slackTop + a.slackBottom;
  }
  ZSize clientSize{a.consumedX + a.restX, a.consumedY + a.restY};
  ZSize result = clientSize;
  if (style != nullptr) {
    ZSize least;
    style->GetOverhang(least, this);
    clientSize.cx = std::max(clientSize.cx, least.cx);
    clientSize.cy = std::max(clientSize.cy, least.cy);
    style->GetMinimalSize(result, this, clientSize, 0);
    if (IsCollapsed()) {
      ZSize collapsed;
      style->GetCaptionSize(collapsed, this);
      CollapsedWidth = collapsed.cx;
      CollapsedHeight = collapsed.cy;
      result.cx = std::max(result.cx, collapsed.cx);
      result.cy = std::max(result.cy, collapsed.cy);
    }
  }
  // With several shown caption parts the last one counts. Its minimum is compared with the outer
  // size, after the style has added its share.
  const ZControl* imposing = nullptr;
  for (const ZControl* child : children_)
    if (child->Shown && child->CaptionPart) imposing = child;
  if (imposing != nullptr) {
    result.cx = std::max(result.cx, imposing->MinimalWidth);
    result.cy = std::max(result.cy, imposing->MinimalHeight);
  }
  AdjustMinimumSize(result);
  // Capped last, so a maximum wins over all the needs gathered above. The maxima are scaled by the
  // style first, because the result is in scaled pixels.
  if (MaximalWidth != kUnbounded) result.cx = std::min(result.cx, style != nullptr ? style->ScaleX(MaximalWidth) : MaximalWidth);
  if (MaximalHeight != kUnbounded)
    result.cy = std::min(result.cy, style != nullptr ? style->ScaleY(MaximalHeight) : MaximalHeight);
  if (AutodetectMinimalWidth && !MinimalSizeFixed) {
    MinimalWidth = result.cx;
  } else {
    // A minimum that is not detected stays as it was set, and the result takes it over because the
    // window's size below may be set from it.
    result.cx = MinimalWidth;
  }
  if (AutodetectMinimalHeight && !MinimalSizeFixed) {
    MinimalHeight = result.cy;
  } else {
    result.cy = MinimalHeight;
  }
  if (LayoutRatioFromMinimalSize) {
    LayoutRatioX = MinimalWidth;
    LayoutRatioY = MinimalHeight;
  }
  if (!SizeFollowsMinimalSize) return;
  // The size normally only grows: 300 with a minimum of 200 stays 300, and drops to 200 only when
  // the minimum is forced.
  int32_t w = ForceMinimalWidth ? MinimalWidth : std::max(width_, MinimalWidth);
  int32_t h = ForceMinimalHeight ? MinimalHeight : std::max(height_, MinimalHeight);
  if (IsWindow() && AutodetectResizableDirections && !ResizableDirectionsFixed) {
    int32_t bits = 0;
    GetResizableDirections(bits);
    // A direction in which the window cannot be resized gets exactly its minimum, also when it was
    // larger before.
    if ((bits & 1) == 0) w = result.cx;
    if ((bits & 2) == 0) h = result.cy;
  }
  SetSize(w, h);
}

void ZControl::ApplyWindowRect() {
  ZWindowSystem* system = LayoutWindowSystem();
  // The depth stops a second entry, which would come from the PerformLayout at the end, since that
  // calls this method again.
  if (windowRectDepth_ > 0 || system == nullptr || !HasPlatformWindow()) return;
  ++windowRectDepth_;
  struct Depth {
    int32_t& depth;
    ~Depth() { depth = std::max(0, depth - 1); }
  } depth{windowRectDepth_};
  const ZSize entry{width_, height_};
  // A window's position is its platform window's, in screen coordinates.
  const ZPoint at = WindowPosition;
  ZRect r{at.x, at.y, at.x + width_ - 1, at.y + height_ - 1};
  const ZRect area = system->GetWorkArea(*this);
  // An unknown work area (empty) fits nothing in: the rectangle stays.
  if (!ZWindows::DisableFitToScreen && !area.IsEmpty() &&
      (r.Width64() > area.Width64() || r.Height64() > area.Height64())) {
    // Moves the range back by what sticks out at the high end, then forward by what sticks out at
    // the low end, and cuts only the remainder. For an area of 0 to 1919, 100 to 2199 becomes -180
    // to 1919, then 0 to 2099, then 0 to 1919. A side that fits is moved without losing size.
    const auto fit = [](int32_t& low, int32_t& high, int32_t areaLow, int32_t areaHigh) {
      if (high > areaHigh) {
        low -= high - areaHigh;
        high = areaHigh;
      }
      if (low < areaLow) {
        high += areaLow - low;
        low = areaLow;
      }
      high = std::min(high, areaHigh);
    };
    fit(r.left, r.right, area.left, area.right);
    fit(r.top, r.bottom, area.top, area.bottom);
  }
  ZWindows* gui = ZWindows::Instance();
  const int32_t grid = gui != nullptr ? gui->SizeGrid : 0;
  if (grid >= 2) {
    // Rounds the size up to whole grid steps with the left and top edges fixed: a width of 101 on
    // a grid of 8 becomes 104.
    r.right = r.left + (r.Width() + grid - 1) / grid * grid - 1;
    r.bottom = r.top + (r.Height() + grid - 1) / grid * grid - 1;
  }
  if (r.Width() != width_) width_ = r.Width();
  if (r.Height() != height_) height_ = r.Height();
  system->SetWindowRect(*this, r);
  WindowPosition = {r.left, r.top};
  const ZSize now{width_, height_};
  OnResized(now, now);
  // Another pass is needed only when fitting or the grid changed the size, as the controls were
  // arranged for the size on entry.
  if (now == entry || !window_->LayoutActive || !(Shown || IsWindow())) return;
  if (IsWindow()) {
    PerformLayout();
  } else {
    Invalidate();
    MarkLayoutDirty();
  }
}

void ZControl::CenterOnScreen() {
  ZWindowSystem* system = LayoutWindowSystem();
  if (system == nullptr || !HasPlatformWindow()) return;
  // Over the owner's window (an editor in a host's window, the window that
  // opened the dialog), kept inside that window's monitor; without one in
  // the middle of the primary monitor.
  const bool owned = OwnerOfWindow != nullptr && OwnerOfWindow->HasPlatformWindow();
  const ZRect area = owned ? system->GetWorkArea(*OwnerOfWindow) : system->GetWorkAreaAt(nullptr);
  ZRect over = owned ? system->GetWindowRect(*OwnerOfWindow) : area;
  if (over.IsEmpty()) over = area;
  // The low edge is checked last and wins, so a window larger than the area shows its top left
  // corner.
  const auto fit = [](int32_t start, int32_t length, int32_t low, int32_t high) {
    if (start + length - 1 > high) start = high - length + 1;
    return std::max(start, low);
  };
  const int32_t w = ShownWidth();
  const int32_t h = ShownHeight();
  // Both edges are inclusive, so the 1 is added before halving: over a window from 100 to 899, a
  // width of 300 starts at 500 - 150 = 350.
  const int32_t x = std::max(0, fit((over.left + over.right + 1) / 2 - w / 2, w, area.left, area.right));
  const int32_t y = std::max(0, fit((over.top + over.bottom + 1) / 2 - h / 2, h, area.top, area.bottom));
  system->SetWindowPosition(*this, ZPoint{x, y});
  x_ = x;
  y_ = y;
}
