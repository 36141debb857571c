#include "analysis/ZGraphDisplaySettings.h"

#include "analysis/ZAnalyzerStoreValues.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "settings/ZStoreValues.h"

namespace {

const ZHashedName kFillKey("Fill");
const ZHashedName kLineKey("Line");
const ZHashedName kLineWidthKey("LineWidth");
const ZHashedName kPeaksKey("Peaks");
const ZHashedName kShowColorValuesKey("ShowColorValues");
const ZHashedName kShowColorValuesFillKey("ShowColorValuesFill");
const ZHashedName kColor0Key("Color0");
const ZHashedName kColor1Key("Color1");

}  // namespace

// The load defaults are the plain ones (Fill 1, width 1), not the values
// the owner gave the record: a comparison node without Fill loads 1.
void ZGraphDisplaySettings::Store(const ZStoreContext& context) {
  if (context.node == nullptr) return;
  zanalyzerstore::StoreFloat(context, kFillKey, Fill, 1.0f);
  zanalyzerstore::StoreFloat(context, kLineKey, Line, 1.0f);
  StoreInt(context, kLineWidthKey, LineWidth, 1);
  StoreBool(context, kPeaksKey, Peaks, false);
  StoreBool(context, kShowColorValuesKey, ShowColorValues, false);
  StoreBool(context, kShowColorValuesFillKey, ShowColorValuesFill, false);
  zanalyzerstore::StoreColor(context, kColor0Key, Color0, DefaultColor0);
  zanalyzerstore::StoreColor(context, kColor1Key, Color1, DefaultColor1);
}
