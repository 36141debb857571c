// The graph expression tool ("GraphExpression", "Expression evaluator"): a
// text editor window (one line, Ok only) whose formula of x replaces the
// points of a graph's envelope, sampled at evenly spaced X, on every edit,
// every turn of its "Count" knob (2..256 points, 16 at first) and at Ok.
//
// Generate parses before it takes the envelope's lock: a text that does not
// parse (or one beyond the parser's limits) changes nothing and shows
// nothing, so the graph stays as it was while the user types. Values are
// clamped into MinY..MaxY; one that is not a number becomes MinY. The
// lock is held exclusively only while the points are replaced.
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "gui/standard/ZTextEditorWindow.h"
#include "params/ZIntegerValue.h"

class ZEnvelopeGraph;
class ZKnob;

class ZGraphExpressionWindow : public ZTextEditorWindow {
 public:
  static constexpr int32_t kDefaultCount = 16;
  static constexpr int32_t kMinimumCount = 2;
  static constexpr int32_t kMaximumCount = 256;
  static constexpr int32_t kKnobSize = 60;

  ZGraphExpressionWindow(ZControl& owner, ZEnvelopeGraph& graph);
  ~ZGraphExpressionWindow() override;

  // The points from the text as it is now; false when it does not parse.
  bool Generate();
  ZIntegerValue& PointCount() { return count_; }
  ZKnob* CountKnob() const { return knob_; }

 private:
  void OnTextChanged(ZControlNotice* notice);
  void OnAccepted(ZTextEntered* entered);

  ZIntegerValue count_;
  ZEnvelopeGraph* graph_;
  ZKnob* knob_ = nullptr;
};
