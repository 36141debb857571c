// Filter section and cascade kernels of the vector kernel table.
//
// All arithmetic is double precision; the cascades take and give float
// blocks. Coefficients are read from ZFilterSection (dsp/ZFilterSection.h):
//   y[n] = b0*x[n] + b1*x[n-1] + b2*x[n-2] + p1*y[n-1] + p2*y[n-2]
// Every single-section output is limited to -100000 .. 100000 before it is
// written and before it enters the state, so an unstable or overdriven
// section cannot run away; combined pairs and the one-pole recursion are
// not limited. NaN is not limited: it passes to the output and stays in the
// state until the caller zeroes it.
//
// A count of zero or less does nothing (no output, no state change). Unless
// stated otherwise the output may be exactly the input, never a partial
// overlap. No alignment is required. Kernels never allocate, lock or throw;
// the one exception is the first combination of a pair inside a cascade,
// which allocates the pair block once (ZFilterSection::CombineWith).
// A set of sections with its caches, and each state record, is used by one
// thread at a time.
//
// Builds: the SSE build (the reference, never fused) runs two samples per
// step from the coefficients and never reads the block matrices. The AVX2
// and AVX-512 builds run four samples per step from the block matrices
// (slots 150 and 151, whichever build filled them), with fused
// multiply-adds: they build a section's matrix before its first group of
// four when it has none or is dirty (so clearing dirty; blocks under 8
// samples of slot 146 leave both alone), and agree with the SSE build
// within rounding (about 1e-15 of the signal far from the unit circle,
// up to about 1e-11 for poles at radius 0.999; float outputs within a
// unit in the last place). A single channel's recursion is latency bound
// at four lanes, so both wide builds use four; the AVX-512 build's wider
// register file serves its wavefronts.
#pragma once

#include <cstdint>

#include "dsp/ZFilterLadder.h"
#include "dsp/ZFilterSection.h"
#include "dsp/kernels/ZKernelSlot.h"

namespace zkernel {

// Slot 145. One section over a double block, state updated. in needs two
// writable doubles directly in front of it (a wider build may keep the
// input history there). Two samples per step with the recursion unrolled
// once; an odd last sample alone. Cost: about 6 vector multiplies and adds
// per two samples.
extern ZKernelSlot<void(ZFilterSection*, ZFilterSectionState*, double*, double*, int32_t)>
    ProcessFilterSectionDouble;

// Slot 146. As slot 145 over a float block: inputs widened to double,
// outputs rounded to float; the state keeps the double values.
extern ZKernelSlot<void(ZFilterSection*, ZFilterSectionState*, const float*, float*, int32_t)>
    ProcessFilterSectionFloat;

// Slot 147. y = gain*x + feedback*yPrevious from yPrevious = state, each y
// rounded to float into out; returns the last y (the state for the next
// call), or state itself when count <= 0. Not limited. Cost: about 3 vector
// multiplies and adds per two samples.
extern ZKernelSlot<double(float*, const float*, int32_t, double, double, double)> ProcessOnePoleFloat;

// Slot 148. A combined pair over a double block in place; pairState holds
// x1, x2, x3, x4, y1, y2, y3, y4 and is updated. Not limited. Cost: 9
// multiplies and adds per sample.
extern ZKernelSlot<void(ZFilterPairCoefficients*, double*, double*, int32_t)> ProcessFilterPairDouble;

// Slot 149. out = the product of the two sections' transfer functions
// (numerators and denominators multiplied); sets out's dirty flag.
extern ZKernelSlot<void(ZFilterPairCoefficients*, const ZFilterSection*, const ZFilterSection*)>
    CombineFilterSections;

// Slot 150. Builds the section's four-sample block matrix from p1 and p2:
// six columns of four (y[n-2], y[n-1], u[n], u[n+1], u[n+2], u[n+3]); entry
// k of a column is the weight of its variable in y[n+k] of
// y[m] = u[m] + p1*y[m-1] + p2*y[m-2]. Sets blockMatrix, clears dirty.
extern ZKernelSlot<void(ZFilterSection*)> BuildSectionBlockTable;

// Slot 151. The same for a pair: twelve columns (x[n-1] .. x[n-4],
// x[n] .. x[n+3], y[n-1] .. y[n-4]) from c0..c4 and f1..f4. Sets
// blockMatrix, clears dirty.
extern ZKernelSlot<void(ZFilterPairCoefficients*)> BuildPairBlockTable;

// Slot 152. count samples of one channel through n sections in array order,
// one state per section. With n <= 0 in is copied to out. Pairs (0, 1),
// (2, 3), ... run combined when combine is requested and sections[0] is
// pairable (an odd last section alone). Blocks of 8 samples or more run in
// chunks of at most 256 in place in one stack buffer of doubles, the last
// count % 4 samples and shorter blocks sample by sample; both roads give the
// same values up to rounding, so any split of a signal into blocks gives
// the same output up to rounding. On the block road up to four successive
// sections (three pairs) share one loop, each a step behind the one before,
// so their recursions overlap; each computes bit for bit what slot 145 (148)
// computes for it alone. Cost: per sample and section about 5 multiplies
// and adds, plus one float/double conversion each way per chunk.
extern ZKernelSlot<void(ZFilterSection*, ZFilterSectionState*, int32_t, const float*, float*, int32_t, bool)>
    ProcessFilterCascade;

// Slot 153. As slot 152 with section i and state i reached through the i-th
// pointer of each list; the pairable flag is read from *sections[0].
extern ZKernelSlot<void(ZFilterSection* const*, ZFilterSectionState* const*, int32_t, const float*, float*, int32_t,
                        bool)>
    ProcessFilterCascadeIndirect;

// Slot 156. The ladder of splits of dsp/ZFilterLadder.h: splits splits over
// count samples of channelCount (1 or 2) channels, the splits' designs
// shared by the channels. A band block may be its channel's input; no
// other two blocks may overlap. splits 0 copies the input to the only band.
// Every build gives the same bits (none fuses). Audio thread, no
// allocation.
// Cost per sample and channel, SSE build: about 13 vector operations per
// split in the first-order form, 18 in the full one, bound by the vector
// units (the recursions overlap); plus, at the first-order form, one scan
// of the input for infinities. For the five first-order bands of a stereo
// pair about 14 ns per frame against 21 for the same sections run two
// channels at a time (512-sample blocks, this machine). The AVX2 and
// AVX-512 builds hold a split's two sections in one 256-bit register
// (about 8 operations per split and sample): about 0.75 and 0.6 times the
// SSE build's time for those bands (bench_crossover's all-bands form).
extern ZKernelSlot<void(const ZFilterLadderSplit*, int32_t, const ZFilterLadderChannel*, int32_t, int32_t)>
    ProcessFilterLadder;

}  // namespace zkernel
