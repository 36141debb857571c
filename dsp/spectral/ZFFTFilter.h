// FIR filtering by overlap-add fast convolution with a fixed delay.
//
// The filter holds the kernel's spectrum (the forward transform of the
// kernel zero-padded to N, Perm layout; the kernel has at most N/2 + 1
// taps). Every N/2 input samples are zero-padded to N, transformed,
// multiplied by that spectrum, transformed back (divided by N) and
// overlap-added with the tail of the previous block:
//
//   y = x * kernel, delayed by N/2 samples (plus the kernel's own delay).
//
// One filter may serve several channels in turn; each channel has a
// ZFFTFilterState with an input queue, an output queue and the overlap
// tail, so any block length works. A state's first Process queues the
// fixed delay of N/2 zeros; from then on every N/2 input samples add N/2
// output samples, so the output queue always holds what a block asks for.
//
// Kernel design (ZFFTFilterDesign.cpp), for the FIR crossover and the
// oversampler: the filter also keeps the kernel's taps (L of them), the
// effective length E (the odd run of central taps that carry the sinc and
// the window) and the window; PrepareResponse turns the taps into the
// spectrum. Designs run on configuration threads, or under the owner's
// lock between blocks; a redesign with the same lengths reuses the taps,
// the window, the spectrum and the transform plan (no allocation).
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "dsp/spectral/ZFFT.h"
#include "dsp/spectral/ZSampleQueue.h"
#include "dsp/spectral/ZWindowFunction.h"
#include "platform/vector/ZComplexFFT.h"

class ZFFTFilter;

// One channel's running state of one filter (the tail length is tied to the
// filter's N: a state is used with one filter, and recreated or cleared
// when that filter's size changes).
class ZFFTFilterState {
 public:
  ZFFTFilterState() = default;
  ZFFTFilterState(const ZFFTFilterState&) = delete;
  ZFFTFilterState& operator=(const ZFFTFilterState&) = delete;

  // Back to the created state: empty queues, zero tail, primed (the next
  // Process queues the fixed delay again). Keeps the storage; no allocation.
  void Clear();
  // Sizes the queues and the tail for blocks of up to maxBlock samples
  // through the filter, so that Process allocates nothing (allocates:
  // configuration only).
  void Reserve(const ZFFTFilter& filter, int32_t maxBlock);
  // The same for the filter's polyphase road one way (Interpolate, or
  // Decimate), for host-rate blocks of up to maxCount samples: each queue
  // and the tail sized in the units of its own side of the rate change, so
  // that the host-rate side holds no room for high-rate samples; at R = 2
  // also the places of calls of one filter block (2N floats going up, N
  // going down). Nothing without a prepared factor (allocates:
  // configuration only).
  void ReservePolyphase(const ZFFTFilter& filter, int32_t maxCount, bool interpolate);

  bool Primed() const { return primed_; }
  // The queues; between the 2x road's calls of one filter block each, the
  // output queue is empty and the next output lies in the state's own block
  // results (below).
  const ZSampleQueue& InputQueue() const { return input_; }
  const ZSampleQueue& OutputQueue() const { return output_; }

 private:
  friend class ZFFTFilter;

  ZSampleQueue input_;
  ZSampleQueue output_;
  // The second half of the last block: N/2 floats (on the polyphase road
  // one block's output, N/2 interpolated or N/(2R) decimated floats).
  ZAlignedArray<float> tail_;
  bool primed_ = true;
  // The 2x road in calls of one filter block each (2x at 256 host frames):
  // the inverse writes each block's result here, N floats. Going up the
  // overlap-add runs on it where it lies, so that its first half is the
  // next call's output and its second half the tail, with no copy into the
  // output queue and the tail: two places of N, taken in turn, since a
  // block's result must not overwrite the tail it adds. Going down one
  // place, which the next call overlap-adds straight into its output.
  // loneAt_ is where the newest result starts, -1 where the queues and
  // tail_ hold the state (any other call puts it back there first). Sized
  // by ReservePolyphase only: an unreserved state takes the queues.
  ZAlignedArray<float> lone_;
  int32_t loneAt_ = -1;
};

// The states of one filter user, one per channel (or per band of a
// channel, as the owner arranges); owned.
class ZFFTFilterStates {
 public:
  ZFFTFilterStates() = default;
  ZFFTFilterStates(const ZFFTFilterStates&) = delete;
  ZFFTFilterStates& operator=(const ZFFTFilterStates&) = delete;

  // Appends new empty, primed states up to count; a smaller count with
  // shrink set deletes the surplus (Shrink). Allocates.
  void SetCount(int32_t count, bool shrink);
  // From index count on deletes each state unless keepObjects, sets the
  // count and fits the pointer storage to it (freed at 0). Nothing when
  // count exceeds the current count.
  void Shrink(int32_t count, bool keepObjects);
  // Reserve of every state for blocks of up to maxBlock samples.
  void Reserve(const ZFFTFilter& filter, int32_t maxBlock);
  // Clear of every state.
  void ClearAll();

  int32_t Count() const { return states_.Count(); }
  ZFFTFilterState& operator[](int32_t i) { return *states_[i]; }
  const ZFFTFilterState& operator[](int32_t i) const { return *states_[i]; }

 private:
  ZPointerArray<ZFFTFilterState> states_;
};

class ZFFTFilter {
 public:
  ZFFTFilter() = default;
  ZFFTFilter(const ZFFTFilter&) = delete;
  ZFFTFilter& operator=(const ZFFTFilter&) = delete;

  // Sets N (a power of two) and plans the transform: the response is sized
  // to N floats, keeping what it held and zeroing new values, for the
  // designer to fill. Allocates: configuration only.
  void SetFftSize(int32_t n);

  // Filters count samples of one channel; input and output may be the same
  // block. Cost per N/2 samples: one forward and one inverse FFT of N, N/2
  // complex multiplies and a few copies of N/2. Allocates only when a queue
  // or the tail must grow (never after Reserve for the block length); takes
  // no lock. An unconfigured filter (N below 2) writes zeros. One caller at
  // a time (the transform's work area is the filter's too).
  void Process(ZFFTFilterState& state, const float* input, float* output, int32_t count);

  // --- rate change in polyphase form, for an oversampler by a factor R: a
  // power of two from 2 up, with M = N / R complex values at least 4.
  //   Interpolate  count input samples, each followed by R - 1 zeros and
  //                scaled by R (the stuffing gain that keeps DC at 1),
  //                filtered into count * R output samples
  //   Decimate     count * R input samples filtered, and the first of
  //                every R of the filtered samples into count outputs
  // Both give what Process gives for the same stuffed input, or of its
  // output, with the same delay, to within float rounding: the kernel's R
  // phases turn the transforms of N into complex ones of M, and no zero
  // stuffed in and no sample dropped afterwards is computed. Per N/2
  // filtered samples Interpolate runs one forward and R/2 inverse complex
  // FFTs of M, Decimate R/2 forward ones and one inverse, each with a
  // complex product of M; two whole blocks within one call go through R + 1
  // transforms together in place of R + 2. Against Process's two real FFTs
  // of N: about two thirds of the arithmetic at R = 2 and under half at
  // R = 8; with FFTW's transforms here, a quarter to a third of the time.
  // With M = 512 (the oversampler's 2x, 4x and 8x at 44.1 and 48 kHz) two
  // blocks at once go through the split kernels instead where they have a
  // wide build: about half the transforms' time again, the products inside
  // the inverse and the blocks read as they lie (the decimation above R = 2
  // runs R / 2 inverses of two products each, summed, in place of one); the
  // same samples to within float rounding. The transforms a pair runs side
  // by side (the interpolation's inverses, two phases of one spectrum; the
  // decimation's forwards, two phases of the blocks) go two a call, in one
  // pass on AVX-512's 16 lanes: about a sixth less of the oversampler's
  // time there, with the same bits.
  // A state runs one of Process, Interpolate and Decimate from a Clear on.
  // Allocation, locks and callers as Process; nothing without a prepared
  // factor.
  //
  // PreparePolyphase splits the prepared kernel into the phases of R and
  // transforms them (allocates: configuration only; same sizes reuse the
  // storage and the plans). False, with the polyphase road off, when R does
  // not fit (not a power of two, M below 4, a kernel longer than N/2 + 1)
  // or the transform scales otherwise than by default (the inverse
  // divided, no output scale). Every new response turns it off
  // (SetFftSize), so it follows PrepareResponse.
  bool PreparePolyphase(int32_t factor);
  // PrepareResponse then PreparePolyphase, for an owner that runs only
  // Interpolate and Decimate where the factor fits: the response's
  // transform is then planned forward only (the inverse of N, half of the
  // preparation's cost, is for Process). Where it does not fit, as the two
  // calls. Whether the polyphase road is on.
  bool PreparePolyphaseResponse(int32_t factor);
  int32_t PolyphaseFactor() const { return polyphaseFactor_; }
  void Interpolate(ZFFTFilterState& state, const float* input, float* output, int32_t count);
  void Decimate(ZFFTFilterState& state, const float* input, float* output, int32_t count);
  // Interpolate or Decimate of two channels, each with its own state, input
  // and output: what the two one-channel calls give, bit for bit. Where the
  // transforms are the split kernels at R = 2 and both states are in the
  // steady state of host blocks of an even number of filter blocks, the two
  // channels' pairs go through the transforms together (going up both
  // channels' forwards in one call, going down both inverses), so that
  // every transform of the 2x road runs two at once; otherwise each channel
  // as its own call.
  void InterpolateTwo(ZFFTFilterState& first, ZFFTFilterState& second, const float* firstInput,
                      const float* secondInput, float* firstOutput, float* secondOutput, int32_t count);
  void DecimateTwo(ZFFTFilterState& first, ZFFTFilterState& second, const float* firstInput, const float* secondInput,
                   float* firstOutput, float* secondOutput, int32_t count);

  // --- kernel design
  // L taps: growing keeps the taps and zeroes the new ones; shrinking
  // brings the storage to the next power of two of L (the arrays' rule).
  void SetLength(int32_t length);
  // N = the next power of two of 2L-2 (2L-2 itself below 3); the L taps
  // zero-padded to N and transformed forward into the response. Must follow
  // every change of the taps before the filter processes.
  void PrepareResponse();
  // Windowed-sinc low-pass of L = length | 1 taps centred on tap length/2:
  // w = 2 cutoff / rate, tap c = w, taps c +- i = sin(pi i w) / (pi i) for
  // i up to E/2, the rest 0. A limit frequency above 0 shortens E to about
  // 12.5 of its periods (180 rate / (4.57 pi limit), made odd, at most L).
  // With applyWindow the E taps take the Kaiser window of the filter's
  // attenuation (170 dB unless set). Taps only: PrepareResponse follows.
  void DesignLowPass(double cutoff, double sampleRate, int32_t length, double limitFrequency, bool applyWindow);
  // Multiplies taps (L-E)/2 .. (L-E)/2+E-1 by the window of E values of the
  // type (generated again only when E or the type changed).
  void ApplyWindow(int32_t type);
  // Unit impulse at tap L/2 minus the taps (L-E)/2 .. (L+E)/2-1: the
  // complementary high-pass of a symmetric low-pass.
  void InvertToHighPass();
  // response *= the spectrum of (unit impulse at other's centre - other's
  // taps) at this filter's N (DC and Nyquist real, the bins between
  // complex). Uses the filter's transform block as scratch.
  void MultiplyByComplementOf(const ZFFTFilter& other);
  // The taps, E and the window (CopyKernelFrom), then the response, N and
  // the transform settings.
  void CopyFrom(const ZFFTFilter& other);
  void CopyKernelFrom(const ZFFTFilter& other);

  int32_t Length() const { return kernel_.Count(); }
  int32_t EffectiveLength() const { return effective_; }
  float* Kernel() { return kernel_.Data(); }
  const float* Kernel() const { return kernel_.Data(); }
  double WindowParameter() const { return windowParameter_; }
  void SetWindowParameter(double attenuationDb) { windowParameter_ = attenuationDb; }

  int32_t FftSize() const { return fftSize_; }
  // The kernel's spectrum: N floats, Perm layout.
  float* Response() { return response_.Data(); }
  const float* Response() const { return response_.Data(); }
  ZFFT& Fft() { return fft_; }
  const ZFFT& Fft() const { return fft_; }

 private:
  // The taps zero-padded to N and transformed forward into the response.
  void TransformKernel();
  void FilterBlock(ZFFTFilterState& state, float* block);
  void RunPolyphase(ZFFTFilterState& state, const float* input, int32_t total, float* output, int32_t outputs,
                    int32_t length, int32_t delay, bool interpolate);
  // The steady state's count of filter blocks (even, at least 2) for a
  // call on this state, or 0 where the call takes the queues' road.
  int32_t SteadyBlocks(const ZFFTFilterState& state, const float* input, int32_t total, const float* output,
                       int32_t outputs, int32_t length, int32_t produced) const;
  void RunPolyphaseTwo(ZFFTFilterState* const* states, const float* const* inputs, int32_t total, float* const* outputs,
                       int32_t count, int32_t length, int32_t produced, bool interpolate);
  void InterpolateBlock(ZFFTFilterState& state, const float* input);
  // A lone 2x interpolation block's result into the state's place at (0 or
  // N), overlap-added there with tail (N/2 floats elsewhere).
  void InterpolateLone(ZFFTFilterState& state, const float* input, const float* tail, int32_t at);
  void DecimateLone(ZFFTFilterState& state, const float* input);
  // A state's lone result back into its output queue and tail.
  void SettleLone(ZFFTFilterState& state, bool interpolate) const;
  void DecimateBlock(ZFFTFilterState& state, const float* input);
  // The pairs' results: two blocks' worth of samples, the first block's
  // into head and the second's into rest.
  void InterpolatePair(ZFFTFilterState& state, const float* first, const float* second, float* head, float* rest);
  void DecimatePair(ZFFTFilterState& state, const float* first, const float* second, float* head, float* rest);
  void InterleaveRowPair(const float* firstRows, const float* secondRows, ZFFTFilterState& state, int32_t m,
                         int32_t factor, float* head, float* rest);
  void PrepareSplitPhases(int32_t factor);
  void InterpolateSplitPair(ZFFTFilterState& state, const float* first, const float* second, float* head,
                            float* rest);
  void DecimateSplitPair(ZFFTFilterState& state, const float* first, const float* second, float* head, float* rest);
  // The split pairs of two channels at once (R = 2): inputs holds each
  // channel's first and second block, heads and rests their results.
  void InterpolateSplitPairs(ZFFTFilterState* const* states, const float* const* inputs, float* const* heads,
                             float* const* rests);
  void DecimateSplitPairs(ZFFTFilterState* const* states, const float* const* inputs, float* const* heads,
                          float* const* rests);
  void TransformConjugated(float* phase);
  void AddTransformedProduct(const float* phase, const float* response, bool first, float* sum, float* spectrum,
                             float* product);

  ZAlignedArray<float> response_;
  int32_t fftSize_ = 0;
  ZFFT fft_;
  // The block being transformed, N floats: the filter's own, since its
  // transform already serves one caller at a time (no pool lock per call).
  ZAlignedArray<float> block_;

  // The polyphase road: R (0 when off), the transforms of M, the phases'
  // spectra each way with the scaling folded in (R/2 of the phases in
  // pairs for a block alone, R of the single phases for two blocks at
  // once where they run the library's transforms; M complex values each)
  // and the work arrays.
  int32_t polyphaseFactor_ = 0;
  ZComplexFFT polyphaseFft_;
  ZAlignedArray<float> upPhases_;
  ZAlignedArray<float> downPhases_;
  ZAlignedArray<float> upRealPhases_;
  ZAlignedArray<float> downRealPhases_;
  ZAlignedArray<float> polyphaseWork_;
  // With M = 512, on a processor with the kernels' AVX2 or AVX-512 build,
  // two blocks at once run the split kernels (dsp/kernels/ZSplitFftKernels.h)
  // in place of the library's transforms: the real phases' spectra each way
  // in the kernel's order and form.
  bool splitRoad_ = false;
  ZAlignedArray<float> upSplitPhases_;
  ZAlignedArray<float> downSplitPhases_;

  // The design: L taps, E, and the window over the E central taps (its
  // storage only grows, so that a shorter E keeps it).
  ZAlignedArray<float> kernel_;
  int32_t effective_ = 0;
  ZAlignedArray<float> window_;
  int32_t windowSize_ = 0;
  int32_t windowType_ = ZWindowFunction::kHann;
  double windowParameter_ = ZWindowFunction::kDefaultKaiserAttenuationDb;
};
