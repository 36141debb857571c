// The short-time Fourier engine: analysis and resynthesis of several
// channels of one or more input sets, with one virtual operation in the
// middle that turns every frame's input spectra into any number of output
// spectra per channel.
//
// Every channel is cut into frames of N samples (a power of two) that
// overlap by d = trunc(overlap * N) samples (0 .. N - 1), hop H = N - d;
// each frame is multiplied by a Hann window with complementary halves and
// transformed (Perm layout, unscaled). ProcessSpectra fills the output
// spectra; each is transformed back unscaled, multiplied by
//
//   outputScale = (H / N) / (sum of the window, or of its squares with the
//                 synthesis window)
//
// (and by the window again with the synthesis window) and overlap-added.
// The complementary Hann window's shifts by any H that divides N/2 sum to a
// constant, so with a pass-through ProcessSpectra every output is its input
// delayed by exactly N samples, whatever the block lengths.
//
// Output samples are read from the overlap-add buffers as input samples
// arrive: a frame's contribution starts H samples into its buffer and is
// read one frame later, which makes the delay N. At the end of every call
// ReadPos() = Fill() - d.
//
// Tables are indexed [set * stride + channel] on the input side and
// [output * stride + channel] on the output side; entries for channels
// from `channels` to stride - 1 are null.
//
// Setup allocates and plans (configuration only); Process allocates
// nothing and costs per frame and channel one forward FFT and a window
// multiply per input set, ProcessSpectra, and per output one inverse FFT
// with a scaled add. The input frames and the overlap-add buffers slide
// forward through a store with room for several hops, so their samples
// are moved only once every few frames. One thread at a time, no lock of
// its own.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "dsp/spectral/ZFFT.h"
#include "dsp/spectral/ZWindowFunction.h"

// The frame geometry with its transform and window.
class ZSpectralOverlapAdd {
 public:
  static constexpr double kDefaultOverlap = 0.875;

  ZSpectralOverlapAdd() = default;
  virtual ~ZSpectralOverlapAdd() = default;
  ZSpectralOverlapAdd(const ZSpectralOverlapAdd&) = delete;
  ZSpectralOverlapAdd& operator=(const ZSpectralOverlapAdd&) = delete;

  // Frame size N (0 = not configured), overlap fraction and synthesis
  // window; they take effect at the next Setup.
  void SetSize(int32_t n) { size_ = n; }
  void SetOverlap(double overlap) { overlap_ = overlap; }
  void SetSynthesisWindow(bool on) { synthesisWindow_ = on; }

  // Recomputes d and the fractions; a new N regenerates the window and
  // resets, a new d alone resets, otherwise the buffered samples stay.
  // Nothing while N is 0.
  virtual void Setup();
  // Starts the frames afresh: fill = d, readPos = 0. Nothing while N is 0.
  virtual void Reset();

  int32_t Size() const { return size_; }
  double Overlap() const { return overlap_; }
  double OverlapActual() const { return overlapActual_; }
  double HopFraction() const { return hopFraction_; }
  int32_t OverlapSamples() const { return overlapSamples_; }
  int32_t ReadPos() const { return readPos_; }
  int32_t Fill() const { return fill_; }
  bool SynthesisWindow() const { return synthesisWindow_; }
  const ZWindowFunction& Window() const { return window_; }
  const ZFFT& Fft() const { return fft_; }

 protected:
  void UpdateGeometry();

  int32_t size_ = 0;
  double overlap_ = kDefaultOverlap;
  double overlapActual_ = 0.0;
  double hopFraction_ = 0.0;
  int32_t overlapSamples_ = 0;
  int32_t readPos_ = 0;
  int32_t fill_ = 0;
  ZFFT fft_;
  ZWindowFunction window_;
  bool synthesisWindow_ = false;
};

class ZSpectralFilterBank : public ZSpectralOverlapAdd {
 public:
  ZSpectralFilterBank() = default;

  // The shape: channels per set, table stride (raised to channels when
  // smaller), input sets and outputs per channel; they take effect at the
  // next Setup.
  void SetChannels(int32_t channels) { channels_ = channels; }
  void SetStride(int32_t stride) { stride_ = stride; }
  void SetInputSets(int32_t sets) { inputSets_ = sets; }
  void SetOutputs(int32_t outputs) { outputs_ = outputs; }

  // The geometry (ZSpectralOverlapAdd::Setup, which resets on a new N or
  // d), then the tables and stores for the shape: stores keep their
  // content and zero new values; with one input set and one output the
  // stride becomes the channel count. Plans the transform. Allocates.
  void Setup() override;
  // Clears the frames and the overlap-add buffers.
  void Reset() override;

  // Runs count samples of every input set and channel through the bank;
  // every output block receives count samples. With a null output table
  // the frames are still analysed and ProcessSpectra still runs, but
  // nothing is resynthesised. Returns at once while N is 0.
  void Process(const float* const* inputs, float* const* outputs, int32_t count);

  int32_t Channels() const { return channels_; }
  int32_t Stride() const { return stride_; }
  int32_t InputSets() const { return inputSets_; }
  int32_t Outputs() const { return outputs_; }

 protected:
  // Called once per frame with every input spectrum ([set * stride +
  // channel], N floats each) and every output spectrum ([output * stride +
  // channel]), which it must all fill (Perm layout). Nothing in the base.
  virtual void ProcessSpectra(const float* const* inputSpectra, float* const* outputSpectra, int32_t size);

 private:
  // Store floats per input frame and per overlap-add buffer.
  int32_t InputSpan() const { return 2 * size_; }
  int32_t AccSpan() const { return 3 * size_; }
  float* Frame(int32_t entry) const { return inputFrames_[entry] + inputBase_; }
  float* Acc(int32_t entry) const { return accFrames_[entry] + accBase_; }
  void AnalyseFrame();
  void ResynthesiseFrame(float* const* outputs, int32_t outPos, int32_t outTake);
  void AdvanceFrames();

  ZAlignedArray<float> inputStore_;
  ZAlignedArray<float> accStore_;
  ZArray<float*> inputFrames_;
  ZArray<float*> accFrames_;
  ZAlignedArray<float> inputSpectraStore_;
  ZAlignedArray<float> outputSpectraStore_;
  ZArray<float*> inputSpectra_;
  ZArray<float*> outputSpectra_;
  int32_t inputBase_ = 0;  // where the current frame starts in each input block
  int32_t accBase_ = 0;    // where the current buffer starts in each overlap-add block
  int32_t channels_ = 1;
  int32_t stride_ = 1;
  int32_t inputSets_ = 1;
  int32_t outputs_ = 1;
};
