// The pitch tracker's phase-vocoder step over a range of bins, a slot of
// the vector kernel table (see ZKernelSlot.h): callers call
// zkernel::TrackPhaseFrequencies(...).
#pragma once

#include <cstdint>

#include "dsp/kernels/ZKernelSlot.h"

namespace zkernel {

// The frame's constants: the expected phase advance of bin 1 per hop, its
// reciprocal, and the bin width in Hz.
struct ZPhaseFrequencySteps {
  double advance = 0.0;
  double perAdvance = 0.0;
  double binWidth = 0.0;
};

// Slot 177. TrackPhaseFrequencies(spectrum, phases, previous, frequencies,
// from, to, steps): for every bin k of from .. to - 1 of a Perm spectrum
// (re, im of bin k at 2k, 2k + 1),
//   phases[k] = float(angle(re, im))  (atan2 within 1.4e-8 rad, a
//                                       polynomial, no library call),
//   dev = phases[k] - (previous[k] + k * advance), previous[k] = phases[k],
//   dev brought into [-pi, pi) by whole turns (NaN stays NaN),
//   frequencies[k] = binWidth * (dev * perAdvance + k).
// Every build gives the same bits (no fused operation anywhere): the SSE
// build two bins a step, the AVX2 build (also at the AVX-512 level) four;
// a step whose deviation is not a number or beyond 2^31 half-turns, and
// the last bins, go one at a time in double. Cost: about 45 operations a
// step of two or four bins (one division), against about 100 a bin one at
// a time; nothing is allocated.
extern ZKernelSlot<void(const float* spectrum, float* phases, double* previous, double* frequencies, int32_t from,
                        int32_t to, const ZPhaseFrequencySteps& steps)>
    TrackPhaseFrequencies;

}  // namespace zkernel
