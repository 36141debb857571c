/*
 * Keeps the list of children that every layout works on and the two-way link between a layout and
 * its owner, and supplies defaults that take no space. Derived layouts override Arrange and
 * Measure; both measuring entry points lead to the same Measure and differ only in the size
 * functions they pass. Adding and removing keep the list and the control's own layout fields in
 * step, so changes to the list belong in these methods.
 */
#include "gui/controls/ZLayout.h"

#include <algorithm>

#include "gui/controls/ZControl.h"
#include "gui/styles/ZStyles.h"
#include "settings/ZSettingsNode.h"

namespace {

int32_t CurrentWidth(ZControl& c) { return c.GetLayoutWidth(); }
int32_t CurrentHeight(ZControl& c) { return c.GetLayoutHeight(); }
int32_t DemandedWidth(ZControl& c) { return c.GetDemandedLayoutWidth(); }
int32_t DemandedHeight(ZControl& c) { return c.GetDemandedLayoutHeight(); }

// Width comes first, then height; both have the same function type, so swapping them would still
// compile.
constexpr ZLayoutMeasure kCurrent{&CurrentWidth, &CurrentHeight};
constexpr ZLayoutMeasure kDemanded{&DemandedWidth, &DemandedHeight};

// GetAttribute takes no key, so it relies on the HasAttribute call just before it to name the
// attribute.
void ReadInt(ZDataNode& node, const char* key, int32_t& out) {
  if (node.HasAttribute(ZHashedName(key))) out = node.GetAttribute().GetInt32();
}

}  // namespace

const ZLayoutMeasure& ZLayoutMeasure::Current() { return kCurrent; }
const ZLayoutMeasure& ZLayoutMeasure::Demanded() { return kDemanded; }

ZLayout::ZLayout(ZControl& owner) : owner_(&owner) { owner.layouts_.push_back(this); }

ZLayout::~ZLayout() {
  while (!children_.empty()) {
    ZControl* first = children_.front();
    // The qualified call is deliberate: the derived part is already destroyed here, so only the
    // base bookkeeping can run.
    ZLayout::Remove(*first);
    // Remove takes it out; this guards a derived Remove that would not.
    if (!children_.empty() && children_.front() == first) children_.erase(children_.begin());
  }
  if (owner_ != nullptr) {
    auto& list = owner_->layouts_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

void ZLayout::ReadDescription(ZDataNode& node) {
  ReadInt(node, "layoutspace", LayoutSpace);
  ReadInt(node, "deflayoutborderx", DefaultLayoutBorderX);
  ReadInt(node, "deflayoutbordery", DefaultLayoutBorderY);
}

void ZLayout::ReadChildDescription(ZControl& control, ZDataNode& node) { (void)control, (void)node; }

// The list is not searched first, so a control must not already be in it: Remove takes out one
// entry only. A default border of 0 is applied, while -1 keeps the control's own.
void ZLayout::Add(ZControl& control) {
  control.InALayout = true;
  if (DefaultLayoutBorderX >= 0) control.LayoutBorder.cx = DefaultLayoutBorderX;
  if (DefaultLayoutBorderY >= 0) control.LayoutBorder.cy = DefaultLayoutBorderY;
  control.OwningLayout = this;
  children_.push_back(&control);
}

void ZLayout::Remove(ZControl& control) {
  const auto it = std::find(children_.begin(), children_.end(), &control);
  if (it != children_.end()) children_.erase(it);
  control.InALayout = false;
  control.OwningLayout = nullptr;
}

// The index counts positions after the control is taken out: with A, B, C, D, moving A to 2 gives
// B, C, A, D.
void ZLayout::MoveChild(ZControl& control, size_t index) {
  const auto it = std::find(children_.begin(), children_.end(), &control);
  if (it == children_.end()) return;
  children_.erase(it);
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())), &control);
}

void ZLayout::AddControl(ZControl& control) {
  Add(control);
  control.LayoutWord = 0;
}

void ZLayout::SetSpan(ZControl& control, int32_t span, bool advance) { (void)control, (void)span, (void)advance; }

ZRect ZLayout::Arrange(ZControl& owner, const ZRect& rect) {
  (void)owner;
  return rect;
}

void ZLayout::Measure(ZControl& owner, ZLayoutAccumulators& acc, const ZLayoutMeasure& measure) {
  (void)owner, (void)acc, (void)measure;
}

void ZLayout::MeasureDemanded(ZControl& owner, ZLayoutAccumulators& acc) {
  Measure(owner, acc, ZLayoutMeasure::Demanded());
}

void ZLayout::MeasureCurrent(ZControl& owner, ZLayoutAccumulators& acc) {
  Measure(owner, acc, ZLayoutMeasure::Current());
}

// A negative LayoutSpace narrows the style's gap but never makes children overlap: metric 6 with
// -2 gives 4, with -10 gives 0.
int32_t ZLayout::Spacing(const ZControl& owner) const {
  ZStyles* style = owner.GetStyle();
  return std::max(0, (style != nullptr ? style->GetMetric(4) : 0) + LayoutSpace);
}

void ZLayout::ShowOnly(ZControl* control, bool relayout) {
  if (children_.empty()) return;
  ZControl* owner = control != nullptr ? control->Parent() : children_.front()->Parent();
  if (owner == nullptr) return;
  ZControl* window = owner->Window();
  const bool active = window->LayoutActive;
  window->LayoutActive = false;
  // With the window's layout requests held off, each page's visibility
  // change tells a hidden page (and its linked control) without laying the
  // owner out once per page; an error passing through restores the flag.
  struct Restore {
    ZControl* window;
    bool active;
    ~Restore() { window->LayoutActive = active; }
  };
  {
    // The inner block ends before the test below, so LayoutActive has its former value again
    // there; if the caller had already held layouts off, no layout follows.
    Restore restore{window, active};
    for (ZControl* child : children_) child->SetVisible(child == control);
  }
  if (!relayout || !window->LayoutActive) return;
  if (owner->IsWindow()) {
    owner->PerformLayout();
  } else if (owner->Shown) {
    owner->Invalidate();
    owner->MarkLayoutDirty();
  }
}
