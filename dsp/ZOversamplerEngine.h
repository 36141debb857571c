// What the plug-in object needs of its oversampler.
//
//   Configure        host rate, factor and high-quality mode; true when any
//                    of them changed (rates compared within 1e-10)
//   GetLatency       latency in host samples
//   GetTail          how long the filters ring after the input stops, in
//                    host samples
//   SetChannelCount  one channel state per processed channel, each
//                    initialised for the current configuration and sized
//                    for host blocks of up to maxBlock samples
//   Channels         the channel road below where the engine is one
//                    (ZOversamplerChannels, which answers itself), else
//                    null: one virtual call a block in place of a cross-cast
//
// Configured on the user-interface thread under the plug-in lock.
//
// ZOversamplerChannels: an engine with the per-channel road of the
// processing chain (the chain asks the engine for it, Channels); a state is
// one of the SetChannelCount channels. Offering the road is deriving from it,
// so no engine offers one that the chain does not find.
//   Upsample(state, input, n, withInput)  with withInput: N x n high-rate
//                    samples of input (null: zeros) into the state's
//                    high-rate input buffer; in any case the state's
//                    high-rate output buffer sized to N x n and zeroed.
//                    Returns both buffers (input null without withInput)
//   Downsample(state, output, n)  the state's high-rate output filtered
//                    down into n host-rate samples of output
//   UpsampleTwo, DownsampleTwo  the same for states state and state + 1
//                    (a stereo pair) in one call: what the two calls give,
//                    which is what they do unless the oversampler runs both
//                    channels' filters together
// Audio thread: no allocation once the states are sized for the block.
#pragma once

#include <cstdint>

class ZOversamplerChannels;

class ZOversamplerEngine {
 public:
  virtual ~ZOversamplerEngine() = default;
  virtual bool Configure(double hostRate, int32_t factor, bool highQuality) = 0;
  virtual int32_t GetLatency() const = 0;
  virtual int32_t GetTail() const = 0;
  virtual void SetChannelCount(int32_t channels, int32_t maxBlock) = 0;
  virtual ZOversamplerChannels* Channels() { return nullptr; }
};

class ZOversamplerChannels : public ZOversamplerEngine {
 public:
  ZOversamplerChannels* Channels() final { return this; }

  struct Buffers {
    float* input;
    float* output;
  };
  virtual Buffers Upsample(int32_t state, const float* input, int32_t samples, bool withInput) = 0;
  virtual void Downsample(int32_t state, float* output, int32_t samples) = 0;
  virtual void UpsampleTwo(int32_t state, const float* first, const float* second, int32_t samples, bool withInput,
                           Buffers* buffers) {
    buffers[0] = Upsample(state, first, samples, withInput);
    buffers[1] = Upsample(state + 1, second, samples, withInput);
  }
  virtual void DownsampleTwo(int32_t state, float* first, float* second, int32_t samples) {
    Downsample(state, first, samples);
    Downsample(state + 1, second, samples);
  }

 protected:
  ZOversamplerChannels() = default;
};
