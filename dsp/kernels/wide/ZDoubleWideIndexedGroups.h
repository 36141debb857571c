// The frame of the double kernels that compute from the element index (the
// ramp, the render positions), shared by both wide builds: included at the
// end of avx2/ZAvx2DoubleLanes.h and avx512/ZAvx512DoubleLanes.h inside
// their `doublelanes` namespace, after ForGroups and Widest. No include
// guard of its own.
//
// step.operator()<V>(i, k) handles the group of V at element i, k holding
// the group's indices i, i + 1, ... as doubles. Blocks of four of the
// widest groups carry their indices in four vectors, each advanced by the
// block's length (exact below 2^53), so no index is converted there; the
// rest converts each group's first index.
template <class Step>
inline void ForIndexedGroups(int64_t n, Step step) {
  constexpr int64_t kWidth = Width(Widest{});
  int64_t i = 0;
  if (n >= 4 * kWidth) {
    const Widest advance = Splat(Widest{}, static_cast<double>(4 * kWidth));
    Widest k0 = Iota(Widest{});
    Widest k1 = Add(k0, Splat(Widest{}, static_cast<double>(kWidth)));
    Widest k2 = Add(k0, Splat(Widest{}, static_cast<double>(2 * kWidth)));
    Widest k3 = Add(k0, Splat(Widest{}, static_cast<double>(3 * kWidth)));
    for (; i <= n - 4 * kWidth; i += 4 * kWidth) {
      step.template operator()<Widest>(i, k0);
      step.template operator()<Widest>(i + kWidth, k1);
      step.template operator()<Widest>(i + 2 * kWidth, k2);
      step.template operator()<Widest>(i + 3 * kWidth, k3);
      k0 = Add(k0, advance);
      k1 = Add(k1, advance);
      k2 = Add(k2, advance);
      k3 = Add(k3, advance);
    }
  }
  const int64_t done = i;
  ForGroups(n - done, [&]<class V>(int64_t j) {
    step.template operator()<V>(done + j, IndexLanes(V{}, static_cast<int32_t>(done + j)));
  });
}
