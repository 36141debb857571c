// What the processor-module benchmarks share: a module made the way a
// container makes one (through its registry creator), set up for a stereo
// host at the given rate, and a parameter value committed as an edit would.
#pragma once

#include <memory>

#include "params/ZContinuousParameter.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZPluginDescription.h"

namespace zbench {

// `before` runs on the new module before its definition (parent, options),
// `after` between the definition and the set-up (group counts).
template <typename M, typename Before, typename After>
std::unique_ptr<M> MakeModule(double rate, Before&& before, After&& after) {
  ZPluginDescription description;
  std::unique_ptr<ZAudioPlugin> made = M::Create(description);
  std::unique_ptr<M> module(static_cast<M*>(made.release()));
  before(*module);
  module->ProcessingOptionsEnabled = false;
  module->Initialize();
  after(*module);
  module->HostSampleRate = rate;
  module->HostChannelCount = 2;
  module->Setup();
  return module;
}

template <typename M>
std::unique_ptr<M> MakeModule(double rate) {
  return MakeModule<M>(rate, [](M&) {}, [](M&) {});
}

// The value set and committed, as a finished edit leaves it.
inline void Commit(ZContinuousParameter<double>& p, double v) {
  p.Part().SetValue(v);
  p.CommitValue();
}

}  // namespace zbench
