// Processing context records as a host builds them: the instance found
// through its private data, audio through the channel pointer fields, MIDI
// through the nodes, and the transport through the effect's handle.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "AaxTestEffect.h"
#include "AaxTestHost.h"
#include "hosts/aax/AaxConstants.h"

namespace aax_process_test {

namespace {

using namespace aax;
using namespace aaxtest;

// One instance's context record and the host storage behind its fields.
struct HostRecord {
  // The slots point into this same object, so a record must stay where it was built: a copy would
  // still refer to the original's buffers. The side-chain and bypass slots stay null.
  explicit HostRecord(TestEffect& effect) {
    effect.InitFieldData(kFieldPrivate, privateData, sizeof privateData);
    inputs = {in[0].data(), in[1].data()};
    outputs = {out[0].data(), out[1].data()};
    slots[kFieldInput] = inputs.data();
    slots[kFieldOutput] = outputs.data();
    // A slot holds the address of the length and not the length itself, so the block size can
    // change without rebuilding the record.
    slots[kFieldLength] = &length;
    // Cast to the interface before it becomes void*, because the processing code turns the slot
    // back into that interface type and the two must match.
    slots[kFieldMidiIn] = static_cast<IMidiInputNode*>(&midiIn);
    slots[kFieldMidiOut] = static_cast<IMidiOutputNode*>(&midiOut);
    slots[kFieldPrivate] = privateData;
    // Channel 0 holds 1 to 4 and channel 1 holds 11 to 14, so a swapped channel or frame gives a
    // different number.
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < 4; ++i) in[c][static_cast<size_t>(i)] = static_cast<float>(c * 10 + i + 1);
  }

  std::array<std::array<float, 4>, 2> in{};
  std::array<std::array<float, 4>, 2> out{};
  std::array<float*, 2> inputs{};
  std::array<float*, 2> outputs{};
  int32_t length = 4;
  TestMidiInput midiIn;
  TestMidiOutput midiOut;
  alignas(8) unsigned char privateData[8] = {};
  void* slots[kFieldCount] = {};
};

TEST(AaxProcess, ProcedureRunsEachRecordOfTheRunOnItsOwnInstance) {
  TestController controller;
  TestEffect a(1), b(1);
  a.Initialize(&controller, nullptr);
  b.Initialize(&controller, nullptr);
  a.values[0] = 0.5;
  // Written directly to get past the clamp. If bypass were ignored, b's last sample would be 14 *
  // 2 = 28 instead of 14.
  b.values[0] = 2.0;
  b.UpdateParameterNormalizedValue(kBypassId, 1.0);
  HostRecord ra(a), rb(b);
  // The second packet has the earlier timestamp, so the checks below also show that packets are
  // echoed in list order and not sorted by time.
  ra.midiIn.packets.push_back(MidiPacket{3, 4, {0x90, 60, 100, 0}, 0, {0, 0, 0}});
  ra.midiIn.packets.push_back(MidiPacket{0, 4, {0x80, 60, 0, 0}, 0, {0, 0, 0}});

  const ContextRecord run[] = {ra.slots, rb.slots};
  const ProcessProc process = &TestEffect::ProcessCallback;
  // The end pointer is one past the last record, so run + 2 covers both.
  process(run, run + 2);

  EXPECT_EQ(a.processed, 1);
  EXPECT_EQ(b.processed, 1);
  EXPECT_EQ(ra.out[0][0], 0.5f);
  // The input sample is 14 and the gain is 0.5.
  EXPECT_EQ(ra.out[1][3], 7.0f);
  EXPECT_EQ(rb.out[1][3], 14.0f);  // bypassed: unity
  ASSERT_EQ(ra.midiOut.posted.size(), 2u);
  EXPECT_EQ(ra.midiOut.posted[0].timestamp, 4u);
  EXPECT_EQ(ra.midiOut.posted[0].data[0], 0x90);
  EXPECT_EQ(ra.midiOut.posted[1].data[0], 0x80);
  EXPECT_TRUE(rb.midiOut.posted.empty());

  process(run, run);  // an empty run touches nothing
  EXPECT_EQ(a.processed, 1);
}

TEST(AaxProcess, TransportHandleReadsTheHostTransport) {
  TestTransport transport;
  transport.tempo = 98.5;
  transport.numerator = 7;
  transport.denominator = 8;
  transport.playing = true;
  // The product is taken before the division, which gives six and a half quarters; 13 / 2 on its
  // own would round down to 6.
  transport.ticks = kTicksPerQuarter * 13 / 2;
  transport.looping = true;
  transport.loopStart = kTicksPerQuarter;
  transport.loopEnd = kTicksPerQuarter * 5;
  transport.failSampleLocation = true;
  TestEffect effect(1);
  effect.Initialize(nullptr, &transport);

  HostTransport& t = effect.Transport();
  double tempo = 0.0;
  int32_t n = 0, d = 0;
  bool playing = false, looping = false;
  // The sample starts at -1 so that the check after the failed query can show that it was not
  // written.
  int64_t ticks = 0, start = 0, end = 0, sample = -1;
  EXPECT_EQ(t.GetTempo(&tempo), kResultOk);
  EXPECT_EQ(t.GetMeter(&n, &d), kResultOk);
  EXPECT_EQ(t.IsPlaying(&playing), kResultOk);
  EXPECT_EQ(t.GetTickPosition(&ticks), kResultOk);
  EXPECT_EQ(t.GetLoopPosition(&looping, &start, &end), kResultOk);
  // One failing query must not affect the others, which is why only the sample location is made to
  // fail.
  EXPECT_NE(t.GetSampleLocation(&sample), kResultOk);
  EXPECT_EQ(tempo, 98.5);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(d, 8);
  EXPECT_TRUE(playing);
  EXPECT_EQ(static_cast<double>(ticks) / kTicksPerQuarter, 6.5);
  EXPECT_TRUE(looping);
  EXPECT_EQ(end / kTicksPerQuarter, 5);
  EXPECT_EQ(sample, -1);

  effect.Uninitialize();
  // The handle outlives the host's transport: after Uninitialize it answers with an error instead
  // of calling through the old pointer.
  EXPECT_EQ(effect.Transport().GetTempo(&tempo), kErrorNoObject);
}

}  // namespace

}  // namespace aax_process_test
