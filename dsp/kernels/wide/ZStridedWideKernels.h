// The strided and interleaved transfers of the wide builds, one text for
// both: included by avx2/ZStridedAvx2.cpp and avx512/ZStridedAvx512.cpp
// inside their build's namespace, after that build's lanes header and the
// few steps whose instructions differ, which each build file defines:
//   StridedWide, kStridedWidth: its vector type and lane count W;
//   StridedEvenLanes(p), StridedOddLanes(p): p[0], p[2] .. p[2W - 2] and
//     p[1] .. p[2W - 1], from two whole-vector loads of p[0 .. 2W - 1];
//   StridedThirdLanes(p): p[0], p[3] .. p[3W - 3], from three loads of
//     p[0 .. 3W - 1];
//   StridedQuarterLanes(p): p[0], p[4] .. p[4W - 4], from four loads of
//     p[0 .. 4W - 1].
// No include guard: no other file includes this one.
//
// Values are moved (or added with one float addition) as they are, so the
// results equal the SSE build's bit for bit, NaNs included.

namespace {

// How a picked group reaches dst: stored, or added to what is there.
struct StridedWrite {
  template <class V>
  static void Put(float* d, V v) {
    Store(d, v);
  }
};
struct StridedAdd {
  template <class V>
  static void Put(float* d, V v) {
    Store(d, Add(LoadAs<V>(d), v));
  }
};

inline const float* StridedAt(const float* src, int32_t i, int32_t stride) {
  return src + static_cast<ptrdiff_t>(i) * stride;
}

template <class To>
void StridedOneByOne(float* dst, const float* src, int32_t i, int32_t n, int32_t stride) {
  for (; i < n; ++i) To::Put(dst + i, *StridedAt(src, i, stride));
}

// Strides 2, 3 and 4 assemble each group from whole-vector loads that reach a
// few floats past the group's last pick, so a group runs only while more
// than W outputs remain: the next pick then lies beyond what it read, and
// the last 1..W outputs go one by one. Every load of a group precedes its
// store, and later groups read only beyond it, so dst may be src itself.
template <class To>
void StrideTwo(float* dst, const float* src, int32_t n) {
  int32_t i = 0;
  for (; n - i > kStridedWidth; i += kStridedWidth) {
    To::Put(dst + i, StridedEvenLanes(src + 2 * static_cast<ptrdiff_t>(i)));
  }
  StridedOneByOne<To>(dst, src, i, n, 2);
}

template <class To>
void StrideThree(float* dst, const float* src, int32_t n) {
  int32_t i = 0;
  for (; n - i > kStridedWidth; i += kStridedWidth) {
    To::Put(dst + i, StridedThirdLanes(src + 3 * static_cast<ptrdiff_t>(i)));
  }
  StridedOneByOne<To>(dst, src, i, n, 3);
}

template <class To>
void StrideFour(float* dst, const float* src, int32_t n) {
  int32_t i = 0;
  for (; n - i > kStridedWidth; i += kStridedWidth) {
    To::Put(dst + i, StridedQuarterLanes(src + 4 * static_cast<ptrdiff_t>(i)));
  }
  StridedOneByOne<To>(dst, src, i, n, 4);
}

// Every other stride, zero and negative ones included: four single-float
// loads per group of four read exactly the picked elements (gathers, and
// joining two such groups into one vector, were measured slower). The
// oversampling factors 8 to 256 are compile-time distances.
inline __m128 StridedPickFour(const float* p, ptrdiff_t s) {
  const __m128 ab = _mm_unpacklo_ps(_mm_load_ss(p), _mm_load_ss(p + s));
  const __m128 cd = _mm_unpacklo_ps(_mm_load_ss(p + 2 * s), _mm_load_ss(p + 3 * s));
  return _mm_movelh_ps(ab, cd);
}

template <class To, int32_t kStride>
void StridePickedFixed(float* dst, const float* src, int32_t n) {
  int32_t i = 0;
  for (; i <= n - 4; i += 4) To::Put(dst + i, StridedPickFour(src + kStride * static_cast<ptrdiff_t>(i), kStride));
  StridedOneByOne<To>(dst, src, i, n, kStride);
}

template <class To>
void StridePicked(float* dst, const float* src, int32_t n, int32_t stride) {
  int32_t i = 0;
  for (; i <= n - 4; i += 4) To::Put(dst + i, StridedPickFour(StridedAt(src, i, stride), stride));
  StridedOneByOne<To>(dst, src, i, n, stride);
}

template <class To>
void StridedTransfer(float* dst, const float* src, int32_t n, int32_t stride) {
  if (n <= 0) return;
  switch (stride) {
    case 2: return StrideTwo<To>(dst, src, n);
    case 3: return StrideThree<To>(dst, src, n);
    case 4: return StrideFour<To>(dst, src, n);
    case 8: return StridePickedFixed<To, 8>(dst, src, n);
    case 16: return StridePickedFixed<To, 16>(dst, src, n);
    case 32: return StridePickedFixed<To, 32>(dst, src, n);
    case 64: return StridePickedFixed<To, 64>(dst, src, n);
    case 128: return StridePickedFixed<To, 128>(dst, src, n);
    case 256: return StridePickedFixed<To, 256>(dst, src, n);
    default: return StridePicked<To>(dst, src, n, stride);
  }
}

}  // namespace

void DeinterleaveStereo(float* left, float* right, const float* interleaved, int32_t count) {
  const int32_t frames = count / 2;
  int32_t k = 0;
  // Both loads of a group come before its stores, and a store into the
  // interleaved array itself lands below what later groups read.
  for (; k <= frames - kStridedWidth; k += kStridedWidth) {
    const float* p = interleaved + 2 * static_cast<ptrdiff_t>(k);
    const StridedWide l = StridedEvenLanes(p);
    const StridedWide r = StridedOddLanes(p);
    Store(left + k, l);
    Store(right + k, r);
  }
  for (; k < frames; ++k) {
    const float l = interleaved[2 * static_cast<ptrdiff_t>(k)];
    const float r = interleaved[2 * static_cast<ptrdiff_t>(k) + 1];
    left[k] = l;
    right[k] = r;
  }
}

void ExtractStrided(float* dst, const float* src, int32_t n, int32_t stride) {
  if (stride == 1) return zvec::Copy(src, dst, n);
  StridedTransfer<StridedWrite>(dst, src, n, stride);
}

void AccumulateStrided(float* dst, const float* src, int32_t n, int32_t stride) {
  if (stride == 1) {
    // dst may be src itself here (it doubles): each group loads both first.
    Map(dst, n, [](auto d, auto s) { return Add(d, s); }, static_cast<const float*>(dst), src);
    return;
  }
  StridedTransfer<StridedAdd>(dst, src, n, stride);
}
