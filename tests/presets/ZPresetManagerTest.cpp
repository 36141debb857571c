/*
 * Exercises the preset commands from end to end: a test writes a set file, calls a command on a
 * manager, then reads the outcome from the recording owner, the caption stub, the clipboard or the
 * file. Window, button and dialog stubs take the place of the user interface and keep what the
 * manager hands them. Step, random and create commands load the set file themselves, so their
 * tests make no load call. Random choices are compared with a second copy of the generator, which
 * must advance in step with the shared one.
 */
#include <gtest/gtest.h>

#include "gui/ZCaptionButton.h"
#include "gui/ZEditDialogWithInfo.h"
#include "gui/ZPluginEditorWindow.h"
#include "gui/ZSettingsClipboard.h"
#include "presets/ZPresetManager.h"
#include "settings/ZSettingsTree.h"
#include "settings/ZStoreContext.h"
#include "tests/presets/ZPresetTestSupport.h"

namespace preset_manager_test {

using namespace preset_test_support;

class ZPresetManagerCommands : public ZPresetSetFixture {};

// Presets at the root precede those in directories, although "top" stands after the directory "b"
// in the file. The directories follow as a, b, B, Warm, and "Randomizer" is left out of the list.
// A preset without a name is addressed by its list position, here "~1".
TEST_F(ZPresetManagerCommands, ListOrderAndIdentityPaths) {
  WriteSet(
      "<Directory Name=\"b\"><preset name=\"b1\"/></Directory><preset name=\"top\"/>"
      "<Directory Name=\"B\"><preset name=\"B1\"/></Directory><Directory Name=\"a\"><preset name=\"a1\"/></Directory>"
      "<Directory Name=\"Randomizer\"><preset name=\"r\"/></Directory>"
      "<Directory Name=\"Warm\"><Directory Name=\"Pads\"><preset name=\"Bass\"/></Directory></Directory>"
      "<preset Level=\"1\"/>");
  manager.LoadSet();
  const std::vector<ZDataNode*> list = List();
  std::string order;
  for (const ZDataNode* p : list) order += U(ZPresetManager::GetPresetPath(*p, list)) + " ";
  EXPECT_EQ(order, "top ~1 a~a1 b~b1 B~B1 Warm~Pads~Bass ");

  struct Case {
    const char* path;
    int32_t index;
  };
  // The index is the position in the list, so the nested "Warm~Pads~Bass" is 5. "~2" selects by
  // position even though the preset there has a name. A position past the end, a negative one, an
  // empty path and a path that skips "Pads" give -1.
  const Case cases[] = {{"Warm~Pads~Bass", 5}, {"~2", 2}, {"~9", -1}, {"~-1", -1}, {"", -1},
                        {"Warm~Bass", -1}, {"Randomizer~r", -1}};
  for (const Case& c : cases)
    EXPECT_EQ(ZPresetManager::FindPresetIndex(manager.Document(), list, Z(c.path)), c.index) << c.path;
}

// The close count lives with the test, because the manager lets go of an adopted window while
// stepping and the window cannot be read afterwards. The modifier keys are fixed at construction.
class ZTestWindow : public ZPluginEditorWindow {
 public:
  explicit ZTestWindow(int* closed, uint32_t keys = 0) : closed_(closed), keys_(keys) {}
  void OnCloseWindow() override { ++*closed_; }
  void ApplyStyle() override { ++styled; }
  void UpdateLayout() override { ++laidOut; }
  uint32_t GetKeyModifiers() const override { return keys_; }
  int styled = 0;
  int laidOut = 0;

 private:
  int* closed_;
  uint32_t keys_;
};

// The state starts at 0x100, so a test can see that the manager changes its own bit and keeps the
// rest: 0x100 becomes 0x102. The linked button is a plain pointer to an object the test owns.
class ZTestCaptionButton : public ZCaptionButton {
 public:
  void SetCaptionContent(ZControlContentRef c) override { content = std::move(c); }
  uint32_t StateFlags() const override { return state; }
  void SetStateFlags(uint32_t flags) override { state = flags; }
  ZCaptionButton* LinkedButton() const override { return linked; }
  void SetAltContent(ZControlContentRef c) override { alt = std::move(c); }
  void UpdateLayout() override { ++laidOut; }
  ZControlContentRef content;
  ZControlContentRef alt;
  uint32_t state = 0x100;
  ZCaptionButton* linked = nullptr;
  int laidOut = 0;
};

TEST_F(ZPresetManagerCommands, StepsWrapAndRefreshTheCaption) {
  WriteSet(FivePresets());
  ZTestCaptionButton caption;
  ZTestCaptionButton linked;
  caption.linked = &linked;
  manager.SetCaptionButton(&caption);
  struct Case {
    int32_t step;
    const char* name;
  };
  // None current: Previous goes to 3 (-2 + 500, modulo 5); the ends wrap.
  const Case previous[] = {{-1, "d"}, {1, "e"}, {1, "a"}, {-1, "e"}};
  for (const Case& c : previous) {
    int closed = 0;
    manager.AdoptPresetsWindow(std::make_unique<ZTestWindow>(&closed));
    ASSERT_TRUE(manager.StepPreset(nullptr, c.step));
    EXPECT_EQ(owner.LastName(), c.name);
    EXPECT_EQ(U(manager.CurrentPreset().Name), c.name);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(manager.PresetsWindow(), nullptr);
    ASSERT_TRUE(caption.content);
    EXPECT_EQ(U(caption.content.GetText()), c.name);
    EXPECT_EQ(caption.content->iconKind, 2);
    EXPECT_EQ(caption.content->icon, 111);
    EXPECT_EQ(caption.content->textFlags & ZControlContent::kSingleLine, ZControlContent::kSingleLine);
    EXPECT_EQ(caption.state, 0x102u);
    EXPECT_EQ(linked.alt, caption.content);
  }
  manager.CurrentPreset().Clear();
  // Without a current preset the count starts from -1, so one step forward lands on 0, "a".
  ASSERT_TRUE(manager.StepPreset(nullptr, 1));
  EXPECT_EQ(owner.LastName(), "a");

  // No current preset: the title, free to wrap.
  manager.CurrentPreset().Clear();
  manager.SetTitle(ZString("Envelope presets"));
  manager.UpdateCaption();
  EXPECT_EQ(U(caption.content.GetText()), "Envelope presets");
  EXPECT_EQ(caption.content->textFlags & ZControlContent::kSingleLine, 0);
}

TEST_F(ZPresetManagerCommands, MissingSetFileGivesNoStepNoRandomAndNoPaths) {
  EXPECT_FALSE(manager.StepPreset(nullptr, -1));
  EXPECT_FALSE(manager.StepPreset(nullptr, 1));
  EXPECT_FALSE(manager.LoadRandomPreset(nullptr));
  EXPECT_TRUE(owner.loads.empty());
  ZPresetManager inactive;
  EXPECT_FALSE(inactive.StepPreset(nullptr, 1));
  EXPECT_FALSE(inactive.ClipboardCopy(nullptr));
}

// Copies the payload, so that the test can still read the manager pointer after the event has
// returned.
class ZEventCounter : public ZEventReceiver {
 public:
  void Count(ZPresetManagerPayload* payload) {
    ++count;
    last = *payload;
  }
  int count = 0;
  ZPresetManagerPayload last;
};

TEST_F(ZPresetManagerCommands, RandomPresetFollowsTheGeneratorAndAvoidsTheCurrentOne) {
  WriteSet(FivePresets());
  ZEventCounter events;
  manager.RandomPresetEvent.AddListener(&events, &ZEventCounter::Count);
  // The shared generator and x start from the same seed; one extra or missing draw in the manager
  // would shift the later expectations.
  ZRandomState::Set(12345);
  uint64_t x = 12345;
  for (int run = 0; run < 20; ++run) {
    const std::string before = U(manager.CurrentPreset().Name);
    // The expected draws: x * 25214903917 + 11, bits 16 to 47, until the
    // name differs from the current one.
    uint32_t position = 0;
    for (int draw = 0; draw < 10; ++draw) {
      x = (x * 25214903917ull + 11) & ((uint64_t{1} << 48) - 1);
      // The shift and the cast keep the upper 32 bits of the 48-bit state. The first step from
      // 12345 gives 454757875, and modulo 5 that is 0, so the first preset loaded is "a".
      position = static_cast<uint32_t>(x >> 16) % 5;
      if (std::string(1, static_cast<char>('a' + position)) != before) break;
    }
    ASSERT_TRUE(manager.LoadRandomPreset(nullptr));
    EXPECT_EQ(owner.LastName(), std::string(1, static_cast<char>('a' + position)));
    EXPECT_NE(owner.LastName(), before);
  }
  EXPECT_EQ(events.count, 20);
  EXPECT_EQ(events.last.Manager, &manager);
  EXPECT_EQ(ZRandomState::Get(), x);
}

// The first call has no current name to avoid, so one draw is enough. In the second, each draw
// hits the current preset again; after ten the search stops and the preset is applied anyway.
TEST_F(ZPresetManagerCommands, RandomPresetOfOneAppliesItAgainAfterTenDraws) {
  WriteSet("<preset name=\"only\"/>");
  ZRandomState::Set(7);
  ASSERT_TRUE(manager.LoadRandomPreset(nullptr));
  const uint64_t afterFirst = ZRandomState::Get();
  ASSERT_TRUE(manager.LoadRandomPreset(nullptr));
  EXPECT_EQ(owner.loads.size(), 2u);
  uint64_t x = afterFirst;
  for (int i = 0; i < 10; ++i) x = (x * 25214903917ull + 11) & ((uint64_t{1} << 48) - 1);
  EXPECT_EQ(ZRandomState::Get(), x);
}

struct DialogAnswer {
  std::vector<std::pair<std::string, std::string>> answers;  // "" name: Cancel at the end
  std::vector<std::string> proposed;
};
// The dialog hook is a plain function without a context argument, so the script reaches it through
// this pointer, which must be set before the command runs.
DialogAnswer* gDialog = nullptr;

// The name is both input and output: the proposal is recorded before the scripted answer replaces
// it. Once the answers run out, the function returns false, which the manager takes as Cancel.
bool ScriptedDialog(ZPluginEditorWindow*, const ZString& prompt, ZString& name, const ZString& infoCaption,
                    ZString& info) {
  EXPECT_EQ(U(prompt), "Enter the name of the new preset");
  EXPECT_EQ(U(infoCaption), "Information");
  gDialog->proposed.push_back(U(name));
  if (gDialog->answers.empty()) return false;
  name = Z(gDialog->answers.front().first);
  info = Z(gDialog->answers.front().second);
  gDialog->answers.erase(gDialog->answers.begin());
  return true;
}

// Three presets lead to the proposal "Preset 4", the count plus one. The accepted preset becomes
// the last item and is stored compact straight away; Cancel leaves the file and the list as they
// were.
TEST_F(ZPresetManagerCommands, CreateWithTheDialogAppendsAndSaves) {
  WriteSet("<preset name=\"x\" compressed=\"1\"/><preset name=\"y\" compressed=\"1\"/><preset name=\"z\" compressed=\"1\"/>");
  ZEditDialogWithInfo::Install(&ScriptedDialog);
  DialogAnswer script{{{"", "ignored"}, {"Lead 1", "bright"}}, {}};
  gDialog = &script;
  manager.CreatePresetWithDialog(nullptr);
  // The empty name showed the dialog again, proposing "Preset 4" first.
  ASSERT_EQ(script.proposed.size(), 2u);
  EXPECT_EQ(script.proposed[0], "Preset 4");
  ZDataNode file;
  file.LoadFromFile(Z(SetPath()));
  ASSERT_EQ(file.SubItems().Count(), 4);
  const ZDataNode& made = *file.SubItems().Last();
  EXPECT_EQ(Attr(made, "name"), "Lead 1");
  EXPECT_EQ(Attr(made, "info"), "bright");
  EXPECT_EQ(Attr(made, "compressed"), "1");

  const std::string saved = ReadText(SetPath());
  script = DialogAnswer{};  // Cancel
  manager.CreatePresetWithDialog(nullptr);
  EXPECT_EQ(ReadText(SetPath()), saved);
  EXPECT_EQ(List().size(), 4u);
  // The script is a local variable, so the hook and the pointer to it are removed before it goes
  // out of scope.
  ZEditDialogWithInfo::Install(nullptr);
  gDialog = nullptr;
}

TEST_F(ZPresetManagerCommands, ClipboardCarriesSettingsToAnotherOwner) {
  ZRecordingOwner second;
  ZPresetManager other;
  other.SetType(&second, ZString("ZADSR"), nullptr, ZString());
  ZEventCounter applied;
  other.SettingsChangedEvent.AddListener(&applied, &ZEventCounter::Count);
  other.CurrentPreset().Name = ZString("kept");
  int closed = 0;
  struct Case {
    uint32_t keys;
    const char* begins;
  };
  // Without modifier keys the copy is text that begins with "$"; with 0x20 it is XML. The level
  // differs between the rounds, so a paste of the earlier text would show.
  const Case cases[] = {{0, "$"}, {0x20, "<"}};
  for (const Case& c : cases) {
    owner.level = c.keys == 0 ? "0.75" : "0.125";
    ZTestWindow window(&closed, c.keys);
    ASSERT_TRUE(manager.ClipboardCopy(&window));
    EXPECT_EQ(U(ZSettingsClipboard::GetText()).substr(0, 1), c.begins);
    ASSERT_TRUE(other.ClipboardPaste(nullptr));
    EXPECT_EQ(Attr(*second.loads.back(), "Level"), owner.level);
  }
  EXPECT_EQ(applied.count, 2);
  // This text starts like the compact form but holds no document: the paste causes no load and no
  // event.
  ZSettingsClipboard::PutText(ZString("$not a settings document"));
  EXPECT_FALSE(other.ClipboardPaste(nullptr));
  EXPECT_EQ(second.loads.size(), 2u);
  EXPECT_EQ(applied.count, 2);
  EXPECT_EQ(U(other.CurrentPreset().Name), "kept");
}

TEST(ZPresetReferenceStore, SavesThePathAndDerivesTheName) {
  ZPresetReference empty;
  ZDataNode none;
  empty.Store({ZStoreContext::kSaving, &none});
  EXPECT_EQ(none.Attributes().Count(), 0);

  struct Case {
    const char* id;    // null: absent
    const char* name;  // null: absent
    const char* loadedName;
  };
  // Without a stored name, the name is the part after the last "~": "Bass~Warm~Soft pad" gives
  // "Soft pad" and "~3" gives "3". A stored name wins on loading, but saving writes the path
  // alone, so "Other" would come back as "Warm".
  const Case cases[] = {{"Bass~Warm~Soft pad", nullptr, "Soft pad"}, {"Plain", nullptr, "Plain"}, {"~3", nullptr, "3"},
                        {"Bass~Warm", "Other", "Other"},           {nullptr, nullptr, ""}};
  for (const Case& c : cases) {
    ZDataNode node;
    if (c.id) node.SetAttribute(ZHashedName("CurrentPresetID"), ZVariant(c.id));
    if (c.name) node.SetAttribute(ZHashedName("CurrentPresetName"), ZVariant(c.name));
    ZPresetReference reference;
    // The old values show that loading clears both fields even when the node has neither
    // attribute.
    reference.Name = ZString("stale");
    reference.Path = ZString("stale");
    reference.Store({0, &node});
    EXPECT_EQ(U(reference.Name), c.loadedName) << (c.id ? c.id : "none");
    EXPECT_EQ(U(reference.Path), c.id ? c.id : "");
    ZDataNode saved;
    reference.Store({ZStoreContext::kSaving, &saved});
    EXPECT_EQ(Attr(saved, "CurrentPresetID"), c.id ? c.id : "<none>");
    EXPECT_EQ(Attr(saved, "CurrentPresetName"), "<none>");
  }
}

TEST_F(ZPresetManagerCommands, CaptionButtonsCarryTheActiveBit) {
  ZTestCaptionButton caption;
  auto owned = std::make_unique<ZTestCaptionButton>();
  ZTestCaptionButton* random = owned.get();
  manager.SetCaptionButton(&caption);
  manager.AddCaptionButton(std::move(owned));
  manager.UpdateCaption();
  EXPECT_EQ(caption.state, 0x102u);
  EXPECT_EQ(random->state, 0x102u);
  EXPECT_EQ(U(caption.content.GetText()), "Presets");
  // An empty type makes the manager inactive, which takes the 0x2 bit away from both buttons.
  manager.SetType(&owner, ZString(), nullptr, ZString());
  manager.UpdateCaption();
  EXPECT_EQ(caption.state, 0x100u);
  EXPECT_EQ(random->state, 0x100u);
}

}  // namespace preset_manager_test
