// Cost of a formatted text beside the plain text layout of the same
// characters: a help text of about 2 KB parsed, laid out and painted at
// 400 pixels wide, against the same characters (tags removed) wrapped and
// drawn in one font at the same width. Both run in each round of one
// benchmark, so a shared machine's load meets both alike; the counters give
// each side's time per round and their ratio (expected within 5 times: the
// formatted text adds parsing, runs, rows and a second measuring pass of
// every cell).
//
// Fonts are the Roboto faces copied into a private machine folder, the
// style is the built-in one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "graphics/ZBitmap.h"
#include "graphics/ZControlDrawer.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZFont.h"
#include "gui/stml/ZStmlDocument.h"
#include "tests/support/ZStmlHelpText.h"
#include "tests/support/ZTestBaseStyle.h"

namespace {

constexpr int32_t kStmlWidth = 400;
constexpr int32_t kStmlHeight = 600;

struct StmlBench {
  StmlBench() {
    for (const char* file : {"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Italic.ttf"}) machine.Install(file);
    machine.StartEngine();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
    style.Initialize(nullptr);
    drawer.style = &style;
    drawer.stateFlags = 1;
    markup = ZString::FromCString((std::string(testsupport::kStmlHelpPreamble) + testsupport::kStmlHelpBody).c_str());
    plain = ZString::FromCString(testsupport::kStmlHelpBody);
    plain.MarkupToPlainText();
  }

  void PaintStml() {
    ZStmlDocument document;
    document.SetText(markup);
    ZPaintStml(document, drawer, {0, 0, kStmlWidth - 1, kStmlHeight - 1}, false, -1, ZColor());
  }

  void PaintPlain() {
    drawer.DrawAlignedText(drawer.GetFont(0), {0, 0, kStmlWidth - 1, kStmlHeight - 1}, plain, 0,
                           ZColor(0xFFC0C0C0u), kDrawAlphaBlend);
  }

  testsupport::FontMachine machine;
  testsupport::TestBaseStyle style;
  ZBitmap bitmap{kStmlWidth, kStmlHeight};
  ZDrawerToZBitmap target{&bitmap};
  ZControlDrawer drawer{&target, ZPoint{0, 0}};
  ZString markup;
  ZString plain;
};

StmlBench& Bench() {
  static StmlBench bench;
  return bench;
}

void StmlHelpTextAgainstPlainText(benchmark::State& state) {
  StmlBench& bench = Bench();
  using Clock = std::chrono::steady_clock;
  Clock::duration stml{};
  Clock::duration plain{};
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    bench.PaintStml();
    const Clock::time_point t1 = Clock::now();
    bench.PaintPlain();
    const Clock::time_point t2 = Clock::now();
    stml += t1 - t0;
    plain += t2 - t1;
    benchmark::DoNotOptimize(bench.bitmap.Pixels());
  }
  const double rounds = static_cast<double>(state.iterations());
  const double stmlUs = std::chrono::duration<double, std::micro>(stml).count() / rounds;
  const double plainUs = std::chrono::duration<double, std::micro>(plain).count() / rounds;
  state.counters["stml_us"] = stmlUs;
  state.counters["plain_us"] = plainUs;
  state.counters["ratio"] = plainUs > 0.0 ? stmlUs / plainUs : 0.0;
  state.counters["markup_bytes"] = bench.markup.Length();
}
BENCHMARK(StmlHelpTextAgainstPlainText)->Unit(benchmark::kMicrosecond);

// The parse alone, for the share of the whole it takes.
void StmlHelpTextParse(benchmark::State& state) {
  StmlBench& bench = Bench();
  for (auto _ : state) {
    ZStmlDocument document;
    document.SetText(bench.markup);
    benchmark::DoNotOptimize(document.blocks.data());
  }
}
BENCHMARK(StmlHelpTextParse)->Unit(benchmark::kMicrosecond);

}  // namespace
