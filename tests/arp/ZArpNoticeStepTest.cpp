// The arpeggiator's step notice through the plug-in's notice step (the one
// the framework tick runs, editor or not, after the modulators' notices):
// the audio thread only marks a step, and the step posts it to the step
// event, one payload waiting however many steps passed.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/arp/ZArpTestRig.h"

namespace zarp_notice_step_test {

using namespace zarptest;

class StepListener : public ZEventReceiver {
 public:
  void OnStep(ZArpStepPayload*) { ++steps; }
  int32_t steps = 0;
};

TEST(ZArpNoticeStep, ThePluginsNoticeStepPostsTheStepEvent) {
  Rig rig;
  rig.On();
  StepListener listener;
  rig.Arp().StepEvent.AddListener(&listener, &StepListener::OnStep);
  rig.plugin.PostSubObjectNotices();
  EXPECT_EQ(rig.Arp().StepEvent.PendingCount(), 0) << "no step yet";
  rig.Block({NoteOn(60)});
  rig.Blocks(30);  // a few steps
  rig.plugin.PostSubObjectNotices();
  rig.plugin.PostSubObjectNotices();
  EXPECT_EQ(rig.Arp().StepEvent.PendingCount(), 1);
  rig.Arp().StepEvent.ExecutePendingEvent();
  EXPECT_EQ(listener.steps, 1);
  rig.plugin.PostSubObjectNotices();
  EXPECT_EQ(rig.Arp().StepEvent.PendingCount(), 0) << "no step since";
}

}  // namespace zarp_notice_step_test
