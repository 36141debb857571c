// A modular host for the tests with two registered module types ("Gain":
// ZGainModule, "Delay": ZDelayModule with 512 samples latency) and a runner
// that feeds it noise block by block as a host does.
#pragma once

#include <cstdint>
#include <vector>

#include "ZModularTestModules.h"
#include "plugin/modular/ZAudioPluginModular.h"
#include "tests/support/ZSignal.h"

class ZTestModularHost : public ZAudioPluginModular {
 public:
  explicit ZTestModularHost(int32_t inputBuses = 1, int32_t outputBuses = 1)
      : ZAudioPluginModular(ZPluginCreationRecord{nullptr, ZString("TestModular"), ZString()}) {
    SetBusCounts(inputBuses, outputBuses);
    RegisterModuleType(std::make_unique<ZModuleType>(ZString("Gain"), ZString(), ZString(), ZString("Tools"),
                                                     &CreateGainModule, ZString(), 1, 1, 0));
    RegisterModuleType(std::make_unique<ZModuleType>(ZString("Delay"), ZString(), ZString(), ZString("Tools"),
                                                     &CreateDelayModule, ZString(), 1, 1, 0));
  }
  uint32_t CurrentTick() const override { return tick; }
  uint32_t tick = 1000;

  const ZModuleType& Gain() const { return ModuleTypeAt(0); }
  const ZModuleType& Delay() const { return ModuleTypeAt(1); }

  // A gain module at (lane, slot), not interactive; the caller rebuilds.
  ZModuleSlot& PutGain(int32_t lane, int32_t slot, float gain) {
    ZModuleSlot& s = *SetProcessor(Position{lane, slot}, Gain(), false);
    GainModuleOf(s).gain = gain;
    return s;
  }
};

// Input bus b, channel k: noise of seed 1 + 2b + k at half scale.
struct ZModularRun {
  std::vector<std::vector<float>> inputs;   // bus * 2 + channel
  std::vector<std::vector<float>> outputs;  // bus * 2 + channel
};

inline ZModularRun RunModularHost(ZAudioPluginModular& host, int32_t blocks, int32_t n) {
  const int32_t inBuses = host.InputBuses();
  const int32_t outBuses = host.OutputBuses();
  const int64_t total = static_cast<int64_t>(blocks) * n;
  ZModularRun run;
  for (int32_t i = 0; i < inBuses * 2; ++i)
    run.inputs.push_back(testsupport::Noise(total, static_cast<uint32_t>(1 + i), 0.5));
  run.outputs.assign(static_cast<size_t>(outBuses * 2), std::vector<float>(static_cast<size_t>(total)));
  const int32_t stride = host.BusChannelStride;
  std::vector<float*> in(static_cast<size_t>(std::max(inBuses, 1) * stride), nullptr);
  std::vector<float*> out(static_cast<size_t>(outBuses * stride), nullptr);
  for (int32_t b = 0; b < blocks; ++b) {
    const int64_t at = static_cast<int64_t>(b) * n;
    for (int32_t bus = 0; bus < inBuses; ++bus)
      for (int32_t k = 0; k < 2; ++k) in[static_cast<size_t>(bus * stride + k)] = run.inputs[static_cast<size_t>(bus * 2 + k)].data() + at;
    for (int32_t bus = 0; bus < outBuses; ++bus)
      for (int32_t k = 0; k < 2; ++k) out[static_cast<size_t>(bus * stride + k)] = run.outputs[static_cast<size_t>(bus * 2 + k)].data() + at;
    host.ProcessHostBlock(in.data(), out.data(), n, nullptr);
  }
  return run;
}

// The largest difference between out and the sum of gain_i * in_i.
inline double MixError(const std::vector<float>& out, const std::vector<std::pair<float, const std::vector<float>*>>& terms) {
  double worst = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    double expected = 0.0;
    for (const auto& [gain, in] : terms) expected += static_cast<double>(gain) * (*in)[i];
    worst = std::max(worst, std::abs(expected - out[i]));
  }
  return worst;
}
