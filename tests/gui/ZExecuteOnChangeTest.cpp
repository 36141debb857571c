// ExecuteOnChange: the changed event runs at once; a listener's ZException
// is skipped quietly, any other failure is reported, and the listeners
// after either still run.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/ZException.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZExecuteOnChange.h"
#include "tests/support/ZReportCapture.h"

namespace execute_on_change_test {

namespace {

// Each handler counts its call before it throws, so a failing listener shows up in the total too.
struct Listeners : ZEventReceiver {
  void Refuses(ZControlNotice*) {
    ++calls;
    throw ZException(ZString("refused"));
  }
  void Breaks(ZControlNotice*) {
    ++calls;
    throw std::runtime_error("broken");
  }
  void Counts(ZControlNotice* notice) {
    ++calls;
    sender = notice->control;
  }
  int calls = 0;
  ZControl* sender = nullptr;
};

}  // namespace

TEST(ZExecuteOnChangeTest, RunsEveryListenerAtOnceAndAFailingListenerStopsNoOther) {
  ZControl control;
  Listeners l;
  // The result tells whether at least one listener ran to its end: false with none, and false
  // again below when the only one throws.
  EXPECT_FALSE(ExecuteOnChange(control)) << "no listener ran";
  control.Changed.AddListener(&l, &Listeners::Counts);
  // The refusing listener stands between two counting ones, so a total of 3 proves that the last
  // one was still reached.
  control.Changed.AddListener(&l, &Listeners::Refuses);
  control.Changed.AddListener(&l, &Listeners::Counts);
  // Lives to the end of the test and so covers the later controls as well.
  ZReportCapture reports;
  EXPECT_TRUE(ExecuteOnChange(control));
  EXPECT_EQ(l.calls, 3) << "the refusal is skipped";
  EXPECT_EQ(l.sender, &control);
  EXPECT_TRUE(ZReportCapture::Reports().empty()) << "a ZException is the listener's own, not reported";

  ZControl other;
  Listeners m;
  other.Changed.AddListener(&m, &Listeners::Breaks);
  other.Changed.AddListener(&m, &Listeners::Counts);
  EXPECT_TRUE(ExecuteOnChange(other)) << "the second listener ran to its end";
  EXPECT_EQ(m.calls, 2);
  // Exactly one report: the runtime_error's. The refusal on the first control added none. The
  // assertion guards the index below.
  ASSERT_EQ(ZReportCapture::Reports().size(), 1u);
  EXPECT_EQ(ZReportCapture::Reports()[0], u"SYSTEM EXCEPTION! ZEvent::ExecuteImmediately");

  ZControl alone;
  Listeners n;
  alone.Changed.AddListener(&n, &Listeners::Refuses);
  EXPECT_FALSE(ExecuteOnChange(alone)) << "the only listener raised";
}

}  // namespace execute_on_change_test
