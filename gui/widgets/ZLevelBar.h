// The bar items a ZTextWindow paints over its track: a band from low to
// high of the window's range that changes colour above one threshold
// (ZTwoZoneLevelBar) or two (ZThreeZoneLevelBar).
//
//   Update   low and high copied from their sources (each the item's own
//            storage unless the owner points it elsewhere), or from the
//            channel band the item shows (a meter view's, written on the
//            audio thread: read whole, relaxed; a two-zone bar takes the
//            band's boundary as its threshold too)
//   Paint    the zones through ZTextWindow::PaintBar: zone 1 from low to
//            min(t1, high), each further zone from max(low, limit) while
//            high exceeds the limit
//
// Zone colours: colour number 1 is the colour the window's style gives the
// control itself (its bar-meter colour), any other number the drawer's
// style colour; a modifier whose alpha byte M is not 0 replaces red, green
// and blue and scales the alpha by (M + 1) / 256.
//
// Items belong to whoever attaches them (the channel panel, a macro
// control), who removes them before the window goes. User-interface thread.
#pragma once

#include <cstdint>

#include "graphics/ZColor.h"

class ZDrawer;
class ZTextWindow;
struct ZMeterBand;

class ZLevelBar {
 public:
  static constexpr uint32_t kNoModifier = 0x00FFFFFFu;

  ZLevelBar() = default;
  ZLevelBar(const ZLevelBar& other) { *this = other; }
  // A copied item reads its own storage unless the original pointed away.
  ZLevelBar& operator=(const ZLevelBar& other);
  virtual ~ZLevelBar() = default;

  virtual void Paint(ZTextWindow& window, ZDrawer& drawer) = 0;
  virtual void Update();

  // The zone colour of a colour number and modifier for the window.
  ZColor ZoneColor(ZTextWindow& window, ZDrawer& drawer, int32_t number, uint32_t modifier) const;

  bool enabled = true;
  double low = 0.0;
  double high = 0.0;
  double lowStorage = 0.0;
  double* lowSource = &lowStorage;
  double highStorage = 0.0;
  double* highSource = &highStorage;
  // When set, what Update reads instead of the sources (not owned).
  const ZMeterBand* band = nullptr;
  bool exactColors = false;
};

class ZTwoZoneLevelBar : public ZLevelBar {
 public:
  void Paint(ZTextWindow& window, ZDrawer& drawer) override;
  void Update() override;

  int32_t colorNumbers[2] = {1, 2};
  uint32_t modifiers[2] = {kNoModifier, kNoModifier};
  double threshold = 0.5;
};

class ZThreeZoneLevelBar : public ZLevelBar {
 public:
  void Paint(ZTextWindow& window, ZDrawer& drawer) override;

  int32_t colorNumbers[3] = {1, 2, 3};
  uint32_t modifiers[3] = {kNoModifier, kNoModifier, kNoModifier};
  double thresholds[2] = {0.5, 0.888888888888889};
};
