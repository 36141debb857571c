/*
 * Shows a row or grid of captions of which one is selected, and keeps that index in step with an
 * optional value. The index is reached through selected_, which points to the selector's own
 * storage or to an outside integer. Apply carries a new index from the selector to the value and
 * can post Changed; Refresh carries the value's index back without a notice. UpdateVisibleRect
 * refreshes and then computes the item boxes, which painting and ItemAt rely on.
 */
#include "gui/standard/ZSelector.h"

#include <algorithm>

#include "graphics/ZControlDrawer.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/styles/ZBaseStyle.h"
#include "params/ZValuePart.h"
#include "settings/ZSettingsNode.h"

namespace {

// Described items are single lines, centred vertically.
constexpr uint8_t kSelectorItemFlags = 24;
constexpr int32_t kEmptySelectorSide = 16;
constexpr uint8_t kCaptionHighlightState = 0x04;

// The gradient's second colour: the brightest channel moved by g towards
// the middle grey, the others scaled with it.
ZColor GradientPartner(ZColor c, int32_t g) {
  const int32_t m = std::max({c.Red(), c.Green(), c.Blue()});
  // With g = 40, (200, 100, 0) has m = 200 and target 160 and gives (160, 80, 0), while (100, 50,
  // 0) rises to (140, 70, 0). Black has no ratio to scale by and becomes the grey g.
  const int32_t target = m >= 128 ? std::max(0, m - g) : std::min(255, m + g);
  auto scaled = [&](int32_t channel) { return static_cast<uint8_t>(m == 0 ? target : channel * target / m); };
  return ZColor::FromRGBA(scaled(c.Red()), scaled(c.Green()), scaled(c.Blue()), c.Alpha());
}

// Whether a caption over the selection's fill must read the other way
// round: a light fill under light text, or a dark one under dark text (the
// style's automatic inversion rule, on the fill's brightest channel).
bool CaptionNeedsInversion(ZStyles& style, ZColor fill, ZColor text) {
  // A limit of 0 or less falls back to 128. A fill with alpha below 128 does not ask for
  // inversion, since the ground then shows through.
  const int32_t limit = style.GetMetric(kMetricAutoColorInvertLimit);
  const bool lightFill = std::max({fill.Red(), fill.Green(), fill.Blue()}) >= (limit > 0 ? limit : 128);
  const bool lightText = std::max({text.Red(), text.Green(), text.Blue()}) >= 129;
  return fill.Alpha() >= 128 && lightFill == lightText;
}

ZColor WithAlpha(ZColor c, int32_t alpha) {
  return ZColor::FromRGBA(c.Red(), c.Green(), c.Blue(), static_cast<uint8_t>(std::clamp(alpha, 0, 255)));
}

}  // namespace

ZSelector::ZSelector(ZControl* parent, const ZString& name, ZValuePart* value, bool ownsValue, bool fillItems)
    : ZValueControl(parent, name, value, ownsValue, nullptr, false) {
  ControlType = kSelectorType;
  ShowHoverState = true;
  // The items decide the size, not the caption.
  SizeFlags = 0;
  if (fillItems && value != nullptr) FillFromValue(value);
}

ZSelector::~ZSelector() = default;

// HoverIndex is an index into the items, so it must go with them. The selected index is left for
// the caller to set.
void ZSelector::ClearItems() {
  items_.clear();
  HoverIndex = -1;
}

void ZSelector::AddItem(const ZControlContentRef& caption) {
  auto item = std::make_unique<Item>();
  // An own copy: the alignment set here must not reach other holders.
  item->caption = caption;
  // An item without a caption is still added, so that positions keep matching the value's indices.
  if (item->caption) item->caption.Edit().alignment = 0;
  items_.push_back(std::move(item));
}

// Appends to the items already there, so a caller that wants a fresh list clears it first, as
// SetValue does. The index is written directly, without Apply, so no notice is posted.
void ZSelector::FillFromValue(ZValuePart* value) {
  if (value == nullptr) return;
  const int32_t n = value->GetValueCount();
  for (int32_t i = 0; i < n; ++i) AddItem(value->GetItemContent(i));
  *selected_ = IndexFromValue();
  SelectedChanged = true;
}

int32_t ZSelector::IndexFromValue() const { return Value != nullptr ? CurrentItem(*Value) : 0; }

// The old items go before the new value is set, and the layout comes last because the number of
// items decides the size. A null value leaves the selector without items.
void ZSelector::SetValue(ZValuePart* value, bool owns) {
  ClearItems();
  ZValueControl::SetValue(value, owns);
  if (value != nullptr) FillFromValue(value);
  UpdateLayout();
}

// Works on the index already stored in *selected_. Without kFreeIndex it is limited to the items:
// 7 with three items becomes 2, and with none 0. With kFreeIndex, 7 stays and no item is drawn as
// selected. The value is told only about indices it has, since described items can outnumber its
// own.
void ZSelector::Apply(bool notify) {
  if ((Flags & kFreeIndex) == 0) {
    *selected_ = std::clamp(*selected_, 0, std::max(0, Count() - 1));
    SelectedChanged = true;
  }
  if (Value != nullptr && *selected_ >= 0 && *selected_ < Value->GetValueCount()) Value->SelectItem(*selected_);
  UpdateLayout();
  Invalidate();
  if (notify) {
    ZControlNotice notice;
    notice.control = this;
    Changed.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
  }
}

// SelectedChanged is set even when the index stays the same, but then Apply is skipped and no
// notice is posted.
void ZSelector::SetSelected(int32_t index, bool notify) {
  SelectedChanged = true;
  if (*selected_ == index) return;
  *selected_ = index;
  Apply(notify);
}

// Null returns to the selector's own storage. An outside integer is read and written through the
// pointer, so it must live as long as it is bound. Its current content becomes the selection, and
// Apply may write a limited index back into it.
void ZSelector::BindSelected(int32_t* target, bool notify) {
  if (target == nullptr) target = &ownSelected_;
  if (target != &ownSelected_) SelectedChanged = true;
  if (selected_ == target) return;
  selected_ = target;
  Apply(notify);
}

void ZSelector::Refresh() {
  Invalidate();
  UpdateText();
  if (Value == nullptr) return;
  const int32_t index = IndexFromValue();
  SelectedChanged = true;
  // Stops here when both sides agree. UpdateVisibleRect calls this method on each layout, so a new
  // layout is requested only after a real change.
  if (index == *selected_) return;
  *selected_ = index;
  if ((Flags & kFreeIndex) == 0) *selected_ = std::clamp(*selected_, 0, std::max(0, Count() - 1));
  if (*selected_ < Value->GetValueCount()) Value->SelectItem(*selected_);
  UpdateLayout();
}

// --- description and state

void ZSelector::ReadDescription(ZDataNode& node) {
  ZContentControl::ReadDescription(node);
  for (ZDataNode* child = node.SubItems().First(); child != nullptr; child = child->Next()) {
    const ZString& name = child->Name();
    // The name matches in any letter case, and other child elements are skipped. Items are
    // appended in document order, after those filled from a value.
    if (name.Length() == 4 && name.CompareNoCase(0, ZString("item"), 0, 4) == 0)
      AddItem(ZControlContentRef::FromString(child->Value().GetText(), kSelectorItemFlags));
  }
}

bool ZSelector::SaveState(ZDataNode& node) {
  // Calls ZControl directly, past ZValueControl, because the state stored here is the index.
  ZControl::SaveState(node);
  node.SetAttribute(ZHashedName("selected"), ZVariant(*selected_));
  return true;
}

void ZSelector::LoadState(ZDataNode& node) {
  if (!node.HasAttribute(ZHashedName("selected"))) {
    ZValueControl::LoadState(node);
    return;
  }
  // Read before the base class call, as GetAttribute refers to the attribute found last. The items
  // must exist by now: a saved 5 with three items becomes 2. Loading posts no notice.
  const int32_t saved = node.GetAttribute().GetInt32();
  ZControl::LoadState(node);
  SetSelected(std::clamp(saved, 0, std::max(0, Count() - 1)), false);
}

// --- layout

void ZSelector::GetResizableDirections(int32_t& bits) {
  if ((Flags & kGrid) != 0) {
    bits = 3;
  } else {
    ZValueControl::GetResizableDirections(bits);
  }
}

void ZSelector::GetContentSize(int32_t& width, int32_t& height) {
  ZStyles* style = GetStyle();
  if (items_.empty()) {
    width = style != nullptr ? style->ScaleX(kEmptySelectorSide) : kEmptySelectorSide;
    height = style != nullptr ? style->ScaleY(kEmptySelectorSide) : kEmptySelectorSide;
    return;
  }
  // This drawer has no target and serves only to measure captions in the control's current style
  // and state.
  ZControlDrawer measure(nullptr, ZPoint{0, 0});
  measure.control = this;
  measure.style = style;
  measure.stateFlags = GetStyleState();
  int32_t w = 0, h = 0;
  for (const auto& item : items_) {
    if (!item->caption) continue;
    int32_t cw = 0, ch = 0;
    item->caption->GetSize(item->caption, measure, cw, ch);
    w = std::max(w, cw);
    h = std::max(h, ch);
  }
  // Every cell gets the size of the widest and the highest caption, with the padding added once
  // per direction. In a grid the rows round up: 7 items in 3 columns make 3 rows.
  w += ItemPadding;
  h += ItemPadding;
  const int32_t count = Count();
  if ((Flags & kGrid) != 0) {
    const int32_t columns = std::max(1, Columns);
    width = columns * w;
    height = h * ((count + columns - 1) / columns);
  } else {
    width = w * count;
    height = h;
  }
}

void ZSelector::UpdateVisibleRect() {
  // Brings the index up to date with the value before anything is placed.
  Refresh();
  ZValueControl::UpdateVisibleRect();
  if (items_.empty() || ClientRect.IsEmpty()) return;
  const int64_t count = Count();
  const int64_t f = (Flags & kGrid) != 0 ? std::max(1, Columns) : count;
  const int64_t rows = (count + f - 1) / f;
  const int64_t l = ClientRect.left, t = ClientRect.top;
  const int64_t w = ClientRect.Width(), h = ClientRect.Height();
  for (int64_t i = 0; i < count; ++i) {
    const int64_t c = i % f, r = i / f;
    // Each edge is computed from the full size, so the remainder is spread and neighbours neither
    // overlap nor leave a gap: 100 pixels in 3 columns give 0 to 32, 33 to 65 and 66 to 99. The
    // 64-bit type keeps the products from overflowing.
    items_[static_cast<size_t>(i)]->box =
        ZRect{static_cast<int32_t>(l + w * c / f), static_cast<int32_t>(t + h * r / rows),
              static_cast<int32_t>(l + w * (c + 1) / f - 1), static_cast<int32_t>(t + h * (r + 1) / rows - 1)};
  }
}

int32_t ZSelector::ItemAt(ZPoint point) const {
  for (int32_t i = 0; i < Count(); ++i) {
    const ZRect& box = items_[static_cast<size_t>(i)]->box;
    // Boxes can be empty when there are more columns or rows than pixels; those items cannot be
    // hit.
    if (!box.IsEmpty() && box.Contains(point.x, point.y)) return i;
  }
  return -1;
}

// --- painting

void ZSelector::PaintContent(ZControlDrawer& drawer) {
  ZStyles* style = GetStyle();
  if (style == nullptr) return;
  ZColor selection;
  style->GetValueButtonColor(selection, this, 1.0);
  const int32_t g = style->GetMetric(kMetricSelectorGradient);
  // The flags are put back after each item, so the highlight state reaches the selected caption
  // alone.
  const uint8_t savedFlags = drawer.stateFlags;
  for (int32_t i = 0; i < Count(); ++i) {
    const Item& item = *items_[static_cast<size_t>(i)];
    const ZRect box = item.box;
    if (box.IsEmpty()) continue;
    if (i == *selected_) {
      if ((Flags & kHighlightedCaption) != 0) drawer.stateFlags = savedFlags | kCaptionHighlightState;
      if (g == 0) {
        drawer.FillRectangle(box, selection, kDrawAlphaBlend);
      } else {
        // Mirrored: to the partner at the middle and back at the bottom.
        const ZColor partner = GradientPartner(selection, g);
        // The second half starts at middle + 1, so no row is blended twice: a box from 0 to 19
        // splits into 0 to 9 and 10 to 19.
        const int32_t middle = box.top + (box.bottom - box.top) / 2;
        drawer.FillRectangleGradient(ZRect{box.left, box.top, box.right, middle}, selection, partner, 0,
                                     kDrawAlphaBlend);
        drawer.FillRectangleGradient(ZRect{box.left, middle + 1, box.right, box.bottom}, partner, selection, 0,
                                     kDrawAlphaBlend);
      }
      if (HighlightAlpha != 0)
        drawer.FillRoundRectangle(box, style->ScaleX(HighlightCorner), WithAlpha(selection, HighlightAlpha),
                                  kDrawAlphaBlend);
    } else if (i == HoverIndex) {
      // The hovered item gets about an eighth of the selection's opacity: alpha 255 gives 7680 /
      // 256 = 30.
      drawer.FillRectangle(box, WithAlpha(selection, (selection.Alpha() * 30 + 30) / 256), kDrawAlphaBlend);
    }
    // The selected caption stands on the selection's fill, not on the
    // control's ground.
    const bool look = IsLookInverted();
    if (i == *selected_ && CaptionNeedsInversion(*style, selection, drawer.GetColor(1))) SetLookInverted(!look);
    if (item.caption) item.caption->Paint(item.caption, drawer, box, nullptr, 255);
    // The inverted look belongs to the whole control, so it must be restored before the next item
    // is painted.
    SetLookInverted(look);
    drawer.stateFlags = savedFlags;
  }
}

// --- input

int32_t ZSelector::OnEvent(const ZControlEvent& event) {
  const ZPoint point{event.x, event.y};
  switch (event.type) {
    case ZControlEvent::kLeftDown:
      if (ClientRect.Contains(point.x, point.y)) {
        // Pressing the selected item again posts nothing, because SetSelected returns early. The
        // press then runs on into the move case to update the hover.
        if (const int32_t i = ItemAt(point); i >= 0) SetSelected(i, true);
      }
      [[fallthrough]];
    case ZControlEvent::kMove: {
      const int32_t hover = ItemAt(point);
      if (hover != HoverIndex) {
        HoverIndex = hover;
        Invalidate();
      }
      return 1;
    }
    case ZControlEvent::kRightUp:
      // After a reset the value already holds its default, so the index is taken from it; a notice
      // follows only if the index differs.
      if (ResetToDefault(&event)) SetSelected(IndexFromValue(), true);
      return 1;
    case ZControlEvent::kMouseLeave:
      if (HoverIndex >= 0) {
        HoverIndex = -1;
        Invalidate();
      }
      return 1;
    case ZControlEvent::kKeyDown:
      if (event.keyCode == ZControlEvent::kRightKey) {
        // The selection stops at the first and last item instead of wrapping round, and the key
        // counts as handled even there.
        if (*selected_ < Count() - 1) SetSelected(*selected_ + 1, true);
        return 1;
      }
      if (event.keyCode == ZControlEvent::kLeftKey) {
        if (*selected_ > 0) SetSelected(*selected_ - 1, true);
        return 1;
      }
      break;
    case ZControlEvent::kKeyUp:
      // The releases of the two handled keys are consumed as well, so the base class does not see
      // half of a key stroke.
      if (event.keyCode == ZControlEvent::kRightKey || event.keyCode == ZControlEvent::kLeftKey) return 1;
      break;
    default:
      break;
  }
  return ZValueControl::OnEvent(event);
}
