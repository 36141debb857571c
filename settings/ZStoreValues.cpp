#include "settings/ZStoreValues.h"

#include <cmath>

#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZVariant.h"

namespace {

// The value byte a stored switch stands for.
uint8_t SwitchByteOf(const ZVariant& stored) {
  switch (stored.GetType()) {
    case ZVariant::kInt8:
    case ZVariant::kText:
      // The 8-bit integer itself; a text's signed decimal digits, whose low
      // byte is their sum kept to 8 bits.
      return static_cast<uint8_t>(stored.GetInt32());
    default:
      return stored.GetBool() ? 1 : 0;
  }
}

}  // namespace

void StoreBool(const ZStoreContext& context, const ZHashedName& key, uint8_t& valueByte, bool defaultValue) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    if ((valueByte != 0) != defaultValue) node.SetAttribute(key, ZVariant(static_cast<int8_t>(valueByte)));
    return;
  }
  valueByte = node.HasAttribute(key) ? SwitchByteOf(node.GetAttribute()) : static_cast<uint8_t>(defaultValue);
}

// A save only reads the value: another thread (the audio thread) may read
// it meanwhile, since a save runs beside the blocks.
void StoreBool(const ZStoreContext& context, const ZHashedName& key, bool& value, bool defaultValue) {
  uint8_t byte = value ? 1 : 0;
  StoreBool(context, key, byte, defaultValue);
  if (!context.IsSaving()) value = byte != 0;
}

void StoreInt(const ZStoreContext& context, const ZHashedName& key, int32_t& value, int32_t defaultValue) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    if (value != defaultValue) node.SetAttribute(key, ZVariant(value));
    return;
  }
  value = node.HasAttribute(key) ? node.GetAttribute().GetInt32() : defaultValue;
}

void StoreDouble(const ZStoreContext& context, const ZHashedName& key, double& value, double defaultValue) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    if (std::fabs(value - defaultValue) >= 1e-10) node.SetAttribute(key, ZVariant(value));
  } else {
    value = node.HasAttribute(key) ? node.GetAttribute().GetDouble() : defaultValue;
  }
}
