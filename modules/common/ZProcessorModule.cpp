/*
 * Passes a module's control updates on to an attached companion, and its stereo input to the block
 * collector, which calls back with full blocks.
 */
#include "modules/common/ZProcessorModule.h"

#include "core/ZException.h"

ZProcessorModule::ZProcessorModule(const ZPluginCreationRecord& record) : ZAudioPlugin(record) {
  record_.Module = this;
}

void ZProcessorModule::FeedStereoBlock(const float* left, const float* right, int32_t count) {
  const float* const channels[2] = {left, right};
  collector_.Feed(channels, count, 2);
}

void ZProcessorModule::AttachCompanion(ZModuleCompanion* companion, ZModuleCompanion* handler) {
  companion_ = companion;
  // Detaching clears the handler too, so the record keeps no pointer to an object its owner may
  // free next.
  record_.Handler = companion != nullptr ? handler : nullptr;
}

uint8_t ZProcessorModule::UpdateCompanion(ZModuleCompanion& companion, const ZCompanionRecord& record) {
  ZModuleCompanion& target = record.Handler != nullptr ? *record.Handler : companion;
  return target.UpdateFromModule(record);
}

uint8_t ZProcessorModule::ControlUpdate() {
  // The base update comes first; if it throws, the companion is not called.
  ZAudioPlugin::ProcessUpdate();
  if (companion_ == nullptr) return kNoCompanionUpdate;
  return UpdateCompanion(*companion_, record_);
}

void ZProcessorModule::ProcessUpdate() {
  try {
    ControlUpdate();
  } catch (...) {
    ZReportSystemException("ZProcessorModule::ProcessUpdate");
  }
}

void ZProcessorModule::ProcessCollectedBlock(const float* const*, int32_t, int32_t) {}
