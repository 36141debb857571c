// The block logarithm of the wide builds, one text for both: included by
// avx2/ZLogarithmAvx2.cpp and avx512/ZLogarithmAvx512.cpp inside their
// build's namespace, after that build's lane approximations and lanes
// header, whose group types and runner ForGroupsToFour (the same names in
// both) it uses. Each object so compiles its own copy for its own
// instructions; no other file includes this one, and it has no include
// guard.
//
// ApproxLog over whole groups of the widest float type, then at most one
// group of each narrower width down to four (ApproxLog gives the same bits
// at every width, so both builds agree), the last n & 3 values through
// logf as the SSE build does them.
void LogOfSum(float* dst, const float* src, int32_t n, float offset) {
  ForGroupsToFour(
      n,
      [&]<class V>(int32_t i) {
        if constexpr (sizeof(V) == sizeof(float)) {
          dst[i] = logf(src[i] + offset);
        } else {
          Store(dst + i, ApproxLog(Add(LoadAs<V>(src + i), Splat(V{}, offset))));
        }
      },
      [](int32_t) {});
}
