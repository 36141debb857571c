// The finished effect as a host runs it: Solmerion.so loaded with dlopen
// and driven through its VST3 entry, 48 kHz stereo, beside a well-known
// Linux crossover (LSP's "Crossover Stereo", Debian's lsp-plugins-vst)
// loaded through its VST2 entry, on the same audio in the same run.
//
//   BM_Product/oversampling:N      default macros, 512-sample blocks, the
//                                  state's "Oversampling" choice 0 to 3 (1x
//                                  to 8x)
//   BM_ProductMacros/macros:M      Width, Depth and Height all at 0 (M 0)
//                                  or all at 1 (M 1), the other macros at
//                                  their defaults; 512-sample blocks
//   BM_ProductBlock/block:B        default macros in B-sample blocks
//   BM_PeerCrossover/block:B       the crossover at its defaults in B-sample
//                                  blocks; skipped with a message when it is
//                                  not installed
//   BM_ProductAgainstPeer/block:B  both in paired rounds (see there): the
//                                  comparison the aims are judged by
//   BM_ProductAgainstBaseline/block:B  the product against another build
//                                  of it (SOLMERION_BENCH_BASELINE) in
//                                  paired rounds, their outputs compared
//                                  bit for bit first
//   BM_ProductOversamplingRounds/block:B  default macros, B-sample blocks
//                                  (64, 256, 512, 1024, 4096), at 1x, 2x,
//                                  4x and 8x in paired rounds: the
//                                  oversampled costs against 1x that the
//                                  aims are judged by
//   BM_ProductLevels               default macros, 512-sample blocks, at
//                                  kernel levels 7 (SSE), 8 (AVX2) and 9
//                                  (AVX-512) in rounds; levels above the
//                                  processor's are left out
//   BM_PlainCopy                   a plain copy of the same blocks, the
//                                  floor any effect stands on
//   BM_ProductStateLoad/crafted:C  the instance's own state loaded back
//                                  (C 0) beside a crafted 204 KB one whose
//                                  single attribute unfolds to 200 MB,
//                                  refused (C 1)
//
// After the runs the program prints the product's cost against the
// crossover's at each block size (the aims: at 32 a median of at most 0.90
// times, and no run above 1.0; at most 0.70 times at 512), from the paired
// rounds and from the separate runs, with
// each one's fit A / block + B through the paired 32 and 512-sample rounds
// (A the fixed cost of a host block, B that of a frame), and the
// oversampled runs against 1x (the aim: at most N times at every block
// size), in paired rounds of their own at each block size and from the
// separate runs at 512. Product and crossover are
// fed as a host feeds them (bench/ZProductBenchFeed.h: buffers made once,
// each block copied in from a long source); the host's own work per block
// is that copy, the same for both. Pin the run to one core: taskset -c N
// bench_product (with --benchmark_repetitions=3
// --benchmark_enable_random_interleaving=true the separate runs' table
// takes each one's fastest repetition). The budget at 1x: under 3 % of one
// core, about 600 ns per stereo frame. The per-module figures are
// bench_product_modules'.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "bench/ZBenchSkip.h"
#include "bench/ZProductBenchFeed.h"
#include "platform/ZCpuFeatures.h"
#include "system/ZBase64.h"
#include "tests/support/ZCompressedBomb.h"
#include "tools/vst2host/ZVst2HostEffect.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostObjects.h"
#include "tools/vst3host/ZVst3HostSession.h"

using namespace zvst3host;
using zbench::HostBuffers;

namespace {

constexpr int32_t kBlock = 512;
constexpr double kRate = zbench::kProductRate;
constexpr const char* kPeerPath = "/usr/lib/vst/lsp-plugins/crossover-stereo.so";

// Measured ns per frame by benchmark name, kept from the call with the most
// iterations (Google Benchmark's final one; of repetitions, the fastest: the
// least disturbed), for the comparison printed after the runs.
std::map<std::string, std::pair<int64_t, double>>& Figures() {
  static std::map<std::string, std::pair<int64_t, double>> figures;
  return figures;
}

void Record(const std::string& name, int64_t iterations, double seconds, int32_t block) {
  if (iterations <= 0) return;
  std::pair<int64_t, double>& kept = Figures()[name];
  const double ns = seconds * 1e9 / (static_cast<double>(iterations) * block);
  if (iterations > kept.first || (iterations == kept.first && ns < kept.second)) kept = {iterations, ns};
}

// Items are stereo frames; "ns/frame" and "% core" read directly against
// the budget (real time: one core's share of 48000 frames a second). Both
// are inverted rates, which the report prints with a unit "s": read the
// numbers alone.
void SetFrameCounters(benchmark::State& state, int32_t block) {
  const double frames = static_cast<double>(state.iterations()) * block;
  state.SetItemsProcessed(static_cast<int64_t>(frames));
  state.counters["ns/frame"] =
      benchmark::Counter(frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["% core"] =
      benchmark::Counter(frames / kRate / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The state text that sets the oversampling choice and, when given, the
// first macros (Width, Depth, Height); the macros it leaves out keep their
// defaults.
std::string StateText(int oversampling, const std::vector<double>& macros) {
  std::string text = "<Solmerionsettings Oversampling=\"" + std::to_string(oversampling) + "\">";
  if (!macros.empty()) {
    const ZString a = Base64EncodeBytes(macros.data(), static_cast<int64_t>(macros.size() * sizeof(double)), true);
    text += "<a>";
    for (int32_t i = 0; i < a.Length(); ++i) text += static_cast<char>(a.At(i));
    text += "</a>";
  }
  return text + "</Solmerionsettings>";
}

// One product instance set up at a block size and state, with its process
// data prepared once as a host prepares it.
struct ProductRun {
  ZVst3HostModule module;
  std::unique_ptr<ZVst3HostSession> session;
  std::string error;
  int32_t block = kBlock;
  HostBuffers buffers;
  std::vector<vst3::AudioBusBuffers> inputs, outputs;
  std::vector<float> silence, discard;
  std::vector<std::vector<float*>> busPointers;
  ZHostEventList* events = nullptr;
  vst3::ProcessData data{};

  bool Start(int32_t blockSize, const std::string& state, const std::string& bundle = SOLMERION_PRODUCT_BUNDLE) {
    block = blockSize;
    if (!module.Load(bundle, error)) return false;
    session = std::make_unique<ZVst3HostSession>(module);
    const std::vector<ZVst3ClassEntry> classes = session->Classes();
    const ZVst3ClassEntry* effect = nullptr;
    for (const ZVst3ClassEntry& c : classes)
      if (c.category == vst3::kVstAudioEffectClass) effect = &c;
    if (effect == nullptr || !session->Create(*effect, error)) return false;
    if (!state.empty() && !session->LoadState(std::vector<uint8_t>(state.begin(), state.end()))) {
      error = "the state was refused";
      return false;
    }
    if (!session->Setup(kRate, block, vst3::SpeakerArr::kStereo, vst3::SpeakerArr::kStereo, error)) return false;
    Prepare();
    return true;
  }

  // The main buses read and write the host buffers; any other bus gets
  // silence in and a discarded output.
  void Prepare() {
    vst3::IComponent& component = *session->Component();
    vst3::IAudioProcessor& processor = *session->Processor();
    const int32_t inBuses = component.getBusCount(vst3::kAudio, vst3::kInput);
    const int32_t outBuses = component.getBusCount(vst3::kAudio, vst3::kOutput);
    buffers.Make(2, 2, block);
    silence.assign(static_cast<size_t>(block), 0.0f);
    discard.assign(static_cast<size_t>(block), 0.0f);
    busPointers.assign(static_cast<size_t>(inBuses + outBuses), {});
    inputs.assign(static_cast<size_t>(inBuses), {});
    outputs.assign(static_cast<size_t>(outBuses), {});
    for (int32_t b = 0; b < inBuses + outBuses; ++b) {
      const bool input = b < inBuses;
      const int32_t index = input ? b : b - inBuses;
      vst3::SpeakerArrangement arrangement = 0;
      processor.getBusArrangement(input ? vst3::kInput : vst3::kOutput, index, arrangement);
      const int32_t channels = vst3::SpeakerArr::getChannelCount(arrangement);
      std::vector<float*>& pointers = busPointers[static_cast<size_t>(b)];
      for (int32_t c = 0; c < channels; ++c) {
        const bool main = index == 0 && c < 2;
        pointers.push_back(main ? (input ? buffers.inPointers : buffers.outPointers)[static_cast<size_t>(c)]
                                : (input ? silence.data() : discard.data()));
      }
      (input ? inputs[static_cast<size_t>(index)] : outputs[static_cast<size_t>(index)]) =
          vst3::AudioBusBuffers{channels, 0, {pointers.data()}};
    }
    events = new ZHostEventList;
    data.processMode = vst3::kRealtime;
    data.symbolicSampleSize = vst3::kSample32;
    data.numSamples = block;
    data.numInputs = inBuses;
    data.numOutputs = outBuses;
    data.inputs = inputs.empty() ? nullptr : inputs.data();
    data.outputs = outputs.empty() ? nullptr : outputs.data();
    data.outputEvents = events;
  }

  bool Process() {
    buffers.Feed(block);
    events->events.clear();
    return session->Processor()->process(data) == vst3::kResultOk;
  }

  ~ProductRun() {
    session.reset();
    if (events != nullptr) events->Release();
    module.Unload();
  }
};

void RunProduct(benchmark::State& state, const std::string& name, int32_t block, const std::string& stateText) {
  ProductRun run;
  if (!run.Start(block, stateText)) {
    state.SkipWithError(run.error.c_str());
    return;
  }
  for (int i = 0; i < 200 * kBlock / block; ++i) run.Process();  // past the start-up
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (!run.Process()) {
      state.SkipWithError("process refused a block");
      break;
    }
    benchmark::DoNotOptimize(run.buffers.out[0].data());
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  Record(name, state.iterations(), elapsed.count(), block);
  SetFrameCounters(state, block);
}

void BM_PlainCopy(benchmark::State& state) {
  HostBuffers buffers;
  buffers.Make(2, 2, kBlock);
  for (auto _ : state) {
    buffers.Feed(kBlock);
    std::memcpy(buffers.out[0].data(), buffers.in[0].data(), kBlock * sizeof(float));
    std::memcpy(buffers.out[1].data(), buffers.in[1].data(), kBlock * sizeof(float));
    benchmark::DoNotOptimize(buffers.out[0].data());
    benchmark::DoNotOptimize(buffers.out[1].data());
    benchmark::ClobberMemory();
  }
  SetFrameCounters(state, kBlock);
}
BENCHMARK(BM_PlainCopy);

void BM_Product(benchmark::State& state) {
  const int choice = static_cast<int>(state.range(0));
  RunProduct(state, "oversampling " + std::to_string(1 << choice) + "x", kBlock,
             choice > 0 ? StateText(choice, {}) : std::string());
}
BENCHMARK(BM_Product)->ArgName("oversampling")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_ProductMacros(benchmark::State& state) {
  const double value = static_cast<double>(state.range(0));
  RunProduct(state, "macros at " + std::to_string(state.range(0)), kBlock, StateText(0, {value, value, value}));
}
BENCHMARK(BM_ProductMacros)->ArgName("macros")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

const int64_t kBlocks[] = {32, 64, 512, 4096};

void BM_ProductBlock(benchmark::State& state) {
  const int32_t block = static_cast<int32_t>(state.range(0));
  RunProduct(state, "product " + std::to_string(block), block, std::string());
}
BENCHMARK(BM_ProductBlock)->ArgName("block")->Arg(kBlocks[0])->Arg(kBlocks[1])->Arg(kBlocks[2])->Arg(kBlocks[3])
    ->Unit(benchmark::kMicrosecond);

// The crossover set up at a block size, fed as the product is.
struct PeerRun {
  zvst2host::ZVst2HostEffect peer;
  HostBuffers buffers;
  std::string error;
  int32_t block = kBlock;

  bool Start(int32_t blockSize) {
    block = blockSize;
    struct stat info{};
    if (stat(kPeerPath, &info) != 0) {
      error = "LSP Crossover Stereo (Debian package lsp-plugins-vst) is not installed: no comparison";
      return false;
    }
    if (!peer.Load(kPeerPath, error) || !peer.Start(kRate, block, error)) return false;
    buffers.Make(peer.Effect()->numInputs, peer.Effect()->numOutputs, block);
    return true;
  }
  void Process() {
    buffers.Feed(block);
    peer.Process(buffers.inPointers.data(), buffers.outPointers.data(), block);
  }
};

void BM_PeerCrossover(benchmark::State& state) {
  const int32_t block = static_cast<int32_t>(state.range(0));
  PeerRun run;
  if (!run.Start(block)) {
    state.SkipWithError(run.error.c_str());
    return;
  }
  for (int i = 0; i < 200 * kBlock / block; ++i) run.Process();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    run.Process();
    benchmark::DoNotOptimize(run.buffers.out[0].data());
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  Record("peer " + std::to_string(block), state.iterations(), elapsed.count(), block);
  SetFrameCounters(state, block);
  state.SetLabel(run.peer.EffectName());
}
BENCHMARK(BM_PeerCrossover)->ArgName("block")->Arg(kBlocks[0])->Arg(kBlocks[1])->Arg(kBlocks[2])->Arg(kBlocks[3])
    ->Unit(benchmark::kMicrosecond);

// The paired figures by block size: medians over the rounds of each one's
// ns per frame and of their ratio round by round.
struct PairedFigure {
  double product = 0.0, peer = 0.0, ratio = 0.0;
};
std::map<int32_t, PairedFigure>& PairedFigures() {
  static std::map<int32_t, PairedFigure> figures;
  return figures;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  const size_t mid = v.size() / 2;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid), v.end());
  return v[mid];
}

// The comparison the aims are judged by, made robust against a shared
// machine: each iteration is one round, kRoundFrames frames through the
// product and then the same frames through the crossover, each timed. A
// neighbour's load or a clock change that lasts longer than a round meets
// both sides of the round alike, so the ratio is taken round by round; a
// preemption spoils a round, and the median over the rounds drops it. Each
// side stays warm in its own half of a round, as in the separate runs.
constexpr int32_t kRoundFrames = 8192;

void BM_ProductAgainstPeer(benchmark::State& state) {
  const int32_t block = static_cast<int32_t>(state.range(0));
  PeerRun peer;
  if (!peer.Start(block)) {
    state.SkipWithError(peer.error.c_str());
    return;
  }
  ProductRun product;
  if (!product.Start(block, std::string())) {
    state.SkipWithError(product.error.c_str());
    return;
  }
  for (int i = 0; i < 200 * kBlock / block; ++i) product.Process(), peer.Process();
  const int32_t blocks = std::max(1, kRoundFrames / block);
  const double frames = static_cast<double>(blocks) * block;
  std::vector<double> productNs, peerNs, ratios;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int32_t b = 0; b < blocks; ++b) product.Process();
    const auto middle = std::chrono::steady_clock::now();
    for (int32_t b = 0; b < blocks; ++b) peer.Process();
    const auto end = std::chrono::steady_clock::now();
    const double a = std::chrono::duration<double, std::nano>(middle - start).count() / frames;
    const double c = std::chrono::duration<double, std::nano>(end - middle).count() / frames;
    productNs.push_back(a);
    peerNs.push_back(c);
    ratios.push_back(a / c);
    benchmark::DoNotOptimize(product.buffers.out[0].data());
    benchmark::DoNotOptimize(peer.buffers.out[0].data());
  }
  PairedFigure figure{Median(productNs), Median(peerNs), Median(ratios)};
  PairedFigures()[block] = figure;
  state.counters["product ns/frame"] = figure.product;
  state.counters["crossover ns/frame"] = figure.peer;
  state.counters["ratio"] = figure.ratio;
}
BENCHMARK(BM_ProductAgainstPeer)->ArgName("block")->Arg(kBlocks[0])->Arg(kBlocks[1])->Arg(kBlocks[2])
    ->Arg(kBlocks[3])->Iterations(150)->Unit(benchmark::kMillisecond);

// The built product against another build of it (SOLMERION_BENCH_BASELINE
// names that build's Solmerion.vst3 bundle, say a copy of the main
// branch's), for a change that must keep the sound: first 4000 blocks'
// worth of 512 samples through both, each block's outputs compared bit for
// bit ("differing" counts the channel blocks that differ), then paired
// rounds as against the crossover, the order within a round alternating so
// that neither side always runs on the other's cache. Skipped without the
// variable.
void BM_ProductAgainstBaseline(benchmark::State& state) {
  const int32_t block = static_cast<int32_t>(state.range(0));
  const char* base = std::getenv("SOLMERION_BENCH_BASELINE");
  if (base == nullptr || *base == '\0') {
    zbench::Skip(state, "no baseline (SOLMERION_BENCH_BASELINE names no bundle to compare with)");
    return;
  }
  ProductRun product, baseline;
  if (!product.Start(block, std::string())) {
    state.SkipWithError(product.error.c_str());
    return;
  }
  if (!baseline.Start(block, std::string(), base)) {
    state.SkipWithError(baseline.error.c_str());
    return;
  }
  int64_t differing = 0;
  for (int i = 0; i < 4000 * kBlock / block; ++i) {
    product.Process(), baseline.Process();
    for (size_t c = 0; c < 2; ++c)
      differing += std::memcmp(product.buffers.out[c].data(), baseline.buffers.out[c].data(),
                               sizeof(float) * static_cast<size_t>(block)) != 0;
  }
  const int32_t blocks = std::max(1, kRoundFrames / block);
  const double frames = static_cast<double>(blocks) * block;
  const auto timed = [&](ProductRun& run) {
    const auto start = std::chrono::steady_clock::now();
    for (int32_t b = 0; b < blocks; ++b) run.Process();
    benchmark::DoNotOptimize(run.buffers.out[0].data());
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / frames;
  };
  std::vector<double> productNs, baselineNs, ratios;
  bool productFirst = true;
  for (auto _ : state) {
    const double a = productFirst ? timed(product) : 0.0;
    const double c = timed(baseline);
    const double d = productFirst ? a : timed(product);
    productNs.push_back(d);
    baselineNs.push_back(c);
    ratios.push_back(d / c);
    productFirst = !productFirst;
  }
  state.counters["product ns/frame"] = Median(productNs);
  state.counters["baseline ns/frame"] = Median(baselineNs);
  state.counters["ratio"] = Median(ratios);
  state.counters["differing"] = static_cast<double>(differing);
}
BENCHMARK(BM_ProductAgainstBaseline)->ArgName("block")->Arg(kBlocks[0])->Arg(kBlocks[2])->Iterations(300)
    ->Unit(benchmark::kMillisecond);

// The product oversampled (the "Oversampling" choice 1 to 3: 2x to 8x;
// default macros) against the baseline bundle (SOLMERION_BENCH_BASELINE),
// for a change of the oversampler that may move its output within float
// rounding: 10 s of the feed's noise and tones through both in blocks of
// 256, 512, 1024 and 4096, the RMS of the difference relative to the
// baseline's output in dB and the peak difference printed for each, the
// counters the largest. Skipped without the variable.
void BM_ProductOversampledAgainstBaseline(benchmark::State& state) {
  const char* base = std::getenv("SOLMERION_BENCH_BASELINE");
  if (base == nullptr || *base == '\0') {
    zbench::Skip(state, "no baseline (SOLMERION_BENCH_BASELINE names no bundle to compare with)");
    return;
  }
  const auto choice = static_cast<int>(state.range(0));
  // 256: one filter block a host block; 512: one pair; 1024 and 4096: the
  // road in pieces of a pair once the filters are steady.
  constexpr int32_t kSizes[] = {256, kBlock, 1024, 4096};
  std::vector<std::unique_ptr<ProductRun>> products, baselines;
  for (const int32_t block : kSizes) {
    products.push_back(std::make_unique<ProductRun>());
    baselines.push_back(std::make_unique<ProductRun>());
    if (!products.back()->Start(block, StateText(choice, {}))) {
      state.SkipWithError(products.back()->error.c_str());
      return;
    }
    if (!baselines.back()->Start(block, StateText(choice, {}), base)) {
      state.SkipWithError(baselines.back()->error.c_str());
      return;
    }
  }
  double difference[std::size(kSizes)] = {}, reference[std::size(kSizes)] = {}, peak[std::size(kSizes)] = {};
  for (auto _ : state) {
    for (size_t k = 0; k < std::size(kSizes); ++k) {
      const int32_t block = kSizes[k];
      ProductRun& product = *products[k];
      ProductRun& baseline = *baselines[k];
      const int32_t blocks = (10 * static_cast<int32_t>(kRate) + block - 1) / block;
      for (int32_t b = 0; b < blocks; ++b) {
        product.Process(), baseline.Process();
        for (size_t c = 0; c < 2; ++c)
          for (int32_t i = 0; i < block; ++i) {
            const double y = baseline.buffers.out[c][static_cast<size_t>(i)];
            const double d = product.buffers.out[c][static_cast<size_t>(i)] - y;
            difference[k] += d * d;
            reference[k] += y * y;
            peak[k] = std::max(peak[k], std::fabs(d));
          }
      }
    }
  }
  double worstDb = -400.0, worstPeak = 0.0;
  for (size_t k = 0; k < std::size(kSizes); ++k) {
    const double db = difference[k] > 0.0 ? 10.0 * std::log10(difference[k] / reference[k]) : -400.0;
    worstDb = std::max(worstDb, db);
    worstPeak = std::max(worstPeak, peak[k]);
    std::printf("\nOversampled %dx against the baseline, 10 s in %d-sample blocks: RMS residual %.1f dB relative to "
                "the output, peak difference %.3g\n", 1 << choice, kSizes[k], db, peak[k]);
  }
  state.counters["residual dB"] = worstDb;
  state.counters["peak difference"] = worstPeak;
}
BENCHMARK(BM_ProductOversampledAgainstBaseline)->ArgName("oversampling")->Arg(1)->Arg(2)->Arg(3)->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Several instances in rounds at one block size (the first one's): each
// iteration kRoundFrames frames through each instance in turn, each timed; per
// instance the median over the rounds of its ns per frame and of its cost
// against the first instance's in the same round.
struct RoundFigure {
  double ns = 0.0, againstFirst = 0.0;
};

std::vector<RoundFigure> RunRounds(benchmark::State& state, const std::vector<std::unique_ptr<ProductRun>>& runs) {
  const int32_t block = runs.front()->block;
  const int32_t blocks = std::max(1, kRoundFrames / block);
  const double frames = static_cast<double>(blocks) * block;
  std::vector<std::vector<double>> ns(runs.size()), ratios(runs.size());
  for (auto _ : state) {
    std::vector<double> round(runs.size());
    for (size_t k = 0; k < runs.size(); ++k) {
      const auto start = std::chrono::steady_clock::now();
      for (int32_t b = 0; b < blocks; ++b) runs[k]->Process();
      round[k] = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / frames;
      benchmark::DoNotOptimize(runs[k]->buffers.out[0].data());
    }
    for (size_t k = 0; k < runs.size(); ++k) ns[k].push_back(round[k]), ratios[k].push_back(round[k] / round[0]);
  }
  std::vector<RoundFigure> figures(runs.size());
  for (size_t k = 0; k < runs.size(); ++k) figures[k] = RoundFigure{Median(ns[k]), Median(ratios[k])};
  return figures;
}

// The product at each kernel level the processor has (7: the SSE build of
// every kernel, 8: AVX2, 9: AVX-512), 512-sample blocks, default macros, in
// rounds as above. The module keeps one kernel table per loaded image and
// loading one path twice gives the same image, so each level loads its own
// copy of the bundle from a temporary folder, with SOLMERION_KERNEL_LEVEL
// set while it starts and runs (the module reads it once, at its first
// kernel call).
struct LevelFigure {
  double ns = 0.0, againstSse = 0.0;
};
std::map<int32_t, LevelFigure>& LevelFigures() {
  static std::map<int32_t, LevelFigure> figures;
  return figures;
}

void BM_ProductLevels(benchmark::State& state) {
  namespace fs = std::filesystem;
  const int32_t processor = ZCpuFeatures::Decode(ZCpuFeatures::ReadRegisters()).Level();
  std::string pattern = (fs::temp_directory_path() / "solmerion-levels-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const fs::path folder = pattern;
  const char* kept = std::getenv("SOLMERION_KERNEL_LEVEL");
  const std::string before = kept != nullptr ? kept : "";
  std::vector<int32_t> levels;
  std::vector<std::unique_ptr<ProductRun>> runs;
  std::string error;
  for (int32_t level = 7; level <= 9 && level <= processor; ++level) {
    const fs::path copy = folder / ("level" + std::to_string(level)) / fs::path(SOLMERION_PRODUCT_BUNDLE).filename();
    std::error_code failed;
    fs::create_directories(copy.parent_path(), failed);
    fs::copy(SOLMERION_PRODUCT_BUNDLE, copy, fs::copy_options::recursive, failed);
    auto run = std::make_unique<ProductRun>();
    setenv("SOLMERION_KERNEL_LEVEL", std::to_string(level).c_str(), 1);
    const bool started = !failed && run->Start(kBlock, std::string(), copy.string());
    if (started) {
      for (int i = 0; i < 200; ++i) run->Process();  // past the start-up, the level taken
      levels.push_back(level);
      runs.push_back(std::move(run));
    } else if (error.empty()) {
      error = failed ? failed.message() : run->error;
    }
  }
  if (kept != nullptr) setenv("SOLMERION_KERNEL_LEVEL", before.c_str(), 1);
  else unsetenv("SOLMERION_KERNEL_LEVEL");
  if (runs.empty() || levels.front() != 7) {
    state.SkipWithError(error.empty() ? "the SSE build did not run" : error.c_str());
  } else {
    const std::vector<RoundFigure> figures = RunRounds(state, runs);
    for (size_t k = 0; k < runs.size(); ++k) {
      LevelFigures()[levels[k]] = LevelFigure{figures[k].ns, figures[k].againstFirst};
      state.counters["level " + std::to_string(levels[k]) + " ns/frame"] = figures[k].ns;
    }
  }
  runs.clear();
  fs::remove_all(folder);
}
BENCHMARK(BM_ProductLevels)->Iterations(150)->Unit(benchmark::kMillisecond);

// The oversampled products against 1x in rounds (RunRounds), at one host
// block size: one instance each at 1x, 2x, 4x and 8x (default macros),
// every round kRoundFrames frames through each in turn, and each one's
// cost taken against the 1x cost of the same round (the aim: at most N at
// every block size). Figures by block size, then factor.
std::map<int32_t, std::map<int32_t, RoundFigure>>& OversamplingFigures() {
  static std::map<int32_t, std::map<int32_t, RoundFigure>> figures;
  return figures;
}

void BM_ProductOversamplingRounds(benchmark::State& state) {
  const auto block = static_cast<int32_t>(state.range(0));
  std::vector<std::unique_ptr<ProductRun>> runs;
  for (int choice = 0; choice <= 3; ++choice) {
    auto run = std::make_unique<ProductRun>();
    if (!run->Start(block, choice > 0 ? StateText(choice, {}) : std::string())) {
      state.SkipWithError(run->error.c_str());
      return;
    }
    // Past the start-up: the meters nobody reads pause after half a second.
    for (int i = 0; i < std::max(200, 48000 / block); ++i) run->Process();
    runs.push_back(std::move(run));
  }
  const std::vector<RoundFigure> figures = RunRounds(state, runs);
  for (size_t k = 0; k < runs.size(); ++k) {
    const int32_t factor = 1 << k;
    OversamplingFigures()[block][factor] = figures[k];
    state.counters[std::to_string(factor) + "x ns/frame"] = figures[k].ns;
    if (k > 0) state.counters[std::to_string(factor) + "x ratio"] = figures[k].againstFirst;
  }
}
BENCHMARK(BM_ProductOversamplingRounds)->ArgName("block")->Arg(64)->Arg(256)->Arg(512)->Arg(1024)->Arg(4096)
    ->Iterations(100)->Unit(benchmark::kMillisecond);

// Arg 0: the instance's own saved state loaded back; 1: the crafted state,
// refused (the instance keeps its state).
void BM_ProductStateLoad(benchmark::State& state) {
  ProductRun run;
  if (!run.Start(kBlock, std::string())) {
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

// The aims the paired comparison is judged by: at 32 frames a median ratio
// of at most 0.90, and no run of the program above 1.0 (a run's median is
// the one figure a run gives, so one run is judged against both); at 512 at
// most 0.70. Other block sizes have no aim.
struct RatioAim {
  const char* text;
  double median;  // 0: no aim
  double everyRun;
};
RatioAim AimAt(int64_t block) {
  if (block == 32) return {"median <= 0.90, every run <= 1.0", 0.90, 1.0};
  if (block == 512) return {"<= 0.70", 0.70, 0.70};
  return {"", 0.0, 0.0};
}
const char* Verdict(int64_t block, double ratio) {
  const RatioAim aim = AimAt(block);
  if (aim.median == 0.0) return "";
  return ratio <= aim.median && ratio <= aim.everyRun ? "met" : "not met";
}

const double* Find(const std::string& name) {
  const auto it = Figures().find(name);
  return it == Figures().end() ? nullptr : &it->second.second;
}

// The comparison of the runs that took place (a filter may leave some out).
void PrintComparison() {
  if (!PairedFigures().empty()) {
    std::printf("\nThe product at default macros against LSP Crossover Stereo (VST2), 48 kHz stereo, in paired\n"
                "rounds of %d frames (medians over the rounds; the aims are judged here):\n",
                kRoundFrames);
    std::printf("  %6s  %18s  %18s  %6s  %-34s %s\n", "block", "product ns/frame", "crossover ns/frame", "ratio",
                "aim", "");
    for (const auto& [b, f] : PairedFigures())
      std::printf("  %6d  %18.1f  %18.1f  %6.3f  %-34s %s\n", b, f.product, f.peer, f.ratio, AimAt(b).text,
                  Verdict(b, f.ratio));
    // cost per frame = A / block + B through the 32 and 512-sample rounds:
    // A the fixed cost of a host block, B the cost of a frame.
    const auto small = PairedFigures().find(32), large = PairedFigures().find(512);
    if (small != PairedFigures().end() && large != PairedFigures().end()) {
      const auto fit = [](double at32, double at512, double& a, double& b) {
        b = (at512 * 512.0 - at32 * 32.0) / (512.0 - 32.0);
        a = (at32 - b) * 32.0;
      };
      double a = 0.0, b = 0.0, peerA = 0.0, peerB = 0.0;
      fit(small->second.product, large->second.product, a, b);
      fit(small->second.peer, large->second.peer, peerA, peerB);
      std::printf("  fit A / block + B: product A %.2f us, B %.1f ns; crossover A %.2f us, B %.1f ns\n", a / 1000.0,
                  b, peerA / 1000.0, peerB);
    }
  }
  const double* oneX = Find("oversampling 1x");
  bool header = false;
  for (const int64_t b : kBlocks) {
    const std::string block = std::to_string(b);
    const double* product = Find("product " + block);
    if (b == kBlock && product == nullptr) product = oneX;
    const double* peer = Find("peer " + block);
    if (product == nullptr || peer == nullptr) continue;
    if (!header) {
      std::printf("\nThe same from the separate runs (each one's least disturbed repetition):\n");
      std::printf("  %6s  %18s  %18s  %6s  %-34s %s\n", "block", "product ns/frame", "crossover ns/frame",
                  "ratio", "aim", "");
      header = true;
    }
    const double ratio = *product / *peer;
    std::printf("  %6s  %18.1f  %18.1f  %6.3f  %-34s %s\n", block.c_str(), *product, *peer, ratio, AimAt(b).text,
                Verdict(b, ratio));
  }
  if (!header && (Find("product 512") != nullptr || oneX != nullptr))
    std::printf("\nNo comparison: the crossover did not run (not installed, or filtered out).\n");
  if (!LevelFigures().empty()) {
    std::printf("\nThe product in 512-sample blocks by kernel level (paired rounds, medians):\n");
    const char* names[] = {"SSE", "AVX2", "AVX-512"};
    for (const auto& [level, f] : LevelFigures())
      std::printf("  level %d, %-8s %8.1f ns per stereo frame, %.2f times the SSE build's\n", level,
                  (std::string(names[level - 7]) + ":").c_str(), f.ns, f.againstSse);
  }
  if (!OversamplingFigures().empty()) {
    std::printf("\nThe product oversampled against 1x by host block size (paired rounds, medians; ns per\n"
                "stereo frame, and times 1x against the aim of at most N; the aims are judged here):\n");
    std::printf("  %6s  %9s  %18s  %18s  %18s\n", "block", "1x", "2x", "4x", "8x");
    int32_t met = 0, judged = 0;
    for (const auto& [block, byFactor] : OversamplingFigures()) {
      std::printf("  %6d", block);
      for (const auto& [factor, f] : byFactor) {
        if (factor == 1) {
          std::printf("  %9.1f", f.ns);
          continue;
        }
        const bool within = f.againstFirst <= factor;
        met += within, ++judged;
        std::printf("  %7.1f %4.2f %-5s", f.ns, f.againstFirst, within ? "met" : "over");
      }
      std::printf("\n");
    }
    std::printf("  aims met: %d of %d\n", met, judged);
  }
  bool others = false;
  for (const char* name : {"macros at 0", "macros at 1", "oversampling 1x", "oversampling 2x", "oversampling 4x",
                           "oversampling 8x"}) {
    const double* figure = Find(name);
    if (figure == nullptr) continue;
    if (!others) std::printf("\nThe product in 512-sample blocks (ns per stereo frame):\n");
    others = true;
    const double* peer = Find("peer 512");
    std::printf("  %-16s %8.1f", name, *figure);
    if (peer != nullptr) std::printf("  (%.2f times the crossover)", *figure / *peer);
    // The oversampled runs against 1x (the aim: at most N times).
    if (oneX != nullptr && std::string(name).rfind("oversampling", 0) == 0)
      std::printf("  %.2f times 1x", *figure / *oneX);
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (zbench::RunBenchmarks(argc, argv) != 0) return 1;
  PrintComparison();
  return 0;
}
