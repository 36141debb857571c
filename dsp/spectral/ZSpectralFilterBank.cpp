#include "dsp/spectral/ZSpectralFilterBank.h"

#include <algorithm>

#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/spectral/ZSpectralProcessor.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"

namespace {

// Sizes a pointer table to count entries, all null.
void ResetTable(ZArray<float*>& table, int32_t count) {
  table.SetCount(count);
  std::fill(table.begin(), table.end(), nullptr);
}

// Points the entries [group * stride + channel] at consecutive blocks of
// `spacing` floats, group major, channel minor.
void FillTable(ZArray<float*>& table, float* store, int32_t groups, int32_t channels, int32_t stride,
               int32_t spacing) {
  for (int32_t g = 0; g < groups; ++g) {
    for (int32_t c = 0; c < channels; ++c) table[g * stride + c] = store + static_cast<int64_t>(g * channels + c) * spacing;
  }
}

}  // namespace

void ZSpectralOverlapAdd::UpdateGeometry() {
  overlapSamples_ = SpectralOverlapSamples(size_, overlap_);
  overlapActual_ = static_cast<double>(overlapSamples_) / size_;
  hopFraction_ = 1.0 - overlap_;
}

void ZSpectralOverlapAdd::Setup() {
  if (size_ == 0) return;
  const int32_t oldD = overlapSamples_;
  UpdateGeometry();
  if (size_ != window_.Size()) {
    window_.Ensure(size_, ZWindowFunction::kHann, true);
    Reset();
  } else if (overlapSamples_ != oldD) {
    Reset();
  }
}

void ZSpectralOverlapAdd::Reset() {
  if (size_ == 0) return;
  UpdateGeometry();
  fill_ = overlapSamples_;
  readPos_ = 0;
}

void ZSpectralFilterBank::Setup() {
  ZSpectralOverlapAdd::Setup();
  const int32_t n = size_ > 0 ? size_ : 0;
  channels_ = std::max(channels_, 0);
  inputSets_ = std::max(inputSets_, 0);
  outputs_ = std::max(outputs_, 0);
  // A stride below the channel count would make the sets' entries overlap.
  stride_ = std::max(stride_, channels_);
  int32_t inputEntries = inputSets_ * stride_;
  if (inputSets_ <= 1 && outputs_ <= 1) {
    stride_ = channels_;
    inputEntries = inputSets_ * channels_;
  }
  const int32_t outputEntries = outputs_ * stride_;
  ResetTable(inputFrames_, inputEntries);
  ResetTable(inputSpectra_, inputEntries);
  ResetTable(accFrames_, outputEntries);
  ResetTable(outputSpectra_, outputEntries);

  const int32_t inputBlocks = channels_ * inputSets_;
  inputStore_.SetCount(inputBlocks * InputSpan());
  inputSpectraStore_.SetCount(inputBlocks * n);
  FillTable(inputFrames_, inputStore_.Data(), inputSets_, channels_, stride_, InputSpan());
  FillTable(inputSpectra_, inputSpectraStore_.Data(), inputSets_, channels_, stride_, n);

  const int32_t outputBlocks = channels_ * outputs_;
  accStore_.SetCount(outputBlocks * AccSpan());
  outputSpectraStore_.SetCount(outputBlocks * n);
  FillTable(accFrames_, accStore_.Data(), outputs_, channels_, stride_, AccSpan());
  FillTable(outputSpectra_, outputSpectraStore_.Data(), outputs_, channels_, stride_, n);

  if (n > 0) {
    fft_.SetDivideInverse(false);
    fft_.SetSize(n);
  }
}

void ZSpectralFilterBank::Reset() {
  if (size_ == 0) return;
  ZSpectralOverlapAdd::Reset();
  inputBase_ = 0;
  accBase_ = 0;
  zvec::Zero(inputStore_.Data(), inputStore_.Count());
  zvec::Zero(accStore_.Data(), accStore_.Count());
}

void ZSpectralFilterBank::ProcessSpectra(const float* const*, float* const*, int32_t) {}

void ZSpectralFilterBank::Process(const float* const* inputs, float* const* outputs, int32_t count) {
  const int32_t n = size_;
  if (n <= 0 || count <= 0) return;
  const int32_t d = overlapSamples_;
  const int32_t hop = n - d;
  fft_.SetDivideInverse(false);
  // H / N rather than 1 - overlap: the two agree whenever overlap * N is
  // whole, and only H / N restores the input when it is not (overlap 1
  // gives d = N - 1 and a hop of one sample, where 1 - overlap is 0).
  const double hopShare = static_cast<double>(hop) / n;
  fft_.SetOutputScale(static_cast<float>(hopShare / (synthesisWindow_ ? window_.SumOfSquares() : window_.Sum())));
  fft_.SetSize(n);

  int32_t inPos = 0;
  int32_t outPos = 0;
  int32_t remaining = count;
  int32_t pending = count;
  while (remaining > 0) {
    const int32_t take = std::min(remaining, n - fill_);
    for (int32_t s = 0; s < inputSets_; ++s) {
      for (int32_t c = 0; c < channels_; ++c) {
        const int32_t entry = s * stride_ + c;
        zvec::Copy(inputs[entry] + inPos, Frame(entry) + fill_, take);
      }
    }
    fill_ += take;
    if (fill_ < n) break;
    AnalyseFrame();
    ProcessSpectra(inputSpectra_.Data(), outputSpectra_.Data(), n);
    const int32_t outTake = std::min(hop, pending);
    if (outputs != nullptr) ResynthesiseFrame(outputs, outPos, outTake);
    remaining -= take;
    AdvanceFrames();
    inPos += take;
    readPos_ += outTake - hop;
    outPos += outTake;
    pending -= outTake;
    fill_ = d;
  }
  if (pending > 0) {
    if (outputs != nullptr) {
      for (int32_t o = 0; o < outputs_; ++o) {
        for (int32_t c = 0; c < channels_; ++c) {
          const int32_t entry = o * stride_ + c;
          zvec::Copy(Acc(entry) + readPos_, outputs[entry] + outPos, pending);
        }
      }
    }
    readPos_ += pending;
  }
}

// Every full input frame times the window into its spectrum.
void ZSpectralFilterBank::AnalyseFrame() {
  const int32_t n = size_;
  for (int32_t s = 0; s < inputSets_; ++s) {
    for (int32_t c = 0; c < channels_; ++c) {
      const int32_t entry = s * stride_ + c;
      float* spectrum = inputSpectra_[entry];
      zvec::Multiply(Frame(entry), window_.Samples(), spectrum, n);
      fft_.Forward(spectrum);
    }
  }
}

// The last d samples of every input frame become the start of the next:
// the frame slides on by a hop, or moves back to the start of its block
// when the block has no room left.
void ZSpectralFilterBank::AdvanceFrames() {
  const int32_t n = size_;
  const int32_t d = overlapSamples_;
  const int32_t hop = n - d;
  if (inputBase_ + hop + n <= InputSpan()) {
    inputBase_ += hop;
    return;
  }
  for (int32_t s = 0; s < inputSets_; ++s) {
    for (int32_t c = 0; c < channels_; ++c) {
      const int32_t entry = s * stride_ + c;
      zvec::Move(Frame(entry) + hop, inputFrames_[entry], d);
    }
  }
  inputBase_ = 0;
}

// Every output spectrum back into its overlap-add buffer, outTake samples
// read out at outPos, the buffer advanced by one hop: what lay at
// [H, 2N) then lies at [0, N + d), and [N + d, 2N) is zero.
void ZSpectralFilterBank::ResynthesiseFrame(float* const* outputs, int32_t outPos, int32_t outTake) {
  const int32_t n = size_;
  const int32_t d = overlapSamples_;
  const int32_t hop = n - d;
  const float scale = fft_.EffectiveOutputScale();
  const bool slide = accBase_ + hop + 2 * n <= AccSpan();
  for (int32_t o = 0; o < outputs_; ++o) {
    for (int32_t c = 0; c < channels_; ++c) {
      const int32_t entry = o * stride_ + c;
      float* frame = outputSpectra_[entry];
      float* acc = Acc(entry);
      fft_.Inverse(frame);
      if (synthesisWindow_) zvec::Multiply(window_.Samples(), frame, n);
      // The output scale folded into the add: one pass instead of two.
      zkernel::AddScaled(acc + hop, frame, n, scale);
      zvec::Copy(acc + readPos_, outputs[entry] + outPos, outTake);
      if (slide) {
        zvec::Zero(acc + 2 * n, hop);
      } else {
        float* start = accFrames_[entry];
        zvec::Move(acc + hop, start, n + d);
        zvec::Zero(start + n + d, hop);
      }
    }
  }
  accBase_ = slide ? accBase_ + hop : 0;
}
