/*
 * Stores a graph's zoom in a named sub-item, with the same calls for saving and loading: the
 * context decides the direction. Range limits within 1e-10 of their defaults, 0 and 1, are not
 * written, and loading restores those defaults for missing keys.
 */
#include "settings/ZGraphZoom.h"

#include <algorithm>
#include <cmath>

#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "settings/ZStoreValues.h"
#include "system/ZVariant.h"

namespace {

constexpr double kZoomDifference = 1e-10;
constexpr double kHighestMinimum = 0.9999999999;

const ZHashedName kMinXKey("MinX");
const ZHashedName kMaxXKey("MaxX");
const ZHashedName kMinYKey("MinY");
const ZHashedName kMaxYKey("MaxY");
const ZHashedName kLXKey("LX");
const ZHashedName kLYKey("LY");

double LoadFraction(const ZDataNode& node, const ZHashedName& key, double defaultValue) {
  // HasAttribute also selects the attribute that GetAttribute then reads, so the two calls keep
  // this order.
  const double v = node.HasAttribute(key) ? node.GetAttribute().GetDouble() : defaultValue;
  return std::isfinite(v) ? v : defaultValue;
}

// One axis: the minimum, limited both ways, then the maximum above it.
void StoreRange(const ZStoreContext& context, const ZHashedName& minKey, const ZHashedName& maxKey, double& minimum,
                double& maximum) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    if (std::fabs(minimum) >= kZoomDifference) node.SetAttribute(minKey, ZVariant(minimum));
    minimum = std::min(minimum, kHighestMinimum);
    if (std::fabs(maximum - 1.0) >= kZoomDifference) node.SetAttribute(maxKey, ZVariant(maximum));
    return;
  }
  minimum = std::min(LoadFraction(node, minKey, 0.0), kHighestMinimum);
  // A maximum at or below the minimum is lifted just above it: stored 0.5 and 0.2 load as 0.5 and
  // 0.5000000001.
  maximum = node.HasAttribute(maxKey) ? std::max(std::min(LoadFraction(node, maxKey, 1.0), 1.0),
                                                 minimum + kZoomDifference)
                                      : 1.0;
}

}  // namespace

void ZGraphZoom::Store(const ZStoreContext& context, const ZString& name) {
  if (context.node == nullptr) return;
  ZDataNode* sub = context.node->ProvideSubItem(name);
  const ZStoreContext nested = context.Nested(sub);
  StoreRange(nested, kMinXKey, kMaxXKey, MinX, MaxX);
  StoreRange(nested, kMinYKey, kMaxYKey, MinY, MaxY);
  StoreBool(nested, kLXKey, LX, false);
  StoreBool(nested, kLYKey, LY, false);
  // Comes last, since the node is gone afterwards; on loading it also drops an empty item that
  // ProvideSubItem had to append.
  if (sub->Attributes().First() == nullptr && sub->SubItems().Count() == 0) sub->RemoveAndDelete();
}
