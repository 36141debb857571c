// The arpeggiator tests' plug-in: a stereo gain with an arpeggiator and one
// test modulator, built into the test program and as a module that the
// host tests load.
//
//   Gain    continuous 0..1, linear: output = input x Gain, default 1
//
// The plug-in receives and sends MIDI. Its sub-object factory makes the
// arpeggiator for kArpeggiator and, for kModulator, a test modulator that
// counts the arpeggiator's restarts (the modulators' ArpReset road). In
// the test program every message the plug-in sends is also recorded with
// its position in the host block (Sent).
#pragma once

#include <atomic>
#include <cstdint>

#include "params/ZPercentParameter.h"
#include "plugin/ZAudioPlugin.h"

class ZArp;

// One message sent to the host: its offset in the host block and bytes.
struct ZArpSentMessage {
  int32_t offset;
  uint8_t bytes[3];
};

class ZTestArpPlugin : public ZAudioPlugin {
 public:
  static constexpr int32_t kSentCapacity = 1 << 16;

  explicit ZTestArpPlugin(const ZPluginCreationRecord& record);

  void DefineParameters() override;
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t samples) override;
  int32_t GetPluginTailSize() const override { return 0; }
  int32_t GenerateMIDIEvent(int32_t offset, const uint8_t* message) override;

  ZArp& Arp();
  // The restarts the test modulator was given.
  int32_t Restarts() const;

  ZPercentParameter Gain;
  // Recording (audio thread; read between blocks); room for kSentCapacity.
  ZArpSentMessage* Sent = nullptr;
  int32_t SentCount = 0;
};

// Installs the test plug-in's sub-object factory (once per process).
void InstallTestArpSubObjects();
