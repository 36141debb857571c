// The AVX-512 probe of the double lane approximations, compiled as the
// emulated build (tests/CMakeLists.txt).
#include "tests/dsp/ZDoubleLaneApproximationsAvx512Probe.cpp"
