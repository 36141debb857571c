/*
 * Stores or loads a continuous parameter under its ID, or under its name when the ID is empty,
 * with the value part's own default.
 */
#include "params/ZContinuousParameter.h"
#include "params/ZParameter.h"
#include "params/ZStoreParameter.h"
#include "settings/ZSettingsNode.h"

void ZParameter::StoreValueByID(ZContinuousParameter<double>& parameter, const ZStoreContext& context) {
  const ZString id(parameter.Id());
  const ZString key = id.IsEmpty() ? ZString(parameter.Name()) : id;
  StoreParameter(context, ZHashedName(key), parameter, parameter.Part().Default());
}
