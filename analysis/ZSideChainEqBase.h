// The model of the side-chain equalizer that shapes a dynamics processor's
// detector input: the bands, the low-cut and high-cut filters, the listen
// state and the flat list of designed filter sections that the processing
// runs. Dynamics modules call it the equalizer model (ZEqualizerModel),
// its bands equalizer bands (ZEqualizerBand); the side-chain override of
// Update is ZSideChainEqualizer.
//
// Threads. Edits (bands, listen state, cut parameters) come from the
// user-interface thread under Lock and set NeedsUpdate; the processing
// then runs Update on the audio thread, which rebuilds Sections under Lock.
// Update allocates nothing once the section storage is reserved, which
// SetBandCount and SetSampleRate do (17 sections a band, one for the listen
// band-pass). The Changed event is not fired from Update: Update marks a
// change, and PostChanged on the user-interface side queues the event.
// Lock must be recursive (a critical section): the response graphs hold it
// while they call Update.
//
// Cut filters (Update): the low cut (high-pass) at f = 10^HighPassFrequency
// is off below 21 Hz, the high cut (low-pass) at 10^LowPassFrequency off
// above 19999 Hz; either is active only when f <= 0.499 * SampleRate and no
// band is listened to. Slope s (0..11) gives no section (0), a one-pole
// section (1) or s - 1 Butterworth sections of order 2(s - 1).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "analysis/ZEqBand.h"
#include "analysis/ZFilterCascade.h"
#include "analysis/ZSectionList.h"
#include "core/ZArray.h"
#include "core/ZEvent.h"

class ZKeywordTable;
class ZListParameter;
class ZLock;
class ZLogHertzValue;
class ZSideChainEqBase;

// The payload of ZSideChainEqBase::Changed.
struct ZSideChainEqChange {
  ZPendingEventList* list;
  ZSideChainEqBase* sender;
};

// The view that shows the equalizer: told to repaint after a redesign.
class ZSideChainEqListener {
 public:
  virtual void Invalidate() = 0;

 protected:
  ~ZSideChainEqListener() = default;
};

// The filter states of one channel: one record per designed section (up to
// four inline) and the ten of each cut cascade.
struct ZEqualizerCore {
  ZArray<ZFilterSectionState, 4> Sections;
  ZFilterSectionState LowCut[10] = {};
  ZFilterSectionState HighCut[10] = {};
};

class ZSideChainEqBase : public ZEventReceiver {
 public:
  static constexpr int32_t kCutSections = 10;
  static constexpr int32_t kSectionsPerBand = ZEqBand::kHarmonics + 1;
  static constexpr int32_t kMaxOrder = 15;
  static constexpr int32_t kSlopeCount = 12;
  static constexpr int32_t kDefaultSlope = 2;
  // log10(20) and log10(20000): the band and cut frequency range.
  static constexpr double kMinX = 1.3010299956639813;
  static constexpr double kMaxX = 4.301029995663981;
  static constexpr double kMinY = -24.0;
  static constexpr double kMaxY = 24.0;

  ZSideChainEqBase();
  ~ZSideChainEqBase() override;

  // The rate and channel count; copies every band's values into its
  // current values, reserves the section storage and sets NeedsUpdate.
  virtual void SetSampleRate(int32_t channels, double rate);
  // Redesigns the cut filters and marks a change (the base designs no band).
  virtual void Update();
  // Zeroes every section state and cut state of a channel.
  virtual void ResetChannelState(ZEqualizerCore& core);
  // When GraphChanged is set: clears it and tells the Listener to repaint.
  virtual void NotifyChanged();

  // How many bands Update designs (bands 0 .. count - 1, as far as the band
  // list reaches); reserves the section storage for them.
  void SetBandCount(int32_t count);
  int32_t BandCount() const { return bandCount_; }

  // Appends the sections of one band to `sections` from index `count` on,
  // counting them in `count`: the band, its harmonic copies or its Order
  // extra sections, or while a band is listened to what the band removes.
  void DesignBand(const ZEqBand& band, ZSectionList& sections, int32_t& count, float gainScale);

  // User-interface side: when an Update finished since the last call,
  // queues the Changed event on the list and returns true.
  bool PostChanged(ZPendingEventList& list);

  // A band is listened to: AutoListenEnabled or ListenActive with a band.
  bool IsListeningToBand() const { return (AutoListenEnabled || ListenActive) && ListenBand >= 0; }

  // The slope names of the cut parameters, for their lists and the store.
  static const char* const* HighPassSlopeItems();
  static const char* const* LowPassSlopeItems();
  static const ZKeywordTable& HighPassSlopeNames();
  static const ZKeywordTable& LowPassSlopeNames();

  ZEvent<ZSideChainEqChange> Changed;
  ZSideChainEqListener* Listener = nullptr;
  ZEqBandList Bands;
  bool ParallelAllowed = false;
  std::atomic<bool> GraphChanged{false};

  bool AutoListenEnabled = false;  // "AutoListenEnabled"
  bool ListenActive = false;       // a band gesture listens
  int32_t ListenBand = -1;
  bool ListenBandPass = false;     // listen to a band-pass region instead
  double ListenFrequency = 0.0;    // Hz
  double ListenWidth = 0.0;        // normalized width
  const double* DisplayRange = nullptr;  // dB shown by the graph; null reads 24
  bool StereoDifference = false;   // some designed band misses a channel

  double FrequencyScale = 1.0;  // factor on every band frequency
  ZLock* Lock = nullptr;
  bool ProcessingEnabled = true;
  double SampleRate = 0.0;
  int32_t ChannelCount = 1;

  // Records 0 .. SectionCount - 1 are the designed sections in processing
  // order; records beyond stay allocated for the next design.
  ZSectionList Sections;
  int32_t SectionCount = 0;
  int32_t ParallelMode = 0;  // 0 serial, 1 parallel averaged, 2 parallel summed
  float GainScale = 1.0f;    // factor on every band gain; at 1e-10 or less no band

  bool LowCutActive = false;
  bool HighCutActive = false;
  ZFilterCascade<kCutSections> LowCut;
  ZFilterCascade<kCutSections> HighCut;

  void* Owner = nullptr;
  std::atomic<bool> NeedsUpdate{true};

  // The cut filters' settings; either may be absent (that cut stays off).
  // Frequencies in log10 Hz, slopes 0..11.
  std::unique_ptr<ZLogHertzValue> HighPassFrequency;
  std::unique_ptr<ZLogHertzValue> LowPassFrequency;
  std::unique_ptr<ZListParameter> HighPassSlope;
  std::unique_ptr<ZListParameter> LowPassSlope;

 protected:
  void UpdateCutFilters();
  // Marks the change that PostChanged turns into the event.
  void MarkChanged() { changePending_.store(true, std::memory_order_release); }

 private:
  void ReserveSections();

  int32_t bandCount_ = 0;
  std::atomic<bool> changePending_{false};
};
