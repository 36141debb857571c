// What a drawer asks of the GUI style on behalf of the control it paints:
// icons, bitmaps, fonts and colours for the control and its state flags,
// sizes and interface scale, and the strength of the control's text halo.
// The style of the GUI implements it; graphics sees controls only as
// pointers, so it needs nothing of the control framework.
//
// The answers belong to the style: a drawer passes the control and the
// state flags along and returns what it gets. Pointers returned are the
// style's, valid while it lives. The thread that paints.
#pragma once

#include <cstdint>

#include "graphics/ZColor.h"

class ZAlphaMask;
class ZBitmap;
class ZControl;
class ZFont;

class ZStyleQueries {
 public:
  virtual ~ZStyleQueries() = default;

  // The icon mask of an index, loaded on first use.
  virtual ZAlphaMask* GetIcon(int32_t index, const ZControl* control, uint8_t stateFlags) = 0;
  virtual ZBitmap* GetBitmap(int32_t index, const ZControl* control, uint8_t stateFlags) = 0;
  virtual ZFont* GetFont(int32_t index, const ZControl* control, uint8_t stateFlags) = 0;
  // The colour of an index, given its alpha by the control's state.
  virtual ZColor GetColor(int32_t index, const ZControl* control, uint8_t stateFlags) = 0;
  // A colour as the style shows it in that state.
  virtual ZColor AdjustColor(ZColor color, const ZControl* control, uint8_t stateFlags) = 0;
  virtual int32_t GetMetric(int32_t index) = 0;
  // A length in interface scale.
  virtual int32_t ScaleX(int32_t length) = 0;
  virtual int32_t ScaleY(int32_t length) = 0;
  // The strength of the text halo the style gives the control.
  virtual uint8_t HaloStrength(const ZControl* control) = 0;
  // The font index a control paints its text with (a font query of index
  // -1 asks for it).
  virtual int32_t FontIndexOf(const ZControl* control) = 0;
};
