/*
 * Shows the items of an order model as a strip of cells and turns mouse and key input into changes
 * of the current position or of the order. A position is a place along the axis; the model's order
 * maps it to an item number, which indexes Items with its captions, colours and cells. Painting
 * reads the bound value into the model and then lays out the cells, and hit tests use the cells of
 * the latest layout. A drag runs the other way: it changes the model first, then writes the new
 * code to the bound value.
 */
#include "gui/controls/ZOrderControl.h"

#include <algorithm>
#include <cmath>

#include "core/ZColorText.h"
#include "core/ZException.h"
#include "graphics/ZControlDrawer.h"
#include "graphics/ZGeneratedRectangle.h"
#include "params/ZValuePart.h"

// The file's own helpers, named apart from those of the files compiled
// with it in one batch.
namespace order_control {

// The style metric of the current cell's border and of the caption room.
constexpr int32_t kBorderMetric = 4;
// Between cells when measuring.
constexpr int32_t kMeasureGapMetric = 8;
// Alpha factor of switched-off items.
constexpr int32_t kOffAlpha = 80;

bool IsGrey(ZColor c) { return c.Red() == c.Green() && c.Green() == c.Blue(); }

ZColor WithAlpha(ZColor color, int32_t alpha) {
  color.SetAlpha(static_cast<uint8_t>(std::clamp(alpha, 0, 255)));
  return color;
}

}  // namespace order_control

ZOrderControl::ZOrderControl(ZControl* parent, const ZString& name, ZValuePart* boundValue)
    : ZValueControl(parent, name, nullptr, false, nullptr, false), BoundValue(boundValue) {
  ControlType = 5;  // "display"
}

// The items with their captions; the event and the own model go with the
// members. A model pointed at belongs to its giver.
ZOrderControl::~ZOrderControl() { Items.DeleteAll(false, true); }

void ZOrderControl::AddItem(const ZControlContentRef& caption, int32_t color) {
  // The model holds twelve positions; the order template refuses such
  // layouts with the same message.
  if (Items.Count() >= ZOrderModel::kMaxItems)
    throw ZException(ZString("Unusable number of items for order control."));
  auto item = new ZOrderItem();
  item->color = color;
  item->caption = caption ? caption : ZControlContentRef::FromString(ZString(), 24);
  item->caption.Edit().alignment = 0;
  // Only the list grows here. The model's count is set apart through SetCount; while it is 0,
  // Decode does nothing and MoveItem refuses every position.
  Items.Add(item);
}

void ZOrderControl::SyncFromValue() {
  if (BoundValue == nullptr) return;
  // Adding 0.5 before the cut rounds to the nearest code, so a product of 4.9999999 still reads as
  // 5.
  model_->code = static_cast<int32_t>(std::trunc(BoundValue->GetNormalized() * ZOrderModel::kCodeScale + 0.5));
  // With count 3, code 3 splits into the digits 0 and 1 and gives the order 0, 2, 1.
  model_->Decode();
}

void ZOrderControl::SetCurrentPosition(int32_t position, bool notify) {
  // Compared before limiting: with four items and the current position 3, a request for 9 stores 3
  // again but still repaints and notifies.
  if (position == *current_) return;
  *current_ = std::clamp(position, 0, std::max(0, Items.Count() - 1));
  if (Window()->LayoutActive) {
    if (IsWindow()) {
      PerformLayout();
    } else if (IsVisibleWithParents()) {
      Invalidate();
      MarkLayoutDirty();
    }
  }
  if (notify) {
    ZControlNotice notice{nullptr, this, 0, nullptr, 0, 0};
    Changed.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
  }
}

void ZOrderControl::GetContentSize(int32_t& width, int32_t& height) {
  std::unique_ptr<ZControlDrawer> drawer = MeasureDrawer();
  int32_t mw = 0;
  int32_t mh = 0;
  for (const ZOrderItem* item : Items) {
    if (item == nullptr || !item->caption) continue;
    int32_t w = 0;
    int32_t h = 0;
    item->caption->GetSize(item->caption, *drawer, w, h);
    mw = std::max(mw, w);
    mh = std::max(mh, h);
  }
  // Each cell gets room for the largest caption, since an item can stand at any position. Three
  // items in a row, widest caption 40, border 2 and gap 8 need 3 * (40 + 6) + 2 * 8 = 154.
  const int32_t p = 3 * drawer->GetMetric(order_control::kBorderMetric);
  const int32_t gx = drawer->GetMetric(order_control::kMeasureGapMetric);
  const int32_t gy = drawer->GetMetric(order_control::kMeasureGapMetric);
  const int32_t n = Items.Count();
  if (Vertical) {
    width = mw + p + gx;
    height = n * (mh + p) + (n - 1) * gy;
  } else {
    width = n * (mw + p) + (n - 1) * gx;
    height = mh + p + gy;
  }
}

void ZOrderControl::UpdateVisibleRect() {
  ZControl::UpdateVisibleRect();
  Refresh();
}

void ZOrderControl::LayoutCells(ZDrawer& drawer) { LayoutCells(drawer.GetMetric(GapMetric)); }

void ZOrderControl::LayoutCells(int32_t g) {
  const int32_t n = Items.Count();
  if (n == 0) return;
  const ZRect client = ClientRect;
  int32_t v = (Vertical ? client.Height() : client.Width()) - (n - 1) * g;
  int32_t start = Vertical ? client.top : client.left;
  for (int32_t k = 0; k < n && k < ZOrderModel::kMaxItems; ++k) {
    // Dividing what is left by the cells still to come spreads the rounding, so the last cell ends
    // at the client edge. For 102 pixels from 0, three cells and a gap of 2, the lengths are 32,
    // 33 and 33: 0 to 31, 34 to 66 and 69 to 101.
    const int32_t length = v / (n - k);
    v -= length;
    const int32_t item = model_->order[k];
    // A shared model may name an item this list does not have; its place stays blank but keeps its
    // length.
    if (item >= 0 && item < n) {
      ZRect& cell = Items[item]->cell;
      cell = Vertical ? ZRect{client.left, start, client.right, start + length - 1}
                      : ZRect{start, client.top, start + length - 1, client.bottom};
    }
    start += length + g;
  }
}

int32_t ZOrderControl::PositionAt(int32_t c) const {
  const int32_t n = std::min(Items.Count(), ZOrderModel::kMaxItems);
  for (int32_t k = 0; k < n; ++k) {
    const int32_t item = model_->order[k];
    if (item < 0 || item >= Items.Count()) continue;
    const ZRect& cell = Items[item]->cell;
    // Both ends belong to the cell, and the gaps belong to none: in a layout with cells 0 to 31
    // and 34 to 66, 32 gives -1.
    if (Vertical ? (c >= cell.top && c <= cell.bottom) : (c >= cell.left && c <= cell.right)) return k;
  }
  return -1;
}

void ZOrderControl::PaintContent(ZControlDrawer& drawer) {
  const int32_t n = std::min(Items.Count(), ZOrderModel::kMaxItems);
  if (n == 0) return;
  // Automation and presets show at the next paint.
  SyncFromValue();
  // Has to follow the sync, because the order decides which item gets which cell.
  LayoutCells(drawer);
  const int32_t current = *current_;
  auto paintAt = [&](int32_t k, bool isCurrent) {
    const int32_t item = model_->order[k];
    if (item < 0 || item >= Items.Count()) return;
    // A copy: the drag shifts only what is painted, while the stored cell stays in its slot for
    // hit tests.
    ZRect cell = Items[item]->cell;
    if (cell.IsEmpty()) return;
    if (isCurrent && DragEdge >= 0) {
      // One pixel longer, led by the drag, kept inside the client area.
      const ZRect client = ClientRect;
      int32_t& lead = Vertical ? cell.top : cell.left;
      int32_t& far = Vertical ? cell.bottom : cell.right;
      const int32_t length = far - lead + 1;
      lead = DragEdge;
      far = DragEdge + length;
      const int32_t clientFar = Vertical ? client.bottom : client.right;
      const int32_t clientLead = Vertical ? client.top : client.left;
      // Both edges shift together, so the length is kept: 80 to 112 against a client edge of 101
      // becomes 69 to 101.
      if (far > clientFar) {
        lead -= far - clientFar;
        far = clientFar;
      }
      if (lead < clientLead) {
        far += clientLead - lead;
        lead = clientLead;
      }
    }
    PaintItem(drawer, k, item, cell, isCurrent);
  };
  for (int32_t k = 0; k < n; ++k)
    if (k != current) paintAt(k, false);
  if (current >= 0 && current < n) paintAt(current, true);
}

void ZOrderControl::PaintItem(ZDrawer& drawer, int32_t position, int32_t item, const ZRect& cell, bool current) {
  // Asked by position, not by item number, as the double click does.
  const bool on = IsItemEnabled(position);
  ZOrderItem& entry = *Items[item];
  ZColor k(static_cast<uint32_t>(entry.color));
  // The style colour replaces the item's alpha as well.
  if (order_control::IsGrey(k)) k = drawer.GetColor(1);
  // The + 1 makes 255 a neutral factor: an opaque item that is off gets (80 * 256) >> 8 = 80. With
  // a cell alpha of 160 the fill below then uses (81 * 160) >> 8 = 50, against 160 when on.
  const int32_t a = on ? k.Alpha() : (order_control::kOffAlpha * (k.Alpha() + 1)) >> 8;
  const int32_t f = current ? CurrentCellAlpha : CellAlpha;
  drawer.FillRectangle(cell, order_control::WithAlpha(k, ((a + 1) * f) >> 8), kDrawAlphaBlend);
  if (CurrentBorder && current) {
    uint8_t hue = 0;
    uint8_t saturation = 0;
    uint8_t value = 0;
    ZColor::ToHSV(k, hue, saturation, value);
    ZColor border = k;
    // Splitting at 128 keeps the result between 68 and 187, so the cast cannot wrap: 200 becomes
    // 140, 40 becomes 100.
    ZColor::FromHSV(border, hue, saturation, static_cast<uint8_t>(value >= 128 ? value - 60 : value + 60));
    ZGeneratedRectangle frame;
    frame.rect = cell;
    frame.lineWidth = drawer.GetMetric(order_control::kBorderMetric);
    frame.borderColor = border;
    frame.fillColor = ZColor(0);
    frame.fillColor2 = ZColor(0);
    frame.cornerType = kCornerRoundExterior;
    drawer.PaintGeneratedRectangle(frame);
  }
  ZControlContent& caption = entry.caption.Edit();
  caption.textAlpha = on ? 255 : order_control::kOffAlpha;
  caption.iconAlpha = on ? 255 : order_control::kOffAlpha;
  caption.Paint(entry.caption, drawer, cell, nullptr, 255);
}

int32_t ZOrderControl::OnLeftDown(const ZControlEvent& event, ZPoint at) {
  const int32_t p = ClientRect.Contains(at.x, at.y) && Items.Count() > 0 ? PositionAt(Along(at)) : -1;
  if (p < 0) return ZValueControl::OnEvent(event);
  SetCurrentPosition(p, true);
  if (DragEdge < 0) {
    DragEdge = LeadingEdge(Items[model_->order[p]]->cell);
    // Keeps the grip point: a press at 40 on a cell starting at 34 stores -6, and a move to 50
    // puts the edge at 44.
    DragOffset = DragEdge - Along(at);
  }
  return 1;
}

int32_t ZOrderControl::OnMove(ZPoint at) {
  if (!LeftPressed || DragEdge < 0) return 1;
  DragEdge = Along(at) + DragOffset;
  const int32_t p = PositionAt(Along(at));
  const int32_t current = *current_;
  if (p >= 0 && p != current) {
    // Moving position 0 to 2 in the order 0, 1, 2 gives 1, 2, 0 and code 4.
    model_->MoveItem(current, p);
    // The cells follow the new order at once: hit against the old ones, the
    // next move would find the item just passed and swap it back before a
    // paint came between.
    ZStyles* style = GetStyle();
    LayoutCells(style != nullptr ? style->GetMetric(GapMetric) : 0);
    // The dragged item now stands at p; without this the next move would carry its neighbour.
    // OnOrderChanged reports the move instead of the change event.
    SetCurrentPosition(p, false);
    // code / (12! - 1) exactly, so that SyncFromValue reads the same code.
    if (BoundValue != nullptr) BoundValue->SetNormalized(std::clamp(model_->code / ZOrderModel::kCodeScale, 0.0, 1.0));
    ZControlNotice notice{nullptr, this, 0, nullptr, 0, 0};
    // Runs after the bound value has the new code, so a repaint caused by a listener syncs to the
    // same order.
    OnOrderChanged.ExecuteImmediately(&notice);
  }
  // Needed even when no item changed place, as the dragged cell follows the pointer.
  Invalidate();
  return 1;
}

int32_t ZOrderControl::OnEvent(const ZControlEvent& event) {
  const ZPoint at = EventPoint(event);
  switch (event.type) {
    case ZControlEvent::kLeftDown: return OnLeftDown(event, at);
    case ZControlEvent::kMove: return OnMove(at);
    case ZControlEvent::kLeftUp:
      EndDrag();
      Invalidate();
      return ZValueControl::OnEvent(event);
    case ZControlEvent::kLeftDoubleClick: {
      const int32_t p = ClientRect.Contains(at.x, at.y) ? PositionAt(Along(at)) : -1;
      if (p >= 0 && SetItemEnabled(p, !IsItemEnabled(p))) {
        EndDrag();
        ZControlNotice notice{nullptr, this, 0, nullptr, 0, 0};
        Changed.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
        Invalidate();
        return 1;
      }
      // A refused switch, which is the default, makes the second click an ordinary press that can
      // start a drag.
      return OnLeftDown(event, at);
    }
    case ZControlEvent::kKeyDown:
      if (event.keyCode == ZControlEvent::kRightKey) {
        // At either end the key is still consumed but changes nothing. Left and Right also serve a
        // vertical control.
        if (*current_ < Items.Count() - 1) SetCurrentPosition(*current_ + 1, true);
        return 1;
      }
      if (event.keyCode == ZControlEvent::kLeftKey) {
        if (*current_ > 0) SetCurrentPosition(*current_ - 1, true);
        return 1;
      }
      return ZValueControl::OnEvent(event);
    case ZControlEvent::kKeyUp:
      if (event.keyCode == ZControlEvent::kRightKey || event.keyCode == ZControlEvent::kLeftKey) return 1;
      return ZValueControl::OnEvent(event);
    default: return ZValueControl::OnEvent(event);
  }
}
