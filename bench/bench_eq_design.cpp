// The side-chain equalizer's redesign and its response curve, each beside
// the plain work it is made of:
//   Update of six bells with sixteen linear copies (102 sections and the
//   cut cascades) against the same ZFilterSection::Design calls in a loop;
//   ResponseDb at 1024 points over 20 sections against the same magnitudes
//   computed through std::complex<double>.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "analysis/EqShapeGraph.h"
#include "analysis/ZSideChainEqualizer.h"
#include "core/ZLock.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kPoints = 1024;

struct Equalizer {
  Equalizer(int32_t bands, double depth, bool linear, int32_t copies) {
    eq.Lock = &lock;
    eq.SetBandCount(bands);
    for (int32_t i = 0; i < bands; ++i) {
      auto* band = new ZEqBand();
      band->X = std::log10(60.0 + 15.0 * i);
      band->Y = 3.0;
      band->HarmonicsDepth = depth;
      band->HarmonicsLinear = linear;
      band->HarmonicsMaxCount = copies;
      eq.Bands.Add(band);
    }
    eq.SetSampleRate(1, kRate);
    eq.Update();
  }
  ZCriticalSection lock;
  ZSideChainEqualizer eq;
};

void EqUpdateSixBells(benchmark::State& state) {
  Equalizer e(6, 0.95, true, 16);
  for (auto _ : state) {
    e.eq.Update();
    benchmark::DoNotOptimize(e.eq.SectionCount);
  }
  state.SetItemsProcessed(state.iterations() * e.eq.SectionCount);
}

// The Design calls the update makes, with their arguments, in a loop.
void DesignLoopOfTheSameSections(benchmark::State& state) {
  Equalizer e(6, 0.95, true, 16);
  std::vector<ZFilterSection> designs;
  for (int32_t i = 0; i < e.eq.SectionCount; ++i) designs.push_back(e.eq.Sections[i].Section);
  std::vector<ZFilterSection> sections(designs.size());
  for (auto _ : state) {
    for (size_t i = 0; i < designs.size(); ++i) {
      const ZFilterSection& d = designs[i];
      sections[i].Design(d.type, d.gain, d.frequency, d.sampleRate, d.q);
    }
    benchmark::DoNotOptimize(sections.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(designs.size()));
}

// Five bells with three copies each: 20 sections.
void ResponseDbOverTwentySections(benchmark::State& state) {
  Equalizer e(5, 0.5, false, 3);
  EqShapeGraph graph(&e.eq, 0);
  graph.Refresh();
  if (graph.SectionCount != 20) state.SkipWithError("not 20 sections");
  for (auto _ : state) {
    double sum = 0.0;
    for (int32_t k = 0; k < kPoints; ++k) sum += graph.ResponseDb(1.3 + 3.0 * k / kPoints);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void StdComplexResponseOverTwentySections(benchmark::State& state) {
  Equalizer e(5, 0.5, false, 3);
  std::vector<ZFilterSection> sections;
  for (int32_t i = 0; i < e.eq.SectionCount; ++i) sections.push_back(e.eq.Sections[i].Section);
  for (auto _ : state) {
    double sum = 0.0;
    for (int32_t k = 0; k < kPoints; ++k) {
      const double w = 2.0 * M_PI * std::pow(10.0, 1.3 + 3.0 * k / kPoints) / kRate;
      const std::complex<double> z1 = std::polar(1.0, -w);
      const std::complex<double> z2 = z1 * z1;
      double a = 1.0;
      for (const ZFilterSection& s : sections)
        a *= std::abs((s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 - s.p1 * z1 - s.p2 * z2));
      sum += 20.0 * std::log10(a);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

}  // namespace

BENCHMARK(EqUpdateSixBells);
BENCHMARK(DesignLoopOfTheSameSections);
BENCHMARK(ResponseDbOverTwentySections);
BENCHMARK(StdComplexResponseOverTwentySections);
