/*
 * Sets up a continuous parameter and manages its optional modulation object. Register and
 * StoreModulation pass over the modulation while there is none, so CreateModulation has to run
 * before them for it to be included.
 */
#include "params/ZValueParameter.h"

#include "params/ZParameterModulation.h"
#include "params/ZParameterRegistration.h"
#include "settings/ZSettingsNode.h"

ZValueParameter::ZValueParameter() = default;

// Defined here, where ZParameterModulation is a complete type, as the unique_ptr needs to delete
// it.
ZValueParameter::~ZValueParameter() = default;

bool ZValueParameter::GetBlockRamp(int32_t, double* start, double* step, double) {
  *start = 0.0;
  *step = 0.0;
  return false;
}

void ZValueParameter::InitContinuous(ZParameterHost* owner, const ZString& name, const ZString& id,
                                     const ZString& help) {
  Init(owner, name, id, help);
  ChangeHostFlag(kHostStepped, false);
  options_ = static_cast<uint8_t>(options_ & ~0x07);
  ResetProcessingToDefault();
}

void ZValueParameter::Register(ZParameterHost& table, const ZString& group) {
  RegisterParameter(table, *this, group);
  if (modulation_) modulation_->RegisterParameters(table, group);
}

void ZValueParameter::CreateModulation(ZModulationSource& source) {
  // A second call keeps the existing object and ignores the new source.
  if (modulation_) return;
  optionFlags_ |= kOptionHasModulation;
  modulation_.reset(source.CreateModulation(*this, owner_));
}

void ZValueParameter::StoreModulation(const ZStoreContext& context, const ZString& key) {
  if (!modulation_ || context.node == nullptr) return;
  ZString name("MOD");
  name.Append(key);
  ZDataNode* item = context.node->ProvideSubItem(name);
  // Only the two low flag bits are handed on to the modulation.
  ZStoreContext inner{static_cast<uint8_t>(context.flags & 0x03), item};
  // This runs after loading as well as saving.
  modulation_->Store(inner);
  // An unmodulated parameter leaves no trace in the document.
  if (item->Attributes().Count() == 0 && item->SubItems().Count() == 0) item->RemoveAndDelete();
}
