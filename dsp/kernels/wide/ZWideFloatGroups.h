// The group frames of the wide builds' float kernels that are one text for
// both: included at the end of avx2/ZAvx2Lanes.h and avx512/ZAvx512Lanes.h
// inside their anonymous namespace, after that build's widest float group
// WideFloats, its halves and joins, its 32-element frame ForGroups and its
// lane operations, whose names (the same in both) these use. No include
// guard of its own: the lanes headers have theirs.

// The groups from element i: groups of V while whole ones remain
// (kRepeat), else at most one, then the same for each narrower width down
// to kNarrowest floats, with no masked partial vector; returns the first
// element no group took. step.operator()<G>(i) handles the group of G
// (__m512, __m256 or __m128) at element i. Index is int32_t, or int64_t
// for counts of floats that may pass 2^31.
template <int32_t kNarrowest, class V = WideFloats, bool kRepeat = true, class Index, class Step>
inline Index ForGroupsDownTo(Index n, Index i, Step& step) {
  constexpr Index kWidth = static_cast<Index>(sizeof(V) / sizeof(float));
  if constexpr (kRepeat) {
    for (; i <= n - kWidth; i += kWidth) step.template operator()<V>(i);
  } else if (i <= n - kWidth) {
    step.template operator()<V>(i);
    i += kWidth;
  }
  if constexpr (kWidth > kNarrowest) {
    return ForGroupsDownTo<kNarrowest, decltype(HalfOf(V{})), false>(n, i, step);
  } else {
    return i;
  }
}

// The groups of the kernels whose SSE build works four at a time: the
// widest groups while they fit, then at most one group of each narrower
// width down to four, so that the rest done one at a time (after tail(m),
// m = n & ~3) is the SSE build's rest.
template <class Step, class Tail>
inline void ForGroupsToFour(int32_t n, Step step, Tail tail) {
  int32_t i = ForGroupsDownTo<4>(n, int32_t{0}, step);
  tail(i);
  for (; i < n; ++i) step.template operator()<float>(i);
}

// dst[i] = f(src[i]...) on the frame ForGroups; every load of a group
// precedes its store, so dst may be a source. `f` is a generic lambda over
// every group width and float, so all parts compute the formula in one
// order.
template <class F, class... Src>
inline void Map(float* dst, int32_t n, F f, const Src*... src) {
  ForGroups(n, [&]<class V>(int32_t i) { Store(dst + i, f(LoadAs<V>(src + i)...)); });
}

// One value p = f(src[i]...) to two distinct outputs: written, or added as
// out + p.
template <bool Accumulate, class F, class... Src>
inline void MapToPair(float* out1, float* out2, int32_t n, F f, const Src*... src) {
  ForGroups(n, [&]<class V>(int32_t i) {
    const V p = f(LoadAs<V>(src + i)...);
    if constexpr (Accumulate) {
      const V sum1 = Add(LoadAs<V>(out1 + i), p);
      const V sum2 = Add(LoadAs<V>(out2 + i), p);
      Store(out1 + i, sum1);
      Store(out2 + i, sum2);
    } else {
      Store(out1 + i, p);
      Store(out2 + i, p);
    }
  });
}
