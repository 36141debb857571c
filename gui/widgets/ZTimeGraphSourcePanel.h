// The panel of one meter readout as the meters show it: the meter's name,
// a "Content" button that shows the current or the held maximum, and one
// level display (ZTextWindow, "Channel0", "Channel1" ...) per channel with
// a value bar and a peak marker. A click on the button (or, with
// per-channel buttons, on a display's button) resets the peaks of every
// meter of the meters; with Ctrl only this meter's.
//
// Panel flags (ZMeters::PanelFlags): 0x01 arranged horizontally (name at
// the left, button at the right, the displays one below the other with
// horizontal bars); otherwise the name on top, the button below and the
// displays side by side with vertical bars. 0x02 the "Content" button,
// shown for a meter of one channel or without 0x04; 0x04 a button on each
// display; 0x08 values without their unit.
//
//   CreateControl     the panel in a parent, built once
//   UpdateLayout      shown while the readout is available; the layout
//                     ratio along the displays 50 per shown channel, at
//                     least 100; displays beyond the channel count hidden
//   UpdateTexts       each block: bars and captions from the meter, after
//                     a new layout when the channel count or the
//                     availability changed
//   SetChannelValues  a channel's value bar 0..value and its peak marker
//                     peak..peak + 1e-5: the readout's channel levels
//                     (ZTimeGraphSource::SetChannelLevels), whose bands
//                     the displays' bars paint, split at the readout's
//                     colour boundary (two-zone) or at 0.5 and 8/9
//                     (three-zone). The panel builds the readout's
//                     channels (one per display) when it builds itself
//
// Owned by its readout; the panel control belongs to the view it was made
// in (a panel destroyed with the view is forgotten here; one still there
// when the readout goes is destroyed with it). User-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "gui/controls/ZControlNotice.h"
#include "gui/widgets/ZLevelBar.h"
#include "params/ZTimeGraphItem.h"

class ZButton;
class ZControl;
class ZMeters;
class ZTextWindow;

class ZTimeGraphSourcePanel : public ZTimeGraphSourceCompanion, public ZEventReceiver {
 public:
  static constexpr double kPeakWidth = 1e-5;

  ZTimeGraphSourcePanel(ZMeters& meters, ZTimeGraphSource& source);
  ~ZTimeGraphSourcePanel() override;

  ZControl* CreateControl(ZControl* parent);
  void UpdateTexts(ZTimeGraphSource& source) override;
  void UpdateLayout(ZTimeGraphSource& source) override;
  void SetChannelValues(int32_t channel, double value, double peak);
  // Ctrl: this meter's peaks only; otherwise every meter's.
  void OnContentClick(bool ctrl);

  // The channels of the readout's meter: 1 for a meter without channels
  // (not a ZChannelLevelMeter).
  static int32_t HistoryChannels(const ZTimeGraphSource& source);

  ZControl* Panel() const { return panel_; }
  ZButton* ContentButton() const { return contentButton_; }
  const std::vector<ZTextWindow*>& ChannelDisplays() const { return displays_; }
  ZTwoZoneLevelBar& ValueBar(int32_t channel) { return *valueBars_[static_cast<size_t>(channel)]; }
  ZTwoZoneLevelBar& PeakBar(int32_t channel) { return *peakBars_[static_cast<size_t>(channel)]; }
  ZThreeZoneLevelBar& ThreeZoneValueBar(int32_t channel) { return *valueBars3_[static_cast<size_t>(channel)]; }
  ZThreeZoneLevelBar& ThreeZonePeakBar(int32_t channel) { return *peakBars3_[static_cast<size_t>(channel)]; }

  bool twoZoneBars = true;
  bool threeZoneBars = false;
  double zoneLimits[2] = {0.5, 0.888888888888889};
  // Fired when one of the panel's controls fires its change event.
  ZEvent<ZControlNotice> Changed;

 private:
  void BuildPanel();
  void OnButtonClick(ZControlNotice* notice);
  void OnControlChanged(ZControlNotice* notice);
  void OnPanelDestroyed(ZControlNotice* notice);
  bool Horizontal() const;

  ZMeters& meters_;
  ZTimeGraphSource& source_;
  // What the last layout showed (-1: none yet).
  int32_t laidOutChannels_ = -1;
  bool laidOutAvailable_ = false;
  ZControl* panel_ = nullptr;
  ZButton* contentButton_ = nullptr;
  std::vector<ZTextWindow*> displays_;
  std::vector<std::unique_ptr<ZTwoZoneLevelBar>> valueBars_, peakBars_;
  std::vector<std::unique_ptr<ZThreeZoneLevelBar>> valueBars3_, peakBars3_;
};
