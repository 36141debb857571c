/*
 * Carries single members to or from one attribute each, in the direction of the context's saving
 * flag; loading must pass the same default as saving, because a value left at its default leaves
 * no attribute to read.
 */
#include "settings/ZStoreKeys.h"

#include <cmath>

#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZVariant.h"

void StoreBool(const ZStoreContext& context, const ZHashedName& key, bool& value, bool defaultValue) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    if (value != defaultValue) node.SetAttribute(key, ZVariant(static_cast<int8_t>(value ? 1 : 0)));
  } else {
    // GetAttribute returns the attribute that HasAttribute just found, so the two calls must stay
    // together in this order.
    value = node.HasAttribute(key) ? node.GetAttribute().GetBool() : defaultValue;
  }
}

void StoreInt(const ZStoreContext& context, const ZHashedName& key, int32_t& value, int32_t defaultValue) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    if (value != defaultValue) node.SetAttribute(key, ZVariant(value));
  } else {
    value = node.HasAttribute(key) ? node.GetAttribute().GetInt32() : defaultValue;
  }
}

void StoreDouble(const ZStoreContext& context, const ZHashedName& key, double& value, double defaultValue) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    if (std::fabs(value - defaultValue) >= 1e-10) node.SetAttribute(key, ZVariant(value));
  } else {
    value = node.HasAttribute(key) ? node.GetAttribute().GetDouble() : defaultValue;
  }
}
