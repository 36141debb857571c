// Level meters of the time graphs: the audio that a modulator or module
// hands over becomes a current level, a held peak, a running maximum,
// per-channel values and one history value per graph pixel.
//
//   ZLevelMeter          one total follower, block accumulation, history ring
//   ZChannelLevelMeter   one follower per channel (ZChannelLevelMeter.h)
//   ZDecibelLevelMeter   decibel display and history, peak hold and release
//   ZLinearLevelMeter    peak hold and release, linear mapping
//   ZDualLevelMeter      a second total follower with its own ring
//                        (ZDualLevelMeter.h)
//   ZLevelRangeMeter     the smallest and largest magnitude of each block
//
// Feeding: Feed takes blocks of B samples, B being the owning time graph's
// block length (1 without a graph). A whole block at fill position 0 is
// measured straight from the input; partial blocks are collected in the
// block buffers. Each finished block writes one history value. With a
// history length of 0 a feed is measured whole, as one block, and writes no
// history. No pointers means silence: every channel reads the floor value.
//
// Threads: Feed and FeedChannel run on the audio thread; everything else on
// the user-interface thread. Setup, SetHistoryLength, SetWritePosition and
// ClearHistory hold the meter's busy flag (waiting for a feed under way to
// end); Feed and FeedChannel try it and skip their call while it is held.
// Readers take no lock: levels and history values are read and written
// whole (ZSharedValue.h), so a reader sees the last or the previous block.
//
// Cost of a feed: one largest-magnitude pass per channel and block, a copy
// of partial blocks, one power of the decay per change of the block size,
// one logarithm per history value (decibel meters). No lock wait. The block
// buffers grow when B grows and the FeedChannel buffers when the fed count
// grows (one aligned allocation each, on the audio thread); at a steady B
// and count a feed allocates nothing.
//
// Channels: the per-channel arrays hold the count given to Setup; Feed and
// FeedChannel take at most that many channels and ignore other indices.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/ZArray.h"
#include "core/ZString.h"
#include "params/ZLevelFollower.h"
#include "params/ZStoreContext.h"

class ZTimeGraph;

class ZLevelMeter {
 public:
  ZLevelMeter();
  ZLevelMeter(const ZLevelMeter&) = delete;
  ZLevelMeter& operator=(const ZLevelMeter&) = delete;
  virtual ~ZLevelMeter();

  // No meter stores settings.
  virtual bool HasSettings(const ZStoreContext& /*context*/) const { return false; }
  virtual void StoreSettings(const ZStoreContext& /*context*/) {}

  // The graph's channel count (at most its maximum) and rate: decay
  // exp(-10 / rate) (0 for a rate near 0), hold length trunc(2 * rate), a
  // written history released, the fill position 0, the channel arrays
  // resized. May allocate; holds the busy flag.
  virtual void Setup(int32_t channels, double sampleRate);
  // Every follower: maximum = floor value, power, hold, counter 0.
  virtual void Reset();
  // Every history ring filled with the floor value, write index 0.
  virtual void ClearHistory();
  // Fill position 0; for p >= 0 every ring is turned so that the value at
  // its write index stands at p (emptied when p is beyond its length), and
  // the write index becomes p.
  virtual void SetWritePosition(int32_t index);
  // Copies count samples of one channel into its buffer (null samples copy
  // nothing); the last channel's call feeds them all. Audio thread.
  virtual void FeedChannel(int32_t channel, const float* samples, int32_t count);
  // See the file comment. Audio thread.
  virtual void Feed(const float* const* channels, int32_t count, int32_t channelCount);
  // "-6.02 dB" / "silence" with the unit, "-6.02" / "-inf" without.
  virtual void ValueText(ZString& out, double value, bool withUnit) const;
  // Resizes every history ring (ZHistoryRing::Resize) in the graph's mode.
  virtual void SetHistoryLength(int32_t length);
  virtual double ToDisplay(double value) const { return value; }
  virtual double ToHistory(double value) const { return value; }
  // The square root of the total power.
  virtual double Level() const;
  virtual double HoldLevel() const;
  virtual double ReadoutLevel() const { return HoldLevel(); }
  // Whether the items showing the meter offer "Maximum value".
  virtual bool OffersMaximum() const { return true; }
  virtual double Maximum() const;
  // The ring's values in storage order; start = the oldest value's index
  // (scrolling) or 0, the graph's cursor moved to the write index (static).
  virtual void CopyHistory(ZAlignedArray<float>& array, int32_t& start);
  // Per channel: -1 for meters without channels.
  virtual double ChannelLevel(int32_t /*channel*/) const { return -1.0; }
  virtual double ChannelHold(int32_t /*channel*/) const { return -1.0; }
  virtual double ChannelReadout(int32_t channel) const { return ChannelHold(channel); }
  virtual double ChannelMaximum(int32_t /*channel*/) const { return -1.0; }
  // Ring 0 or 1 of a dual meter; nothing for the others.
  virtual void CopyHistoryOf(int32_t /*which*/, ZAlignedArray<float>& /*array*/, int32_t& /*start*/) {}
  // Total power = x squared, total maximum raised to x.
  virtual void SetTotal(double x, int32_t count);
  // Measures one block of data (a pointer per channel; null for silence).
  virtual void ProcessBlock(const float* const* /*data*/, int32_t /*count*/, int32_t /*channels*/) {}
  // Writes the block's history value(s).
  virtual void FinishBlock();

  ZTimeGraph* Owner() const { return owner_; }
  void SetOwner(ZTimeGraph* graph) { owner_ = graph; }
  int32_t ReadoutCount() const { return readoutCount_; }
  void SetReadoutCount(int32_t count) { readoutCount_ = count; }
  float FloorValue() const;
  void SetFloorValue(float floor);
  int32_t ChannelCount() const { return channelCount_; }
  double SampleRate() const { return sampleRate_; }
  // Samples collected towards the next block.
  int32_t FillPosition() const { return fill_; }
  int32_t HistoryLength() const { return total_.history.Length(); }

 protected:
  // Holds the busy flag on the user-interface thread for its scope; nested
  // holds of one thread count.
  class BusyHold {
   public:
    explicit BusyHold(ZLevelMeter& meter);
    ~BusyHold();
    BusyHold(const BusyHold&) = delete;
    BusyHold& operator=(const BusyHold&) = delete;

   private:
    ZLevelMeter& meter_;
  };
  // Tries the busy flag once on the audio thread.
  bool TryFeed();
  void EndFeed();

  // The history rings of the meter: the total one and, in dual meters, the
  // second one.
  void AddRing(ZHistoryRing& ring);
  // The block length of the owning graph, at least 1.
  int32_t BlockLength() const;
  // The decay factor of the last Setup, its hold length.
  double Decay() const { return total_.decay; }
  int32_t HoldLength() const { return total_.holdLength; }
  // The ring's values in storage order and its start (see CopyHistory).
  void CopyRing(const ZHistoryRing& ring, ZAlignedArray<float>& array, int32_t& start);
  // decay^n, computed again only when the decay or n changes.
  double DecayPower(double decay, int32_t n);

  ZLevelFollower total_;

 private:
  void FeedBlocks(const float* const* input, int32_t count, int32_t channels);
  void GrowBlockBuffers(int32_t blockLength, int32_t channels);

  ZTimeGraph* owner_ = nullptr;
  int32_t readoutCount_ = 0;
  float floor_ = 0.0f;
  int32_t channelCount_ = 0;
  double sampleRate_ = 0.0;
  ZHistoryRing* rings_[2] = {};
  int32_t ringCount_ = 0;

  ZArray<const float*, 2> cursors_;              // per channel: where the feed reads
  ZArray<const float*, 2> feedPointers_;         // per channel: FeedChannel's buffers
  ZArray<int32_t, 2> fedCounts_;                 // per channel: samples in that buffer
  ZArray<ZAlignedArray<float>, 2> feedBuffers_;  // FeedChannel's copies
  ZArray<ZAlignedArray<float>, 2> blockBuffers_; // partial blocks
  ZArray<const float*, 2> blockPointers_;        // refer to the block buffers
  int32_t fill_ = 0;

  double powerDecay_ = -1.0;  // the decay and count of powerValue_
  int32_t powerCount_ = -1;
  double powerValue_ = 1.0;

  std::atomic<bool> busy_{false};
  int32_t holds_ = 0;  // nesting of BusyHold (user-interface thread)
};
