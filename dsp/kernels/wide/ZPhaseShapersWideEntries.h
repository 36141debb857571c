// The entry points of the wide builds' table reads and phase steps, one text
// for both: included by avx2/ZPhaseShapersAvx2.cpp and
// avx512/ZPhaseShapersAvx512.cpp inside their build's namespace, after the
// anonymous namespace that holds ZShapeWideLanes.h and ZPhaseShapersWide.h,
// whose bodies each entry runs over the build's widest lane type
// shape_lanes::Widest. Each object so compiles its own copy for its own
// instructions; no other file includes this one, and it has no include guard.

void ReadWavetableLinear(const float* table, float* out, const float* phases, int32_t n) {
  shape_lanes::phase_wide::ReadLinear<shape_lanes::Widest>(table, out, phases, n);
}

void ReadWavetableCubic(const float* table, float* out, const float* phases, int32_t n) {
  shape_lanes::phase_wide::ReadCubic<shape_lanes::Widest>(table, out, phases, n);
}

void ShapePhaseKnee(float* out, const float* phases, const float* params, int32_t start, int32_t shift, int32_t n) {
  shape_lanes::phase_wide::Knee<shape_lanes::Widest>(out, phases, params, start, shift, n);
}

void ShapePhaseMirrorKnee(float* out, const float* phases, const float* params, int32_t start, int32_t shift,
                          int32_t n) {
  shape_lanes::phase_wide::MirrorKnee<shape_lanes::Widest>(out, phases, params, start, shift, n);
}

void OffsetPhase(float* out, const float* in, const float* params, int32_t start, int32_t shift, int32_t n) {
  shape_lanes::phase_wide::Offset<shape_lanes::Widest>(out, in, params, start, shift, n);
}

void QuantizePhase(float* out, const float* phases, const float* params, int32_t start, int32_t shift, int32_t n) {
  shape_lanes::phase_wide::Quantize<shape_lanes::Widest>(out, phases, params, start, shift, n);
}

void MultiplyPhaseSine(float* data, const float* phases, const float* params, int32_t start, int32_t shift, int32_t n) {
  shape_lanes::phase_wide::MultiplySine<shape_lanes::Widest>(data, phases, params, start, shift, n);
}
