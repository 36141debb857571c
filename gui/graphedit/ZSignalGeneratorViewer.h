// The signal generator editor's preview ("Viewer"): one period of the
// waveform the generator's edited settings produce, as a filled curve
// around a centre line, with the playing position's marker (while the
// process-wide ShowHighlightPosition is on) and the custom sample's depth
// as text. Dragging it sideways, turning the wheel over it or a double
// click edits the phase it points at (the generator's, -1..1; null leaves
// the control passive). Control type "nobackground", out of the tab
// order, at least 92 pixels high in the style's scale.
//
//   RenderShapeSegment  a wavetable read (type 0: the linear or cubic
//                       table kernels on a 32-bit fixed-point phase) or a
//                       shaped read of it (other types: the phase-shape
//                       renderers over a phase ramp and the parameter's
//                       values); returns the phase after the last sample
//
// Painting renders the edited settings with RenderInto into the control's
// own table copy (never a table the audio thread reads), so it may run
// beside a table render. A mouse drag puts the pointer back where it
// started after every move, so it never meets the screen's edge; a touch
// or pen drag never moves the pointer. User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "dsp/kernels/ZWavetableKernels.h"
#include "graphics/ZDrawer.h"
#include "gui/controls/ZControl.h"

class ZSignalGenerator;

double RenderShapeSegment(const WavetableRef* table, int32_t type, float* out, double phase, double increment,
                          double parameter, double parameterIncrement, int32_t count, bool cubic);

class ZSignalGeneratorViewer : public ZControl {
 public:
  static constexpr int32_t kTableCopy = kWavetableLength + 3;
  static constexpr int32_t kNoCursor = 13;
  static constexpr int32_t kSizeArrows = 12;

  ZSignalGeneratorViewer(ZControl* parent, const ZString& name, ZSignalGenerator& generator);

  void GetContentSize(int32_t& width, int32_t& height) override;
  void PaintContent(ZControlDrawer& drawer) override;
  int32_t OnEvent(const ZControlEvent& event) override;
  int32_t GetCursorAt(ZPoint point) override;

  double* Phase = nullptr;
  int32_t RenderType = 0;
  double RenderParameter = 0.0;
  bool Dragging() const { return dragging_; }
  ZPoint Anchor() const { return anchor_; }

 private:
  void SetPhase(double phase);

  ZSignalGenerator* generator_;
  WavetableRef table_;
  ZPointFArray polyline_;
  ZPoint anchor_;
  bool dragging_ = false;
  float copy_[kTableCopy] = {};
};
