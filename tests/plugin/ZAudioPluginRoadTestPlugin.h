// A small plug-in for the tests of the audio road: it multiplies its
// inputs by a gain through an optional latency (or writes a constant when
// it has no inputs), counts its processing calls and sub-block lengths and
// records the notes it receives with the sub-block position they arrive
// at. Blocks go through the real host block entry with real buffers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/ZDelayLine.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZMIDINote.h"
#include "plugin/ZQueuedMIDIEvent.h"

class ZRoadPlugin : public ZAudioPlugin {
 public:
  explicit ZRoadPlugin(int32_t inputBuses = 1, int32_t outputBuses = 1)
      : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("Road"), ZString()}) {
    SetBusCounts(inputBuses, outputBuses);
    OwnBlockStartHook = true;
    subBlocks.reserve(4096);
    notes.reserve(256);
  }

  // Initialises once, then sets up for the rate, the host channels and the
  // channel mode.
  void Prepare(double rate, int32_t channels, int32_t mode = 0) {
    if (!Initialised) Initialize();
    HostSampleRate = rate;
    HostChannelCount = channels;
    Settings.ChannelMode = mode;
    Setup();
    lines = std::make_unique<ZDelayLine[]>(static_cast<size_t>(BusChannelStride * 4));
    for (int32_t i = 0; i < BusChannelStride * 4; ++i) lines[i].SetLength(latency);
  }

  int32_t GetPluginLatency() const override { return latency; }
  uint32_t CurrentTick() const override { return tick; }
  bool CanSleep() override { return sleepAllowed; }
  int32_t GetSleepTail() override { return sleepTail; }
  void ResetProcessing() override { ++resets; }

  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    ++processCalls;
    if (subBlocks.size() < subBlocks.capacity()) subBlocks.push_back(n);
    if (throwInProcessing) throw ZException(ZString("processing failed"));
    const int32_t stride = BusChannelStride;
    for (int32_t b = 0; b < OutputBuses(); ++b)
      for (int32_t c = 0; c < ChannelCount; ++c) {
        float* out = outputs[b * stride + c];
        const float* in = inputs != nullptr && b < InputBuses() ? inputs[b * stride + c] : nullptr;
        if (in == nullptr) {
          for (int32_t i = 0; i < n; ++i) out[i] = generated;
          continue;
        }
        if (latency > 0)
          lines[b * stride + c].ProcessToOutput(in, out, n);
        else if (in != out)
          for (int32_t i = 0; i < n; ++i) out[i] = in[i];
        for (int32_t i = 0; i < n; ++i) out[i] *= gain;
      }
  }

  // The block-start hook may queue a note inside the block, which the
  // block's sub-blocks then have to serve.
  void BlockStartHook(float* const* inputs, float* const* outputs, int32_t n) override {
    ++hookCalls;
    if (queueInHook && n > 3) {
      const uint8_t message[4] = {0x90, 64, 100, 0};
      ScheduleMIDIEvent(3, message);
    }
    ZAudioPlugin::BlockStartHook(inputs, outputs, n);
  }

  void ProcessNoteEvent(ZMIDINote& note, bool notify) override {
    if (notes.size() < notes.capacity()) notes.push_back({Loop.SubBlockPosition, note.Note});
    ZAudioPlugin::ProcessNoteEvent(note, notify);
  }

  struct Note {
    int32_t position;
    int32_t number;
  };

  float gain = 1.0f;
  float generated = 0.25f;
  int32_t latency = 0;
  uint32_t tick = 1000;
  bool sleepAllowed = true;
  int32_t sleepTail = 0;
  bool throwInProcessing = false;
  bool queueInHook = false;
  int32_t hookCalls = 0;
  int32_t processCalls = 0;
  int32_t resets = 0;
  std::vector<int32_t> subBlocks;
  std::vector<Note> notes;
  std::unique_ptr<ZDelayLine[]> lines;
};

// Channel buffers for one block in the plug-in's pointer layout.
class ZRoadBuffers {
 public:
  ZRoadBuffers(const ZAudioPlugin& plugin, int32_t buses, int32_t samples)
      : stride_(plugin.BusChannelStride), samples_(samples) {
    data_.assign(static_cast<size_t>(stride_ * buses), std::vector<float>(static_cast<size_t>(samples), 0.0f));
    for (auto& channel : data_) pointers_.push_back(channel.data());
  }
  float** Pointers() { return pointers_.data(); }
  std::vector<float>& Channel(int32_t bus, int32_t c) { return data_[static_cast<size_t>(bus * stride_ + c)]; }
  float& At(int32_t bus, int32_t c, int32_t i) { return Channel(bus, c)[static_cast<size_t>(i)]; }
  void Fill(float value) {
    for (auto& channel : data_) std::fill(channel.begin(), channel.end(), value);
  }
  int32_t Samples() const { return samples_; }

 private:
  int32_t stride_;
  int32_t samples_;
  std::vector<std::vector<float>> data_;
  std::vector<float*> pointers_;
};

inline void QueueNote(ZAudioPlugin& plugin, int32_t offset, uint8_t note) {
  const uint8_t message[4] = {0x90, note, 100, 0};
  plugin.ScheduleMIDIEvent(offset, message);
}
