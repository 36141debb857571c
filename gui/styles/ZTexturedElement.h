// The element record every control type paints from: seven state looks
// with their alphas, the borders and content offsets the geometry reads,
// and whether a pressed control shows its content inverted.
//
// Element node keys: every state key written on it is the default of all
// its states; "normalalpha", "Focusedalpha", "HLalpha", "FocusedHLalpha",
// "Clickedalpha", "ClickedHLalpha", "Disabledalpha" (255 each),
// "borderx", "bordery" (2), "contentoffsetx", "contentoffsety",
// "deflayoutborderx", "deflayoutbordery" (0), "invertclicked" (0). Keys
// match ignoring case. A missing "normal" look loads as an empty one; any
// other missing look is undefined.
//
// Borders and offsets of an element whose images are oversampled are
// scaled, then divided by the oversampling; the default layout borders
// are always scaled.
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "gui/styles/ZTexturedState.h"

class ZBaseStyle;
class ZControl;
class ZDataNode;
class ZDrawer;
struct ZRect;

class ZTexturedElement {
 public:
  enum StateIndex : int32_t {
    kNormal = 0,
    kFocused,
    kHighlighted,
    kFocusedHighlighted,
    kClicked,
    kClickedHighlighted,
    kDisabled,
    kStateCount
  };
  // Sub-item names and alpha keys, in state order.
  static constexpr const char* kStateNames[kStateCount] = {"normal",  "focused",   "hl",      "focusedhl",
                                                           "clicked", "clickedhl", "disabled"};
  static constexpr const char* kAlphaKeys[kStateCount] = {"normalalpha",    "Focusedalpha",  "HLalpha",
                                                          "FocusedHLalpha", "Clickedalpha",  "ClickedHLalpha",
                                                          "Disabledalpha"};

  ZTexturedElement();
  ZTexturedElement(const ZTexturedElement&) = delete;
  ZTexturedElement& operator=(const ZTexturedElement&) = delete;

  // Rescale mode: -1 never resamples layers, 0 only oversampled ones, 1
  // always.
  void Load(const ZDataNode& node, ZBaseStyle& style, int32_t rescaleMode);
  // Before a reload: every look's layers deleted and its defined flag
  // cleared; borders, offsets and "invertclicked" zeroed; the alphas stay.
  void Clear();
  // Deep copy, with new layers, bitmaps and colourised copies.
  void CopyFrom(const ZTexturedElement& source);
  // A horizontal element made vertical (a vertical tracker from a
  // horizontal one).
  void RotateToVertical();
  // Paints the look the state flags choose (bit 0 enabled, 1 focused, 2
  // highlighted, 3 pressed) at its alpha; a look the sheet leaves out
  // falls back to the one beside it (disabled and pressed ones to the
  // normal, focused ones to the unfocused).
  void Paint(const ZControl* control, ZDrawer& drawer, ZRect rect, uint8_t stateFlags, bool layout);
  // The look and the alpha the state flags choose.
  int32_t ChooseState(uint8_t stateFlags, uint8_t& alpha) const;

  ZTexturedState states[kStateCount];
  uint8_t alphas[kStateCount];
  int32_t borderX = 2;
  int32_t borderY = 2;
  int32_t contentOffsetX = 0;
  int32_t contentOffsetY = 0;
  int32_t defLayoutBorderX = 0;
  int32_t defLayoutBorderY = 0;
  uint8_t invertClicked = 0;
};
