// The entry points that every build of the elementwise kernels declares (see
// ZElementwiseKernels.h for what each computes), one list for all three:
// included by sse/ZElementwiseSse.h, avx2/ZElementwiseAvx2.h and
// avx512/ZElementwiseAvx512.h inside their build's namespace, each of which
// may add entries of its own. Declarations only, with no include guard: each
// build's header includes it once, in its own namespace.

bool AnyAbsAtLeast(const float* x, int32_t n, float threshold);
// int32_t must already be visible where this list is included. An include added here would land
// inside the build's namespace, so <cstdint> belongs in the including header, ahead of that
// namespace.
void NegateInPlace(float* x, int32_t n);
void Scale(float* dst, const float* src, int32_t n, float gain);
void SquareRoot(float* dst, const float* src, int32_t n);
void AddInPlace(float* dst, const float* src, int32_t n);
void ExchangeScaled(float* run, const float* src, float* out, int32_t n, float gain, bool negate);
// Pointers are grouped by role here: both runs, both sources, then both outputs. The runs are
// writable like the outputs, so a caller must not pass shared read-only data for them.
void ExchangeScaledPair(float* run1, float* run2, const float* src1, const float* src2, float* out1, float* out2,
                        int32_t n, float gain, bool negate1, bool negate2);
void FractionalPart(float* dst, const float* src, int32_t n);
void SubtractFromConstant(float* dst, const float* src, int32_t n, float c);
void ClampRange(float* dst, const float* src, int32_t n, float lo, float hi);
void ClampRangePair(float* x1, float* x2, int32_t n, float lo, float hi);
int32_t RunOfFoursInRange(const float* x, int32_t n, float lo, float hi);
void AddScaled(float* dst, const float* src, int32_t n, float gain);
void AddScaledPair(float* dst1, float* dst2, const float* src1, const float* src2, int32_t n, float gain);
void OffsetThenScale(float* dst, const float* src, int32_t n, float offset, float scale);
void OffsetScaleClamp(float* dst, const float* src, int32_t n, float offset, float scale, float lo, float hi);
// The linear curve map uses this with scale a and offset b, so a = 2, b = 1 and x = 3 give 7.
// OffsetThenScale has the same parameter types with offset first, so exchanging the two names or
// their last arguments compiles silently.
void ScaleAndOffset(float* dst, const float* src, int32_t n, float scale, float offset);
void ScaleIntoPair(float* out1, float* out2, const float* src, int32_t n, float gain);
void AddScaledIntoPair(float* out1, float* out2, const float* src, int32_t n, float gain);
void MultiplyIntoPair(float* out1, float* out2, const float* a, const float* b, int32_t n);
void AddMultipliedIntoPair(float* out1, float* out2, const float* a, const float* b, int32_t n);
void MultiplyScaled(float* dst, const float* a, const float* b, int32_t n, float gain);
// Sources are grouped by channel, a1 and b1 before a2 and b2, unlike the role grouping of
// ExchangeScaledPair. All four have one type, so a wrong order compiles.
void MultiplyScaledPair(float* dst1, float* dst2, const float* a1, const float* b1, const float* a2, const float* b2,
                        int32_t n, float gain);
void RatioGains(float* level, float* meter, const float* curve, int32_t n, float meterScale, float wet, float dry);
void AddMultipliedScaled(float* dst, const float* a, const float* b, int32_t n, float gain);
void WeightedSum(float* dst, const float* a, const float* b, int32_t n, float gainA, float gainB);
void WeightedSumPair(float* out1, float* out2, const float* a1, const float* b1, const float* a2, const float* b2,
                     int32_t n, float gainA, float gainB);
void MixInto(float* dst, const float* src, int32_t n, float keep, float gain);
// Here keep and weight are arrays that follow the count, where MixInto takes two single floats.
void MixIntoWeighted(float* dst, const float* src, int32_t n, const float* keep, const float* weight);
void InterpolateArrays(float* dst, const float* a, const float* b, int32_t n, const float* t);
void MultiplyConjugate(float* dst, const float* a, const float* b, int32_t n);
void RaiseToFourth(float* dst, const float* src, int32_t n);
// Takes an array of channelCount pointers, not one interleaved block. The two counts are adjacent
// and of one type, channels first, so swapping them compiles and would treat the length as a
// number of pointers.
void SumOfSquares(float* dst, const float* const* channels, int32_t channelCount, int32_t n);
void SumOfSquaresScaled(float* dst, const float* const* channels, int32_t channelCount, int32_t n, float gain);
