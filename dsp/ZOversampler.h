// The oversampler with which a plug-in object processes at N times the host
// rate: each input channel is zero-stuffed to N times as many samples and
// low-pass filtered, the plug-in processes the oversampled blocks, and each
// output channel is low-pass filtered again and decimated to the host rate.
//
// Two anti-alias filters:
//   linear phase  a Kaiser-windowed sinc (170 dB) at 0.49 of the host rate,
//                 about 5.33 ms of the oversampled signal long (the nearest
//                 power of two, made odd: K taps), run by FFT overlap-add
//                 of size F; latency ((K + F) rounded down to even) / N
//                 host samples, 768 at 44.1 and 48 kHz for N = 2 and 4.
//                 At the factors that are powers of two the filter runs
//                 its polyphase road (ZFFTFilter::Interpolate, Decimate):
//                 the same samples to within float rounding, with complex
//                 FFTs of F/N and no stuffed zeros filtered
//   IIR           a 20th-order Butterworth low-pass at 0.4535 of the host
//                 rate (20 kHz at 44.1 kHz): ten sections run as five
//                 fourth-order pairs; no latency
// Factors 1 to 8 and 16 to 1024; 1 leaves everything inert.
//
// The plug-in object drives it through ZOversamplerEngine (set-up, under
// its lock: Configure, SetChannelCount) and ZOversamplerChannels (audio
// thread: Upsample, Downsample per block and channel, or UpsampleTwo,
// DownsampleTwo per stereo pair, whose polyphase filters then run both
// channels' transforms together), with one ZResampler per channel held
// here. Set-up designs the filter, plans its transforms
// and sizes every channel's queues and buffers for the largest host block;
// blocks within that size allocate nothing and take no lock.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "dsp/ZFilterSection.h"
#include "dsp/ZOversamplerEngine.h"
#include "dsp/spectral/ZFFTFilter.h"

// The filter states and the oversampled buffers of one channel.
struct ZResampler {
  static constexpr int32_t kSections = 10;

  ZFFTFilterState upFir;
  ZFFTFilterState downFir;
  ZFilterSectionState upIir[kSections];
  ZFilterSectionState downIir[kSections];
  // The oversampled input of the current block, and the oversampled output
  // the plug-in's processing writes.
  ZAlignedArray<float> upBuffer;
  ZAlignedArray<float> downBuffer;
};

class ZOversampler final : public ZOversamplerChannels {
 public:
  static constexpr int32_t kSections = ZResampler::kSections;
  static constexpr double kWindowAttenuationDb = 170.0;
  // IIR cut-off as a fraction of the host rate: 20 kHz at 44.1 kHz.
  static constexpr double kIirCutoff = 0.45351473922902497;
  // FIR cut-off as a fraction of the host rate.
  static constexpr double kFirCutoff = 0.49;
  // The kernel spans about this many seconds of the oversampled signal.
  static constexpr double kFirSeconds = 0.005333333333333333;
  // The ringing an IIR filter is given, host samples.
  static constexpr int32_t kIirTail = 1024;

  ZOversampler();

  // Stores the three and designs the filter; false without work when the
  // rate (within 1e-10), the factor and the mode are the ones stored.
  // Allocates (the kernel and the transform plans): set-up only.
  bool SetParameters(double sampleRate, int32_t factor, bool linearPhase);
  // Designs the filter for the stored rate, factor and mode (nothing at
  // N < 2). Does not touch the channels: their owner resets them.
  void Update();
  // Clears a channel's filter memories for the current mode; the FIR
  // queues keep their storage. Nothing at N < 2.
  void ResetChannel(ZResampler& channel);

  int32_t GetLatency() const override;
  int32_t GetTail() const override;

  // count*N filtered samples of in (stuffed with zeros, scaled by N) into
  // the up buffer, and count*N zeros into the down buffer; null in leaves
  // the up buffer zero without filtering. Cost per host sample: N samples
  // through the filter (FIR: per F/2 of them two real FFTs of F, or on the
  // polyphase road one complex FFT of F/N and N/2 inverse ones with their
  // products, a little less where a host block holds two of its blocks;
  // IIR: five fourth-order pairs), plus a clear of N.
  void Upsample(ZResampler& channel, const float* in, int32_t count);
  // Only the down buffer cleared (count*N), for a channel without input.
  void UpsampleSilence(ZResampler& channel, int32_t count);
  // The down buffer filtered (count*N samples) and every N-th sample
  // written to out, or added to it. The polyphase road computes only the
  // samples kept (per F/2 filtered samples N/2 complex FFTs of F/N with
  // their products and one inverse) and leaves the down buffer unfiltered;
  // the others filter it in place.
  void Downsample(ZResampler& channel, float* out, int32_t count, bool add);
  // Upsample and Downsample (replacing) of two channels: the same samples,
  // with both channels' polyphase filters run together (ZFFTFilter's
  // InterpolateTwo and DecimateTwo) where both have input.
  void UpsampleTwo(ZResampler& first, ZResampler& second, const float* firstIn, const float* secondIn,
                   int32_t count);
  void DownsampleTwo(ZResampler& first, ZResampler& second, float* firstOut, float* secondOut, int32_t count);

  // --- ZOversamplerEngine: SetParameters, then every channel reset.
  bool Configure(double hostRate, int32_t factor, bool highQuality) override;
  // One ZResampler per channel (surplus ones deleted), each reset and sized
  // for host blocks of up to maxBlock samples. Allocates: set-up only.
  void SetChannelCount(int32_t channels, int32_t maxBlock) override;

  // --- ZOversamplerChannels (audio thread): the channel's buffers after
  // Upsample (withInput) or UpsampleSilence; Downsample replacing.
  Buffers Upsample(int32_t state, const float* input, int32_t samples, bool withInput) override;
  void Downsample(int32_t state, float* output, int32_t samples) override;
  void UpsampleTwo(int32_t state, const float* first, const float* second, int32_t samples, bool withInput,
                   Buffers* buffers) override;
  void DownsampleTwo(int32_t state, float* first, float* second, int32_t samples) override;

  double SampleRate() const { return sampleRate_; }
  int32_t Factor() const { return factor_; }
  bool LinearPhase() const { return linearPhase_; }
  int32_t ChannelCount() const { return channels_.Count(); }
  ZResampler& Channel(int32_t i) { return *channels_[i]; }
  const ZFFTFilter& Fir() const { return fir_; }
  const ZFilterSection& Section(int32_t k) const { return sections_[k]; }

 private:
  void Reserve(ZResampler& channel, int32_t maxBlock);
  void Filter(ZFFTFilterState& fir, ZFilterSectionState* iir, float* x, int32_t count);
  // The FIR mode at a factor the filter's polyphase road takes.
  bool Polyphase() const { return linearPhase_ && factor_ >= 2 && fir_.PolyphaseFactor() == factor_; }

  ZFFTFilter fir_;
  ZFilterSection sections_[kSections] = {};
  int32_t sectionCount_ = kSections;
  double sampleRate_ = 0.0;
  int32_t factor_ = 1;
  bool linearPhase_ = true;
  ZPointerArray<ZResampler> channels_;
};
