/*
 * Configures the multiband base to run ratio modules as its bands: the constructor makes all the
 * settings, and Type hands out Create as the factory that builds an instance.
 */
#include "modules/side_proportion/ZSideProportionMB.h"

#include "modules/common/ZBandModules.h"
#include "modules/side_proportion/ZSideProportion.h"
#include "plugin/ZPluginDescription.h"
#include "plugin/modular/ZModuleType.h"

ZSideProportionMB::ZSideProportionMB(const ZPluginCreationRecord& record) : ZAudioPluginMB(record) {
  const ZString id("ZSideProportionMB");
  SetIdentity(id, ZString("Tools"), id, id);
  AddBandModules<ZSideProportion>(*this, kBandCount);
  // Or-ing keeps the option bits the base constructor has already set; the cast narrows the
  // promoted int.
  Options = static_cast<uint8_t>(Options | kOptionAlignLatency);
  ModulatorCount = 4;
  SetBusCounts(2, 1);
  PublicMultiParameterCount = 64;
  OversamplingParametersRegistered = false;
}

ZModuleType ZSideProportionMB::Type() {
  return ZModuleType(ZString("SideProportionMB"), ZString("SideProportionMB"), ZString(), ZString("Building blocks"),
                     &ZSideProportionMB::Create, ZString(), 2, 1, 0);
}

std::unique_ptr<ZAudioPlugin> ZSideProportionMB::Create(const ZPluginDescription& description) {
  // Ownership passes to the caller. Unlike the single-band Create, this one does not set
  // Lightweight.
  return std::make_unique<ZSideProportionMB>(
      ZPluginCreationRecord{description.Module(), ZString("SideProportionMB"), ZString()});
}
