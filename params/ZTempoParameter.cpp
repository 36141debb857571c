/*
 * Builds the tempo parameter around a ZZeroTextTempoValue, the type Value() casts to, and starts
 * it at the default set beforehand.
 */
#include "params/ZTempoParameter.h"

#include <memory>

ZTempoParameter::ZTempoParameter() : ZContinuousParameter<double>(std::make_unique<ZZeroTextTempoValue>()) {}

void ZTempoParameter::Init(ZParameterHost* owner, const ZString& name, const ZString& id, const ZString& help) {
  Part().StoreRaw(Part().Default());
  InitContinuous(owner, name, id, help);
  // Both flags are raised last, so the starting tempo counts as new.
  Part().SetChanged();
  MarkProcessingChanged();
}

void ZTempoParameter::Store(const ZStoreContext& context, const ZHashedName& key, double defaultValue) {
  StoreValue(context, key, defaultValue, false);
}
