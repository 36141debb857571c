// The button base: a click listener only for a named member function, one
// that leaves the click event when it is destroyed, unfolding a folded,
// disabled and hidden button with its unfold event once, and the manual
// hook.
#include <gtest/gtest.h>

#include <memory>

#include "core/ZEvent.h"
#include "gui/ZControlContent.h"
#include "gui/controls/ZControl.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZButtonBase.h"

namespace button_base_test {

namespace {

class Listener : public ZEventReceiver {
 public:
  void OnClick(ZControlNotice* notice) {
    ++count;
    sender = notice->control;
  }
  void OnManual(ZButtonManualNotice* notice) {
    ++count;
    writer = notice->writer;
  }
  int count = 0;
  ZControl* sender = nullptr;
  ZManualWriter* writer = nullptr;
};

ZControlContentRef Caption() { return ZControlContentRef::FromString(ZString("Press"), 24); }

}  // namespace

TEST(ZButtonBase, AClickListenerNeedsAMemberFunctionAndLeavesWithItsReceiver) {
  ZControl window;
  Listener kept;
  ZButton none(&window, ZString("none"), Caption(), &kept, nullptr);
  EXPECT_EQ(none.ClickEvent.ListenerCount(), 0);

  ZButton button(&window, ZString("button"), Caption(), &kept, &Listener::OnClick);
  {
    Listener passing;
    button.ClickEvent.AddListener(&passing, &Listener::OnClick);
    EXPECT_EQ(button.ClickEvent.ListenerCount(), 2);
  }
  EXPECT_EQ(button.ClickEvent.ListenerCount(), 1);
  ZControlNotice notice{nullptr, &button, 0, nullptr, 0, 0};
  button.ClickEvent.ExecuteImmediately(&notice);
  EXPECT_EQ(kept.count, 1);
  EXPECT_EQ(kept.sender, &button);
}

TEST(ZButtonBase, UnfoldingShowsAndEnablesTheButtonAndRunsItsEventOnce) {
  ZControl window;
  ZButton button(&window, ZString("button"), Caption());
  button.SetCollapsed(true);
  button.SetEnabled(false);
  button.SetVisible(false);
  Listener unfolded;
  button.UnfoldEvent.AddListener(&unfolded, &Listener::OnClick);
  button.Unfold();
  EXPECT_FALSE(button.IsCollapsed());
  EXPECT_TRUE(button.IsEnabled());
  EXPECT_TRUE(button.Shown);
  EXPECT_EQ(unfolded.count, 1);
  EXPECT_EQ(unfolded.sender, &button);

  Listener manual;
  button.ManualEvent.AddListener(&manual, &Listener::OnManual);
  auto* writer = reinterpret_cast<ZManualWriter*>(&manual);  // only passed on
  button.AddToManual(writer);
  EXPECT_EQ(manual.count, 1);
  EXPECT_EQ(manual.writer, writer);
}

}  // namespace button_base_test
