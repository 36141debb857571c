// Shared fixture of the wide waveshaper builds' tests: each build's
// selector, the five forms, a waveshaper configured by SetType, the mixing
// settings, and the comparison of a wide renderer with the SSE build's
// over lengths, offset pointers, apart and in place.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dsp/ZWaveshaper.h"
#include "dsp/kernels/ZWaveshaperKernels.h"
#include "tests/dsp/ZKernelTestSupport.h"
#include "tests/dsp/ZWaveshaperChannelStates.h"

namespace wideshapertest {

using Selector = WaveshaperRenderer (*)(bool, bool, bool, int32_t);

inline Selector BuildOf(ZCpuTier tier) { return kerneltest::Build(zkernel::SelectWaveshaperRenderer, tier); }

// The flags (antiAliased, hasThreshold, folded) of the five forms.
struct Form {
  const char* name;
  bool antiAliased, hasThreshold, folded;
};

inline constexpr Form kForms[] = {{"antiderivative", true, false, false},
                                  {"plain", false, false, false},
                                  {"folded", false, false, true},
                                  {"threshold", false, true, false},
                                  {"folded threshold", false, true, true}};

inline WaveshaperRenderer RendererOf(ZCpuTier tier, const Form& form, int32_t type) {
  return BuildOf(tier)(form.antiAliased, form.hasThreshold, form.folded, type);
}

// A waveshaper configured by SetType, then given the mix and even weight.
inline ZWaveshaper Configured(int32_t type, double drive, bool antiAliasing, float amount, float square) {
  ZWaveshaper ws;
  ws.SetType(type, drive, antiAliasing);
  ws.amount = amount;
  ws.squareAmount = square;
  return ws;
}

inline float UlpOf(float v) {
  const float a = std::fabs(v);
  return std::nextafter(a, INFINITY) - a;
}

inline uint32_t BitsOf(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

struct Setting {
  const char* name;
  double drive;
  float amount, square;
};

inline constexpr Setting kSettings[] = {
    {"no drive, dry/wet", 0.0, 1.0f, 0.0f},
    {"no drive, mixed, even term", 0.0, 0.7f, 0.4f},
    {"drive 0.25, even term", 0.0625, 1.0f, 0.5f},
    {"drive 0.9, mixed", 0.81, 0.3f, 0.2f},
    {"pre-gain capped", 0.9999995, 1.0f, 0.3f},
    {"unmixed", 0.0, 0.0f, 0.3f},
};

// How a wide renderer is held against the SSE build's: the input of each
// length, the pointer offsets past a 64-byte boundary it runs at, and,
// from the largest of input, expected output and their difference, the
// difference allowed and the unit the largest difference is reported in.
struct Comparison {
  std::vector<int32_t> lengths;
  std::function<std::vector<float>(int32_t n)> signal;
  std::function<std::vector<int32_t>(int32_t n)> offsets;
  std::function<double(float scale)> allowed;
  std::function<double(float scale)> unit;
};

// Every length through render and reference from the same channel state,
// apart and in place on each offset: the guard cells intact, in place the
// same bits as apart, each sample within its allowed difference, and for
// the antiderivative form the very same channel state (its slopes carry
// the SSE build's bits). Returns the largest difference in units.
inline double CompareWithSse(const ZWaveshaper& ws, WaveshaperRenderer reference, WaveshaperRenderer render,
                             bool antiAliased, const Comparison& comparison, const std::string& label) {
  double worst = 0.0;
  for (int32_t n : comparison.lengths) {
    const std::vector<float> in = comparison.signal(n);
    const WaveshaperChannelState start{0.3, 0.05};
    WaveshaperChannelState expectedState = start;
    std::vector<float> expected(static_cast<size_t>(n));
    reference(&ws, &expectedState, in.data(), expected.data(), n);
    for (int32_t offset : comparison.offsets(n)) {
      WaveshaperChannelState apartState = start, inPlaceState = start;
      kerneltest::Placed<float> source(n, offset, in), apart(n, offset, std::vector<float>(n, 7.0f));
      kerneltest::Placed<float> same(n, offset, in);
      render(&ws, &apartState, source.data(), apart.data(), n);
      render(&ws, &inPlaceState, same.data(), same.data(), n);
      EXPECT_TRUE(apart.Intact() && same.Intact() && source.Intact()) << label << " n " << n;
      if (!(apart.Intact() && same.Intact() && source.Intact())) return worst;
      for (int32_t i = 0; i < n; ++i) {
        EXPECT_EQ(BitsOf(apart[i]), BitsOf(same[i])) << label << " in place differs at " << i << " of " << n;
        const float scale = std::max({std::fabs(expected[i]), std::fabs(in[i]), std::fabs(expected[i] - in[i])});
        const double difference = std::fabs(static_cast<double>(apart[i]) - expected[i]);
        worst = std::max(worst, difference / comparison.unit(scale));
        EXPECT_LE(difference, comparison.allowed(scale)) << label << " n " << n << " at " << i << ": in " << in[i]
                                                         << ", " << apart[i] << " against " << expected[i];
        if (BitsOf(apart[i]) != BitsOf(same[i]) || !(difference <= comparison.allowed(scale))) return worst;
      }
      if (antiAliased) {
        EXPECT_TRUE(waveshapertest::SameChannelState(apartState, expectedState)) << label << " n " << n;
        EXPECT_TRUE(waveshapertest::SameChannelState(inPlaceState, expectedState)) << label << " n " << n;
      }
    }
  }
  return worst;
}

// CompareWithSse for each wide build the processor has (the other builds
// print a skip line), against the SSE build's renderer of the same form;
// prints each build's largest difference, in the comparison's unit.
inline void CompareEachWideBuild(const ZWaveshaper& ws, const Form& form, int32_t type, const Comparison& comparison,
                                 const std::string& what, const char* unitName) {
  const WaveshaperRenderer reference = RendererOf(ZCpuTier::SSE, form, type);
  kerneltest::ForEachTier([&](ZCpuTier tier, const char* build) {
    if (tier == ZCpuTier::SSE) return;
    const std::string label = std::string(build) + " " + what + ", " + form.name;
    const double worst =
        CompareWithSse(ws, reference, RendererOf(tier, form, type), form.antiAliased, comparison, label);
    std::printf("%-8s %-42s %-17s largest difference from SSE %.2f %s\n", build, what.c_str(), form.name, worst,
                unitName);
  });
}

// The signal rendered in one call and as 13 + the rest, the channel state
// carried between, from the same state: the same bits, output and state.
inline void ExpectSplitChangesNothing(WaveshaperRenderer render, const ZWaveshaper& ws, const std::vector<float>& in,
                                      WaveshaperChannelState start, const std::string& label) {
  const int32_t n = static_cast<int32_t>(in.size());
  std::vector<float> whole(in.size()), split(in.size());
  WaveshaperChannelState one = start, two = start;
  render(&ws, &one, in.data(), whole.data(), n);
  render(&ws, &two, in.data(), split.data(), 13);
  render(&ws, &two, in.data() + 13, split.data() + 13, n - 13);
  EXPECT_EQ(std::memcmp(whole.data(), split.data(), sizeof(float) * in.size()), 0) << label;
  EXPECT_TRUE(waveshapertest::SameChannelState(one, two)) << label;
}

// A count of 0 or less writes nothing and leaves the channel state as it
// was.
inline void ExpectCountsOfZeroOrLessDoNothing(WaveshaperRenderer render, const ZWaveshaper& ws,
                                              std::initializer_list<int32_t> counts, const std::string& label) {
  for (int32_t n : counts) {
    const std::vector<float> in(8, 0.5f);
    std::vector<float> out(8, 7.0f);
    WaveshaperChannelState state{0.25, -0.125};
    render(&ws, &state, in.data(), out.data(), n);
    EXPECT_EQ(state.PreviousInput, 0.25) << label << " n " << n;
    EXPECT_EQ(state.PreviousIntegral(), -0.125) << label << " n " << n;
    EXPECT_EQ(out, std::vector<float>(8, 7.0f)) << label << " n " << n;
  }
}

}  // namespace wideshapertest
