// The key helpers shared by the plug-in's settings stores: one attribute of
// the context's node per member, written only when it differs from its
// default, read back as the default when it is missing.
//
// Switches are written as 8-bit integers, numbers as 32-bit integers,
// doubles as doubles (written when they differ by 1e-10 or more); reading
// converts whatever type is stored ("1" reads as on).
#pragma once

#include <cmath>
#include <cstdint>

#include "params/ZStoreContext.h"
#include "settings/ZSettingsNode.h"
#include "system/ZVariant.h"

namespace zsettingskeys {

inline void StoreSwitch(const ZStoreContext& context, const ZHashedName& key, uint8_t& member, uint8_t defaultValue) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    if ((member != 0) != (defaultValue != 0)) node.SetAttribute(key, ZVariant(static_cast<int8_t>(member != 0)));
  } else {
    member = node.HasAttribute(key) ? (node.GetAttribute().GetBool() ? 1 : 0) : defaultValue;
  }
}

inline void StoreInteger(const ZStoreContext& context, const ZHashedName& key, int32_t& member, int32_t defaultValue) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    if (member != defaultValue) node.SetAttribute(key, ZVariant(member));
  } else {
    member = node.HasAttribute(key) ? node.GetAttribute().GetInt32() : defaultValue;
  }
}

inline void StoreDouble(const ZStoreContext& context, const ZHashedName& key, double& member, double defaultValue) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    if (std::fabs(member - defaultValue) >= 1e-10) node.SetAttribute(key, ZVariant(member));
  } else {
    member = node.HasAttribute(key) ? node.GetAttribute().GetDouble() : defaultValue;
  }
}

}  // namespace zsettingskeys
