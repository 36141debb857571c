/*
 * Builds a modular host's per-voice state in raw memory and takes it through starting and
 * processing a voice. The state mirrors the run list it was constructed from, one part for each
 * entry, so it has to be made after the build and is refused after the next one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <vector>

#include "ZModularHostSupport.h"
#include "plugin/ZMIDINote.h"
#include "plugin/modular/ZVoiceStateComposite.h"

namespace modular_voice_test {

namespace {

// Constructs in two passes: a null address only yields the size in bytes, the second call builds
// the state in memory of that size. The caller deletes the result.
ZModularVoiceState* NewVoiceState(ZAudioPluginModular& host) {
  const int32_t size = host.ConstructVoiceState(nullptr);
  void* memory = ::operator new(static_cast<size_t>(size));
  EXPECT_EQ(host.ConstructVoiceState(memory), size);
  return static_cast<ZModularVoiceState*>(memory);
}

ZMIDINote NoteOn(int8_t number) {
  ZMIDINote note;
  note.Kind = ZMIDINote::kNoteOn;
  note.Note = number;
  note.Value = 0.5;
  return note;
}

TEST(ZModularVoice, PartsAreAlignedAndModulesWithoutStateGetAnEmptyOne) {
  ZTestModularHost host;
  PrepareHost(host);
  for (int32_t l = 0; l < 3; ++l) host.PutGain(l, 0, 1.0f);
  host.BuildRunList(true);
  ZModularVoiceState* state = NewVoiceState(host);
  ASSERT_EQ(state->PartCount, 3);
  for (int32_t i = 0; i < 3; ++i) {
    // Compares remainders rather than testing for zero, because plain operator new need not return
    // a multiple of 32. Equal remainders mean each part lies a multiple of 32 bytes from the
    // state's start.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&state->Part(i)) % 32, reinterpret_cast<uintptr_t>(state) % 32) << i;
    EXPECT_EQ(state->Part(i).Owner, host.RunListEntry(i).Slot->Module.get());
  }
  EXPECT_TRUE(host.StartVoice(NoteOn(60), state));

  std::vector<float> in0 = testsupport::Noise(256, 1), in1 = testsupport::Noise(256, 2);
  std::vector<float> out0(256), out1(256);
  float* in[2] = {in0.data(), in1.data()};
  float* out[2] = {out0.data(), out1.data()};
  // A module without a voice road answers 3, and so does the graph.
  EXPECT_EQ(host.ProcessVoice(nullptr, state, in, out, 256, false), ZAudioPlugin::kVoiceUnsupported);
  delete state;
}

TEST(ZModularVoice, AModuleOutsideItsNoteRangePassesItsInput) {
  ZTestModularHost host;
  PrepareHost(host);
  ZModuleSlot& slot = host.PutGain(0, 0, 0.5f);
  // Note 60 is below 70, so the gain of 0.5 must not touch the voice: the output equals the input
  // exactly.
  slot.NoteMin = 70;
  host.BuildRunList(true);
  ZModularVoiceState* state = NewVoiceState(host);
  EXPECT_TRUE(host.StartVoice(NoteOn(60), state));
  EXPECT_EQ(state->Part(0).TakesPart, 0);
  std::vector<float> in0 = testsupport::Noise(256, 1), in1 = testsupport::Noise(256, 2);
  std::vector<float> out0(256), out1(256);
  float* in[2] = {in0.data(), in1.data()};
  float* out[2] = {out0.data(), out1.data()};
  for (const bool own : {false, true}) {
    EXPECT_EQ(host.ProcessVoice(nullptr, state, in, out, 256, own), ZAudioPlugin::kVoiceProcessed);
    EXPECT_EQ(out0, in0);
    EXPECT_EQ(out1, in1);
  }

  // Any build makes the state stale.
  host.BuildRunList(false);
  EXPECT_EQ(host.ProcessVoice(nullptr, state, in, out, 256, false), ZAudioPlugin::kVoiceUnsupported);
  // Note 80 would be within the range, so the refusal comes from the stale state and not from the
  // note.
  EXPECT_FALSE(host.StartVoice(NoteOn(80), state));
  delete state;
}

}  // namespace

}  // namespace modular_voice_test
