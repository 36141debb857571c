// The entry points that every build of the wavetable reads and oscillators
// declares (see ZWavetableKernels.h for what each computes), one list for all
// three: included by sse/ZWavetableSse.h, avx2/ZWavetableAvx2.h and
// avx512/ZWavetableAvx512.h inside their build's namespace, each of which may
// add entries of its own. Declarations only, with no include guard: each
// build's header includes it once, in its own namespace.

void WavetableReadLinear(const WavetableRef* table, float* out, const float* phases, int32_t n);
void WavetableReadCubic(const WavetableRef* table, float* out, const float* phases, int32_t n);
double RenderPhasor(float* out, double phase, double increment, int32_t n);
double RenderWavetableOscillatorLinear(const WavetableRef* table, float* out, double phase, double increment,
                                       int32_t n);
double RenderWavetableOscillatorCubic(const WavetableRef* table, float* out, double phase, double increment, int32_t n);
