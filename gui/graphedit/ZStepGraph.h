// The step graph of the step sequencer: a row of count steps over the
// graph's unit range (step i covers [i / count, (i + 1) / count)), each a
// bar from the default value to its value within [minimum, maximum].
//
//   ZBarGraph   the bars and their editing: a left drag sets the step
//               under the pointer (snapped to the quantization's levels
//               when there are 2 or more); with Ctrl the step first pressed
//               is locked and moves by 0.001 of the range per pixel, the
//               pointer put back; a right click with Ctrl alone resets the
//               step (the global swap option turns the rule round), other
//               right clicks open "Default value" / "Help"; a right drag
//               with the reset gesture resets every step it crosses; focus
//               lost clears every pointer. Values are stored rounded to
//               single precision; each change fires Changed with the step
//               and repaints. Bars are painted only with at least one pixel
//               a step, even steps at 100 and odd at 80 of (a + 1) / 256
//               unless one opacity is asked for
//   ZStepGraph  the step sequencer's graph: with a signal generator its
//               rendered step cycle (8192 samples, each column the largest
//               sample since the last) filled to the zero line and outlined
//               in the graph's colour; without one the bars
//
// Pointer numbers outside 0..15 are ignored. User-interface thread.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ZEvent.h"
#include "graphics/ZDrawer.h"
#include "gui/ZGraph.h"

class ZControl;

// Changed: the step that changed.
struct ZStepGraphChange {
  ZPendingEventList* list;
  void* sender;
  int32_t index;
};

class ZBarGraph : public ZGraph {
 public:
  static constexpr uint8_t kStepsAlongX = 0x01;
  static constexpr uint8_t kUniformOpacity = 0x02;
  static constexpr int32_t kPointerCount = 16;

  struct PointerState {
    bool leftDrag = false;
    bool rightButton = false;
    int32_t lockedStep = -1;
  };

  ZBarGraph();
  ~ZBarGraph() override = default;

  void Paint(ZGraphView& view, ZDrawer& drawer) override;
  bool OnEvent(ZGraphView& view, const ZControlEvent& event) override;
  int32_t GetCursorAt(ZGraphView& view, ZPoint point) override;
  void ResetBar(ZGraphView& view, int32_t step);

  // The step under a view point, -1 for none.
  int32_t StepAt(ZGraphView& view, ZPoint p) const;
  const PointerState& Pointer(int32_t n) const { return pointers_[n]; }

  double* Values = nullptr;
  int32_t* Count = nullptr;
  int32_t* Types = nullptr;
  int32_t SelectedType = -1;
  double Minimum = -1.0;
  double Maximum = 1.0;
  double DefaultValue = 0.0;
  int32_t Quantization = 1;
  int32_t OpacityColorIndex = 1;
  int32_t FillColorIndex = 4;
  uint8_t OpacityFactor = 220;
  uint8_t BarFlags = kStepsAlongX | kUniformOpacity;
  // Whether the right-click rule is turned round (the framework's option).
  bool SwapResetGesture = false;
  ZEvent<ZStepGraphChange> Changed;

 protected:
  double UnitX(ZGraphView& view, int32_t px) const;
  double UnitY(ZGraphView& view, int32_t py) const;
  double PixelX(ZGraphView& view, double unit) const;
  double PixelY(ZGraphView& view, double unit) const;

 private:
  void SetStep(ZGraphView& view, int32_t step, double value);
  bool Drag(ZGraphView& view, PointerState& state, ZPoint p, uint8_t modifiers);
  void RightAction(ZGraphView& view, int32_t step, uint8_t modifiers);

  PointerState pointers_[kPointerCount];
  ZPoint reference_{0, 0};
};

class ZSignalGenerator;

class ZStepGraph : public ZBarGraph {
 public:
  static constexpr int32_t kCycleLength = 8192;

  ZStepGraph() = default;
  void Paint(ZGraphView& view, ZDrawer& drawer) override;
  // The columns' points of the last generator paint, in view pixels.
  const ZPointFArray& Outline() const { return outline_; }

  ZSignalGenerator* Generator = nullptr;

 private:
  std::vector<float> cycle_;
  ZPointFArray outline_;
};
