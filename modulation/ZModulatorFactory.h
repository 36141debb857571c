// The modulators' sub-object factory: the plug-in's kModulator requests
// become ZLFO objects, numbered, given their version base (the variant:
// 90000 at or beyond the plug-in's public count, else 0) and their envelope
// part defined. Other kinds give null, so a factory that makes them hands
// only kModulator on. One process-wide instance; user-interface thread.
#pragma once

#include "modulation/ZPluginSubObjects.h"

class ZModulatorFactory final : public ZPluginSubObjectFactory {
 public:
  static ZModulatorFactory& Instance();

  ZPluginSubObject* Create(Kind kind, ZAudioPlugin& plugin, int32_t index, int32_t variant) override;
};
