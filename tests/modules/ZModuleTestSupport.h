// Helpers of the processor-module tests: a module set up as a host sets up
// a plug-in and driven through its real host block, stereo buffers in the
// plug-in's pointer layout, and parameter writes as the host side makes
// them (a jump, or a move that the next block ramps).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "plugin/ZAudioPlugin.h"
#include "plugin/ZPluginDescription.h"

namespace moduletest {

// Creates the module through its registry creator, lets `prepare` set
// what a container would (options, parent) before the module initialises,
// and sets it up for the rate and channel count.
template <typename M, typename Prepare>
std::unique_ptr<M> MakeWith(double rate, int32_t channels, Prepare&& prepare) {
  ZPluginDescription description;
  std::unique_ptr<ZAudioPlugin> made = M::Create(description);
  std::unique_ptr<M> module(static_cast<M*>(made.release()));
  prepare(*module);
  module->ProcessingOptionsEnabled = false;
  module->MaySleep = false;
  module->Initialize();
  module->HostSampleRate = rate;
  module->HostChannelCount = channels;
  module->Setup();
  return module;
}
template <typename M>
std::unique_ptr<M> Make(double rate, int32_t channels) {
  return MakeWith<M>(rate, channels, [](M&) {});
}

// The module's own parameter of an id and kind (ids compare ignoring
// case), or null.
inline ZParameterBase* FindParameter(ZAudioPlugin& module, const char* id, int32_t kind = -1) {
  for (ZParameterBase* p : module.OwnParameters())
    if (p->Id() == id && (kind < 0 || p->GetKind() == kind)) return p;
  return nullptr;
}

// The value now, without a ramp: value, processing value and mirror.
inline void Jump(ZContinuousParameter<double>& p, double v) {
  p.Part().SetValue(v);
  p.CommitValue();
}
// The processing value moves; the next block ramps from the old one.
inline void Move(ZContinuousParameter<double>& p, double v) {
  p.Part().SetValue(v);
  p.SetProcessingNormalized(p.GetNormalized());
}

// Channel buffers of one block: buses x stride pointers.
class Buffers {
 public:
  Buffers(const ZAudioPlugin& plugin, int32_t buses, int32_t n) : stride_(plugin.BusChannelStride), n_(n) {
    data_.assign(static_cast<size_t>(stride_ * buses), std::vector<float>(static_cast<size_t>(n), 0.0f));
    for (auto& c : data_) pointers_.push_back(c.data());
  }
  float** Pointers() { return pointers_.data(); }
  std::vector<float>& Channel(int32_t c, int32_t bus = 0) { return data_[static_cast<size_t>(bus * stride_ + c)]; }
  float* Data(int32_t c, int32_t bus = 0) { return Channel(c, bus).data(); }
  void Set(int32_t c, const std::vector<float>& x, int32_t bus = 0) {
    std::vector<float>& d = Channel(c, bus);
    for (size_t i = 0; i < d.size() && i < x.size(); ++i) d[i] = x[i];
  }
  int32_t Samples() const { return n_; }

 private:
  int32_t stride_;
  int32_t n_;
  std::vector<std::vector<float>> data_;
  std::vector<float*> pointers_;
};

// A container with only a class id: the parent whose class a module's
// modes depend on.
struct Container {
  explicit Container(const char* classId) : plugin(ZPluginCreationRecord{nullptr, ZString("Container"), ZString()}) {
    plugin.SetIdentity(ZString(classId), ZString("Dynamics"));
  }
  ZAudioPlugin plugin;
};

inline void Run(ZAudioPlugin& module, Buffers& in, Buffers& out) {
  module.ProcessHostBlock(in.Pointers(), out.Pointers(), in.Samples(), nullptr);
}

}  // namespace moduletest
