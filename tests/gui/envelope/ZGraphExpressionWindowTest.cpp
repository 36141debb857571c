// The graph expression tool: the formula's points, what an incomplete or
// oversized text leaves, the knob's count and the clamps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gui/envelope/ZGraphExpressionWindow.h"
#include "gui/standard/ZEdit.h"
#include "gui/standard/ZKnob.h"
#include "tests/gui/envelope/ZEnvelopeFixture.h"

namespace graph_expression_test {
namespace {

using namespace envelope_test;

// Drives the expression window as a user would: a text is put into its edit, the change event
// makes the window evaluate the formula at evenly spaced X positions, and the results replace the
// envelope's points. The tests then read the points back, so they cover parsing, sampling and
// clamping together.
class GraphExpression : public EnvelopeFixture {
 protected:
  // The text typed: the edit's change reaches the window as a user's does.
  void Type(ZGraphExpressionWindow& w, const std::string& text) {
    // The event is raised by hand after the text is set, with the edit as the sender.
    w.Edit().SetText(zplatform::FromUtf8(text));
    ZControlNotice notice{nullptr, &w.Edit()};
    w.Edit().Changed.ExecuteImmediately(&notice);
  }
};

TEST_F(GraphExpression, TheFormulaOfXGivesItsPointsAndConstantsAreClamped) {
  ZGraphExpressionWindow w(*window_, graph_);
  EXPECT_EQ(U(w.Name()), "GraphExpression");
  EXPECT_EQ(U(w.Prompt()), "Expression evaluator");
  EXPECT_EQ(w.CancelButton(), nullptr);
  EXPECT_EQ(w.PointCount().Value(), 16);
  Type(w, "x");
  ASSERT_EQ(envelope_.Count(), 16);
  for (int32_t i = 0; i < 16; ++i) {
    // Sixteen points leave fifteen gaps, so point i lies at i / 15 and the last one exactly on the
    // right bound.
    EXPECT_DOUBLE_EQ(envelope_.Point(i).x, i / 15.0) << i;
    EXPECT_DOUBLE_EQ(envelope_.Point(i).y, i / 15.0) << i;
  }
  EXPECT_EQ(envelope_.Point(15).x, 1.0);
  struct Case {
    const char* text;
    double y;
  };
  // Results are limited to the Y range, so 2 becomes 1 and -1 becomes 0. The unknown name y and
  // the undefined 0/0 both yield 0, so no NaN reaches a point.
  for (const Case& c : {Case{"2", 1.0}, Case{"-1", 0.0}, Case{"y", 0.0}, Case{"0/0", 0.0}, Case{"0.25", 0.25}}) {
    Type(w, c.text);
    ASSERT_EQ(envelope_.Count(), 16) << c.text;
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(envelope_.Point(i).y, c.y) << c.text << " " << i;
  }
}

TEST_F(GraphExpression, AnIncompleteOrOversizedTextLeavesThePoints) {
  ZGraphExpressionWindow w(*window_, graph_);
  Type(w, "x*x");
  const std::string before = Points();
  // The points alone could look the same after being rewritten with equal values. The unchanged
  // counter shows that a rejected text does not touch the envelope at all.
  const int32_t counter = envelope_.ChangeCounter;
  for (const std::string& text : {std::string("sin("), std::string(5000, '1'), std::string("1+")}) {
    Type(w, text);
    EXPECT_EQ(Points(), before) << text.substr(0, 10);
  }
  EXPECT_EQ(envelope_.ChangeCounter, counter);
  EXPECT_TRUE(Messages().empty());
  // Only the closing bracket is missing here, which is tolerated, while "sin(" above lacks its
  // argument and is refused.
  Type(w, "sin(x");
  ASSERT_EQ(envelope_.Count(), 16);
  EXPECT_NEAR(envelope_.Point(8).y, std::sin(8 / 15.0), 1e-12) << "a missing ) is accepted";
}

TEST_F(GraphExpression, TheKnobsCountRegeneratesFromTwoToTwoHundredFiftySix) {
  envelope_.MinX = -1.0;
  envelope_.MaxX = 3.0;
  ZGraphExpressionWindow w(*window_, graph_);
  Type(w, "0.5");
  ASSERT_NE(w.CountKnob(), nullptr);
  EXPECT_EQ(U(w.CountKnob()->Name()), "Count");
  // Setting the value does not regenerate anything that the test relies on. The knob's change
  // event does that, using the formula typed before. Two points sit on the ends of the range, -1
  // and 3.
  w.PointCount().SetValue(2);
  ZControlNotice notice{nullptr, w.CountKnob()};
  w.CountKnob()->Changed.ExecuteImmediately(&notice);
  EXPECT_EQ(Points(), "(-1,0.5)(3,0.5)");
  // The value limits itself to 256 when it is set, before any points are made.
  w.PointCount().SetValue(1000);
  EXPECT_EQ(w.PointCount().Value(), 256);
  w.CountKnob()->Changed.ExecuteImmediately(&notice);
  EXPECT_EQ(envelope_.Count(), 256);
  EXPECT_EQ(envelope_.Point(255).x, 3.0);
}

}  // namespace
}  // namespace graph_expression_test
