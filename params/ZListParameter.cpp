/*
 * Connects a list value to the host and to documents: normalized positions become indexes, and
 * Store writes or reads the chosen item. The paths that change the index mark the value, store it
 * raw and then clamp it. Of these, only SetNormalized sends a notification; setting up and loading
 * do not.
 */
#include "params/ZListParameter.h"

#include "params/ZSavedValues.h"
#include "settings/ZSettingsNode.h"

void ZListParameter::InitList(ZParameterHost* owner, const ZString& name, const ZString& id, const ZString& help,
                              int32_t defaultIndex) {
  Init(owner, name, id, help);
  ChangeHostFlag(kHostStepped, true);
  value_.SetChanged();
  value_.StoreRaw(defaultIndex);
  // Without items this gives index 0; the first SetItems then starts from the default again.
  value_.Clamp();
  value_.SetDefaultIndex(defaultIndex);
  // Keeps the top three option bits and replaces the lower five: 0xE3 becomes 0xF5.
  value_.SetOptions(static_cast<uint8_t>((value_.Options() & 0xE0) | 0x15));
  value_.SetExtra(0);
}

bool ZListParameter::SetNormalized(double n) {
  const int32_t index = value_.IndexFor(n);
  // Positions within one step are no change: with 4 items, 0.30 and 0.45 both select index 1.
  if (index == value_.Index()) return false;
  value_.SetChanged();
  value_.StoreRaw(index);
  value_.Clamp();
  NotifyValueChanged();
  return true;
}

int32_t ZListParameter::Limit(int32_t index) const {
  if (index > value_.Count() - 1) index = value_.Count() - 1;
  // The lower bound comes last because an empty list has just produced -1.
  return index < 0 ? 0 : index;
}

int32_t ZListParameter::ReadIndex(const ZDataNode& node, const ZString& key, bool byName) const {
  if (byName) {
    const ZHashedName nameKey(key);
    if (node.HasAttribute(nameKey)) {
      // GetAttribute takes no name and relies on the HasAttribute call just before it, so no other
      // lookup may come between them.
      const int32_t found = value_.FindItem(node.GetAttribute().GetString());
      // A name that is no longer in the list is the default, never -1.
      return found >= 0 ? found : Limit(value_.DefaultIndex());
    }
    return Limit(value_.DefaultIndex());
  }
  const ZHashedName indexKey(key);
  return Limit(node.HasAttribute(indexKey) ? node.GetAttribute().GetInt32() : value_.DefaultIndex());
}

void ZListParameter::Store(const ZStoreContext& context, bool force) {
  if (!IsStored() || context.node == nullptr) return;
  ZDataNode& node = *context.node;
  const bool byName = (value_.Options() & ZListValue::kStoreByName) != 0;
  if (context.IsSaving()) {
    value_.Clamp();
    // A host value on its way to the list is what the save holds.
    const double* waiting = ZSavedValues::Find(*this);
    const int32_t index = waiting != nullptr ? value_.IndexFor(*waiting) : value_.Index();
    // A missing attribute loads as the default index, so changing that default also changes what
    // documents without the attribute mean.
    if (!force && index == value_.DefaultIndex()) return;
    const ZHashedName key(MakeStoreKey(true, force));
    if (byName)
      node.SetAttribute(key, ZVariant(value_.ItemName(index)));
    else
      node.SetAttribute(key, ZVariant(index));
    return;
  }

  int32_t index;
  if (context.HasHashPrefix()) {
    index = ReadIndex(node, MakeStoreKey(true, force), byName);
  } else {
    const ZString key = MakeStoreKey(false, force);
    ZString enumKey(key);
    enumKey.Append(ZString("Enum"));
    if (byName && node.HasAttribute(ZHashedName(enumKey)))
      index = ReadIndex(node, enumKey, true);
    else
      index = ReadIndex(node, key, false);
  }
  value_.SetChanged();
  value_.StoreRaw(index);
  value_.Clamp();
}
