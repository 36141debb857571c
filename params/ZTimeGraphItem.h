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

#include <cstdint>
#include <memory>

#include "core/ZEvent.h"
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

  // The time graph's channel count (on every rate or channel change).
  virtual void SetChannelCount(int32_t channels) { channelCount_ = channels; }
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
  int32_t ChannelCount() const { return channelCount_; }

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
class ZTimeGraphSource : public ZTimeGraphItem {
 public:
  explicit ZTimeGraphSource(const ZString& name) : ZTimeGraphItem(name) {}
  ~ZTimeGraphSource() override;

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
};
