// The entry points of the wide builds' shape renderers (types 1 to 29, slots 5
// to 33), one text for both: included by avx2/ZShapeAvx2.cpp and
// avx512/ZShapeAvx512.cpp inside their build's namespace, after the anonymous
// namespace that holds ZShapeWideLanes.h and ZShapeWide.h, whose bodies each
// entry runs over the build's widest lane type shape_lanes::Widest. Each
// object so compiles its own copy for its own instructions; no other file
// includes this one, and it has no include guard.

void ShapeSkew(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
               int32_t n, bool cubic) {
  // Widest has to be written out because the arguments are only pointers, integers and a bool,
  // none of which names a lane type to deduce. It is __m512 where __AVX512F__ or
  // ZKERNEL_AVX512_EMULATED is defined and __m256 otherwise, so this one line gives a different
  // instantiation in each build.
  shape_lanes::shape_wide::Skew<shape_lanes::Widest>(table, out, phases, params, paramShift, n, cubic);
}

// Every entry here keeps this same parameter list, so a single function pointer type fits them
// all; a parameter added to one breaks that. No lane type appears in it either, so a caller need
// not be compiled for the wide instructions.
void ShapeCurve(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                int32_t n, bool cubic) {
  // paramShift and n are both int32_t and stand side by side, as do the two float pointers phases
  // and params. Swapping either pair would still compile, so keep the order when adding an entry.
  shape_lanes::shape_wide::Curve<shape_lanes::Widest>(table, out, phases, params, paramShift, n, cubic);
}

// The entries are ordinary functions, neither inline nor static, so defining them in a second
// object of the same build namespace would give duplicate symbols at link time.
void ShapeSqueeze(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                  int32_t n, bool cubic) {
  shape_lanes::shape_wide::Squeeze<shape_lanes::Widest>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeHarmonic(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                   int32_t n, bool cubic) {
  // The plain harmonic shape has a body of its own, HarmonicShape. Harmonic without the suffix is
  // what the two windowed entries below hand to Windowed, so the names are not interchangeable.
  shape_lanes::shape_wide::HarmonicShape<shape_lanes::Widest>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeHarmonicEdgeWindow(const WavetableRef* table, float* out, const float* phases, const float* params,
                             int32_t paramShift, int32_t n, bool cubic) {
  // The shape and the window are both template arguments: true gives the edge window, false the
  // Hann window of the next entry. Each pairing is therefore its own instantiation, with the
  // window choice a compile-time constant.
  shape_lanes::shape_wide::Windowed<shape_lanes::Widest, shape_lanes::shape_wide::Harmonic, true>(
      table, out, phases, params, paramShift, n, cubic);
}

void ShapeHarmonicHann(const WavetableRef* table, float* out, const float* phases, const float* params,
                       int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::Windowed<shape_lanes::Widest, shape_lanes::shape_wide::Harmonic, false>(
      table, out, phases, params, paramShift, n, cubic);
}

void ShapeRingSine(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                   int32_t n, bool cubic) {
  // ParamLanes reads the parameter of sample i as params[i >> shift]. With shift 3, a 16-lane
  // group at sample 0 spans params[0] and params[1] and needs a gather, while an 8-lane group
  // there shares params[0] and broadcasts it.
  shape_lanes::shape_wide::RingSine<shape_lanes::Widest>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeChirp(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                int32_t n, bool cubic) {
  shape_lanes::shape_wide::ChirpShape<shape_lanes::Widest>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeChirpEdgeWindow(const WavetableRef* table, float* out, const float* phases, const float* params,
                          int32_t paramShift, int32_t n, bool cubic) {
  // Windowed is shared with the harmonic pair above, so an edit to it reaches four entries:
  // harmonic and chirp, each with either window.
  shape_lanes::shape_wide::Windowed<shape_lanes::Widest, shape_lanes::shape_wide::Chirp, true>(
      table, out, phases, params, paramShift, n, cubic);
}

void ShapeChirpHann(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                    int32_t n, bool cubic) {
  shape_lanes::shape_wide::Windowed<shape_lanes::Widest, shape_lanes::shape_wide::Chirp, false>(
      table, out, phases, params, paramShift, n, cubic);
}

void ShapeSCurve(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                 int32_t n, bool cubic) {
  shape_lanes::shape_wide::SCurve<shape_lanes::Widest>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeOffset(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                 int32_t n, bool cubic) {
  // The body is OffsetShape, not Offset; the floor and quantize entries below carry the same
  // suffix in their template names.
  shape_lanes::shape_wide::OffsetShape<shape_lanes::Widest>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeDoubleCycle(const WavetableRef* table, float* out, const float* phases, const float* params,
                      int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::DoubleCycle<shape_lanes::Widest>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeMirrorSkew(const WavetableRef* table, float* out, const float* phases, const float* params,
                     int32_t paramShift, int32_t n, bool cubic) {
  // RunGroups steps through n in widest groups, then smaller ones, leaving n & 3 samples for the
  // one-at-a-time road in both builds. For n = 23, the 16-lane build does 16 and 4, the 8-lane
  // build 8, 8 and 4, and each leaves 3.
  shape_lanes::shape_wide::MirrorSkew<shape_lanes::Widest>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeMirrorCurve(const WavetableRef* table, float* out, const float* phases, const float* params,
                      int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::MirrorCurve<shape_lanes::Widest>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeReflect(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                  int32_t n, bool cubic) {
  shape_lanes::shape_wide::Reflect<shape_lanes::Widest>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeReverseBlend(const WavetableRef* table, float* out, const float* phases, const float* params,
                       int32_t paramShift, int32_t n, bool cubic) {
  // cubic stays a run-time argument, so one instantiation serves both settings and the flag may
  // change from call to call.
  shape_lanes::shape_wide::ReverseBlend<shape_lanes::Widest>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeSignFlip(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                   int32_t n, bool cubic) {
  shape_lanes::shape_wide::SignFlip<shape_lanes::Widest>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeFoldAbove(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                    int32_t n, bool cubic) {
  shape_lanes::shape_wide::FoldAbove<shape_lanes::Widest>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeFloor(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                int32_t n, bool cubic) {
  shape_lanes::shape_wide::FloorShape<shape_lanes::Widest>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeGate(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
               int32_t n, bool cubic) {
  shape_lanes::shape_wide::Gate<shape_lanes::Widest>(table, out, phases, params, paramShift, n, cubic);
}

void ShapePowerMagnitude(const WavetableRef* table, float* out, const float* phases, const float* params,
                         int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::PowerMagnitude<shape_lanes::Widest>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeQuantize(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                   int32_t n, bool cubic) {
  shape_lanes::shape_wide::QuantizeShape<shape_lanes::Widest>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeOffsetRing(const WavetableRef* table, float* out, const float* phases, const float* params,
                     int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::OffsetRing<shape_lanes::Widest>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeReverseRing(const WavetableRef* table, float* out, const float* phases, const float* params,
                      int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::ReverseRing<shape_lanes::Widest>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeSelfModulate(const WavetableRef* table, float* out, const float* phases, const float* params,
                       int32_t paramShift, int32_t n, bool cubic) {
  // The trailing 1 is a function argument, unlike the window flag of Windowed, so this entry and
  // ShapeSelfModulateTwice, which passes 2, run the same instantiation. A change to SelfModulate
  // must hold for both values.
  shape_lanes::shape_wide::SelfModulate<shape_lanes::Widest>(table, out, phases, params, paramShift, n, cubic, 1);
}

void ShapeSelfModulateTwice(const WavetableRef* table, float* out, const float* phases, const float* params,
                            int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::SelfModulate<shape_lanes::Widest>(table, out, phases, params, paramShift, n, cubic, 2);
}

void ShapePhaseModulate(const WavetableRef* table, float* out, const float* phases, const float* params,
                        int32_t paramShift, int32_t n, bool cubic) {
  // Two constants tell this entry from ShapePhaseModulateTwice: 8.0f with 1 here, 2.0f with 2
  // there. They belong together, so changing only the integer would not turn one entry into the
  // other.
  shape_lanes::shape_wide::PhaseModulate<shape_lanes::Widest>(table, out, phases, params, paramShift, n, cubic, 8.0f,
                                                              1);
}

void ShapePhaseModulateTwice(const WavetableRef* table, float* out, const float* phases, const float* params,
                             int32_t paramShift, int32_t n, bool cubic) {
  // The float differs from the single form as well as the count, so the output here is not simply
  // that of ShapePhaseModulate with one more pass.
  shape_lanes::shape_wide::PhaseModulate<shape_lanes::Widest>(table, out, phases, params, paramShift, n, cubic, 2.0f,
                                                              2);
}
