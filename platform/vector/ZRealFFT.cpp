/*
 * Computes real FFTs through FFTW and converts between its bin order and three packed layouts.
 * Setup and SetupForward both go through Plan, which allocates one aligned work area and makes the
 * plans under a process-wide lock; Release takes the same lock to destroy them. Forward runs the
 * plan into the work area and PackSpectrum writes the caller's layout, or straight into dst for
 * CCS where alignment and overlap allow. Inverse rebuilds FFTW's bins in the work area with
 * UnpackSpectrum, then runs the inverse plan from there. The transforms take no lock and read the
 * scale-copy routine through an atomic pointer.
 */
#include "platform/vector/ZRealFFT.h"

#include "platform/ZCpuFeatures.h"
#include "platform/vector/ZFFTPlannerLock.h"

#include <fftw3.h>
#include <immintrin.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

// FFTW's planner keeps global state, so making and destroying plans must be serialised across the
// whole process, while executing a plan needs no lock. Constant initialisation makes the mutex
// usable from static constructors in other sources, whatever order they run in.
constinit std::mutex gPlannerLock;

constexpr int32_t kAlignBytes = 32;

// Maps the element type to FFTW's separate float and double interfaces, so the class template can
// be written once. Only the two specialisations exist; another T fails to compile.
template <class T>
struct FftwApi;

template <>
struct FftwApi<float> {
  using Plan = fftwf_plan;
  using Complex = fftwf_complex;
  // FFTW's complex type is an array of two reals, so a plain T array can stand for the bins. out
  // needs n/2 + 1 of them, that is n + 2 values.
  static Plan PlanForward(int n, float* in, float* out, unsigned flags) {
    return fftwf_plan_dft_r2c_1d(n, in, reinterpret_cast<Complex*>(out), flags);
  }
  static Plan PlanInverse(int n, float* in, float* out, unsigned flags) {
    return fftwf_plan_dft_c2r_1d(n, reinterpret_cast<Complex*>(in), out, flags);
  }
  // Runs an existing plan on new arrays. They must match the planning in alignment and in being
  // two separate arrays, because both plans are made out of place.
  static void ExecuteForward(void* plan, float* in, float* out) {
    fftwf_execute_dft_r2c(static_cast<Plan>(plan), in, reinterpret_cast<Complex*>(out));
  }
  static void ExecuteInverse(void* plan, float* in, float* out) {
    fftwf_execute_dft_c2r(static_cast<Plan>(plan), reinterpret_cast<Complex*>(in), out);
  }
  // Touches planner state, unlike the Execute functions: the caller must hold gPlannerLock.
  static void Destroy(void* plan) { fftwf_destroy_plan(static_cast<Plan>(plan)); }
  static int AlignmentOf(const float* p) { return fftwf_alignment_of(const_cast<float*>(p)); }
};

template <>
struct FftwApi<double> {
  using Plan = fftw_plan;
  using Complex = fftw_complex;
  static Plan PlanForward(int n, double* in, double* out, unsigned flags) {
    return fftw_plan_dft_r2c_1d(n, in, reinterpret_cast<Complex*>(out), flags);
  }
  static Plan PlanInverse(int n, double* in, double* out, unsigned flags) {
    return fftw_plan_dft_c2r_1d(n, reinterpret_cast<Complex*>(in), out, flags);
  }
  static void ExecuteForward(void* plan, double* in, double* out) {
    fftw_execute_dft_r2c(static_cast<Plan>(plan), in, reinterpret_cast<Complex*>(out));
  }
  static void ExecuteInverse(void* plan, double* in, double* out) {
    fftw_execute_dft_c2r(static_cast<Plan>(plan), reinterpret_cast<Complex*>(in), out);
  }
  static void Destroy(void* plan) { fftw_destroy_plan(static_cast<Plan>(plan)); }
  static int AlignmentOf(const double* p) { return fftw_alignment_of(const_cast<double*>(p)); }
};

// log2 of a supported size, or -1.
template <class T>
int32_t OrderOf(int32_t size) {
  // A power of two has a single bit set, so size & (size - 1) is 0: 1024 & 1023 gives 0, while 12
  // & 11 gives 8 and is refused.
  if (size <= 0 || (size & (size - 1)) != 0) return -1;
  int32_t order = 0;
  while ((int32_t{1} << order) < size) ++order;
  // Size 1 passes the bit test with order 0 and is turned away here, as kMinOrder is 1.
  if (order < ZRealFFT<T>::kMinOrder || order > ZRealFFT<T>::kMaxOrder) return -1;
  return order;
}

// A work area: the N/2 + 1 complex bins in FFTW's order (N + 2 values,
// rounded up to whole 32-byte lines), then N samples. Both start 32-byte
// aligned, like the arrays the plans were made with.
template <class T>
struct WorkArea {
  static constexpr int32_t kLanes = kAlignBytes / static_cast<int32_t>(sizeof(T));

  // Rounding up keeps the samples behind the bins on a 32-byte boundary. For float and n = 1024:
  // (1026 + 7) / 8 * 8 = 1032.
  static int32_t SpectrumSpan(int32_t n) { return (n + 2 + kLanes - 1) / kLanes * kLanes; }
  // The extra kLanes - 1 elements pay for the worst shift when the base is aligned only to T.
  // Float at n = 1024 needs 7 + 1032 + 1024 = 2063 elements.
  static int32_t Length(int32_t n) { return kLanes - 1 + SpectrumSpan(n) + n; }

  WorkArea(T* base, int32_t n) {
    auto p = reinterpret_cast<uintptr_t>(base);
    // Rounds the address up to a multiple of 32: 0x1004 becomes 0x1020, a shift of 7 floats, and
    // an aligned base stays where it is.
    p = (p + kAlignBytes - 1) & ~static_cast<uintptr_t>(kAlignBytes - 1);
    spectrum = reinterpret_cast<T*>(p);
    samples = spectrum + SpectrumSpan(n);
  }

  T* spectrum;
  T* samples;
};

// dst = src * factor. Every build rounds each product the same way, so the
// choice changes the speed only. The baseline has SSE2; the AVX build is
// taken where the processor and the system allow it.
void ScaleCopySse2(const float* __restrict src, float* __restrict dst, int32_t n, float factor) {
  const __m128 f = _mm_set1_ps(factor);
  int32_t i = 0;
  // Sixteen floats a round, the rest one by one: a count of 1022 takes 63 rounds and leaves 14.
  // The loads and stores are the unaligned kind because the callers pass pointers such as c + 2
  // and caller arrays of any alignment.
  for (; i + 16 <= n; i += 16) {
    _mm_storeu_ps(dst + i, _mm_mul_ps(_mm_loadu_ps(src + i), f));
    _mm_storeu_ps(dst + i + 4, _mm_mul_ps(_mm_loadu_ps(src + i + 4), f));
    _mm_storeu_ps(dst + i + 8, _mm_mul_ps(_mm_loadu_ps(src + i + 8), f));
    _mm_storeu_ps(dst + i + 12, _mm_mul_ps(_mm_loadu_ps(src + i + 12), f));
  }
  for (; i < n; ++i) dst[i] = src[i] * factor;
}

void ScaleCopySse2(const double* __restrict src, double* __restrict dst, int32_t n, double factor) {
  const __m128d f = _mm_set1_pd(factor);
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    _mm_storeu_pd(dst + i, _mm_mul_pd(_mm_loadu_pd(src + i), f));
    _mm_storeu_pd(dst + i + 2, _mm_mul_pd(_mm_loadu_pd(src + i + 2), f));
    _mm_storeu_pd(dst + i + 4, _mm_mul_pd(_mm_loadu_pd(src + i + 4), f));
    _mm_storeu_pd(dst + i + 6, _mm_mul_pd(_mm_loadu_pd(src + i + 6), f));
  }
  for (; i < n; ++i) dst[i] = src[i] * factor;
}

// The target attribute allows AVX instructions in this function alone, while the rest of the file
// keeps the baseline. It must be reached only through gScaleCopy after the processor check, or it
// would stop on an illegal instruction.
__attribute__((target("avx"))) void ScaleCopyAvx(const float* __restrict src, float* __restrict dst, int32_t n,
                                                 float factor) {
  const __m256 f = _mm256_set1_ps(factor);
  int32_t i = 0;
  for (; i + 32 <= n; i += 32) {
    _mm256_storeu_ps(dst + i, _mm256_mul_ps(_mm256_loadu_ps(src + i), f));
    _mm256_storeu_ps(dst + i + 8, _mm256_mul_ps(_mm256_loadu_ps(src + i + 8), f));
    _mm256_storeu_ps(dst + i + 16, _mm256_mul_ps(_mm256_loadu_ps(src + i + 16), f));
    _mm256_storeu_ps(dst + i + 24, _mm256_mul_ps(_mm256_loadu_ps(src + i + 24), f));
  }
  for (; i < n; ++i) dst[i] = src[i] * factor;
}

__attribute__((target("avx"))) void ScaleCopyAvx(const double* __restrict src, double* __restrict dst, int32_t n,
                                                 double factor) {
  const __m256d f = _mm256_set1_pd(factor);
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    _mm256_storeu_pd(dst + i, _mm256_mul_pd(_mm256_loadu_pd(src + i), f));
    _mm256_storeu_pd(dst + i + 4, _mm256_mul_pd(_mm256_loadu_pd(src + i + 4), f));
    _mm256_storeu_pd(dst + i + 8, _mm256_mul_pd(_mm256_loadu_pd(src + i + 8), f));
    _mm256_storeu_pd(dst + i + 12, _mm256_mul_pd(_mm256_loadu_pd(src + i + 12), f));
  }
  for (; i < n; ++i) dst[i] = src[i] * factor;
}

// The build in use: the baseline from the start (constant-initialised, so
// valid even for transforms during static initialisation), upgraded by the
// first set-up where the processor allows.
template <class T>
using ScaleCopyFunction = void (*)(const T*, T*, int32_t, T);

template <class T>
std::atomic<ScaleCopyFunction<T>> gScaleCopy{&ScaleCopySse2};

// Relaxed order is enough: a transform running at the same time sees either the old or the new
// pointer, and both routines give the same values.
template <class T>
void ChooseScaleCopy() {
  if (ZCpuFeatures::Current().Has(ZCpuFeature::AVX)) gScaleCopy<T>.store(&ScaleCopyAvx, std::memory_order_relaxed);
}

// dst = src * factor; a plain copy when the factor is 1.
template <class T>
void ScaleCopy(const T* __restrict src, T* __restrict dst, int32_t n, T factor) {
  // Reached with n = 0 for a transform of size 2, whose Perm and Pack layouts have no bins between
  // DC and Nyquist.
  if (n <= 0) return;
  if (factor == T(1)) {
    std::memcpy(dst, src, static_cast<size_t>(n) * sizeof(T));
    return;
  }
  gScaleCopy<T>.load(std::memory_order_relaxed)(src, dst, n, factor);
}

// Separate from ScaleCopy because that one promises the compiler that source and destination do
// not overlap. The inner loop has a fixed count of 8, which is easy to vectorise.
template <class T>
void ScaleInPlace(T* x, int32_t n, T factor) {
  constexpr int32_t kBlock = 8;
  int32_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    for (int32_t j = 0; j < kBlock; ++j) x[i + j] *= factor;
  }
  for (; i < n; ++i) x[i] *= factor;
}

// FFTW's bins c (Re0, Im0, Re1, Im1, ..., Re(N/2), Im(N/2)) into the layout.
template <class T>
void PackSpectrum(const T* __restrict c, T* __restrict dst, int32_t n, ZFFTLayout layout, T s) {
  switch (layout) {
    case ZFFTLayout::Perm:
      // For N = 8, c[0] goes to dst[0], the Nyquist value c[8] to dst[1], and c[2..7] keep their
      // places.
      dst[0] = c[0] * s;
      dst[1] = c[n] * s;
      ScaleCopy(c + 2, dst + 2, n - 2, s);
      break;
    case ZFFTLayout::CCS:
      ScaleCopy(c, dst, n + 2, s);
      // Must follow the copy, which would otherwise bring back the library's imaginary parts for
      // DC and Nyquist.
      dst[1] = 0;
      dst[n + 1] = 0;
      break;
    case ZFFTLayout::Pack:
      dst[0] = c[0] * s;
      // Dropping Im(0) moves everything down by one: for N = 8, c[2..7] land in dst[1..6] and
      // Nyquist closes the array at dst[7].
      ScaleCopy(c + 2, dst + 1, n - 2, s);
      dst[n - 1] = c[n] * s;
      break;
  }
}

// The layout into FFTW's bins; the imaginary parts of DC and Nyquist are 0.
template <class T>
void UnpackSpectrum(const T* __restrict src, T* __restrict c, int32_t n, ZFFTLayout layout, T s) {
  switch (layout) {
    case ZFFTLayout::Perm:
      // The mirror of PackSpectrum: for N = 8, src[1] returns to c[8] and src[2..7] keep their
      // places.
      c[0] = src[0] * s;
      c[n] = src[1] * s;
      ScaleCopy(src + 2, c + 2, n - 2, s);
      break;
    case ZFFTLayout::CCS:
      ScaleCopy(src, c, n + 2, s);
      break;
    case ZFFTLayout::Pack:
      c[0] = src[0] * s;
      ScaleCopy(src + 1, c + 2, n - 2, s);
      c[n] = src[n - 1] * s;
      break;
  }
  // Needed for all three layouts: Perm and Pack leave these two slots with whatever the work area
  // held before, and CCS copies in the caller's values.
  c[1] = 0;
  c[n + 1] = 0;
}

// Compares half-open byte ranges as integers, since ordering pointers into unrelated arrays is not
// defined by the language. Arrays that merely touch do not overlap: 8 floats at address 0 and an
// array at 32 give 32 < 32, false.
template <class T>
bool Overlaps(const T* a, int32_t aLength, const T* b, int32_t bLength) {
  auto a0 = reinterpret_cast<uintptr_t>(a);
  auto b0 = reinterpret_cast<uintptr_t>(b);
  return a0 < b0 + static_cast<uintptr_t>(bLength) * sizeof(T) &&
         b0 < a0 + static_cast<uintptr_t>(aLength) * sizeof(T);
}

// Computed in double and then narrowed to T. For n = 1024 the square-root form gives 1/32 in each
// direction, which together make 1/1024.
template <class T>
T ScaleFor(bool divides, bool bySqrt, int32_t n) {
  if (bySqrt) return static_cast<T>(1.0 / std::sqrt(static_cast<double>(n)));
  if (divides) return static_cast<T>(1.0 / static_cast<double>(n));
  return T(1);
}

}  // namespace

std::mutex& zfftw::PlannerLock() { return gPlannerLock; }

template <class T>
ZRealFFT<T>::ZRealFFT(int32_t size, ZFFTScaling scaling, ZFFTPlanning planning) {
  // The result is dropped; a caller recognises failure by Size() being 0.
  Setup(size, scaling, planning);
}

template <class T>
ZRealFFT<T>::~ZRealFFT() {
  Release();
}

template <class T>
ZRealFFT<T>::ZRealFFT(ZRealFFT&& other) noexcept {
  // The members start from their in-class defaults, so the swap leaves other empty. The plans stay
  // valid because the work area moves as a pointer and keeps its address.
  Swap(other);
}

template <class T>
ZRealFFT<T>& ZRealFFT<T>::operator=(ZRealFFT&& other) noexcept {
  if (this != &other) {
    // Releasing first means other receives an empty state instead of this object's old plans.
    Release();
    Swap(other);
  }
  return *this;
}

template <class T>
void ZRealFFT<T>::Swap(ZRealFFT& other) noexcept {
  std::swap(size_, other.size_);
  std::swap(order_, other.order_);
  std::swap(scaling_, other.scaling_);
  std::swap(planning_, other.planning_);
  std::swap(forwardScale_, other.forwardScale_);
  std::swap(inverseScale_, other.inverseScale_);
  std::swap(forwardPlan_, other.forwardPlan_);
  std::swap(inversePlan_, other.inversePlan_);
  std::swap(work_, other.work_);
}

template <class T>
bool ZRealFFT<T>::Setup(int32_t size, ZFFTScaling scaling, ZFFTPlanning planning) {
  return Plan(size, scaling, planning, true);
}

template <class T>
bool ZRealFFT<T>::SetupForward(int32_t size, ZFFTScaling scaling, ZFFTPlanning planning) {
  return Plan(size, scaling, planning, false);
}

template <class T>
bool ZRealFFT<T>::Plan(int32_t size, ZFFTScaling scaling, ZFFTPlanning planning, bool withInverse) {
  // A full set-up also satisfies a later forward-only request, but not the reverse: Setup after
  // SetupForward plans both again. The size_ != 0 test stops an empty object from reporting
  // success for size 0.
  if (size_ != 0 && size == size_ && scaling == scaling_ && planning == planning_ &&
      (inversePlan_ != nullptr || !withInverse))
    return true;
  Release();
  const int32_t order = OrderOf<T>(size);
  if (order < 0) return false;

  size_t bytes = static_cast<size_t>(WorkLengthFor(size)) * sizeof(T);
  // aligned_alloc wants a size that is a multiple of the alignment: 8252 bytes for float at 1024
  // become 8256.
  bytes = (bytes + kAlignBytes - 1) / kAlignBytes * kAlignBytes;
  T* work = static_cast<T*>(std::aligned_alloc(kAlignBytes, bytes));
  if (work == nullptr) return false;

  // Estimate leaves the arrays alone; Measure overwrites the work area,
  // which holds nothing yet.
  const unsigned flags = planning == ZFFTPlanning::Measure ? FFTW_MEASURE : FFTW_ESTIMATE;
  WorkArea<T> area(work, size);
  void* forward = nullptr;
  void* inverse = nullptr;
  {
    std::lock_guard<std::mutex> guard(gPlannerLock);
    ChooseScaleCopy<T>();
    forward = FftwApi<T>::PlanForward(size, area.samples, area.spectrum, flags);
    // The inverse may scribble over its input: that is always our own copy.
    if (withInverse) inverse = FftwApi<T>::PlanInverse(size, area.spectrum, area.samples, flags | FFTW_DESTROY_INPUT);
    // Keeps plans all or nothing: if one is missing, the other is destroyed while the lock is
    // still held, and the null forward plan then signals the failure below.
    if (forward == nullptr || (withInverse && inverse == nullptr)) {
      if (forward != nullptr) FftwApi<T>::Destroy(forward);
      if (inverse != nullptr) FftwApi<T>::Destroy(inverse);
      forward = inverse = nullptr;
    }
  }
  if (forward == nullptr) {
    std::free(work);
    return false;
  }

  // Members change only once everything has succeeded, so every failure path leaves the object as
  // Release made it.
  size_ = size;
  order_ = order;
  scaling_ = scaling;
  planning_ = planning;
  forwardScale_ = ScaleFor<T>(scaling == ZFFTScaling::ForwardByN, scaling == ZFFTScaling::BySqrtN, size);
  inverseScale_ = ScaleFor<T>(scaling == ZFFTScaling::InverseByN, scaling == ZFFTScaling::BySqrtN, size);
  forwardPlan_ = forward;
  inversePlan_ = inverse;
  work_ = work;
  return true;
}

template <class T>
void ZRealFFT<T>::Release() {
  // An object without plans never touches the lock. scaling_ and planning_ keep their values, as
  // Plan compares them only when size_ is nonzero.
  if (forwardPlan_ != nullptr || inversePlan_ != nullptr) {
    std::lock_guard<std::mutex> guard(gPlannerLock);
    if (forwardPlan_ != nullptr) FftwApi<T>::Destroy(forwardPlan_);
    if (inversePlan_ != nullptr) FftwApi<T>::Destroy(inversePlan_);
  }
  forwardPlan_ = inversePlan_ = nullptr;
  std::free(work_);
  work_ = nullptr;
  size_ = 0;
  order_ = 0;
  forwardScale_ = inverseScale_ = T(1);
}

template <class T>
int32_t ZRealFFT<T>::SpectrumLength(int32_t size, ZFFTLayout layout) {
  return layout == ZFFTLayout::CCS ? size + 2 : size;
}

template <class T>
int32_t ZRealFFT<T>::WorkLengthFor(int32_t size) {
  return OrderOf<T>(size) < 0 ? 0 : WorkArea<T>::Length(size);
}

template <class T>
void ZRealFFT<T>::Forward(const T* src, T* dst, ZFFTLayout layout) {
  // On an empty object work_ is null, but the other overload returns on size_ == 0 before using
  // it.
  Forward(src, dst, layout, work_);
}

template <class T>
void ZRealFFT<T>::Inverse(const T* src, T* dst, ZFFTLayout layout) {
  Inverse(src, dst, layout, work_);
}

// Plans may use SIMD loads that need the alignment they were planned with;
// arrays the library reports differently aligned go through the work area.
template <class T>
void ZRealFFT<T>::Forward(const T* src, T* dst, ZFFTLayout layout, T* work) const {
  if (size_ == 0) return;
  const int32_t n = size_;
  WorkArea<T> area(work, n);
  // The forward plan preserves its input.
  T* in = const_cast<T*>(src);
  // After this copy src is no longer read, so even a dst equal to src can take the direct CCS path
  // below.
  if (FftwApi<T>::AlignmentOf(src) != 0) {
    std::memcpy(area.samples, src, static_cast<size_t>(n) * sizeof(T));
    in = area.samples;
  }
  // CCS is the library's own order: straight into dst when it may be written
  // while the input is still being read.
  if (layout == ZFFTLayout::CCS && FftwApi<T>::AlignmentOf(dst) == 0 && !Overlaps<T>(in, n, dst, n + 2)) {
    FftwApi<T>::ExecuteForward(forwardPlan_, in, dst);
    dst[1] = 0;
    dst[n + 1] = 0;
    if (forwardScale_ != T(1)) ScaleInPlace(dst, n + 2, forwardScale_);
    return;
  }
  // The source is read completely before PackSpectrum writes dst, which is what makes in-place
  // calls work.
  FftwApi<T>::ExecuteForward(forwardPlan_, in, area.spectrum);
  PackSpectrum(area.spectrum, dst, n, layout, forwardScale_);
}

template <class T>
void ZRealFFT<T>::Inverse(const T* src, T* dst, ZFFTLayout layout, T* work) const {
  // The second test covers objects prepared by SetupForward; dst is then left untouched.
  if (size_ == 0 || inversePlan_ == nullptr) return;
  const int32_t n = size_;
  WorkArea<T> area(work, n);
  // Scaling the bins scales the samples: folded into the copy the inverse
  // needs anyway (its plan overwrites its input).
  UnpackSpectrum(src, area.spectrum, n, layout, inverseScale_);
  // src has already been unpacked into the work area, so dst may be the same array.
  if (FftwApi<T>::AlignmentOf(dst) == 0) {
    FftwApi<T>::ExecuteInverse(inversePlan_, area.spectrum, dst);
    return;
  }
  FftwApi<T>::ExecuteInverse(inversePlan_, area.spectrum, area.samples);
  std::memcpy(dst, area.samples, static_cast<size_t>(n) * sizeof(T));
}

template class ZRealFFT<float>;
template class ZRealFFT<double>;
