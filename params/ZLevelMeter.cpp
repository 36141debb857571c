/*
 * Cuts incoming audio into blocks of the graph's length, has ProcessBlock measure each one and
 * lets FinishBlock append to the history. Both are virtual, so a derived meter supplies the
 * measuring while splitting, buffering and locking stay here. Setup has to come before feeding,
 * because until then the channel count is 0 and no channel is measured. One atomic flag keeps
 * reconfiguration and feeding apart: BusyHold waits for it, a feed gives up its call instead.
 */
#include "params/ZLevelMeter.h"

#include <cmath>
#include <thread>

#include "core/ZValueText.h"
#include "gui/ZTimeGraph.h"
#include "core/ZSharedValue.h"
#include "platform/vector/ZVectorCopy.h"

// The history methods loop over the registered rings, so a ring that is not added is neither
// resized, turned nor cleared. The table keeps a pointer, which stays valid because the ring is a
// member.
ZLevelMeter::ZLevelMeter() { AddRing(total_.history); }

ZLevelMeter::~ZLevelMeter() = default;

// --- busy flag

ZLevelMeter::BusyHold::BusyHold(ZLevelMeter& meter) : meter_(meter) {
  // An inner hold must return here, since exchanging again would spin forever on the flag its own
  // thread has set. The count is a plain integer, so holds may come from one thread only.
  if (meter_.holds_++ > 0) return;
  // A feed holds the flag for one call at most.
  while (meter_.busy_.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
}

ZLevelMeter::BusyHold::~BusyHold() {
  // The outermost hold alone clears the flag. Release ordering makes the changes made under it
  // visible to the feed that next acquires it.
  if (--meter_.holds_ == 0) meter_.busy_.store(false, std::memory_order_release);
}

// A true result means the flag was free and is now taken. It must be paired with EndFeed, or later
// feeds are skipped and the next BusyHold never gets through.
bool ZLevelMeter::TryFeed() { return !busy_.exchange(true, std::memory_order_acquire); }

void ZLevelMeter::EndFeed() { busy_.store(false, std::memory_order_release); }

// --- set-up

void ZLevelMeter::AddRing(ZHistoryRing& ring) { rings_[ringCount_++] = &ring; }

int32_t ZLevelMeter::BlockLength() const {
  const int32_t b = owner_ != nullptr ? owner_->BlockLength() : 1;
  return b > 1 ? b : 1;
}

float ZLevelMeter::FloorValue() const { return LoadShared(floor_); }

void ZLevelMeter::SetFloorValue(float floor) { StoreShared(floor_, floor); }

void ZLevelMeter::Setup(int32_t channels, double sampleRate) {
  BusyHold hold(*this);
  if (channels < 0) channels = 0;
  channelCount_ = channels;
  sampleRate_ = sampleRate;
  // Guards the division for a rate near 0. At 48000 the factor is exp(-10 / 48000), about 0.99979
  // per sample, which lowers the power by exp(-10), some 43 dB, in one second; the hold length is
  // then 96000 samples.
  const double decay = std::fabs(0.1 * sampleRate) >= 1e-10 ? std::exp(-10.0 / sampleRate) : 0.0;
  total_.SetUp(decay, static_cast<int32_t>(2.0 * sampleRate));
  fill_ = 0;
  cursors_.SetCount(channels);
  feedPointers_.SetCount(channels);
  fedCounts_.SetCount(channels);
  feedBuffers_.SetCount(channels);
  blockBuffers_.SetCount(channels);
  blockPointers_.SetCount(channels);
  for (int32_t& fed : fedCounts_) fed = 0;
}

void ZLevelMeter::Reset() { total_.Reset(FloorValue()); }

void ZLevelMeter::ClearHistory() {
  BusyHold hold(*this);
  const float floor = FloorValue();
  for (int32_t i = 0; i < ringCount_; ++i) rings_[i]->Fill(floor);
}

void ZLevelMeter::SetWritePosition(int32_t index) {
  BusyHold hold(*this);
  // A partly collected block is dropped even for a negative index, which otherwise leaves the
  // rings alone.
  fill_ = 0;
  if (index < 0) return;
  for (int32_t i = 0; i < ringCount_; ++i) rings_[i]->MoveWriteIndexTo(index);
}

void ZLevelMeter::SetHistoryLength(int32_t length) {
  BusyHold hold(*this);
  const bool isStatic = owner_ != nullptr && owner_->IsStatic();
  const float floor = FloorValue();
  for (int32_t i = 0; i < ringCount_; ++i) rings_[i]->Resize(length, isStatic, floor);
}

// --- feeding

void ZLevelMeter::FeedChannel(int32_t channel, const float* samples, int32_t count) {
  if (!TryFeed()) return;
  if (channel >= 0 && channel < channelCount_ && count >= 0) {
    ZAlignedArray<float>& buffer = feedBuffers_[channel];
    if (buffer.Count() < count) buffer.SetCount(count);
    // Fetched again on each call, because SetCount may have moved the buffer and an earlier pass
    // may have set this pointer to null.
    feedPointers_[channel] = buffer.Data();
    if (samples != nullptr) {
      zvec::Copy(samples, buffer.Data(), count);
      fedCounts_[channel] = count;
    }
    if (channel == channelCount_ - 1) {
      // A channel whose buffer holds fewer samples (its call was skipped or
      // never came) counts as silent rather than being read past its end.
      for (int32_t c = 0; c < channelCount_; ++c)
        if (fedCounts_[c] < count) feedPointers_[c] = nullptr;
      // The last channel triggers the feed, so the others must be handed over before it. Null
      // samples in this call make the whole feed silent, whatever the other channels copied.
      FeedBlocks(samples != nullptr ? feedPointers_.Data() : nullptr, count, channelCount_);
    }
  }
  EndFeed();
}

void ZLevelMeter::Feed(const float* const* channels, int32_t count, int32_t channelCount) {
  if (!TryFeed()) return;
  FeedBlocks(channels, count, channelCount);
  EndFeed();
}

void ZLevelMeter::GrowBlockBuffers(int32_t blockLength, int32_t channels) {
  for (int32_t c = 0; c < channels; ++c) {
    ZAlignedArray<float>& buffer = blockBuffers_[c];
    // Growth can happen in the middle of a block, so this relies on SetCount keeping the samples
    // collected so far.
    if (buffer.Count() < blockLength) buffer.SetCount(blockLength);
    blockPointers_[c] = buffer.Data();
  }
}

void ZLevelMeter::FeedBlocks(const float* const* input, int32_t count, int32_t channels) {
  if (count < 0) count = 0;
  if (channels > channelCount_) channels = channelCount_;
  if (channels < 0) channels = 0;
  if (total_.history.Length() <= 0) {
    ProcessBlock(input, count, channels);
    return;
  }
  const int32_t blockLength = BlockLength();
  GrowBlockBuffers(blockLength, channels);
  // A block length that shrank below the collected samples drops them.
  if (fill_ >= blockLength) fill_ = 0;
  const bool silent = input == nullptr;
  // Working copies of the input pointers, so that they can be advanced without changing the
  // caller's array.
  for (int32_t c = 0; c < channels; ++c) cursors_[c] = silent ? nullptr : input[c];
  const float floor = FloorValue();
  int32_t remaining = count;
  while (remaining > 0) {
    const int32_t room = blockLength - fill_;
    const int32_t m = remaining < room ? remaining : room;
    // Only possible with fill_ at 0, so the direct path never overtakes collected samples. With a
    // block length of 4, fill_ 3 and 10 samples, the passes take 1, 4, 4 and 1: the first
    // completes the collected block, two are measured directly, and the last leaves fill_ at 1.
    if (m == blockLength) {
      ProcessBlock(silent ? nullptr : cursors_.Data(), blockLength, channels);
      FinishBlock();
    } else {
      for (int32_t c = 0; c < channels; ++c) {
        float* to = blockBuffers_[c].Data() + fill_;
        if (cursors_[c] == nullptr) {
          // An absent channel still has to fill its share, or samples of an earlier block would be
          // measured again.
          zvec::Set(floor, to, m);
        } else {
          zvec::Copy(cursors_[c], to, m);
        }
      }
      fill_ += m;
      if (fill_ == blockLength) {
        ProcessBlock(blockPointers_.Data(), blockLength, channels);
        FinishBlock();
        fill_ = 0;
      }
    }
    // Pointers of absent channels stay null; once advanced they would pass for input.
    if (!silent)
      for (int32_t c = 0; c < channels; ++c)
        if (cursors_[c] != nullptr) cursors_[c] += m;
    remaining -= m;
  }
}

double ZLevelMeter::DecayPower(double decay, int32_t n) {
  // Only the latest pair is remembered, and the initial count of -1 matches no block, so the first
  // one computes its power.
  if (n != powerCount_ || decay != powerDecay_) {
    powerDecay_ = decay;
    powerCount_ = n;
    powerValue_ = std::pow(decay, n);
  }
  return powerValue_;
}

// The power is squared but the maximum is not: x = 0.5 stores 0.25, from which Level returns 0.5,
// and the maximum is compared with 0.5 itself.
void ZLevelMeter::SetTotal(double x, int32_t /*count*/) {
  StoreShared(total_.power, x * x);
  if (x > LoadShared(total_.maximum)) StoreShared(total_.maximum, x);
}

// Has to follow ProcessBlock, because Level reads the power left by the block just measured.
void ZLevelMeter::FinishBlock() { total_.history.Write(static_cast<float>(ToHistory(Level()))); }

// --- reading

void ZLevelMeter::ValueText(ZString& out, double value, bool withUnit) const {
  out = withUnit ? FormatDecibels(value) : FormatDecibelNumber(value);
}

double ZLevelMeter::Level() const { return std::sqrt(LoadShared(total_.power)); }

double ZLevelMeter::HoldLevel() const { return LoadShared(total_.hold); }

double ZLevelMeter::Maximum() const { return LoadShared(total_.maximum); }

void ZLevelMeter::CopyHistory(ZAlignedArray<float>& array, int32_t& start) { CopyRing(total_.history, array, start); }

void ZLevelMeter::CopyRing(const ZHistoryRing& ring, ZAlignedArray<float>& array, int32_t& start) {
  const int32_t length = ring.Length();
  array.SetCount(length);
  for (int32_t i = 0; i < length; ++i) array[i] = LoadShared(ring.values[i]);
  const int32_t w = LoadShared(ring.writeIndex);
  if (owner_ != nullptr && owner_->IsStatic()) {
    owner_->SetCursor(w);
    start = 0;
  } else {
    // The slot to be written next holds the oldest value: with 4 values and w = 1, the order of
    // age is 1, 2, 3, 0.
    start = w;
  }
}
