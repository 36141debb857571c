/*
 * Applies one gain to each block, routes the two channels, and echoes the notes it receives.
 * DefineParameters sets up the values that ProcessBasicPlugin reads on each call. ProcessNote
 * keeps the count of held notes that the gate reads there, so a note must be processed before the
 * samples it should let through. The free functions at the end create the plug-in and describe its
 * module.
 */
#include "tests/hosts/plugin/ZTestGainPlugin.h"

#include <cmath>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "hosts/ZPluginModule.h"
#include "params/ZBoundValue.h"
#include "plugin/ZMIDINote.h"
#include "plugin/ZPluginDescription.h"
#include "tests/support/ZTestPluginModule.h"

namespace {

// The position is the value: ProcessBasicPlugin compares Channels.Get() with 1 for Swap and 2 for
// Mono, so reordering these names would change the routing.
const char* const kChannelItems[] = {"Stereo", "Swap", "Mono"};

}  // namespace

ZTestGainPlugin::ZTestGainPlugin(const ZPluginCreationRecord& record)
    : ZAudioPlugin(record),
      Gain(ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0)),
      Trim(ConstructDecibelValue(ZValueReference(0.0), -12.0, 12.0)) {
  MaxChannels = 2;
  // No automatic gain or other processing options: what comes out is the
  // gain's work alone.
  ProcessingOptionsEnabled = false;
  ReceivesMIDI = true;
  SendsMIDI = true;
}

void ZTestGainPlugin::DefineParameters() {
  Gain.Part().SetRange(-24.0, 24.0);
  Gain.Part().SetDefault(0.0);
  Gain.Part().StoreRaw(0.0);
  Gain.InitContinuous(this, ZString("Gain"), ZString("Gain"), ZString());
  Gate.InitSwitch(this, ZString("Gate"), ZString("Gate"), ZString(), false);
  Channels.InitList(this, ZString("Channels"), ZString("Channels"), ZString(), 0);
  Channels.Value().SetItems(kChannelItems, 3);
  Trim.Part().SetRange(-12.0, 12.0);
  Trim.Part().SetDefault(0.0);
  Trim.Part().StoreRaw(0.0);
  Trim.InitContinuous(this, ZString("Left Output Trim Level Control"), ZString("Trim"), ZString());
  ZAudioPlugin::DefineParameters();
}

// Cost: one power per sub-block, then two multiplies per sample and channel.
void ZTestGainPlugin::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t samples) {
  // Decibels become a factor, 10^(dB/20): 0 dB gives 1 and -24 dB about 0.063. A gate that is on
  // with no note held gives 0 instead.
  const float gain = (Gate.IsOn() && heldNotes_ == 0) ? 0.0f : static_cast<float>(std::pow(10.0, Gain.Processing() / 20.0));
  const float* left = inputs[0];
  // With one channel both sides read the same input, so Swap and Mono leave the sound as it is.
  const float* right = ChannelCount > 1 ? inputs[1] : inputs[0];
  float* outLeft = outputs[0];
  float* outRight = ChannelCount > 1 ? outputs[1] : nullptr;
  const int32_t mode = Channels.Get();
  for (int32_t i = 0; i < samples; ++i) {
    // Both inputs are read before either output is written, so sharing a buffer between input and
    // output does no harm.
    float l = left[i] * gain;
    float r = right[i] * gain;
    if (mode == 1) {
      const float t = l;
      l = r;
      r = t;
    } else if (mode == 2) {
      l = r = 0.5f * (l + r);
    }
    outLeft[i] = l;
    if (outRight != nullptr) outRight[i] = r;
  }
}

void ZTestGainPlugin::ProcessNote(ZMIDINote& note) {
  if (note.Kind == ZMIDINote::kNoteOn) ++heldNotes_;
  // A note-off without its note-on must not take the count to -1, which is not 0 and would keep
  // the gate open.
  if (note.Kind == ZMIDINote::kNoteOff && heldNotes_ > 0) --heldNotes_;
  // The last argument knows only on or off, so pressure would go out as a note-off if it were
  // echoed.
  if (note.Kind != ZMIDINote::kPressure)
    GenerateNote(note.SampleOffset, note.Channel, note.Note, note.Value, note.Kind == ZMIDINote::kNoteOn);
  ZAudioPlugin::ProcessNote(note);
}

// --- what the module says about its plug-in

ZAudioPlugin* CreateCustomPlugin(const ZPluginDescription& description) {
  return testsupport::CreateTestPlugin<ZTestGainPlugin>(description);
}

void ZDescribePluginModule(ZPluginModuleInfo& info) {
  static const testsupport::ZTestModuleIdentity kIdentity = {
      "SolmerionTestGain",
      "https://www.dravenko.example/SolmerionTestGain",
      {0x5A, 0x54, 0x47, 0x6E, 0x54, 0x65, 0x73, 0x74,
       0x53, 0x6F, 0x6C, 0x6D, 0x47, 0x61, 0x69, 0x6E},
      {'Z', 'T', 'G', 'n'}, "1.5", 66816, 0x32353F2B};
  testsupport::DescribeTestModule(info, kIdentity);
}
