// Real FFT of a power-of-two size N, in float or double, with the spectrum
// in one of three packed layouts.
//
// Forward: X(k) = sum over j of x[j] * e^(-2*pi*i*j*k/N), k = 0 .. N/2.
// Inverse: x[j] = sum over k of X(k) * e^(+2*pi*i*j*k/N) (the conjugate
// half implied), so that inverse(forward(x)) = N * x before scaling.
//
// Set-up (constructor, Setup, Release, destruction) plans the transform and
// allocates; it takes one process-wide lock and belongs on a set-up thread,
// never the audio thread. After set-up the transforms are real-time safe:
// no allocation, no locks, no throw. Cost of one transform: the FFT itself
// plus one pass of copying (the repacking, with any scaling folded in);
// at 1024 to 8192 points some 4 to 10 % over the bare FFTW transform.
#pragma once

#include <cstdint>

// Where the bins go. Re(k) and Im(k) are the parts of X(k); X(0) and
// X(N/2) are real.
enum class ZFFTLayout : int32_t {
  // N values: Re(0), Re(N/2), Re(1), Im(1), ..., Re(N/2-1), Im(N/2-1).
  // Read as N/2 complex values, the pair (DC, Nyquist) is element 0.
  Perm,
  // N + 2 values: Re(0), 0, Re(1), Im(1), ..., Re(N/2-1), Im(N/2-1), Re(N/2), 0.
  CCS,
  // N values: Re(0), Re(1), Im(1), ..., Re(N/2-1), Im(N/2-1), Re(N/2).
  Pack,
};

// Which direction divides, fixed at set-up.
enum class ZFFTScaling : int32_t {
  None,        // neither direction scales
  InverseByN,  // the inverse divides by N (the usual choice)
  ForwardByN,  // the forward transform divides by N
  BySqrtN,     // both directions divide by sqrt(N)
};

// How hard the set-up looks for the fastest algorithm. Estimate plans in
// microseconds; Measure times candidates on this machine and can take
// seconds for large sizes (once per size and process, holding the planner
// lock all the while), for a faster transform.
enum class ZFFTPlanning : int32_t { Estimate, Measure };

// T is float or double.
template <class T>
class ZRealFFT {
 public:
  static constexpr int32_t kMinOrder = 1;   // N = 2
  static constexpr int32_t kMaxOrder = 24;  // N = 16777216

  // Empty: Size() is 0 and the transforms do nothing.
  ZRealFFT() = default;
  // Set up as Setup does; stays empty when Setup fails.
  explicit ZRealFFT(int32_t size, ZFFTScaling scaling = ZFFTScaling::InverseByN,
                    ZFFTPlanning planning = ZFFTPlanning::Estimate);
  ~ZRealFFT();
  ZRealFFT(ZRealFFT&& other) noexcept;
  ZRealFFT& operator=(ZRealFFT&& other) noexcept;
  ZRealFFT(const ZRealFFT&) = delete;
  ZRealFFT& operator=(const ZRealFFT&) = delete;

  // Plans the transform of size N = 2^order (kMinOrder .. kMaxOrder) and
  // allocates the object's own work area. Nothing happens when size,
  // scaling and planning are unchanged. False, leaving the object empty,
  // for any other size or when memory or planning fails.
  bool Setup(int32_t size, ZFFTScaling scaling = ZFFTScaling::InverseByN,
             ZFFTPlanning planning = ZFFTPlanning::Estimate);
  // As Setup with the forward plan alone (about half the planning), for a
  // spectrum made once: Inverse does nothing until a Setup plans it.
  bool SetupForward(int32_t size, ZFFTScaling scaling = ZFFTScaling::InverseByN,
                    ZFFTPlanning planning = ZFFTPlanning::Estimate);
  // Frees the plans and the work area; the object becomes empty.
  void Release();

  int32_t Size() const { return size_; }
  int32_t Order() const { return order_; }
  ZFFTScaling Scaling() const { return scaling_; }

  // Values a spectrum of the layout holds for size N: N, or N + 2 for CCS.
  static int32_t SpectrumLength(int32_t size, ZFFTLayout layout);
  // Elements of T a caller's work area needs for size N (any alignment:
  // the area includes room to align itself). 0 for unsupported sizes.
  static int32_t WorkLengthFor(int32_t size);
  int32_t WorkLength() const { return WorkLengthFor(size_); }

  // Transforms through the object's own work area: one caller at a time.
  // src holds N samples (Forward) or a spectrum (Inverse), dst receives
  // the other; dst may be src (in place; a CCS array then holds N + 2
  // values), other overlaps are not supported. Any alignment works;
  // 16-byte aligned arrays skip a copy.
  void Forward(const T* src, T* dst, ZFFTLayout layout);
  void Inverse(const T* src, T* dst, ZFFTLayout layout);

  // The same with a caller's work area of WorkLength() elements. Several
  // threads may transform through one object at once, each with its own
  // work area.
  void Forward(const T* src, T* dst, ZFFTLayout layout, T* work) const;
  void Inverse(const T* src, T* dst, ZFFTLayout layout, T* work) const;

 private:
  void Swap(ZRealFFT& other) noexcept;
  bool Plan(int32_t size, ZFFTScaling scaling, ZFFTPlanning planning, bool inverse);

  int32_t size_ = 0;
  int32_t order_ = 0;
  ZFFTScaling scaling_ = ZFFTScaling::InverseByN;
  ZFFTPlanning planning_ = ZFFTPlanning::Estimate;
  T forwardScale_ = 1;
  T inverseScale_ = 1;
  void* forwardPlan_ = nullptr;  // the library's plans, opaque here
  void* inversePlan_ = nullptr;
  T* work_ = nullptr;  // 32-byte aligned, WorkLength() elements
};

extern template class ZRealFFT<float>;
extern template class ZRealFFT<double>;
