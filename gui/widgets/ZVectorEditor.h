// The vector editor: a small square control editing a direction, a unit
// vector of two doubles (or the zero vector). It draws a circle and a line
// from its centre in the vector's direction; pressing and dragging the
// left button points the vector at the mouse, a press on the centre gives
// the zero vector. The pair can live outside the control.
//
//   SetVector (x, y)   the pair from outside (description, state): within
//       1e-10 of the stored pair nothing happens; else stored normalised and
//       repainted, without a change notice. A pair that is not finite is
//       refused and the vector keeps its value.
//   "value"            "x,y" or "x;y"
//   state              "x" and "y"
//   the mouse          each change stored and Changed posted deferred
//
// Radius: half the shorter client side; the line in style colour 1, the
// circle and the centre dot in it at alpha ((a + 1) x 120) >> 8.
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "gui/controls/ZControl.h"

class ZVectorEditor : public ZControl {
 public:
  static constexpr uint8_t kYUp = 0x01;
  static constexpr int32_t kDisplayType = 5;

  // outside: two doubles that hold the vector from now on (they must
  // outlive the control), or null for the own pair.
  ZVectorEditor(ZControl* parent, const ZString& name, double* outside = nullptr);

  void ReadDescription(ZDataNode& node) override;
  void GetContentSize(int32_t& width, int32_t& height) override;
  void PaintContent(ZControlDrawer& drawer) override;
  void ExportHelpInfo(ZDataNode& node) override;
  int32_t OnEvent(const ZControlEvent& event) override;
  bool SaveState(ZDataNode& node) override;
  void LoadState(ZDataNode& node) override;

  // False when refused (not finite).
  bool SetVector(double x, double y);
  double X() const { return pair_[0]; }
  double Y() const { return pair_[1]; }
  int32_t Radius() const;

  uint8_t VectorFlags = 0;
  bool VectorChanged = true;

 private:
  double own_[2] = {0.0, 0.0};
  double* pair_ = own_;
};
