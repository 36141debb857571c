// The finished effect as a host runs it: Solmerion.so loaded with dlopen
// and driven through its VST3 entry, 48 kHz stereo in 512-sample blocks at
// its default macros, at 1x, 2x, 4x and 8x oversampling (the state's
// "Oversampling" choice 0 to 3). Beside it in the same run a plain copy of
// the same blocks, the floor any effect stands on. The budget at 1x: under
// 3 % of one core, about 600 ns per stereo frame. And the state a host
// hands over: an ordinary one loaded beside a crafted 204 KB one, whose
// single attribute unfolds to 200 MB, refused.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ZCompressedBomb.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostSession.h"

using namespace zvst3host;

namespace {

constexpr int32_t kBlock = 512;
constexpr double kRate = 48000.0;

std::vector<float> Noise(size_t n, uint32_t seed) {
  std::vector<float> out(n);
  for (float& s : out) {
    seed = seed * 1664525u + 1013904223u;
    s = 0.25f * static_cast<float>(static_cast<int32_t>(seed)) / 2147483648.0f;
  }
  return out;
}

// One product instance set up for the benchmark at an oversampling choice.
struct ProductRun {
  ZVst3HostModule module;
  std::unique_ptr<ZVst3HostSession> session;
  std::string error;

  bool Start(int choice, int32_t blockSize = kBlock) {
    if (!module.Load(SOLMERION_PRODUCT_BUNDLE, error)) return false;
    session = std::make_unique<ZVst3HostSession>(module);
    const std::vector<ZVst3ClassEntry> classes = session->Classes();
    const ZVst3ClassEntry* effect = nullptr;
    for (const ZVst3ClassEntry& c : classes)
      if (c.category == vst3::kVstAudioEffectClass) effect = &c;
    if (effect == nullptr || !session->Create(*effect, error)) return false;
    if (choice > 0) {
      const std::string state = "<Solmerionsettings Oversampling=\"" + std::to_string(choice) + "\"/>";
      if (!session->LoadState(std::vector<uint8_t>(state.begin(), state.end()))) {
        error = "the state with the oversampling choice was refused";
        return false;
      }
    }
    return session->Setup(kRate, blockSize, vst3::SpeakerArr::kStereo, vst3::SpeakerArr::kStereo, error);
  }

  ~ProductRun() {
    session.reset();
    module.Unload();
  }
};

void BM_PlainCopy(benchmark::State& state) {
  const std::vector<float> left = Noise(kBlock, 1), right = Noise(kBlock, 2);
  std::vector<float> outLeft(kBlock), outRight(kBlock);
  for (auto _ : state) {
    std::memcpy(outLeft.data(), left.data(), kBlock * sizeof(float));
    std::memcpy(outRight.data(), right.data(), kBlock * sizeof(float));
    benchmark::DoNotOptimize(outLeft.data());
    benchmark::DoNotOptimize(outRight.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_PlainCopy);

// Items are stereo frames; "ns/frame" and "% core" read directly against
// the budget (real time: one core's share of 48000 frames a second). Both
// are inverted rates, which the report prints with a unit "s": read the
// numbers alone.
void RunProduct(benchmark::State& state, int choice, int32_t blockSize) {
  ProductRun run;
  if (!run.Start(choice, blockSize)) {
    state.SkipWithError(run.error.c_str());
    return;
  }
  ZVst3Block block;
  block.samples = blockSize;
  block.input = {Noise(static_cast<size_t>(blockSize), 1), Noise(static_cast<size_t>(blockSize), 2)};
  const std::vector<std::vector<float>> source = block.input;
  for (int i = 0; i < 200 * kBlock / blockSize; ++i) run.session->Process(block);  // past the start-up
  for (auto _ : state) {
    block.input = source;
    if (run.session->Process(block) != vst3::kResultOk) {
      state.SkipWithError("process refused a block");
      break;
    }
    benchmark::DoNotOptimize(block.output.data());
  }
  state.SetItemsProcessed(state.iterations() * blockSize);
  state.counters["ns/frame"] = benchmark::Counter(static_cast<double>(state.iterations() * blockSize) * 1e-9,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["% core"] = benchmark::Counter(static_cast<double>(state.iterations() * blockSize) / kRate / 100.0,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Product(benchmark::State& state) { RunProduct(state, static_cast<int>(state.range(0)), kBlock); }

// The same at 1x in other host block lengths, where the fixed cost of each
// block shows.
void BM_ProductBlock(benchmark::State& state) { RunProduct(state, 0, static_cast<int32_t>(state.range(0))); }
BENCHMARK(BM_ProductBlock)->ArgName("block")->Arg(32)->Arg(512)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_Product)->ArgName("oversampling")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// Arg 0: the instance's own saved state loaded back; 1: the crafted state,
// refused (the instance keeps its state).
void BM_ProductStateLoad(benchmark::State& state) {
  ProductRun run;
  if (!run.Start(0)) {
    state.SkipWithError(run.error.c_str());
    return;
  }
  std::vector<uint8_t> bytes;
  if (!run.session->SaveState(bytes)) {
    state.SkipWithError("the state was not saved");
    return;
  }
  const bool crafted = state.range(0) == 1;
  if (crafted) {
    const int32_t unfolded = 200 << 20;
    const std::string head = std::string("\0ZBXXSolmerionsettings\0APresetNameA\0u", 37) +
                             std::string(reinterpret_cast<const char*>(&unfolded), 4);
    const std::string bomb = testsupport::CompressedRepeat(head, "a", "~", 204 << 10);
    bytes.assign(bomb.begin(), bomb.end());
  }
  for (auto _ : state) {
    if (run.session->LoadState(bytes) == crafted) {
      state.SkipWithError(crafted ? "the crafted state loaded" : "the ordinary state was refused");
      break;
    }
  }
  state.counters["stored_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ProductStateLoad)->ArgName("crafted")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
