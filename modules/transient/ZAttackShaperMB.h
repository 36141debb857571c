// The multiband transient shaper ("AttShMB", settings id and long name
// "AttackShaperMB", class id "ZAttackShaperMB", category "Dynamics"; main
// input and side-chain): the multiband base runs six transient modules as
// its bands. Inside it each band defaults to "Approximated" detection, no
// channel link and the level-dependent gain law, and offers
// "SampleRateIndependent". Crossover, band processing, dry/wet and gains
// of the whole and the settings are the base's.
#pragma once

#include <memory>

#include "plugin/multiband/ZAudioPluginMB.h"

struct ZModuleType;
struct ZPluginDescription;

class ZAttackShaperMB : public ZAudioPluginMB {
 public:
  static constexpr int32_t kBandCount = 6;

  explicit ZAttackShaperMB(const ZPluginCreationRecord& record);

  // count band modules appended to the bands.
  void CreateBandModules(int32_t count);

  static ZModuleType Type();
  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginDescription& description);
};
