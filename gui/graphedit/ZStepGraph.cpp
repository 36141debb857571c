/*
 * Paints a row of step values as bars and edits them by pointer; with a Generator set, ZStepGraph
 * paints the generator's rendered cycle instead of the bars. Pixels and values meet in a 0..1 unit
 * space: UnitX and UnitY lead from the pointer to it, PixelX and PixelY back to the plot, all four
 * through the view's zoom. OnEvent keeps button state per pointer and passes left drags to Drag
 * and right presses to RightAction. Both end in SetStep, which stores the step, fires Changed and
 * asks for a repaint.
 */
#include "gui/graphedit/ZStepGraph.h"

#include <algorithm>
#include <cmath>

#include "graphics/ZDrawer.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/graphedit/ZDefaultValueMenu.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "core/ZSharedValue.h"

namespace step_graph {

constexpr uint8_t kCtrl = 0x10, kAlt = 0x20, kShift = 0x40;

// Null for a view that is not a ZGraphEditor. The callers then use fallback colours and do without
// the repaint, the pointer warp and the default value menu.
ZGraphEditor* Editor(ZGraphView& view) { return dynamic_cast<ZGraphEditor*>(&view); }

// The view's zoom limits are optional pointers; a null one means that end is not zoomed.
double Start(const double* v, double fallback) { return v != nullptr ? *v : fallback; }

}  // namespace step_graph

ZBarGraph::ZBarGraph() { flags |= kInteractive; }

// Inverse of PixelX. With a plot from 100 to 300 and a zoom of 0.5..1, pixel 200 gives 0.5 + 0.5 *
// 0.5 = 0.75. Results outside the zoomed range are possible, as px is not clamped. The minimum
// width of 1 avoids a division by zero.
double ZBarGraph::UnitX(ZGraphView& view, int32_t px) const {
  const double a = step_graph::Start(view.zoomXStart, 0.0), b = step_graph::Start(view.zoomXEnd, 1.0);
  const double w = std::max(1, view.plot.right - view.plot.left);
  return a + (px - view.plot.left) / w * (b - a);
}

double ZBarGraph::UnitY(ZGraphView& view, int32_t py) const {
  const double a = step_graph::Start(view.zoomYStart, 0.0), b = step_graph::Start(view.zoomYEnd, 1.0);
  const double h = std::max(1, view.plot.bottom - view.plot.top);
  return a + (view.plot.bottom - py) / h * (b - a);
}

double ZBarGraph::PixelX(ZGraphView& view, double unit) const {
  const double a = step_graph::Start(view.zoomXStart, 0.0), b = step_graph::Start(view.zoomXEnd, 1.0);
  return view.plot.left + (unit - a) / (b - a) * (view.plot.right - view.plot.left);
}

// Units grow upwards while pixels grow downwards, hence the subtraction from the bottom. The
// zoom's start and end must differ.
double ZBarGraph::PixelY(ZGraphView& view, double unit) const {
  const double a = step_graph::Start(view.zoomYStart, 0.0), b = step_graph::Start(view.zoomYEnd, 1.0);
  return view.plot.bottom - (unit - a) / (b - a) * (view.plot.bottom - view.plot.top);
}

int32_t ZBarGraph::StepAt(ZGraphView& view, ZPoint p) const {
  const int32_t count = Count != nullptr ? *Count : 0;
  if (count < 1) return -1;
  const double n = UnitX(view, p.x);
  // With 8 steps, unit 0.3 gives 2.4 and so step 2. Unit 1.0 gives 8, which is past the last step
  // and becomes -1.
  const double step = std::trunc(count * n);
  return step < 0.0 || step >= count ? -1 : static_cast<int32_t>(step);
}

void ZBarGraph::Paint(ZGraphView& view, ZDrawer& drawer) {
  const int32_t count = Count != nullptr ? *Count : 0;
  if (count < 1 || Values == nullptr) return;
  const double span = step_graph::Start(view.zoomXEnd, 1.0) - step_graph::Start(view.zoomXStart, 0.0);
  // Bars narrower than one pixel are not drawn at all. A 201 pixel plot with 400 steps has 0.5
  // pixels per bar; zoomed to a quarter of the range it has 2 and the bars appear.
  if ((view.plot.right - view.plot.left - 1) / span / count < 1.0) return;
  const ZRect inner{view.plot.left + 1, view.plot.top + 1, view.plot.right - 1, view.plot.bottom - 1};
  const ZRect saved = drawer.GetClipRect();
  const ZRect area = ZRect::Intersect(saved, inner);
  if (area.left > area.right || area.top > area.bottom) return;
  drawer.SetClipRect(area);
  ZGraphEditor* editor = step_graph::Editor(view);
  const ZColor opacity = editor != nullptr ? editor->GetStyleColor(OpacityColorIndex) : ZColor(0xFFFFFFFFu);
  const ZColor fill = editor != nullptr ? editor->GetStyleColor(FillColorIndex) : ZColor(0xFF808080u);
  const uint32_t a = ((opacity.Alpha() + 1u) * OpacityFactor) / 256u;
  const double range = Maximum - Minimum;
  // An empty value range puts each value at unit 0 instead of dividing by zero.
  const auto unitOf = [&](double v) { return range != 0.0 ? (v - Minimum) / range : 0.0; };
  const int32_t base = static_cast<int32_t>(PixelY(view, unitOf(DefaultValue)));
  for (int32_t i = 0; i < count; ++i) {
    // Without kUniformOpacity, even and odd steps alternate in strength: an a of 255 gives alpha
    // 100 and 80.
    const uint32_t alpha = (BarFlags & kUniformOpacity) != 0 ? a : ((i % 2 == 0 ? 100u : 80u) * (a + 1)) / 256u;
    int32_t left = static_cast<int32_t>(PixelX(view, static_cast<double>(i) / count));
    int32_t right = static_cast<int32_t>(PixelX(view, static_cast<double>(i + 1) / count)) - 1;
    // Rectangles include their right and bottom pixels. Bars of 3 pixels or more give up one on
    // each side as a gap, so 10..19 becomes 11..18; thinner ones keep their full width to stay
    // visible.
    if (right - left + 1 >= 3) {
      ++left;
      --right;
    }
    const int32_t top = static_cast<int32_t>(PixelY(view, unitOf(LoadShared(Values[i]))));
    // Bars grow from the DefaultValue line, up or down, so the two ends must be put in order.
    ZRect bar{left, std::min(top, base), right, std::max(top, base)};
    bar = ZRect::Intersect(bar, area);
    if (bar.left > bar.right || bar.top > bar.bottom) continue;
    drawer.FillRectangle(bar, ZColor((fill.Word() & 0x00FFFFFFu) | alpha << 24), kDrawAlphaBlend);
  }
  // The early returns all come before SetClipRect, so the caller's clip is restored on each path
  // that changed it.
  drawer.SetClipRect(saved);
}

// The step must be in range and Values non-null; nothing is checked here. Type and value are both
// stored before Changed runs, so a listener already reads the new step.
void ZBarGraph::SetStep(ZGraphView& view, int32_t step, double value) {
  // A generator's step values and types are what its host parameters
  // write beside this and (the types, its one copy) what a render on the
  // audio thread reads: one relaxed atomic store each.
  if (Types != nullptr && SelectedType >= 0) StoreShared(Types[step], SelectedType);
  // The round trip through float keeps only single precision: 0.1 is stored as about 0.1000000015.
  StoreShared(Values[step], static_cast<double>(static_cast<float>(value)));
  ZStepGraphChange change{nullptr, this, step};
  Changed.ExecuteImmediately(&change);
  if (ZGraphEditor* editor = step_graph::Editor(view)) editor->Invalidate();
}

// Goes through SetStep, so a reset also writes SelectedType when Types is set.
void ZBarGraph::ResetBar(ZGraphView& view, int32_t step) {
  const int32_t count = Count != nullptr ? *Count : 0;
  if (step < 0 || step >= count || Values == nullptr) return;
  SetStep(view, step, DefaultValue);
}

bool ZBarGraph::Drag(ZGraphView& view, PointerState& state, ZPoint p, uint8_t modifiers) {
  const int32_t under = StepAt(view, p);
  const double range = Maximum - Minimum;
  // With Ctrl the drag is relative and sticks to the first step it met, even when the pointer
  // leaves that bar. Each pixel is worth a thousandth of the range: 10 pixels up in -1..1 add
  // 0.02. Sideways movement alone writes nothing.
  if ((modifiers & step_graph::kCtrl) != 0) {
    if (state.lockedStep < 0) state.lockedStep = under;
    if (state.lockedStep < 0) return false;
    const int32_t d = reference_.y - p.y;
    if (d == 0) return true;
    const double value = std::clamp(LoadShared(Values[state.lockedStep]) + d * 0.001 * range, Minimum, Maximum);
    if (p.x != reference_.x || p.y != reference_.y) {
      if (ZGraphEditor* editor = step_graph::Editor(view)) {
        // The next distance is measured from the position the editor returns.
        reference_ = editor->SetMousePosition(reference_);
      }
    }
    SetStep(view, state.lockedStep, value);
    return true;
  }
  if (under < 0) return false;
  double value = std::clamp(Minimum + UnitY(view, p.y) * range, Minimum, Maximum);
  // Snaps to evenly spaced levels that include both ends. With 5 levels over 0..1, 0.3 becomes
  // 1.2, rounds to 1 and yields 0.25. Below 2 the value stays continuous.
  if (Quantization >= 2 && range != 0.0)
    value = Minimum + std::nearbyint((value - Minimum) * (Quantization - 1) / range) * range / (Quantization - 1);
  SetStep(view, under, value);
  return true;
}

void ZBarGraph::RightAction(ZGraphView& view, int32_t step, uint8_t modifiers) {
  if (step < 0) return;
  const bool ctrlAlone = (modifiers & (step_graph::kCtrl | step_graph::kAlt | step_graph::kShift)) == step_graph::kCtrl;
  // By default Ctrl alone resets the bar at once and any other combination opens the menu;
  // SwapResetGesture exchanges the two. A menu result of 1 also resets.
  if (ctrlAlone != SwapResetGesture) {
    ResetBar(view, step);
    return;
  }
  if (ZGraphEditor* editor = step_graph::Editor(view); editor != nullptr && RunDefaultValueMenu(*editor) == 1)
    ResetBar(view, step);
}

bool ZBarGraph::OnEvent(ZGraphView& view, const ZControlEvent& event) {
  const int32_t count = Count != nullptr ? *Count : 0;
  if (count < 1 || Values == nullptr) return false;
  // The touch number indexes pointers_, so it is checked before use.
  if (event.touch < 0 || event.touch >= kPointerCount) return false;
  ZGraphEditor* editor = step_graph::Editor(view);
  const ZPoint p = editor != nullptr ? editor->EventPoint(event) : ZPoint{event.x, event.y};
  PointerState& state = pointers_[event.touch];
  switch (event.type) {
    case ZControlEvent::kLeftDown:
      state.leftDrag = true;
      // Forgetting the locked step lets a new Ctrl drag pick its own bar.
      state.lockedStep = -1;
      reference_ = p;
      return Drag(view, state, p, event.modifiers);
    case ZControlEvent::kLeftUp:
      if (!state.leftDrag) return false;
      state.leftDrag = false;
      return true;
    case ZControlEvent::kRightDown:
      state.rightButton = true;
      RightAction(view, StepAt(view, p), event.modifiers);
      return true;
    case ZControlEvent::kRightUp:
      if (!state.rightButton) return false;
      state.rightButton = false;
      return true;
    case ZControlEvent::kRightDoubleClick:
      if (!state.rightButton) return false;
      RightAction(view, StepAt(view, p), event.modifiers);
      return true;
    // A left drag takes precedence. With the right button held, each move repeats the action on
    // the step now under the pointer, so a reset gesture can sweep over several bars.
    case ZControlEvent::kMove:
      if (state.leftDrag) return Drag(view, state, p, event.modifiers);
      if (!state.rightButton) return false;
      RightAction(view, StepAt(view, p), event.modifiers);
      return true;
    case ZControlEvent::kFocusLost:
      // The button-up events may never arrive after this, so the drags of all pointers end here.
      for (PointerState& s : pointers_) s = PointerState{};
      return false;
    default:
      return false;
  }
}

int32_t ZBarGraph::GetCursorAt(ZGraphView& view, ZPoint point) {
  (void)point;
  if (!pointers_[0].leftDrag && !pointers_[0].rightButton) return 0;
  ZGraphEditor* editor = step_graph::Editor(view);
  const uint8_t keys = editor != nullptr ? editor->GetKeyModifiers() : 0;
  return (keys & step_graph::kCtrl) != 0 ? 13 : 6;
}

void ZStepGraph::Paint(ZGraphView& view, ZDrawer& drawer) {
  if (Generator == nullptr) {
    ZBarGraph::Paint(view, drawer);
    return;
  }
  cycle_.resize(kCycleLength);
  Generator->RenderSteps(Generator->Settings, cycle_.data(), 1.0);
  const ZRect saved = drawer.GetClipRect();
  const ZRect area = ZRect::Intersect(saved, view.plot);
  if (area.left > area.right || area.top > area.bottom) return;
  const int32_t width = std::max(1, view.plot.right - view.plot.left);
  outline_.SetCount(0);
  int32_t previous = -1;
  for (int32_t x = area.left; x <= area.right; ++x) {
    // The product is taken in 64 bits so that it cannot overflow. The plot's right edge would give
    // kCycleLength itself, hence the limit to the last sample.
    const int32_t k = std::min(kCycleLength - 1, static_cast<int32_t>((int64_t{x - view.plot.left} * kCycleLength) / width));
    float v = cycle_[static_cast<size_t>(std::max(k, 0))];
    // Where a column spans several samples, it shows the highest of those since the previous
    // column, so a narrow peak is not skipped. After sample 4, a column at sample 8 looks at 5 to
    // 8.
    if (previous >= 0 && k > previous + 1)
      v = *std::max_element(cycle_.begin() + previous + 1, cycle_.begin() + k + 1);
    previous = k;
    const double clamped = std::clamp(static_cast<double>(v), -1.0, 1.0);
    outline_.Add(ZPointF{static_cast<double>(x), PixelY(view, (clamped + 1.0) / 2.0)});
  }
  drawer.SetClipRect(area);
  ZGraphEditor* editor = step_graph::Editor(view);
  ZColor color = editor != nullptr ? GetDrawColor(view, drawer) : ZColor(0xFFFFFFFFu);
  const uint32_t o = std::max<uint32_t>(1, color.Alpha());
  const uint32_t rgb = color.Word() & 0x00FFFFFFu;
  // Unit 0.5 is a signal value of 0, so the filled area extends from the zero line both ways.
  const int32_t base = static_cast<int32_t>(std::lround(PixelY(view, 0.5)));
  drawer.PaintHorizontalGraph(outline_, base, ZColor(rgb | (((o + 1) * 100) / 256) << 24),
                              ZColor(rgb | (((o + 1) * 100) / 256) << 24), kDrawAlphaBlend, ZPoint{0, 0});
  drawer.PaintHorizontalPolyLine(outline_, ZPen{ZColor(rgb | o << 24), 1, kDrawAlphaBlend}, ZPoint{0, 0});
  drawer.SetClipRect(saved);
}
