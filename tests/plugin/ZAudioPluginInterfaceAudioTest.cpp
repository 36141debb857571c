// The interface side of one host block: the null first output, channel
// pointer completion with the stand-in buffers, the input guard, the beat
// position moved back by the latency and the denormal modes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ZAudioPluginInterfaceTestPlugin.h"
#include "platform/ZDenormals.h"
#include "plugin/ZAudioPluginInterface.h"

namespace audio_plugin_interface_audio_test {

namespace {

// Host buffers for one block: channels of samples with a recognisable fill.
struct ZBlockBuffers {
  ZBlockBuffers(int32_t channels, int32_t samples, float fill)
      : data(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(samples), fill)) {}
  float* operator[](int32_t i) { return data[static_cast<size_t>(i)].data(); }
  std::vector<std::vector<float>> data;
};

}  // namespace

TEST(ZAudioPluginInterface, ANullFirstOutputProcessesAndWritesNothing) {
  ZAttachedInterface a;
  a.host.UpdateSetup(false);
  ZBlockBuffers in(2, 64, 0.5f);
  in[0][0] = 200000.0f;
  float* inputs[2] = {in[0], in[1]};
  ZBlockBuffers out(1, 64, 7.0f);
  float* outputs[2] = {nullptr, out[0]};
  a.host.Transport.PPQPosition = 8.0;
  a.host.Transport.Tempo = 120.0;
  a.host.ReportLatency(480);
  a.host.ProcessAudio(inputs, outputs, 64);
  EXPECT_EQ(outputs[0], nullptr);
  EXPECT_EQ(outputs[1], out[0]);
  EXPECT_EQ(in[0][0], 200000.0f);  // no input guard ran
  for (float v : out.data[0]) ASSERT_EQ(v, 7.0f);
  EXPECT_EQ(a.host.Transport.PPQPosition, 8.0);
  EXPECT_EQ(a.host.SilentInput().Data(), nullptr);  // nothing grown
}

TEST(ZAudioPluginInterface, CompleteChannelPointersFillsMissingChannels) {
  // Plug-in channel count 2 in slots of 2 per bus, two buses.
  ZAttachedInterface a;
  a.host.UpdateSetup(false);
  ASSERT_EQ(a.plugin->HostChannelCount, 2);
  ASSERT_EQ(a.plugin->BusChannelStride, 2);
  ZBlockBuffers host(4, 32, 0.25f);
  float* const h0 = host[0];
  float* const h1 = host[1];
  float* const h2 = host[2];
  struct Case {
    const char* what;
    bool input;
    int32_t hostChannels;
    float* slots[4];
    // Expected: 'h' = the host pointer given, 'p' = the pointer before it,
    // 's' = the stand-in buffer, '0'..'3' a given host channel.
    const char* expected;
  };
  const Case cases[] = {
      {"mono input feeds both", true, 1, {h0, nullptr, h2, nullptr}, "0022"},
      {"mono output, second channel discarded", false, 1, {h0, nullptr, h2, nullptr}, "0s2s"},
      {"stereo with a null second channel", true, 2, {h0, nullptr, h2, h1}, "0021"},
      {"null first pointer: whole bus stands in", true, 2, {nullptr, h1, h2, nullptr}, "ss22"},
      {"null first pointer of an output bus", false, 2, {h0, h1, nullptr, nullptr}, "01ss"},
      {"host gives more than the plug-in takes", true, 6, {h0, h1, h2, nullptr}, "0122"},
  };
  for (const Case& c : cases) {
    float* slots[4] = {c.slots[0], c.slots[1], c.slots[2], c.slots[3]};
    a.host.CompleteChannelPointers(slots, c.hostChannels, 2, c.input, 32);
    const float* standIn = c.input ? a.host.SilentInput().Data() : a.host.DiscardOutput().Data();
    ASSERT_NE(standIn, nullptr) << c.what;
    for (int32_t k = 0; k < 4; ++k) {
      const char e = c.expected[k];
      const float* want = e == 's' ? standIn : host[e - '0'];
      EXPECT_EQ(slots[k], want) << c.what << ", slot " << k;
    }
  }
  // Both stand-ins are 32-byte aligned, silent and large enough.
  for (const ZHostChannelBuffer* b : {&a.host.SilentInput(), &a.host.DiscardOutput()}) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b->Data()) % 32, 0u);
    EXPECT_GE(b->Capacity(), 32);
    for (int32_t i = 0; i < b->Capacity(); ++i) ASSERT_EQ(b->Data()[i], 0.0f);
  }
}

TEST(ZAudioPluginInterface, NoHostChannelsLeavesThePointersAlone) {
  ZAttachedInterface a;
  a.host.UpdateSetup(false);
  float* slots[2] = {nullptr, nullptr};
  a.host.CompleteChannelPointers(slots, 0, 1, true, 64);
  EXPECT_EQ(slots[0], nullptr);
  EXPECT_EQ(slots[1], nullptr);
  EXPECT_EQ(a.host.SilentInput().Data(), nullptr);
}

TEST(ZAudioPluginInterface, StandInBuffersGrowOnlyForALongerBlockAndStaySilent) {
  ZAttachedInterface a;
  a.host.UpdateSetup(false);
  float* slots[2];
  slots[0] = nullptr;
  a.host.CompleteChannelPointers(slots, 1, 1, true, 100);
  const float* first = a.host.SilentInput().Data();
  EXPECT_EQ(a.host.SilentInput().Capacity(), 128);
  for (int32_t n : {64, 128, 1, 100}) {
    slots[0] = nullptr;
    a.host.CompleteChannelPointers(slots, 1, 1, true, n);
    EXPECT_EQ(a.host.SilentInput().Data(), first) << n;
  }
  slots[0] = nullptr;
  a.host.CompleteChannelPointers(slots, 1, 1, true, 129);
  EXPECT_EQ(a.host.SilentInput().Capacity(), 256);
  for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(a.host.SilentInput().Data()[i], 0.0f);
  // Small blocks get exactly what they ask for.
  ZHostChannelBuffer small;
  small.Ensure(2);
  EXPECT_EQ(small.Capacity(), 2);
  small.Ensure(3);
  EXPECT_EQ(small.Capacity(), 4);
}

TEST(ZAudioPluginInterface, AnInputThatStartsAboveTheLimitIsSilencedForTheWholeBlock) {
  ZAttachedInterface a;
  a.host.SetChannelCounts(2, 2);
  a.host.UpdateSetup(false);
  const int32_t n = 256;
  ZBlockBuffers in(2, n, 0.001f);
  in[0][0] = 200000.0f;   // whole channel zeroed
  in[1][0] = 0.5f;
  in[1][10] = 200000.0f;  // only the first sample counts: left as it is
  ZBlockBuffers out(2, n, 0.0f);
  float* inputs[2] = {in[0], in[1]};
  float* outputs[2] = {out[0], out[1]};
  a.host.ProcessAudio(inputs, outputs, n);
  for (float v : in.data[0]) ASSERT_EQ(v, 0.0f);
  EXPECT_EQ(in[1][0], 0.5f);
  EXPECT_EQ(in[1][10], 200000.0f);
  EXPECT_EQ(in[1][11], 0.001f);

  // A negative start counts by its magnitude; exactly the limit does not.
  ZBlockBuffers edge(2, n, 0.25f);
  edge[0][0] = -100000.5f;
  edge[1][0] = 100000.0f;
  float* edgeInputs[2] = {edge[0], edge[1]};
  a.host.ProcessAudio(edgeInputs, outputs, n);
  for (float v : edge.data[0]) ASSERT_EQ(v, 0.0f);
  EXPECT_EQ(edge[1][0], 100000.0f);
  EXPECT_EQ(edge[1][1], 0.25f);
}

TEST(ZAudioPluginInterface, TheBeatPositionMovesBackByTheReportedLatency) {
  struct Case {
    double beat;
    int32_t latency;
    double tempo;
    int32_t numerator;
    double expectBeat;
    double expectBar;
    int32_t expectNumerator;
  };
  const Case cases[] = {
      {8.0, 480, 120.0, 4, 7.98, 4.0, 4},     // the worked example
      {8.0, 0, 120.0, 4, 8.0, -1.0, 4},       // no latency: untouched
      {-1.0, 480, 120.0, 4, -1.0, -1.0, 4},   // no position: untouched
      {13.5, 480, 120.0, 0, 13.48, 12.0, 4},  // no numerator: 4
      {10.0, 4800, 60.0, 3, 9.9, 9.0, 3},
      {8.0, 480, -1.0, 4, 8.0, -1.0, 4},      // no tempo: the shift is unknown
  };
  for (const Case& c : cases) {
    ZAttachedInterface a;
    a.host.UpdateSetup(false);
    a.host.ReportLatency(c.latency);
    a.host.Transport.Reset();
    a.host.Transport.PPQPosition = c.beat;
    a.host.Transport.Tempo = c.tempo;
    a.host.Transport.TimeSigNumerator = c.numerator;
    ZBlockBuffers in(2, 16, 0.0f), out(2, 16, 0.0f);
    float* inputs[2] = {in[0], in[1]};
    float* outputs[2] = {out[0], out[1]};
    a.host.ProcessAudio(inputs, outputs, 16);
    EXPECT_NEAR(a.host.Transport.PPQPosition, c.expectBeat, 1e-12) << c.beat << " " << c.latency;
    EXPECT_EQ(a.host.Transport.BarStartPPQ, c.expectBar) << c.beat << " " << c.latency;
    EXPECT_EQ(a.host.Transport.TimeSigNumerator, c.expectNumerator) << c.beat << " " << c.latency;
  }
}

TEST(ZAudioPluginInterface, ProcessAudioSwitchesDenormalsOffOnTheCallingThread) {
  ZAttachedInterface a;
  a.host.UpdateSetup(false);
  const uint32_t saved = ZDenormals::SaveModes();
  ZDenormals::SetFlushToZero(false);
  ZDenormals::SetDenormalsAreZero(false);
  ZBlockBuffers in(2, 8, 0.0f), out(2, 8, 0.0f);
  float* inputs[2] = {in[0], in[1]};
  float* outputs[2] = {out[0], out[1]};
  a.host.ProcessAudio(inputs, outputs, 8);
  EXPECT_TRUE(ZDenormals::FlushToZero());
  EXPECT_TRUE(ZDenormals::DenormalsAreZero());
  // Also when the block ends at once for a missing output.
  ZDenormals::SetFlushToZero(false);
  ZDenormals::SetDenormalsAreZero(false);
  float* none[2] = {nullptr, nullptr};
  a.host.ProcessAudio(inputs, none, 8);
  EXPECT_TRUE(ZDenormals::FlushToZero());
  ZDenormals::RestoreModes(saved);
}

}  // namespace audio_plugin_interface_audio_test
