// The sonogram: the ring of the last frames, the gradient's exact colours,
// what makes every row render again and what does not, tiles after a
// shrink, off and on again, and frames arriving on a real thread while
// the view paints (no allocation in the receiver, frames dropped counted).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include "analysis/ZAnalyzerChannel.h"
#include "analysis/ZSpectrumAnalyzer.h"
#include "ZEqDisplayTestSupport.h"
#include "analysis/display/ZSonogram.h"
#include "analysis/display/ZSpectrumAnalyzerGraphs.h"
#include "core/ZLockWaits.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZRecordingDrawer.h"

namespace sonogram_test {
namespace {

struct View : ZGraphView {
  explicit View(int32_t height) { plot = ZRect{0, 0, 199, height - 1}; }
  void AddGraph(ZGraph*, int32_t) override {}
  void RemoveGraph(ZGraph*) override {}
};

struct Drawer : ZRecordingDrawer {
  Drawer() { clip = ZRect{0, 0, 199, 299}; }
  ZColor GetColor(int32_t) override { return ZColor(0xFFFFFFFFu); }
};

// Frames whose every value is the frame's number (a stand-in spectrum).
struct Counting : ZSonogram {
  void GetSpectrum(float* out) override {
    std::fill(out, out + kPoints, static_cast<float>(++frames));
  }
  int frames = 0;
};

TEST(ZSonogram, TheGradientsExactColours) {
  const ZColor g[5] = {ZColor(0x00000000u), ZColor(0xFF143C78u), ZColor(0xFFBE6E00u), ZColor(0xFFFFBE00u),
                       ZColor(0xFFFFFFFFu)};
  EXPECT_EQ(AnalyzerGradientColour(g, 0.0).Word(), 0x00000000u) << "the floor is G0";
  // 0.5: s = 2.5, t = round(127.5) = 128, each channel (G3 x 128 + G2 x 127) >> 8.
  const uint32_t a = (0xFFu * 128 + 0xFFu * 127) >> 8, r = (0xFFu * 128 + 0xBEu * 127) >> 8,
                 gr = (0xBEu * 128 + 0x6Eu * 127) >> 8, b = (0x00u * 128 + 0x00u * 127) >> 8;
  EXPECT_EQ(AnalyzerGradientColour(g, 0.5).Word(), a << 24 | r << 16 | gr << 8 | b);
  EXPECT_EQ(AnalyzerGradientColour(g, 0.8).Word(), 0xFFFFFFFFu) << "from 0.8 on G4";
  EXPECT_EQ(AnalyzerGradientColour(g, 3.0).Word(), 0xFFFFFFFFu);
}

TEST(ZSonogram, TheRingShowsTheLastFramesAndRendersOnlyWhatChanged) {
  ZSpectrumAnalyzer analyzer;
  Counting s;
  s.Analyzer = &analyzer;
  View view(100);
  s.UpdateMapping(view);
  Drawer d;
  ZAnalyzerChannel& entry = analyzer.Entry(0);
  s.OnSpectrum(entry);
  EXPECT_EQ(s.frames, 0) << "nothing received before the first paint";
  s.Paint(view, d);
  ASSERT_EQ(s.LineCount(), 100);
  EXPECT_EQ(s.TileCount(), 2);
  const int64_t full = s.RowsRendered();
  EXPECT_EQ(full, 100);
  for (int i = 0; i < 30; ++i) s.OnSpectrum(entry);
  s.Paint(view, d);
  EXPECT_EQ(s.RowsRendered() - full, 30) << "only the new rows";
  for (int i = 0; i < 71; ++i) s.OnSpectrum(entry);
  s.Paint(view, d);
  EXPECT_EQ(s.Line(s.Oldest())[0], 2.0f) << "after 101 frames the first has scrolled out";
  EXPECT_EQ(s.Line((s.Oldest() + 99) % 100)[0], 101.0f) << "the newest at the bottom";

  // A burst longer than the ring renews every row once.
  int64_t before = s.RowsRendered();
  for (int i = 0; i < 150; ++i) s.OnSpectrum(entry);
  s.Paint(view, d);
  EXPECT_EQ(s.RowsRendered() - before, 100);
  EXPECT_EQ(s.Line(s.Oldest())[0], 152.0f);

  // A gradient colour renders every row again; a new view type does not.
  before = s.RowsRendered();
  analyzer.ColorGradient[2] = ZColor(0xFF00FF00u);
  s.Paint(view, d);
  EXPECT_EQ(s.RowsRendered() - before, 100);
  int32_t type = 1;
  s.Links.viewType = &type;
  before = s.RowsRendered();
  s.Paint(view, d);
  EXPECT_EQ(s.RowsRendered() - before, 0);

  // 130 rows, then 60: three tiles, then one.
  View tall(130), shorter(60);
  s.UpdateMapping(tall);
  s.Paint(tall, d);
  EXPECT_EQ(s.TileCount(), 3);
  s.UpdateMapping(shorter);
  s.Paint(shorter, d);
  EXPECT_EQ(s.TileCount(), 1);
  EXPECT_EQ(s.LineCount(), 60);

  // Off, then on: empty until painted, then all zeros.
  s.Clear();
  EXPECT_EQ(s.LineCount(), 0);
  s.OnSpectrum(entry);
  s.Paint(shorter, d);
  for (int32_t r = 0; r < 60; ++r) ASSERT_EQ(s.Line(r)[0], 0.0f) << r;
}

TEST(ZSonogram, FramesFromAnotherThreadNeitherAllocateNorWait) {
  ZSpectrumAnalyzer analyzer;
  Counting s;
  s.Analyzer = &analyzer;
  View view(120);
  s.UpdateMapping(view);
  Drawer d;
  s.Paint(view, d);
  ZAnalyzerChannel& entry = analyzer.Entry(0);
  std::atomic<bool> done{false};
  int64_t allocations = -1;
  std::thread audio([&] {
    ZAllocationScope scope;
    for (int i = 0; i < 20000; ++i) s.OnSpectrum(entry);
    allocations = scope.Count();
    done = true;
  });
  int paints = 0;
  while (!done) {
    s.Paint(view, d);
    ++paints;
  }
  audio.join();
  s.Paint(view, d);
  EXPECT_EQ(allocations, 0);
  std::printf("%d paints beside 20000 frames; %lld frames dropped (lock held or 256 pending)\n", paints,
              static_cast<long long>(s.FramesDropped()));
  EXPECT_EQ(s.Line((s.Oldest() + 119) % 120)[0], static_cast<float>(s.frames)) << "the last frame arrived";
}

// Ten seconds of a tone fed at 48 kHz on a processing thread while a view
// paints about 60 times a second of that audio: the receiver never waits
// for the sonogram's lock and the feed allocates nothing.
TEST(ZSonogram, TenSecondsFedBesideAPaintingView) {
  InstallAnalyzerGraphs();
  ZCriticalSection processing;
  ZSpectrumAnalyzer analyzer;
  analyzer.OwnerLock = &processing;
  analyzer.SonogramEnabled = true;
  analyzer.OverlapPow = 0;
  analyzer.FFTSizePow = 10;
  eqdisplaytest::HeadlessEditor headless(ZRect{0, 0, 400, 200});
  analyzer.AttachGraphView(*headless.editor);
  // Binding the zoom lays the control out anew; headless, its client is set by hand.
  headless.editor->ClientRect = ZRect{0, 0, 400, 200};
  headless.editor->UpdatePlotLayout();
  analyzer.Update(48000.0, true);
  auto* set = dynamic_cast<ZSpectrumAnalyzerGraphs*>(analyzer.GraphSet());
  ASSERT_NE(set, nullptr);
  ZSonogram& sonogram = set->Sonogram;
  sonogram.SetVisible(true);
  sonogram.UpdateMapping(*headless.editor);
  Drawer d;
  sonogram.Paint(*headless.editor, d);
  ASSERT_GT(sonogram.LineCount(), 0);

  constexpr int32_t kBlock = 512, kBlocks = 48000 * 10 / kBlock;
  const std::vector<float> tone = testsupport::Sine(kBlock * 4, 1000.0, 48000.0, 0.5);
  std::atomic<bool> done{false};
  std::atomic<int32_t> fed{0}, paints{0};
  int64_t allocations = -1;
  std::thread audio([&] {
    ZLockWaits::Watch(pthread_self());
    {
      ZAllocationScope scope;
      for (int32_t b = 0; b < kBlocks; ++b) {
        const float* channels[2] = {tone.data() + (b % 4) * kBlock, tone.data() + (b % 4) * kBlock};
        analyzer.FeedSources(channels, channels, channels, kBlock, 2);
        fed = b + 1;
        // Paced by the view (about 60 paints a second of audio), as a
        // host's blocks and the editor's ticks keep step.
        while (paints.load() * 800 < fed.load() * kBlock - 4800) std::this_thread::yield();
      }
      allocations = scope.Count();
    }
    done = true;
  });
  // One paint per 800 samples fed (60 a second of audio).
  while (!done) {
    if (fed.load() * kBlock >= paints * 800) {
      sonogram.Paint(*headless.editor, d);
      ++paints;
    } else {
      std::this_thread::yield();
    }
  }
  audio.join();
  ZLockWaits::WatchNobody();
  sonogram.Paint(*headless.editor, d);
  EXPECT_EQ(allocations, 0) << "the feed and the receiver allocate nothing";
  EXPECT_EQ(sonogram.LockWaits().Totals().waits, 0);
  EXPECT_GT(analyzer.Entry(0).Level(0).frames, 400);
  std::printf("%d paints beside 10 s of audio: %lld frames, %lld dropped\n", paints.load(),
              static_cast<long long>(analyzer.Entry(0).Level(0).frames),
              static_cast<long long>(sonogram.FramesDropped()));
}

}  // namespace
}  // namespace sonogram_test
