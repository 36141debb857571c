/*
 * Samples the typed formula into envelope points. The text field, its accept event and the count
 * knob all end in Generate, which reads both inputs afresh, so the handlers pass it no state and
 * ignore its result. Generate parses the text once, walks x over the envelope's X range and writes
 * into whatever envelope the graph hands out at that moment.
 */
#include "gui/envelope/ZGraphExpressionWindow.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "dsp/envelope/ZEnvelope.h"
#include "dsp/expression/ZExpressionNode.h"
#include "dsp/expression/ZExpressionParser.h"
#include "dsp/expression/ZExpressionVariables.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/graphedit/ZEnvelopeGraph.h"
#include "gui/standard/ZEdit.h"
#include "gui/standard/ZKnob.h"

ZGraphExpressionWindow::ZGraphExpressionWindow(ZControl& owner, ZEnvelopeGraph& graph)
    : ZTextEditorWindow(owner, ZString("GraphExpression"), ZString("Expression evaluator"), ZString(), false, nullptr,
                        false, kSingleLine, false),
      graph_(&graph) {
  count_.SetRange(kMinimumCount, kMaximumCount);
  count_.SetDefault(kDefaultCount);
  count_.SetValue(kDefaultCount);
  Changed.AddListener(this, &ZGraphExpressionWindow::OnTextChanged);
  Entered.AddListener(this, &ZGraphExpressionWindow::OnAccepted);
  ZControl* panel = Panel() != nullptr ? Panel() : this;
  knob_ = new ZKnob(panel, ZString("Count"), &count_, false);
  knob_->SetLabel(ZControlContentRef::FromString(ZString("Number of points"), 24));
  knob_->MinimalClientSize = ZSize{kKnobSize, kKnobSize};
  knob_->Changed.AddListener(this, &ZGraphExpressionWindow::OnTextChanged);
  (new ZSideLayout(*panel, ZSideLayout::kTop))->AddControl(*knob_);
}

ZGraphExpressionWindow::~ZGraphExpressionWindow() = default;

void ZGraphExpressionWindow::OnTextChanged(ZControlNotice* notice) {
  (void)notice;
  Generate();
}

void ZGraphExpressionWindow::OnAccepted(ZTextEntered* entered) {
  (void)entered;
  Generate();
}

bool ZGraphExpressionWindow::Generate() {
  ZEnvelope* e = graph_->Envelope();
  if (e == nullptr) return false;
  try {
    ZExpressionVariables variables;
    // Add hands back a pointer to the stored x. The loop writes through it and Evaluate reads the
    // same variables, so one parsed tree serves all points.
    double* x = variables.Add(ZString("x"), 0.0);
    const std::unique_ptr<ZExpressionNode> tree = ZParseExpression(Text(), variables);
    if (!tree) throw ZException(ZString("Expression couldn't be parsed. Please check your syntax."));
    const int32_t n = std::clamp(count_.Value(), kMinimumCount, kMaximumCount);
    ZLockGuard hold(e->Lock, true, 1);
    const double minX = e->MinX, maxX = e->MaxX, minY = e->MinY, maxY = e->MaxY;
    // The minimum count of 2 keeps n - 1 from being zero. With n = 5 over X 0..1 the step is 0.25
    // and x runs 0, 0.25, 0.5, 0.75, 1.
    const double step = 1.0 / (n - 1);
    e->DeletePoints();
    e->StepChangeCounter();
    for (int32_t i = 0; i < n; ++i) {
      *x = i * (maxX - minX) * step + minX;
      // The isnan test below has to come before the clamp, because std::min(maxY, v) returns maxY
      // when v is not a number. Infinities need no test: they land on minY or maxY.
      const double v = tree->Evaluate(variables);
      // Not a number has no place in the range: the bottom of it.
      const double y = std::isnan(v) ? minY : std::max(minY, std::min(maxY, v));
      e->AddPoint(ZEnvelopePoint(*x, y, 0.0));
    }
    e->SortPoints();
    e->Changed();
    e->StepChangeCounter();
    return true;
  } catch (const ZException&) {
    return false;
  }
}
