// The crossover analyzer of a real multiband plug-in: its set-up from the
// plug-in's buses, its feeds from input, side chain and output block by
// block, and its settings node in the saved state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../SettingsXmlSupport.h"
#include "analysis/ZAnalyzerHub.h"
#include "ZMultibandTestPlugins.h"
#include "system/ZBlockStream.h"
#include "tests/support/ZSignal.h"

namespace multiband_analyzer_test {

namespace {

using namespace settingsxml;
using testsupport::Sine;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 256;
// One bin of a 4096-point FFT at 48 kHz is 11.71875 Hz wide. A tone at a whole multiple falls on
// the middle of its bin, so 40 * kBinHz = 468.75 Hz has its peak in bin 40.
constexpr double kBinHz = kRate / 4096.0;

// Copies the spectrum of the entry's first method and channel, half the FFT size in values, and
// returns the index of the largest. The channel's lock is held until the return, so the copy is of
// one consistent spectrum. Of equal values the lowest bin wins.
int64_t LoudestBin(ZSpectrumAnalyzer& a, int32_t entry) {
  ZAnalyzerChannel& channel = a.Entry(entry);
  ZLockGuard guard(&channel.Lock);
  std::vector<float> s(static_cast<size_t>(a.FftSize() / 2));
  channel.Method(0, 0)->Get(s.data(), static_cast<int32_t>(s.size()));
  return std::max_element(s.begin(), s.end()) - s.begin();
}

TEST(ZMultibandAnalyzer, SetUpFromTheBusesAndFedFromInputAndSideChainBlockByBlock) {
  struct Case {
    int32_t inputBuses;
    uint8_t capabilities;
    int32_t source;
  };
  // A second input bus adds the side-chain sources to the capabilities and moves the default
  // source from 2 to 3.
  const Case cases[] = {{1, ZSpectrumAnalyzer::kInputSources, 2},
                        {2, ZSpectrumAnalyzer::kInputSources | ZSpectrumAnalyzer::kSideChainSources, 3}};
  for (const Case& c : cases) {
    ZTestMultiband plugin(2);
    plugin.SetBusCounts(c.inputBuses, 1);
    PrepareMultiband(plugin, kRate);
    ZSpectrumAnalyzer& a = plugin.CrossoverAnalyzer;
    EXPECT_EQ(plugin.Analyzer, &a);
    EXPECT_EQ(a.Capabilities, c.capabilities);
    EXPECT_EQ(a.Source.load(), c.source);
    EXPECT_FLOAT_EQ(a.Alpha, 0.3f);
    EXPECT_EQ(a.FftSize(), 4096) << "updated by the set-up";
  }

  ZTestMultiband plugin(2);
  plugin.SetBusCounts(2, 1);
  PrepareMultiband(plugin, kRate);
  ZSpectrumAnalyzer& a = plugin.CrossoverAnalyzer;
  a.Source = 4;
  // Only the left channels are to be analyzed. Both right channels carry a tone at bin 300, so a
  // mix-up of channels would show as 300 instead of 40 or 100.
  a.AnalyzerChannelMode = ZSpectrumAnalyzer::kLeft;
  // No editor is open in this test, so the analyzer has to be told to work while hidden.
  a.EnableWhenHidden = true;
  // Input and side chain told apart by the bin of their tone.
  std::vector<float> in[4] = {Sine(4096, 40 * kBinHz, kRate, 0.5), Sine(4096, 300 * kBinHz, kRate, 0.5),
                              Sine(4096, 100 * kBinHz, kRate, 0.5), Sine(4096, 300 * kBinHz, kRate, 0.5)};
  std::vector<float> out[2] = {std::vector<float>(4096), std::vector<float>(4096)};
  for (int32_t at = 0; at < 4096; at += kBlock) {
    float* inputs[4] = {in[0].data() + at, in[1].data() + at, in[2].data() + at, in[3].data() + at};
    float* outputs[2] = {out[0].data() + at, out[1].data() + at};
    plugin.ProcessBasicPlugin(inputs, outputs, kBlock);
    // Sixteen blocks of 256 samples make up one FFT length, so the first frame appears with the
    // block at 3840 and not earlier.
    ASSERT_EQ(a.Entry(0).Level(0).frames, at + kBlock == 4096 ? 1 : 0) << at;
  }
  EXPECT_EQ(LoudestBin(a, 0), 40) << "entry 0 from the input";
  EXPECT_EQ(LoudestBin(a, 1), 100) << "entry 1 from the side chain";
}

TEST(ZMultibandAnalyzer, ATapAnalyzerIsSetUpWithThePluginAndFedOncePerBlock) {
  ZTestMultiband plugin(1);
  ZAnalyzerHub hub;
  ZSpectrumAnalyzer tapAnalyzer;
  tapAnalyzer.Capabilities = ZSpectrumAnalyzer::kInputSources;
  tapAnalyzer.Source = 2;  // input only: the tapped block is input and output
  tapAnalyzer.AnalyzerChannelMode = ZSpectrumAnalyzer::kLeft;
  tapAnalyzer.EnableWhenHidden = true;
  tapAnalyzer.OverlapPow = 0;
  std::vector<float> left = Sine(4096, 64 * kBinHz, kRate, 0.5), right(4096, 0.0f);
  // The analyzer sits in the fourth tap while the ones before it have none set here, so both the
  // set-up and the feed have to look past them.
  hub.Taps[3].Analyzer = &tapAnalyzer;
  hub.HasTapRecords = true;
  hub.Active = true;
  // The hub has to be attached before the set-up, which hands the tapped analyzer the plug-in's
  // processing lock and brings its FFT size up to date.
  plugin.AnalyzerHub = &hub;
  PrepareMultiband(plugin, kRate);
  EXPECT_EQ(tapAnalyzer.OwnerLock, &plugin.ProcessingLock());
  EXPECT_EQ(tapAnalyzer.FftSize(), 4096) << "updated by the plug-in's set-up";

  for (int32_t at = 0; at < 4096; at += kBlock) {
    ZAnalyzerTap& tap = hub.Taps[3];
    tap.Channels[0] = left.data() + at;
    tap.Channels[1] = right.data() + at;
    // Collected tells how many samples wait in the tap. FeedAnalyzers sets it back to zero, which
    // is what makes the second call in the same block do nothing.
    tap.Collected = kBlock;
    plugin.FeedAnalyzers();
    EXPECT_EQ(tap.Collected, 0) << "what was collected is handed over once";
    plugin.FeedAnalyzers();  // nothing new collected: nothing fed
  }
  EXPECT_EQ(tapAnalyzer.Entry(0).Level(0).frames, 1) << "4096 samples, each fed once";
  EXPECT_EQ(LoudestBin(tapAnalyzer, 0), 64);
  // The hub and the tapped analyzer are declared after the plug-in and so are destroyed before it.
  // Clearing the pointer keeps the plug-in's destructor from meeting a hub that is gone.
  plugin.AnalyzerHub = nullptr;
}

// The first part loads a state from XML, the second saves it in both formats and loads it into
// another plug-in, and the last loads a state that has no analyzer node.
TEST(ZMultibandAnalyzer, TheStateRoundTripsTheAnalyzerAndAStateWithoutItLeavesItAlone) {
  const char* xml =
      R"(<s><CrossoverAnalyzer2 FFTSizePow="13" Source="4" WindowType="Blackman"><AP2 Enabled="1" Line="0.5"/></CrossoverAnalyzer2></s>)";
  const std::unique_ptr<ZDataNode> document = FromXml(xml);
  ZTestMultiband plugin(2);
  plugin.SetBusCounts(2, 1);
  PrepareMultiband(plugin, kRate);
  plugin.Store(Reading(*document));
  ZSpectrumAnalyzer& a = plugin.CrossoverAnalyzer;
  // The state holds the exponent, so 13 stands for an FFT of 2^13 = 8192 points.
  EXPECT_EQ(a.FFTSizePow, 13);
  EXPECT_EQ(a.FftSize(), 8192) << "the load is followed by an update";
  EXPECT_EQ(a.Source.load(), 4);
  EXPECT_EQ(a.WindowType, 3);
  EXPECT_TRUE(a.AnalysisMethodEnabled[2]);
  // The state has a node for method 2 alone, and after the load method 0 is off.
  EXPECT_FALSE(a.AnalysisMethodEnabled[0]);
  EXPECT_FLOAT_EQ(a.DisplaySettings[2].Line, 0.5f);
  EXPECT_FLOAT_EQ(a.Alpha, 0.3f) << "the owner's alpha is the default";

  for (const bool asXml : {true, false}) {
    ZDataNode node(ZString("TestMultibandsettings"));
    plugin.Store(Writing(node));
    ZBlockStream stream;
    if (asXml)
      node.SaveXml(stream, false, false);
    else
      node.SaveZbx(stream, false);
    ZDataNode reread;
    ZBlockStream in;
    in.Attach(stream.Data(), stream.GetSize());
    reread.LoadFromStream(in);
    // A newly built plug-in does the loading, so the settings it ends up with can only be its
    // defaults or what was in the stream.
    ZTestMultiband other(2);
    other.SetBusCounts(2, 1);
    PrepareMultiband(other, kRate);
    other.Store(Reading(reread));
    // Both analyzers are saved into nodes of the same name, so a difference can only come from
    // their contents.
    ZDataNode first(ZString("A")), second(ZString("A"));
    a.Store(ZStoreContext{ZStoreContext::kSaving, &first});
    other.CrossoverAnalyzer.Store(ZStoreContext{ZStoreContext::kSaving, &second});
    EXPECT_EQ(first.Compare(second), 0) << (asXml ? "XML" : "ZBX");
  }

  // The value 11 differs both from the 13 loaded before and from the 12 behind the default size of
  // 4096, so a reset to defaults or a repeated load would show.
  a.FFTSizePow = 11;
  plugin.Store(Reading(*FromXml("<s/>")));
  EXPECT_EQ(a.FFTSizePow, 11) << "no analyzer node, no change";
  EXPECT_TRUE(a.AnalysisMethodEnabled[2]);
}

}  // namespace

}  // namespace multiband_analyzer_test
