// Cost of a full repaint of a plug-in editor's window under an X server:
// a tree of 40 controls filling themselves, then the copy to the server,
// at the sizes of two editors (1015 x 773 and 1667 x 735). In software
// through shared memory (MIT-SHM) and through the connection (XPutImage),
// the copy alone beside it, and as an OpenGL frame ended with glFinish.
// Each ends when the server has the pixels (a round trip), so the times are
// what a frame costs the GUI thread. The counter share_of_60Hz_frame puts
// each beside the 16.7 ms of a frame at 60 Hz; the copy alone is expected
// under a quarter of it.
//
// Without DISPLAY the program runs itself again under an X server of its
// own (tools/xvfb-test.sh, a screen of 1920 x 1200), as the tests do.
#include <benchmark/benchmark.h>
// The GUI module's scope brings gtest, which must come before Xlib's
// macros (None, Bool).
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/ZBenchSkip.h"
#include "graphics/ZControlDrawer.h"
#include "gui/controls/ZControl.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZX11PixelTransfer.h"
#include "gui/windows/ZX11SharedImage.h"
#include "gui/windows/ZX11WindowData.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "system/ZTickService.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZGuiModuleScope.h"

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int32_t kColumns = 8;
constexpr int32_t kRows = 5;

class SolidControl : public ZControl {
 public:
  SolidControl(ZControl* parent, uint32_t argb) : ZControl(parent), colour_(argb) {}
  void PaintContent(ZControlDrawer& drawer) override {
    drawer.FillRectangle(ZRect{0, 0, Width() - 1, Height() - 1}, colour_, kDrawCopy);
  }

 private:
  ZColor colour_;
};

// The GUI module with its window system, made once for the program.
struct PaintBench {
  PaintBench() {
    scope.Module().InitGUI();
    system = dynamic_cast<ZX11WindowSystem*>(scope.Gui().WindowSystem());
  }
  // The benchmarks run on the program's main thread, the user-interface
  // thread, which holds the lock that every window-system call needs.
  ZUserInterfaceGuard ui;
  testsupport::GuiModuleScope scope;
  ZX11WindowSystem* system = nullptr;
};
std::unique_ptr<PaintBench> gBench;

PaintBench& Bench() {
  if (gBench == nullptr) gBench = std::make_unique<PaintBench>();
  return *gBench;
}

// A shown window of the size with its window fill and 40 controls in a
// grid (the window fill shows between them).
std::unique_ptr<SolidControl> MakeEditor(ZX11WindowSystem& system, int32_t width, int32_t height, int32_t openGL) {
  ZGuiSettings::OpenGLMode = openGL;
  auto window = std::make_unique<SolidControl>(nullptr, 0xFF202830u);
  window->SetBounds(0, 0, width, height);
  const int32_t cellW = width / kColumns;
  const int32_t cellH = height / kRows;
  for (int32_t i = 0; i < kColumns * kRows; ++i) {
    auto* c = new SolidControl(window.get(), 0xFF000000u | static_cast<uint32_t>(i * 0x050B13));
    c->SetBounds((i % kColumns) * cellW + 2, (i / kColumns) * cellH + 2, cellW - 4, cellH - 4);
  }
  system.CreateWindow(*window, ZString("Editor"), true, ZPoint{0, 0}, width, height, false);
  system.ShowWindow(*window);
  XSync(system.Display(), False);
  return window;
}

ZX11WindowData& RecordOf(ZControl& window) {
  return *static_cast<ZX11WindowData*>(window.PlatformData.FindObject(ZWindowSystem::kWindowDataTag));
}

void FrameCounters(benchmark::State& state, double totalMs) {
  const double perFrame = totalMs / static_cast<double>(state.iterations());
  state.counters["ms"] = perFrame;
  state.counters["share_of_60Hz_frame"] = perFrame / kFrameMs;
}

// Paint and copy, whole window; arguments: width, height, shared memory.
void BM_SoftwareRepaint(benchmark::State& state) {
  PaintBench& b = Bench();
  const auto width = static_cast<int32_t>(state.range(0));
  const auto height = static_cast<int32_t>(state.range(1));
  b.system->UseSharedMemory(state.range(2) != 0);
  auto window = MakeEditor(*b.system, width, height, 0);
  double totalMs = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    b.system->InvalidateRect(*window, ZRect{0, 0, width - 1, height - 1});
    b.system->UpdateWindow(*window);
    XSync(b.system->Display(), False);
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  if (RecordOf(*window).LastCopyShared != (state.range(2) != 0)) state.SkipWithError("the copy took the other path");
  FrameCounters(state, totalMs);
  window.reset();
  b.system->UseSharedMemory(true);
}

// The copy alone of the painted back buffer, whole window.
void BM_SoftwareCopy(benchmark::State& state) {
  PaintBench& b = Bench();
  const auto width = static_cast<int32_t>(state.range(0));
  const auto height = static_cast<int32_t>(state.range(1));
  const bool shared = state.range(2) != 0;
  auto window = MakeEditor(*b.system, width, height, 0);
  b.system->InvalidateRect(*window, ZRect{0, 0, width - 1, height - 1});
  b.system->UpdateWindow(*window);
  ZX11WindowData& data = RecordOf(*window);
  Display* display = b.system->Display();
  const Window target = static_cast<Window>(data.Window);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, target, &attributes);
  // Its segment stays attached until the connection closes (no open flag
  // is handed in): one segment a run, marked for removal already.
  ZX11SharedImage image(display, std::weak_ptr<const bool>());
  if (shared && !image.Reserve(attributes.visual, attributes.depth, width, height)) {
    zbench::Skip(state, "the server attaches no shared memory");
    return;
  }
  GC gc = XCreateGC(display, target, 0, nullptr);
  const uint32_t* pixels = data.BackBuffer.Pixels();
  double totalMs = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (shared)
      image.Put(target, gc, 0, 0, width, height, pixels, width);
    else
      zx11::PutPixels(display, target, gc, 0, 0, width, height, pixels, width);
    XSync(display, False);
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  XFreeGC(display, gc);
  FrameCounters(state, totalMs);
}

// One OpenGL frame of the whole window: the tree painted, glFinish, the
// buffers swapped, the server has them.
void BM_OpenGLFrame(benchmark::State& state) {
  PaintBench& b = Bench();
  const auto width = static_cast<int32_t>(state.range(0));
  const auto height = static_cast<int32_t>(state.range(1));
  auto window = MakeEditor(*b.system, width, height, 1);
  ZX11WindowData& data = RecordOf(*window);
  if (!data.OpenGL.HasContext()) {
    zbench::Skip(state, "no OpenGL context on this server");
    return;
  }
  double totalMs = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    data.OpenGL.BeginFrame(width, height);
    data.OpenGL.SetClipRect(ZRect{0, 0, width - 1, height - 1});
    window->PerformPaintDispatch(data.OpenGL, ZRect{0, 0, width - 1, height - 1});
    glFinish();
    data.OpenGL.EndFrame();
    XSync(b.system->Display(), False);
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  FrameCounters(state, totalMs);
}

void EditorSizes(benchmark::internal::Benchmark* b, bool withPath) {
  for (const auto& [w, h] : {std::pair{1015, 773}, std::pair{1667, 735}}) {
    if (!withPath) {
      b->Args({w, h});
      continue;
    }
    b->Args({w, h, 1});
    b->Args({w, h, 0});
  }
  b->ArgNames(withPath ? std::vector<std::string>{"width", "height", "shm"} : std::vector<std::string>{"width", "height"});
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_SoftwareRepaint)->Apply([](benchmark::internal::Benchmark* b) { EditorSizes(b, true); });
BENCHMARK(BM_SoftwareCopy)->Apply([](benchmark::internal::Benchmark* b) { EditorSizes(b, true); });
BENCHMARK(BM_OpenGLFrame)->Apply([](benchmark::internal::Benchmark* b) { EditorSizes(b, false); });

// Under an X server of the program's own when none is named.
void RunUnderOwnServerWithoutDisplay(char** argv) {
  const char* display = std::getenv("DISPLAY");
  if (display != nullptr && *display != '\0') return;
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return;
  self[n] = '\0';
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  const std::string runner = testsupport::BuiltFile(SOLMERION_XVFB_TEST);
  std::vector<char*> args = {const_cast<char*>(runner.c_str()), const_cast<char*>("-screen"),
                             const_cast<char*>("0"), const_cast<char*>("1920x1200x24"), const_cast<char*>("--"), self};
  for (char** a = argv + 1; *a != nullptr; ++a) args.push_back(*a);
  args.push_back(nullptr);
  execv(runner.c_str(), args.data());
  std::perror("bench_window_paint: could not start tools/xvfb-test.sh");
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  RunUnderOwnServerWithoutDisplay(argv);
  const int status = zbench::RunBenchmarks(argc, argv);
  gBench.reset();
  return status;
}
