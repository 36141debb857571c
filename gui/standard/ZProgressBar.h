// The progress bar (element "progressbar"): the style paints the bar from
// the fraction the control reports, the control paints the percentage on
// top.
//
//   GetFraction  (x - minimum) / (maximum - minimum), kept within 0..1 for
//                the painter; 1 for an empty range (maximum equal to
//                minimum, where the division would give 0/0), 0 for a
//                reversed range and for values or ranges that are no
//                numbers
//   percentage   (value - minimum) x 100 / (maximum - minimum), 100 for an
//                empty range, not clamped (150 of 0..100 shows "150%"),
//                rounded half to even and followed by "%"; a value that is
//                no number shows "0%". Centred in the control's font, in
//                the drawer's colour 1 whose alpha the style's metric 46
//                scales
//   size         the text "100%" in the control's font; resizable
//                horizontally only
//
// User-interface thread.
#pragma once

#include "core/ZString.h"
#include "gui/controls/ZControl.h"

class ZProgressBar : public ZControl {
 public:
  explicit ZProgressBar(ZControl* parent = nullptr, const ZString& name = ZString("IDNotDefined"));

  void ReadDescription(ZDataNode& node) override;
  void GetContentSize(int32_t& width, int32_t& height) override;
  void GetResizableDirections(int32_t& bits) override { bits = 0x01; }
  void PaintContent(ZControlDrawer& drawer) override;
  void ExportHelpInfo(ZDataNode& node) override;
  bool IsItemView() override { return true; }

  double GetFraction(double x) const;
  double GetFraction() const { return GetFraction(Value); }
  // The text painted over the bar.
  ZString PercentText() const;

  double Minimum = 0.0;
  double Maximum = 100.0;
  double Value = 0.0;
};
