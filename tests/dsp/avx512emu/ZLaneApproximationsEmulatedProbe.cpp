// The AVX-512 probe of the lane approximations, compiled as the emulated
// build (tests/CMakeLists.txt).
#include "tests/dsp/ZLaneApproximationsAvx512Probe.cpp"
