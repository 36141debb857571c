// The panel's menu: a selector showing the current item of a list value
// as text over an optional picture. Click bands at its ends, the right
// button, the wheel and the Up and Down keys step the item; a press
// between the bands (or Enter) opens the value's list.
//
//   ReadTemplate  the font template, "image" and "imagedisabled" (the
//                 control then takes the largest picture's size, else the
//                 required "size"), "colorbg", "corner", "contentcorner",
//                 the bands "arrowwidth" and "arrowheight" (vertical when
//                 positive), the alphas, "showarrows" with its colours and
//                 geometry, "clickswitch", "hidecategory" and "resize"
//   stepped values  a value that is no list steps over its bound
//                 parameter's steps (a stepped macro's) by the same rules,
//                 and its drop-down list shows those steps by name
//   clicks        with "clickswitch" a left click goes to the next item and
//                 a right click to the previous, wrapping round; otherwise
//                 the bands step by one and stop at the ends, a right click
//                 is the reset gesture
//   wheel         one item for up to three notches, a quarter of the
//                 notches beyond (a delta below a notch counts as one),
//                 stopping at the ends
//   painting      background, picture (nine-patch by "corner"), the item
//                 text (after " # " only with "hidecategory"), the arrows
//
// The value's change is told to the owner (ExecuteOnChange) only when the
// item moved, except for the wrapping click steps, which always tell it.
// Geometry in layout pixels times ScaleX and ScaleY. User-interface thread.
#pragma once

#include <cstdint>

#include "gui/controls/ZValueControl.h"
#include "gui/editor/templates/ZFontTemplate.h"
#include "gui/editor/templates/ZTemplateReading.h"

class ZMenuTemplate : public ZValueControl {
 public:
  ZMenuTemplate(ZControl* parent, const ZString& name, ZValuePart* value);

  void PaintContent(ZControlDrawer& drawer) override;
  // Nothing behind the picture: the content control's fill for an
  // inverted look (a light parent) would cover the panel's background.
  bool PaintBackground(ZControlDrawer&) override { return true; }
  int32_t OnEvent(const ZControlEvent& event) override;
  int32_t GetCursorAt(ZPoint point) override;
  virtual void ReadTemplate(ZDataNode& element, ZImageRegistry* registry);

  // The text shown for the current item.
  ZString ShownText() const;

  // The drop-down list of a value that is no list (a stepped macro's)
  // holds its bound parameter's steps, each by the value's text at its
  // position; choosing one moves the value there.
  int32_t MenuItemCount() const override;
  ZControlContentRef MenuItemContent(int32_t i) const override;
  void SelectMenuItem(int32_t i) override;

  ZFontTemplate FontTemplate;
  ZImageSeries Image, ImageDisabled;
  int32_t ArrowWidth = 0;
  int32_t ArrowHeight = 0;
  double ScaleX = 1.0;
  double ScaleY = 1.0;
  ZColor BackgroundColor{0u};
  ZPoint Corner{0, 0};
  ZPoint ContentCorner{0, 0};
  double Resize = 1.0;
  uint8_t DisabledAlpha = 30;
  uint8_t BitmapAlpha = 255;
  bool ShowArrows = false;
  bool ClickSwitch = false;
  bool HideCategory = false;
  ZColor ArrowColor{0xFFFFFFFFu};
  ZColor ArrowFillColor{0xFFFFFFFFu};
  int32_t ArrowX = 0;
  int32_t ArrowW = 0;
  int32_t ArrowH = 0;

 private:
  // -1 before the first band, 1 past the last, 0 between (or no bands).
  int32_t BandAt(ZPoint point) const;
  // The wrapping click steps.
  void StepWrapping(int32_t delta);
  // StepBy (or the wheel's WheelStep) of a list value; repaints and tells
  // the owner only when the item moved.
  void StepListed(int32_t k, bool wheel);
  // k steps of a stepped value that is no list (a stepped macro's), its
  // count the bound parameter's when the value has none, stopping at the
  // ends; whether it moved.
  bool StepSteps(int32_t k);
  // The value's own item count, else its bound parameter's.
  int32_t StepCount() const;
  bool EnterOpensList() const;
  void PaintArrow(ZDrawer& drawer, ZPoint tip, int32_t length, int32_t half, uint8_t enabledAlpha);
};
