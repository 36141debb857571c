// The hue-saturation-value picker of the colour editor (its child "field"):
// a 256 x 256 field and, right of it, a bar 24 wide and 256 tall. The mode
// chooses what the bar controls and the field spans the other two:
//
//   mode 0  bar hue         field saturation (x) by value (y)
//   mode 1  bar saturation  field hue (x) by value (y)
//   mode 2  bar value       field hue (x) by saturation (y)
//
// Both pictures are bitmaps rebuilt when a component they depend on
// changes; any other mode leaves them as they are. Geometry from the
// control's corner: field x 0..255 (top row = 255), markers x 264..271 and
// 296..304, bar x 272..295; 312 x 256, not scaled by the style. A press or
// drag of the left button sets the components (x > 263 is the bar side,
// values clamped to 0..255) and fires Changed, deferred, {0, the field}.
//
// The owner writes hue, saturation, value and mode, then calls BuildBar,
// BuildField and Invalidate. User-interface thread.
#pragma once

#include <cstdint>

#include "graphics/ZBitmap.h"
#include "gui/controls/ZControl.h"

class ZColorField : public ZControl {
 public:
  static constexpr int32_t kSide = 256;
  static constexpr int32_t kBarWidth = 24;
  static constexpr int32_t kBarLeft = 272;
  static constexpr int32_t kBarSideFrom = 264;
  static constexpr int32_t kWidth = 312;

  explicit ZColorField(ZControl* parent = nullptr, const ZString& name = ZString("field"));

  void GetContentSize(int32_t& width, int32_t& height) override;
  void GetResizableDirections(int32_t& bits) override { bits = 0; }
  void PaintContent(ZControlDrawer& drawer) override;
  int32_t OnEvent(const ZControlEvent& event) override;

  void BuildBar();
  void BuildField();

  const ZBitmap& FieldBitmap() const { return field_; }
  const ZBitmap& BarBitmap() const { return bar_; }

  uint8_t hue = 0;
  uint8_t saturation = 128;
  uint8_t value = 128;
  int32_t mode = 0;

 private:
  // Sets the components from a point relative to the control.
  void PickAt(int32_t x, int32_t y);

  ZBitmap field_;
  ZBitmap bar_;
};
