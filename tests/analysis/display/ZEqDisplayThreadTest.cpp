// A real dynamics engine's side-chain filter processing blocks on its own
// thread while the user-interface thread drags bands, widens one while
// listening, listens to regions and paints: the sanitizer sees no race and
// the processing thread never waits for the equalizer's lock.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "analysis/ZDynamicsEngine.h"
#include "analysis/display/ZSideChainEqDisplay.h"
#include "core/ZLockWaits.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "tests/support/ZRecordingDrawer.h"
#include "tests/support/ZSignal.h"

namespace eq_display_thread_test {
namespace {

using Event = ZControlEvent;

TEST(ZEqDisplayThreads, EditsListensAndPaintsBesideTenThousandBlocks) {
  ZCountingCriticalSection lock;
  ZDynamicsEngine engine;
  ZSideChainFilter& filter = engine.sideChain;
  filter.equalizer.Lock = &lock;
  filter.equalizerEnabled = true;
  filter.SetSampleRate(48000.0);
  ZSideChainFilterState state;
  filter.ConfigureState(state);
  for (int32_t i = 0; i < filter.equalizer.Bands.Count(); ++i) filter.equalizer.Bands[i].Enabled = true;

  ZControl root;
  auto* editor = new ZGraphEditor(&root, ZString("Equalizer"));
  editor->ClientRect = ZRect{0, 0, 600, 300};
  editor->UpdatePlotLayout();
  ZSideChainEqDisplay display(filter.equalizer);
  display.AddTo(*editor);
  for (ZGraph* g : std::initializer_list<ZGraph*>{&display.LeftCurve, &display.RightCurve, &display.Points,
                                                  &display.Listen})
    g->UpdateMapping(*editor);

  constexpr int32_t kBlocks = 10000;
  std::atomic<bool> started{false}, done{false};
  std::thread audio([&] {
    ZLockWaits::Watch(pthread_self());
    started = true;
    std::vector<float> block(64);
    for (int32_t b = 0; b < kBlocks; ++b) {
      for (int32_t i = 0; i < 64; ++i) block[i] = static_cast<float>(std::sin((b * 64 + i) * 0.05));
      filter.Process(state, block.data(), block.data(), 64, true);
    }
    done = true;
  });
  while (!started) std::this_thread::yield();

  const auto send = [&](ZGraph& graph, int32_t type, ZPoint p, uint8_t modifiers) {
    Event e;
    e.type = type;
    e.x = p.x;
    e.y = p.y;
    e.modifiers = modifiers;
    graph.OnEvent(*editor, e);
  };
  const ZRect plot = editor->plot;
  ZRecordingDrawer drawer;
  drawer.clip = plot;
  int32_t round = 0;
  while (!done) {
    ZPoint p;
    {
      ZLockGuard hold(&lock, true, 0);
      const ZEqBand& band = filter.equalizer.Bands[round % 6];
      p = ZPoint{static_cast<int32_t>(display.Points.mapping.MapX(band.X)),
                 static_cast<int32_t>(display.Points.mapping.MapY(band.Y))};
    }
    send(display.Points, Event::kLeftDown, p, 0);
    send(display.Points, Event::kMove, ZPoint{p.x + 3 - (round % 7), p.y + 2 - (round % 5)}, Event::kLeftButton);
    send(display.Points, Event::kMove, ZPoint{p.x, p.y - 4}, Event::kAltKey | Event::kShiftKey);
    send(display.Points, Event::kLeftUp, p, 0);
    send(display.Listen, Event::kLeftDown, ZPoint{plot.left + round % 500, plot.top + 30}, Event::kShiftKey);
    send(display.Listen, Event::kMove, ZPoint{plot.left + (round * 7) % 500, plot.top + 60}, 0);
    send(display.Listen, Event::kLeftUp, ZPoint{0, 0}, 0);
    for (ZGraph* g : std::initializer_list<ZGraph*>{&display.LeftCurve, &display.Points, &display.Listen})
      g->Paint(*editor, drawer);
    ++round;
  }
  audio.join();
  ZLockWaits::WatchNobody();
  EXPECT_GT(round, 0);
  EXPECT_EQ(lock.Waits().Totals().waits, 0) << "the processing thread waited";
  // Every skipped block's request was kept: after the last edit a block designs.
  std::vector<float> block(64, 0.0f);
  filter.Process(state, block.data(), block.data(), 64, true);
  EXPECT_FALSE(filter.equalizer.NeedsUpdate.load());
  std::printf("%d editing rounds beside %d blocks; %lld blocks ran unequalized while an edit held the lock\n", round,
              kBlocks, static_cast<long long>(filter.equalizerSkips));
}

double Rms(const float* x, int32_t n) {
  double sum = 0.0;
  for (int32_t i = 0; i < n; ++i) sum += static_cast<double>(x[i]) * x[i];
  return std::sqrt(sum / n);
}

// A drag of band 0 from 1 kHz to the column of 2 kHz reaches the audio:
// the processing thread's detector input for a 2 kHz sine changes by the
// curve's response there.
TEST(ZEqDisplayThreads, ADraggedBandReachesTheDetectorInput) {
  ZCriticalSection lock;
  ZDynamicsEngine engine;
  ZSideChainFilter& filter = engine.sideChain;
  filter.equalizer.Lock = &lock;
  filter.equalizerEnabled = true;
  filter.SetSampleRate(48000.0);
  for (int32_t i = 1; i < filter.equalizer.Bands.Count(); ++i) filter.equalizer.Bands[i].Enabled = false;
  ZEqBand& band = filter.equalizer.Bands[0];
  band.Enabled = true;
  band.Type = static_cast<int32_t>(ZEqBandType::Peak);
  band.X = std::log10(1000.0);
  band.Y = 6.0;
  filter.equalizer.SnapBands();
  filter.equalizer.NeedsUpdate.store(true);

  ZControl root;
  auto* editor = new ZGraphEditor(&root, ZString("Equalizer"));
  editor->ClientRect = ZRect{0, 0, 600, 300};
  editor->UpdatePlotLayout();
  ZSideChainEqDisplay display(filter.equalizer);
  display.AddTo(*editor);
  display.Points.UpdateMapping(*editor);
  display.LeftCurve.UpdateMapping(*editor);
  const auto send = [&](int32_t type, ZPoint p) {
    Event e;
    e.type = type;
    e.x = p.x;
    e.y = p.y;
    e.modifiers = type == Event::kMove ? Event::kLeftButton : 0;
    return display.Points.OnEvent(*editor, e);
  };
  const ZGraphMapping& m = display.Points.mapping;
  const ZPoint from{static_cast<int32_t>(m.MapX(band.X)), static_cast<int32_t>(m.MapY(band.Y))};
  const auto column = static_cast<int32_t>(std::lround(m.MapX(std::log10(2000.0))));
  ASSERT_TRUE(send(Event::kLeftDown, from));
  send(Event::kMove, ZPoint{column, from.y});
  send(Event::kLeftUp, ZPoint{column, from.y});
  EXPECT_NEAR(band.X, std::log10(2000.0), m.xUnitsPerPixel) << "within one pixel's worth";
  // The design reads the current values, which the editor's owner copies.
  {
    ZLockGuard hold(&lock);
    band.CopyToCurrent();
  }
  filter.equalizer.NeedsUpdate.store(true);

  const std::vector<float> sine = testsupport::Sine(48000, 2000.0, 48000.0, 0.5);
  std::vector<float> out(sine.size());
  std::thread audio([&] {
    ZSideChainFilterState state;
    filter.ConfigureState(state);
    for (size_t at = 0; at < sine.size(); at += 480)
      filter.Process(state, sine.data() + at, out.data() + at, 480, true);
  });
  audio.join();
  display.LeftCurve.Refresh();
  const double expected = display.LeftCurve.ResponseDb(std::log10(2000.0));
  const double measured = 20.0 * std::log10(Rms(out.data() + 24000, 24000) / Rms(sine.data() + 24000, 24000));
  EXPECT_NEAR(measured, expected, 0.1);
  EXPECT_GT(measured, 5.0) << "the peak is at 2 kHz now";
}

}  // namespace
}  // namespace eq_display_thread_test
