/*
 * Runs a block through each channel in two halves: upsampling fills the up buffer and zeroes the
 * down buffer, the caller writes its result into the latter, and downsampling filters that back to
 * the host rate. The designed filter is shared by the channels, while memories and buffers belong
 * to each ZResampler. Factor and mode pick one of three roads: polyphase FIR, FIR on stuffed
 * samples, or the Butterworth cascade. Configure has to come before SetChannelCount, because
 * buffer sizes and queue reservations follow from the factor and the designed filter.
 */
#include "dsp/ZOversampler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "dsp/ZFilterButterworth.h"
#include "dsp/kernels/ZFilterKernels.h"
#include "dsp/kernels/ZStridedKernels.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"

namespace {

// Grows an oversampled buffer to hold n samples (never shrinks, so that a
// shorter block keeps the storage).
void EnsureCount(ZAlignedArray<float>& buffer, int32_t n) {
  // After a change to a smaller factor the count can exceed the current block, so callers work
  // with their own count * N and not with Count().
  if (buffer.Count() < n) buffer.SetCount(n);
}

// The kernel length asked of the design: the power of two nearest to c
// taps (c itself below 3).
int32_t FirLengthRequest(double oversampledRate) {
  const int32_t c = static_cast<int32_t>(std::rint(oversampledRate * ZOversampler::kFirSeconds));
  const int32_t p = c < 3 ? c : static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(c)));
  // At 88200 Hz c is 470 and p 512; 42 is less than 214, so 512 is taken. For c = 600 the
  // distances are 424 and 88, which also gives 512. A tie goes to the lower power.
  return std::abs(p - c) < std::abs(p / 2 - c) ? p : p / 2;
}

}  // namespace

ZOversampler::ZOversampler() {
  fir_.SetWindowParameter(kWindowAttenuationDb);
  Update();
}

bool ZOversampler::SetParameters(double sampleRate, int32_t factor, bool linearPhase) {
  if (std::fabs(sampleRate - sampleRate_) < 1e-10 && factor == factor_ && linearPhase == linearPhase_) return false;
  sampleRate_ = sampleRate;
  factor_ = factor;
  linearPhase_ = linearPhase;
  Update();
  return true;
}

void ZOversampler::Update() {
  const int32_t n = factor_;
  // Below 2 an earlier design stays in place, so the other methods test the factor themselves
  // before they rely on the filter.
  if (n < 2) return;
  const double rate = sampleRate_ * n;
  if (linearPhase_) {
    fir_.DesignLowPass(kFirCutoff * sampleRate_, rate, FirLengthRequest(rate), -1.0, true);
    // The polyphase road where the factor allows it (powers of two), which
    // never runs the whole filter's transforms; the others stuff and filter
    // at the high rate.
    fir_.PreparePolyphaseResponse(n);
    return;
  }
  const ZButterworthRow& row = ButterworthSectionTable[kSections - 1];
  for (int32_t k = 0; k < kSections; ++k)
    sections_[k].Design(ZFilterSectionType::LowPass, 0.0, sampleRate_ * kIirCutoff, rate, row.q[k]);
  sectionCount_ = kSections;
  sections_[0].pairable = 1;
  // The first paired run builds the pair blocks (an allocation): here, on
  // a throw-away state, rather than in the first block.
  ZFilterSectionState warmUp[kSections] = {};
  float silence[8] = {};
  zkernel::ProcessFilterCascade(sections_, warmUp, sectionCount_, silence, silence, 8, true);
}

// Only the current mode's memories are cleared. Those of the other mode keep old signal until a
// reset after the switch, which Configure does for the channels held here.
void ZOversampler::ResetChannel(ZResampler& channel) {
  if (factor_ <= 1) return;
  if (linearPhase_) {
    channel.upFir.Clear();
    channel.downFir.Clear();
  } else {
    std::memset(static_cast<void*>(channel.upIir), 0, sizeof(channel.upIir));
    std::memset(static_cast<void*>(channel.downIir), 0, sizeof(channel.downIir));
  }
}

int32_t ZOversampler::GetLatency() const {
  if (factor_ < 2 || !linearPhase_) return 0;
  // With K = 513, F = 1024 and N = 2, the sum 1537 becomes 1536 and the result 768. The division
  // drops any remainder where N does not divide the sum.
  return ((fir_.Length() + fir_.FftSize()) & ~1) / factor_;
}

int32_t ZOversampler::GetTail() const {
  if (factor_ < 2) return 0;
  return linearPhase_ ? fir_.Length() / factor_ : kIirTail;
}

void ZOversampler::Filter(ZFFTFilterState& fir, ZFilterSectionState* iir, float* x, int32_t count) {
  if (linearPhase_)
    fir_.Process(fir, x, x, count);
  else
    zkernel::ProcessFilterCascade(sections_, iir, sectionCount_, x, x, count, true);
}

// Both buffers are grown before a data pointer is taken, since growing may move the storage. With
// null input the filter memory stays as the last filtered block left it, so no ringing is added to
// the zeros.
void ZOversampler::Upsample(ZResampler& channel, const float* in, int32_t count) {
  const int32_t n = factor_;
  const int32_t m = count * n;
  if (m <= 0) return;
  EnsureCount(channel.upBuffer, m);
  EnsureCount(channel.downBuffer, m);
  float* up = channel.upBuffer.Data();
  if (in == nullptr) {
    zvec::Zero(up, m);
  } else if (Polyphase()) {
    // The same filtered samples without stuffing: the filter takes the
    // zeros and the gain into its phases.
    fir_.Interpolate(channel.upFir, in, up, count);
  } else {
    // The loop below writes only every N-th slot, so the rest must be cleared of the previous
    // block first. With N = 4, inputs a and b become 4a 0 0 0 4b 0 0 0.
    zvec::Zero(up, m);
    // The stuffing gain N makes up for the zeros, so that DC passes at 1.
    const float gain = static_cast<float>(n);
    for (int32_t i = 0; i < count; ++i) up[i * n] = in[i] * gain;
    Filter(channel.upFir, channel.upIir, up, m);
  }
  zvec::Zero(channel.downBuffer.Data(), m);
}

void ZOversampler::UpsampleTwo(ZResampler& first, ZResampler& second, const float* firstIn, const float* secondIn,
                               int32_t count) {
  const int32_t m = count * factor_;
  // The paired run needs both inputs. If one is null, each channel goes alone, so the null one
  // gets zeros and the other is still filtered.
  if (m <= 0 || firstIn == nullptr || secondIn == nullptr || !Polyphase()) {
    Upsample(first, firstIn, count);
    Upsample(second, secondIn, count);
    return;
  }
  for (ZResampler* channel : {&first, &second}) {
    EnsureCount(channel->upBuffer, m);
    EnsureCount(channel->downBuffer, m);
  }
  fir_.InterpolateTwo(first.upFir, second.upFir, firstIn, secondIn, first.upBuffer.Data(), second.upBuffer.Data(),
                      count);
  zvec::Zero(first.downBuffer.Data(), m);
  zvec::Zero(second.downBuffer.Data(), m);
}

void ZOversampler::DownsampleTwo(ZResampler& first, ZResampler& second, float* firstOut, float* secondOut,
                                 int32_t count) {
  const int32_t m = count * factor_;
  // A down buffer too short for the block also leads to the single calls, where just that channel
  // is skipped and the other still gets its output.
  if (m <= 0 || !Polyphase() || first.downBuffer.Count() < m || second.downBuffer.Count() < m) {
    Downsample(first, firstOut, count, false);
    Downsample(second, secondOut, count, false);
    return;
  }
  fir_.DecimateTwo(first.downFir, second.downFir, first.downBuffer.Data(), second.downBuffer.Data(), firstOut,
                   secondOut, count);
}

// The up buffer keeps what an earlier block left there, so its contents must not be read as this
// block's input.
void ZOversampler::UpsampleSilence(ZResampler& channel, int32_t count) {
  const int32_t m = count * factor_;
  if (m <= 0) return;
  EnsureCount(channel.downBuffer, m);
  zvec::Zero(channel.downBuffer.Data(), m);
}

void ZOversampler::Downsample(ZResampler& channel, float* out, int32_t count, bool add) {
  const int32_t n = factor_;
  const int32_t m = count * n;
  // On this return out is left untouched, neither cleared nor added to.
  if (m <= 0 || channel.downBuffer.Count() < m) return;
  float* down = channel.downBuffer.Data();
  if (Polyphase()) {
    // The decimated samples straight out of the filter (into the down
    // buffer's start when they are to be added).
    fir_.Decimate(channel.downFir, down, add ? down : out, count);
    if (add) zvec::Add(down, out, count);
    return;
  }
  // Filtering has to precede the decimation, or content above half the host rate would fold back
  // into the audible band. It overwrites the down buffer, so a second call for the same block
  // would filter it twice.
  Filter(channel.downFir, channel.downIir, down, m);
  if (add)
    zkernel::AccumulateStrided(out, down, count, n);
  else
    zkernel::ExtractStrided(out, down, count, n);
}

// The channels are reset even when nothing changed, so a repeated call also drops the filters'
// ringing. Buffers are not resized here: after a rise in the factor, SetChannelCount must follow,
// or the next block allocates.
bool ZOversampler::Configure(double hostRate, int32_t factor, bool highQuality) {
  const bool changed = SetParameters(hostRate, factor, highQuality);
  for (ZResampler* channel : channels_) ResetChannel(*channel);
  return changed;
}

void ZOversampler::Reserve(ZResampler& channel, int32_t maxBlock) {
  // A host block of 512 at factor 4 reserves 2048 samples per buffer; zero or negative sizes count
  // as 1.
  const int32_t m = std::max(maxBlock, 1) * std::max(factor_, 1);
  EnsureCount(channel.upBuffer, m);
  EnsureCount(channel.downBuffer, m);
  if (Polyphase()) {
    // The host-rate sides hold host-rate room only.
    const int32_t count = std::max(maxBlock, 1);
    channel.upFir.ReservePolyphase(fir_, count, true);
    channel.downFir.ReservePolyphase(fir_, count, false);
  } else if (factor_ >= 2 && linearPhase_) {
    channel.upFir.Reserve(fir_, m);
    channel.downFir.Reserve(fir_, m);
  }
}

void ZOversampler::SetChannelCount(int32_t channels, int32_t maxBlock) {
  channels = std::max(channels, 0);
  while (channels_.Count() < channels) channels_.Add(new ZResampler());
  channels_.Truncate(channels, false);
  // Channels that already existed are sized and reset too, since the factor or block size may have
  // grown since they were made.
  for (ZResampler* channel : channels_) {
    Reserve(*channel, maxBlock);
    ResetChannel(*channel);
  }
}

// The state index is not checked and must be below ChannelCount. The returned pointers hold until
// a larger block or a new set-up grows the buffers.
ZOversamplerChannels::Buffers ZOversampler::Upsample(int32_t state, const float* input, int32_t samples,
                                                     bool withInput) {
  ZResampler& channel = *channels_[state];
  if (withInput)
    Upsample(channel, input, samples);
  else
    UpsampleSilence(channel, samples);
  return Buffers{withInput ? channel.upBuffer.Data() : nullptr, channel.downBuffer.Data()};
}

void ZOversampler::Downsample(int32_t state, float* output, int32_t samples) {
  Downsample(*channels_[state], output, samples, false);
}

void ZOversampler::UpsampleTwo(int32_t state, const float* first, const float* second, int32_t samples,
                               bool withInput, Buffers* buffers) {
  if (!withInput) {
    // The base version calls the single-channel Upsample for each state, which clears the down
    // buffers and returns null inputs.
    ZOversamplerChannels::UpsampleTwo(state, first, second, samples, false, buffers);
    return;
  }
  ZResampler& a = *channels_[state];
  ZResampler& b = *channels_[state + 1];
  UpsampleTwo(a, b, first, second, samples);
  buffers[0] = Buffers{a.upBuffer.Data(), a.downBuffer.Data()};
  buffers[1] = Buffers{b.upBuffer.Data(), b.downBuffer.Data()};
}

void ZOversampler::DownsampleTwo(int32_t state, float* first, float* second, int32_t samples) {
  DownsampleTwo(*channels_[state], *channels_[state + 1], first, second, samples);
}
