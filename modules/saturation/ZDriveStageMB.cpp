/*
 * Sets up a multiband plugin whose bands are ZDriveStage modules, and supplies its type record and
 * factory.
 */
#include "modules/saturation/ZDriveStageMB.h"

#include "modules/common/ZBandModules.h"
#include "modules/saturation/ZDriveStage.h"
#include "plugin/ZPluginDescription.h"
#include "plugin/modular/ZModuleType.h"

ZDriveStageMB::ZDriveStageMB(const ZPluginCreationRecord& record) : ZAudioPluginMB(record) {
  // ZDriveStage::DefineParameters looks for the name "ZDriveStageMB" to choose a band's
  // parameters, so renaming it here means changing it there too.
  SetIdentity(ZString("ZDriveStageMB"), ZString("Distortion"), ZString("ZMultiBandDriveStage"),
              ZString("ZMultiBandDriveStage"));
  AddBandModules<ZDriveStage>(*this, kBandCount);
  // Combined with OR so that options set by the base constructor survive.
  Options = static_cast<uint8_t>(Options | kOptionAlignLatency);
  ModulatorCount = 4;
}

ZModuleType ZDriveStageMB::Type() {
  return ZModuleType(ZString("DrvMB"), ZString("DriveStageMB"), ZString(), ZString("Distortion"),
                     &ZDriveStageMB::Create, ZString(), 2, 1, 0);
}

std::unique_ptr<ZAudioPlugin> ZDriveStageMB::Create(const ZPluginDescription& description) {
  return std::make_unique<ZDriveStageMB>(
      ZPluginCreationRecord{description.Module(), ZString("DriveStageMB"), ZString()});
}
