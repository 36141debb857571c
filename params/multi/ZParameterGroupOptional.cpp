// The link owners' optional range parameters after a load: made, dropped
// or released. User-interface thread, under the plug-in's locks (the
// plug-in's store and rebuild hold them); allocates when it makes a table.
#include "params/multi/ZLinkRangeParameter.h"
#include "params/multi/ZMultiParameter.h"
#include "params/multi/ZParameterGroup.h"
#include "plugin/ZAudioPlugin.h"

bool ZParameterGroup::CreateOptionalParameters() { return ZMultiParameter::UpdateGroupRangeParameters(*this); }

bool ZParameterGroup::CheckOptionalParametersInUse() {
  if (!ParameterRangesEnabled || !RangeParameters) return false;
  ParameterRangesEnabled = false;
  const ZAudioPlugin* root = Plugin().RootPlugin();
  for (int32_t row = 0; row < ZLinkRangeTable::kRows; ++row)
    for (int32_t kind = 0; kind < ZLinkRangeTable::kKinds; ++kind)
      if (root->IsLinkTarget(&RangeParameters->At(row, kind))) {
        ParameterRangesEnabled = true;
        return false;
      }
  return false;
}
