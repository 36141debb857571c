// The multiband saturator ("DrvMB", settings id "DriveStageMB", class id
// "ZDriveStageMB", category "Distortion"): the multiband base runs six
// saturation modules as its bands. Inside it each band is the contained
// full saturator (input and output gain, the ten modes, clipping,
// harmonics and the compander); crossover, band processing, dry/wet and
// gains of the whole and the settings are the base's.
#pragma once

#include <memory>

#include "plugin/multiband/ZAudioPluginMB.h"

struct ZModuleType;
struct ZPluginDescription;

class ZDriveStageMB : public ZAudioPluginMB {
 public:
  static constexpr int32_t kBandCount = 6;

  explicit ZDriveStageMB(const ZPluginCreationRecord& record);

  static ZModuleType Type();
  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginDescription& description);
};
