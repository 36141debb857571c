// The product's preset folder window over real preset files, without a
// display: its title and lists (folders beginning with '@' left out), the
// commands on the files (new folder, new, load, replace, delete) with their
// answers given by installed dialogs, names that would leave the preset
// folder refused, the window without folders, damaged presets and an
// unreadable folder, and the plug-in's toggle.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/ZMessageBox.h"
#include "gui/editor/ZPresetFolderWindow.h"
#include "gui/editor/ZPresetNameControl.h"
#include "gui/presets/ZPresetDialogs.h"
#include "tests/product/ZProductPresetFixture.h"
#include "tests/support/ZRecordedWindowsScope.h"

namespace preset_folder_window_test {

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

std::string U(const ZString& text) { return zplatform::ToUtf8(text); }

// The answers the dialogs give, and what they were asked.
struct Dialogs {
  std::string name;
  bool nameConfirmed = true;
  bool yes = true;
  std::vector<std::string> asked;
  std::vector<std::string> errors;
};
Dialogs* dialogs = nullptr;

bool Name(ZControl*, const ZString& caption, ZString& text, bool) {
  dialogs->asked.push_back(U(caption));
  if (!dialogs->nameConfirmed) return false;
  text = zplatform::FromUtf8(dialogs->name);
  return true;
}
bool Question(ZControl*, const ZString& question, bool) {
  dialogs->asked.push_back(U(question));
  return dialogs->yes;
}
void Error(ZControl*, const ZString& message, const ZString&) { dialogs->errors.push_back(U(message)); }

class FolderWindow : public PresetFixture {
 protected:
  void SetUp() override {
    PresetFixture::SetUp();
    // The GUI's own temporary folder goes inside the fixture's.
    fs::create_directories(std::getenv("TMPDIR"));
    windows = std::make_unique<testsupport::RecordedWindowsScope>();
    dialogs = &answers;
    ZPresetDialogs::Install(&Name, &Question);
    ZMessageBox::Install(&Error);
  }
  void TearDown() override {
    window.reset();
    ZPresetDialogs::Install(nullptr, nullptr);
    ZMessageBox::Install(nullptr);
    dialogs = nullptr;
    PresetFixture::TearDown();
    windows.reset();
  }
  std::string Folder() { return U(plugin->GetPresetFolder(ZString(), false)); }
  // Bass, Pads and "@bass" with Init and Wide Pad at the root and Soft in
  // Pads, written by the plug-in itself.
  void Populate() {
    fs::create_directories(Folder() + "/Bass");
    fs::create_directories(Folder() + "/@bass");
    fs::create_directories(Folder() + "/x@y");
    plugin->SavePreset(ZString(), ZString("Init"), ZString());
    plugin->SavePreset(ZString(), ZString("Wide Pad"), ZString());
    fs::create_directories(Folder() + "/Pads");
    plugin->SavePreset(ZString("Pads"), ZString("Soft"), ZString());
    plugin->GetCurrentPresetFolder(ZString()) = ZString();
    plugin->GetCurrentPresetName(ZString()) = ZString("Init");
  }
  ZPresetFolderWindow& Open(const char* id = "") {
    window = std::make_unique<ZPresetFolderWindow>(windows->Root(), *plugin, ZString(id));
    window->AutoSaveState = false;
    return *window;
  }
  static Names Items(ZTextListBox* list) {
    Names names;
    for (int32_t i = 0; list != nullptr && i < list->Count(); ++i) names.push_back(U(list->ItemAt(i)->Text));
    return names;
  }
  void SelectFolder(const char* name) {
    const Names folders = Items(window->FolderList());
    for (size_t i = 0; i < folders.size(); ++i)
      if (folders[i] == name) window->FolderList()->SelectItem(static_cast<int32_t>(i), false);
    window->OnFolderSelected(nullptr);
  }
  void SelectPreset(const char* name) {
    const Names presets = Items(window->PresetList());
    for (size_t i = 0; i < presets.size(); ++i)
      if (presets[i] == name) window->PresetList()->SelectItem(static_cast<int32_t>(i), false);
  }

  std::unique_ptr<testsupport::RecordedWindowsScope> windows;
  Dialogs answers;
  std::unique_ptr<ZPresetFolderWindow> window;
};

TEST_F(FolderWindow, ListsTheFoldersWithoutOtherIDsAndThePresetsOfTheSelectedOne) {
  Populate();
  ZPresetFolderWindow& w = Open();
  EXPECT_EQ(U(w.Caption), "Presets");
  EXPECT_EQ(Items(w.FolderList()), (Names{"Root", "Bass", "Pads", "x@y"}));
  EXPECT_EQ(Items(w.PresetList()), (Names{"Init", "Wide Pad"}));
  EXPECT_EQ(w.PresetList()->Current, 0) << "the current preset is selected";
  EXPECT_EQ(U(w.FolderList()->Caption), "Folders");
  EXPECT_EQ(U(w.PresetList()->Caption), "Presets");
  EXPECT_GE(w.MinimalClientSize.cx, 300);
  SelectFolder("Pads");
  EXPECT_EQ(Items(w.PresetList()), (Names{"Soft"}));
  EXPECT_EQ(U(w.SelectedFolder()), "Pads");

  // The current folder is selected when the window opens.
  plugin->GetCurrentPresetFolder(ZString()) = ZString("pads");
  plugin->GetCurrentPresetName(ZString()) = ZString("soft");
  Open();
  EXPECT_EQ(U(window->SelectedFolder()), "Pads");
  EXPECT_EQ(U(window->SelectedPreset()), "Soft");
}

TEST_F(FolderWindow, AnotherPresetIDIsNamedInCapitals) {
  Make([](ZDataDocument& document) {
    ZDataNode* id = document.AppendSubItem(ZString("presetid"));
    id->SetAttribute(ZHashedName("name"), ZVariant(ZString("bass")));
    id->Value() = ZVariant(ZString("1"));
  });
  EXPECT_EQ(U(Open("bass").Caption), "Presets for BASS");
  EXPECT_NE(U(window->PresetFolder()).find("@bass"), std::string::npos);
}

TEST_F(FolderWindow, CommandsWorkOnTheFiles) {
  Populate();
  ZPresetFolderWindow& w = Open();
  // New folder, then a new preset in it.
  answers.name = "Leads";
  w.OnNewFolder(nullptr);
  EXPECT_TRUE(fs::is_directory(Folder() + "/Leads"));
  EXPECT_EQ(Items(w.FolderList()), (Names{"Root", "Bass", "Leads", "Pads", "x@y"}));
  SelectFolder("Leads");
  Macro(0).LoadValue(0.25);
  answers.name = "Mine";
  w.OnNewPreset(nullptr);
  EXPECT_TRUE(fs::is_regular_file(Folder() + "/Leads/Mine.preset"));
  EXPECT_EQ(Items(w.PresetList()), (Names{"Mine"}));

  // Load: the macros become the file's.
  Macro(0).LoadValue(0.75);
  w.OnLoad(nullptr);
  EXPECT_DOUBLE_EQ(MacroValue(0), 0.25);
  EXPECT_EQ(U(plugin->GetCurrentPresetFolder(ZString())), "Leads");
  EXPECT_EQ(U(plugin->GetCurrentPresetName(ZString())), "Mine");

  // Replace asks first; Yes writes.
  Macro(0).LoadValue(0.5);
  const std::string before = ReadText(Folder() + "/Leads/Mine.preset");
  answers.yes = false;
  w.OnReplace(nullptr);
  EXPECT_EQ(ReadText(Folder() + "/Leads/Mine.preset"), before);
  answers.yes = true;
  w.OnReplace(nullptr);
  EXPECT_NE(ReadText(Folder() + "/Leads/Mine.preset"), before);
  EXPECT_EQ(answers.asked.back(), "Are you sure you want to replace preset 'Mine'?");

  // Delete: No keeps the file, Yes removes it; the current name stays.
  answers.yes = false;
  w.OnDelete(nullptr);
  EXPECT_TRUE(fs::exists(Folder() + "/Leads/Mine.preset"));
  EXPECT_EQ(answers.asked.back(), "Are you sure you want to delete preset 'Mine'?");
  answers.yes = true;
  w.OnDelete(nullptr);
  EXPECT_FALSE(fs::exists(Folder() + "/Leads/Mine.preset"));
  EXPECT_EQ(Items(w.PresetList()), Names{});
  EXPECT_EQ(U(plugin->GetCurrentPresetName(ZString())), "Mine");

  // Load, Replace and Delete do nothing on an empty list.
  const size_t asked = answers.asked.size();
  w.OnReplace(nullptr);
  w.OnDelete(nullptr);
  w.OnLoad(nullptr);
  EXPECT_EQ(answers.asked.size(), asked);
  EXPECT_TRUE(answers.errors.empty());
}

TEST_F(FolderWindow, NamesThatWouldLeaveThePresetFolderAreRefused) {
  Populate();
  ZPresetFolderWindow& w = Open();
  const std::string outside = fs::path(Folder()).parent_path().string();
  const auto before = Snapshot(outside);
  for (const char* name : {"../x", "..", "a/b", "a\\b", "."}) {
    SCOPED_TRACE(name);
    answers.errors.clear();
    answers.name = name;
    w.OnNewFolder(nullptr);
    w.OnNewPreset(nullptr);
    EXPECT_EQ(answers.errors, (Names{"Invalid name.", "Invalid name."}));
  }
  EXPECT_EQ(Snapshot(outside), before) << "nothing written anywhere";
  answers.errors.clear();
  answers.nameConfirmed = false;
  w.OnNewPreset(nullptr);
  EXPECT_TRUE(answers.errors.empty()) << "a cancelled name writes nothing and says nothing";
  EXPECT_EQ(Snapshot(outside), before);
}

TEST_F(FolderWindow, WithoutFoldersOnlyThePresetListOfThePresetFolder) {
  Populate();
  plugin->Document().SetAttribute(ZHashedName("presetfolders"), ZVariant(int32_t{0}));
  plugin->GetCurrentPresetFolder(ZString()) = ZString("Pads");
  ZPresetFolderWindow& w = Open();
  EXPECT_FALSE(w.FoldersEnabled());
  EXPECT_EQ(w.FolderList(), nullptr);
  EXPECT_TRUE(w.PresetList()->Caption.IsEmpty());
  EXPECT_EQ(w.MainControl(), w.PresetList());
  EXPECT_EQ(Items(w.PresetList()), (Names{"Init", "Wide Pad"}));
}

TEST_F(FolderWindow, ADamagedPresetChangesNothingAndAnUnreadableFolderListsNothing) {
  Populate();
  WriteText(Folder() + "/Broken.preset", "<?xml version=\"1.0\"?>\n<preset 1=\"0.5\" 2=");
  ZPresetFolderWindow& w = Open();
  ASSERT_EQ(Items(w.PresetList()), (Names{"Broken", "Init", "Wide Pad"}));
  Macro(0).LoadValue(0.625);
  const std::vector<double> values = MacroValues();
  const int32_t steps = UndoSteps();
  const auto files = Snapshot(Folder());
  SelectPreset("Broken");
  w.OnLoad(nullptr);
  ASSERT_EQ(answers.errors.size(), 1u);
  EXPECT_FALSE(answers.errors[0].empty());
  EXPECT_EQ(MacroValues(), values);
  EXPECT_EQ(UndoSteps(), steps);
  EXPECT_EQ(Snapshot(Folder()), files);
  EXPECT_EQ(Items(w.PresetList()), (Names{"Broken", "Init", "Wide Pad"})) << "the list is shown again";

  // A folder that cannot be listed shows an empty list: one without
  // permissions (where the test is not run by root, who lists any), and one
  // gone from under its listed name (a link to nothing).
  if (geteuid() != 0) {
    chmod((Folder() + "/Pads").c_str(), 0);
    SelectFolder("Pads");
    EXPECT_EQ(Items(w.PresetList()), Names{});
    chmod((Folder() + "/Pads").c_str(), 0755);
  }
  fs::rename(Folder() + "/Pads", Folder() + "/Pads.moved");
  fs::create_directory_symlink(Folder() + "/nowhere", Folder() + "/Pads");
  SelectFolder("Pads");
  EXPECT_EQ(Items(w.PresetList()), Names{});
  EXPECT_EQ(answers.errors.size(), 1u);
}

TEST_F(FolderWindow, ThePluginTogglesItsWindow) {
  Populate();
  ZControl editor(windows->Root(), ZString("Editor"));
  editor.AutoSaveState = false;
  editor.CreateWindow(nullptr, ZString("Editor"), 0, {40, 40}, {300, 200}, false);
  editor.ShowNonModal();
  // The editor library installs its maker as its preset fields are made;
  // this one makes the same window.
  ZPresetFolderWindowMaker* before = ZPresetFolderWindowMaker::Current();
  struct Maker final : ZPresetFolderWindowMaker {
    std::unique_ptr<ZPluginEditorWindow> MakePresetFolderWindow(ZControl* control, CustomPlugin& p,
                                                                const ZString& id) override {
      return std::make_unique<ZPresetFolderWindow>(control, p, id);
    }
  } maker;
  ZPresetFolderWindowMaker::Install(&maker);
  plugin->TogglePresetFolderWindow(&editor, ZString());
  auto* first = dynamic_cast<ZPresetFolderWindow*>(plugin->PresetFolderWindow());
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsPlatformWindowVisible());
  EXPECT_EQ(first->OwnerOfWindow, &editor);
  plugin->TogglePresetFolderWindow(&editor, ZString());
  EXPECT_EQ(plugin->PresetFolderWindow(), nullptr);
  plugin->TogglePresetFolderWindow(&editor, ZString());
  EXPECT_NE(plugin->PresetFolderWindow(), nullptr);
  // A window the user closed is replaced by the next click.
  dynamic_cast<ZControl*>(plugin->PresetFolderWindow())->CloseWindow();
  plugin->TogglePresetFolderWindow(&editor, ZString());
  EXPECT_NE(plugin->PresetFolderWindow(), nullptr);
  plugin->TogglePresetFolderWindow(&editor, ZString());
  ZPresetFolderWindowMaker::Install(before);

  // A click on a preset field opens it; the field going with its editor
  // takes the window along.
  auto* field = new ZPresetNameControl(&editor, ZString("presets"), *plugin);
  field->OnClick(ZPoint{1, 1});
  ASSERT_NE(plugin->PresetFolderWindow(), nullptr);
  delete field;
  EXPECT_EQ(plugin->PresetFolderWindow(), nullptr);
}

}  // namespace

}  // namespace preset_folder_window_test
