// The product editor's actions as their buttons call them, and the
// settings files, on a product attached to a recording host, headless:
// the file chooser answers a path in a temporary folder, the message box
// records what it would show.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "gui/ZFileChooser.h"
#include "gui/ZMessageBox.h"
#include "gui/editor/ZPluginEditor.h"
#include "system/ZPlatformText.h"
#include "tests/product/ZProductPresetFixture.h"

namespace plugin_editor_actions_test {
namespace {

namespace fs = std::filesystem;

// Modifier bits as RunAction takes them in its third argument. Each is a single bit of its own, so
// a test can hold several keys at once with an or: kCtrl | kAlt is 0x30.
constexpr uint8_t kCtrl = 0x10;
constexpr uint8_t kAlt = 0x20;
constexpr uint8_t kShift = 0x40;

// The two dialog hooks are installed as plain functions without an object behind them, so what
// they answer and record has to be static. It outlives a test, which is why SetUp empties all
// three members.
struct Dialogs {
  // Without a value the chooser behaves as if the user had cancelled.
  static inline std::optional<std::string> answer;
  static inline std::vector<std::string> titles;
  static inline std::vector<std::string> errors;

  static std::optional<ZChosenFile> Choose(ZControl*, bool, const ZString& title, const ZString& dialogName,
                                           const ZFileFilterList& filters) {
    // Recorded before the answer is looked at, so a cancelled dialog leaves an entry too. Only the
    // first filter is noted, which requires the caller to pass at least one.
    titles.push_back(zplatform::ToUtf8(title) + "|" + zplatform::ToUtf8(dialogName) + "|" +
                     zplatform::ToUtf8(filters.At(0).Name()) + "|" +
                     zplatform::ToUtf8(filters.At(0).Patterns().Join(ZString(";"))));
    if (!answer) return std::nullopt;
    const ZString path = zplatform::FromUtf8(*answer);
    return ZChosenFile{ZFile::ExtractFolder(path), ZFile::ExtractFileName(path)};
  }
  static void Show(ZControl*, const ZString& message, const ZString& caption) {
    // The caption leads the entry, so a test can tell an error box by the prefix "Error: ".
    errors.push_back(zplatform::ToUtf8(caption) + ": " + zplatform::ToUtf8(message));
  }
};

class EditorActions : public PresetFixture {
 protected:
  void SetUp() override {
    PresetFixture::SetUp();
    ZFileChooser::Install(&Dialogs::Choose);
    ZMessageBox::Install(&Dialogs::Show);
    Dialogs::answer.reset();
    Dialogs::titles.clear();
    Dialogs::errors.clear();
    // Built last, over the plug-in that the base SetUp has provided and with both dialog hooks
    // already in place.
    editor = std::make_unique<ZPluginEditor>(nullptr, ZString("Editor"), *plugin);
  }
  void TearDown() override {
    // The editor works on *plugin, so it must be gone before the base TearDown runs. The hooks are
    // process-wide and are taken out for the tests that follow.
    editor.reset();
    ZFileChooser::Install(nullptr);
    ZMessageBox::Install(nullptr);
    PresetFixture::TearDown();
  }
  std::string SettingsPath() const { return folder.Path("mine.settings"); }
  void Run(const char* target, uint8_t modifiers = 0, ZControl* control = nullptr) {
    // True means only that the name is an action. A load that fails still answers true and reports
    // through the message box, so tests of failures look at Dialogs::errors.
    EXPECT_TRUE(editor->RunAction(ZString(target), control, modifiers)) << target;
  }

  // The modes (macros 4 to 6) are stepped: values on their steps.
  const std::vector<double> kValues{0.1, 0.2, 0.3, 1.0 / 3.0, 0.5, 2.0 / 3.0, 0.7, 0.8};
  // Differs from kValues by at least 0.1 in every entry, so a macro that a load or a switch
  // skipped shows up.
  const std::vector<double> kOther{0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9};
  std::unique_ptr<ZPluginEditor> editor;
};

TEST_F(EditorActions, ASavedSettingsFileIsOneDollarLineAndLoadsEveryMacroBack) {
  SetMacros(kValues);
  Dialogs::answer = SettingsPath();
  // Ctrl wins over Alt: a save.
  Run("copyab", kCtrl | kAlt);
  ASSERT_TRUE(Dialogs::errors.empty()) << Dialogs::errors.front();
  // Save and load pass the same dialog name and differ in the title alone, so the title tells
  // which way the modifiers were taken.
  EXPECT_EQ(Dialogs::titles.at(0), "Save settings|SaveSettings|Settings files|settings");
  const std::string text = ReadText(SettingsPath());
  // The dollar sign and the line end make three characters; anything above that is content.
  ASSERT_GT(text.size(), 3u);
  EXPECT_EQ(text.front(), '$');
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  // The first line feed is also the last character, so there is no break inside the text.
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line";
  SetMacros(kOther);
  Run("copyab", kAlt);
  ASSERT_TRUE(Dialogs::errors.empty()) << Dialogs::errors.front();
  EXPECT_EQ(Dialogs::titles.at(1), "Load settings|SaveSettings|Settings files|settings");
  const std::vector<double> loaded = MacroValues();
  for (size_t i = 0; i < kValues.size(); ++i) EXPECT_NEAR(loaded[i], kValues[i], 1e-6) << i;
  // Shift loads as Alt does, where a window manager takes Alt+click; Ctrl
  // still wins over it.
  SetMacros(kOther);
  Run("copyab", kShift);
  ASSERT_TRUE(Dialogs::errors.empty()) << Dialogs::errors.front();
  EXPECT_EQ(Dialogs::titles.at(2), "Load settings|SaveSettings|Settings files|settings");
  // Compared exactly, unlike the first load: the same file read twice must give the same doubles,
  // whatever precision the format keeps.
  EXPECT_EQ(MacroValues(), loaded);
  Run("copyab", kCtrl | kShift);
  EXPECT_EQ(Dialogs::titles.at(3), "Save settings|SaveSettings|Settings files|settings");
}

TEST_F(EditorActions, ASettingsFileWrittenAsXmlTextLoads) {
  SetMacros(kValues);
  ZDataNode node(ZString("settings"));
  plugin->SavePresetToNode(node, ZString());
  node.SaveXmlToFile(zplatform::FromUtf8(SettingsPath()), false);
  // A search backwards from position 0 can match only there, so this is a test for how the text
  // starts.
  ASSERT_EQ(ReadText(SettingsPath()).rfind('<', 0), 0u) << "XML text";
  SetMacros(kOther);
  Dialogs::answer = SettingsPath();
  Run("copyab", kAlt);
  ASSERT_TRUE(Dialogs::errors.empty()) << Dialogs::errors.front();
  EXPECT_NEAR(MacroValue(0), 0.1, 1e-6);
  EXPECT_NEAR(MacroValue(7), 0.8, 1e-6);
}

TEST_F(EditorActions, CancelAndBadFilesChangeNothing) {
  SetMacros(kValues);
  // Cancel, both ways: no file, no change, no message.
  Run("copyab", kCtrl);
  Run("copyab", kAlt);
  // Two titles show that both runs got as far as the chooser and stopped at its empty answer.
  EXPECT_EQ(Dialogs::titles.size(), 2u);
  EXPECT_TRUE(Dialogs::errors.empty());
  EXPECT_FALSE(fs::exists(SettingsPath()));
  struct Case {
    const char* what;
    std::string content;
    std::uintmax_t size;  // grown to this size when above the content
    const char* message;  // a part of the message shown
  };
  // The oversized file is 16777217 bytes, one more than 16 MB. An empty message part is found in
  // any text, so those cases check only that one error box came up.
  const Case cases[] = {
      {"damaged", "$!!notbase64\r\n", 0, ""},
      {"not settings", "just some words", 0, ""},
      {"oversized", "$", 16 * 1024 * 1024 + 1, "16 MB"},
      {"missing", "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dialogs::errors.clear();
    // Removing a file that is not there is no error, so this also works in the first round and
    // sets up the "missing" case.
    fs::remove(SettingsPath());
    if (std::string(c.what) != "missing") {
      WriteText(SettingsPath(), c.content);
      // Grows the file to its size without the test having to build 16 MB of text.
      if (c.size > 0) fs::resize_file(SettingsPath(), c.size);
    }
    Dialogs::answer = SettingsPath();
    Run("copyab", kAlt);
    ASSERT_EQ(Dialogs::errors.size(), 1u);
    EXPECT_EQ(Dialogs::errors[0].rfind("Error: ", 0), 0u) << Dialogs::errors[0];
    EXPECT_NE(Dialogs::errors[0].find(c.message), std::string::npos) << Dialogs::errors[0];
    // Exact equality: a file that fails must not have applied some of its macros first.
    EXPECT_EQ(MacroValues(), kValues);
  }
}

// Follows the active slot through 0, 1, 0, 1 and 0. The edit made in slot 1 must neither leak into
// slot 0 nor be lost while slot 0 is active.
TEST_F(EditorActions, SwitchingABEditingAndSwitchingBackRestores) {
  SetMacros(kValues);
  Run("a");
  EXPECT_EQ(plugin->Document().ActiveSlot, 1);
  EXPECT_EQ(MacroValues(), kValues) << "the first switch fills B with the current values";
  SetMacros(kOther);
  Run("b");  // either button toggles
  EXPECT_EQ(plugin->Document().ActiveSlot, 0);
  EXPECT_EQ(MacroValues(), kValues);
  Run("a");
  EXPECT_EQ(MacroValues(), kOther) << "the third switch brings the edit back";
  // A plain copy: both slots hold the same values.
  Run("copyab");
  // This goes to slot 0, which held kValues before the copy, so finding kOther there proves that
  // the copy reached the inactive slot.
  Run("a");
  EXPECT_EQ(MacroValues(), kOther);
}

TEST_F(EditorActions, RandomWithCtrlMovesNoMacroByMoreThanATenth) {
  SetMacros(kValues);
  for (int32_t round = 0; round < 20; ++round) {
    // Taken anew in each round, because the limit holds for one step: over twenty rounds a macro
    // may drift much further than 0.1 from kValues.
    const std::vector<double> before = MacroValues();
    Run("random", kCtrl);
    const std::vector<double> after = MacroValues();
    // A stepped macro (the modes) lands on its nearest step.
    for (size_t i = 0; i < before.size(); ++i)
      if (Macro(static_cast<int32_t>(i)).GetValueCount() == 0) {
        EXPECT_LE(std::fabs(after[i] - before[i]), 0.1 + 1e-9) << i;
      }
  }
  const std::vector<double> before = MacroValues();
  Run("random");
  EXPECT_NE(MacroValues(), before) << "without Ctrl the values move freely";
}

TEST_F(EditorActions, UndoWithoutHistoryChangesNothingAndUnknownNamesAreNoActions) {
  plugin->UndoHistory().Clear(false, false);
  plugin->UndoHistory().SetPosition(0);
  SetMacros(kValues);
  Run("undo");
  Run("redo");
  EXPECT_EQ(MacroValues(), kValues);
  EXPECT_TRUE(Dialogs::errors.empty());
  // Called directly, since Run expects every name to be an action.
  EXPECT_FALSE(editor->RunAction(ZString("3a"), nullptr, 0));
  // Empty addresses open nothing.
  Run("www");
  Run("help");
}

TEST_F(EditorActions, PresetNextOnTheLastOfThreeLoadsTheFirst) {
  // Each preset gives macro 1 a value of its own, so the value alone tells which file was loaded.
  WritePreset(User("a.preset"), {{"1", "0.1"}});
  WritePreset(User("b.preset"), {{"1", "0.2"}});
  WritePreset(User("c.preset"), {{"1", "0.3"}});
  ZDataDocument& d = plugin->Document();
  (d.ActiveSlot == 0 ? d.FoldersA : d.FoldersB)[0] = ZString();
  (d.ActiveSlot == 0 ? d.NamesA : d.NamesB)[0] = ZString("c");
  ZControl button(editor.get(), ZString("presetnext"));
  button.PlatformData.Insert(0, ZPlatformDataTable<16>::kPlain, 0);  // the product's own ID
  Run("presetnext", 0, &button);
  EXPECT_TRUE((d.ActiveSlot == 0 ? d.NamesA : d.NamesB)[0] == ZString("a"));
  EXPECT_NEAR(MacroValue(0), 0.1, 1e-9);
  // Goes back from the first preset, a, and wraps to the last, c, with 0.3.
  Run("presetprev", 0, &button);
  EXPECT_NEAR(MacroValue(0), 0.3, 1e-9);
}

}  // namespace
}  // namespace plugin_editor_actions_test
