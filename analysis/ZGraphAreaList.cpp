/*
 * Loads and saves a list of coloured frequency areas together with the settings that lay them out.
 * The list takes its lock, then stores its areas as "Item" children and its own values on the same
 * node. Each area puts its two bounds in sub-nodes and the rest in attributes, and the context's
 * direction decides whether a value is read or written.
 */
#include "analysis/ZGraphAreaList.h"

#include <memory>

#include "core/ZColorText.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "settings/ZStoreValues.h"
#include "system/ZVariant.h"

namespace {

// log10 of 440 Hz, 20 Hz and 20 kHz.
constexpr double kLog440 = 2.6434526764861874;
constexpr double kLog20 = 1.3010299956639813;
constexpr double kLog20k = 4.3010299956639813;

const ZHashedName kRowHeight("RowHeight");
const ZHashedName kFromTop("FromTop");
const ZHashedName kInvertRows("InvertRows");
const ZHashedName kMaximizeRows("MaximizeRows");
const ZHashedName kAlpha("Alpha");
const ZHashedName kBorderAlpha("BorderAlpha");

const ZHashedName kColor("Color");
const ZHashedName kAreaEnabled("Enabled");
const ZHashedName kRow("Row");
const ZHashedName kHeight("Height");
const ZHashedName kName("Name");

// Always written; a missing key leaves the value as it is.
void StoreKeptInteger(const ZStoreContext& context, const ZHashedName& key, int32_t& value) {
  ZDataNode& node = *context.node;
  // HasAttribute selects what GetAttribute then reads, so the two calls belong together. For an
  // area made during a load, the value kept on a missing key is its initial one.
  if (context.IsSaving())
    node.SetAttribute(key, ZVariant(value));
  else if (node.HasAttribute(key))
    value = node.GetAttribute().GetInt32();
}

void StoreBound(const ZStoreContext& context, const char* name, ZLogHertzValue& bound) {
  // Each bound has a node of its own, so "Min" and "Max" can use the same keys without overwriting
  // each other.
  bound.Store(context.Nested(context.node->ProvideSubItem(ZString(name))));
}

}  // namespace

// ---- one area

ZGraphArea::ZGraphArea()
    : name("Undefined"),
      minimum(ZValueReference(kLog440), kLog20, kLog20k),
      maximum(ZValueReference(kLog440), kLog20, kLog20k) {}

void ZGraphArea::Store(const ZStoreContext& context) {
  ZDataNode& node = *context.node;
  StoreBound(context, "Min", minimum);
  StoreBound(context, "Max", maximum);
  if (context.IsSaving()) {
    node.SetAttribute(kColor, ZVariant(ZColor::ToText(color)));
    node.SetAttribute(kAreaEnabled, ZVariant(static_cast<int8_t>(enabled ? 1 : 0)));
  } else {
    color = ZColor::FromText(node.GetAttributeText(kColor, ZString()));
    // A missing key means enabled. The order of the test matters: GetAttribute may run only after
    // HasAttribute has found the key.
    enabled = !node.HasAttribute(kAreaEnabled) || node.GetAttribute().GetBool();
  }
  StoreKeptInteger(context, kRow, row);
  StoreKeptInteger(context, kHeight, height);
  if (context.IsSaving())
    node.SetAttribute(kName, ZVariant(name));
  else if (node.HasAttribute(kName))
    name = node.GetAttribute().GetString();
}

// ---- the list

void ZGraphAreaList::Store(const ZStoreContext& context) {
  // Held to the end of the function, so that areas and layout values are stored as one consistent
  // set with respect to other holders of this lock.
  const ZLockRefGuard guard(lock, true, 1);
  StoreItems(context, areas, ZString("Item"), true);
  StoreInt(context, kRowHeight, rowHeight, 20);
  StoreBool(context, kFromTop, fromTop, false);
  StoreBool(context, kInvertRows, invertRows, false);
  StoreBool(context, kMaximizeRows, maximizeRows, false);
  StoreDouble(context, kAlpha, alpha, 0.5);
  StoreDouble(context, kBorderAlpha, borderAlpha, 1.0);
}

void ZGraphAreaList::StoreItems(const ZStoreContext& context, ZPointerArray<ZGraphArea>& items, const ZString& name,
                                bool replace) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    for (ZGraphArea* area : items) area->Store(context.Nested(node.AppendSubItem(name)));
    return;
  }
  // Without replace, the loaded areas follow those already in the list.
  if (replace) items.DeleteAll(false, true);
  ZSubItemIterator item;
  item.Start(node, name);
  while (item.Next()) {
    auto area = std::make_unique<ZGraphArea>();
    area->Store(context.Nested(item.Current()));
    // The array gets the pointer while the unique_ptr still owns it: if Add throws, the area is
    // freed here. The release comes after success, when the array is the owner; releasing earlier
    // would leak the area on a throw.
    items.Add(area.get());
    area.release();
  }
}
