// The fractional cubic read of the wide builds, one text for both:
// included by avx2/ZFractionalReadAvx2.cpp and avx512/ZFractionalReadAvx512.cpp
// inside their build's namespace, after that build's lanes header. The
// build file then defines the group step declared below,
//   int32_t ReadCubicGroups(const float* base, float* out,
//                           const int64_t* positions, int32_t n),
// which interpolates whole groups of positions from the first on with
// CubicOf and returns how many it did; the rest go one at a time here. No
// include guard: no other file includes this one.
//
// Every position's cubic is the SSE build's expression in its order, every
// step rounded, so the outputs equal the SSE build's bit for bit, however
// the positions fall into groups.

namespace {

constexpr int32_t kCubicReadChunk = 1024;

// Position p in 32.32 fixed point: the signed upper half is the index of
// y0 in src, i.e. of y-1 in base = src - 1.
inline int32_t CubicWholePart(int64_t p) { return static_cast<int32_t>(p >> 32); }
inline float CubicFractionPart(int64_t p) {
  return static_cast<float>(static_cast<uint32_t>(static_cast<uint64_t>(p))) * 0x1p-32f;
}

// The Catmull-Rom cubic through y-1 .. y2 at t, on any lane type:
// c1 = 0.5 (y1 - y-1), c2 = (y-1 + 2 y1) - 0.5 (5 y0 + y2),
// c3 = 0.5 ((y2 - y-1) + 3 (y0 - y1)), ((c3 t + c2) t + c1) t + y0.
template <class V>
inline V CubicOf(V ym1, V y0, V y1, V y2, V t) {
  const V half = Splat(t, 0.5f);
  const V c1 = Mul(half, Sub(y1, ym1));
  const V c2 = Sub(Add(ym1, Mul(Splat(t, 2.0f), y1)), Mul(half, Add(Mul(Splat(t, 5.0f), y0), y2)));
  const V c3 = Mul(half, Add(Sub(y2, ym1), Mul(Splat(t, 3.0f), Sub(y0, y1))));
  V v = Add(Mul(c3, t), c2);
  v = Add(Mul(v, t), c1);
  return Add(Mul(v, t), y0);
}

int32_t ReadCubicGroups(const float* base, float* out, const int64_t* positions, int32_t n);

void ReadCubicAtFixedPositions(const float* base, float* out, const int64_t* positions, int32_t n) {
  int32_t k = ReadCubicGroups(base, out, positions, n);
  for (; k < n; ++k) {
    const float* s = base + CubicWholePart(positions[k]);
    out[k] = CubicOf(s[0], s[1], s[2], s[3], CubicFractionPart(positions[k]));
  }
}

// x * 2^32 truncated toward zero, saturating outside the 64-bit range;
// false for NaN.
bool CubicToFixed(double x, int64_t* fixed) {
  if (x != x) return false;
  const double scaled = x * 4294967296.0;
  if (scaled >= 9223372036854775807.0) {
    *fixed = INT64_MAX;
  } else if (scaled <= -9223372036854775808.0) {
    *fixed = INT64_MIN;
  } else {
    *fixed = static_cast<int64_t>(scaled);
  }
  return true;
}

// How many positions p + k s (k = 0, 1, ...) stay at or above 0; the most
// an int32 count can ask for when they all do.
int64_t CubicPositionsNotBelowZero(int64_t p, int64_t s) {
  if (p < 0) return 0;
  if (s >= 0) return INT32_MAX;
  const uint64_t back = uint64_t(0) - static_cast<uint64_t>(s);
  return static_cast<int64_t>(static_cast<uint64_t>(p) / back) + 1;
}

inline int64_t CubicSmaller(int64_t a, int64_t b) { return a < b ? a : b; }

}  // namespace

void ReadFractionalCubic(float* dst, int32_t n, const float* src, int32_t length, double start, double step) {
  if (n <= 0) return;
  int64_t p = 0, s = 0;
  const bool valid = CubicToFixed(start, &p) && CubicToFixed(step, &s);
  const int64_t limit = static_cast<int64_t>(length) * 4294967296LL;
  int64_t allowed = valid ? CubicPositionsNotBelowZero(p, s) : 0;
  // The positions are exact integers, so filling them 1024 at a time
  // through the ramp's slot gives the same ramp as one fill of all n, and
  // the stack holds them: nothing is allocated, whatever n.
  alignas(64) int64_t positions[kCubicReadChunk];
  const float* base = src - 1;
  int32_t done = 0;
  while (done < n && allowed > 0) {
    const int32_t want = static_cast<int32_t>(CubicSmaller(CubicSmaller(n - done, kCubicReadChunk), allowed));
    int32_t used = 0;
    p = zkernel::FillRampToLimit(positions, want, p, s, limit, &used);
    ReadCubicAtFixedPositions(base, dst + done, positions, used);
    done += used;
    allowed -= used;
    if (used < want) break;
  }
  for (int32_t k = done; k < n; ++k) dst[k] = 0.0f;
}
