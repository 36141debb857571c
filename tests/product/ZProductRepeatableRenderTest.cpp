// Renders of the finished effect that do not depend on the clock, through
// its built module as hosts load it: a setting takes effect in the block
// that brings it however fast the host renders, so fresh instances with the
// same settings give the same bits whether the host renders flat out or
// pauses between blocks, a reloaded state gives the bits of the instance
// it was saved from, the host reads back after a reload what it read
// before the save, and a host's saves beside its blocks leave the blocks
// processed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/product/ZProductHostInstance.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZSanitizer.h"
#include "tests/support/ZSignal.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostSession.h"

#ifndef SOLMERION_PROBED_PRODUCT_BUNDLE
#error "the probed product module's bundle is a compile definition"
#endif

namespace product_repeatable_render_test {

using namespace zvst3host;
using namespace product_host_instance;

namespace {

// Stereo output of one instance.
struct Render {
  std::vector<float> left, right;
};

// The input (silence past its end) through the instance in its own blocks,
// the changes in the first; a pause after every block when asked.
Render RenderInput(Instance& instance, const std::vector<float>& input, int64_t frames,
                   const std::vector<Change>& first, std::chrono::milliseconds pause = {}) {
  const int32_t n = instance.BlockSize();
  Render out{std::vector<float>(static_cast<size_t>(frames)), std::vector<float>(static_cast<size_t>(frames))};
  std::vector<float> in(static_cast<size_t>(n)), l(static_cast<size_t>(n)), r(static_cast<size_t>(n));
  for (int64_t at = 0; at < frames; at += n) {
    for (int32_t i = 0; i < n; ++i)
      in[static_cast<size_t>(i)] =
          at + i < static_cast<int64_t>(input.size()) ? input[static_cast<size_t>(at + i)] : 0.0f;
    instance.Process(in.data(), in.data(), l.data(), r.data(), at == 0 ? first : std::vector<Change>());
    for (int32_t i = 0; i < n && at + i < frames; ++i) {
      out.left[static_cast<size_t>(at + i)] = l[static_cast<size_t>(i)];
      out.right[static_cast<size_t>(at + i)] = r[static_cast<size_t>(i)];
    }
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
  }
  return out;
}

// The index of the first sample where two renders differ, -1 when they
// are the same bits.
int64_t FirstDifference(const Render& a, const Render& b) {
  for (size_t i = 0; i < a.left.size(); ++i)
    if (std::memcmp(&a.left[i], &b.left[i], sizeof(float)) != 0 ||
        std::memcmp(&a.right[i], &b.right[i], sizeof(float)) != 0)
      return static_cast<int64_t>(i);
  return a.left.size() == b.left.size() ? -1 : static_cast<int64_t>(a.left.size());
}

using BusyBlocksFunction = int64_t (*)();

// The probed product loaded as a host loads it, with the count of blocks
// that passed their input through because the processing lock was held.
class ProbedProductTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(module.Load(testsupport::BuiltFile(SOLMERION_PROBED_PRODUCT_BUNDLE).c_str(), error)) << error;
    busyBlocks = reinterpret_cast<BusyBlocksFunction>(module.Symbol("SolmerionProbeBusyBlocks"));
    ASSERT_NE(busyBlocks, nullptr);
  }
  void TearDown() override { module.Unload(); }

  ZVst3HostModule module;
  BusyBlocksFunction busyBlocks = nullptr;
};

// The product with the probe's entries: the count of blocks that passed
// their input through because the processing lock was held tells a render
// that a block was skipped.
class ProductRepeatableRenderTest : public ProbedProductTest {
 protected:

  // D Mode switched to Deep in the first block of two fresh instances (at
  // Depth 0.5 and at Depth 0), then half a second of silence back to back,
  // then the burst: the taps at 40 and 80 ms at every rate.
  template <typename Face>
  void DeepEchoesFromTheFirstBlock() {
    for (const double rate : {44100.0, 48000.0, 96000.0}) {
      SCOPED_TRACE(rate);
      Face depth(module, rate, 512), dry(module, rate, 512);
      ASSERT_TRUE(depth.Ok() && dry.Ok());
      const int64_t silence = static_cast<int64_t>(0.5 * rate);
      const int64_t frames = silence + static_cast<int64_t>(0.25 * rate);
      const std::vector<float> burst =
          testsupport::ToneBurst(silence + 512, silence, kBurstHz, kBurstSeconds, rate, 0.5);
      const Render a = RenderInput(depth, burst, frames, {{kDepth, 0.5}, {kDMode, kDeep}});
      const Render b = RenderInput(dry, burst, frames, {{kDepth, 0.0}, {kDMode, kDeep}});
      const std::vector<testsupport::ZEcho> echoes = DepthEchoes(a.left.data(), b.left.data(), frames, rate);
      ASSERT_EQ(echoes.size(), 2u);
      EXPECT_NEAR(echoes[0].lag, 40.0, 0.3);
      EXPECT_NEAR(echoes[1].lag, 80.0, 0.3);
    }
  }

  // For each macro in turn at a value other than its default (D Mode at
  // Deep), and for all of them at once: two fresh instances render 10 s of
  // noise (2 s under a sanitizer) back to back and give the same bits; for
  // D Mode and for all at once a third, pausing 10 ms after every block as
  // a host playing in real time does (and longer), gives them too. Blocks
  // of 4096 keep the pauses to a second or so.
  template <typename Face>
  void FreshInstancesRenderTheSameBits() {
    constexpr double kRate = 48000.0;
    constexpr int32_t kBlock = 4096;
    // 10 s; 2 s under a sanitizer, which slows every render tenfold.
    const int64_t frames = static_cast<int64_t>((testsupport::kSanitized ? 2 : 10) * kRate);
    const std::vector<float> noise = testsupport::Noise(frames, 7, 0.25);
    const double kValues[kHostParameterCount] = {0.8, 0.7, 0.6, 2.0 / 3.0, kDeep, 1.0 / 3.0, 0.35, 0.65};
    std::vector<std::vector<Change>> cases;
    for (int32_t k = 0; k < kHostParameterCount; ++k) cases.push_back({{k, kValues[k]}});
    std::vector<Change> all;
    for (int32_t k = 0; k < kHostParameterCount; ++k) all.push_back({k, kValues[k]});
    cases.push_back(all);
    for (size_t c = 0; c < cases.size(); ++c) {
      SCOPED_TRACE(c < kHostParameterCount ? kHostParameters[c] : "all");
      Face first(module, kRate, kBlock), second(module, kRate, kBlock);
      ASSERT_TRUE(first.Ok() && second.Ok());
      const int64_t busy = busyBlocks();
      const Render a = RenderInput(first, noise, frames, cases[c]);
      const Render b = RenderInput(second, noise, frames, cases[c]);
      EXPECT_EQ(busyBlocks() - busy, 0) << "blocks passed through";
      EXPECT_EQ(FirstDifference(a, b), -1);
      EXPECT_GT(testsupport::PeakAbs(a.left.data(), frames), 0.05);
      if (c != kDMode && c != kHostParameterCount) continue;
      Face paused(module, kRate, kBlock);
      ASSERT_TRUE(paused.Ok());
      const Render p = RenderInput(paused, noise, frames, cases[c], std::chrono::milliseconds(10));
      EXPECT_EQ(FirstDifference(a, p), -1);
    }
  }

  // Every macro set live in the first block of silence, then noise: the
  // state saved afterwards, loaded into a fresh instance, renders the same
  // input to the same bits.
  template <typename Face>
  void ReloadedStateRendersTheSameBits() {
    constexpr double kRate = 48000.0;
    const std::vector<Change> settings = {{kWidth, 0.8},      {kDepth, 0.7},      {kHeight, 0.6}, {kWMode, 1.0},
                                          {kDMode, kDeep},    {kHMode, 2.0 / 3.0}, {kIn, 0.4},     {kOut, 0.6}};
    const int64_t frames = static_cast<int64_t>(3 * kRate);
    std::vector<float> input = testsupport::Noise(frames, 9, 0.25);
    std::fill(input.begin(), input.begin() + static_cast<int64_t>(0.5 * kRate), 0.0f);
    Face live(module, kRate, 512);
    ASSERT_TRUE(live.Ok());
    const Render a = RenderInput(live, input, frames, settings);
    Face loaded(module, kRate, 512);
    ASSERT_TRUE(loaded.Ok());
    ASSERT_TRUE(loaded.LoadState(live.SaveState()));
    const Render b = RenderInput(loaded, input, frames, {});
    EXPECT_EQ(FirstDifference(a, b), -1);
  }

  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users{folder};
  ScopedUnset display{"DISPLAY"};
};

TEST_F(ProductRepeatableRenderTest, Vst3DeepEchoesFromTheFirstBlockAtEveryRate) {
  DeepEchoesFromTheFirstBlock<Vst3Instance>();
}

TEST_F(ProductRepeatableRenderTest, Vst2DeepEchoesFromTheFirstBlockAtEveryRate) {
  DeepEchoesFromTheFirstBlock<Vst2Instance>();
}

TEST_F(ProductRepeatableRenderTest, Vst3FreshInstancesRenderTheSameBitsWithAndWithoutPauses) {
  FreshInstancesRenderTheSameBits<Vst3Instance>();
}

TEST_F(ProductRepeatableRenderTest, Vst2FreshInstancesRenderTheSameBitsWithAndWithoutPauses) {
  FreshInstancesRenderTheSameBits<Vst2Instance>();
}

TEST_F(ProductRepeatableRenderTest, Vst3ReloadedStateRendersTheBitsOfTheLiveInstance) {
  ReloadedStateRendersTheSameBits<Vst3Instance>();
}

TEST_F(ProductRepeatableRenderTest, Vst2ReloadedStateRendersTheBitsOfTheLiveInstance) {
  ReloadedStateRendersTheSameBits<Vst2Instance>();
}

// 1000 random edits of the eight macros through setParamNormalized, with a
// block after each and with none: what getParamNormalized answers before a
// save, a fresh instance answers after loading it, stepped macros
// included, at four points of the edits.
TEST_F(ProductRepeatableRenderTest, Vst3HostReadsBackAfterAReloadWhatItReadBeforeTheSave) {
  for (const bool blocks : {true, false}) {
    SCOPED_TRACE(blocks ? "a block after each edit" : "no block");
    Vst3Instance edited(module);
    ASSERT_TRUE(edited.Ok());
    std::mt19937 random(blocks ? 11u : 12u);
    std::uniform_int_distribution<int32_t> which(0, kHostParameterCount - 1);
    std::uniform_real_distribution<double> where(0.0, 1.0);
    std::vector<float> silence(512), out(512);
    for (int32_t edit = 1; edit <= 1000; ++edit) {
      const int32_t k = which(random);
      const double value = where(random);
      if (blocks) {
        edited.Process(silence.data(), silence.data(), out.data(), out.data(), {{k, value}});
      } else {
        ASSERT_EQ(edited.Session().Controller()->setParamNormalized(edited.Id(k), value), vst3::kResultOk);
      }
      if (edit % 250 != 0) continue;
      SCOPED_TRACE(edit);
      double before[kHostParameterCount];
      for (int32_t p = 0; p < kHostParameterCount; ++p)
        before[p] = edited.Session().Controller()->getParamNormalized(edited.Id(p));
      const std::vector<uint8_t> state = edited.SaveState();
      Vst3Instance loaded(module);
      ASSERT_TRUE(loaded.Ok());
      ASSERT_TRUE(loaded.LoadState(state));
      for (int32_t p = 0; p < kHostParameterCount; ++p) {
        EXPECT_NEAR(loaded.Session().Controller()->getParamNormalized(loaded.Id(p)), before[p], 1e-6)
            << kHostParameters[p];
        // The saving instance answers the same after its save.
        EXPECT_NEAR(edited.Session().Controller()->getParamNormalized(edited.Id(p)), before[p], 1e-6)
            << kHostParameters[p];
      }
    }
  }
}

// What another thread does to the instance beside its blocks, once per
// so many samples of the audio they render.
struct BesideTheBlocks {
  const char* what;
  double everySeconds;
  std::function<bool(Vst3Instance&)> act;
};

// The blocks of 60 s of audio (10 s under a sanitizer, which reruns it for
// its races), rendered as fast as the machine goes, while another thread
// acts on the instance once per so much of that audio (its rhythm scaled to
// the render's speed; an act that takes longer runs the next one at once):
// how many blocks found the processing lock held and passed their input
// through, printed with the count of acts.
class ProductBusyBlocksTest : public ProbedProductTest {
 protected:

  // The blocks that passed through dry; *acts the acts that succeeded.
  int64_t BusyBlocksBeside(const BesideTheBlocks& beside, int64_t* acts) {
    constexpr double kRate = 48000.0;
    constexpr int32_t kBlock = 512;
    constexpr int64_t kSeconds = testsupport::kSanitized ? 10 : 60;
    constexpr int64_t kBlocks = kSeconds * static_cast<int64_t>(kRate) / kBlock;
    const int64_t every = static_cast<int64_t>(beside.everySeconds * kRate);  // samples
    Vst3Instance instance(module, kRate, kBlock);
    EXPECT_TRUE(instance.Ok());
    if (!instance.Ok()) return -1;
    std::vector<float> silence(kBlock), out(kBlock);
    instance.Process(silence.data(), silence.data(), out.data(), out.data(), {{kDepth, 0.5}, {kDMode, kDeep}});
    std::atomic<int64_t> rendered{0};
    std::atomic<bool> done{false};
    std::atomic<int64_t> succeeded{0};
    std::atomic<int64_t> failed{0};
    // The other thread sleeps on the count of rendered samples until it
    // reaches the count it wants for its next act, and only a block that
    // reaches that count wakes it (a spin beside the blocks took a core of
    // its own, most of the case's time under a sanitizer). The end wakes it
    // with a count past any act. Both sides store before they load (sequential
    // order), so a wanted count is never missed.
    std::atomic<int64_t> wanted{every};
    std::thread other([&] {
      int64_t next = every;
      for (;;) {
        wanted.store(next);
        for (int64_t now = rendered.load(); now < next; now = rendered.load()) rendered.wait(now);
        if (done.load(std::memory_order_acquire)) break;
        (beside.act(instance) ? succeeded : failed).fetch_add(1, std::memory_order_relaxed);
        next += every;
      }
    });
    const std::vector<float> noise = testsupport::Noise(kBlock, 3, 0.25);
    const int64_t before = busyBlocks();
    const auto start = std::chrono::steady_clock::now();
    for (int64_t b = 0; b < kBlocks; ++b) {
      instance.Process(noise.data(), noise.data(), out.data(), out.data(), {});
      rendered.store((b + 1) * kBlock);
      if ((b + 1) * kBlock >= wanted.load()) rendered.notify_one();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int64_t busy = busyBlocks() - before;
    done.store(true, std::memory_order_release);
    rendered.store(std::numeric_limits<int64_t>::max());
    rendered.notify_one();
    other.join();
    std::printf("%lld s of audio in %lld blocks of %d rendered in %.2f s with %lld %s beside them: "
                "%lld blocks passed through dry\n",
                static_cast<long long>(kSeconds), static_cast<long long>(kBlocks), kBlock, seconds,
                static_cast<long long>(succeeded.load()), beside.what, static_cast<long long>(busy));
    EXPECT_EQ(failed.load(), 0) << beside.what;
    EXPECT_GT(succeeded.load(), 0) << beside.what;
    *acts = succeeded.load();
    return busy;
  }

  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users{folder};
  ScopedUnset display{"DISPLAY"};
};

// A save copies what it stores without the processing lock: no block
// passes through dry.
TEST_F(ProductBusyBlocksTest, SavesEvery10MsOfAudioLeaveTheBlocksProcessed) {
  int64_t saves = 0;
  const int64_t busy = BusyBlocksBeside({"state saves", 0.010,
                                         [](Vst3Instance& instance) {
                                           std::vector<uint8_t> state;
                                           return instance.Session().SaveState(state);
                                         }},
                                        &saves);
  EXPECT_EQ(busy, 0);
}

// A load and a set-up hold the processing lock while they change what the
// blocks use: the blocks that meet it pass through (counted, printed), and
// the sanitizer's run sees no race between them and the blocks.
TEST_F(ProductBusyBlocksTest, LoadsAndSetUpsBesideTheBlocksAreCounted) {
  std::vector<uint8_t> saved;
  {
    Vst3Instance source(module);
    ASSERT_TRUE(source.Ok());
    std::vector<float> silence(512), out(512);
    source.Process(silence.data(), silence.data(), out.data(), out.data(), {{kWidth, 0.8}, {kDMode, kDeep}});
    saved = source.SaveState();
  }
  const BesideTheBlocks loads{"state loads", 0.100,
                              [&saved](Vst3Instance& instance) { return instance.LoadState(saved); }};
  // The host's user-interface thread restarts processing with the same
  // set-up, as hosts do around a change of their own settings.
  const BesideTheBlocks setUps{"set-ups", 0.500, [](Vst3Instance& instance) {
                                 vst3::IAudioProcessor* processor = instance.Session().Processor();
                                 vst3::IComponent* component = instance.Session().Component();
                                 vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, 512, 48000.0};
                                 return processor->setProcessing(0) == vst3::kResultOk &&
                                        component->setActive(0) == vst3::kResultOk &&
                                        processor->setupProcessing(setup) == vst3::kResultOk &&
                                        component->setActive(1) == vst3::kResultOk &&
                                        processor->setProcessing(1) == vst3::kResultOk;
                               }};
  for (const BesideTheBlocks* beside : {&loads, &setUps}) {
    int64_t acts = 0;
    const int64_t busy = BusyBlocksBeside(*beside, &acts);
    EXPECT_GE(busy, 0) << beside->what;
  }
}

}  // namespace

}  // namespace product_repeatable_render_test
