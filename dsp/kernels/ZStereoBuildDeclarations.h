// The entry points that every build of the stereo kernels declares (see
// ZStereoKernels.h for what each computes), one list for all three: included
// by sse/ZStereoSse.h, avx2/ZStereoAvx2.h and avx512/ZStereoAvx512.h inside
// their build's namespace, each of which may add entries of its own.
// Declarations only, with no include guard: each build's header includes it
// once, in its own namespace.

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
