// The product's editor painted by the software drawer, as its window's
// repaint paints it, with no display (the product's module made on a
// recording window system, the editor opened through the plug-in's
// hooks, its pictures decoded from the module's embedded images):
//
//   BM_EditorRepaint/size:N      the whole panel at N x N (600, 1200):
//                                background, cube, strips, knobs, menus,
//                                texts, the top bar
//   BM_BackgroundCopy/size:N     a plain copy of a bitmap of that size,
//                                the floor any repaint stands on
//   BM_EditorOpen                the editor built again from the layout
//                                (pictures already decoded and scaled
//                                variants cached by the registry)
//
// Before the runs the program prints the first open in the process with
// its first paint, the images' decoding included. The aim: a full repaint at 600 x 600 under
// 8 ms, a third of a 25 ms GUI tick (an estimate of what leaves the tick
// room for the rest).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "bench/ZBenchSkip.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/editor/ZPluginEditor.h"
#include "tests/gui/binding/ZProductBinding.h"
#include "system/ZTickService.h"
#include "tests/support/ZRecordingWindowSystem.h"

namespace {

std::unique_ptr<testsupport::ProductBinding> gHost;

ZPluginEditor* Editor() { return dynamic_cast<ZPluginEditor*>(gHost->Product().EditorWindow.get()); }

void BM_EditorRepaint(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  ZPluginEditor* editor = Editor();
  if (editor == nullptr) {
    state.SkipWithError("the editor did not open");
    return;
  }
  editor->SetBounds(0, 0, n, n);
  editor->PerformLayout();
  ZBitmap picture(n, n);
  ZDrawerToZBitmap drawer(&picture);
  for (auto _ : state) {
    editor->PaintSubtree(drawer, ZRect{0, 0, n - 1, n - 1});
    benchmark::DoNotOptimize(picture.Pixels());
  }
  state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_EditorRepaint)->ArgName("size")->Arg(600)->Arg(1200)->Unit(benchmark::kMillisecond);

void BM_BackgroundCopy(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  ZBitmap source(n, n), target(n, n);
  source.Fill(ZColor(0xFF202224u));
  const size_t bytes = static_cast<size_t>(n) * n * sizeof(uint32_t);
  for (auto _ : state) {
    std::memcpy(target.Pixels(), source.Pixels(), bytes);
    benchmark::DoNotOptimize(target.Pixels());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_BackgroundCopy)->ArgName("size")->Arg(600)->Arg(1200)->Unit(benchmark::kMillisecond);

void BM_EditorOpen(benchmark::State& state) {
  CustomPlugin& product = gHost->Product();
  for (auto _ : state) {
    product.DestroyPluginWindow();
    if (!product.CreateEditor()) {
      state.SkipWithError("the editor did not open");
      return;
    }
  }
}
BENCHMARK(BM_EditorOpen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The program is the host's user-interface thread: the GUI tick waits
  // while it paints, opens and closes.
  ZUserInterfaceGuard ui;
  gHost = std::make_unique<testsupport::ProductBinding>(new testsupport::RecordingWindowSystem());
  if (!gHost->Made()) {
    std::fprintf(stderr, "bench_editor: the product could not be made\n");
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  bool opened = gHost->Product().CreateEditor();
  // The pictures are decoded when first drawn: the first paint belongs to
  // the first open.
  if (ZPluginEditor* editor = Editor(); editor != nullptr) {
    editor->SetBounds(0, 0, 600, 600);
    editor->PerformLayout();
    ZBitmap picture(600, 600);
    ZDrawerToZBitmap drawer(&picture);
    editor->PaintSubtree(drawer, ZRect{0, 0, 599, 599});
  } else {
    opened = false;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("first open and paint at 600 x 600, the images' decoding included: %.1f ms%s\n", ms, opened ? "" : " (failed)");
  if (zbench::RunBenchmarks(argc, argv) != 0) return 1;
  gHost->Product().DestroyPluginWindow();
  gHost.reset();
  return 0;
}
