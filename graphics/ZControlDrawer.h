// The drawer handed to one control's paint: an offset drawer over the
// window's drawer (origin = the control's place in the window, size
// override = the control's size, text halo from its style) that answers
// the style queries and state flags (slots 3 to 12) itself, from the
// control's style with the control and its state flags, never through the
// inner drawer. Font -1 is the control's font index (0 without a control).
// Made without an inner drawer, it serves style queries for measuring and
// layout; its drawing slots then draw nothing. Without a style the style
// slots answer 0 or null.
//
// The control framework fills the fields. Owns nothing; the thread that
// paints.
#pragma once

#include <cstdint>

#include "graphics/ZOffsetDrawer.h"
#include "graphics/ZStyleQueries.h"

class ZControl;

class ZControlDrawer : public ZOffsetDrawer {
 public:
  using ZOffsetDrawer::ZOffsetDrawer;

  ZAlphaMask* GetIcon(int32_t index) override;
  ZBitmap* GetStyleBitmap(int32_t index) override;
  ZFont* GetFont(int32_t index) override;
  ZColor GetColor(int32_t index) override;
  ZColor AdjustColor(ZColor color) override;
  int32_t GetMetric(int32_t index) override;
  int32_t ScaleX(int32_t length) override;
  int32_t ScaleY(int32_t length) override;
  uint8_t GetStateFlags() const override { return stateFlags; }
  void SetStateFlags(uint8_t flags) override { stateFlags = flags; }

  // --- the control's style context (not owned)
  const ZControl* control = nullptr;
  uint8_t stateFlags = 0;
  ZStyleQueries* style = nullptr;
};
