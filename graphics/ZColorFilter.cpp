/*
 * Tests whether the filter would change an image and moves its settings to or from a data node.
 * Store serves both directions: the context says whether it is saving, and both branches use the
 * same keys and defaults, so a setting left out on saving loads as its default. A new setting has
 * to be considered in IsNeutral, Store and GetKey alike.
 */
#include "graphics/ZColorFilter.h"

#include <algorithm>
#include <cmath>

#include "core/ZColorText.h"
#include "core/ZKeywordLists.h"
#include "core/ZKeywordTable.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "settings/ZStoreValues.h"

namespace {

const ZHashedName kColorizeEnableKey("ColorizeEnable");
const ZHashedName kColorizeKey("Colorize");
const ZHashedName kColorizeSaturationKey("ColorizeSaturation");
const ZHashedName kColorizeBrightnessKey("ColorizeBrightness");
const ZHashedName kAdjustBrightnessKey("AdjustBrightness");
const ZHashedName kAdjustContrastKey("AdjustContrast");
const ZHashedName kAdjustSaturationKey("AdjustSaturation");
const ZHashedName kAdjustHueKey("AdjustHue");
const ZHashedName kColorizeAlgorithmKey("ColorizeAlgorithm");

// Strictly below the tolerance; a NaN fails the comparison and so counts as a change.
bool IsNearly(double value, double target) { return std::fabs(value - target) < ZColorFilter::kNeutralTolerance; }

}  // namespace

bool ZColorFilter::IsNeutral() const {
  // The two Colorize flags and the algorithm are not tested, since at alpha 0 the colourize has no
  // strength: alpha 0 with contrast 1.0, the other adjustments 0.0 and algorithm 2 is still
  // neutral.
  return !colorizeEnable || (colorize.Alpha() == 0 && IsNearly(adjustBrightness, 0.0) &&
                             IsNearly(adjustContrast, 1.0) && IsNearly(adjustSaturation, 0.0) && IsNearly(adjustHue, 0.0));
}

void ZColorFilter::Store(const ZStoreContext& context) {
  ZDataNode& node = *context.node;
  StoreBool(context, kColorizeEnableKey, colorizeEnable, false);
  if (context.IsSaving()) {
    if (colorize.Word() != kDefaultColorize) node.SetAttribute(kColorizeKey, ZVariant(ZColor::ToText(colorize)));
  } else {
    // GetAttribute takes no key, so it depends on the HasAttribute call just before it.
    colorize = node.HasAttribute(kColorizeKey) ? ZColor::FromText(node.GetAttribute().GetString())
                                               : ZColor(kDefaultColorize);
  }
  StoreBool(context, kColorizeSaturationKey, colorizeSaturation, false);
  StoreBool(context, kColorizeBrightnessKey, colorizeBrightness, false);
  StoreDouble(context, kAdjustBrightnessKey, adjustBrightness, 0.0);
  StoreDouble(context, kAdjustContrastKey, adjustContrast, 1.0);
  StoreDouble(context, kAdjustSaturationKey, adjustSaturation, 0.0);
  StoreDouble(context, kAdjustHueKey, adjustHue, 0.0);
  const ZKeywordTable& names = ZKeywords::ColorizeAlgorithm();
  if (context.IsSaving()) {
    // The clamp keeps the table index valid: a value of -3 is stored under the name of entry 0.
    if (colorizeAlgorithm != 0)
      node.SetAttribute(kColorizeAlgorithmKey,
                        ZVariant(ZString(names.Word(std::clamp(colorizeAlgorithm, 0, names.Count() - 1)))));
  } else {
    const ZString text = node.GetAttributeText(kColorizeAlgorithmKey, ZString());
    // A missing or empty text gives 0, while a name the table does not know gives
    // kColorizeAlgorithmDefault.
    colorizeAlgorithm = text.IsEmpty() ? 0 : names.FindOr(text, ZKeywords::kColorizeAlgorithmDefault);
  }
}
