/*
 * Saves and loads single analyzer values as node attributes, with the context choosing the
 * direction. Saving leaves out defaults, so loading must be given the same default that saving
 * used.
 */
#include "analysis/ZAnalyzerStoreValues.h"

#include <cmath>

#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZVariant.h"

namespace {

constexpr double kStoredDifference = 1e-10;

}  // namespace

namespace zanalyzerstore {

void StoreFloat(const ZStoreContext& context, const ZHashedName& key, float& value, float defaultValue) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    // The negated test also writes a value that is not a number, since its comparison is false;
    // loading then replaces it with the default.
    if (!(std::fabs(value - defaultValue) < kStoredDifference)) node.SetAttribute(key, ZVariant(value));
    return;
  }
  // GetAttribute takes no key: it relies on the HasAttribute call just before it, so nothing may
  // come between the two.
  const float loaded = node.HasAttribute(key) ? node.GetAttribute().GetFloat() : defaultValue;
  value = std::isfinite(loaded) ? loaded : defaultValue;
}

void StoreReal(const ZStoreContext& context, const ZHashedName& key, double& value, double defaultValue) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    if (!(std::fabs(value - defaultValue) < kStoredDifference)) node.SetAttribute(key, ZVariant(value));
    return;
  }
  const double loaded = node.HasAttribute(key) ? node.GetAttribute().GetDouble() : defaultValue;
  value = std::isfinite(loaded) ? loaded : defaultValue;
}

void StoreColor(const ZStoreContext& context, const ZHashedName& key, ZColor& value, ZColor defaultValue) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    // Colours compare exactly, by their packed word, with no tolerance.
    if (value.Word() != defaultValue.Word()) node.SetAttribute(key, ZVariant(ZColor::ToText(value)));
    return;
  }
  value = node.HasAttribute(key) ? ZColor::FromText(node.GetAttribute().GetString()) : defaultValue;
}

}  // namespace zanalyzerstore
