// The context menu of a parameter on a real plug-in with a recording host:
// its entries, the reset through the edit path (host and undo), the help
// text, and the plug-in's own pop-up menu on a recording editor window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ZPluginTestSupport.h"
#include "ZRecordingEditorWindow.h"
#include "ZRecordingHost.h"
#include "params/ZPercentParameter.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZParameterMenu.h"

namespace parameter_menu_test {

namespace {

using Log = std::vector<std::string>;

// Text that is not empty is what gives a parameter its Help entry, and the tests compare the shown
// information with it.
const char* const kHelp = "How far the image spreads.";

// A parameter that counts the processing values set on it.
class ZCountedParameter : public ZPercentParameter {
 public:
  // The parameter starts at its own default of 0.25, so a reset has nothing to change until Edit
  // has moved it.
  void Define(ZParameterHost* owner, const char* name, const char* help) {
    Value().SetRange(0.0, 1.0);
    Value().SetDefault(0.25);
    Value().StoreRaw(0.25);
    InitContinuous(owner, ZOwnedText(name), ZOwnedText(name), ZOwnedText(help));
  }
  // Counts each call, even one that sets the same value again, and passes it on so the processing
  // value still changes as usual.
  void SetProcessingNormalized(double n) override {
    ++processingSets;
    ZPercentParameter::SetProcessingNormalized(n);
  }
  int32_t processingSets = 0;
};

class ZMenuPlugin : public ZAudioPlugin {
 public:
  ZMenuPlugin() : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("Menu"), ZString()}) {}
  void DefineParameters() override {
    plain.Define(this, "Depth", "");
    helped.Define(this, "Width", kHelp);
    ZAudioPlugin::DefineParameters();
  }
  // Replaces the clock by a counter that only the test advances, so the split into undo steps does
  // not depend on how fast the test runs.
  uint32_t CurrentTick() const override { return tick; }

  ZCountedParameter plain;
  ZCountedParameter helped;
  uint32_t tick = 100000;
};

class ZParameterMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    // The editor log is shared by the tests. It is cleared here as well as in TearDown, because
    // the plug-in and its window may still log when they are destroyed after TearDown.
    ZEditorLog().clear();
    host.AttachPlugin(plugin, ZString("VST3"));
    // Rows are found by object, so the tests do not depend on where the table places the two
    // parameters.
    plainRow = plugin->FindRowOfParameter(&plugin->plain);
    helpedRow = plugin->FindRowOfParameter(&plugin->helped);
    ASSERT_GE(plainRow, 0);
    ASSERT_GE(helpedRow, 0);
  }
  void TearDown() override { ZEditorLog().clear(); }

  // An edit from a control: the value, then the edit path; the next edit
  // comes 3 s later, in an undo step of its own.
  void Edit(ZCountedParameter& p, double v) {
    // The value has to be set before NotifyChanged, which reports the value the parameter holds.
    // The edit reaches the host too, so tests that count what was sent call host.Forget()
    // afterwards.
    p.SetNormalized(v);
    p.NotifyChanged();
    plugin->tick += 3000;
  }
  // A choice of -1 picks nothing; otherwise it is the identifier of the entry to pick. The plug-in
  // owns the window, so the returned reference is valid only until the next call replaces it.
  ZRecordingEditorWindow& GiveWindow(int32_t choice) {
    auto window = std::make_unique<ZRecordingEditorWindow>();
    window->choice = choice;
    ZRecordingEditorWindow& ref = *window;
    plugin->EditorWindow = std::move(window);
    return ref;
  }

  ZRecordingHost host;
  ZMenuPlugin* plugin = new ZMenuPlugin();  // owned by the host interface
  int32_t plainRow = -1;
  int32_t helpedRow = -1;
};

TEST_F(ZParameterMenu, HelpIsOfferedWhenThereIsHelpOrNoParameter) {
  const ZRecordedMenuEntry reset{"Default value", "Resets the parameter to its default value.", 116, 1};
  const ZRecordedMenuEntry help{"Help", "Displays information about the parameter.", 30, 4};
  struct Case {
    const char* what;
    int32_t index;
    size_t count;
  };
  // The marker case is built on the row without help and still yields two entries: the marker
  // decides, not the row beneath it. TableSize() is the first index past the last row and counts
  // as no parameter as well.
  const Case cases[] = {
      {"without help", plainRow, 1},
      {"with help", helpedRow, 2},
      {"no-parameter marker", kNoParameterIndex | plainRow, 2},
      {"beyond the table", plugin->TableSize(), 2},
  };
  for (const Case& c : cases) {
    std::vector<ZParameterMenuItem> items;
    plugin->GetParameterMenuItems(c.index, items);
    ASSERT_EQ(items.size(), c.count) << c.what;
    for (size_t i = 0; i < items.size(); ++i) {
      const ZRecordedMenuEntry& expected = i == 0 ? reset : help;
      EXPECT_EQ(ZNarrow(items[i].caption), expected.caption) << c.what;
      EXPECT_EQ(ZNarrow(items[i].toolTip), expected.toolTip) << c.what;
      EXPECT_EQ(items[i].icon, expected.icon) << c.what;
      EXPECT_EQ(items[i].id, expected.id) << c.what;
    }
  }
}

// The parameter already stands at 0.25, so the reset must leave no trace: nothing sent, no
// processing value set and no undo step that would seem to do nothing.
TEST_F(ZParameterMenu, AResetAtTheDefaultChangesNothing) {
  plugin->ExecuteParameterMenuItem(plainRow, kMenuDefaultValue);
  EXPECT_TRUE(host.sent.empty());
  EXPECT_EQ(plugin->plain.processingSets, 0);
  EXPECT_EQ(plugin->UndoHistory().Count(), 0);
}

TEST_F(ZParameterMenu, AResetSendsTheDefaultOnceAndOneUndoRestoresTheValue) {
  Edit(plugin->plain, 0.7);
  // Drops what the edit itself sent and counted, so that the numbers below belong to the reset
  // alone.
  host.Forget();
  plugin->plain.processingSets = 0;

  plugin->ExecuteParameterMenuItem(plainRow, kMenuDefaultValue);
  EXPECT_DOUBLE_EQ(plugin->plain.GetNormalized(), 0.25);
  EXPECT_DOUBLE_EQ(plugin->plain.GetProcessingNormalized(), 0.25);
  // The processing value may be set more than once on the way, but the host must hear of the reset
  // exactly once.
  EXPECT_GE(plugin->plain.processingSets, 1);
  ASSERT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(host.sent[0].first, plainRow);
  EXPECT_DOUBLE_EQ(host.sent[0].second, 0.25);

  // One undo leads back to 0.7 and not to the initial 0.25, because Edit moved the clock on by 3 s
  // and the reset became a step of its own.
  plugin->Undo();
  EXPECT_DOUBLE_EQ(plugin->plain.GetNormalized(), 0.7);
}

TEST_F(ZParameterMenu, NoParameterAndUnknownIdentifiersDoNothing) {
  Edit(plugin->plain, 0.7);
  host.Forget();
  // The window is there so that information or a menu shown by mistake would appear in the log.
  GiveWindow(-1);
  plugin->ExecuteParameterMenuItem(kNoParameterIndex | plainRow, kMenuDefaultValue);
  plugin->ExecuteParameterMenuItem(plugin->TableSize(), kMenuDefaultValue);
  // These identifiers lie around the two valid ones, 1 for the default value and 4 for help.
  for (int32_t id : {-1, 0, 2, 3, 5}) plugin->ExecuteParameterMenuItem(plainRow, id);
  EXPECT_DOUBLE_EQ(plugin->plain.GetNormalized(), 0.7);
  EXPECT_TRUE(host.sent.empty());
  EXPECT_TRUE(ZEditorLog().empty());
}

// The first request comes while only the embedded editor exists, the second when both do. One
// entry in each shows that the window takes precedence and that the text is not shown twice.
TEST_F(ZParameterMenu, HelpGoesToTheEditorWindowElseTheEmbeddedEditor) {
  ZRecordingEditorWindow embedded("embedded");
  plugin->EmbeddedEditor = &embedded;
  plugin->ExecuteParameterMenuItem(helpedRow, kMenuHelp);
  ZRecordingEditorWindow& window = GiveWindow(-1);
  plugin->ExecuteParameterMenuItem(helpedRow, kMenuHelp);
  using Shown = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(embedded.information, (Shown{{"Help", kHelp}}));
  EXPECT_EQ(window.information, (Shown{{"Help", kHelp}}));
  // The embedded editor is a local object and the plug-in outlives it, so the pointer must be
  // cleared before the test returns.
  plugin->EmbeddedEditor = nullptr;
}

TEST_F(ZParameterMenu, TheWindowShowsTheItemsInOrderAndTheChoiceIsCarriedOut) {
  struct Case {
    const char* what;
    int32_t choice;
    double value;
    size_t sent;
    size_t helpShown;
  };
  const Case cases[] = {
      {"nothing chosen", -1, 0.7, 0, 0},
      {"default value", kMenuDefaultValue, 0.25, 1, 0},
      {"help", kMenuHelp, 0.7, 0, 1},
  };
  int control = 0;
  for (const Case& c : cases) {
    // Each case starts from 0.7 again, since the one that picks the default value leaves 0.25
    // behind.
    Edit(plugin->helped, 0.7);
    host.Forget();
    ZRecordingEditorWindow& window = GiveWindow(c.choice);
    // Cleared only after GiveWindow, because replacing the window destroys the one of the previous
    // case, and what that logs does not belong to this one.
    ZEditorLog().clear();
    // True means that a menu was shown, not that something was chosen: it also holds for the
    // choice of -1.
    EXPECT_TRUE(plugin->OpenParameterMenu(helpedRow, &control)) << c.what;
    EXPECT_EQ(window.menuControl, &control) << c.what;
    ASSERT_EQ(window.menuEntries.size(), 2u) << c.what;
    EXPECT_EQ(window.menuEntries[0].caption, "Default value") << c.what;
    EXPECT_EQ(window.menuEntries[0].id, kMenuDefaultValue) << c.what;
    EXPECT_EQ(window.menuEntries[1].caption, "Help") << c.what;
    EXPECT_EQ(window.menuEntries[1].id, kMenuHelp) << c.what;
    EXPECT_DOUBLE_EQ(plugin->helped.GetNormalized(), c.value) << c.what;
    EXPECT_EQ(host.sent.size(), c.sent) << c.what;
    EXPECT_EQ(window.information.size(), c.helpShown) << c.what;
    // The choice is carried out while the menu still exists: the information comes after the run
    // and before the deletion.
    Log expected{"menu", "menu run"};
    if (c.helpShown != 0) expected.push_back("information");
    expected.push_back("menu deleted");
    EXPECT_EQ(ZEditorLog(), expected) << c.what;
  }
}

TEST_F(ZParameterMenu, NoMenuWithoutAWindowOrAMenu) {
  int control = 0;
  EXPECT_FALSE(plugin->OpenParameterMenu(plainRow, &control));
  ZRecordingEditorWindow& window = GiveWindow(kMenuDefaultValue);
  window.makesMenus = false;
  EXPECT_FALSE(plugin->OpenParameterMenu(plainRow, &control));
  // The window was asked for a menu and gave none, so nothing was run or deleted. Without a window
  // not even the request is logged.
  EXPECT_EQ(ZEditorLog(), (Log{"menu"}));
}

// The child has a window that would pick the default value, so having a parent is what keeps the
// menu closed.
TEST(ZParameterMenuOfAChild, AChildOpensNoMenu) {
  ZEditorLog().clear();
  ZAudioPlugin parent(ZPluginCreationRecord{nullptr, ZString("Parent"), ZString()});
  ZMenuPlugin child;
  parent.AttachChild(child, false);
  auto window = std::make_unique<ZRecordingEditorWindow>();
  window->choice = kMenuDefaultValue;
  child.EditorWindow = std::move(window);
  int control = 0;
  EXPECT_FALSE(child.OpenParameterMenu(child.FindRowOfParameter(&child.plain), &control));
  EXPECT_TRUE(ZEditorLog().empty() || ZEditorLog() == Log{"deleted"});
  // The window goes before the log is cleared; the other way round, an entry from its destruction
  // would be left for the next test.
  child.EditorWindow.reset();
  ZEditorLog().clear();
}

TEST_F(ZParameterMenu, AContextRequestOpensTheMenuUnlessAModifierIsHeld) {
  ZRecordingEditorWindow& window = GiveWindow(-1);
  const uint8_t kShift = 0x40;
  int control = 0;
  ZTouchGesture shifted{&control, ZTouchGesture::kOther, kShift};
  plugin->TouchAutomation(plainRow, shifted);
  EXPECT_EQ(shifted.state, ZTouchGesture::kOther);
  EXPECT_TRUE(ZEditorLog().empty());

  ZTouchGesture plainRequest{&control, ZTouchGesture::kOther, 0};
  plugin->TouchAutomation(plainRow, plainRequest);
  // A state of -1 tells the caller that the request is dealt with, while the shifted gesture above
  // kept its state for others to handle. One entry is right here, as this parameter has no help.
  EXPECT_EQ(plainRequest.state, -1);  // the menu took the request
  EXPECT_EQ(window.menuControl, &control);
  EXPECT_EQ(window.menuEntries.size(), 1u);
}

}  // namespace

}  // namespace parameter_menu_test
