// The side-chain equalizer's graph items painted at 1015 x 400 with six
// bands through the software drawer, beside one 512-sample block of the
// side-chain filter at 48 kHz (10.7 ms of audio). The paint's longest hold
// of the equalizer's lock (the band handles hold it shared for their whole
// paint, the curves while they copy the design) is reported as
// "longest_hold_us"; an edit's hold is one band change. Target: a hold
// well under a millisecond, so that a block finding the lock busy is rare.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/ZSideChainFilter.h"
#include "analysis/display/ZSideChainEqDisplay.h"
#include "core/ZLock.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/graphedit/ZGraphEditor.h"

namespace {

constexpr double kRate = 48000.0;

struct Scene {
  Scene() : editor(new ZGraphEditor(&root, ZString("Equalizer"))), display(filter.equalizer), picture(1015, 400) {
    filter.equalizer.Lock = &lock;
    filter.equalizerEnabled = true;
    filter.SetSampleRate(kRate);
    filter.ConfigureState(state);
    for (int32_t i = 0; i < filter.equalizer.Bands.Count(); ++i) {
      ZEqBand& band = filter.equalizer.Bands[i];
      band.Enabled = true;
      band.Y = (i % 2 == 0 ? 6.0 : -4.0);
      band.Selected = i == 2;
    }
    filter.equalizer.SnapBands();
    filter.equalizer.NeedsUpdate.store(true);
    editor->ClientRect = ZRect{0, 0, 1014, 399};
    editor->UpdatePlotLayout();
    editor->plot = ZRect{0, 0, 1014, 399};
    display.AddTo(*editor);
    for (ZGraph* g : Items()) g->UpdateMapping(*editor);
  }
  std::vector<ZGraph*> Items() {
    return {&display.AreaItem, &display.Listen, &display.RightCurve, &display.LeftCurve, &display.Points};
  }
  // Every item, as the view paints them; returns the longest lock hold in
  // microseconds: the band handles' whole paint, or a curve's refresh (the
  // copy of the design, with the pending redesign), timed on its own.
  double Paint(ZDrawer& drawer) {
    double longest = 0.0;
    const auto timed = [&longest](auto&& work) {
      const auto start = std::chrono::steady_clock::now();
      work();
      longest = std::max(longest,
                         std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    };
    timed([&] { display.LeftCurve.Refresh(); });
    for (ZGraph* g : Items()) {
      if (g == &display.Points) {
        timed([&] { g->Paint(*editor, drawer); });
      } else {
        g->Paint(*editor, drawer);
      }
    }
    return longest;
  }
  ZCriticalSection lock;
  ZSideChainFilter filter;
  ZSideChainFilterState state;
  ZControl root;
  ZGraphEditor* editor;
  ZSideChainEqDisplay display;
  ZBitmap picture;
};

void EqGraphFullPaint(benchmark::State& state) {
  Scene scene;
  ZDrawerToZBitmap drawer(&scene.picture);
  double longest = 0.0;
  for (auto _ : state) {
    scene.picture.Fill(ZColor(0xFF202830u));
    // A redesign pending, as after an edit: the curves run it under the lock.
    scene.filter.equalizer.NeedsUpdate.store(true);
    longest = std::max(longest, scene.Paint(drawer));
    benchmark::DoNotOptimize(scene.picture.Pixel(500, 200));
  }
  state.counters["longest_hold_us"] = longest;
}

void SideChainBlock512(benchmark::State& state) {
  Scene scene;
  std::vector<float> block(512);
  for (int32_t i = 0; i < 512; ++i) block[i] = static_cast<float>(std::sin(i * 0.05));
  for (auto _ : state) {
    scene.filter.Process(scene.state, block.data(), block.data(), 512, true);
    benchmark::DoNotOptimize(block.data());
  }
  state.counters["budget_us"] = 512.0 / kRate * 1e6;
}

BENCHMARK(EqGraphFullPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(SideChainBlock512)->Unit(benchmark::kMicrosecond);

}  // namespace
