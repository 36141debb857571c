#include "platform/vector/ZComplexFFT.h"

#include <fftw3.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/vector/ZFFTPlannerLock.h"

namespace {

constexpr size_t kComplexWorkAlign = 64;

fftwf_complex* AsFftwComplex(float* p) { return reinterpret_cast<fftwf_complex*>(p); }

bool FloatSpansOverlap(const float* a, const float* b, int32_t floats) {
  const auto a0 = reinterpret_cast<uintptr_t>(a);
  const auto b0 = reinterpret_cast<uintptr_t>(b);
  const auto bytes = static_cast<uintptr_t>(floats) * sizeof(float);
  return a0 < b0 + bytes && b0 < a0 + bytes;
}

}  // namespace

ZComplexFFT::~ZComplexFFT() { Release(); }

bool ZComplexFFT::Setup(int32_t size) {
  if (size_ != 0 && size == size_) return true;
  Release();
  if (size < (int32_t{1} << kMinOrder) || size > (int32_t{1} << kMaxOrder) || (size & (size - 1)) != 0) return false;
  const size_t bytes = static_cast<size_t>(4) * static_cast<size_t>(size) * sizeof(float);
  auto* work = static_cast<float*>(std::aligned_alloc(kComplexWorkAlign, (bytes + kComplexWorkAlign - 1) / kComplexWorkAlign * kComplexWorkAlign));
  if (work == nullptr) return false;
  float* in = work;
  float* out = work + 2 * size;
  fftwf_plan forward = nullptr;
  fftwf_plan inverse = nullptr;
  {
    std::lock_guard<std::mutex> guard(zfftw::PlannerLock());
    // Out of place, which FFTW runs faster than in place; Estimate leaves
    // the arrays alone.
    forward = fftwf_plan_dft_1d(size, AsFftwComplex(in), AsFftwComplex(out), FFTW_FORWARD, FFTW_ESTIMATE);
    inverse = fftwf_plan_dft_1d(size, AsFftwComplex(in), AsFftwComplex(out), FFTW_BACKWARD, FFTW_ESTIMATE);
    if (forward == nullptr || inverse == nullptr) {
      if (forward != nullptr) fftwf_destroy_plan(forward);
      if (inverse != nullptr) fftwf_destroy_plan(inverse);
      forward = inverse = nullptr;
    }
  }
  if (forward == nullptr) {
    std::free(work);
    return false;
  }
  size_ = size;
  inAlignment_ = fftwf_alignment_of(in);
  outAlignment_ = fftwf_alignment_of(out);
  forwardPlan_ = forward;
  inversePlan_ = inverse;
  work_ = work;
  return true;
}

void ZComplexFFT::Release() {
  if (forwardPlan_ != nullptr || inversePlan_ != nullptr) {
    std::lock_guard<std::mutex> guard(zfftw::PlannerLock());
    if (forwardPlan_ != nullptr) fftwf_destroy_plan(static_cast<fftwf_plan>(forwardPlan_));
    if (inversePlan_ != nullptr) fftwf_destroy_plan(static_cast<fftwf_plan>(inversePlan_));
  }
  forwardPlan_ = inversePlan_ = nullptr;
  std::free(work_);
  work_ = nullptr;
  size_ = 0;
}

void ZComplexFFT::Forward(const float* src, float* dst) { Run(forwardPlan_, src, dst); }

void ZComplexFFT::Inverse(const float* src, float* dst) { Run(inversePlan_, src, dst); }

// The plans were made out of place on the work area's two halves: a source
// of another alignment (as the library reckons it) or overlapping the
// destination goes through the input half, a destination of another
// alignment through the output half. The halves' alignments are the
// set-up's: two questions to the library a transform, not four.
void ZComplexFFT::Run(void* plan, const float* src, float* dst) {
  if (size_ == 0) return;
  const int32_t floats = 2 * size_;
  float* out = work_ + floats;
  auto* in = const_cast<float*>(src);
  if (fftwf_alignment_of(in) != inAlignment_ || FloatSpansOverlap(src, dst, floats)) {
    std::memcpy(work_, src, static_cast<size_t>(floats) * sizeof(float));
    in = work_;
  }
  if (fftwf_alignment_of(dst) == outAlignment_) {
    fftwf_execute_dft(static_cast<fftwf_plan>(plan), AsFftwComplex(in), AsFftwComplex(dst));
    return;
  }
  fftwf_execute_dft(static_cast<fftwf_plan>(plan), AsFftwComplex(in), AsFftwComplex(out));
  std::memcpy(dst, out, static_cast<size_t>(floats) * sizeof(float));
}
