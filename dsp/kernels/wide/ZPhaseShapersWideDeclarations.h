// The table reads and phase steps that both wide builds declare (the SSE
// build's ZPhaseShapersSse.h says what each computes), one list for both:
// included by avx2/ZPhaseShapersAvx2.h and avx512/ZPhaseShapersAvx512.h inside
// their build's namespace, the AVX-512 header then adding the shaping cores of
// its own. Declarations only, with no include guard: each build's header
// includes it once, in its own namespace.

// The linear and cubic reads of the table at sample 0 (guards at -1, 8192
// and 8193); out may be exactly phases. Cost: one load of the two or four
// neighbours and a dozen float operations or fewer per sample.
void ReadWavetableLinear(const float* table, float* out, const float* phases, int32_t n);
void ReadWavetableCubic(const float* table, float* out, const float* phases, int32_t n);

// The phase steps driven by params[(start + i) >> (shift & 31)]; out may be
// exactly the input.
void ShapePhaseKnee(float* out, const float* phases, const float* params, int32_t start, int32_t shift, int32_t n);
void ShapePhaseMirrorKnee(float* out, const float* phases, const float* params, int32_t start, int32_t shift,
                          int32_t n);
void OffsetPhase(float* out, const float* in, const float* params, int32_t start, int32_t shift, int32_t n);
void QuantizePhase(float* out, const float* phases, const float* params, int32_t start, int32_t shift, int32_t n);
// data[i] *= sin(6.2831855 * phases[i] * (1 + 15 p)); lanes take ApproxSin.
void MultiplyPhaseSine(float* data, const float* phases, const float* params, int32_t start, int32_t shift, int32_t n);
