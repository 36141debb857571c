// The entry points of the wide builds' wavetable reads and oscillators, one
// text for both: included by avx2/ZWavetableAvx2.cpp and
// avx512/ZWavetableAvx512.cpp inside their build's namespace, after the
// anonymous namespace that holds ZShapeWideLanes.h and ZWavetableWide.h, whose
// bodies each entry runs over the build's widest lane type
// shape_lanes::Widest. Each object so compiles its own copy for its own
// instructions; no other file includes this one, and it has no include guard.

void WavetableReadLinear(const WavetableRef* table, float* out, const float* phases, int32_t n) {
  ReadWavetableLinear(table->samples, out, phases, n);
}

void WavetableReadCubic(const WavetableRef* table, float* out, const float* phases, int32_t n) {
  ReadWavetableCubic(table->samples, out, phases, n);
}

double RenderPhasor(float* out, double phase, double increment, int32_t n) {
  return shape_lanes::wavetable_wide::RenderPhasor<shape_lanes::Widest>(out, phase, increment, n);
}

double RenderWavetableOscillatorLinear(const WavetableRef* table, float* out, double phase, double increment,
                                       int32_t n) {
  return shape_lanes::wavetable_wide::RenderOscillatorLinear<shape_lanes::Widest>(table->samples, out, phase, increment,
                                                                                  n);
}

double RenderWavetableOscillatorCubic(const WavetableRef* table, float* out, double phase, double increment,
                                      int32_t n) {
  return shape_lanes::wavetable_wide::RenderOscillatorCubic<shape_lanes::Widest>(table->samples, out, phase, increment,
                                                                                 n);
}
