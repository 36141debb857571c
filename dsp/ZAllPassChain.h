// A long chain of second-order all-pass sections over one channel (the
// stereo spreader's cascade), run as a wavefront: section j works on
// sample t - j while section j + 1 works on sample t - j - 1, up to twelve
// sections in one loop at two to a vector (SSE2), thirty-two at four
// (AVX2) or forty at eight (AVX-512), so that the sections' recursions
// overlap instead of waiting for each other.
//
// An all-pass section (ZFilterSectionType::AllPass) is designed with
// b2 = 1, p1 = -b1 and p2 = -b0 exactly, so its difference equation is
//   y = x[n-2] + b1*(x[n-1] - y[n-1]) + b0*(x[n] - y[n-2]),
// two multiplies where the general form takes five. Each step is computed
// in that order, limited to +-100000 as the general road limits, in every
// lane and in the scalar filling and draining steps alike, in every build,
// so the output does not depend on where a block starts or ends, nor on the
// processor. It rounds differently from the
// general cascade (in double precision, far below any float output's last
// bit). The histories live in the chain's own layout between blocks
// (ZAllPassChainHistory) and move to and from the general cascade's
// records, so a chain may switch between the two roads between blocks.
//
// Cost, 32 sections over a 512-sample block here: about 14-19 us in the SSE2
// build (three quarters of the general cascade's time), about 4.2-4.4 us in
// the AVX2 build and 3.1 us in the AVX-512 build (over a 32-sample block
// 0.47-0.50 and 0.31 us; an AMD EPYC, one core); a 256-sample chunk is
// converted to double once and back once.
// The SSE2 build fills and drains each wave in scalar steps, the wide builds
// in vectors (which keeps 32-sample blocks cheap).
#pragma once

#include <cstdint>

#include "dsp/ZFilterSection.h"
#include "platform/ZCpuFeatures.h"

namespace zfilter {

// The most sections a chain holds (the spreader's most bands), and the
// room of its arrays: a wide build's last vector of a wave reads up to
// seven lanes past the wave's end (their results are never kept), so the
// arrays run that far past the last section, rounded up to whole vectors.
constexpr int32_t kMaxChainSections = 100;
constexpr int32_t kChainRoom = 112;

// A chain's coefficients in the layout its wavefront reads them: one
// array a term, section k at index k, made once where the sections are
// designed (a block only reads them).
struct ZAllPassChainDesign {
  alignas(64) double b0[kChainRoom] = {};
  alignas(64) double b1[kChainRoom] = {};
  int32_t count = 0;

  // The first count sections (at most kMaxChainSections), each one
  // IsAllPassChain accepts; the room past them cleared.
  void Design(const ZFilterSection* sections, int32_t sectionCount);
};

// A chain's histories kept from block to block in the layout its
// wavefront runs in (one array a term, section k at index k), so that no
// block moves them in from the state records and back out (at 32 samples
// and 32 sections those moves were most of a call's fixed cost). Load and
// Store move them to and from the general cascade's records, for a road
// change between blocks.
struct ZAllPassChainHistory {
  alignas(64) double x1[kChainRoom] = {};
  alignas(64) double x2[kChainRoom] = {};
  alignas(64) double y1[kChainRoom] = {};
  alignas(64) double y2[kChainRoom] = {};

  void Load(const ZFilterSectionState* states, int32_t count);
  void Store(ZFilterSectionState* states, int32_t count) const;
};

// Whether every one of the count sections has the all-pass coefficient
// relations above exactly (an undesigned all-zero record has not).
bool IsAllPassChain(const ZFilterSection* sections, int32_t count);

// The design's sections in order over in[0..n) into out[0..n) (in may be
// out) on the histories. The widest build the processor's kernel level has
// runs (one cached read per call); every build gives the same bits.
void ProcessAllPassChain(const ZAllPassChainDesign& design, ZAllPassChainHistory& history, const float* in,
                         float* out, int32_t n);

// The same through the build of a tier, for tests and benchmarks; the
// caller makes sure the processor has it.
void ProcessAllPassChainBuild(ZCpuTier tier, const ZAllPassChainDesign& design, ZAllPassChainHistory& history,
                              const float* in, float* out, int32_t n);

}  // namespace zfilter
