// The all-pass chain's AVX2 build: four sections to a vector. Each lane
// computes what the SSE2 build's lanes compute, with the same operations
// in the same order and nothing fused, so the two builds give the same
// bits. A step moves every section's last output one lane up the chain: a
// lane rotate across the vector's halves (a 128-bit permute and a shuffle)
// adds about four cycles to the step's recursion, and four sections to a
// vector keep twice as many in flight as the SSE2 build.
//
// A wave runs without the limit in its recursion and keeps, lane by lane,
// the largest and the smallest value its sections kept instead; only where
// one lies beyond the limit (a chain blowing up, never a sound one) does
// the chunk run again from its inputs, section after section through the
// frame's scalar steps, which limit every value as the vectors would have.
// Within the limit the limit changes no value, and the first value it
// would change is one the wave keeps, so both give the same bits. The
// limit's max and min lay on the step's recursion; the running max and
// min are as many operations beside it. Alone (the chain's bench) the wave
// takes about a quarter less time for 32 sections over 32 samples, an
// eighth less over 512, a fifth less for 20 sections over 32; within the
// product its 512-sample block takes about 1 % less, its 32-sample block
// about the same (there the wave's time hardly moved: at 32 samples its
// 30 KB of filling and draining steps, run once a block, are fetched
// anew; in loops of four steps, a third of the code, it took no less).
#include "dsp/kernels/avx2/ZAllPassChainAvx2.h"

#include <immintrin.h>

#include <utility>

namespace zkernel::avx2 {

namespace {

#include "dsp/kernels/ZAllPassChainFrame.h"

// (a3, b0, b1, b2): the last lane of a before the first three of b.
inline __m256d ShiftedIn(__m256d a, __m256d b) {
  return _mm256_shuffle_pd(_mm256_permute2f128_pd(a, b, 0x21), b, 0x5);
}

// A wave of R vectors of four sections over one chunk, in one loop of
// steps t = 0 .. m + G - 2: at step t section j works on sample t - j.
// Where that sample lies outside the chunk (the filling and draining steps
// at either end, and every step of a chunk shorter than the wave) the
// section's lane is computed but not kept: a blend leaves its history as it
// was. So the wave fills and drains in vectors too, which matters at short
// blocks, where scalar filling would cost more than the steady steps. The
// vectors run highest first, each reading its neighbour's output of the
// step before; the last section's output goes back into data behind the
// first section's read.
//
// Only the last outputs (y1) stay in registers, which the rotates read
// twice a step; the older histories and the coefficients are read as
// operands from the stack beside the chunk, where nothing on a step's
// recursion waits for them. Sixteen registers hold neither four terms of
// eight vectors nor, with the temporaries, of four: left to the compiler,
// a wave of 32 sections spilled and reloaded about a hundred vectors a
// steady step (161 instructions), one of 16 about thirty (73); this way a
// step of 32 sections takes 119 and one of 16 about 60. Each older term
// has two slots that trade places with every step a section keeps instead
// of moving: at such a step t slot t & 1 holds its x2 and y2 and slot
// (t + 1) & 1 its x1 and y1, and the step writes the new x and y over the
// two it leaves behind. A section that does not keep a step, and a vector
// left out of one (see below), leave both slots as they are: a masked step
// takes three blends more than a steady one.
//
// Returns false, with the wave's arrays as they were, where a section kept
// a value beyond the limit; data then holds no result.
template <int32_t R, int32_t... K>
bool RunUnlimitedWaveOf(Wave& w, double* data, int32_t m, std::integer_sequence<int32_t, K...>) {
  constexpr int32_t G = 4 * R;
  struct alignas(32) Slot {
    double x[G];
    double y[G];
  };
  // The coefficients are read from a copy on the stack rather than from
  // the chain's own arrays, whose addresses may match the chunk's stores in
  // their low bits (the AVX-512 build's wave ran about a fifth slower so).
  alignas(32) double b0[G], b1[G];
  Slot slots[2];
  __m256d y1[R];
  // The largest and the smallest value any section kept, in lanes (from
  // 0: a chain within the limit passes). maxpd and minpd give their
  // second operand where one is NaN, so a NaN, which the limit lets pass,
  // leaves both as they are.
  __m256d peak = _mm256_setzero_pd(), trough = _mm256_setzero_pd();
  // Lane l of every vector (section 4r + l) first keeps a step of its
  // parity: the odd lanes start with their two slots the other way round.
  auto load = [&]<int32_t r>() __attribute__((always_inline)) {
    y1[r] = _mm256_load_pd(w.y1 + 4 * r);
    const __m256d x1 = _mm256_load_pd(w.x1 + 4 * r), x2 = _mm256_load_pd(w.x2 + 4 * r);
    const __m256d y2 = _mm256_load_pd(w.y2 + 4 * r);
    _mm256_store_pd(b0 + 4 * r, _mm256_load_pd(w.b0 + 4 * r));
    _mm256_store_pd(b1 + 4 * r, _mm256_load_pd(w.b1 + 4 * r));
    _mm256_store_pd(slots[0].x + 4 * r, _mm256_blend_pd(x2, x1, 0xA));
    _mm256_store_pd(slots[0].y + 4 * r, _mm256_blend_pd(y2, y1[r], 0xA));
    _mm256_store_pd(slots[1].x + 4 * r, _mm256_blend_pd(x1, x2, 0xA));
    _mm256_store_pd(slots[1].y + 4 * r, _mm256_blend_pd(y1[r], y2, 0xA));
  };
  (load.template operator()<K>(), ...);
  // Vector r's input at step t (past: the step lies beyond the chunk's
  // last sample).
  auto input = [&]<int32_t r>(int32_t t, bool past) __attribute__((always_inline)) {
    if constexpr (r == 0) {
      return ShiftedIn(past ? _mm256_setzero_pd() : _mm256_broadcast_sd(data + t), y1[0]);
    } else {
      return ShiftedIn(y1[r - 1], y1[r]);
    }
  };
  // Vector r's step on the slots (older: x2 and y2; newer: x1 and y1), all
  // its sections kept (mask 0xF), some by an immediate mask, or by a mask
  // vector (kMask -1).
  auto step = [&]<int32_t r, int32_t kMask>(const __m256d x, Slot& older, Slot& newer, __m256d on)
                  __attribute__((always_inline)) {
    // x2 and the first term are read first, so that the new x, stored over
    // x2 at once, is not held past the rest of the step.
    const __m256d x1 = _mm256_load_pd(newer.x + 4 * r);
    const __m256d x2 = _mm256_load_pd(older.x + 4 * r);
    const __m256d y2 = _mm256_load_pd(older.y + 4 * r);
    const __m256d first = _mm256_add_pd(x2, _mm256_mul_pd(_mm256_load_pd(b1 + 4 * r), _mm256_sub_pd(x1, y1[r])));
    if constexpr (kMask == 0xF) _mm256_store_pd(older.x + 4 * r, x);
    const __m256d y = _mm256_add_pd(first, _mm256_mul_pd(_mm256_load_pd(b0 + 4 * r), _mm256_sub_pd(x, y2)));
    if constexpr (kMask == 0xF) {
      _mm256_store_pd(older.y + 4 * r, y);
      y1[r] = y;
    } else {
      const auto blend = [&](__m256d a, __m256d b) __attribute__((always_inline)) {
        if constexpr (kMask < 0) {
          return _mm256_blendv_pd(a, b, on);
        } else {
          return _mm256_blend_pd(a, b, kMask);
        }
      };
      // A section that does not keep the step leaves its slots as they
      // are: they trade places only with its own steps.
      _mm256_store_pd(older.x + 4 * r, blend(x2, x));
      _mm256_store_pd(older.y + 4 * r, blend(y2, y));
      y1[r] = blend(y1[r], y);
    }
    // A lane that does not keep the step holds a value kept before.
    peak = _mm256_max_pd(y1[r], peak);
    trough = _mm256_min_pd(y1[r], trough);
  };
  // A step of the general guard, for a chunk shorter than the wave.
  auto guarded = [&]<int32_t k>(int32_t t, __m256d upper, __m256d lower) __attribute__((always_inline)) {
    constexpr int32_t r = R - 1 - k;
    // A vector none of whose sections keeps this step (the top ones while
    // the wave fills, the bottom ones while it drains) is left out: the
    // blends would drop all its results, and its neighbour reads only its
    // last outputs, which stay as they were either way.
    if (t < 4 * r || t - m + 1 > 4 * r + 3) return;
    // Section j keeps its step when t - m + 1 <= j <= t.
    const __m256d index = _mm256_set_pd(4 * r + 3, 4 * r + 2, 4 * r + 1, 4 * r);
    const __m256d on = _mm256_and_pd(_mm256_cmp_pd(index, upper, _CMP_LE_OQ), _mm256_cmp_pd(index, lower, _CMP_GE_OQ));
    step.template operator()<r, -1>(input.template operator()<r>(t, t >= m), slots[t & 1], slots[(t + 1) & 1], on);
  };
  // A steady step.
  auto steady = [&](int32_t t) __attribute__((always_inline)) {
    Slot& older = slots[t & 1];
    Slot& newer = slots[(t + 1) & 1];
    ((step.template operator()<R - 1 - K, 0xF>(input.template operator()<R - 1 - K>(t, false), older, newer,
                                                _mm256_setzero_pd())),
     ...);
    _mm_storeh_pd(data + t - G + 1, _mm256_extractf128_pd(y1[R - 1], 1));
  };
  // A filling step t = T or a draining step t = m + T of a chunk of at
  // least G - 1 samples, its guards known here: the filling keeps sections
  // 0 .. T, the draining T + 1 .. G - 1. A vector none of whose sections
  // keeps the step is left out, one all of whose sections keep it runs as
  // a steady step, and only the vector that holds the edge blends, by an
  // immediate mask: the same lanes kept as the general guard keeps,
  // without its compares, blends of whole vectors and branches. This is
  // most of a short block's cost: at 32 samples 38 of a 20-section wave's
  // 51 steps fill or drain (about 2.9 k of 9 k instructions saved a call).
  // The draining steps' slots follow m's parity: older and newer are the
  // slots of an even T.
  auto edge = [&]<int32_t k, int32_t T, bool kDrain>(Slot& older, Slot& newer) __attribute__((always_inline)) {
    constexpr int32_t r = R - 1 - k;
    constexpr int32_t low = kDrain ? T + 1 : 0, high = kDrain ? G - 1 : T;
    if constexpr (4 * r <= high && 4 * r + 3 >= low) {
      constexpr int32_t mask = [] {
        int32_t lanes = 0;
        for (int32_t l = 0; l < 4; ++l) lanes |= (4 * r + l >= low && 4 * r + l <= high ? 1 : 0) << l;
        return lanes;
      }();
      const __m256d x = input.template operator()<r>(T, kDrain);
      if constexpr (T % 2 == 0) {
        step.template operator()<r, mask>(x, older, newer, _mm256_setzero_pd());
      } else {
        step.template operator()<r, mask>(x, newer, older, _mm256_setzero_pd());
      }
    }
  };
  // The draining steps write back the chunk's last G - 1 samples.
  double* const tail = data + (m - (G - 1));
  auto edgeStep = [&]<int32_t T, bool kDrain>(Slot& older, Slot& newer) __attribute__((always_inline)) {
    (edge.template operator()<K, T, kDrain>(older, newer), ...);
    if constexpr (kDrain) _mm_storeh_pd(tail + T, _mm256_extractf128_pd(y1[R - 1], 1));
  };
  auto edges = [&]<bool kDrain, int32_t... T>(Slot& older, Slot& newer, std::integer_sequence<int32_t, T...>)
                   __attribute__((always_inline)) { (edgeStep.template operator()<T, kDrain>(older, newer), ...); };
  if (m >= G - 1) {
    edges.template operator()<false>(slots[0], slots[1], std::make_integer_sequence<int32_t, G - 1>{});
    for (int32_t t = G - 1; t < m; ++t) steady(t);
    edges.template operator()<true>(slots[m & 1], slots[(m + 1) & 1], std::make_integer_sequence<int32_t, G - 1>{});
  } else {
    // A chunk shorter than the wave has no steady step.
    for (int32_t t = 0; t <= m + G - 2; ++t) {
      const __m256d upper = _mm256_set1_pd(static_cast<double>(t));
      const __m256d lower = _mm256_set1_pd(static_cast<double>(t - m + 1));
      (guarded.template operator()<K>(t, upper, lower), ...);
      if (t >= G - 1) _mm_storeh_pd(data + t - G + 1, _mm256_extractf128_pd(y1[R - 1], 1));
    }
  }
  const __m256d beyond = _mm256_or_pd(_mm256_cmp_pd(peak, _mm256_set1_pd(kChainLimit), _CMP_GT_OQ),
                                      _mm256_cmp_pd(trough, _mm256_set1_pd(-kChainLimit), _CMP_LT_OQ));
  if (_mm256_movemask_pd(beyond) != 0) [[unlikely]]
    return false;
  // Section 4r + l kept the steps 4r + l .. m - 1 + 4r + l, the last one of
  // m's parity in the odd lanes: slot m & 1 holds their x1 and y1, the
  // other slot the even lanes'.
  const Slot& odd = slots[m & 1];
  const Slot& even = slots[(m + 1) & 1];
  ((_mm256_store_pd(w.x1 + 4 * K, _mm256_blend_pd(_mm256_load_pd(even.x + 4 * K), _mm256_load_pd(odd.x + 4 * K), 0xA)),
    _mm256_store_pd(w.x2 + 4 * K, _mm256_blend_pd(_mm256_load_pd(odd.x + 4 * K), _mm256_load_pd(even.x + 4 * K), 0xA)),
    _mm256_store_pd(w.y1 + 4 * K, y1[K]),
    _mm256_store_pd(w.y2 + 4 * K, _mm256_blend_pd(_mm256_load_pd(odd.y + 4 * K), _mm256_load_pd(even.y + 4 * K), 0xA))),
   ...);
  return true;
}

// The wave, or where a value went beyond the limit the chunk again from
// its inputs through the scalar steps (kept here: the wave works in place).
template <int32_t G>
void RunVectorWave(Wave& w, double* data, int32_t m) {
  alignas(32) double inputs[kChainChunk];
  int32_t i = 0;
  for (; i + 4 <= m; i += 4) _mm256_store_pd(inputs + i, _mm256_load_pd(data + i));
  for (; i < m; ++i) inputs[i] = data[i];
  if (RunUnlimitedWaveOf<G / 4>(w, data, m, std::make_integer_sequence<int32_t, G / 4>{})) [[likely]]
    return;
  for (i = 0; i < m; ++i) data[i] = inputs[i];
  RunSequential(w, data, m);
}

// A step's recursion (the rotate, subtract, multiply and two adds)
// waits about fifteen cycles for the step before, so a wave of one or two
// vectors leaves the units idle: the wider the wave, the more sections share
// those cycles, up to what the sixteen registers take. With only the last
// outputs held (above), 32 sections run as one wave: over a 512-sample block
// about 4.3 us against 6.6 as two of 16 (over 32 samples 0.47-0.49 against
// 0.54-0.58); the spreader's default twenty as one wave of 20, 3.7 us (16 + 4
// took about 6.5); 48 as 32 + 16, 7.5 us against 8.0-8.4 as 24 + 24.
//
// Those are the chain's times on its own, its code in the instruction cache
// from call to call. In a host's block the other modules' code has pushed
// it out by the next call, and a short chunk is nearly all filling and
// draining, whose steps are unrolled: a wave of 32 sections is about 29 KB
// of code, one of 16 about 8.5 KB, which the waves of a chain share. So a
// chunk of at most kShortChunk samples runs a chain of 32 sections and more
// in waves of 16: the product at 32-sample blocks runs about 1.5 % faster so
// on AVX2 (paired in one process against one wave of 32), though the chain
// takes about 600 instructions more a block; at 64 samples the two are
// level, and one wave of 32 is about 5 % faster at 512. The sections are
// the same whatever the waves, so are the bits.
constexpr int32_t kShortChunk = 32;

int32_t WaveSize(int32_t left, int32_t m) {
  if (left >= 32) return m <= kShortChunk ? 16 : 32;
  if (left >= 20) return left >= 24 ? 24 : 20;
  return left >= 16 ? 16 : left >= 12 ? 12 : left >= 8 ? 8 : left >= 4 ? 4 : left;
}

void RunWaveOfSize(int32_t g, Wave& w, double* data, int32_t m) {
  switch (g) {
    case 32: RunVectorWave<32>(w, data, m); break;
    case 24: RunVectorWave<24>(w, data, m); break;
    case 20: RunVectorWave<20>(w, data, m); break;
    case 16: RunVectorWave<16>(w, data, m); break;
    case 12: RunVectorWave<12>(w, data, m); break;
    case 8: RunVectorWave<8>(w, data, m); break;
    case 4: RunVectorWave<4>(w, data, m); break;
    default: RunSequential(w, data, m); break;
  }
}

// A chunk between float and double four values to a vector (the frame's
// scalar loops, which the compiler leaves scalar at this optimisation
// level, take six instructions a value each way): exact one way, rounded
// by the same rounding mode as the scalar conversion the other way.
struct VectorConversions {
  static void ToDoubles(const float* in, double* out, int32_t m) {
    int32_t i = 0;
    for (; i + 4 <= m; i += 4) _mm256_store_pd(out + i, _mm256_cvtps_pd(_mm_loadu_ps(in + i)));
    for (; i < m; ++i) out[i] = static_cast<double>(in[i]);
  }
  static void ToFloats(const double* in, float* out, int32_t m) {
    int32_t i = 0;
    for (; i + 4 <= m; i += 4) _mm_storeu_ps(out + i, _mm256_cvtpd_ps(_mm256_load_pd(in + i)));
    for (; i < m; ++i) out[i] = static_cast<float>(in[i]);
  }
};

}  // namespace

void ProcessAllPassChain(const zfilter::ZAllPassChainDesign& design, zfilter::ZAllPassChainHistory& history,
                         const float* in, float* out, int32_t n) {
  RunChain<VectorConversions>(design, history, in, out, n);
}

}  // namespace zkernel::avx2
