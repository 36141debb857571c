// The sample level analyzer on real files that sox writes: windows, their
// peaks and scaling, the marks, the channels, Detail's rounding and a
// damaged file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/envelope/ZSampleLevelAnalyzer.h"
#include "tests/gui/envelope/ZEnvelopeFixture.h"
#include "tests/support/ZAudioTools.h"

namespace sample_level_analyzer_test {
namespace {

using namespace envelope_test;

class SampleLevelAnalyzer : public EnvelopeFixture {
 protected:
  SampleLevelAnalyzer() : folder_(scope_.Temp().Path("audio")) { std::filesystem::create_directories(folder_); }
  // A file from sox's synthesiser: segments of "seconds:amplitude" of a
  // 1 kHz sine, one file per channel list joined with -M.
  std::string Sox(const std::string& name, int rate, const std::vector<std::vector<std::pair<double, double>>>& channels) {
    const std::string out = folder_ + "/" + name;
    std::vector<std::string> merge{"sox"};
    if (channels.size() > 1) merge.push_back("-M");
    for (size_t c = 0; c < channels.size(); ++c) {
      std::vector<std::string> join{"sox"};
      for (size_t i = 0; i < channels[c].size(); ++i) {
        const std::string part = folder_ + "/" + name + "." + std::to_string(c) + "." + std::to_string(i) + ".wav";
        EXPECT_EQ(testsupport::RunAudioTool({"sox", "-n", "-r", std::to_string(rate), "-c", "1", "-b", "32", "-e",
                                             "float", part, "synth", std::to_string(channels[c][i].first), "sine",
                                             "1000", "vol", std::to_string(channels[c][i].second)},
                                            "sox"),
                  "")
            << part;
        join.push_back(part);
      }
      const std::string joined = folder_ + "/" + name + "." + std::to_string(c) + ".wav";
      join.push_back(joined);
      EXPECT_EQ(testsupport::RunAudioTool(join, "sox"), "") << joined;
      merge.push_back(joined);
    }
    merge.push_back(out);
    EXPECT_EQ(testsupport::RunAudioTool(merge, "sox"), "") << out;
    return out;
  }
  // The peak of the samples [from, to) of channel 0 as the analysis takes it.
  static double Peak(const ZSampleBuffer& s, int64_t from, int64_t to) {
    double p = 0.0;
    for (int64_t i = from; i < to && i < s.Length(); ++i) p = std::max(p, std::fabs(double{s.Channel(0)[i]}));
    return p;
  }

  std::string folder_;
};

TEST_F(SampleLevelAnalyzer, OneSecondInTenMillisecondWindowsScaledToTheLoudest) {
  const std::string file = Sox("mono.wav", 48000, {{{0.5, 0.25}, {0.5, 0.8}, {2.0, 0.5}}});
  ZSampleLevelAnalyzer analyzer(*window_, graph_);
  EXPECT_EQ(U(analyzer.Name()), "SampleLevelAnalyzer");
  EXPECT_FALSE(analyzer.View()->Shown) << "hidden until a sample is loaded";
  ASSERT_TRUE(analyzer.LoadFile(zplatform::FromUtf8(file)));
  EXPECT_TRUE(analyzer.View()->Shown);
  EXPECT_EQ(analyzer.View()->XMax, 3.0);
  const ZSampleBuffer& s = analyzer.Sample();
  ASSERT_EQ(s.Length(), 144000);
  ASSERT_EQ(envelope_.Count(), 100);
  double loudest = 0.0;
  for (int i = 0; i < 100; ++i) loudest = std::max(loudest, Peak(s, i * 480, i * 480 + 480));
  for (int i = 0; i < 100; ++i) {
    EXPECT_DOUBLE_EQ(envelope_.Point(i).x, i / 100.0) << i;
    EXPECT_NEAR(envelope_.Point(i).y, Peak(s, i * 480, i * 480 + 480) / loudest, 1e-6) << i;
  }
  EXPECT_NEAR(envelope_.Point(99).y, 1.0, 1e-12) << "the loudest window at MaxY";
  EXPECT_NEAR(envelope_.Point(0).y, 0.25 / 0.8, 1e-3);
  // End before Start empties the envelope; moving it back restores it.
  analyzer.End = 0.0;
  analyzer.Start = 0.5;
  analyzer.Analyse();
  EXPECT_EQ(envelope_.Count(), 0);
  analyzer.End = 1.0;
  analyzer.Analyse();
  EXPECT_EQ(envelope_.Count(), 50);
}

TEST_F(SampleLevelAnalyzer, DetailRoundsPerRateAndNeverStandsStill) {
  struct Case {
    int rate;
    int64_t points;  // windows of 4 (4.41), 5 (4.8) and 1 (0.4 rounds to 0) samples up to the last sample
  };
  for (const Case& c : {Case{44100, 11025}, Case{48000, 48000 / 5}, Case{4000, 3999}}) {
    const std::string file = Sox("rate" + std::to_string(c.rate) + ".wav", c.rate, {{{1.0, 0.5}}});
    ZSampleLevelAnalyzer analyzer(*window_, graph_);
    analyzer.Detail().SetValue(0.0001);
    ASSERT_TRUE(analyzer.LoadFile(zplatform::FromUtf8(file))) << c.rate;
    // e is the last sample at most: one second of a one-second file ends
    // at its last sample, which no window holds.
    EXPECT_EQ(envelope_.Count(), c.points) << c.rate;
  }
}

TEST_F(SampleLevelAnalyzer, ShortLastWindowLeftChannelOnlyAndSecondFileKeepsTheMarks) {
  // 0.995 s: the last 10 ms window holds 240 samples (End beyond the file).
  const std::string shortFile = Sox("short.wav", 48000, {{{0.985, 0.3}, {0.01, 0.9}}});
  ZSampleLevelAnalyzer analyzer(*window_, graph_);
  ASSERT_TRUE(analyzer.LoadFile(zplatform::FromUtf8(shortFile)));
  const ZSampleBuffer& s = analyzer.Sample();
  ASSERT_EQ(s.Length(), 47760);
  ASSERT_EQ(envelope_.Count(), 100);
  EXPECT_NEAR(envelope_.Point(99).y, 1.0, 1e-12) << "the short last window takes its remaining samples' peak";
  EXPECT_NEAR(envelope_.Point(98).y, Peak(s, 98 * 480, 99 * 480) / Peak(s, 99 * 480, 47760), 1e-6);
  analyzer.Start = 0.25;
  analyzer.End = 0.75;
  const std::string stereo = Sox("stereo.wav", 48000, {{{0.5, 0.2}, {0.5, 0.6}}, {{1.0, 1.0}}});
  ASSERT_TRUE(analyzer.LoadFile(zplatform::FromUtf8(stereo)));
  EXPECT_EQ(analyzer.Sample().ChannelCount(), 2);
  EXPECT_EQ(analyzer.Start, 0.25);
  EXPECT_EQ(analyzer.End, 0.75);
  ASSERT_EQ(envelope_.Count(), 50);
  // Left only: the quiet first half below, the louder second at the top.
  EXPECT_NEAR(envelope_.Point(0).y, 0.2 / 0.6, 1e-3);
  EXPECT_NEAR(envelope_.Point(49).y, 1.0, 1e-12);
}

TEST_F(SampleLevelAnalyzer, ADamagedFileShowsTheLoadErrorAndKeepsThePoints) {
  Add(0.0, 0.2);
  Add(1.0, 0.7);
  const std::string damaged = folder_ + "/damaged.wav";
  std::ofstream(damaged, std::ios::binary) << "RIFF\x10\x00\x00\x00WAVEfmt junk";
  ZSampleLevelAnalyzer analyzer(*window_, graph_);
  EXPECT_FALSE(analyzer.LoadFile(zplatform::FromUtf8(damaged)));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text.rfind("Error loading file \"" + damaged + "\".", 0), 0u) << Messages()[0].text;
  EXPECT_EQ(Points(), "(0,0.2)(1,0.7)");
  analyzer.Analyse();
  EXPECT_EQ(Points(), "(0,0.2)(1,0.7)") << "nothing loaded, nothing analysed";
}

}  // namespace
}  // namespace sample_level_analyzer_test
