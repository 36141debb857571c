#include "gui/help/ZManualGenerator.h"

#include <algorithm>

namespace {

// The framework's case-insensitive order (accents folded as well).
bool Before(const ZString& a, const ZString& b) {
  return a.CompareNoCase(0, b, 0, ZString::kWhole) < 0;
}

}  // namespace

bool ZManualGenerator::AddWindowName(const ZString& name) {
  const auto at = std::lower_bound(windowNames_.begin(), windowNames_.end(), name, Before);
  if (at != windowNames_.end() && !Before(name, *at)) return true;
  windowNames_.insert(at, name);
  return false;
}
