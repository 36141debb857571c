// The polyphase road of the FFT filter (see ZFFTFilter.h).
//
// With R phases of the kernel k, k_r[i] = k[i R + r], the stuffed input's
// block result is, sample by sample, y[j R + r] = (u * k_r)[j] for the block
// u of N/(2R) input samples; and the decimated block result of input x is
// y[j R] = sum over r of (x_r * d_r)[j], with x_r[i] = x[i R + r] and
// d_r[i] = k[i R - r]. A kernel of at most N/2 + 1 taps keeps every one of
// these within M = N/R samples, so a circular convolution of M gives it
// exactly. Two phases go through one complex transform: u being real,
// u * (k_2p + i k_2p+1) holds phase 2p in its real part and 2p + 1 in its
// imaginary part, which is just how the complex result lies in memory when
// R = 2; and the real part of (x_2p + i x_2p+1) * (d_2p - i d_2p+1) is the
// sum of both phases' contributions, x_2p + i x_2p+1 again being the input
// as it lies in memory. Where a call holds two whole blocks, they go through
// the transforms together instead: a real kernel phase applied to the
// complex signal (first block) + i (second block) filters both at once, one
// in the real parts and one in the imaginary parts, which saves one
// transform of the R + 2 the two blocks take apart (a quarter at R = 2).
#include <xmmintrin.h>
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dsp/kernels/ZCpuFeatureLevel.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZSplitFftKernels.h"
#include "dsp/kernels/ZStridedKernels.h"
#include "dsp/spectral/ZFFTFilter.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"

namespace {

// Grows or shrinks an array to exactly n values (the same count keeps the
// storage).
void FitCount(ZAlignedArray<float>& array, int32_t n) {
  if (array.Count() != n) array.SetCount(n);
}

// dst[2j] = src[j], dst[2j + 1] = 0: real samples as complex values.
void AsComplex(const float* src, float* dst, int32_t n) {
  const __m128 zero = _mm_setzero_ps();
  int32_t j = 0;
  for (; j + 4 <= n; j += 4) {
    const __m128 x = _mm_loadu_ps(src + j);
    _mm_storeu_ps(dst + 2 * j, _mm_unpacklo_ps(x, zero));
    _mm_storeu_ps(dst + 2 * j + 4, _mm_unpackhi_ps(x, zero));
  }
  for (; j < n; ++j) {
    dst[2 * j] = src[j];
    dst[2 * j + 1] = 0.0f;
  }
}

// dst[2j] = a[j], dst[2j + 1] = b[j]: two real blocks as one complex signal.
void AsComplexPair(const float* a, const float* b, float* dst, int32_t n) {
  int32_t j = 0;
  for (; j + 4 <= n; j += 4) {
    const __m128 x = _mm_loadu_ps(a + j);
    const __m128 y = _mm_loadu_ps(b + j);
    _mm_storeu_ps(dst + 2 * j, _mm_unpacklo_ps(x, y));
    _mm_storeu_ps(dst + 2 * j + 4, _mm_unpackhi_ps(x, y));
  }
  for (; j < n; ++j) {
    dst[2 * j] = a[j];
    dst[2 * j + 1] = b[j];
  }
}

// The 2 x 2 transposition of two complex arrays of n values (n even):
// even and odd are the pairs (first block, second block) of the even and
// the odd samples; first and second receive each block's samples in order.
void TransposePairs(const float* even, const float* odd, float* first, float* second, int32_t n) {
  for (int32_t j = 0; j < 2 * n; j += 4) {
    const __m128 e = _mm_loadu_ps(even + j);
    const __m128 o = _mm_loadu_ps(odd + j);
    const __m128 lo = _mm_unpacklo_ps(e, o);
    const __m128 hi = _mm_unpackhi_ps(e, o);
    _mm_storeu_ps(first + j, _mm_movelh_ps(lo, hi));
    _mm_storeu_ps(second + j, _mm_movehl_ps(hi, lo));
  }
}

// Phases into samples: rows holds R arrays of n values (n a multiple of 4),
// row r the samples j R + r; dst[j R + r] = rows[r][j]. R a multiple of 4:
// each group of four rows is transposed four values at a time.
void InterleaveRows(const float* rows, float* dst, int32_t n, int32_t factor) {
  for (int32_t g = 0; g < factor; g += 4) {
    const float* a = rows + static_cast<ptrdiff_t>(g) * n;
    for (int32_t j = 0; j < n; j += 4) {
      __m128 r0 = _mm_loadu_ps(a + j);
      __m128 r1 = _mm_loadu_ps(a + n + j);
      __m128 r2 = _mm_loadu_ps(a + 2 * n + j);
      __m128 r3 = _mm_loadu_ps(a + 3 * n + j);
      _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
      float* at = dst + static_cast<ptrdiff_t>(j) * factor + g;
      _mm_storeu_ps(at, r0);
      _mm_storeu_ps(at + factor, r1);
      _mm_storeu_ps(at + 2 * factor, r2);
      _mm_storeu_ps(at + 3 * factor, r3);
    }
  }
}

// TransposePairs of the two phases' inverse transforms (M complex values
// each, N = 2 h samples of each block) fused with the overlap-add of both
// block results: out[0, h) = first's first half + tail, out[h, 2h) =
// second's first half + first's second half, tail = second's second half;
// the two halves of the output go to head and rest.
void TransposeOverlapAdd(const float* even, const float* odd, float* tail, float* head, float* rest, int32_t h) {
  for (int32_t q = 0; q < h; q += 4) {
    const __m128 e1 = _mm_loadu_ps(even + q);
    const __m128 o1 = _mm_loadu_ps(odd + q);
    const __m128 e2 = _mm_loadu_ps(even + h + q);
    const __m128 o2 = _mm_loadu_ps(odd + h + q);
    const __m128 lo1 = _mm_unpacklo_ps(e1, o1);
    const __m128 hi1 = _mm_unpackhi_ps(e1, o1);
    const __m128 lo2 = _mm_unpacklo_ps(e2, o2);
    const __m128 hi2 = _mm_unpackhi_ps(e2, o2);
    const __m128 firstHead = _mm_movelh_ps(lo1, hi1);
    const __m128 secondHead = _mm_movehl_ps(hi1, lo1);
    const __m128 firstTail = _mm_movelh_ps(lo2, hi2);
    const __m128 secondTail = _mm_movehl_ps(hi2, lo2);
    _mm_storeu_ps(head + q, _mm_add_ps(firstHead, _mm_loadu_ps(tail + q)));
    _mm_storeu_ps(rest + q, _mm_add_ps(secondHead, firstTail));
    _mm_storeu_ps(tail + q, secondTail);
  }
}

// The overlap-add of a decimated pair (first and second: each block's
// result, 2 per values): head = first's first half + tail, rest =
// second's first half + first's second half, tail = second's second half;
// one pass. Also the interpolated pairs' above R = 2, whose halves are N/2.
void OverlapAddPair(const float* first, const float* second, float* tail, float* head, float* rest, int32_t per) {
  int32_t j = 0;
  for (; j + 4 <= per; j += 4) {
    _mm_storeu_ps(head + j, _mm_add_ps(_mm_loadu_ps(first + j), _mm_loadu_ps(tail + j)));
    _mm_storeu_ps(rest + j, _mm_add_ps(_mm_loadu_ps(second + j), _mm_loadu_ps(first + per + j)));
    _mm_storeu_ps(tail + j, _mm_loadu_ps(second + per + j));
  }
  for (; j < per; ++j) {
    head[j] = first[j] + tail[j];
    rest[j] = second[j] + first[per + j];
    tail[j] = second[per + j];
  }
}

// The overlap-add of a decimated block whose result lies in the real
// parts of 2 per complex values: out = the first per real parts + tail,
// tail = the next per real parts; one pass, the sums those of zvec::Add.
void OverlapAddRealParts(const float* result, float* tail, float* out, int32_t per) {
  const float* second = result + 2 * per;
  int32_t j = 0;
  for (; j + 4 <= per; j += 4) {
    const __m128 head = _mm_shuffle_ps(_mm_loadu_ps(result + 2 * j), _mm_loadu_ps(result + 2 * j + 4),
                                       _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 next = _mm_shuffle_ps(_mm_loadu_ps(second + 2 * j), _mm_loadu_ps(second + 2 * j + 4),
                                       _MM_SHUFFLE(2, 0, 2, 0));
    _mm_storeu_ps(out + j, _mm_add_ps(head, _mm_loadu_ps(tail + j)));
    _mm_storeu_ps(tail + j, next);
  }
  for (; j < per; ++j) {
    out[j] = result[2 * j] + tail[j];
    tail[j] = second[2 * j];
  }
}

// The work arrays: two inputs of M complex values whose second halves
// stay zero (the padding that makes the circular convolution a linear
// one, written once when the phases are prepared), four scratch arrays of
// M complex values, and 4N floats of rows and results.
struct PolyphaseWork {
  float* padded[2];
  float* spectrum;
  float* product;
  float* even;
  float* odd;
  float* sum;
  float* rows;
};

constexpr int32_t WorkLength(int32_t m, int32_t n) { return 14 * m + 4 * n; }

PolyphaseWork Work(float* base, int32_t m) {
  PolyphaseWork w{};
  w.padded[0] = base;
  w.padded[1] = base + 2 * m;
  w.spectrum = base + 4 * m;
  w.product = base + 6 * m;
  w.even = base + 8 * m;
  w.odd = base + 10 * m;
  w.sum = base + 12 * m;
  w.rows = base + 14 * m;
  return w;
}

// 1024 floats of an aligned array (the work arrays' and the phases' 2M at
// M = 512) as a spectrum of the split kernels.
zkernel::ZSplitSpectrum* Split(float* p) { return reinterpret_cast<zkernel::ZSplitSpectrum*>(p); }
const zkernel::ZSplitSpectrum* Split(const float* p) { return reinterpret_cast<const zkernel::ZSplitSpectrum*>(p); }

// One complex value (two floats) at a time, for the pairs' strided places.
__m128 LoadPair(const float* p) { return _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p)); }
void StorePair(float* p, __m128 v) { _mm_storel_pi(reinterpret_cast<__m64*>(p), v); }

}  // namespace

// A phase's spectrum, stored conjugated for the vector kernel's product
// with a conjugate.
void ZFFTFilter::TransformConjugated(float* phase) {
  const int32_t m = polyphaseFft_.Size();
  polyphaseFft_.Forward(phase, phase);
  for (int32_t i = 0; i < m; ++i) phase[2 * i + 1] = -phase[2 * i + 1];
}

bool ZFFTFilter::PreparePolyphase(int32_t factor) {
  polyphaseFactor_ = 0;
  splitRoad_ = false;
  const int32_t n = fftSize_;
  const int32_t length = Length();
  if (factor < 2 || (factor & (factor - 1)) != 0 || n < 4 * factor || length > n / 2 + 1) return false;
  if (!fft_.DivideInverse() || fft_.EffectiveOutputScale() != 1.0f) return false;
  const int32_t m = n / factor;
  if (!polyphaseFft_.Setup(m)) return false;
  // Only where the split kernels outrun the library's transforms: their
  // wide builds take about half the time, the SSE build (its 8 lanes in two
  // registers, whose steps do not fit 16 registers) about one and a half
  // times as long. A processor's level is fixed, so every instance on it
  // takes the same road. Two blocks at once run either the split kernels
  // on their own phases or the library's transforms on the real phases:
  // only the road taken keeps its phases (at 8x, 64 KB an instance).
  const bool split = m == zkernel::kSplitFftSize && KernelTierForLevel(GetCpuFeatureLevel()) != ZCpuTier::SSE;
  const int32_t pairs = factor / 2;
  FitCount(upPhases_, pairs * 2 * m);
  FitCount(downPhases_, pairs * 2 * m);
  FitCount(upRealPhases_, split ? 0 : factor * 2 * m);
  FitCount(downRealPhases_, split ? 0 : factor * 2 * m);
  FitCount(polyphaseWork_, WorkLength(m, n));
  zvec::Zero(polyphaseWork_.Data(), polyphaseWork_.Count());

  // Process's inverse divides by N; the unscaled transforms of M here need
  // 1/M instead, a power of two, so the taps stay exact.
  const double scale = 1.0 / static_cast<double>(m);
  const float* kernel = kernel_.Data();
  const auto tap = [&](int32_t t) { return t >= 0 && t < length ? static_cast<double>(kernel[t]) : 0.0; };
  for (int32_t p = 0; p < pairs; ++p) {
    float* up = upPhases_.Data() + static_cast<ptrdiff_t>(p) * 2 * m;
    float* down = downPhases_.Data() + static_cast<ptrdiff_t>(p) * 2 * m;
    for (int32_t i = 0; i < m; ++i) {
      const int32_t t = i * factor + 2 * p;
      up[2 * i] = static_cast<float>(tap(t) * scale * factor);
      up[2 * i + 1] = static_cast<float>(tap(t + 1) * scale * factor);
      down[2 * i] = static_cast<float>(tap(i * factor - 2 * p) * scale);
      down[2 * i + 1] = static_cast<float>(-tap(i * factor - 2 * p - 1) * scale);
    }
    TransformConjugated(up);
    TransformConjugated(down);
  }
  for (int32_t r = 0; r < factor && !split; ++r) {
    float* up = upRealPhases_.Data() + static_cast<ptrdiff_t>(r) * 2 * m;
    float* down = downRealPhases_.Data() + static_cast<ptrdiff_t>(r) * 2 * m;
    for (int32_t i = 0; i < m; ++i) {
      up[2 * i] = static_cast<float>(tap(i * factor + r) * scale * factor);
      down[2 * i] = static_cast<float>(tap(i * factor - r) * scale);
      up[2 * i + 1] = down[2 * i + 1] = 0.0f;
    }
    TransformConjugated(up);
    TransformConjugated(down);
  }
  splitRoad_ = split;
  if (splitRoad_) PrepareSplitPhases(factor);
  polyphaseFactor_ = factor;
  return true;
}

// The real phases as the split kernel transforms them, with the same scaling as the library's spectra (its
// transforms scale neither way either).
void ZFFTFilter::PrepareSplitPhases(int32_t factor) {
  const int32_t m = zkernel::kSplitFftSize;
  FitCount(upSplitPhases_, factor * 2 * m);
  FitCount(downSplitPhases_, factor * 2 * m);
  const double scale = 1.0 / static_cast<double>(m);
  const int32_t length = Length();
  const float* kernel = kernel_.Data();
  const auto tap = [&](int32_t t) { return t >= 0 && t < length ? static_cast<double>(kernel[t]) : 0.0; };
  std::vector<float> up(static_cast<size_t>(m)), down(static_cast<size_t>(m)), zeros(static_cast<size_t>(m), 0.0f);
  for (int32_t r = 0; r < factor; ++r) {
    for (int32_t i = 0; i < m; ++i) {
      up[static_cast<size_t>(i)] = static_cast<float>(tap(i * factor + r) * scale * factor);
      down[static_cast<size_t>(i)] = static_cast<float>(tap(i * factor - r) * scale);
    }
    zkernel::SplitFftForward(Split(upSplitPhases_.Data() + static_cast<ptrdiff_t>(r) * 2 * m), up.data(), zeros.data(), 1,
                             0, m);
    zkernel::SplitFftForward(Split(downSplitPhases_.Data() + static_cast<ptrdiff_t>(r) * 2 * m), down.data(),
                             zeros.data(), 1, 0, m);
  }
}

void ZFFTFilter::Interpolate(ZFFTFilterState& state, const float* input, float* output, int32_t count) {
  const int32_t factor = polyphaseFactor_;
  if (count <= 0 || factor < 2) return;
  const int32_t h = fftSize_ / 2;
  // Process's delay of N/2 samples, at the output rate.
  RunPolyphase(state, input, count, output, count * factor, h / factor, h, true);
}

void ZFFTFilter::Decimate(ZFFTFilterState& state, const float* input, float* output, int32_t count) {
  const int32_t factor = polyphaseFactor_;
  if (count <= 0 || factor < 2) return;
  const int32_t h = fftSize_ / 2;
  RunPolyphase(state, input, count * factor, output, count, h, h / factor, false);
}

// As Process: a state's first call queues the delay (zeros at the output
// rate); then the blocks of `length` input samples that the queued input
// and this call's make, taken straight from the input wherever the queue
// holds none and two at a time where they come in pairs; what is left over
// is queued, and the output taken from the output queue.
void ZFFTFilter::RunPolyphase(ZFFTFilterState& state, const float* input, int32_t total, float* output,
                              int32_t outputs, int32_t length, int32_t delay, bool interpolate) {
  const int32_t h = fftSize_ / 2;
  // What one block gives: the delay is one block's output either way, and
  // the tail one block's overlap.
  const int32_t produced = interpolate ? h : h / polyphaseFactor_;
  if (state.tail_.Count() < produced) state.tail_.SetCount(produced);
  if (state.primed_) {
    state.primed_ = false;
    state.output_.PushValue(0.0f, delay);
  }
  const auto at = [](const float* p) { return reinterpret_cast<uintptr_t>(p); };
  const bool apart = at(output + outputs) <= at(input) || at(input + total) <= at(output);
  // 2x in host blocks of exactly one filter block (256 host frames): going
  // up, the last block's result is the output, and this block's stays in
  // the state's other place (InterpolateLone), two copies of N/2 a call
  // fewer than through the queue and the tail; going down, the last
  // block's inverse, kept where it was written, is overlap-added straight
  // into the output (DecimateLone), a copy of N/4 fewer. Entered from the
  // queues' form with nothing queued on the way in; not where the output
  // overlaps the input, which the block reads after the output is written.
  if (polyphaseFactor_ == 2 && total == length && outputs == produced && apart &&
      state.lone_.Count() >= (interpolate ? 4 : 2) * h) {
    if (state.loneAt_ >= 0) {
      const float* last = state.lone_.Data() + state.loneAt_;
      if (interpolate) {
        zvec::Copy(last, output, h);
        InterpolateLone(state, input, last + h, 2 * h - state.loneAt_);
      } else {
        OverlapAddRealParts(last, state.tail_.Data(), output, produced);
        DecimateLone(state, input);
      }
      return;
    }
    if (state.input_.Count() == 0 && state.output_.Count() == produced) {
      state.output_.Pop(output, produced);
      if (interpolate)
        InterpolateLone(state, input, state.tail_.Data(), 0);
      else
        DecimateLone(state, input);
      return;
    }
  }
  SettleLone(state, interpolate);
  const auto pair = [&](const float* first, const float* second, float* head, float* rest) {
    if (interpolate)
      InterpolatePair(state, first, second, head, rest);
    else
      DecimatePair(state, first, second, head, rest);
  };
  // The steady state of host blocks of an even number of filter blocks:
  // nothing queued on the way in and the delay's worth on the way out. The
  // queued samples lead the output, each block's result follows them there
  // directly, and only the last block's is queued, for the next call: a
  // copy of one block's output in place of the queue's copy of them all
  // and its moves. The same pairs in the same order as through the queue,
  // so the same samples. Not where the output overlaps the input, which
  // the later pairs still read.
  if (const int32_t blocks = SteadyBlocks(state, input, total, output, outputs, length, produced); blocks > 0) {
    state.output_.Pop(output, produced);
    for (int32_t k = 0; k < blocks; k += 2) {
      float* head = output + static_cast<ptrdiff_t>(k + 1) * produced;
      float* rest = k + 2 < blocks ? head + produced : state.output_.Append(produced);
      pair(input + static_cast<ptrdiff_t>(k) * length, input + static_cast<ptrdiff_t>(k + 1) * length, head, rest);
    }
    return;
  }
  // A host block of exactly one filter block with nothing queued on the way
  // in (2x at 256 host frames where the state has no places of its own):
  // the queued result leads the output and the
  // block's own takes its place, so the queue empties and refills at its
  // start instead of creeping up to a move. Not where the output overlaps
  // the input, which the block reads after the output is written.
  if (total == length && outputs == produced && state.input_.Count() == 0 && state.output_.Count() == produced &&
      apart) {
    state.output_.Pop(output, produced);
    if (interpolate)
      InterpolateBlock(state, input);
    else
      DecimateBlock(state, input);
    return;
  }
  const float* pending = nullptr;
  const auto run = [&](const float* block) {
    if (pending == nullptr) {
      pending = block;
      return;
    }
    float* out = state.output_.Append(2 * produced);
    pair(pending, block, out, out + produced);
    pending = nullptr;
  };
  int32_t used = 0;
  if (state.input_.Count() + total >= length) {
    const int32_t queued = state.input_.Count();
    if (queued > 0) {
      float* block = block_.Data();
      state.input_.Pop(block, queued);
      used = length - queued;
      zvec::Copy(input, block + queued, used);
      run(block);
    }
    for (; total - used >= length; used += length) run(input + used);
  }
  if (pending != nullptr) {
    if (interpolate)
      InterpolateBlock(state, pending);
    else
      DecimateBlock(state, pending);
  }
  state.input_.Push(input + used, total - used);
  state.output_.Pop(output, outputs);
}

int32_t ZFFTFilter::SteadyBlocks(const ZFFTFilterState& state, const float* input, int32_t total, const float* output,
                                 int32_t outputs, int32_t length, int32_t produced) const {
  const auto at = [](const float* p) { return reinterpret_cast<uintptr_t>(p); };
  const int32_t blocks = total / length;
  const bool steady = blocks > 0 && blocks % 2 == 0 && total == blocks * length && outputs == blocks * produced &&
                      !state.primed_ && state.input_.Count() == 0 && state.output_.Count() == produced &&
                      (at(output + outputs) <= at(input) || at(input + total) <= at(output));
  return steady ? blocks : 0;
}

void ZFFTFilter::InterpolateTwo(ZFFTFilterState& first, ZFFTFilterState& second, const float* firstInput,
                                const float* secondInput, float* firstOutput, float* secondOutput, int32_t count) {
  const int32_t factor = polyphaseFactor_;
  if (count <= 0 || factor < 2) return;
  const int32_t h = fftSize_ / 2;
  ZFFTFilterState* states[2] = {&first, &second};
  const float* inputs[2] = {firstInput, secondInput};
  float* outputs[2] = {firstOutput, secondOutput};
  RunPolyphaseTwo(states, inputs, count, outputs, count * factor, h / factor, h, true);
}

void ZFFTFilter::DecimateTwo(ZFFTFilterState& first, ZFFTFilterState& second, const float* firstInput,
                             const float* secondInput, float* firstOutput, float* secondOutput, int32_t count) {
  const int32_t factor = polyphaseFactor_;
  if (count <= 0 || factor < 2) return;
  const int32_t h = fftSize_ / 2;
  ZFFTFilterState* states[2] = {&first, &second};
  const float* inputs[2] = {firstInput, secondInput};
  float* outputs[2] = {firstOutput, secondOutput};
  RunPolyphaseTwo(states, inputs, count * factor, outputs, count, h, h / factor, false);
}

// Both channels' steady pairs in turn, block pair by block pair as each
// channel's own call runs them (RunPolyphase); any other call, or a road
// without the split kernels at R = 2, is each channel's own call. The
// channels' pairs read only their own inputs, so no channel's output may
// overlap either input.
void ZFFTFilter::RunPolyphaseTwo(ZFFTFilterState* const* states, const float* const* inputs, int32_t total,
                                 float* const* outputs, int32_t count, int32_t length, int32_t produced,
                                 bool interpolate) {
  const auto at = [](const float* p) { return reinterpret_cast<uintptr_t>(p); };
  const auto apart = [&](const float* out, const float* in) {
    return at(out + count) <= at(in) || at(in + total) <= at(out);
  };
  // A call of one filter block is each channel's own (the steady pairs
  // need an even count), which keeps a lone result where it lies; any
  // other puts it back into the queues first, as the pairs read them.
  if (total != length)
    for (int32_t c = 0; c < 2; ++c) SettleLone(*states[c], interpolate);
  const int32_t blocks = SteadyBlocks(*states[0], inputs[0], total, outputs[0], count, length, produced);
  const int32_t h = fftSize_ / 2;
  const int32_t delay = interpolate ? h : h / polyphaseFactor_;
  if (!splitRoad_ || polyphaseFactor_ != 2 || blocks == 0 || states[0] == states[1] ||
      SteadyBlocks(*states[1], inputs[1], total, outputs[1], count, length, produced) != blocks ||
      !apart(outputs[0], inputs[1]) || !apart(outputs[1], inputs[0])) {
    for (int32_t c = 0; c < 2; ++c)
      RunPolyphase(*states[c], inputs[c], total, outputs[c], count, length, delay, interpolate);
    return;
  }
  for (int32_t c = 0; c < 2; ++c) states[c]->output_.Pop(outputs[c], produced);
  for (int32_t k = 0; k < blocks; k += 2) {
    const float* pair[4];
    float* heads[2];
    float* rests[2];
    for (int32_t c = 0; c < 2; ++c) {
      pair[2 * c] = inputs[c] + static_cast<ptrdiff_t>(k) * length;
      pair[2 * c + 1] = pair[2 * c] + length;
      heads[c] = outputs[c] + static_cast<ptrdiff_t>(k + 1) * produced;
      rests[c] = k + 2 < blocks ? heads[c] + produced : states[c]->output_.Append(produced);
    }
    if (interpolate)
      InterpolateSplitPairs(states, pair, heads, rests);
    else
      DecimateSplitPairs(states, pair, heads, rests);
  }
}

// sum = (or, unless first, sum +=) the transform of phase times a phase's
// stored spectrum; spectrum and product are scratch.
void ZFFTFilter::AddTransformedProduct(const float* phase, const float* response, bool first, float* sum,
                                       float* spectrum, float* product) {
  const int32_t m = polyphaseFft_.Size();
  polyphaseFft_.Forward(phase, spectrum);
  if (first) {
    zkernel::MultiplyConjugate(sum, spectrum, response, m);
    return;
  }
  zkernel::MultiplyConjugate(product, spectrum, response, m);
  zvec::Add(product, sum, 2 * m);
}

// N/(2R) input samples into N/2 filtered ones: one forward transform of
// the input, and per pair of phases a product and an inverse transform
// whose complex values are two neighbouring output samples each.
void ZFFTFilter::InterpolateBlock(ZFFTFilterState& state, const float* input) {
  const int32_t factor = polyphaseFactor_;
  const int32_t h = fftSize_ / 2;
  const int32_t m = fftSize_ / factor;
  const int32_t per = m / 2;
  const PolyphaseWork work = Work(polyphaseWork_.Data(), m);
  AsComplex(input, work.padded[0], per);
  polyphaseFft_.Forward(work.padded[0], work.spectrum);

  float* out = state.output_.Append(h);
  float* tail = state.tail_.Data();
  const int32_t stride = factor / 2;  // complex values between a pair's outputs
  for (int32_t p = 0; p < stride; ++p) {
    zkernel::MultiplyConjugate(work.product, work.spectrum, upPhases_.Data() + static_cast<ptrdiff_t>(p) * 2 * m, m);
    float* phase = work.even;
    polyphaseFft_.Inverse(work.product, phase);
    // The first half of the block result overlaps the last block's tail,
    // the second half is the next tail.
    if (stride == 1) {
      // The sum at the kernels' width (the vector library's pass is SSE):
      // about 440 instructions a stereo block fewer on AVX2.
      zvec::Copy(phase, out, h);
      zkernel::AddInPlace(out, tail, h);
      zvec::Copy(phase + h, tail, h);
      continue;
    }
    const float* second = phase + 2 * per;
    for (int32_t j = 0; j < per; ++j) {
      float* at = out + 2 * (j * stride + p);
      float* from = tail + 2 * (j * stride + p);
      StorePair(at, _mm_add_ps(LoadPair(phase + 2 * j), LoadPair(from)));
      StorePair(from, LoadPair(second + 2 * j));
    }
  }
}

// InterpolateBlock at R = 2 with the block's result left in the state:
// the inverse writes straight into the place at, whose first half then
// takes the tail's overlap (the same sum as the queue's road forms).
void ZFFTFilter::InterpolateLone(ZFFTFilterState& state, const float* input, const float* tail, int32_t at) {
  const int32_t h = fftSize_ / 2;
  const int32_t m = fftSize_ / 2;
  const PolyphaseWork work = Work(polyphaseWork_.Data(), m);
  AsComplex(input, work.padded[0], m / 2);
  polyphaseFft_.Forward(work.padded[0], work.spectrum);
  zkernel::MultiplyConjugate(work.product, work.spectrum, upPhases_.Data(), m);
  float* result = state.lone_.Data() + at;
  polyphaseFft_.Inverse(work.product, result);
  zkernel::AddInPlace(result, tail, h);
  state.loneAt_ = at;
}

// DecimateBlock at R = 2 with the block's inverse left in the state's
// place, for the next call to overlap-add into its output.
void ZFFTFilter::DecimateLone(ZFFTFilterState& state, const float* input) {
  const int32_t m = fftSize_ / 2;
  const PolyphaseWork work = Work(polyphaseWork_.Data(), m);
  zvec::Copy(input, work.padded[0], m);
  AddTransformedProduct(work.padded[0], downPhases_.Data(), true, work.sum, work.product, work.even);
  polyphaseFft_.Inverse(work.sum, state.lone_.Data());
  state.loneAt_ = 0;
}

void ZFFTFilter::SettleLone(ZFFTFilterState& state, bool interpolate) const {
  if (state.loneAt_ < 0) return;
  const int32_t h = fftSize_ / 2;
  const float* last = state.lone_.Data() + state.loneAt_;
  if (interpolate) {
    zvec::Copy(last, state.output_.Append(h), h);
    zvec::Copy(last + h, state.tail_.Data(), h);
  } else {
    OverlapAddRealParts(last, state.tail_.Data(), state.output_.Append(h / 2), h / 2);
  }
  state.loneAt_ = -1;
}

// N/2 input samples into N/(2R) decimated ones: per pair of phases a
// forward transform of the pair's samples and a product, summed, and one
// inverse transform whose real parts are the decimated samples.
void ZFFTFilter::DecimateBlock(ZFFTFilterState& state, const float* input) {
  const int32_t factor = polyphaseFactor_;
  const int32_t m = fftSize_ / factor;
  const int32_t per = m / 2;
  const PolyphaseWork work = Work(polyphaseWork_.Data(), m);
  float* phase = work.padded[0];
  const int32_t stride = factor / 2;
  for (int32_t p = 0; p < stride; ++p) {
    if (stride == 1) {
      zvec::Copy(input, phase, 2 * per);
    } else {
      for (int32_t j = 0; j < per; ++j) StorePair(phase + 2 * j, LoadPair(input + 2 * (j * stride + p)));
    }
    AddTransformedProduct(phase, downPhases_.Data() + static_cast<ptrdiff_t>(p) * 2 * m, p == 0, work.sum,
                          work.product, work.even);
  }
  polyphaseFft_.Inverse(work.sum, work.even);

  OverlapAddRealParts(work.even, state.tail_.Data(), state.output_.Append(per), per);
}

// Two blocks of N/(2R) input samples into 2 x N/2 filtered ones: one
// forward transform of both, and per phase a product and an inverse
// transform holding that phase's samples of the first block in its real
// parts and of the second in its imaginary parts.
void ZFFTFilter::InterpolatePair(ZFFTFilterState& state, const float* first, const float* second, float* head,
                                 float* rest) {
  const int32_t factor = polyphaseFactor_;
  const int32_t h = fftSize_ / 2;
  const int32_t m = fftSize_ / factor;
  const int32_t per = m / 2;
  const PolyphaseWork work = Work(polyphaseWork_.Data(), m);
  if (splitRoad_ && factor == 2) {
    InterpolateSplitPair(state, first, second, head, rest);
    return;
  }
  float* firstRows = work.rows;  // each block's samples by phase
  float* secondRows = firstRows + fftSize_;
  if (splitRoad_) {
    // Each phase's inverse holds the first block's samples in its real
    // parts and the second's in its imaginary parts: the rows as they are.
    // Two phases a call: one pass for both where the registers hold two.
    const float* phases = upSplitPhases_.Data();
    zkernel::SplitFftForward(Split(work.spectrum), first, second, 1, 0, per);
    for (int32_t r = 0; r < factor; r += 2)
      zkernel::SplitFftInverseTwo(firstRows + static_cast<ptrdiff_t>(r) * m, secondRows + static_cast<ptrdiff_t>(r) * m,
                                  firstRows + static_cast<ptrdiff_t>(r + 1) * m,
                                  secondRows + static_cast<ptrdiff_t>(r + 1) * m,
                                  {Split(work.spectrum), Split(phases + static_cast<ptrdiff_t>(r) * 2 * m)},
                                  {Split(work.spectrum), Split(phases + static_cast<ptrdiff_t>(r + 1) * 2 * m)});
    InterleaveRowPair(firstRows, secondRows, state, m, factor, head, rest);
    return;
  }
  AsComplexPair(first, second, work.padded[0], per);
  polyphaseFft_.Forward(work.padded[0], work.spectrum);
  if (factor == 2) {
    float* tail = state.tail_.Data();
    // Phase 0 into even, phase 1 into odd; their transposition is both
    // blocks' samples in order, overlap-added as it goes.
    zkernel::MultiplyConjugate(work.product, work.spectrum, upRealPhases_.Data(), m);
    polyphaseFft_.Inverse(work.product, work.even);
    zkernel::MultiplyConjugate(work.product, work.spectrum, upRealPhases_.Data() + 2 * m, m);
    polyphaseFft_.Inverse(work.product, work.odd);
    TransposeOverlapAdd(work.even, work.odd, tail, head, rest, h);
    return;
  }
  for (int32_t r = 0; r < factor; ++r) {
    zkernel::MultiplyConjugate(work.product, work.spectrum, upRealPhases_.Data() + static_cast<ptrdiff_t>(r) * 2 * m,
                               m);
    polyphaseFft_.Inverse(work.product, work.even);
    zkernel::DeinterleaveStereo(firstRows + static_cast<ptrdiff_t>(r) * m, secondRows + static_cast<ptrdiff_t>(r) * m,
                                work.even, 2 * m);
  }
  InterleaveRowPair(firstRows, secondRows, state, m, factor, head, rest);
}

// Both blocks' phase rows (R rows of M samples each, after the work's rows
// of phases) into their samples in order, overlap-added into head and rest
// (N/2 samples each): the first block's second half is the overlap of the
// second block's first half.
void ZFFTFilter::InterleaveRowPair(const float* firstRows, const float* secondRows, ZFFTFilterState& state,
                                   int32_t m, int32_t factor, float* head, float* rest) {
  const int32_t h = fftSize_ / 2;
  float* firstResult = polyphaseWork_.Data() + WorkLength(m, fftSize_) - 2 * fftSize_;
  float* secondResult = firstResult + fftSize_;
  InterleaveRows(firstRows, firstResult, m, factor);
  InterleaveRows(secondRows, secondResult, m, factor);
  OverlapAddPair(firstResult, secondResult, state.tail_.Data(), head, rest, h);
}

// Two blocks of N/2 input samples into 2 x N/(2R) decimated ones: per phase
// a forward transform of both blocks' samples of that phase and a
// product, summed, and one inverse transform whose real parts are the
// first block's decimated samples and whose imaginary parts the second's.
void ZFFTFilter::DecimatePair(ZFFTFilterState& state, const float* first, const float* second, float* head,
                              float* rest) {
  const int32_t factor = polyphaseFactor_;
  const int32_t m = fftSize_ / factor;
  const int32_t per = m / 2;
  if (splitRoad_) {
    DecimateSplitPair(state, first, second, head, rest);
    return;
  }
  const PolyphaseWork work = Work(polyphaseWork_.Data(), m);
  float* firstResult = work.rows;
  float* secondResult = firstResult + m;
  for (int32_t r = 0; r < factor; ++r) {
    float* phase = work.padded[0];
    if (factor == 2) {
      // Both phases at once: the even and odd samples of the two blocks.
      if (r == 0)
        TransposePairs(first, second, work.padded[0], work.padded[1], per);
      else
        phase = work.padded[1];
    } else {
      zkernel::ExtractStrided(firstResult, first + r, per, factor);
      zkernel::ExtractStrided(secondResult, second + r, per, factor);
      AsComplexPair(firstResult, secondResult, phase, per);
    }
    AddTransformedProduct(phase, downRealPhases_.Data() + static_cast<ptrdiff_t>(r) * 2 * m, r == 0, work.sum,
                          work.spectrum, work.product);
  }
  polyphaseFft_.Inverse(work.sum, work.spectrum);
  zkernel::DeinterleaveStereo(firstResult, secondResult, work.spectrum, 2 * m);

  OverlapAddPair(firstResult, secondResult, state.tail_.Data(), head, rest, per);
}

// InterpolatePair at R = 2 on the split kernels: the two blocks are the
// real and imaginary parts of the forward's input as they lie, each phase's
// product runs inside its inverse, and the results are interleaved and
// overlap-added in one pass.
void ZFFTFilter::InterpolateSplitPair(ZFFTFilterState& state, const float* first, const float* second,
                                      float* head, float* rest) {
  const int32_t m = zkernel::kSplitFftSize;
  const PolyphaseWork work = Work(polyphaseWork_.Data(), m);
  const float* phases = upSplitPhases_.Data();
  zkernel::SplitFftForward(Split(work.spectrum), first, second, 1, 0, m / 2);
  zkernel::SplitFftInverseTwo(work.even, work.even + m, work.odd, work.odd + m, {Split(work.spectrum), Split(phases)},
                              {Split(work.spectrum), Split(phases + 2 * m)});
  zkernel::SplitFftInterleaveOverlapAdd(work.even, work.odd, state.tail_.Data(), head, rest, m / 2);
}

// DecimatePair on the split kernels: each phase's forward reads that
// phase's samples of both blocks (at R = 2 the even or the odd ones
// straight from the blocks), two phases' products and their sum run inside
// an inverse, whose real parts are the first block's result and imaginary
// parts the second's.
void ZFFTFilter::DecimateSplitPair(ZFFTFilterState& state, const float* first, const float* second, float* head,
                                   float* rest) {
  const int32_t factor = polyphaseFactor_;
  const int32_t m = zkernel::kSplitFftSize;
  const int32_t per = m / 2;
  const PolyphaseWork work = Work(polyphaseWork_.Data(), m);
  const float* phases = downSplitPhases_.Data();
  float* firstResult = work.even;
  float* secondResult = work.even + m;
  // Above R = 2 the phases' samples are gathered first (the first block's
  // of phases p and p + 1 side by side, then the second's), and the
  // inverse takes them two at a time: R / 2 inverses, their results
  // summed. Both forwards of a pair of phases in one call.
  float* firstPhases = work.rows;
  float* secondPhases = work.rows + m;
  for (int32_t p = 0; p < factor; p += 2) {
    if (factor == 2) {
      zkernel::SplitFftForwardTwo(Split(work.spectrum), Split(work.product), first, second, first, second, 2, per);
    } else {
      for (int32_t q = 0; q < 2; ++q) {
        zkernel::ExtractStrided(firstPhases + q * per, first + p + q, per, factor);
        zkernel::ExtractStrided(secondPhases + q * per, second + p + q, per, factor);
      }
      zkernel::SplitFftForwardTwo(Split(work.spectrum), Split(work.product), firstPhases, secondPhases,
                                  firstPhases + per, secondPhases + per, 1, per);
    }
    float* into = p == 0 ? work.even : work.odd;
    zkernel::SplitFftInverseOfProducts(into, into + m, Split(work.spectrum),
                                       Split(phases + static_cast<ptrdiff_t>(p) * 2 * m), Split(work.product),
                                       Split(phases + static_cast<ptrdiff_t>(p + 1) * 2 * m));
    if (p > 0) zvec::Add(work.odd, work.even, 2 * m);
  }
  OverlapAddPair(firstResult, secondResult, state.tail_.Data(), head, rest, per);
}

// InterpolateSplitPair for two channels: both channels' forwards in one
// call (the second's spectrum in the rows' room), then each channel's two
// inverses and overlap-add as there.
void ZFFTFilter::InterpolateSplitPairs(ZFFTFilterState* const* states, const float* const* inputs,
                                       float* const* heads, float* const* rests) {
  const int32_t m = zkernel::kSplitFftSize;
  const PolyphaseWork work = Work(polyphaseWork_.Data(), m);
  const float* phases = upSplitPhases_.Data();
  float* spectra[2] = {work.spectrum, work.rows};
  zkernel::SplitFftForwardTwo(Split(spectra[0]), Split(spectra[1]), inputs[0], inputs[1], inputs[2], inputs[3], 1,
                              m / 2);
  for (int32_t c = 0; c < 2; ++c) {
    zkernel::SplitFftInverseTwo(work.even, work.even + m, work.odd, work.odd + m, {Split(spectra[c]), Split(phases)},
                                {Split(spectra[c]), Split(phases + 2 * m)});
    zkernel::SplitFftInterleaveOverlapAdd(work.even, work.odd, states[c]->tail_.Data(), heads[c], rests[c], m / 2);
  }
}

// DecimateSplitPair at R = 2 for two channels: each channel's two phases'
// forwards (the second channel's spectra in the rows' room), then both
// channels' inverses in one call, the first's into the even work array and
// the second's into the odd one, and each overlap-add as there.
void ZFFTFilter::DecimateSplitPairs(ZFFTFilterState* const* states, const float* const* inputs, float* const* heads,
                                    float* const* rests) {
  const int32_t m = zkernel::kSplitFftSize;
  const int32_t per = m / 2;
  const PolyphaseWork work = Work(polyphaseWork_.Data(), m);
  const float* phases = downSplitPhases_.Data();
  float* spectra[4] = {work.spectrum, work.product, work.rows, work.rows + 2 * m};
  for (int32_t c = 0; c < 2; ++c)
    zkernel::SplitFftForwardTwo(Split(spectra[2 * c]), Split(spectra[2 * c + 1]), inputs[2 * c], inputs[2 * c + 1],
                                inputs[2 * c], inputs[2 * c + 1], 2, per);
  const auto products = [&](int32_t c) {
    return zkernel::ZSplitProducts{Split(spectra[2 * c]), Split(phases), Split(spectra[2 * c + 1]),
                                   Split(phases + 2 * m)};
  };
  zkernel::SplitFftInverseTwo(work.even, work.even + m, work.odd, work.odd + m, products(0), products(1));
  OverlapAddPair(work.even, work.even + m, states[0]->tail_.Data(), heads[0], rests[0], per);
  OverlapAddPair(work.odd, work.odd + m, states[1]->tail_.Data(), heads[1], rests[1], per);
}
