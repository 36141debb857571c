// One registered module type: the record a container's registry keeps for
// every kind of module it can create by name (the product fills the
// registry).
//
// Three names: the short name (a label), the settings id (what graphs and
// saved states store as a module's "Name"; the short name when given empty)
// and the long name (the settings id when given empty). The input count is
// 1 (main), 2 (main and side-chain) or negative (variable); a negative
// output count is variable with its magnitude as the initial count.
//
// A module that works on fixed-size blocks of its input, or that an editor
// pairs with a companion object, derives from ZProcessorModule
// (modules/common/): its block collector, the stereo feed into it
// (FeedStereoBlock) and the companion's update (UpdateCompanion). None of
// the product's registered modules needs either.
#pragma once

#include <cstdint>
#include <memory>

#include "core/ZString.h"

class ZAudioPlugin;
struct ZPluginDescription;

// Makes a new module (with its created-as-module mark set) from the
// container's plug-in description.
using ZModuleCreator = std::unique_ptr<ZAudioPlugin> (*)(const ZPluginDescription& description);

struct ZModuleType {
  ZModuleType(const ZString& shortName, const ZString& settingsId, const ZString& longName, const ZString& category,
              ZModuleCreator creator, const ZString& extraText, int32_t inputCount, int32_t outputCount,
              uint8_t processorFlag);

  ZString ShortName;
  ZString SettingsId;
  ZString LongName;
  ZString Category;
  ZString ExtraText;
  // Always true here; a container prepares an unavailable type first.
  bool Available = true;
  int32_t InputCount = 1;
  int32_t OutputCount = 1;
  // Copied into the module slot as its MIDI input switch.
  uint8_t ProcessorFlag = 0;
  ZModuleCreator Creator = nullptr;
};
