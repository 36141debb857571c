/*
 * Keeps a view, given by position_ and visible_ in units of a real range, in step with an inner
 * integer scroll bar and the zoom buttons. Zooming, SetRange and loaded state change the two
 * numbers freely and then call UpdateScrollBar, which limits them and rewrites the bar and the
 * buttons' enabled states. A scroll goes the other way: the bar's change reaches OnScroll, which
 * turns the bar's integer back into position_ and updates again. The lock is read through lock_,
 * which points either at the object's own flag or at a boolean outside.
 */
#include "gui/standard/ZZoomScrollBar.h"

#include <algorithm>
#include <cmath>

#include "gui/controls/ZExecuteOnChange.h"
#include "gui/controls/ZScrollBar.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/standard/ZButton.h"
#include "settings/ZSettingsNode.h"

// The file's own helpers, named apart from those of the files compiled
// with it in one batch.
namespace zoom_bar {

constexpr double kPages = 1073741824.0;  // 2^30
// Below this the range counts as empty.
constexpr double kNarrowest = 1e-10;
constexpr double kTiny = 2.3e-308;
constexpr int32_t kZoomInIcon = 82;
constexpr int32_t kZoomOutIcon = 83;
constexpr int32_t kZoomDefaultIcon = 84;
constexpr int32_t kLockIcon = 61;

// GetAttribute takes no key: it returns what HasAttribute has just found, so the two calls belong
// together. A missing attribute leaves the target's old value, and so the default, in place.
void ReadDouble(ZDataNode& node, const char* key, double& into) {
  if (node.HasAttribute(ZHashedName(key))) into = node.GetAttribute().GetDouble();
}

}  // namespace zoom_bar

// Until ReadDescription runs, bar_ and the buttons are null, which is why UpdateScrollBar,
// OnScroll and Scroll test for it.
ZZoomScrollBar::ZZoomScrollBar(ZControl* parent) : ZControl(parent, ZString("IDNotDefined")) {
  ControlType = 0;
  TabStop = false;
}

ZZoomScrollBar::ZZoomScrollBar(ZControl* parent, const ZString& name, int32_t orientation, double rangeMin,
                               double rangeMax, int32_t buttons, double minimumVisible)
    : ZControl(parent, name),
      RangeMin(rangeMin),
      RangeMax(rangeMax),
      MinimumVisible(minimumVisible),
      Vertical(orientation != ZScrollBar::kHorizontal),
      position_(rangeMin),
      visible_(rangeMax - rangeMin) {
  ControlType = 0;
  TabStop = false;
  // Vertical must be set by now, since the bar, the button borders and the layout sides depend on
  // it. The view starts as the whole range, so the update that follows disables the bar, zoom out
  // and zoom default.
  CreateParts(buttons);
  UpdateScrollBar(false);
}

void ZZoomScrollBar::CreateParts(int32_t buttons) {
  // An existing bar means the parts are made, so reading a description again changes values but
  // adds no second set of parts.
  if (bar_ != nullptr) return;
  // The page and steps given here are placeholders; both callers run UpdateScrollBar afterwards to
  // put in the real ones.
  bar_ = new ZScrollBar(this, ZString("ScrollBar"), Vertical ? ZScrollBar::kVertical : ZScrollBar::kHorizontal, 0,
                        kInnerMaximum, 0, 1, 1);
  // Disabled rather than hidden while the whole range is in view.
  bar_->HideWhenNotNeeded = false;
  bar_->LayoutPlacement = 0;
  bar_->ShowHoverState = true;
  bar_->UseParentHelp = true;
  bar_->Changed.AddListener(this, &ZZoomScrollBar::OnScroll);
  SetMainControl(bar_);
  // The flags combine as bits: 5, for example, makes the zoom default button (4) and the zoom in
  // button (1).
  if ((buttons & kZoomDefault) != 0)
    zoomDefault_ = AddZoomButton("ZoomDefault", zoom_bar::kZoomDefaultIcon, &ZZoomScrollBar::OnZoomDefaultClick, false);
  if ((buttons & kZoomOut) != 0)
    zoomOut_ = AddZoomButton("ZoomOut", zoom_bar::kZoomOutIcon, &ZZoomScrollBar::OnZoomOutClick, false);
  if ((buttons & kZoomIn) != 0)
    zoomIn_ = AddZoomButton("ZoomIn", zoom_bar::kZoomInIcon, &ZZoomScrollBar::OnZoomInClick, false);
  if ((buttons & kZoomLock) != 0)
    lockButton_ = AddZoomButton("ZoomLock", zoom_bar::kLockIcon, &ZZoomScrollBar::OnLockClick, true);
}

ZButton* ZZoomScrollBar::AddZoomButton(const char* name, int32_t icon,
                                       void (ZZoomScrollBar::*listener)(ZControlNotice*), bool lock) {
  ZControlContentRef caption = ZControlContentRef::FromStdIcon(icon, 0);
  // Room across the bar, none along it.
  caption.Edit().SetBorder(Vertical ? 0 : 4, Vertical ? 4 : 0);
  auto* button = new ZButton(this, ZString(name), caption);
  button->ControlType = ZButton::kFlatType;
  button->TabStop = false;
  button->UseParentHelp = true;
  button->ClickEvent.AddListener(this, listener);
  if (lock) {
    button->StateFlags |= ZButton::kSwitchable;
    // The button works on the address of a byte, while the lock is a bool that may live outside.
    // So lockByte_ is a member that starts as a copy of the lock, and OnLockClick carries a click
    // back.
    lockByte_ = *lock_ ? 1 : 0;
    button->BindSwitched(&lockByte_);
    ZControlContentRef switched = ZControlContentRef::FromStdIcon(icon, 0);
    switched.Edit().SetBorder(Vertical ? 0 : 4, Vertical ? 4 : 0);
    switched.Edit().iconColorIndex = 2;
    switched.Edit().textColorIndex = 2;
    button->SetSwitchedContent(switched);
  }
  (new ZSideLayout(*this, Vertical ? ZSideLayout::kBottom : ZSideLayout::kRight))->AddControl(*button);
  return button;
}

void ZZoomScrollBar::SetRange(double rangeMin, double rangeMax, double position, double visible, bool notify) {
  RangeMin = rangeMin;
  RangeMax = rangeMax;
  position_ = position;
  visible_ = visible;
  UpdateScrollBar(notify);
}

void ZZoomScrollBar::UpdateScrollBar(bool notify) {
  const double range = RangeMax - RangeMin;
  // The size is limited before the position, whose upper limit depends on it. If the minimum
  // exceeds the range, the minimum wins and the position falls back to RangeMin.
  visible_ = std::max(MinimumVisible, std::min(range, visible_));
  position_ = std::max(RangeMin, std::min(RangeMax - visible_, position_));
  // A range near zero is not divided by; the plain inner maximum then serves as the scale.
  const double t = std::fabs(range) >= zoom_bar::kNarrowest ? kInnerMaximum / range : kInnerMaximum;
  // With range 0..1 and 0.5 visible, t is 1073741823 and the page rounds to 536870912, half of
  // 2^30.
  double page = std::floor(std::max(visible_ * t, 1.0) + 0.5);
  // The whole range in view is the whole inner range: the scale maps it to
  // one unit short of 2^30, which would leave the bar one step to scroll.
  if (page >= kInnerMaximum) page = zoom_bar::kPages;
  // The limit of 1.0 above already rules out ordinary numbers at or below zero; the negated test
  // is also true for a NaN, which must not reach the integer cast.
  if (!(page > 0.0)) page = 1.0;
  const auto pageUnits = static_cast<int64_t>(page);
  if (bar_ != nullptr) {
    const double at = std::trunc((position_ - RangeMin) * t);
    // The last start at which a page still fits. For the half view above it is 536870912, and for
    // the whole range 0, which pins the bar to its start.
    const double last = zoom_bar::kPages - page;
    bar_->Minimum = 0;
    bar_->Maximum = kInnerMaximum;
    bar_->PageSize = static_cast<int32_t>(pageUnits);
    bar_->Position = static_cast<int32_t>(std::max(0.0, std::min(at, last)));
    const bool usable = pageUnits < (int64_t{1} << 30);
    if (bar_->HideWhenNotNeeded)
      bar_->SetVisible(usable);
    else
      bar_->SetEnabled(usable);
    bar_->Invalidate();
    bar_->Increase = static_cast<int32_t>(std::trunc(t * visible_ * ScrollStepFraction));
  }
  const bool locked = *lock_;
  // A view that reached a limit was set to exactly that limit by the clamp above, so a margin this
  // small is enough to disable the button.
  if (zoomIn_ != nullptr) zoomIn_->SetEnabled(visible_ > MinimumVisible + zoom_bar::kTiny && !locked);
  const bool wider = visible_ < range - zoom_bar::kTiny && !locked;
  if (zoomOut_ != nullptr) zoomOut_->SetEnabled(wider);
  if (zoomDefault_ != nullptr) zoomDefault_->SetEnabled(wider);
  if (!notify) return;
  // Listeners run after the position, the bar and the buttons have been brought up to date, and
  // before the view is asked to repaint.
  ExecuteOnChange(*this);
  if (View != nullptr) View->Invalidate();
}

void ZZoomScrollBar::OnScroll(ZControlNotice* notice) {
  (void)notice;
  if (bar_ == nullptr) return;
  // The inverse of the scaling in UpdateScrollBar. The update that follows limits the result and
  // notifies, so a user's scroll reaches the listeners of this control.
  position_ = bar_->Position * (1.0 / kInnerMaximum) * (RangeMax - RangeMin) + RangeMin;
  UpdateScrollBar(true);
}

void ZZoomScrollBar::Request(ZEvent<ZControlNotice>& request, bool notify) {
  // Position and size are saved because the listener may change both. From position 0.2 and size
  // 0.4, a listener that sets the size to 0.2 gives position 0.3, and the middle stays at 0.4.
  const double p = position_;
  const double v = visible_;
  ZControlNotice notice{nullptr, this, 0, nullptr, 0, 0};
  request.ExecuteImmediately(&notice);
  position_ = p + (v - visible_) / 2.0;
  UpdateScrollBar(notify);
}

void ZZoomScrollBar::ZoomIn(bool notify, bool force) {
  if (Refused(force)) return;
  if (ExternalZoom) {
    Request(ZoomInRequested, notify);
    return;
  }
  // The position moves first because it needs the old size. With factor 0.8, a view of 0..1 starts
  // at 0.1 with size 0.8, so its middle is still 0.5.
  position_ += (0.5 - 0.5 * ZoomFactor) * visible_;
  visible_ *= ZoomFactor;
  UpdateScrollBar(notify);
}

void ZZoomScrollBar::ZoomOut(bool notify, bool force) {
  if (Refused(force)) return;
  if (ExternalZoom) {
    Request(ZoomOutRequested, notify);
    return;
  }
  // Here the size changes first, as the shift is reckoned from the new one: position 0.1 with size
  // 0.8 becomes size 1 and position 0, undoing the step in ZoomIn.
  visible_ /= ZoomFactor;
  position_ -= 0.5 * (1.0 - ZoomFactor) * visible_;
  UpdateScrollBar(notify);
}

// x is a point in range units, not pixels. An external zoom ends after the request, without the
// re-centring and update that ZoomIn does through Request.
void ZZoomScrollBar::ZoomInAt(double x, bool notify, bool force) {
  if (Refused(force)) return;
  ZControlNotice notice{nullptr, this, 0, nullptr, 0, 0};
  if (ExternalZoom) {
    ZoomInRequested.ExecuteImmediately(&notice);
    return;
  }
  // The distance from x shrinks by the same factor as the view. For position 0, size 1 and x 0.25
  // the view starts at 0.05 with size 0.8, so x still lies a quarter of the way in.
  position_ = (position_ - x) * ZoomFactor + x;
  visible_ *= ZoomFactor;
  UpdateScrollBar(notify);
}

void ZZoomScrollBar::ZoomOutAt(double x, bool notify, bool force) {
  if (Refused(force)) return;
  ZControlNotice notice{nullptr, this, 0, nullptr, 0, 0};
  if (ExternalZoom) {
    ZoomOutRequested.ExecuteImmediately(&notice);
    return;
  }
  visible_ /= ZoomFactor;
  position_ = (position_ - x) / ZoomFactor + x;
  UpdateScrollBar(notify);
}

// ExternalZoom plays no part here: the whole range is set directly and no request is fired.
void ZZoomScrollBar::ZoomDefault(bool notify, bool force) {
  if (Refused(force)) return;
  visible_ = RangeMax - RangeMin;
  position_ = RangeMin;
  UpdateScrollBar(notify);
}

void ZZoomScrollBar::Scroll(int32_t n, bool notify) {
  if (bar_ == nullptr) return;
  const int32_t steps = n < 0 ? -n : n;
  for (int32_t i = 0; i < steps; ++i) {
    // The sum is taken in 64 bits so that it cannot overflow before Clamp brings it into the bar's
    // limits.
    const int64_t target = int64_t{bar_->Position} + (n > 0 ? -int64_t{bar_->Increase} : int64_t{bar_->Increase});
    const int32_t clamped = bar_->Clamp(target);
    if (clamped == bar_->Position) continue;
    bar_->Position = clamped;
    bar_->Invalidate();
    // Through the bar's change, which brings the position along.
    if (notify) ExecuteOnChange(*bar_);
  }
}

// The pointer itself is kept, so the outside boolean must outlive its use here; passing null
// returns to the object's own flag. lock_ is therefore never null.
void ZZoomScrollBar::SetLockLink(bool* link, bool notify) {
  const bool before = *lock_;
  lock_ = link != nullptr ? link : &ownLock_;
  lockByte_ = *lock_ ? 1 : 0;
  if (lockButton_ != nullptr) lockButton_->Invalidate();
  if (*lock_ != before) UpdateScrollBar(notify);
}

void ZZoomScrollBar::OnZoomInClick(ZControlNotice* notice) {
  (void)notice;
  ZoomIn(true, false);
}

void ZZoomScrollBar::OnZoomOutClick(ZControlNotice* notice) {
  (void)notice;
  ZoomOut(true, false);
}

void ZZoomScrollBar::OnZoomDefaultClick(ZControlNotice* notice) {
  (void)notice;
  ZoomDefault(true, false);
}

void ZZoomScrollBar::OnLockClick(ZControlNotice* notice) {
  (void)notice;
  // The button switched its byte; the lock follows it.
  *lock_ = lockByte_ != 0;
  // Only the enabled states depend on the lock, not the view, so nobody is notified.
  UpdateScrollBar(false);
}

void ZZoomScrollBar::ReadDescription(ZDataNode& node) {
  ZControl::ReadDescription(node);
  if (node.HasAttribute(ZHashedName("vertical"))) Vertical = node.GetAttribute().GetBool();
  zoom_bar::ReadDouble(node, "mmin", RangeMin);
  zoom_bar::ReadDouble(node, "mmax", RangeMax);
  zoom_bar::ReadDouble(node, "minpagesize", MinimumVisible);
  zoom_bar::ReadDouble(node, "pagesize", visible_);
  zoom_bar::ReadDouble(node, "position", position_);
  // Made after "vertical" is read, because the parts take their orientation when they are created.
  CreateParts(kAllButtons);
  UpdateScrollBar(false);
}

bool ZZoomScrollBar::SaveState(ZDataNode& node) {
  ZControl::SaveState(node);
  node.SetAttribute(ZHashedName("mmin"), ZVariant(RangeMin));
  node.SetAttribute(ZHashedName("mmax"), ZVariant(RangeMax));
  // The saved state calls this "pos", while a description calls it "position"; the keys are not
  // interchangeable.
  node.SetAttribute(ZHashedName("pos"), ZVariant(position_));
  node.SetAttribute(ZHashedName("pagesize"), ZVariant(visible_));
  return true;
}

void ZZoomScrollBar::LoadState(ZDataNode& node) {
  ZControl::LoadState(node);
  zoom_bar::ReadDouble(node, "pagesize", visible_);
  zoom_bar::ReadDouble(node, "pos", position_);
  zoom_bar::ReadDouble(node, "mmax", RangeMax);
  zoom_bar::ReadDouble(node, "mmin", RangeMin);
  // Limits are applied once all four values are in, so a position is not cut to the old range.
  UpdateScrollBar(false);
}

void ZZoomScrollBar::ExportHelpInfo(ZDataNode& node) {
  ZControl::ExportHelpInfo(node);
  node.SetAttribute(ZHashedName("controlname"), ZVariant(ZString("Zoomer")));
  node.SetAttribute(ZHashedName("control"),
                    ZVariant(ZString("Zoomer provides a simple way to zoom and move in an enlargeable view. ")));
  // Every line becomes an item of its own, whichever buttons this bar was made with.
  for (const char* line :
       {"<control><img icon=zoomin> Plus button</control> zooms-in.",
        "<control><img icon=zoomout> Minus button</control> zooms-out.",
        "<control><img icon=zoomdefault> Zoom default button</control> zooms to the default ratio, which typically "
        "means full zoom-out.",
        "<control><img icon=lock> Lock button</control> locks the zoom ratio."})
    node.AppendSubItem(ZString("controlitem"))->Value() = ZVariant(ZString(line));
}
