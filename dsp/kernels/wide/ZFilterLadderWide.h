// The filter ladder's wide register form (dsp/ZFilterLadder.h), one text
// for the AVX2 and AVX-512 builds: included inside each build's namespace
// (avx2/ZFilterLadderAvx2.cpp, avx512/ZFilterLadderAvx512.cpp), so each
// object compiles its own copy for its own instructions; the wavefront is
// the frame's (ZFilterLadderFrame.h). No include guard.
//
// A split of one channel lives in one 256-bit register: its low section's
// two-sample step in the lower half, its high section's in the upper, both
// on the same input pair. Each half is the SSE build's two-sample step of
// its section (sse/ZFilterSse.cpp, BroadcastLane): the same products and
// sums in the same order, unfused, the same limit and the same float
// rounding of the carried signal; so the builds give the same bits, and
// what the wide registers save is half the multiplies, adds, limits and
// shuffles, and the input's broadcasts formed once per split instead of
// twice. The AVX-512 build runs the same 256-bit text with its 32
// registers; a split's recursion is latency bound, so wider lanes would
// only spread one step over more shuffles.

namespace {

// Whether C float blocks hold an infinity (NaN does not count): one
// integer compare per eight samples, the blocks in one loop.
template <int32_t C>
inline bool LadderHoldsInfinity(const float* const* x, int32_t count) {
  const __m256i magnitude = _mm256_set1_epi32(0x7FFFFFFF);
  const __m256i infinity = _mm256_set1_epi32(0x7F800000);
  __m256i found = _mm256_setzero_si256();
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    for (int32_t c = 0; c < C; ++c) {
      const __m256i v = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(x[c] + i)), magnitude);
      found = _mm256_or_si256(found, _mm256_cmpeq_epi32(v, infinity));
    }
  }
  bool any = _mm256_movemask_epi8(found) != 0;
  for (; i < count; ++i) {
    for (int32_t c = 0; c < C; ++c) any |= __builtin_isinf(x[c][i]);
  }
  return any;
}

// A split's input pair, widened, in both halves: [x0, x1, x0, x1].
using LadderInput = __m256d;
inline __m256d LoadLadderInput(const float* p) {
  const __m128d pair = _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
  return _mm256_cvtps_pd(_mm_castpd_ps(_mm_movedup_pd(pair)));
}

inline void StoreLadderPair(float* p, __m128 v) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(v));
}

// The frame's kLadderLimit (held equal below, where the frame is
// included), for the steps and the range test above it.
constexpr double kLanesLimit = 100000.0;

// max(lo, y) and min(hi, .) give their second operand when one is NaN, so
// NaN passes, as in the SSE build.
inline __m256d LadderLanesLimit(__m256d y) {
  return _mm256_min_pd(_mm256_set1_pd(kLanesLimit), _mm256_max_pd(_mm256_set1_pd(-kLanesLimit), y));
}

// One split of one channel: (low, high) as the halves of each register;
// the coefficients stay in the split.
struct LadderUnit {
  __m256d x1, x2, y;
  // The last step's outputs rounded to float: the low pair, the high pair.
  __m128 rounded;
  // The high pair widened again, in both halves: the next split's input.
  __m256d next;

  // The histories as the lane keeps them between blocks.
  void Load(const ZFilterLadderLane& lane) {
    x1 = _mm256_load_pd(lane.x1);
    x2 = _mm256_load_pd(lane.x2);
    y = _mm256_load_pd(lane.y);
    rounded = _mm_setzero_ps();
    next = _mm256_setzero_pd();
  }

  void Store(ZFilterLadderLane& lane) const {
    _mm256_store_pd(lane.x1, x1);
    _mm256_store_pd(lane.x2, x2);
    _mm256_store_pd(lane.y, y);
  }

  // The SSE build's BroadcastLane step in each half, on the split's
  // coefficients as they lie: the SSE build's lane constants, lane 0 (y[n])
  // below lane 1 (y[n+1]), the low section below the high. Unlimited, the
  // step leaves y as the sum (see LadderRange).
  template <bool kFirstOrder, bool kLimited>
  void Step(const ZFilterLadderSplit& s, __m256d in) {
    using T = ZFilterLadderSplit;
    const __m256d head = _mm256_unpackhi_pd(_mm256_setzero_pd(), in);
    const __m256d xn = _mm256_unpacklo_pd(in, in);
    const __m256d xhi = _mm256_unpackhi_pd(in, in);
    __m256d acc = _mm256_mul_pd(_mm256_loadu_pd(s.k[T::kHead]), head);
    acc = _mm256_add_pd(acc, _mm256_mul_pd(_mm256_loadu_pd(s.k[T::kXn]), xn));
    acc = _mm256_add_pd(acc, _mm256_mul_pd(_mm256_loadu_pd(s.k[T::kX1]), x1));
    if constexpr (kFirstOrder) {
      acc = _mm256_add_pd(acc, _mm256_mul_pd(_mm256_loadu_pd(s.k[T::kY1]), _mm256_unpackhi_pd(y, y)));
    } else {
      acc = _mm256_add_pd(acc, _mm256_mul_pd(_mm256_loadu_pd(s.k[T::kX2]), x2));
      acc = _mm256_add_pd(acc, _mm256_mul_pd(_mm256_loadu_pd(s.k[T::kY1]), _mm256_unpackhi_pd(y, y)));
      acc = _mm256_add_pd(acc, _mm256_mul_pd(_mm256_loadu_pd(s.k[T::kY2]), _mm256_unpacklo_pd(y, y)));
    }
    x2 = xn;
    x1 = xhi;
    if constexpr (kLimited) {
      y = LadderLanesLimit(acc);
    } else {
      y = acc;
    }
    rounded = _mm256_cvtpd_ps(y);
    next = _mm256_cvtps_pd(_mm_movehl_ps(rounded, rounded));
  }
  void StoreLow(float* p) const { StoreLadderPair(p, rounded); }
  void StoreHigh(float* p) const { StoreLadderPair(p, _mm_movehl_ps(rounded, rounded)); }
  __m256d Next() const { return next; }
};

// A long block's wave (ZFilterLadderFrame.h, kLadderUnlimitedUnits) runs
// without the limit on its recursion (the limit's max and min lay on each
// split's carried chain: about a sixth of the stereo four-split wave's
// time) and keeps here, lane by lane, the largest and the
// smallest value its steps left instead, two operations a unit beside the
// chain; only where one lies beyond the limit (a ladder blowing up, never a
// sound one) does the frame run the chunk again, limited. Within the limit
// the limit changes no value, and the first value it would change is one
// kept here, so both give the same bits. maxpd and minpd give their second
// operand where one is NaN, so a NaN, which the limit lets pass, leaves
// both as they are.
constexpr bool kLadderLimitAfterWave = true;
struct LadderRange {
  __m256d peak = _mm256_setzero_pd(), trough = _mm256_setzero_pd();

  void Add(const LadderUnit& u) {
    peak = _mm256_max_pd(u.y, peak);
    trough = _mm256_min_pd(u.y, trough);
  }
  bool Within() const {
    const __m256d beyond = _mm256_or_pd(_mm256_cmp_pd(peak, _mm256_set1_pd(kLanesLimit), _CMP_GT_OQ),
                                        _mm256_cmp_pd(trough, _mm256_set1_pd(-kLanesLimit), _CMP_LT_OQ));
    return _mm256_movemask_pd(beyond) == 0;
  }
};

// The states' half of the first-order test over several units: every
// history finite (v - v is 0 exactly for a finite v, NaN for an infinity
// or NaN, and a sum of those is 0 only where each is) and neither
// section's y[n-1] (lanes 1 and 3) at -0. Six operations a unit and one
// test at the end.
struct LadderStateTest {
  __m256d finite = _mm256_setzero_pd();
  __m256i negativeZero = _mm256_setzero_si256();

  void Add(const LadderUnit& u) {
    finite = _mm256_add_pd(finite, _mm256_sub_pd(u.x1, u.x1));
    finite = _mm256_add_pd(finite, _mm256_sub_pd(u.x2, u.x2));
    finite = _mm256_add_pd(finite, _mm256_sub_pd(u.y, u.y));
    const __m256i signOnly = _mm256_set1_epi64x(static_cast<long long>(0x8000000000000000ull));
    negativeZero = _mm256_or_si256(negativeZero, _mm256_cmpeq_epi64(_mm256_castpd_si256(u.y), signOnly));
  }
  bool Passes() const {
    const int zeros = _mm256_movemask_pd(_mm256_cmp_pd(finite, _mm256_setzero_pd(), _CMP_EQ_OQ));
    return zeros == 0xF && (_mm256_movemask_pd(_mm256_castsi256_pd(negativeZero)) & 0xA) == 0;
  }
};

#include "dsp/kernels/ZFilterLadderFrame.h"

static_assert(kLanesLimit == kLadderLimit, "the wide steps limit where the frame's scalar steps do");

}  // namespace

void ProcessFilterLadder(const ZFilterLadderSplit* design, int32_t splits, const ZFilterLadderChannel* channels,
                         int32_t channelCount, int32_t count) {
  RunLadderChannels(design, splits, channels, channelCount, count);
}
