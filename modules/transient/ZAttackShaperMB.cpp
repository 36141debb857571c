/*
 * Builds the multiband transient shaper: the constructor sets its identity and fills it with
 * kBandCount ZAttackShaper bands, and Type returns a descriptor carrying the Create pointer,
 * through which instances are made with that same constructor.
 */
#include "modules/transient/ZAttackShaperMB.h"

#include "modules/common/ZBandModules.h"
#include "modules/transient/ZAttackShaper.h"
#include "plugin/ZPluginDescription.h"
#include "plugin/modular/ZModuleType.h"

ZAttackShaperMB::ZAttackShaperMB(const ZPluginCreationRecord& record) : ZAudioPluginMB(record) {
  SetIdentity(ZString("ZAttackShaperMB"), ZString("Dynamics"), ZString("ZMultiBandAttackShaper"),
              ZString("ZMultiBandAttackShaper"));
  CreateBandModules(kBandCount);
  // OR-ed in so that option bits already set stay; the cast brings the int result back to the
  // field's eight bits.
  Options = static_cast<uint8_t>(Options | kOptionAlignLatency);
  ModulatorCount = 4;
  PublicMultiParameterCount = 64;
}

void ZAttackShaperMB::CreateBandModules(int32_t count) { AddBandModules<ZAttackShaper>(*this, count); }

ZModuleType ZAttackShaperMB::Type() {
  return ZModuleType(ZString("AttShMB"), ZString("AttackShaperMB"), ZString("AttackShaperMB"), ZString("Dynamics"),
                     &ZAttackShaperMB::Create, ZString(), 2, 1, 0);
}

std::unique_ptr<ZAudioPlugin> ZAttackShaperMB::Create(const ZPluginDescription& description) {
  return std::make_unique<ZAttackShaperMB>(
      ZPluginCreationRecord{description.Module(), ZString("AttackShaperMB"), ZString()});
}
