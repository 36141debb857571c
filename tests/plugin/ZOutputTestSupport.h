// Helpers of the output-stage and channel-operation tests: a plug-in whose
// processing channel count the test sets, continuous parameters with a
// processing value the test moves, a block-rate modulation that adds a fixed
// offset, and test signals.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "params/ZParameterModulation.h"
#include "params/ZPercentParameter.h"
#include "plugin/ZAudioPlugin.h"

namespace outputtest {

class ZChannelPlugin : public ZAudioPlugin {
 public:
  explicit ZChannelPlugin(int32_t channels = 2)
      : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("Channels"), ZString()}) {
    ChannelCount = channels;
  }
};

// A continuous parameter over [min, max] at value v whose processing value
// lives in `processing`, so that a test moves it as the host side would.
template <typename P = ZPercentParameter>
struct ZMovable {
  ZMovable(double min, double max, double v) {
    parameter.Part().SetRange(min, max);
    parameter.Part().SetDefault(v);
    parameter.Part().StoreRaw(v);
    parameter.InitContinuous(nullptr, ZString("P"), ZString("P"), ZString());
    parameter.BindProcessingValue(&processing);
    parameter.CommitValue();  // processing and mirror at v
  }
  // The processing value moves; the mirror stays where the last block left it.
  void MoveTo(double v) { processing = v; }

  double processing = 0.0;
  P parameter;
};

// Adds a fixed offset to every position and clamps to [0, 1].
class ZOffsetModulation : public ZParameterModulation {
 public:
  explicit ZOffsetModulation(float offset) : offset_(offset) {}
  void Store(const ZStoreContext&) override {}
  void ApplyToBlock(const ZProcessingContext* context, float* values, int32_t count) override {
    lastContext = context;
    for (int32_t i = 0; i < count; ++i) values[i] = std::fmin(std::fmax(values[i] + offset_, 0.0f), 1.0f);
  }
  const ZProcessingContext* lastContext = nullptr;

 private:
  float offset_;
};

class ZOffsetSource : public ZModulationSource {
 public:
  explicit ZOffsetSource(float offset) : offset_(offset) {}
  ZParameterModulation* CreateModulation(ZValueParameter&, ZParameterHost*) override {
    last = new ZOffsetModulation(offset_);
    return last;
  }
  ZOffsetModulation* last = nullptr;

 private:
  float offset_;
};

// Per-sample rendering of a host ramp from a to b across the block: a
// modulation object that does not modulate, the per-sample flag clear.
inline void RenderRamp(ZContinuousParameter<double>& p, ZOffsetSource& source, double a, double b) {
  p.CreateModulation(source);
  p.SetModulationActive(0);
  p.SetBlockRate(0);
  p.SetRamp(a, b);
}

// Two distinct test channels: sines of different frequency and phase.
struct ZStereoBlock {
  explicit ZStereoBlock(int32_t n, float scale = 1.0f) : left(static_cast<size_t>(n)), right(static_cast<size_t>(n)) {
    for (int32_t i = 0; i < n; ++i) {
      left[static_cast<size_t>(i)] = scale * std::sin(0.05f * i + 0.3f);
      right[static_cast<size_t>(i)] = scale * 0.7f * std::cos(0.031f * i + 1.1f);
    }
  }
  float* const* Pointers() {
    pointers[0] = left.data();
    pointers[1] = right.data();
    return pointers;
  }
  const float* const* Pointers() const {
    inputs[0] = left.data();
    inputs[1] = right.data();
    return inputs;
  }
  std::vector<float> left, right;
  float* pointers[2] = {nullptr, nullptr};
  mutable const float* inputs[2] = {nullptr, nullptr};
};

}  // namespace outputtest
