#include "dsp/crossover/ZAnalogCrossover.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "dsp/ZFilterButterworth.h"
#include "dsp/ZFilterLadder.h"
#include "dsp/ZFilterTwoChannels.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZFilterKernels.h"
#include "platform/vector/ZAlignedMemory.h"
#include "platform/vector/ZVectorCopy.h"

// Record rows of band a (record = row * W + column, W = the state's band
// capacity):
//   4a     column 0, 1: first and second pass of the high-pass of split a-1
//          (chained first-order form: row 4(a-1), column 0 is band a's
//          high-pass)
//   4a+1   column j: the all-pass of split j (first-order ProcessBand: the
//          high-pass of split j)
//   4a+2   column j: first pass of the low-pass of split j
//   4a+3   column j: its second pass
// so every filter pass of every band keeps its own memory.

namespace {

// A section list gathered on the stack and run through the list kernel in
// chunks, for one channel or a stereo pair (then both channels share every
// loop); later chunks work in place on the output. Chunks hold an even
// number of sections, so pairs fall on the same neighbours as in one run.
class SectionList {
 public:
  SectionList(const ZAnalogChannels& channels, const float* const* in, float* const* out, int32_t length,
              bool combine)
      : channels_(channels),
        src_{in[0], channels.count > 1 ? in[1] : nullptr},
        out_{out[0], channels.count > 1 ? out[1] : nullptr},
        length_(length),
        combine_(combine) {}

  // The set's sections with the memories of record (row, column) of each
  // channel's state.
  void Add(ZAnalogSectionSet& set, int32_t row, int32_t column) {
    for (int32_t k = 0; k < set.count; ++k) {
      if (count_ == kChunk) Flush();
      sections_[count_] = &set.sections[k];
      for (int32_t c = 0; c < channels_.count; ++c) {
        states_[c][count_] = &channels_.state[c]->Record(row, column)->states[k];
      }
      ++count_;
    }
  }

  // Runs what is left; with nothing gathered at all the input is copied.
  void Finish() {
    if (count_ > 0 || src_[0] != out_[0] || src_[1] != out_[1]) Flush();
  }

 private:
  static constexpr int32_t kChunk = 64;

  void Flush() {
    if (channels_.count == 1) {
      zkernel::ProcessFilterCascadeIndirect(sections_, states_[0], count_, src_[0], out_[0], length_, combine_);
    } else {
      zfilter::ProcessCascadeIndirectTwoChannels(sections_, states_[0], states_[1], count_, src_[0], src_[1], out_[0],
                                                 out_[1], length_, combine_);
    }
    src_[0] = out_[0], src_[1] = out_[1];
    count_ = 0;
  }

  ZAnalogChannels channels_;
  ZFilterSection* sections_[kChunk];
  ZFilterSectionState* states_[2][kChunk];
  int32_t count_ = 0;
  const float* src_[2];
  float* out_[2];
  int32_t length_;
  bool combine_;
};

// One set with the memories of record (row, column) of each channel.
void RunSet(const ZAnalogChannels& channels, ZAnalogSectionSet& set, int32_t row, int32_t column,
            const float* const* in, float* const* out, int32_t length) {
  ZAnalogStateRecord* first = channels.state[0]->Record(row, column);
  if (channels.count == 1) {
    zkernel::ProcessFilterCascade(set.sections, first->states, set.count, in[0], out[0], length, true);
  } else {
    zfilter::ProcessCascadeTwoChannels(set.sections, first->states, channels.state[1]->Record(row, column)->states,
                                       set.count, in[0], in[1], out[0], out[1], length, true);
  }
}

void DesignSet(ZAnalogSectionSet& set, ZFilterSectionType type, int32_t count, const double* q, double frequency,
               double sampleRate, bool pairable) {
  set.count = count;
  for (int32_t k = 0; k < count; ++k) {
    set.sections[k].Design(type, 0.0, frequency, sampleRate, q[k]);
    set.sections[k].pairable = pairable ? 1 : 0;
    // Any section of a pairable set may lead a pair in the lists the bands
    // run, so each gets its pair block with its first design (at set-up),
    // not in the first block.
    if (pairable) set.sections[k].ReservePair();
  }
}

}  // namespace

ZAnalogCrossoverState::~ZAnalogCrossoverState() {
  zvec::FreeAligned(heap_);
  zvec::FreeAligned(work_);
}

void ZAnalogCrossoverState::SetCapacity(int32_t capacity) {
  capacity = std::max(capacity, count_);
  if (capacity == 0) {
    zvec::FreeAligned(heap_);
    heap_ = nullptr;
    records_ = inline_;
    capacity_ = 0;
    return;
  }
  if (capacity <= kInlineRecords) {
    if (records_ != inline_) std::memcpy(inline_, records_, sizeof(ZAnalogStateRecord) * size_t(count_));
    zvec::FreeAligned(heap_);
    heap_ = nullptr;
    records_ = inline_;
    capacity_ = capacity;
    return;
  }
  if (records_ != inline_ && capacity == capacity_) return;
  auto* block = static_cast<ZAnalogStateRecord*>(zvec::AllocateAligned(sizeof(ZAnalogStateRecord) * size_t(capacity)));
  if (block == nullptr) throw std::bad_alloc();
  std::memcpy(block, records_, sizeof(ZAnalogStateRecord) * size_t(count_));
  zvec::FreeAligned(heap_);
  heap_ = block;
  records_ = block;
  capacity_ = capacity;
}

void ZAnalogCrossoverState::TakeLadder(int32_t splits) {
  ReleaseLadder();
  splits = std::clamp(splits, int32_t{0}, ZFilterLadderLanes::kMaxSplits);
  const ZFilterSectionState* low[ZFilterLadderLanes::kMaxSplits];
  const ZFilterSectionState* high[ZFilterLadderLanes::kMaxSplits];
  for (int32_t j = 0; j < splits; ++j) {
    low[j] = &records_[(4 * j + 2) * bandCount_].states[0];
    high[j] = &records_[4 * j * bandCount_].states[0];
  }
  ladder_.Load(low, high, splits);
  ladderSplits_ = splits;
}

void ZAnalogCrossoverState::ReleaseLadder() {
  if (ladderSplits_ == 0) return;
  ZFilterSectionState* low[ZFilterLadderLanes::kMaxSplits];
  ZFilterSectionState* high[ZFilterLadderLanes::kMaxSplits];
  for (int32_t j = 0; j < ladderSplits_; ++j) {
    low[j] = &records_[(4 * j + 2) * bandCount_].states[0];
    high[j] = &records_[4 * j * bandCount_].states[0];
  }
  ladder_.Store(low, high, ladderSplits_);
  ladderSplits_ = 0;
}

void ZAnalogCrossoverState::ChangeBandCount(int32_t bandCount) {
  bandCount = std::max(bandCount, int32_t{0});
  if (bandCount == bandCount_) return;
  // Every record is zeroed below: the lanes' histories go with them.
  ladderSplits_ = 0;
  const int32_t count = 4 * bandCount * bandCount;
  // The records are zeroed below, so nothing needs to move; a heap block
  // large enough is kept.
  count_ = 0;
  if (count <= kInlineRecords || records_ == inline_ || count > capacity_) SetCapacity(count);
  count_ = count;
  bandCount_ = bandCount;
  std::memset(static_cast<void*>(records_), 0, sizeof(ZAnalogStateRecord) * size_t(count_));
}

void ZAnalogCrossoverState::Clear() {
  ladderSplits_ = 0;
  count_ = 0;
  bandCount_ = 0;
  SetCapacity(0);
  std::memset(static_cast<void*>(inline_), 0, sizeof(inline_));
}

void ZAnalogCrossoverState::ZeroRecords() {
  ladderSplits_ = 0;
  std::memset(static_cast<void*>(records_), 0, sizeof(ZAnalogStateRecord) * size_t(count_));
}

float* ZAnalogCrossoverState::WorkBuffer(int32_t length) {
  if (length > workCapacity_) {
    const int32_t capacity = length <= 2 ? length : int32_t(std::bit_ceil(uint32_t(length)));
    float* block = zvec::AllocateFloats(capacity);
    if (block == nullptr) throw std::bad_alloc();
    zvec::FreeAligned(work_);
    work_ = block;
    workCapacity_ = capacity;
  }
  return work_;
}

void ZAnalogCrossover::Resize(int32_t bandCount) {
  const size_t splits = size_t(std::max(bandCount - 1, 0));
  const size_t bands = size_t(std::max(bandCount, 0));
  const auto fit = [](auto& list, size_t length) {
    if (length > list.capacity()) list.reserve(length < 3 ? length : std::bit_ceil(length));
    list.resize(length);
  };
  for (std::vector<ZAnalogSectionSet>* sets : {&highPass_, &lowPass_, &allPass_}) {
    fit(*sets, sets == &allPass_ ? bands : splits);
  }
  fit(ladder_, splits);
}

void ZAnalogCrossover::Design(int32_t bandCount, const double* frequencies, double sampleRate, int32_t slope) {
  slope = std::clamp(slope, int32_t{0}, kSlopeCount - 1);
  Resize(bandCount);
  bandCount_ = bandCount;
  slope_ = slope;
  static constexpr double kHalf[1] = {0.5};
  for (int32_t j = 0; j + 1 < bandCount; ++j) {
    const double f = frequencies[j];
    ZAnalogSectionSet& hp = highPass_[size_t(j)];
    ZAnalogSectionSet& lp = lowPass_[size_t(j)];
    ZAnalogSectionSet& ap = allPass_[size_t(j)];
    switch (slope) {
      case 0:
        DesignSet(hp, ZFilterSectionType::BilinearHighPass, 1, kHalf, f, sampleRate, false);
        DesignSet(lp, ZFilterSectionType::BilinearLowPass, 1, kHalf, f, sampleRate, false);
        ap.count = 0;
        ladder_[size_t(j)].Design(lp.sections[0], hp.sections[0]);
        break;
      case 1:
        DesignSet(hp, ZFilterSectionType::PoleZeroHighPass, 1, kHalf, f, sampleRate, false);
        DesignSet(lp, ZFilterSectionType::PoleZeroLowPass, 1, kHalf, f, sampleRate, false);
        ap.count = 0;
        ladder_[size_t(j)].Design(lp.sections[0], hp.sections[0]);
        break;
      case 2:
        DesignSet(hp, ZFilterSectionType::HighPass, 1, kHalf, f, sampleRate, true);
        DesignSet(lp, ZFilterSectionType::LowPass, 1, kHalf, f, sampleRate, true);
        DesignSet(ap, ZFilterSectionType::OnePoleAllPass, 1, kHalf, f, sampleRate, true);
        break;
      default: {
        const ZButterworthRow& row = ButterworthSectionTable[slope - 3];
        DesignSet(hp, ZFilterSectionType::HighPass, row.sections, row.q, f, sampleRate, true);
        DesignSet(lp, ZFilterSectionType::LowPass, row.sections, row.q, f, sampleRate, true);
        DesignSet(ap, ZFilterSectionType::AllPass, row.sections, row.q, f, sampleRate, true);
        break;
      }
    }
  }
}

// The band's high-pass (split a-1) and low-passes (splits a .. n-2), each
// once at slope 2 and twice above, from in into out; odd bands negated at
// slope 2.
void ZAnalogCrossover::RunSplitList(const ZAnalogChannels& ch, int32_t a, const float* const* in, float* const* out,
                                    int32_t length) {
  const int32_t n = bandCount_;
  const bool twice = slope_ > 2;
  SectionList list(ch, in, out, length, true);
  if (a >= 1) {
    list.Add(highPass_[size_t(a - 1)], 4 * a, 0);
    if (twice) list.Add(highPass_[size_t(a - 1)], 4 * a, 1);
  }
  for (int32_t j = a; j <= n - 2; ++j) {
    list.Add(lowPass_[size_t(j)], 4 * a + 2, j);
    if (twice) list.Add(lowPass_[size_t(j)], 4 * a + 3, j);
  }
  list.Finish();
  if (slope_ == 2 && (a & 1) != 0) {
    for (int32_t c = 0; c < ch.count; ++c) zkernel::NegateInPlace(out[c], length);
  }
}

void ZAnalogCrossover::ProcessBand(ZAnalogCrossoverState& state, int32_t a, const float* in, float* out,
                                   int32_t length) {
  ProcessBandOf(ZAnalogChannels{1, {&state, nullptr}}, a, &in, &out, length);
}

void ZAnalogCrossover::ProcessBandTwoChannels(ZAnalogCrossoverState& state0, ZAnalogCrossoverState& state1,
                                              int32_t a, const float* in0, const float* in1, float* out0,
                                              float* out1, int32_t length) {
  const float* const in[2] = {in0, in1};
  float* const out[2] = {out0, out1};
  ProcessBandOf(ZAnalogChannels{2, {&state0, &state1}}, a, in, out, length);
}

void ZAnalogCrossover::ProcessBandOf(const ZAnalogChannels& ch, int32_t a, const float* const* in, float* const* out,
                                     int32_t length) {
  if (length <= 0) return;
  for (int32_t c = 0; c < ch.count; ++c) ch.state[c]->SetBandCount(bandCount_);
  const int32_t n = bandCount_;
  if (slope_ < 2) {
    // HP_0 .. HP_(a-1), then LP_a: the first-order pairs are exact
    // complements, so the tree from the bottom needs no compensation. Run
    // unpaired: a high-pass is followed by another high-pass in one band and
    // by the low-pass in the next, and a cached pair fits only one of them.
    SectionList list(ch, in, out, length, false);
    for (int32_t j = 0; j < a; ++j) list.Add(highPass_[size_t(j)], 4 * a + 1, j);
    if (a < n - 1) list.Add(lowPass_[size_t(a)], 4 * a + 2, 0);
    list.Finish();
    return;
  }
  // The all-passes of splits 0 .. a-2 run set by set (the pair after the
  // last all-pass would differ from band to band), then the band filters.
  const float* source[2] = {in[0], ch.count > 1 ? in[1] : nullptr};
  for (int32_t j = 0; j <= a - 2; ++j) {
    RunSet(ch, allPass_[size_t(j)], 4 * a + 1, j, source, out, length);
    source[0] = out[0], source[1] = ch.count > 1 ? out[1] : nullptr;
  }
  RunSplitList(ch, a, source, out, length);
}

void ZAnalogCrossover::ProcessBandUncompensated(ZAnalogCrossoverState& state, int32_t a, const float* in, float* out,
                                                int32_t length) {
  if (slope_ < 2) {
    ProcessBand(state, a, in, out, length);
    return;
  }
  if (length <= 0) return;
  state.SetBandCount(bandCount_);
  RunSplitList(ZAnalogChannels{1, {&state, nullptr}}, a, &in, &out, length);
}

void ZAnalogCrossover::ProcessBandChained(ZAnalogCrossoverState& state, int32_t a, const float* in, float* out,
                                          int32_t length) {
  ProcessBandChainedOf(ZAnalogChannels{1, {&state, nullptr}}, a, &in, &out, length);
}

void ZAnalogCrossover::ProcessBandChainedTwoChannels(ZAnalogCrossoverState& state0, ZAnalogCrossoverState& state1,
                                                     int32_t a, const float* in0, const float* in1, float* out0,
                                                     float* out1, int32_t length) {
  const float* const in[2] = {in0, in1};
  float* const out[2] = {out0, out1};
  ProcessBandChainedOf(ZAnalogChannels{2, {&state0, &state1}}, a, in, out, length);
}

void ZAnalogCrossover::ProcessBandChainedOf(const ZAnalogChannels& ch, int32_t a, const float* const* in,
                                            float* const* out, int32_t length) {
  if (length <= 0) return;
  const int32_t n = bandCount_;
  float* work[2] = {nullptr, nullptr};
  // Only bands that carry a signal on touch the work buffer (so a two-band
  // split at the steep slopes never grows it).
  const bool carries = slope_ < 2 ? a >= 1 : a >= 2;
  for (int32_t c = 0; c < ch.count; ++c) {
    ch.state[c]->SetBandCount(bandCount_);
    if (carries) work[c] = ch.state[c]->WorkBuffer(length);
  }
  // Per channel: the work buffer when the band reads it, else the input.
  auto from = [&](bool useWork, const float** source) {
    for (int32_t c = 0; c < ch.count; ++c) source[c] = useWork ? work[c] : in[c];
  };
  const float* source[2] = {nullptr, nullptr};
  if (slope_ < 2) {
    // The work buffer carries HP_(a-1) .. HP_0 of the input from band to band.
    if (a >= 1) {
      from(a > 1, source);
      RunSet(ch, highPass_[size_t(a - 1)], 4 * (a - 1), 0, source, work, length);
    }
    from(a >= 1, source);
    if (a < n - 1) {
      RunSet(ch, lowPass_[size_t(a)], 4 * a + 2, 0, source, out, length);
    } else {
      for (int32_t c = 0; c < ch.count; ++c) {
        if (source[c] != out[c]) zvec::Copy(source[c], out[c], length);
      }
    }
    return;
  }
  // The work buffer carries AP_(a-2) .. AP_0 of the input from band to band.
  if (a >= 2) {
    from(a > 2, source);
    RunSet(ch, allPass_[size_t(a - 2)], 4 * a + 1, a - 2, source, work, length);
  }
  from(a >= 2, source);
  RunSplitList(ch, a, source, out, length);
}

void ZAnalogCrossover::ProcessBandsChained(ZAnalogCrossoverState& state, const float* in, float* const* out,
                                           int32_t length) {
  ProcessBandsChainedOf(ZAnalogChannels{1, {&state, nullptr}}, &in, &out, length);
}

void ZAnalogCrossover::ProcessBandsChainedTwoChannels(ZAnalogCrossoverState& state0, ZAnalogCrossoverState& state1,
                                                      const float* in0, const float* in1, float* const* out0,
                                                      float* const* out1, int32_t length) {
  const float* const in[2] = {in0, in1};
  float* const* const out[2] = {out0, out1};
  ProcessBandsChainedOf(ZAnalogChannels{2, {&state0, &state1}}, in, out, length);
}

// The first-order chained bands are a ladder: band a's low-pass (record
// row 4a + 2) and the carried high-pass (row 4a, which band a + 1 runs)
// read the same signal, which is what the band-by-band form carries in the
// work buffer, rounded to float.
void ZAnalogCrossover::ProcessBandsChainedOf(const ZAnalogChannels& ch, const float* const* in,
                                             float* const* const* out, int32_t length) {
  if (length <= 0) return;
  const int32_t n = bandCount_;
  constexpr int32_t kMaxSplits = ZFilterLadderLanes::kMaxSplits;
  if (slope_ >= 2 || n < 2 || n - 1 > kMaxSplits) {
    for (int32_t a = 0; a < n; ++a) {
      float* const bandOut[2] = {out[0][a], ch.count > 1 ? out[1][a] : nullptr};
      ProcessBandChainedOf(ch, a, in, bandOut, length);
    }
    return;
  }
  const int32_t splits = n - 1;
  ZFilterLadderChannel channels[2];
  for (int32_t c = 0; c < ch.count; ++c) {
    ch.state[c]->SetBandCount(n);
    channels[c] = ZFilterLadderChannel{in[c], out[c], ch.state[c]->LadderLanes(splits)};
  }
  zkernel::ProcessFilterLadder(ladder_.data(), splits, channels, ch.count, length);
}

void ZAnalogCrossover::ProcessBypassedChannel(ZAnalogCrossoverState& state, int32_t channel, const float* in,
                                              float* out, int32_t length) {
  if (length <= 0) return;
  if (slope_ < 2) {
    if (in != out) zvec::Copy(in, out, length);
    return;
  }
  state.SetBandCount(bandCount_);
  SectionList list(ZAnalogChannels{1, {&state, nullptr}}, &in, &out, length, true);
  for (int32_t i = 0; i + 1 < bandCount_; ++i) list.Add(allPass_[size_t(i)], 4 * channel + 1, i);
  list.Finish();
}
