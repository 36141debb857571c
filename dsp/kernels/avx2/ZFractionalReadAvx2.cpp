// AVX2 position ramp and fractional cubic read.
//
// The ramp finds where it stops in closed form (one 64-bit division) and
// then stores the positions four lanes at a time, each lane adding four
// steps: the same positions, count and result as the SSE build's value by
// value loop, at a store per four positions instead of an add and a
// compare per position.
//
// The cubic read takes eight positions per group, loads the group's
// points as four runs of eight when its indices are consecutive (the
// playback rate near 1) and otherwise each lane's four points as one run,
// transposed into place (faster here than gathers), reading exactly the
// points the one-at-a-time cubic reads. Each lane
// computes the SSE build's cubic in its order, unfused, so the outputs
// equal the SSE build's bit for bit.
#include "dsp/kernels/avx2/ZFractionalReadAvx2.h"

#include "dsp/kernels/ZFractionalReadKernels.h"
#include "dsp/kernels/avx2/ZAvx2Lanes.h"

namespace zkernel::avx2 {

namespace {

// The index of the position whose successor first passes the limit or
// leaves the 64-bit range, or n when none of the first n does; with the
// successor's value, saturated, in *next when it stops.
int32_t RampStopIndex(int32_t n, int64_t start, int64_t step, int64_t limit, int64_t* next) {
  uint64_t stop = static_cast<uint64_t>(n);
  if (step > 0) {
    // Successors start + (k + 1) step <= limit while k + 1 <= room / step;
    // above INT64_MAX they have passed the limit already.
    if (start > limit || limit - static_cast<__int128>(start) < step) {
      stop = 0;
    } else {
      stop = static_cast<uint64_t>(limit - static_cast<__int128>(start)) / static_cast<uint64_t>(step);
    }
  } else if (step < 0) {
    if (static_cast<__int128>(start) + step > limit) {
      stop = 0;
    } else {
      // Below INT64_MIN from the successor of index (start - INT64_MIN) / |step| on.
      const uint64_t room = static_cast<uint64_t>(static_cast<__int128>(start) - INT64_MIN);
      stop = room / (uint64_t(0) - static_cast<uint64_t>(step));
    }
  } else if (start > limit) {
    stop = 0;
  }
  if (stop >= static_cast<uint64_t>(n)) return n;
  const __int128 after = static_cast<__int128>(start) + static_cast<__int128>(stop + 1) * step;
  *next = after > INT64_MAX ? INT64_MAX : after < INT64_MIN ? INT64_MIN : static_cast<int64_t>(after);
  return static_cast<int32_t>(stop);
}

// The lower halves (fractions, as unsigned integers) of the eight 32.32
// positions at p, in order in eight lanes.
inline __m256i PositionFractions(const int64_t* p) {
  const __m256 a = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
  const __m256 b = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 4)));
  // [a.lo0 a.lo1 b.lo4 b.lo5 | a.lo2 a.lo3 b.lo6 b.lo7], then the middle
  // 64-bit pieces exchanged.
  const __m256 low = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
  return _mm256_permute4x64_epi64(_mm256_castps_si256(low), _MM_SHUFFLE(3, 1, 2, 0));
}

// float(u) * 2^-32 for unsigned 32-bit lanes, rounded as the scalar
// conversion rounds: both 16-bit halves convert exactly, and their sum
// rounds once.
inline __m256 FractionLanes(__m256i u) {
  const __m256 high = _mm256_cvtepi32_ps(_mm256_srli_epi32(u, 16));
  const __m256 low = _mm256_cvtepi32_ps(_mm256_and_si256(u, _mm256_set1_epi32(0xFFFF)));
  return _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(high, _mm256_set1_ps(65536.0f)), low), _mm256_set1_ps(0x1p-32f));
}

}  // namespace

int64_t FillRampToLimit(int64_t* out, int32_t n, int64_t start, int64_t step, int64_t limit, int32_t* written) {
  if (n <= 0) {
    *written = n;
    return start;
  }
  int64_t next = 0;
  const int32_t stop = RampStopIndex(n, start, step, limit, &next);
  // The stopping index's position is stored too; every stored position
  // lies in range, so the lanes' wrapping sums are the exact positions.
  const int32_t stored = stop < n ? stop + 1 : n;
  const uint64_t u = static_cast<uint64_t>(start), d = static_cast<uint64_t>(step);
  __m256i v = _mm256_setr_epi64x(static_cast<int64_t>(u), static_cast<int64_t>(u + d), static_cast<int64_t>(u + 2 * d),
                                 static_cast<int64_t>(u + 3 * d));
  const __m256i four = _mm256_set1_epi64x(static_cast<int64_t>(4 * d));
  int32_t k = 0;
  for (; k <= stored - 4; k += 4) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), v);
    v = _mm256_add_epi64(v, four);
  }
  for (; k < stored; ++k) out[k] = static_cast<int64_t>(u + static_cast<uint64_t>(k) * d);
  if (stop < n) {
    *written = stop;
    return next;
  }
  *written = n;
  return static_cast<int64_t>(u + static_cast<uint64_t>(n) * d);
}

#include "dsp/kernels/wide/ZFractionalReadWideKernels.h"

namespace {

int32_t ReadCubicGroups(const float* base, float* out, const int64_t* positions, int32_t n) {
  int32_t k = 0;
  for (; k <= n - 8; k += 8) {
    const int32_t first = CubicWholePart(positions[k]);
    __m256 y[4];
    if (CubicWholePart(positions[k + 7]) == first + 7) {
      // A constant step whose eight indices span seven has them all one
      // apart: the points of the group are base[first] .. base[first + 10].
      for (int32_t j = 0; j < 4; ++j) y[j] = _mm256_loadu_ps(base + first + j);
    } else {
      // Each lane's four points are one run: load the runs of lanes j and
      // j + 4 into one register, then transpose each half (4 x 4).
      __m256 run[4];
      for (int32_t j = 0; j < 4; ++j) {
        run[j] = _mm256_set_m128(_mm_loadu_ps(base + CubicWholePart(positions[k + j + 4])),
                                 _mm_loadu_ps(base + CubicWholePart(positions[k + j])));
      }
      const __m256 t0 = _mm256_unpacklo_ps(run[0], run[1]), t1 = _mm256_unpacklo_ps(run[2], run[3]);
      const __m256 t2 = _mm256_unpackhi_ps(run[0], run[1]), t3 = _mm256_unpackhi_ps(run[2], run[3]);
      y[0] = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
      y[1] = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
      y[2] = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
      y[3] = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
    }
    _mm256_storeu_ps(out + k, CubicOf(y[0], y[1], y[2], y[3], FractionLanes(PositionFractions(positions + k))));
  }
  return k;
}

}  // namespace

}  // namespace zkernel::avx2
