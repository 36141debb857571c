#include "dsp/kernels/sse/ZFractionalReadSse.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "dsp/kernels/ZFractionalReadKernels.h"
#include "dsp/kernels/sse/ZPhaseShapersSse.h"

namespace zkernel::sse {

int64_t FillRampToLimit(int64_t* out, int32_t n, int64_t start, int64_t step, int64_t limit, int32_t* written) {
  int64_t v = start;
  for (int32_t k = 0; k < n; ++k) {
    out[k] = v;
    int64_t next;
    // A wrapped position would start over far below the limit and send the
    // reader outside its array; overflow ends the ramp instead.
    if (__builtin_add_overflow(v, step, &next)) {
      *written = k;
      return step > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    v = next;
    if (v > limit) {
      *written = k;
      return v;
    }
  }
  *written = n;
  return v;
}

namespace {

constexpr int32_t kReadChunk = 1024;  // a multiple of four, so chunks keep the reader's groups of four

// x * 2^32 truncated toward zero, saturating outside the 64-bit range;
// false for NaN.
bool ToFixed(double x, int64_t* fixed) {
  if (x != x) return false;
  const double scaled = x * 4294967296.0;
  if (scaled >= 9223372036854775807.0) {
    *fixed = std::numeric_limits<int64_t>::max();
  } else if (scaled <= -9223372036854775808.0) {
    *fixed = std::numeric_limits<int64_t>::min();
  } else {
    *fixed = static_cast<int64_t>(scaled);
  }
  return true;
}

// How many positions p + k s (k = 0, 1, ...) stay at or above 0; the most
// an int32 count can ask for when they all do.
int64_t PositionsNotBelowZero(int64_t p, int64_t s) {
  if (p < 0) return 0;
  if (s >= 0) return std::numeric_limits<int32_t>::max();
  const uint64_t back = uint64_t(0) - static_cast<uint64_t>(s);
  return static_cast<int64_t>(static_cast<uint64_t>(p) / back) + 1;
}

}  // namespace

void ReadFractionalCubic(float* dst, int32_t n, const float* src, int32_t length, double start, double step) {
  if (n <= 0) return;
  int64_t p = 0, s = 0;
  const bool valid = ToFixed(start, &p) && ToFixed(step, &s);
  const int64_t limit = static_cast<int64_t>(length) * 4294967296LL;
  int64_t allowed = valid ? PositionsNotBelowZero(p, s) : 0;
  // The positions are exact integers, so filling them 1024 at a time gives
  // the same ramp as one fill of all n; the stack holds them.
  alignas(32) int64_t positions[kReadChunk];
  // The reader's point y-1 is base[i], so base is one sample before src.
  const CubicPositionReader reader{src - 1, true};
  int32_t done = 0;
  while (done < n && allowed > 0) {
    const int32_t want = static_cast<int32_t>(std::min<int64_t>({n - done, kReadChunk, allowed}));
    int32_t used = 0;
    p = zkernel::FillRampToLimit(positions, want, p, s, limit, &used);
    ReadCubicAtPositions(&reader, dst + done, positions, used);
    done += used;
    allowed -= used;
    if (used < want) break;
  }
  for (int32_t k = done; k < n; ++k) dst[k] = 0.0f;
}

}  // namespace zkernel::sse
