// The MIDI learn tests' plug-in: a stereo gain with MIDI controllers and
// note controllers, built into the test program and as a module that the
// host tests load.
//
//   Gain    continuous 0..1, linear: output = input x Gain (processing
//           value of each sub-block), default 1
//   Switch  a switch without effect on the sound (toggle targets)
//   Level   continuous 0..1 without effect on the sound (a second target)
//
// 32 MIDI controllers and 32 note controllers (MIDIControllerCount before
// Initialize sets another number). Its sub-object factory makes the MIDI
// learn kinds, for kModulator a test modulator whose MIDI part is a
// trigger that counts the notes it is handed (the modulators' road), and
// for kArpeggiator the test arpeggiator below.
#pragma once

#include <atomic>
#include <cstdint>

#include "params/ZPercentParameter.h"
#include "params/ZSwitchParameter.h"
#include "modulation/ZPluginSubObjects.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZMIDITrigger.h"

class ZTestMidiPlugin : public ZAudioPlugin {
 public:
  explicit ZTestMidiPlugin(const ZPluginCreationRecord& record);

  void DefineParameters() override;
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t samples) override;
  int32_t GetPluginTailSize() const override { return 0; }

  ZPercentParameter Gain;
  ZSwitchParameter Switch;
  ZPercentParameter Level;
};

// The test modulator's trigger: every note it is handed (after its own
// checks) counts; Enabled is on.
class ZTestTrigger : public ZMIDITrigger {
 public:
  ZTestTrigger() { Enabled = 1; }
  void Trigger() override { triggers.fetch_add(1, std::memory_order_relaxed); }
  std::atomic<int32_t> triggers{0};
};

// The test arpeggiator: it takes the plug-in's input notes and pedal
// while routes is on, with its Channel setting in channel; its processor
// part counts the notes it is handed.
class ZTestArpeggiatorPart : public ZMIDIProcessorBase {
 public:
  void ProcessNote(ZMIDINote& note) override {
    (void)note;
    ++notes;
  }
  int32_t notes = 0;
};

class ZTestArpeggiator : public ZPluginSubObject {
 public:
  ZMIDIProcessorBase* MIDIPart() override { return &part; }
  bool RoutesNotes() const override { return routes; }
  int32_t RoutingChannel() const override { return channel; }
  ZTestArpeggiatorPart part;
  bool routes = true;
  int32_t channel = 0;
};

// Installs the test plug-in's sub-object factory (once per process).
void InstallTestMidiSubObjects();
