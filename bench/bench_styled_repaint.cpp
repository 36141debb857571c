// A full repaint of an editor-sized window painted by the textured style,
// beside the 16.7 ms of a 60 Hz frame: an editor-like tree (framed panels,
// 24 knobs on 65-frame strips, 8 trackers, 12 buttons, 6 check boxes,
// value displays and labels) at 1015 x 773 and 1667 x 735.
//
//   BM_SoftwareRepaint    the whole tree through PerformPaintDispatch into
//                         a bitmap (the back buffer's work alone), beside
//                         a plain copy of the finished picture into another
//                         bitmap of its size (copy_ms, and repaint/copy)
//   BM_SoftwareToWindow   the same through an Xvfb window: back buffer,
//                         then the copy to the server, synchronised
//   BM_OpenGLFrame        the window with an OpenGL context: one frame of
//                         the OpenGL drawer on the display's renderer
//                         (llvmpipe under Xvfb), ended with glFinish
//   BM_ElementPainters    one software frame with each control timed on
//                         its own, summed by control type: the share of
//                         the frame each element painter takes
//
// The tree is laid out as an editor's is: the root sized to the asked size
// (a window the host sizes, so not shrunk to its content), then the layout
// pass, which places every control in the window and gives it its visible
// part; the counter "displayed" is the number of controls it left with a
// visible part (all 70 of the tree).
//
// Each measures after one warm-up frame (colourised copies and textures
// made then). Counters: frame_ms, the time of one frame, and budget, its
// ratio to 16.7 ms. The window benchmarks need a display (run under
// tools/xvfb-test.sh) and are skipped without one; OpenGL is skipped when
// the display gives no context. Fonts are the Roboto faces copied into a
// private machine folder, the style is the built-in one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

// Before the X11 headers: Xlib's Status macro would rename the values'
// Status().
#include "bench/ZBenchSkip.h"
#include "tests/support/ZShownValue.h"

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/controls/ZWindowPaintManager.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZX11WindowData.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "system/ZTickService.h"
#include "tests/support/ZGuiModuleScope.h"
#include "tests/support/ZStyledEditor.h"
#include "tests/support/ZTestBaseStyle.h"
#include "tests/support/ZTestFonts.h"

// After the test support, whose test framework names a type None, which
// Xlib defines as a macro.
#include <GL/gl.h>
#include <X11/Xlib.h>

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60.0;
// The knobs show "-3.0 dB" whatever their positions.
testsupport::ShownValue kValues[] = {{0.0, 0.0, "-3.0 dB"}, {0.25, 0.5, "-3.0 dB"}, {0.5, 0.5, "-3.0 dB"},
                                     {0.8, 0.0, "-3.0 dB"}, {1.0, 1.0, "-3.0 dB"}, {0.63, 0.2, "-3.0 dB"}};
ZValuePart* const kValueParts[] = {&kValues[0], &kValues[1], &kValues[2], &kValues[3], &kValues[4], &kValues[5]};
constexpr const char* kTypeNames[] = {"empty",    "nobackground", "window",    "panel",     "control",
                                      "display",  "editor",       "static",    "button",    "captionbutton",
                                      "checkbox", "tracker",      "vtracker",  "rotator",   "knob",
                                      "hscroll",  "vscroll",      "edit",      "switcher",  "value",
                                      "selector", "progressbar",  "tabset",    "menu",      "menubar"};

void ReleaseEditorFirstAtExit();

// The module, fonts and style shared by every benchmark of the run.
struct Editor {
  Editor() {
    scope = std::make_unique<testsupport::GuiModuleScope>();
    std::filesystem::create_directories(std::getenv("TMPDIR"));
    fonts = std::make_unique<testsupport::FontMachine>();
    for (const char* file : {"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Italic.ttf"}) fonts->Install(file);
    fonts->StartEngine();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
    style.Initialize(nullptr);
    testsupport::AddKnobStrip(style, 40);
    if (std::getenv("DISPLAY") != nullptr) {
      scope->Module().InitGUI();
      system = dynamic_cast<ZX11WindowSystem*>(scope->Gui().WindowSystem());
    }
  }
  std::unique_ptr<ZControl> MakeTree(int32_t width, int32_t height) {
    auto window = std::make_unique<testsupport::Styled<ZControl>>(nullptr, 2);
    window->SetStyle(&style);
    // The size the host gives the editor's window: the layout pass keeps
    // it instead of shrinking a window whose content does not stretch to
    // that content's least size.
    window->AutodetectResizableDirections = false;
    window->SetBounds(0, 0, width, height);
    testsupport::BuildStyledEditor(*window, kValueParts, static_cast<int32_t>(std::size(kValueParts)));
    window->PerformLayout();
    return window;
  }
  // The tree as a window of the display, with OpenGL asked for or not;
  // null without a display or, for OpenGL, without a context.
  std::unique_ptr<ZControl> MakeWindow(int32_t width, int32_t height, bool openGL) {
    if (system == nullptr) return nullptr;
    ZGuiSettings::OpenGLMode = openGL ? 1 : 0;
    std::unique_ptr<ZControl> window = MakeTree(width, height);
    system->CreateWindow(*window, ZString("Repaint"), true, ZPoint{0, 0}, width, height, false);
    if (openGL) ReleaseEditorFirstAtExit();
    system->ShowWindow(*window);
    XSync(system->Display(), False);
    auto* data = static_cast<ZX11WindowData*>(window->PlatformData.FindObject(ZWindowSystem::kWindowDataTag));
    if (data == nullptr || data->OpenGL.HasContext() != openGL) {
      system->DestroyWindow(*window);
      return nullptr;
    }
    return window;
  }
  void Frame(ZControl& window) {
    system->InvalidateRect(window, ZRect{0, 0, window.Width() - 1, window.Height() - 1});
    system->UpdateWindow(window);
  }

  // The benchmarks run on the program's main thread, the user-interface
  // thread, which holds the lock that every window-system call needs.
  ZUserInterfaceGuard ui;
  std::unique_ptr<testsupport::GuiModuleScope> scope;
  std::unique_ptr<testsupport::FontMachine> fonts;
  ZTexturedStyle style;
  ZX11WindowSystem* system = nullptr;
};

Editor* gEditor = nullptr;

void ReleaseEditor() {
  delete gEditor;
  gEditor = nullptr;
}

// Released at exit ahead of the OpenGL library's own exit handlers (which
// it registers when the first context is made): the window system and its
// contexts go while the library still stands.
void ReleaseEditorFirstAtExit() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  std::atexit(&ReleaseEditor);
}

Editor& Shared() {
  if (gEditor == nullptr) {
    gEditor = new Editor;
    std::atexit(&ReleaseEditor);
  }
  return *gEditor;
}

// The controls the layout pass left with a visible part.
int32_t DisplayedControls(const ZControl& control) {
  if (!control.IsDisplayed() || control.VisibleRect.right < control.VisibleRect.left ||
      control.VisibleRect.bottom < control.VisibleRect.top)
    return 0;
  int32_t n = 1;
  for (const ZControl* child : control.Children()) n += DisplayedControls(*child);
  return n;
}

template <typename F>
void Measure(benchmark::State& state, F&& frame) {
  frame();  // warm-up
  double total = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  const double perFrame = total / static_cast<double>(state.iterations());
  state.counters["frame_ms"] = perFrame;
  state.counters["budget"] = perFrame / kFrameBudgetMs;
}

void BM_SoftwareRepaint(benchmark::State& state) {
  const auto w = static_cast<int32_t>(state.range(0)), h = static_cast<int32_t>(state.range(1));
  std::unique_ptr<ZControl> window = Shared().MakeTree(w, h);
  ZBitmap buffer(w, h);
  ZDrawerToZBitmap drawer(&buffer);
  Measure(state, [&] {
    window->PerformPaintDispatch(drawer, ZRect{0, 0, w - 1, h - 1});
    benchmark::DoNotOptimize(buffer.Pixel(w / 2, h / 2));
  });
  state.counters["displayed"] = DisplayedControls(*window);
  // The same picture copied whole, as often as the repaint ran (at least
  // 50 times): the floor a repaint of this size stands on.
  ZBitmap copy(w, h);
  const int64_t copies = std::max<int64_t>(50, state.iterations());
  const auto start = std::chrono::steady_clock::now();
  for (int64_t i = 0; i < copies; ++i) {
    ZRect rect{0, 0, w - 1, h - 1};
    int32_t sx = 0, sy = 0;
    copy.CopyRect(rect, buffer, sx, sy);
    benchmark::DoNotOptimize(copy.Pixel(w / 2, h / 2));
    benchmark::ClobberMemory();
  }
  const double copyMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / copies;
  state.counters["copy_ms"] = copyMs;
  state.counters["repaint/copy"] = state.counters["frame_ms"] / copyMs;
}

void BM_SoftwareToWindow(benchmark::State& state) {
  const auto w = static_cast<int32_t>(state.range(0)), h = static_cast<int32_t>(state.range(1));
  if (std::getenv("DISPLAY") == nullptr) {
    zbench::Skip(state, "no display (run under tools/xvfb-test.sh)");
    return;
  }
  std::unique_ptr<ZControl> window = Shared().MakeWindow(w, h, false);
  if (!window) {
    state.SkipWithError("the window did not open");
    return;
  }
  Measure(state, [&] {
    Shared().Frame(*window);
    XSync(Shared().system->Display(), False);
  });
  state.counters["displayed"] = DisplayedControls(*window);
  Shared().system->DestroyWindow(*window);
}

void BM_OpenGLFrame(benchmark::State& state) {
  const auto w = static_cast<int32_t>(state.range(0)), h = static_cast<int32_t>(state.range(1));
  if (std::getenv("DISPLAY") == nullptr) {
    zbench::Skip(state, "no display (run under tools/xvfb-test.sh)");
    return;
  }
  std::unique_ptr<ZControl> window = Shared().MakeWindow(w, h, true);
  if (!window) {
    zbench::Skip(state, "no OpenGL context on this display");
    return;
  }
  Measure(state, [&] {
    Shared().Frame(*window);
    glFinish();
  });
  Shared().system->DestroyWindow(*window);
}

// Each control painted alone, as PerformPaintDispatch would, its time
// summed under its control type.
void TimeSubtree(ZControl& control, ZDrawer& drawer, std::map<int32_t, double>& byType) {
  const ZWindowPaintManager manager;
  const auto start = std::chrono::steady_clock::now();
  if (ZStyles* style = control.GetStyle()) style->UpdateContentInversion(&control);
  manager.PaintControl(control, control.VisibleRect, drawer);
  byType[control.ControlType] +=
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  for (ZControl* child : control.Children()) TimeSubtree(*child, drawer, byType);
}

void BM_ElementPainters(benchmark::State& state) {
  const auto w = static_cast<int32_t>(state.range(0)), h = static_cast<int32_t>(state.range(1));
  std::unique_ptr<ZControl> window = Shared().MakeTree(w, h);
  ZBitmap buffer(w, h);
  ZDrawerToZBitmap drawer(&buffer);
  std::map<int32_t, double> byType;
  TimeSubtree(*window, drawer, byType);  // warm-up
  byType.clear();
  for (auto _ : state) TimeSubtree(*window, drawer, byType);
  const auto n = static_cast<double>(state.iterations());
  for (const auto& [type, ms] : byType)
    if (type >= 0 && type < static_cast<int32_t>(std::size(kTypeNames)))
      state.counters[std::string(kTypeNames[type]) + "_ms"] = ms / n;
}

void EditorSizes(benchmark::internal::Benchmark* b) {
  b->Args({1015, 773})->Args({1667, 735})->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK(BM_SoftwareRepaint)->Apply(EditorSizes);
BENCHMARK(BM_SoftwareToWindow)->Apply(EditorSizes);
BENCHMARK(BM_OpenGLFrame)->Apply(EditorSizes);
BENCHMARK(BM_ElementPainters)->Apply(EditorSizes);
