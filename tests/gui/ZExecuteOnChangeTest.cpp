// ExecuteOnChange: the changed event runs at once, a listener's ZException
// stays quiet, any other failure is reported, and the others still run.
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

TEST(ZExecuteOnChangeTest, RunsTheChangedEventAtOnceAndKeepsGoingPastFailingListeners) {
  ZControl control;
  Listeners l;
  EXPECT_FALSE(ExecuteOnChange(control)) << "no listener ran";
  control.Changed.AddListener(&l, &Listeners::Refuses);
  control.Changed.AddListener(&l, &Listeners::Breaks);
  control.Changed.AddListener(&l, &Listeners::Counts);
  ZReportCapture reports;
  EXPECT_TRUE(ExecuteOnChange(control));
  EXPECT_EQ(l.calls, 3);
  EXPECT_EQ(l.sender, &control);
  ASSERT_EQ(ZReportCapture::Reports().size(), 1u) << "only the foreign exception is reported";
  EXPECT_EQ(ZReportCapture::Reports()[0].rfind(u"SYSTEM EXCEPTION! ", 0), 0u);
}

}  // namespace execute_on_change_test
