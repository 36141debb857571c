// What a host pays to load the product and to run more instances of it,
// beside LSP's "Crossover Stereo" and "Limiter Stereo" (Debian's
// lsp-plugins-vst), all through their VST2 entries in the benchmarks' own
// host (tools/vst2host/). Each figure is taken in a fresh process, as a host
// that scans or starts meets it: this program runs itself once per measure,
// product and peer in turn (A B A B ...), so a neighbour's load drifting
// over the run meets both alike, and the ratio is taken pair by pair.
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
//       added, per instance, touched or not (further_instance_heap_mb),
//       and the first instance's process total (first_instance_mb)
//   BM_MemoryByOversampling/oversampling:N  the same beside the limiter,
//       both at 2^N times the host rate: each instance opened as a host
//       restores a project (effOpen, rate, block size, then the stored
//       state: the product's chunk with its "Oversampling" choice N, the
//       limiter's oversampling parameter at "Full xF"; then resume), the
//       figures above against the limiter's, the product's bytes in use
//       against its own resident figure (heap_per_resident), and the time
//       its first instance took from before dlopen to its first block done
//       (first_open_ms) against the crossover's at its defaults in a
//       process of its own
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
// the peer and the median of their ratios; after the runs a table gives
// medians and ranges. Run pinned to one core: taskset -c N bench_startup.
// A peer that is not installed skips its benchmarks with a message.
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
constexpr const char* kLimiterPath = "/usr/lib/vst/lsp-plugins/limiter-stereo.so";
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

// The limiter's oversampling parameter set to "Full xF" (F = 2^choice),
// or to its first item for 1x; false when the effect has no such item.
bool SetLimiterOversampling(zvst2host::ZVst2HostEffect& effect, int32_t choice) {
  vst2::AEffect* a = effect.Effect();
  const std::string wanted = choice == 0 ? "None" : "Full x" + std::to_string(1 << choice);
  for (int32_t p = 0; p < a->numParams; ++p) {
    char name[64] = {};
    a->dispatcher(a, vst2::effGetParamName, p, 0, name, 0.0f);
    if (std::strcmp(name, "ovs") != 0) continue;
    // The list's items lie at even steps; the display names each.
    for (int32_t steps = 1; steps <= 64; ++steps)
      for (int32_t i = 0; i <= steps; ++i) {
        effect.SetParameter(p, static_cast<float>(i) / static_cast<float>(steps));
        char text[64] = {};
        a->dispatcher(a, vst2::effGetParamDisplay, p, 0, text, 0.0f);
        if (wanted == text) return true;
      }
  }
  return false;
}

// One instance loaded, started and run as a host runs it; with an
// oversampling choice above 0 its stored state reaches it between the
// block size and the resume, as a host restores a project.
struct Instance {
  zvst2host::ZVst2HostEffect effect;
  zbench::HostBuffers buffers;
  bool Start(const std::string& path, std::string& error, int32_t oversampling = 0) {
    if (!effect.Load(path, error) || !effect.Open(zbench::kProductRate, kBlock, error)) return false;
    if (oversampling > 0 && path == ProductPath()) {
      const std::string state = "<Solmerionsettings Oversampling=\"" + std::to_string(oversampling) + "\"></Solmerionsettings>";
      if (!effect.SetChunk(state.data(), static_cast<int32_t>(state.size()))) {
        error = "the product refused its state";
        return false;
      }
    } else if (oversampling > 0 && !SetLimiterOversampling(effect, oversampling)) {
      error = "the peer has no oversampling of " + std::to_string(1 << oversampling) + "x";
      return false;
    }
    effect.Resume();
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
int RunChild(const std::string& what, const std::string& path, int32_t oversampling) {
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
      if (!instances.back()->Start(path, error, oversampling)) return false;
      for (int32_t b = 0; b < kWarmBlocks; ++b) instances.back()->Process();
      return true;
    };
    const auto start = std::chrono::steady_clock::now();
    instances.push_back(std::make_unique<Instance>());
    if (!instances.back()->Start(path, error, oversampling)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
    instances.back()->Process();
    const auto opened = std::chrono::steady_clock::now();
    for (int32_t b = 1; b < kWarmBlocks; ++b) instances.back()->Process();
    const double first = ResidentMb();
    firstHeap = HeapInUseMb();
    for (int32_t i = 0; i < kMoreInstances; ++i)
      if (!add()) return 2;
    // Every instance runs again, as a host's later blocks do.
    for (int32_t b = 0; b < kWarmBlocks; ++b)
      for (auto& instance : instances) instance->Process();
    const double all = ResidentMb();
    const double further = (all - first) / kMoreInstances;
    const double furtherHeap = (HeapInUseMb() - firstHeap) / kMoreInstances;
    std::printf("first_instance_mb %.6f\n", first - before);
    std::printf("further_instance_mb %.6f\n", further);
    std::printf("further_instance_heap_mb %.6f\n", furtherHeap);
    std::printf("heap_per_resident %.6f\n", further > 0.0 ? furtherHeap / further : 0.0);
    std::printf("first_open_ms %.6f\n", Ms(start, opened));
    return 0;
  }
  if (what == "editor") return RunEditorChild(path);
  return 2;
}

// Runs this program as a child measure; its figures, empty when it failed.
std::map<std::string, double> Child(const std::string& what, const std::string& path, int32_t oversampling = 0) {
  char file[] = "/tmp/solmerion-startup-XXXXXX";
  const int fd = mkstemp(file);
  std::map<std::string, double> figures;
  if (fd < 0) return figures;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fd, 1);
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string flag = kChildFlag, w = what, p = path, o = std::to_string(oversampling);
  char* argv[] = {self.data(), flag.data(), w.data(), p.data(), o.data(), nullptr};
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

// Figures by oversampling: "memory" beside the limiter at the same factor,
// and the product's first open beside the crossover's.
std::map<int32_t, std::map<std::string, Series>>& OversamplingResults() {
  static std::map<int32_t, std::map<std::string, Series>> results;
  return results;
}

void BM_MemoryByOversampling(benchmark::State& state) {
  const int32_t choice = static_cast<int32_t>(state.range(0));
  for (const char* peer : {kPeerPath, kLimiterPath})
    if (!std::filesystem::exists(peer)) {
      state.SkipWithError("LSP's crossover or limiter is not installed (Debian's lsp-plugins-vst)");
      return;
    }
  const std::string product = ProductPath();
  std::map<std::string, Series> series;
  const auto add = [&](const std::string& name, double value, double peer) {
    Series& s = series[name];
    s.product.push_back(value);
    s.peer.push_back(peer);
    s.ratio.push_back(peer > 0.0 ? value / peer : 0.0);
  };
  for (auto _ : state) {
    const std::map<std::string, double> a = Child("memory", product, choice);
    const std::map<std::string, double> b = Child("memory", kLimiterPath, choice);
    const std::map<std::string, double> c = Child("first", kPeerPath);
    if (a.empty() || b.empty() || c.empty()) {
      state.SkipWithError("a child measure failed: memory");
      return;
    }
    for (const char* name : {"further_instance_mb", "further_instance_heap_mb", "first_instance_mb"})
      add(name, a.at(name), b.at(name));
    add("heap_per_resident", a.at("heap_per_resident"), b.at("heap_per_resident"));
    add("first_open_ms", a.at("first_open_ms"), c.at("first_block_ms"));
  }
  for (const auto& [name, s] : series) {
    const char* peer = name == "first_open_ms" ? "crossover " : "limiter ";
    state.counters["product " + name] = Median(s.product);
    state.counters[peer + name] = Median(s.peer);
    state.counters["ratio " + name] = Median(s.ratio);
  }
  OversamplingResults()[choice] = series;
}
BENCHMARK(BM_MemoryByOversampling)->ArgName("oversampling")->DenseRange(0, 3)->Iterations(5)
    ->Unit(benchmark::kMillisecond);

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

std::string Range(const std::vector<double>& v) {
  char text[64];
  std::snprintf(text, sizeof(text), "%.3f (%.3f-%.3f)", Median(v), *std::min_element(v.begin(), v.end()),
                *std::max_element(v.begin(), v.end()));
  return text;
}

// Resident memory per further instance against the limiter's (at most 1.0
// times at every factor), the product's bytes in use against
// its resident memory at 1x (at most 2), its first open at 8x against the
// crossover's (at most 1.5 times).
void PrintOversamplingTable() {
  if (OversamplingResults().empty()) return;
  std::printf("\n%-4s %-26s %26s %26s %22s\n", "", "figure", "product median (range)", "peer median (range)",
              "ratio median (range)");
  for (const auto& [choice, figures] : OversamplingResults())
    for (const auto& [name, s] : figures) {
      const std::string factor = std::to_string(1 << choice) + "x";
      std::printf("%-4s %-26s %26s %26s %22s\n", factor.c_str(), name.c_str(), Range(s.product).c_str(),
                  Range(s.peer).c_str(), Range(s.ratio).c_str());
    }
  std::printf("(peer: the limiter at the same oversampling; for first_open_ms the crossover at its defaults;\n"
              " for heap_per_resident each effect's own bytes in use per resident byte. Aims: resident at most\n"
              " 1.0 times the limiter's at every factor; heap_per_resident at most 2 at 1x;\n"
              " first_open_ms at 8x at most 1.5 times the crossover's)\n");
}

void PrintTable() {
  PrintOversamplingTable();
  if (Results().empty()) return;
  std::printf("\n%-22s %28s %28s %22s\n", "figure", "product median (range)", "crossover median (range)",
              "ratio median (range)");
  for (const auto& [name, s] : Results())
    std::printf("%-22s %28s %28s %22s\n", name.c_str(), Range(s.product).c_str(), Range(s.peer).c_str(),
                Range(s.ratio).c_str());
  std::printf("(%zu runs of each; aims: dlopen at most 2 ms, the rest at most 1.0 times the crossover's)\n",
              Results().begin()->second.product.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], kChildFlag) == 0) return RunChild(argv[2], argv[3], std::atoi(argv[4]));
  if (zbench::RunBenchmarks(argc, argv) != 0) return 1;
  PrintTable();
  return 0;
}
