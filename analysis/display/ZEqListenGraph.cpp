/*
 * Maps the pointer to a frequency and width, stores them in the equalizer model while a press
 * lasts, and shows the frequency as text. A press sets ListenBandPass, which is the state that
 * lets later moves and the release through. Press and move request a redesign through NeedsUpdate,
 * while the release calls Update directly. The marker at the end converts the same log-frequency
 * range to and from axis positions.
 */
#include "analysis/display/ZEqListenGraph.h"

#include <algorithm>
#include <cmath>

#include "analysis/ZSideChainEqBase.h"
#include "analysis/display/ZEqPointGraph.h"
#include "core/ZLock.h"
#include "core/ZValueText.h"
#include "gui/graphedit/ZGraphEditor.h"

namespace {

// ln 1000 and ln 20: 20 x 1000^n as one exponential.
constexpr double kLnThousand = 6.907755278982137;
constexpr double kLnTwenty = 2.995732273553991;
constexpr double kLn10 = 2.302585092994046;

// A missing bound counts as 0 or 1. The clamp keeps a drag that has left the plot at the nearest
// edge, and a non-finite result becomes 0.
double Fraction(const double* start, const double* end, double at) {
  const double s = start != nullptr ? *start : 0.0;
  const double e = end != nullptr ? *end : 1.0;
  const double n = s + (e - s) * at;
  return std::isfinite(n) ? std::clamp(n, 0.0, 1.0) : 0.0;
}

}  // namespace

ZEqListenGraph::ZEqListenGraph(ZSideChainEqBase* model) : Model(model) {}

// On an unzoomed plot from 0 to 400, x = 200 gives n = 0.5 and about 632 Hz. A plot without width
// or height uses the start of the zoom instead of dividing by zero.
void ZEqListenGraph::ListenAt(const ZGraphView& view, ZPoint p, double& frequency, double& width) {
  const ZRect& plot = view.plot;
  const double w = plot.right - plot.left, h = plot.bottom - plot.top;
  const double n = Fraction(view.zoomXStart, view.zoomXEnd, w != 0.0 ? (p.x - plot.left) / w : 0.0);
  const double m = Fraction(view.zoomYStart, view.zoomYEnd, h != 0.0 ? (plot.bottom - p.y) / h : 0.0);
  frequency = std::exp(n * kLnThousand + kLnTwenty);
  width = m;
}

void ZEqListenGraph::Paint(ZGraphView& view, ZDrawer& /*drawer*/) {
  if (Model == nullptr) return;
  // With auto-listen on, a plain press starts listening, so the point graph's rubber band is
  // switched off here. The setting reaches Points at the next paint.
  if (Points != nullptr) {
    Points->PaintOptions = static_cast<uint8_t>(Model->AutoListenEnabled
                                                    ? Points->PaintOptions & ~ZEqPointGraph::kRubberBandSelection
                                                    : Points->PaintOptions | ZEqPointGraph::kRubberBandSelection);
  }
  if (!Model->ListenBandPass) return;
  ZGraphEditor* editor = dynamic_cast<ZGraphEditor*>(&view);
  if (editor == nullptr) return;
  ZString text = FormatFrequency(Model->ListenFrequency);
  text.Append(ZString("\n"));
  text.Append(FormatNoteName(Model->ListenFrequency));
  editor->SetInfoText(text, 0);
}

bool ZEqListenGraph::OnEvent(ZGraphView& view, const ZControlEvent& event) {
  if (Model == nullptr) return false;
  ZGraphEditor* editor = dynamic_cast<ZGraphEditor*>(&view);
  const ZPoint p = editor != nullptr ? editor->EventPoint(event) : ZPoint{event.x, event.y};
  switch (event.type) {
    case ZControlEvent::kMove:
      if (!Model->ListenBandPass) return false;
      break;
    case ZControlEvent::kLeftUp:
      if (!Model->ListenBandPass) return false;
      {
        ZLockGuard hold(Model->Lock);
        Model->ListenBandPass = false;
      }
      // Called after the guard's scope has closed, with ListenBandPass already false.
      Model->Update();
      if (editor != nullptr) editor->Invalidate();
      return true;
    case ZControlEvent::kLeftDown: {
      if (editor != nullptr) {
        // Checked for the press alone; a drag may leave the client area and still be followed.
        const ZRect& r = editor->ClientRect;
        if (p.x < r.left || p.x > r.right || p.y < r.top || p.y > r.bottom) return false;
      }
      if (!Model->AutoListenEnabled && (event.modifiers & ZControlEvent::kShiftKey) == 0) return false;
      break;
    }
    default:
      return false;
  }
  double frequency = 0.0, width = 0.0;
  ListenAt(view, p, frequency, width);
  {
    ZLockGuard hold(Model->Lock);
    Model->ListenBandPass = true;
    Model->ListenFrequency = frequency;
    Model->ListenWidth = width;
  }
  Model->NeedsUpdate.store(true);
  if (editor != nullptr) editor->Invalidate();
  return true;
}

// The constant is log10(20) / 3. 2000 Hz is held as 3.30103 and gives 0.6667; values outside the
// range stick to an end, so they do not survive a round trip.
double ZEqFrequencyMarker::ValueToAxis(double value) const {
  return std::clamp(value / 3.0 - 0.4336766652213271, 0.0, 1.0);
}

double ZEqFrequencyMarker::AxisToValue(double axis) const {
  return std::clamp(3.0 * axis + ZSideChainEqBase::kMinX, ZSideChainEqBase::kMinX, ZSideChainEqBase::kMaxX);
}

// exp(value x ln 10) is 10 to the value: 3.0 reads as 1000 Hz.
void ZEqFrequencyMarker::FormatValue(ZString& out, ZGraphView& /*view*/, double value) const {
  out = FormatFrequency(std::exp(value * kLn10));
}
