// ExecuteOnChange: the changed event runs at once; a listener's ZException
// ends the run quietly, any other failure ends it reported.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/ZException.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZExecuteOnChange.h"
#include "tests/support/ZReportCapture.h"

namespace execute_on_change_test {

namespace {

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

TEST(ZExecuteOnChangeTest, RunsTheChangedEventAtOnceAndAFailingListenerEndsTheRun) {
  ZControl control;
  Listeners l;
  EXPECT_FALSE(ExecuteOnChange(control)) << "no listener ran";
  control.Changed.AddListener(&l, &Listeners::Counts);
  control.Changed.AddListener(&l, &Listeners::Refuses);
  control.Changed.AddListener(&l, &Listeners::Counts);
  ZReportCapture reports;
  EXPECT_TRUE(ExecuteOnChange(control));
  EXPECT_EQ(l.calls, 2) << "the refusal ended the run";
  EXPECT_EQ(l.sender, &control);
  EXPECT_TRUE(ZReportCapture::Reports().empty()) << "a ZException is the listener's own, not reported";

  ZControl other;
  Listeners m;
  other.Changed.AddListener(&m, &Listeners::Breaks);
  other.Changed.AddListener(&m, &Listeners::Counts);
  EXPECT_FALSE(ExecuteOnChange(other));
  EXPECT_EQ(m.calls, 1);
  ASSERT_EQ(ZReportCapture::Reports().size(), 1u);
  EXPECT_EQ(ZReportCapture::Reports()[0], u"SYSTEM EXCEPTION! ExecuteOnChange");
}

}  // namespace execute_on_change_test
