// The multiband ratio module ("SideProportionMB", class id and settings tag
// "ZSideProportionMB", category "Tools"; two input buses): the multiband
// base splits main input and side-chain alike and runs six ratio modules
// as its bands, each mixing its band of the two by its own ratio and law.
// Crossover, band processing, dry/wet and gains of the whole and the
// settings are the base's.
#pragma once

#include <memory>

#include "plugin/multiband/ZAudioPluginMB.h"

struct ZModuleType;
struct ZPluginDescription;

class ZSideProportionMB : public ZAudioPluginMB {
 public:
  static constexpr int32_t kBandCount = 6;

  explicit ZSideProportionMB(const ZPluginCreationRecord& record);

  static ZModuleType Type();
  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginDescription& description);
};
