/*
 * Draws one period of a signal generator's waveform and lets the mouse edit the phase behind the
 * Phase pointer. PaintContent has the generator render into copy_, adds guard samples around that
 * period, and reads it back through table_ with RenderShapeSegment, one sample per pixel column.
 * OnEvent turns drags, wheel steps and double clicks into SetPhase calls, which clamp, store and
 * run the change handler. While Phase is null, no event edits anything and presses, moves and
 * wheel turns go to ZControl.
 */
#include "gui/graphedit/ZSignalGeneratorViewer.h"

#include <algorithm>
#include <cmath>

#include "core/ZValueText.h"
#include "graphics/ZControlDrawer.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZExecuteOnChange.h"
#include "modulation/ZPhaseShapeRenderer.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "system/ZScratchBufferPool.h"

namespace signal_viewer {

constexpr int32_t kNoBackgroundType = 1;
constexpr int32_t kMinimalHeight = 92;
constexpr int32_t kMargin = 5;
constexpr int32_t kStackSamples = 1024;
constexpr uint8_t kModifierBits = 0x70;
constexpr uint8_t kBottomAligned = 0x12;  // centred, one line at the bottom

ZColor WithAlpha(ZColor c, int32_t alpha) {
  c.SetAlpha(static_cast<uint8_t>(std::clamp(alpha, 0, 255)));
  return c;
}

}  // namespace signal_viewer

double RenderShapeSegment(const WavetableRef* table, int32_t type, float* out, double phase, double increment,
                          double parameter, double parameterIncrement, int32_t count, bool cubic) {
  // With nothing to render, out is left untouched and the caller gets the phase's fractional part,
  // so 1.25 comes back as 0.25.
  if (count <= 0) return phase - std::floor(phase);
  if (type == 0)
    return (cubic ? zkernel::RenderWavetableOscillatorCubic : zkernel::RenderWavetableOscillatorLinear)(
        table, out, phase, increment, count);
  // The phases and (when the parameter moves) its values, on the stack up
  // to 1024 samples, else from the scratch pool.
  float stackPhases[signal_viewer::kStackSamples];
  float stackValues[signal_viewer::kStackSamples];
  ZScopedScratchBuffer phaseBuffer, valueBuffer;
  const bool large = count > signal_viewer::kStackSamples;
  float* phases = large ? phaseBuffer.Acquire(4 * count) : stackPhases;
  const double next = zkernel::RenderPhasor(phases, phase, increment, count);
  float one = static_cast<float>(parameter);
  float* values = &one;
  int32_t shift = 30;  // every sample reads the one value
  if (std::fabs(parameterIncrement) >= 1e-10) {
    values = large ? valueBuffer.Acquire(4 * count) : stackValues;
    double v = parameter;
    // Only the stored value is clamped; v runs on. From 0.75 with an increment of 0.125 the values
    // are 0.75, 0.875, 1, 1 and so on.
    for (int32_t i = 0; i < count; ++i, v += parameterIncrement) values[i] = static_cast<float>(std::clamp(v, 0.0, 1.0));
    shift = 0;
  }
  SelectPhaseShapeRenderer(table, static_cast<uint32_t>(type), out, values, phases, shift, count, cubic);
  return next;
}

ZSignalGeneratorViewer::ZSignalGeneratorViewer(ZControl* parent, const ZString& name, ZSignalGenerator& generator)
    : ZControl(parent, name), generator_(&generator) {
  ControlType = signal_viewer::kNoBackgroundType;
  TabStop = false;
  // table_ points into this object's own array, one past its start, so that index -1 is a valid
  // read.
  table_.samples = copy_ + 1;
}

void ZSignalGeneratorViewer::GetContentSize(int32_t& width, int32_t& height) {
  ZStyles* style = GetStyle();
  width = 1;
  height = style != nullptr ? style->ScaleY(signal_viewer::kMinimalHeight) : signal_viewer::kMinimalHeight;
}

void ZSignalGeneratorViewer::PaintContent(ZControlDrawer& drawer) {
  using namespace signal_viewer;
  const ZRect r{0, 0, Width() - 1, Height() - 1};
  if (r.right < r.left || r.bottom < r.top) return;
  const ZColor k = drawer.GetColor(1);
  const int32_t a = k.Alpha();
  const int32_t mid = (r.top + r.bottom) / 2;
  drawer.Line(ZPoint{r.left + kMargin, mid}, ZPoint{r.right - kMargin, mid},
              ZPen{WithAlpha(k, std::min((a + 1) * 5 / 16, 127)), 1, kDrawAlphaBlend});

  // The edited settings' period, with its guards for the readers.
  generator_->RenderInto(copy_ + 1);
  // The period fills indices 1 to kWavetableLength. Its last sample goes before it and its first
  // two after it, so interpolation across either end sees a seamless loop. This has to follow
  // RenderInto, or the guards would hold the previous paint's samples.
  copy_[0] = copy_[kWavetableLength];
  copy_[kWavetableLength + 1] = copy_[1];
  copy_[kWavetableLength + 2] = copy_[2];

  // These limits give n >= 1 and amplitude >= 1, so 1.0 / n below never divides by zero.
  if (r.right - r.left - 1 >= 9 && r.bottom - r.top - 1 >= 10) {
    const int32_t n = r.right - r.left - 9;
    float stack[kStackSamples];
    ZScopedScratchBuffer pooled;
    float* samples = n > kStackSamples ? pooled.Acquire(4 * n) : stack;
    // An increment of 1 / n spreads exactly one period over the n columns, which run from left + 5
    // to right - 5.
    RenderShapeSegment(&table_, RenderType, samples, 0.0, 1.0 / n, RenderParameter, 0.0, n, false);
    const int32_t amplitude = (r.bottom - r.top - 9) / 2;
    // At a height of 92, bottom is 91, amplitude 41 and base 45: a sample of 1 lands on row 4 and
    // -1 on row 86, both kMargin inside the edges.
    const int32_t base = r.bottom - amplitude - kMargin;
    polyline_.SetCount(n);
    for (int32_t i = 0; i < n; ++i)
      polyline_[i] = ZPointF{static_cast<double>(r.left + kMargin + i), base - samples[i] * static_cast<double>(amplitude)};
    const ZColor fill = WithAlpha(k, (a + 1) * 100 / 256);
    drawer.PaintHorizontalGraph(polyline_, mid, fill, fill, kDrawAlphaBlend, ZPoint{0, 0});
    drawer.PaintHorizontalPolyLine(polyline_, ZPen{k, drawer.GetMetric(3), kDrawAlphaBlend}, ZPoint{0, 0});
  }

  double p = generator_->HighlightPosition;
  if (ZSignalGenerator::ShowHighlightPosition.load() && p >= 0.0) {
    // A negative position shows no marker. Beyond 1 only the fraction counts, 1.25 being drawn at
    // 0.25, while exactly 1 stays at the right end.
    if (p > 1.0) p -= std::floor(p);
    const int32_t x = r.left + kMargin + static_cast<int32_t>(std::nearbyint((r.right - r.left - 9) * p));
    const int32_t faded = (a + 1) * 200 / 256;
    drawer.FillRectangle(ZRect{x, r.top + 1, x, r.bottom - 1}, WithAlpha(k, std::min((faded + 1) * 100 / 256, 127)),
                         kDrawAlphaBlend);
  }

  // The depth the render used: none without a custom sample.
  const double depth = generator_->CustomSample ? generator_->Settings.CustomDepth : 0.0;
  if (depth > 1e-8) {
    ZString text("Custom sample depth: ");
    text.Append(FormatPercent(depth));
    drawer.AlignedTextOut(drawer.GetFont(0), ZRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, text,
                          kBottomAligned, drawer.GetColor(2), kDrawAlphaBlend);
  }
}

// Callers check Phase for null first. The change handler runs on each call, even if clamping left
// the value as it was.
void ZSignalGeneratorViewer::SetPhase(double phase) {
  *Phase = std::clamp(phase, -1.0, 1.0);
  ExecuteOnChange(*this);
}

int32_t ZSignalGeneratorViewer::OnEvent(const ZControlEvent& event) {
  switch (event.type) {
    case ZControlEvent::kLeftDown:
      dragging_ = Phase != nullptr;
      if (!dragging_) break;
      anchor_ = ZPoint{event.x, event.y};
      return 1;
    case ZControlEvent::kLeftUp:
      if (Phase == nullptr) break;
      dragging_ = false;
      return 1;
    case ZControlEvent::kLeftDoubleClick:
      if (Phase == nullptr) break;
      SetPhase(0.0);
      return 1;
    case ZControlEvent::kMove: {
      if (!dragging_ || Phase == nullptr) break;
      // The full width is worth a phase of 1: 50 pixels on a 200 pixel control add 0.25. The
      // distance counts from anchor_, so pointer or anchor must be moved afterwards or the same
      // pixels would be added again. A move that lands on the anchor adds 0 and moves neither.
      SetPhase(*Phase + static_cast<double>(event.x - anchor_.x) / Width());
      const ZPoint at{event.x, event.y};
      if (at.x != anchor_.x || at.y != anchor_.y) {
        // A touch or pen contact is never warped: the anchor follows it.
        const bool touch = event.touch > 0;
        SetMousePosition(anchor_, touch);
        if (touch) anchor_ = at;
      }
      return 1;
    }
    case ZControlEvent::kWheel: {
      if (Phase == nullptr || (event.modifiers & signal_viewer::kModifierBits) != 0) break;
      const int32_t d = event.value;
      // A full notch is 120, so -240 gives -2 steps and a phase change of -0.02. Smaller non-zero
      // deltas still count as one step in their direction.
      const int32_t steps = std::abs(d) >= 120 ? d / 120 : (d > 0) - (d < 0);
      SetPhase(*Phase + steps * 0.01);
      return 1;
    }
    default:
      break;
  }
  return ZControl::OnEvent(event);
}

int32_t ZSignalGeneratorViewer::GetCursorAt(ZPoint point) {
  if (dragging_) return kNoCursor;
  if (Phase != nullptr) return kSizeArrows;
  return ZControl::GetCursorAt(point);
}
