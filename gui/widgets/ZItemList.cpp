/*
 * Supplies the row geometry and the scroll bar that list-like controls build on. Row height comes
 * in two steps: RefreshFontItemHeight measures the font, then ApplyItemHeightRule weighs it
 * against the setting, the caption height passed in and the style's metrics. The second step reads
 * FontItemHeight, so the font has to be measured first.
 */
#include "gui/widgets/ZItemList.h"

#include <algorithm>

#include "graphics/ZFont.h"
#include "gui/controls/ZScrollBar.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/styles/ZBaseStyle.h"
#include "settings/ZSettingsNode.h"

ZItemList::ZItemList(ZControl* parent, const ZString& name) : ZControl(parent, name) { AddScrollBar(); }

// The bar is made anew because it is a child of its control; a copied pointer would lead to the
// source's bar.
ZItemList::ZItemList(const ZItemList& source) : ZControl(source) {
  AddScrollBar();
  ItemHeightSetting = source.ItemHeightSetting;
  FontItemHeight = source.FontItemHeight;
  ItemHeight = source.ItemHeight;
  ItemListFlags = source.ItemListFlags;
  CheckBoxSize = source.CheckBoxSize;
  CheckBoxMargin = source.CheckBoxMargin;
  MinVisibleRows = source.MinVisibleRows;
}

void ZItemList::AddScrollBar() {
  // Children and layouts belong to the control base: a failure from here on
  // unwinds through it and takes the scroll bar along.
  auto* bar = new ZScrollBar(this, ZString("VScrollBar"), ZScrollBar::kVertical, 0, 100, 0, 10, 1);
  VScrollBar = bar;
  // The layout joins the control's layouts as it is made.
  auto* layout = new ZSideLayout(*this, ZSideLayout::kRight);
  layout->Add(*bar);
}

ZItemList::~ZItemList() = default;

void ZItemList::ReadDescription(ZDataNode& node) {
  ZControl::ReadDescription(node);
  // GetAttribute takes no key: it reads what the HasAttribute call just before it found, so the
  // two must stay together.
  if (node.HasAttribute(ZHashedName("itemchecks"))) SetItemChecks(node.GetAttribute().GetBool());
  if (node.HasAttribute(ZHashedName("itemheight")))
    ItemHeightSetting = std::max(0, node.GetAttribute().GetInt32());
  if (node.HasAttribute(ZHashedName("minvisiblerows")))
    MinVisibleRows = std::max(0, node.GetAttribute().GetInt32());
}

void ZItemList::RefreshFontItemHeight() {
  // With the setting at 0 the last measured value stays in place, and the height rule does not
  // read it for lists.
  if (ItemHeightSetting <= 0) return;
  if (const ZFont* font = GetFont(); font != nullptr && font->Instance() != nullptr)
    FontItemHeight = font->GetTextSize(ZString("Ag")).height;
}

void ZItemList::GetContentSize(int32_t& width, int32_t& height) {
  (void)width, (void)height;
  RefreshFontItemHeight();
}

// A setting of 20 at scale 1.5 gives 30; a font height of 24 and a default of 18, scaled to 27,
// leave it at 30. Without a style nothing is scaled and CheckBoxSize keeps its value.
void ZItemList::ApplyItemHeightRule(int32_t automaticHeight, int32_t defaultHeightMetric, int32_t checkBoxMetric) {
  ZStyles* style = GetStyle();
  auto scaleY = [style](int32_t v) { return style != nullptr ? style->ScaleY(v) : v; };
  auto scaleX = [style](int32_t v) { return style != nullptr ? style->ScaleX(v) : v; };
  if (ItemHeightSetting > 0) {
    const int32_t base = UnscaledItemHeight() ? ItemHeightSetting : scaleY(ItemHeightSetting);
    ItemHeight = std::max(base, FontItemHeight);
  } else {
    ItemHeight = automaticHeight;
  }
  if (style != nullptr) {
    ItemHeight = std::max(ItemHeight, scaleY(style->GetMetric(defaultHeightMetric)));
    CheckBoxSize = scaleX(style->GetMetric(checkBoxMetric));
  }
}

void ZItemList::UpdateItemHeight() {
  // Trees have no automatic mode: with the setting 0 the default decides.
  ApplyItemHeightRule(std::max(0, FontItemHeight), kMetricDefaultTreeItemHeight,
                      kMetricTreeItemCheckBoxSize);
}

bool ZItemList::Post(ZEvent<ZControlNotice>& event) {
  ZControlNotice notice;
  notice.control = this;
  return event.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
}
