// AVX2 builds of the stereo kernels (see ZStereoKernels.h). Declarations
// only: the slot files that include this have no ISA flags.
#pragma once

#include <cstdint>

namespace zkernel::avx2 {

void SumDifferenceHalf(float* out1, float* out2, const float* a, const float* b, int32_t n);
void SumDifference(float* out1, float* out2, const float* a, const float* b, int32_t n);
void PanStereo(float* outL, float* outR, const float* inL, const float* inR, int32_t n, float gain, float pan,
               bool accumulate, const float* gainArray);
void PanStereoRamped(float* outL, float* outR, const float* inL, const float* inR, int32_t n, float gainStart,
                     float gainStep, float panStart, float panStep, bool accumulate, const float* gainArray);
void PanStereoLaw(float* outL, float* outR, const float* inL, const float* inR, int32_t n, float gain, float pan,
                  float law, bool accumulate, const float* gainArray);
void PanStereoLawRamped(float* outL, float* outR, const float* inL, const float* inR, int32_t n, float gainStart,
                        float gainStep, float panStart, float panStep, float lawStart, float lawStep,
                        bool accumulate, const float* gainArray);
void PanWidthStereo(float* outL, float* outR, const float* inL, const float* inR, int32_t n, float gain,
                    float pan, float width, bool accumulate, const float* gainArray);
void StereoWidth(float* outL, float* outR, const float* inL, const float* inR, int32_t n, float width,
                 bool normalise);
void StereoWidthRamped(float* outL, float* outR, const float* inL, const float* inR, int32_t n,
                       double widthStart, double widthStep, bool normalise);
void SwapArrays(float* a, float* b, int32_t n);

}  // namespace zkernel::avx2
