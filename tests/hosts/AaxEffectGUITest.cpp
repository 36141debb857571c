// The effect-GUI base: when its view hooks run as a host initialises it
// and gives and takes view containers, and what a subclass reaches
// through it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AaxTestEffect.h"
#include "AaxTestHost.h"
#include "hosts/aax/AaxConstants.h"
#include "hosts/aax/AaxEffectGUI.h"

namespace aax_effect_gui_test {

namespace {

using namespace aax;
using namespace aaxtest;

// Logs the hooks in the order the base runs them. The create entry includes the container's type,
// which shows that the new container is already bound when that hook runs.
class RecordingGUI : public EffectGUI {
 public:
  ~RecordingGUI() override = default;
  Result QueryViewSize(ViewSize* size) override {
    // With no container bound the base answers instead: it returns kErrorNoObject and leaves the
    // caller's size untouched, as the test below checks with 1.0.
    if (!GetViewContainer().IsBound()) return EffectGUI::QueryViewSize(size);
    *size = ViewSize{40.0f, 800.0f};
    return kResultOk;
  }
  std::vector<std::string> calls;

 protected:
  void CreateViewContents() override { calls.push_back("contents"); }
  void CreateViewContainer() override {
    calls.push_back("create " + std::to_string(GetViewContainer().GetType()));
    // A subclass embeds its window and sizes the view through the container.
    GetViewContainer().SetViewSize(ViewSize{40.0f, 800.0f});
  }
  void DeleteViewContainer() override { calls.push_back("delete"); }
};

TEST(AaxEffectGUI, HooksFollowTheHostsContainerChanges) {
  TestEffect effect(1);
  TestController controller;
  TestViewContainer first, second;
  // A different type tells the two containers apart in the log: the first appears as "create 3",
  // this one as "create 0".
  second.type = 0;
  RecordingGUI gui;

  ViewSize size{1.0f, 2.0f};
  EXPECT_EQ(gui.QueryViewSize(&size), kErrorNoObject);
  EXPECT_EQ(size.vert, 1.0f);

  gui.Initialize(&effect, &controller);
  EXPECT_EQ(gui.GetEffectParameters(), &effect);
  EXPECT_EQ(gui.Controller().Host(), &controller);
  gui.SetViewContainer(&first);
  gui.SetViewContainer(&second);  // replacing takes the first away first
  gui.SetViewContainer(nullptr);
  gui.SetViewContainer(nullptr);  // nothing held: nothing to take away
  gui.SetViewContainer(&first);
  EXPECT_EQ(gui.QueryViewSize(&size), kResultOk);
  EXPECT_EQ(size.horz, 800.0f);
  // The first container is still held here, so Uninitialize has to take it away, which gives the
  // last "delete". It also drops the effect pointer.
  gui.Uninitialize();

  // The contents hook runs once, before any container hook. Replacing the first container gives
  // "delete" then "create 0", the first null gives "delete", and the second null adds no entry.
  const std::vector<std::string> expected = {"contents", "create 3", "delete",  "create 0",
                                             "delete",   "create 3", "delete"};
  EXPECT_EQ(gui.calls, expected);
  // The first container was given twice and so was sized twice by the create hook; the second was
  // given once.
  EXPECT_EQ(first.sizes.size(), 2u);
  EXPECT_EQ(second.sizes.size(), 1u);
  EXPECT_EQ(first.sizes[0].vert, 40.0f);
  EXPECT_EQ(gui.GetEffectParameters(), nullptr);
  EXPECT_FALSE(gui.GetViewContainer().IsBound());
}

TEST(AaxEffectGUI, ContainerForwardsClicksAndModifiers) {
  TestViewContainer container;
  container.modifiers = 0x4;
  int window = 0;
  container.pointer = &window;
  RecordingGUI gui;
  // Neither an effect nor a controller is needed for the calls that go through the view container.
  gui.Initialize(nullptr, nullptr);
  gui.SetViewContainer(&container);
  ViewContainer& view = gui.GetViewContainer();
  uint32_t flags = 0;
  EXPECT_EQ(view.GetPtr(), &window);
  EXPECT_EQ(view.GetType(), kViewContainerWindowHandle);
  EXPECT_EQ(view.GetModifiers(&flags), kResultOk);
  EXPECT_EQ(view.HandleParameterMouseDown("2", flags | 0x10), kResultOk);
  EXPECT_EQ(view.HandleParameterMouseUp("2", flags), kResultOk);
  // The recorded flags are decimal: 0x4 | 0x10 is 0x14, or 20, for the press, and 0x4 alone for
  // the release.
  EXPECT_EQ(container.clicks, (std::vector<std::string>{"down 2 20", "up 2 4"}));

  // The base's own notification methods succeed even on a GUI that was never initialised, so a
  // subclass can override just the ones it needs.
  EffectGUI base;
  EXPECT_EQ(base.ParameterUpdated("0"), kResultOk);
  EXPECT_EQ(base.TimerWakeup(), kResultOk);
  EXPECT_EQ(base.SetControlHighlightInfo("0", true, 1), kResultOk);
}

}  // namespace

}  // namespace aax_effect_gui_test
