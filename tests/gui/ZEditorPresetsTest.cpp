/*
 * Builds an editor's preset buttons in a control's caption bar and checks which ones appear, in
 * what order, and what a click does. The tests add buttons for a preset manager, look them up by
 * name and call Run with a number holding the modifier keys. Results are read from the loads the
 * owner records, from the clipboard, or from a second manager that reads the set again. Preset
 * editing is a static switch, so it is set before the buttons are added and cleared after each
 * test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gui/ZEditorPresets.h"
#include "gui/ZPresetsCaptionButton.h"
#include "gui/ZSettingsClipboard.h"
#include "gui/controls/ZControl.h"
#include "settings/ZSettingsTree.h"
#include "tests/presets/ZPresetTestSupport.h"

namespace editor_presets_test {

using namespace preset_test_support;

// "name:key" of each caption button in the caption's order, "|" after
// one that ends its group.
std::string Row(const ZControl& window) {
  // Sorts a copy, so the window keeps its own button order.
  std::vector<ZCaptionButton*> buttons = window.CaptionButtons;
  // The sort has to be stable: Copy and Paste share order 165, and only their order of adding
  // decides which is printed first.
  std::stable_sort(buttons.begin(), buttons.end(),
                   [](const ZCaptionButton* a, const ZCaptionButton* b) { return a->order < b->order; });
  std::string row;
  // The cast prints the order as 0 to 255; 156 held in a signed byte would otherwise read -100.
  for (const ZCaptionButton* b : buttons)
    row += U(b->Name) + ":" + std::to_string(static_cast<uint8_t>(b->order)) + (b->GapAfter ? "| " : " ");
  return row;
}

class ZEditorPresetsBar : public ZPresetSetFixture {
 protected:
  // The switch outlives the fixture. Left on, it would give EitherSideMayGoFirst six buttons
  // instead of four.
  ~ZEditorPresetsBar() override { ZEditorPresets::SetPresetEditing(false); }
  // Gives null both for a missing name and for a button of another type; most callers dereference
  // the result at once.
  ZPresetCommandButton* Button(const char* name) const {
    for (ZCaptionButton* b : window.CaptionButtons)
      if (b->Name == ZString(name)) return dynamic_cast<ZPresetCommandButton*>(b);
    return nullptr;
  }

  ZControl window;
};

TEST_F(ZEditorPresetsBar, TheFlagsDecideWhichButtonsExistAndTheirOrder) {
  struct Case {
    int32_t showName;
    bool random, stepping, editing;
    const char* row;
  };
  // Save and Create need shown names, stepping and editing together: row 3 lacks the names, row 4
  // the editing, and neither has them. The group's gap moves to whichever button comes last.
  const Case cases[] = {
      {0, false, false, false, "Presets:156| "},
      {1, false, false, true, "Presets:156| "},
      {0, true, true, true, "Presets:156 Previous:157 Next:158 Random:159| "},
      {1, true, true, false, "Presets:156 Previous:157 Next:158 Random:159| "},
      {1, false, true, true, "Presets:156 Previous:157 Next:158 Save:160 Create:161| "},
      {1, true, true, true, "Presets:156 Previous:157 Next:158 Random:159 Save:160 Create:161| "},
  };
  for (const Case& c : cases) {
    ZControl bar;
    // Declared after the bar, so the manager goes first at the end of each round, while the bar
    // still holds its buttons.
    ZPresetManager m;
    m.SetType(&owner, ZString("ZADSR"), nullptr, ZString());
    ZEditorPresets::SetPresetEditing(c.editing);
    ZPresetsCaptionButton* presets = ZEditorPresets::AddCaptionButtons(m, bar, c.showName, false, c.random, c.stepping);
    EXPECT_EQ(Row(bar), c.row) << c.showName << c.random << c.stepping << c.editing;
    EXPECT_EQ(m.CaptionButton(), presets);
    EXPECT_EQ(m.KeptCaptionButtons().size(), bar.CaptionButtons.size());
    EXPECT_EQ(presets->Content->icon, 111);
    // Shown names give the title beside the icon; none, the icon alone.
    EXPECT_EQ(presets->Content.GetText(), c.showName > 0 ? ZString("Presets") : ZString());
  }
  ZEditorPresets::SetPresetEditing(true);
  ZEditorPresets::AddCaptionButtons(manager, window, 1, false, true, true);
  // A second call on the same window adds a group of its own; the gap after Create stays.
  ZEditorPresets::AddClipboardButtons(manager, window);
  EXPECT_EQ(Row(window), "Presets:156 Previous:157 Next:158 Random:159 Save:160 Create:161| Copy:165 Paste:165| ");
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(U(Button("Presets")->HelpText).rfind("<name><img icon=presets /> Presets</name> button displays", 0), 0u);
  EXPECT_EQ(U(Button("Copy")->HelpText),
            "<name><img icon=clipboardcopy> Copy</name> button copies the settings onto the system clipboard.");
  EXPECT_TRUE(Button("Create")->HelpText.IsEmpty());
  EXPECT_EQ(Button("Copy")->Content->icon, 63);
  EXPECT_EQ(Button("Paste")->Content->icon, 64);
}

TEST_F(ZEditorPresetsBar, ClicksStepWrapAndCtrlLoadsARandomPreset) {
  WriteSet(FivePresets());
  ZEditorPresets::AddCaptionButtons(manager, window, 1, false, true, true);
  // Makes the first of the five presets current, so Previous has to wrap to "e" and Next has to
  // wrap back to "a".
  manager.CurrentPreset().Path = ZString("a");
  Button("Previous")->Run(0);
  EXPECT_EQ(owner.LastName(), "e");
  EXPECT_EQ(U(Button("Presets")->Content.GetText()), "e");
  Button("Next")->Run(0);
  EXPECT_EQ(owner.LastName(), "a");
  // Ctrl on Presets (no menu on click) draws a preset other than "a".
  ZRandomState::Set(99);
  const size_t loads = owner.loads.size();
  Button("Presets")->Run(0x10);
  ASSERT_EQ(owner.loads.size(), loads + 1);
  EXPECT_NE(owner.LastName(), "a");
  // Without Ctrl and without a display no window opens, nothing loads.
  Button("Presets")->Run(0);
  EXPECT_EQ(owner.loads.size(), loads + 1);
}

TEST_F(ZEditorPresetsBar, CopyWithAltIsXmlAndPasteTakesBothForms) {
  ZEditorPresets::AddCaptionButtons(manager, window, 1, false, true, true);
  ZEditorPresets::AddClipboardButtons(manager, window);
  // The level is changed before each copy, so the second paste cannot pass with the value of the
  // first.
  owner.level = "0.25";
  Button("Copy")->Run(0x20);
  EXPECT_EQ(U(ZSettingsClipboard::GetText()).rfind("<", 0), 0u);
  EXPECT_NE(U(ZSettingsClipboard::GetText()).find("0.25"), std::string::npos);
  // Both pastes pass 0, so the call does not say which form the clipboard holds.
  Button("Paste")->Run(0);
  ASSERT_EQ(owner.loads.size(), 1u);
  EXPECT_EQ(Attr(*owner.loads.back(), "Level"), "0.25");
  owner.level = "0.75";
  Button("Copy")->Run(0);
  EXPECT_EQ(U(ZSettingsClipboard::GetText()).rfind("$", 0), 0u);
  Button("Paste")->Run(0);
  ASSERT_EQ(owner.loads.size(), 2u);
  EXPECT_EQ(Attr(*owner.loads.back(), "Level"), "0.75");
}

TEST_F(ZEditorPresetsBar, SaveReplacesTheCurrentPresetAndKeepsItsName) {
  WriteSet(FivePresets());
  ZEditorPresets::SetPresetEditing(true);
  ZEditorPresets::AddCaptionButtons(manager, window, 1, false, true, true);
  manager.CurrentPreset().Path = ZString("b");
  owner.level = "0.125";
  Button("Save")->Run(0);
  // A second manager loads the set afresh, so the checks do not rest on the document the first one
  // holds in memory.
  ZPresetManager reread;
  reread.SetType(&owner, ZString("ZADSR"), nullptr, ZString());
  reread.LoadSet();
  std::vector<ZDataNode*> list;
  ZPresetManager::CollectPresets(reread.Document(), list, true);
  // Still five: the preset was replaced, not appended. The assertion also guards the access to
  // list[1], which is "b".
  ASSERT_EQ(list.size(), 5u);
  ZDataNode settings;
  ZPresetManager::GetPresetSettings(*list[1], settings);
  EXPECT_EQ(Attr(settings, "Level"), "0.125");
  EXPECT_EQ(Attr(*list[1], "name"), "b");
}

TEST_F(ZEditorPresetsBar, EitherSideMayGoFirst) {
  {
    // Here the window dies before the manager, which must then drop its kept pointers.
    ZControl bar;
    ZEditorPresets::AddCaptionButtons(manager, bar, 1, false, true, true);
    EXPECT_EQ(manager.KeptCaptionButtons().size(), 4u);
  }
  EXPECT_EQ(manager.CaptionButton(), nullptr);
  EXPECT_TRUE(manager.KeptCaptionButtons().empty());
  // What reaches the caption button reaches none now (a stale pointer
  // would be a use after free in the sanitizer build).
  manager.UpdateCaption();
  ZPresetCommandButton* next = nullptr;
  {
    // The reverse order: the manager dies at the end of the block while the window and its buttons
    // live on, so the pointer to Next stays usable.
    auto early = std::make_unique<ZPresetManager>();
    early->SetType(&owner, ZString("ZADSR"), nullptr, ZString());
    ZEditorPresets::AddCaptionButtons(*early, window, 1, false, true, true);
    next = Button("Next");
  }
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->Manager(), nullptr);
  next->Run(0);  // nothing to call, nothing happens
}

}  // namespace editor_presets_test
