// What a time graph shows of a level meter: a level readout
// (ZTimeGraphSource) or a curve (ZTimeGraphCurve.h). Both are items: named,
// shown or hidden, with captions set by the graph sources and a context
// menu whose "Maximum value" entry (identifier 1000) switches the readout
// between the held peak and the maximum.
//
// Store (settings of the item under a sub-item of the time graph named
// after it): a meter's own settings in "Source" (no level meter has any),
// and "DisplayMaximum", written only when it differs from its default; a
// missing key restores the default.
//
// The time graph owns its items and their meters and deletes them.
// User-interface thread.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZSharedValue.h"
#include "core/ZString.h"
#include "params/ZStoreContext.h"

class ZLevelMeter;
class ZPopupMenu;
class ZPopupMenuParent;
class ZTimeGraph;
class ZTimeGraphItem;

// The payload of an item's context-menu request: the control that asks,
// over which the menu is made.
struct ZContextMenuRequest {
  ZPendingEventList* list;
  ZTimeGraphItem* sender;
  ZPopupMenuParent* control;
};

class ZTimeGraphItem : public ZEventReceiver {
 public:
  static constexpr int64_t kMaximumValueCommand = 1000;

  explicit ZTimeGraphItem(const ZString& name);
  ~ZTimeGraphItem() override;

  // The time graph's channel count (on every rate or channel change). The
  // processing set-up writes it while the panels read it: whole accesses.
  virtual void SetChannelCount(int32_t channels) { StoreShared(channelCount_, channels); }
  // Copies the item's appearance into what draws it.
  virtual void UpdateAppearance() = 0;
  // The meter's Reset.
  virtual void ResetMeter();
  // The meter's text of a value.
  virtual void ValueText(ZString& out, double value, bool withUnit) const;
  virtual void Store(const ZStoreContext& context);
  // Adds "Maximum value" when the item has a meter that offers it.
  virtual void FillContextMenu(ZPopupMenu& menu);
  // Identifier 1000 flips DisplayMaximum: true; any other false.
  virtual bool HandleMenuCommand(ZPopupMenu& menu, int64_t id);

  // Fires OnContextMenu now with the asking control.
  void RequestContextMenu(ZPopupMenuParent* control);

  ZTimeGraph* Owner() const { return owner_; }
  void SetOwner(ZTimeGraph* graph) { owner_ = graph; }
  ZLevelMeter* Meter() const { return meter_; }
  void SetMeter(ZLevelMeter* meter) { meter_ = meter; }
  const ZString& Name() const { return name_; }
  int32_t ChannelCount() const { return LoadShared(channelCount_); }

  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool IsVisible() const { return visible_; }
  // Visible and default visible.
  void SetVisibleAndDefault(bool visible) { visible_ = defaultVisible_ = visible; }
  void SetVisible(bool visible) { visible_ = visible; }
  bool DisplaysMaximum() const { return displayMaximum_; }
  void SetDisplayMaximum(bool on) { displayMaximum_ = on; }

  const ZString& Caption() const { return caption_; }
  void SetCaption(const ZString& text) { caption_ = text; }
  const ZString& SecondCaption() const { return secondCaption_; }
  void SetSecondCaption(const ZString& text) { secondCaption_ = text; }

  ZEvent<ZContextMenuRequest> OnContextMenu;

 protected:
  bool defaultVisible_ = true;
  bool visible_ = true;

 private:
  ZTimeGraph* owner_ = nullptr;
  ZLevelMeter* meter_ = nullptr;
  ZString name_;
  int32_t channelCount_ = 2;
  bool enabled_ = true;
  bool displayMaximum_ = false;
  bool defaultDisplayMaximum_ = false;
  ZString caption_;
  ZString secondCaption_;
};

// One band of a channel meter on the display scale (1.0 full scale): its
// start and end, each a double with a changed mark, and the boundary above
// which the band takes its second colour. Written on the audio thread and
// read by the painting on the user-interface thread, each value whole
// (relaxed atomics, no lock).
//   Set(value, end)  an ordered value that differs from the stored one
//                    replaces it (a NaN never does); the mark is set in
//                    every case
struct ZMeterBand {
  std::atomic<double> start{0.0};
  std::atomic<double> end{0.0};
  std::atomic<bool> startChanged{false};
  std::atomic<bool> endChanged{false};
  std::atomic<double> boundary{8.0 / 9.0};

  static void Set(std::atomic<double>& stored, std::atomic<bool>& changed, double value) {
    const double old = stored.load(std::memory_order_relaxed);
    if (!std::isnan(value) && !std::isnan(old) && value != old) stored.store(value, std::memory_order_relaxed);
    changed.store(true, std::memory_order_relaxed);
  }
};

class ZTimeGraphSource;

// What the GUI adds to a readout: its panel (name, "Content" button, one
// level display per channel). Made by the GUI's meters, owned by the
// readout; params only forwards to it.
class ZTimeGraphSourceCompanion {
 public:
  virtual ~ZTimeGraphSourceCompanion() = default;
  // The panel's texts and level bars from the meter, each block.
  virtual void UpdateTexts(ZTimeGraphSource& source) = 0;
  // After a change of availability or channel count.
  virtual void UpdateLayout(ZTimeGraphSource& source) = 0;
};

// The level readout of a meter: its value is the held peak, or the maximum
// while DisplayMaximum is on; the time graph labels it.
//
// As a channel meter view it keeps, per built channel, a level bar from 0
// up to the level and a peak marker [peak, peak + 1e-5], both split at the
// colour boundary (8/9; the limiter's view sets 0.5), which is copied into
// both bands on every call.
//   BuildChannels(n)  (user-interface thread, allocates) n channels, each
//                     band from 0 to 0
//   SetChannelLevels(index, level, peak)  (audio thread: a few relaxed
//                     stores, no lock, no allocation, no call out) an index
//                     at or above the built count changes nothing
class ZTimeGraphSource : public ZTimeGraphItem {
 public:
  static constexpr double kDefaultColourBoundary = 8.0 / 9.0;
  static constexpr double kPeakMarkerWidth = 1e-5;

  explicit ZTimeGraphSource(const ZString& name) : ZTimeGraphItem(name) {}
  ~ZTimeGraphSource() override;

  void BuildChannels(int32_t count);
  int32_t BuiltChannels() const { return static_cast<int32_t>(bars_.size()); }
  virtual void SetChannelLevels(int32_t index, double level, double peak);
  const ZMeterBand& Bar(int32_t index) const { return *bars_[static_cast<size_t>(index)]; }
  const ZMeterBand& Peak(int32_t index) const { return *peaks_[static_cast<size_t>(index)]; }
  std::atomic<double> ColourBoundary{kDefaultColourBoundary};

  void UpdateAppearance() override {}
  // The readout's texts refreshed from its meter, each block while the
  // meters are displayed (the GUI's panel of the readout does it, and
  // follows a changed channel count or availability there first).
  virtual void UpdateTexts();
  // The panel shown or hidden by availability and channel count. The
  // user-interface thread's: a set-up on another thread only changes the
  // count, which the next UpdateTexts shows.
  virtual void UpdateLayout();

  ZTimeGraphSourceCompanion* Companion() const { return companion_.get(); }
  void SetCompanion(std::unique_ptr<ZTimeGraphSourceCompanion> companion);

  // The meter's readout level or maximum; 0 without a meter.
  double ReadoutValue() const;
  // The same for one channel (-1 for meters without channels).
  double ChannelReadoutValue(int32_t channel) const;

 private:
  std::unique_ptr<ZTimeGraphSourceCompanion> companion_;
  std::vector<std::unique_ptr<ZMeterBand>> bars_;
  std::vector<std::unique_ptr<ZMeterBand>> peaks_;
};
