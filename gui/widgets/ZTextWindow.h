// A small control that shows level bars over a track (the channel displays
// of the meters' panels, the macro controls): each attached item spans a
// band of the range [rangeMin, rangeMax] and is painted continuous or in
// segments, horizontal or vertical.
//
//   track        the drawer's style colour 1 at alpha (value 31 & 255) x
//                (a + 1) / 256 with the style's value 31 above 0, else
//                (a + 1) / 8, over the whole range
//   PaintBar     one band: segment size s = the member, or the style's
//                value 29 when it is 0 or less (scaled when above 1 by a
//                drawer with a style); the alpha through value 30, or
//                (a + 1) x 200 / 256 for a continuous bar without it; s 1 a fill, s 2 one-pixel lines
//                every other pixel, vertical s 4 shade, colour, shade rows,
//                other sizes gradient segments with a one-pixel gap; spans
//                above 9999 pixels paint nothing
//   orientation  0: horizontal when wider than high; 1 horizontal; other
//                values vertical (growing upward)
//   text button  optional, named "text", at the right or the bottom; its
//                click is passed on as the window's Clicked with the
//                button's payload
//
// The window does not own its items. At least 10 x 10; it may grow both
// ways. User-interface thread.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ZEvent.h"
#include "gui/controls/ZControl.h"
#include "gui/widgets/ZLevelBar.h"

class ZButton;

class ZTextWindow : public ZControl {
 public:
  static constexpr int32_t kMinimumSide = 10;

  ZTextWindow(ZControl* parent, const ZString& name, bool withTextButton = false, bool buttonAtRight = true,
              int32_t buttonElement = 0, int32_t buttonWidth = 40, int32_t buttonHeight = 16);
  ~ZTextWindow() override;

  void GetContentSize(int32_t& width, int32_t& height) override;
  void GetResizableDirections(int32_t& bits) override { bits = 3; }
  void PaintContent(ZControlDrawer& drawer) override;

  // One band of the range in the colour (whose alpha it adjusts).
  void PaintBar(ZDrawer& drawer, double from, double to, ZColor color);
  bool IsHorizontal() const;

  void AddItem(ZLevelBar* item) { items_.push_back(item); }
  void RemoveItem(ZLevelBar* item);
  const std::vector<ZLevelBar*>& Items() const { return items_; }
  ZButton* TextButton() const { return textButton_; }

  double rangeMin = 0.0;
  double rangeMax = 1.0;
  int32_t segmentSize = 0;
  int32_t orientation = 0;
  // The text button's clicks, with its payload.
  ZEvent<ZControlNotice> Clicked;

 private:
  void OnTextClick(ZControlNotice* notice);

  ZButton* textButton_ = nullptr;
  std::vector<ZLevelBar*> items_;
};
