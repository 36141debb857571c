// The built product's module over its life in a host's process, loaded
// with dlopen and driven through its exported entries: it opens no display
// connection with DISPLAY unset or naming a display nobody serves; while
// any instance lives exactly one framework tick thread runs, and after the
// last one (released on any thread, or many made and released at once) no
// thread of the module is left; the VST3 module exit leaves none either;
// and cycles of loading, one instance and unloading keep no more memory
// than the same cycles of a minimal module built beside it.
//
// This program links none of the framework, so every thread it counts is
// a loaded module's.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <malloc.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hosts/vst2/Vst2Entry.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "tests/hosts/Vst2TestHost.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZResidentMemory.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostSession.h"
#include "tests/support/ZProcessThreads.h"
#include "tests/support/ZWaitFor.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOLMERION_LIFE_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOLMERION_LIFE_LEAK_CHECK 1
#endif
#endif
#ifdef SOLMERION_LIFE_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

#if !defined(SOLMERION_PRODUCT_BUNDLE) || !defined(SOLMERION_MINIMAL_MODULE)
#error "the modules' paths are compile definitions"
#endif

namespace host_module_life_test {

namespace {

using namespace zvst3host;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
// The name the framework gives its tick service thread.
const char* const kTickThread = "ZTick";
constexpr auto kDeadline = std::chrono::seconds(10);

// --- the process's threads

// The names of this process's threads now.
std::vector<std::string> ThreadNames() { return testsupport::ProcessThreadNames(); }

int ThreadCount() { return testsupport::ProcessThreadCount(); }

int TickThreads() {
  int n = 0;
  for (const std::string& name : ThreadNames()) n += name == kTickThread ? 1 : 0;
  return n;
}

// A joined thread leaves the task list a moment after the join returns.
bool Eventually(const std::function<bool()>& condition) {
  return testsupport::WaitFor(condition, kDeadline, std::chrono::milliseconds(1));
}

// Until the framework's tick thread has ticked at least n more times (it
// sleeps between ticks: woken n + 1 times).
bool TicksPass(int n) {
  const int64_t from = testsupport::ThreadWakes(kTickThread);
  return Eventually([&] { return testsupport::ThreadWakes(kTickThread) >= from + n + 1; });
}

// --- instances as hosts drive them

// One VST3 instance of the product, set up for stereo at 48 kHz.
class Vst3Instance {
 public:
  explicit Vst3Instance(ZVst3HostModule& module) : session_(std::make_unique<ZVst3HostSession>(module)) {
    std::string error;
    const std::vector<ZVst3ClassEntry> classes = session_->Classes();
    ok_ = classes.size() == 1 && session_->Create(classes[0], error) &&
          session_->Setup(kRate, kBlock, vst3::SpeakerArr::kStereo, vst3::SpeakerArr::kStereo, error);
  }
  ~Vst3Instance() { Release(); }
  Vst3Instance(const Vst3Instance&) = delete;
  Vst3Instance& operator=(const Vst3Instance&) = delete;

  bool Ok() const { return ok_; }
  void Blocks(int count) {
    for (int i = 0; i < count; ++i) {
      ZVst3Block block;
      block.samples = kBlock;
      block.input.assign(2, std::vector<float>(kBlock, 0.25f));
      session_->Process(block);
    }
  }
  // The host's final release: the instance is gone afterwards.
  void Release() {
    if (session_ == nullptr) return;
    session_->Teardown();
    session_.reset();
  }

 private:
  std::unique_ptr<ZVst3HostSession> session_;
  bool ok_ = false;
};

// One VST2 instance through VSTPluginMain, opened, at 48 kHz and resumed.
class Vst2Instance {
 public:
  explicit Vst2Instance(vst2::VSTPluginMainProc entry) : host_(std::make_unique<vst2test::Vst2TestHost>()) {
    host_->Answer(vst2::audioMasterVersion, 2400);
    if (entry == nullptr || host_->Load(entry) == nullptr) return;
    host_->Dispatch(vst2::effOpen);
    host_->Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
    host_->Dispatch(vst2::effSetBlockSize, 0, kBlock);
    host_->Dispatch(vst2::effMainsChanged, 0, 1);
    ok_ = true;
  }
  ~Vst2Instance() { Release(); }
  Vst2Instance(const Vst2Instance&) = delete;
  Vst2Instance& operator=(const Vst2Instance&) = delete;

  bool Ok() const { return ok_; }
  void Blocks(int count) {
    std::vector<float> in(kBlock, 0.25f), left(kBlock), right(kBlock);
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {left.data(), right.data()};
    for (int i = 0; i < count; ++i) host_->ProcessReplacing(inputs, outputs, kBlock);
  }
  void Release() {
    if (host_ == nullptr) return;
    if (ok_) {
      host_->Dispatch(vst2::effMainsChanged, 0, 0);
      host_->Close();
    }
    host_.reset();
  }

 private:
  std::unique_ptr<vst2test::Vst2TestHost> host_;
  bool ok_ = false;
};

vst2::VSTPluginMainProc Vst2Entry(const ZVst3HostModule& module) {
  return reinterpret_cast<vst2::VSTPluginMainProc>(module.Symbol("VSTPluginMain"));
}

// --- the display

// DISPLAY set to a value, or unset, for a scope.
class ScopedDisplay {
 public:
  explicit ScopedDisplay(const std::optional<std::string>& value) {
    if (const char* old = std::getenv("DISPLAY")) saved_ = old;
    if (value.has_value())
      setenv("DISPLAY", value->c_str(), 1);
    else
      unsetenv("DISPLAY");
  }
  ~ScopedDisplay() {
    if (saved_.has_value())
      setenv("DISPLAY", saved_->c_str(), 1);
    else
      unsetenv("DISPLAY");
  }
  ScopedDisplay(const ScopedDisplay&) = delete;
  ScopedDisplay& operator=(const ScopedDisplay&) = delete;

 private:
  std::optional<std::string> saved_;
};

// Listens where an X client connects for display :number: the abstract
// socket "/tmp/.X11-unix/X<number>" first, and the socket file of that
// path when its folder takes one. A client that tried leaves a connection
// waiting to be accepted.
class UnservedDisplay {
 public:
  // A display number nobody serves here, or -1 when no socket could be
  // bound.
  UnservedDisplay() {
    for (int number = 7391; number < 7391 + 32 && number_ < 0; ++number) {
      const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
      if (access(path.c_str(), F_OK) == 0) continue;  // someone's display
      const int abstract = Listen(path, true);
      if (abstract < 0) continue;
      abstract_ = abstract;
      number_ = number;
      file_ = Listen(path, false);
      if (file_ >= 0) path_ = path;
    }
  }
  ~UnservedDisplay() {
    if (abstract_ >= 0) close(abstract_);
    if (file_ >= 0) {
      close(file_);
      unlink(path_.c_str());
    }
  }
  UnservedDisplay(const UnservedDisplay&) = delete;
  UnservedDisplay& operator=(const UnservedDisplay&) = delete;

  int Number() const { return number_; }
  bool HasSocketFile() const { return file_ >= 0; }
  // Connections attempted since the sockets were bound.
  int Attempts() const { return Pending(abstract_) + Pending(file_); }

 private:
  static int Listen(const std::string& path, bool abstract) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;  // an abstract name starts with a zero byte
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || listen(fd, 16) != 0) {
      close(fd);
      return -1;
    }
    return fd;
  }
  static int Pending(int fd) {
    int n = 0;
    for (int client; fd >= 0 && (client = accept(fd, nullptr, nullptr)) >= 0; ++n) close(client);
    return n;
  }

  int number_ = -1;
  int abstract_ = -1;
  int file_ = -1;
  std::string path_;
};

// Each test loads the product's module itself and unloads it at the end
// (left mapped, as the product tests leave it, so that a leak checker at
// exit still finds its load-time objects).
class HostModuleLife : public ::testing::Test {
 protected:
  void SetUp() override {
    threadsBefore_ = ThreadCount();
    std::string error;
    ASSERT_TRUE(module_.Load(testsupport::BuiltFile(SOLMERION_PRODUCT_BUNDLE), error)) << error;
  }
  void TearDown() override {
    module_.Unload(false);
    EXPECT_TRUE(Eventually([&] { return ThreadCount() == threadsBefore_; }))
        << ThreadCount() << " threads, " << threadsBefore_ << " before the test";
  }

  testsupport::TempFolder folder_;
  testsupport::ScopedUserFolders users_{folder_};
  ZVst3HostModule module_;
  int threadsBefore_ = 0;
};

// --- the display

// A private copy loaded, an instance through each face made, processed
// across several ticks and destroyed, the copy unloaded: all with DISPLAY
// unset, then naming a display whose sockets this test holds and nobody
// serves. Nothing may try to connect to it (no window-system code runs
// while no editor is open).
TEST_F(HostModuleLife, NoDisplayIsTouchedWithoutOneOrWithAnUnservedOne) {
  UnservedDisplay display;
  if (display.Number() < 0) GTEST_SKIP() << "no socket of a display could be bound here";
  const std::string copy = folder_.Path("Displayless.so");
  std::filesystem::copy_file(module_.LibraryPath(), copy);
  const std::optional<std::string> settings[] = {std::nullopt, ":" + std::to_string(display.Number())};
  for (const std::optional<std::string>& setting : settings) {
    SCOPED_TRACE(setting.value_or("DISPLAY unset"));
    ScopedDisplay scoped(setting);
    ZVst3HostModule module;
    std::string error;
    ASSERT_TRUE(module.Load(copy, error)) << error;
    {
      Vst3Instance vst3(module);
      Vst2Instance vst2(Vst2Entry(module));
      ASSERT_TRUE(vst3.Ok() && vst2.Ok());
      // Blocks, and a few ticks of the framework after each.
      for (int i = 0; i < 4; ++i) {
        vst3.Blocks(4);
        vst2.Blocks(4);
        ASSERT_TRUE(TicksPass(2)) << "the framework did not tick";
      }
    }
    module.Unload(true);
    EXPECT_EQ(display.Attempts(), 0) << "a connection to the display was tried";
  }
  if (!display.HasSocketFile()) std::printf("only the abstract socket of display :%d was watched\n", display.Number());
}

// --- threads and ticks

// However many instances live, through either face, one tick thread runs;
// after the last, the module's threads are gone (no tick after release),
// and 100 cycles of one instance each leave the thread count as it was.
TEST_F(HostModuleLife, OneTickThreadWhileInstancesLiveAndNoneAfterTheLast) {
  EXPECT_EQ(TickThreads(), 0) << "loading starts no thread";
  {
    Vst3Instance first(module_);
    Vst2Instance second(Vst2Entry(module_));
    Vst3Instance third(module_);
    ASSERT_TRUE(first.Ok() && second.Ok() && third.Ok());
    first.Blocks(2);
    second.Blocks(2);
    third.Blocks(2);
    EXPECT_EQ(TickThreads(), 1);
    first.Release();
    EXPECT_EQ(TickThreads(), 1) << "two instances still live";
  }
  EXPECT_TRUE(Eventually([] { return TickThreads() == 0; }));
  const int threadsBetween = ThreadCount();

  int wrongTickThreads = 0;
  int lingering = 0;
  for (int cycle = 0; cycle < 100; ++cycle) {
    // The last cycle's thread was joined; it leaves the task list a
    // moment later.
    if (!Eventually([] { return TickThreads() == 0; })) ++lingering;
    if (cycle % 2 == 0) {
      Vst3Instance vst3(module_);
      ASSERT_TRUE(vst3.Ok()) << "cycle " << cycle;
      vst3.Blocks(1);
      wrongTickThreads += TickThreads() != 1 ? 1 : 0;
    } else {
      Vst2Instance vst2(Vst2Entry(module_));
      ASSERT_TRUE(vst2.Ok()) << "cycle " << cycle;
      vst2.Blocks(1);
      wrongTickThreads += TickThreads() != 1 ? 1 : 0;
    }
  }
  EXPECT_EQ(lingering, 0) << "cycles that found the last cycle's tick thread still running";
  EXPECT_EQ(wrongTickThreads, 0) << "cycles whose instance did not see exactly one tick thread";
  EXPECT_TRUE(Eventually([&] { return ThreadCount() == threadsBetween && TickThreads() == 0; }))
      << ThreadCount() << " threads after the cycles, " << threadsBetween << " before";
}

// The last instance released on a thread other than the one that made it,
// each way round and through each face.
TEST_F(HostModuleLife, TheLastInstanceReleasedOnAnotherThreadLeavesNoThread) {
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    std::unique_ptr<Vst3Instance> vst3;
    std::unique_ptr<Vst2Instance> vst2;
    auto make = [&] {
      if (round % 2 == 0)
        vst3 = std::make_unique<Vst3Instance>(module_);
      else
        vst2 = std::make_unique<Vst2Instance>(Vst2Entry(module_));
    };
    auto release = [&] {
      vst3.reset();
      vst2.reset();
    };
    // Rounds 0 and 1 make on a new thread and release here, 2 and 3 the
    // other way round.
    if (round < 2) {
      std::thread(make).join();
    } else {
      make();
    }
    ASSERT_TRUE(vst3 != nullptr ? vst3->Ok() : vst2->Ok());
    vst3 != nullptr ? vst3->Blocks(4) : vst2->Blocks(4);
    // A few ticks of the instance's life.
    ASSERT_TRUE(TicksPass(3)) << "the framework did not tick";
    EXPECT_EQ(TickThreads(), 1);
    if (round < 2) {
      release();
    } else {
      std::thread(release).join();
    }
    EXPECT_TRUE(Eventually([] { return TickThreads() == 0; }));
  }
}

// Instances made, processed and released on six threads at once, so that
// first and last instances of the module keep meeting; the service's start
// and stop race with instances being made.
TEST_F(HostModuleLife, InstancesOnSixThreadsAtOnceLeaveNoThread) {
  constexpr int kThreads = 6;
  constexpr int kRounds = 8;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        if ((t + round) % 2 == 0) {
          Vst3Instance vst3(module_);
          if (!vst3.Ok()) failures.fetch_add(1);
          if (vst3.Ok()) vst3.Blocks(1);
        } else {
          Vst2Instance vst2(Vst2Entry(module_));
          if (!vst2.Ok()) failures.fetch_add(1);
          if (vst2.Ok()) vst2.Blocks(1);
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_TRUE(Eventually([] { return TickThreads() == 0; }));
}

// A VST3 host's module exit (and the older pair) with no instance alive:
// no thread of the module is left, and the module answers yes.
TEST_F(HostModuleLife, TheModuleExitsWithNoThreadLeft) {
  using Entry = bool (*)(void*);
  using Exit = bool (*)();
  auto initDll = reinterpret_cast<Exit>(module_.Symbol("InitDll"));
  auto exitDll = reinterpret_cast<Exit>(module_.Symbol("ExitDll"));
  ASSERT_TRUE(initDll != nullptr && exitDll != nullptr);
  ASSERT_TRUE(initDll());
  {
    Vst3Instance vst3(module_);
    Vst2Instance vst2(Vst2Entry(module_));
    ASSERT_TRUE(vst3.Ok() && vst2.Ok());
    vst3.Blocks(2);
    vst2.Blocks(2);
  }
  EXPECT_TRUE(exitDll());
  EXPECT_TRUE(Eventually([] { return TickThreads() == 0; }));
  module_.Unload(false);
  EXPECT_TRUE(module_.ModuleExitResult());
  EXPECT_EQ(TickThreads(), 0);
  EXPECT_TRUE(Eventually([&] { return ThreadCount() == threadsBefore_; }));

  // Loaded again, entered and left without any instance.
  std::string error;
  ASSERT_TRUE(module_.Load(testsupport::BuiltFile(SOLMERION_PRODUCT_BUNDLE), error)) << error;
  auto moduleEntry = reinterpret_cast<Entry>(module_.Symbol("ModuleEntry"));
  ASSERT_NE(moduleEntry, nullptr);
  EXPECT_TRUE(moduleEntry(nullptr));
  EXPECT_EQ(TickThreads(), 0) << "no instance, no tick";
}

// --- load and unload

// One host's life of a module from a private copy (so that no other
// reference keeps it loaded): loaded as a VST3 host loads it (dlopen, the
// module entry, the factory), one instance of its class (when it has one)
// set up, given a block and released, one VST2 instance opened, resumed, given
// a block and closed, then unloaded (the factory released, the module exit,
// dlclose). False when anything refuses or the module stays mapped, since a
// module left loaded would make the cycles prove nothing.
bool LoadUseUnloadHere(const std::string& path) {
  ZVst3HostModule module;
  std::string error;
  if (!module.Load(path, error)) return false;
  bool ok = true;
  if (!ZVst3HostSession(module).Classes().empty()) {
    Vst3Instance vst3(module);
    ok = vst3.Ok();
    if (ok) vst3.Blocks(1);
  }
  if (ok) {
    Vst2Instance vst2(Vst2Entry(module));
    ok = vst2.Ok();
    if (ok) vst2.Blocks(1);
  }
  module.Unload(true);
  void* left = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (left != nullptr) {
    dlclose(left);
    return false;
  }
  return ok && module.ModuleExitResult();
}

// Each cycle runs on a thread of its own, as a host's loading thread. The
// allocator keeps a cache per thread (up to seven freed chunks of every
// small size, some 240 KiB, whose chunks hold their pages resident): the
// product's many sizes fill the host thread's cache over hundreds of
// cycles, the minimal module's few never do, and that filling, bounded and
// no loss of either module, would swamp the comparison. A thread's cache
// goes back to the heap when the thread ends, so what stays after the
// cycles is what the modules kept.
bool LoadUseUnload(const std::string& path) {
  bool ok = false;
  std::thread([&] { ok = LoadUseUnloadHere(path); }).join();
  return ok;
}

// Cycles measured. Under a sanitizer the sizes say nothing, and its leak
// check needs only a few cycles to see a loss.
constexpr int kCycles = testsupport::kResidentMemoryShowsReleases ? 100 : 10;

// What kCycles cycles kept, the heap trimmed before and after, after a few
// to warm up: measures no other process changes. The heap in use (blocks
// of the arenas and blocks mapped on their own) counts what the cycles
// allocated and never freed; the anonymous memory outside the thread
// arenas counts what was kept beside the allocator (a thread stack, a
// pool's own mappings, a library's written data), free of the arenas' top
// chunks, whose resident size a busy machine's timing decides (see
// testsupport::AnonymousResidentBytesOutsideThreadArenas); descriptors
// and threads count what was left open or running. The whole anonymous
// resident size is printed beside them. The first cycles leave the
// allocator a layout of its own that keeps up to some 100 KiB of pages, a
// fixed amount that object sizes decide and that can settle late: a loss
// grows with the cycles, that plateau does not. So runs of kCycles follow
// each other and the smallest counts are kept: a loss shows in all.
struct CyclesKept {
  int64_t resident = 0;     // anonymous bytes outside the thread arenas
  int64_t heap = 0;         // bytes allocated and not freed
  int64_t descriptors = 0;  // open
  int64_t threads = 0;      // running
  int64_t allResident = 0;  // anonymous bytes, the thread arenas' included (printed only)
};

int64_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

std::optional<CyclesKept> KeptByOneRun(const std::string& path) {
  malloc_trim(0);
  const int64_t resident = testsupport::AnonymousResidentBytesOutsideThreadArenas();
  const int64_t allResident = testsupport::AnonymousResidentBytes();
  const int64_t heap = HeapInUse();
  const int32_t descriptors = testsupport::OpenDescriptorCount();
  const int threads = ThreadCount();
  for (int i = 0; i < kCycles; ++i)
    if (!LoadUseUnload(path)) return std::nullopt;
  malloc_trim(0);
  return CyclesKept{testsupport::AnonymousResidentBytesOutsideThreadArenas() - resident, HeapInUse() - heap,
                    testsupport::OpenDescriptorCount() - descriptors, ThreadCount() - threads,
                    testsupport::AnonymousResidentBytes() - allResident};
}

std::optional<CyclesKept> KeptByCycles(const std::string& path) {
  for (int i = 0; i < 5; ++i)
    if (!LoadUseUnload(path)) return std::nullopt;
  // The least of three runs: a loss shows in every run, a busy machine's
  // page noise (measured once at 116 KiB while other suites ran) not in all.
  // Under a sanitizer the sizes are not compared, so one run gives its leak
  // check the cycles.
  constexpr int kRuns = testsupport::kResidentMemoryShowsReleases ? 3 : 1;
  std::optional<CyclesKept> least;
  for (int run = 0; run < kRuns; ++run) {
    const std::optional<CyclesKept> kept = KeptByOneRun(path);
    if (!kept) return std::nullopt;
    if (!least) least = kept;
    least->resident = std::min(least->resident, kept->resident);
    least->heap = std::min(least->heap, kept->heap);
    least->descriptors = std::min(least->descriptors, kept->descriptors);
    least->threads = std::min(least->threads, kept->threads);
    least->allResident = std::min(least->allResident, kept->allResident);
  }
  return least;
}

// What 100 cycles of the product keep beyond what the same cycles of the
// minimal module keep: a static object, registry, cache or pool of ours
// that outlived the unload, or a thread's storage left behind, would add
// its size every cycle (2 KiB a load shows as some 700 KiB resident).
TEST_F(HostModuleLife, LoadUnloadCyclesKeepNoMoreThanAMinimalModule) {
  const std::string product = folder_.Path("Cycled.so");
  const std::string minimal = folder_.Path("Minimal.so");
  std::filesystem::copy_file(module_.LibraryPath(), product);
  std::filesystem::copy_file(testsupport::BuiltFile(SOLMERION_MINIMAL_MODULE), minimal);
  const std::optional<CyclesKept> minimalKept = KeptByCycles(minimal);
  ASSERT_TRUE(minimalKept.has_value()) << "a cycle of the minimal module failed";
  const std::optional<CyclesKept> productKept = KeptByCycles(product);
  ASSERT_TRUE(productKept.has_value()) << "a cycle of the product failed";
  EXPECT_EQ(TickThreads(), 0);
#ifdef SOLMERION_LIFE_LEAK_CHECK
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the leak check reports what the cycles lost";
#endif
  if (!testsupport::kResidentMemoryShowsReleases) {
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory in quarantine: sizes say nothing here";
  }
  const auto describe = [](const CyclesKept& kept) {
    return std::to_string(kept.resident) + " bytes resident outside the thread arenas (" +
           std::to_string(kept.allResident) + " with them), " + std::to_string(kept.heap) + " bytes of heap, " +
           std::to_string(kept.descriptors) + " descriptors, " + std::to_string(kept.threads) + " threads";
  };
  const std::string figures = "kept by " + std::to_string(kCycles) + " cycles: product " + describe(*productKept) +
                              "; minimal module " + describe(*minimalKept);
  EXPECT_LE(productKept->descriptors, std::max<int64_t>(minimalKept->descriptors, 0)) << figures;
  EXPECT_LE(productKept->threads, std::max<int64_t>(minimalKept->threads, 0)) << figures;
  // A minimal module's run can show less resident memory than before it (a
  // loaded machine's page reclaim, an arena trimmed further): that excuses
  // nothing the product keeps, so the product is compared with zero then.
  // Memory outside the heap is kept page by page, so a loss there is at
  // least 4 KiB a cycle, 400 KiB over the cycles; half of that leaves room
  // for the noise of a machine running other suites meanwhile (seen at
  // 132 KiB once, with other suites building beside it).
  EXPECT_LT(productKept->resident - std::max<int64_t>(minimalKept->resident, 0), 200 * 1024) << figures;
  // Pages given back elsewhere (a thread stack's, a trimmed arena's) can
  // hide a loss from the resident size, never from the heap in use.
  EXPECT_LT(productKept->heap - minimalKept->heap, 16 * 1024) << figures;
  std::printf("%s\n", figures.c_str());
}

}  // namespace

}  // namespace host_module_life_test

// Not for the next file of a unity batch.
#undef SOLMERION_LIFE_LEAK_CHECK
