// The recursive (minimum-phase) band splitter of the multiband base and the
// crossover module.
//
// n bands need n-1 splits; each split has a low-pass, a high-pass and an
// all-pass set of filter sections. Slope indices:
//   0 "6dB/oct A"  bilinear first-order complementary pair
//   1 "6dB/oct B"  pole-zero first-order complementary pair
//   2 "12dB/oct"   second-order Linkwitz-Riley pair (q 0.5), one-pole all-pass
//   3..7           Linkwitz-Riley of order 4..20: 1..5 Butterworth sections
//                  each run twice ("24dB/oct" .. "120dB/oct")
// From slope 2 up the bands form a tree that splits the highest frequency
// first and the all-pass sets give the upper bands the phase of the lower
// splits, so the bands add up to an all-pass (exactly from slope 3, closely
// at slope 2, where odd bands are negated). The first-order slopes split
// from the lowest frequency up and add up to the input exactly.
//
// Designing never touches the per-channel states, so moving a split does not
// click. Design and processing of one crossover run on one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dsp/ZFilterLadder.h"
#include "dsp/ZFilterSection.h"

// Up to five sections with their count; a new set is zero-filled with count 5.
struct ZAnalogSectionSet {
  static constexpr int32_t kMaxSections = 5;
  ZFilterSection sections[kMaxSections];
  int32_t count = kMaxSections;
};

// The filter memories of one section set: one state per section.
struct ZAnalogStateRecord {
  ZFilterSectionState states[ZAnalogSectionSet::kMaxSections];
};

// The per-channel state of a crossover: 4*W*W records for W bands (inline
// up to six bands, on the heap above), the work buffer that carries the
// signal from band to band in the chained form, and the ladder's histories
// in the layout its step keeps them while the first-order chained form
// runs block after block (LadderLanes): every access to the records (Record
// and each change of them) moves those back first.
class ZAnalogCrossoverState {
 public:
  static constexpr int32_t kInlineRecords = 144;

  ZAnalogCrossoverState() = default;
  ~ZAnalogCrossoverState();
  ZAnalogCrossoverState(const ZAnalogCrossoverState&) = delete;
  ZAnalogCrossoverState& operator=(const ZAnalogCrossoverState&) = delete;

  // Unchanged n keeps the memories; otherwise the records are resized to
  // 4*n*n and all zeroed. Allocates only when the band count grows beyond
  // six bands (or beyond the largest count seen). Each block of the
  // crossover asks with the count it already has: that test is inline.
  void SetBandCount(int32_t bandCount) {
    if (bandCount == bandCount_) [[likely]]
      return;
    ChangeBandCount(bandCount);
  }
  // Moves the records between the inline storage (up to 144) and the heap,
  // keeping their contents; 0 frees everything.
  void SetCapacity(int32_t capacity);
  // Zeroes and frees the records (count and capacity 0).
  void Clear();
  // Zeroes every record, keeping the band count and the storage.
  void ZeroRecords();
  // Grows the work buffer to hold length floats (next power of two, 32-byte
  // aligned); allocates only when a longer block than ever before arrives.
  float* WorkBuffer(int32_t length);

  int32_t BandCapacity() const { return bandCount_; }
  int32_t RecordCount() const { return count_; }
  bool IsInline() const { return records_ == inline_; }
  ZAnalogStateRecord* Record(int32_t row, int32_t column) {
    if (ladderSplits_ != 0) [[unlikely]]
      ReleaseLadder();
    return &records_[row * bandCount_ + column];
  }
  // The ladder's histories of the first splits (at most
  // ZFilterLadderLanes::kMaxSplits; split j's low section in record row
  // 4j + 2, its high section in row 4j, column 0): taken from the records
  // when the lanes do not hold those splits yet, kept in the lanes from
  // then on. A few loads on the usual block.
  ZFilterLadderLanes* LadderLanes(int32_t splits) {
    if (ladderSplits_ != splits) [[unlikely]]
      TakeLadder(splits);
    return &ladder_;
  }

 private:
  // SetBandCount's change: a negative count is 0; the records resized and
  // zeroed unless that is the count already.
  void ChangeBandCount(int32_t bandCount);
  void TakeLadder(int32_t splits);
  // The lanes' histories back into the records; the records hold every
  // history from then on.
  void ReleaseLadder();

  ZAnalogStateRecord inline_[kInlineRecords] = {};
  ZAnalogStateRecord* records_ = inline_;
  ZAnalogStateRecord* heap_ = nullptr;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
  int32_t bandCount_ = 0;
  float* work_ = nullptr;
  int32_t workCapacity_ = 0;
  ZFilterLadderLanes ladder_;
  // The splits whose histories the lanes hold (0: none).
  int32_t ladderSplits_ = 0;
};

// The channels one processing call runs: one, or a stereo pair whose two
// channels share every filter loop.
struct ZAnalogChannels {
  int32_t count;
  ZAnalogCrossoverState* state[2];
};

class ZAnalogCrossover {
 public:
  static constexpr int32_t kSlopeCount = 8;

  // Sizes the three set arrays for bandCount bands, then designs every
  // split from frequencies[0 .. bandCount-2] (Hz, kept below half the rate
  // by the caller) at the given slope index 0..7. With fewer than two bands
  // only the sizes change. Configuration threads only. At slopes 0 and 1
  // it also derives each split's ladder form (about 20 multiplies and adds
  // a split), which the blocks read.
  void Design(int32_t bandCount, const double* frequencies, double sampleRate, int32_t slope);

  // Band a of one channel's block in one call, all-pass compensation
  // included; in and out may be the same. Cost per sample: about 5
  // multiplies and adds per section run (up to 2*5*(n-1) sections plus
  // 5*(a-1) all-pass sections for band a).
  void ProcessBand(ZAnalogCrossoverState& state, int32_t band, const float* in, float* out, int32_t length);
  // ProcessBand for both channels of a stereo pair, each with its own state;
  // each channel's output and state are bit for bit those of ProcessBand
  // for it alone. The two channels' blocks must not overlap. Cost: that of
  // the two calls less the part their overlapping loops hide.
  void ProcessBandTwoChannels(ZAnalogCrossoverState& state0, ZAnalogCrossoverState& state1, int32_t band,
                              const float* in0, const float* in1, float* out0, float* out1, int32_t length);
  // As ProcessBand without the all-pass sets (slopes 2..7, polarity rule
  // kept): only the band's magnitude. Slopes 0 and 1 go to ProcessBand.
  void ProcessBandUncompensated(ZAnalogCrossoverState& state, int32_t band, const float* in, float* out,
                                int32_t length);
  // The same bands as ProcessBand, each all-pass set (or first-order
  // high-pass) run once per block instead of once per band. Must be called
  // for bands 0, 1, ..., n-1 in this order within a block and channel, with
  // the same input each time; in must not be the state's work buffer, and
  // out may equal in only for the last band.
  void ProcessBandChained(ZAnalogCrossoverState& state, int32_t band, const float* in, float* out, int32_t length);
  // ProcessBandChained for both channels of a stereo pair, as
  // ProcessBandTwoChannels is to ProcessBand.
  void ProcessBandChainedTwoChannels(ZAnalogCrossoverState& state0, ZAnalogCrossoverState& state1, int32_t band,
                                     const float* in0, const float* in1, float* out0, float* out1, int32_t length);
  // Every band of one channel's block in one call: bit for bit what
  // ProcessBandChained gives for bands 0, 1, ..., n-1 in turn (outputs and
  // states). out[a] is band a's block; only the last band's may be in,
  // except at slopes 0 and 1, where any one band's may. There all splits
  // run as one ladder loop over the block (dsp/ZFilterLadder.h): for the
  // five bands of a stereo pair about two thirds of the band-by-band calls.
  // Other slopes run band by band.
  void ProcessBandsChained(ZAnalogCrossoverState& state, const float* in, float* const* out, int32_t length);
  // ProcessBandsChained for both channels of a stereo pair, each with its
  // own state, both channels in the same loop; the two channels' blocks
  // must not overlap.
  void ProcessBandsChainedTwoChannels(ZAnalogCrossoverState& state0, ZAnalogCrossoverState& state1, const float* in0,
                                      const float* in1, float* const* out0, float* const* out1, int32_t length);
  // A channel that is not split but must stay in phase with the split
  // ones: from slope 2 up the all-pass sets of every split in split order
  // (records (4 * channel + 1) * W + split of the state); below slope 2
  // the bands add up to the input, so in is only copied to out.
  void ProcessBypassedChannel(ZAnalogCrossoverState& state, int32_t channel, const float* in, float* out,
                              int32_t length);

  int32_t BandCount() const { return bandCount_; }
  int32_t Slope() const { return slope_; }
  const ZAnalogSectionSet& HighPass(int32_t split) const { return highPass_[size_t(split)]; }
  const ZAnalogSectionSet& LowPass(int32_t split) const { return lowPass_[size_t(split)]; }
  const ZAnalogSectionSet& AllPass(int32_t split) const { return allPass_[size_t(split)]; }

 private:
  void Resize(int32_t bandCount);
  // The processing of one channel or of a stereo pair: in[c] and out[c]
  // for c < channels.count.
  void ProcessBandOf(const ZAnalogChannels& channels, int32_t band, const float* const* in, float* const* out,
                     int32_t length);
  void ProcessBandChainedOf(const ZAnalogChannels& channels, int32_t band, const float* const* in, float* const* out,
                            int32_t length);
  void ProcessBandsChainedOf(const ZAnalogChannels& channels, const float* const* in, float* const* const* out,
                             int32_t length);
  void RunSplitList(const ZAnalogChannels& channels, int32_t band, const float* const* in, float* const* out,
                    int32_t length);

  int32_t bandCount_ = 0;
  int32_t slope_ = 0;
  std::vector<ZAnalogSectionSet> highPass_;
  std::vector<ZAnalogSectionSet> lowPass_;
  std::vector<ZAnalogSectionSet> allPass_;
  // The ladder's form of each split at slopes 0 and 1 (ProcessBandsChained),
  // derived by Design from the split's low- and high-pass, so that a block
  // only reads it; sized with the sets.
  std::vector<ZFilterLadderSplit> ladder_;
};
