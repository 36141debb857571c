// What a host pays to load the product and to run more instances of it,
// beside LSP's "Crossover Stereo" (Debian's lsp-plugins-vst), both through
// their VST2 entries in the benchmarks' own host (tools/vst2host/). Each
// figure is taken in a fresh process, as a host that scans or starts meets
// it: this program runs itself once per measure, product and crossover in
// turn (A B A B ...), so a neighbour's load drifting over the run meets
// both alike, and the ratio is taken pair by pair.
//
//   BM_StartupAgainstPeer  per iteration one fresh process of each:
//       dlopen_ms       dlopen of the module alone
//       first_block_ms  from before dlopen to the first 512-sample block
//                       done (entry, effOpen, rate, block size, resume,
//                       one processReplacing)
//   BM_MemoryAgainstPeer   per iteration one fresh process of each: one
//       instance started and run (200 blocks), then kMoreInstances more,
//       each started and run alike; the resident memory they added, per
//       instance (further_instance_mb), the allocator's bytes in use they
//       added, per instance, touched or not (further_instance_heap_mb: the
//       product reserves delay lines it pages in only as far as it uses
//       them), and the first instance's process total (first_instance_mb)
//   BM_EditorAgainstPeer   per iteration one fresh process of each, on the
//       display of DISPLAY (run under tools/xvfb-test.sh; skipped without
//       one): one instance started and run, then its editor opened into a
//       mapped X window with effEditOpen and given five effEditIdle calls
//       with the window's events read between them, as a host's first
//       open meets it: the time from effEditOpen to the last idle done
//       (editor_open_ms) and the resident memory the open added
//       (editor_mb); the editor is closed with effEditClose before the
//       process ends
//
// Counters: each figure's median over the iterations for the product and
// the crossover and the median of their ratios; after the runs a table
// gives medians and ranges. Run pinned to one core: taskset -c N
// bench_startup. The crossover is skipped with a message when it is not
// installed.
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/ZBenchSkip.h"
#include "bench/ZProductBenchFeed.h"
#include "hosts/vst2/Vst2EditorTypes.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "tools/vst2host/ZVst2HostEffect.h"

extern char** environ;

namespace {

constexpr const char* kPeerPath = "/usr/lib/vst/lsp-plugins/crossover-stereo.so";
constexpr const char* kChildFlag = "--startup-child";
constexpr int32_t kBlock = 512;
constexpr int32_t kWarmBlocks = 200;
constexpr int32_t kMoreInstances = 8;

std::string ProductPath() {
  return std::string(SOLMERION_PRODUCT_BUNDLE) + "/Contents/x86_64-linux/" +
         std::filesystem::path(SOLMERION_PRODUCT_BUNDLE).stem().string() + ".so";
}

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// The process's resident memory in megabytes (10^6 bytes).
double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// The allocator's bytes in use in megabytes: its arenas' chunks and the
// blocks it mapped apart, touched or not.
double HeapInUseMb() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / 1e6;
}

// One instance loaded, started and run as a host runs it.
struct Instance {
  zvst2host::ZVst2HostEffect effect;
  zbench::HostBuffers buffers;
  bool Start(const std::string& path, std::string& error) {
    if (!effect.Load(path, error) || !effect.Start(zbench::kProductRate, kBlock, error)) return false;
    buffers.Make(effect.Effect()->numInputs, effect.Effect()->numOutputs, kBlock);
    return true;
  }
  void Process() {
    buffers.Feed(kBlock);
    effect.Process(buffers.inPointers.data(), buffers.outPointers.data(), kBlock);
  }
};

// Reads every event the window's display holds, as a host's loop would
// between idle calls.
void DrainEvents(Display* display) {
  XSync(display, False);
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
  }
}

// The editor's first open in this process (see BM_EditorAgainstPeer); 3
// when there is no display or the effect has no editor.
int RunEditorChild(const std::string& path) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 3;
  zbench::ProductSource();
  Instance one;
  std::string error;
  if (!one.Start(path, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  one.Process();
  vst2::AEffect* effect = one.effect.Effect();
  if ((effect->flags & vst2::effFlagsHasEditor) == 0) return 3;
  // The window a host gives the editor, at the size the editor asks.
  vst2::ERect* rect = nullptr;
  effect->dispatcher(effect, vst2::effEditGetRect, 0, 0, &rect, 0.0f);
  const int width = rect != nullptr && rect->right > rect->left ? rect->right - rect->left : 1015;
  const int height = rect != nullptr && rect->bottom > rect->top ? rect->bottom - rect->top : 773;
  const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                                            static_cast<unsigned>(height), 0, 0, 0);
  XSelectInput(display, parent, StructureNotifyMask | ExposureMask);
  XMapWindow(display, parent);
  DrainEvents(display);
  const double before = ResidentMb();
  const auto start = std::chrono::steady_clock::now();
  effect->dispatcher(effect, vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(parent), 0.0f);
  for (int i = 0; i < 5; ++i) {
    DrainEvents(display);
    effect->dispatcher(effect, vst2::effEditIdle, 0, 0, nullptr, 0.0f);
  }
  DrainEvents(display);
  const auto done = std::chrono::steady_clock::now();
  const double after = ResidentMb();
  effect->dispatcher(effect, vst2::effEditClose, 0, 0, nullptr, 0.0f);
  DrainEvents(display);
  std::printf("editor_open_ms %.6f\n", Ms(start, done));
  std::printf("editor_mb %.6f\n", after - before);
  std::fflush(stdout);
  one.effect.Unload();
  XDestroyWindow(display, parent);
  XCloseDisplay(display);
  return 0;
}

// The child: one measure, its figures printed as "name value" lines.
int RunChild(const std::string& what, const std::string& path) {
  std::string error;
  if (what == "load") {
    const auto start = std::chrono::steady_clock::now();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto loaded = std::chrono::steady_clock::now();
    if (handle == nullptr) return 2;
    std::printf("dlopen_ms %.6f\n", Ms(start, loaded));
    return 0;
  }
  if (what == "first") {
    zbench::ProductSource();  // the host's own signal, made before
    Instance one;
    const auto start = std::chrono::steady_clock::now();
    if (!one.Start(path, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
    one.Process();
    const auto done = std::chrono::steady_clock::now();
    std::printf("first_block_ms %.6f\n", Ms(start, done));
    return 0;
  }
  if (what == "memory") {
    zbench::ProductSource();
    const double before = ResidentMb();
    std::vector<std::unique_ptr<Instance>> instances;
    double firstHeap = 0.0;
    const auto add = [&] {
      instances.push_back(std::make_unique<Instance>());
      if (!instances.back()->Start(path, error)) return false;
      for (int32_t b = 0; b < kWarmBlocks; ++b) instances.back()->Process();
      return true;
    };
    if (!add()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
    const double first = ResidentMb();
    firstHeap = HeapInUseMb();
    for (int32_t i = 0; i < kMoreInstances; ++i)
      if (!add()) return 2;
    // Every instance runs again, as a host's later blocks do.
    for (int32_t b = 0; b < kWarmBlocks; ++b)
      for (auto& instance : instances) instance->Process();
    const double all = ResidentMb();
    std::printf("first_instance_mb %.6f\n", first - before);
    std::printf("further_instance_mb %.6f\n", (all - first) / kMoreInstances);
    std::printf("further_instance_heap_mb %.6f\n", (HeapInUseMb() - firstHeap) / kMoreInstances);
    return 0;
  }
  if (what == "editor") return RunEditorChild(path);
  return 2;
}

// Runs this program as a child measure; its figures, empty when it failed.
std::map<std::string, double> Child(const std::string& what, const std::string& path) {
  char file[] = "/tmp/solmerion-startup-XXXXXX";
  const int fd = mkstemp(file);
  std::map<std::string, double> figures;
  if (fd < 0) return figures;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fd, 1);
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string flag = kChildFlag, w = what, p = path;
  char* argv[] = {self.data(), flag.data(), w.data(), p.data(), nullptr};
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  close(fd);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    std::ifstream in(file);
    std::string name;
    double value = 0.0;
    while (in >> name >> value) figures[name] = value;
  }
  std::remove(file);
  return figures;
}

struct Series {
  std::vector<double> product, peer, ratio;
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

std::map<std::string, Series>& Results() {
  static std::map<std::string, Series> results;
  return results;
}

void Paired(benchmark::State& state, const std::vector<std::string>& measures) {
  if (!std::filesystem::exists(kPeerPath)) {
    state.SkipWithError("LSP's crossover is not installed (Debian's lsp-plugins-vst)");
    return;
  }
  const std::string product = ProductPath();
  std::map<std::string, Series> series;
  for (auto _ : state) {
    for (const std::string& what : measures) {
      const std::map<std::string, double> a = Child(what, product);
      const std::map<std::string, double> b = Child(what, kPeerPath);
      if (a.empty() || b.empty()) {
        state.SkipWithError(("a child measure failed: " + what).c_str());
        return;
      }
      for (const auto& [name, value] : a) {
        Series& s = series[name];
        s.product.push_back(value);
        s.peer.push_back(b.at(name));
        s.ratio.push_back(b.at(name) > 0.0 ? value / b.at(name) : 0.0);
      }
    }
  }
  for (const auto& [name, s] : series) {
    state.counters["product " + name] = Median(s.product);
    state.counters["crossover " + name] = Median(s.peer);
    state.counters["ratio " + name] = Median(s.ratio);
    Results()[name] = s;
  }
}

void BM_StartupAgainstPeer(benchmark::State& state) { Paired(state, {"load", "first"}); }
BENCHMARK(BM_StartupAgainstPeer)->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_MemoryAgainstPeer(benchmark::State& state) { Paired(state, {"memory"}); }
BENCHMARK(BM_MemoryAgainstPeer)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_EditorAgainstPeer(benchmark::State& state) {
  if (std::getenv("DISPLAY") == nullptr) {
    zbench::Skip(state, "no display (run under tools/xvfb-test.sh)");
    return;
  }
  // The product draws with its software drawer: its GUI settings in a home
  // of the run's own (GPU.xml with OpenGL off), which every child of the
  // run, the crossover's too, is given.
  char home[] = "/tmp/solmerion-editor-XXXXXX";
  if (mkdtemp(home) == nullptr) {
    state.SkipWithError("no temporary home");
    return;
  }
  const std::filesystem::path folder = std::filesystem::path(home) / "Dravenko";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "GPU.xml") << "<GPU Enable=\"0\"/>\n";
  const char* previous = std::getenv("XDG_DATA_HOME");
  const std::string kept = previous != nullptr ? previous : "";
  setenv("XDG_DATA_HOME", home, 1);
  Paired(state, {"editor"});
  if (previous != nullptr) {
    setenv("XDG_DATA_HOME", kept.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_EditorAgainstPeer)->Iterations(5)->Unit(benchmark::kMillisecond);

void PrintTable() {
  if (Results().empty()) return;
  std::printf("\n%-22s %28s %28s %22s\n", "figure", "product median (range)", "crossover median (range)",
              "ratio median (range)");
  for (const auto& [name, s] : Results()) {
    const auto range = [](const std::vector<double>& v) {
      char text[64];
      std::snprintf(text, sizeof(text), "%.3f (%.3f-%.3f)", Median(v), *std::min_element(v.begin(), v.end()),
                    *std::max_element(v.begin(), v.end()));
      return std::string(text);
    };
    std::printf("%-22s %28s %28s %22s\n", name.c_str(), range(s.product).c_str(), range(s.peer).c_str(),
                range(s.ratio).c_str());
  }
  std::printf("(%zu runs of each; aims: dlopen at most 2 ms, the rest at most 1.0 times the crossover's)\n",
              Results().begin()->second.product.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], kChildFlag) == 0) return RunChild(argv[2], argv[3]);
  if (zbench::RunBenchmarks(argc, argv) != 0) return 1;
  PrintTable();
  return 0;
}
