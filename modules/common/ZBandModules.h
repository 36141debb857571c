// The band modules of the multiband modules: complete modules of one class
// made by the multiband object from its own plug-in description, each
// marked lightweight (no macro controls or modulators of its own: the
// multiband object has them). The multiband base attaches them as its
// children when it defines its parameters, so each finds the multiband
// object as its parent when its own definition runs.
//
//   MakeBandModule<M>(owner)         one such module
//   AddBandModules<M>(owner, count)  count of them appended to the bands
//
// User-interface thread, at construction or definition; allocates.
#pragma once

#include <cstdint>
#include <memory>

#include "plugin/ZPluginDescription.h"
#include "plugin/multiband/ZAudioPluginMB.h"

template <typename M>
std::unique_ptr<M> MakeBandModule(const ZAudioPlugin& owner) {
  const ZPluginDescription& description = owner.Description();
  auto module =
      std::make_unique<M>(ZPluginCreationRecord{description.Module(), description.Name(), description.Text()});
  module->Lightweight = true;
  return module;
}

template <typename M>
void AddBandModules(ZAudioPluginMB& owner, int32_t count) {
  for (int32_t i = 0; i < count; ++i) owner.BandProcessors.push_back(MakeBandModule<M>(owner));
}
