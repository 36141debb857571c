// The product's preset folder window over real preset files, without a
// display: its title and lists (folders beginning with '@' left out), the
// commands on the files (new folder, new, load, replace, delete) with their
// answers given by installed dialogs, names that would leave the preset
// folder refused, the window without folders, damaged presets and an
// unreadable folder, a folder of what is no preset (FIFO, socket, links,
// a huge file, thousands of damaged ones), and the plug-in's toggle.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <random>
#include <set>
#include <string_view>
#include <thread>
#include <string>
#include <vector>

#include "gui/ZMessageBox.h"
#include "gui/editor/ZPresetFolderWindow.h"
#include "gui/editor/ZPresetNameControl.h"
#include "gui/presets/ZPresetDialogs.h"
#include "presets/ZPresetPaths.h"
#include "system/ZStagingFiles.h"
#include "tests/product/ZProductPresetFixture.h"
#include "tests/support/ZRecordedWindowsScope.h"
#include "tests/support/ZUnprivileged.h"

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
  // permissions (listed unprivileged by a super-user, who lists any), and
  // one gone from under its listed name (a link to nothing).
  ASSERT_EQ(chmod((Folder() + "/Pads").c_str(), 0), 0);
  testsupport::RunWhereModesBind(folder.Root(), [&] {
    SelectFolder("Pads");
    EXPECT_EQ(Items(w.PresetList()), Names{});
    EXPECT_EQ(answers.errors.size(), 1u);
  });
  chmod((Folder() + "/Pads").c_str(), 0755);
  fs::rename(Folder() + "/Pads", Folder() + "/Pads.moved");
  fs::create_directory_symlink(Folder() + "/nowhere", Folder() + "/Pads");
  SelectFolder("Pads");
  EXPECT_EQ(Items(w.PresetList()), Names{});
  EXPECT_EQ(answers.errors.size(), 1u);
}

TEST_F(FolderWindow, AHostileFolderListsOnlyRegularPresetsAndNoneHoldsTheWindow) {
  Populate();
  const std::string root = Folder();
  ASSERT_EQ(mkfifo((root + "/Pipe.preset").c_str(), 0600), 0);
  ASSERT_EQ(mknod((root + "/Socket.preset").c_str(), S_IFSOCK | 0600, 0), 0);
  {
    // 100 MB without writing them: a sparse file.
    const int fd = open((root + "/Huge.preset").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t{100} << 20), 0);
    close(fd);
  }
  fs::create_symlink(root + "/Loop.preset", root + "/Loop.preset");
  fs::create_symlink(root + "/Init.preset", root + "/Alias.preset");
  fs::create_symlink("/dev/null", root + "/Null.preset");
  WritePreset(folder.Path("outside/Away.preset"), {{"1", "0.125"}});
  fs::create_symlink(folder.Path("outside/Away.preset"), root + "/Away.preset");
  fs::create_directories(root + "/Dir.preset");
  std::string deep = root + "/Deep";
  for (int32_t i = 0; i < 900; ++i) deep += "/d";
  fs::create_directories(deep);
  WritePreset(deep + "/Bottom.preset", {{"1", "0.5"}});
  WritePreset(root + "/Deep/d/d/d/Low.preset", {{"1", "0.5"}});
  Names expected{"Alias"};
  for (int32_t i = 0; i < 3000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Bad%04d", i);
    expected.push_back(name);
    WriteText(root + "/" + name + ".preset", "<preset 1=\"" + std::to_string(i) + "\" <" + std::string(i % 7, '\x01'));
  }
  expected.insert(expected.end(), {"Huge", "Init", "Wide Pad"});
  Macro(0).LoadValue(0.375);
  plugin->SavePreset(ZString(), ZString("Init"), ZString());

  ZPresetFolderWindow& w = Open();
  ASSERT_EQ(Items(w.PresetList()), expected);
  EXPECT_EQ(Items(w.FolderList()), (Names{"Root", "Bass", "Deep", "Dir.preset", "Pads", "x@y"}));

  // Stepping walks the tree (the 900-deep folder only so far) and returns.
  for (const auto& [from, to] : {std::pair<const char*, const char*>{"Bad2999", "Deep/d/d/d/Low"},
                                 {"Huge", "Init"}}) {
    SCOPED_TRACE(from);
    plugin->GetCurrentPresetFolder(ZString()) = ZString();
    plugin->GetCurrentPresetName(ZString()) = zplatform::FromUtf8(from);
    auto step = std::async(std::launch::async, [&] {
      try {
        plugin->StepPreset(+1, ZString());
      } catch (const ZException&) {
      }
    });
    if (step.wait_for(std::chrono::seconds(5)) != std::future_status::ready) ADD_FAILURE() << "the step held";
    step.get();
    EXPECT_EQ(U(ZFile::JoinPath(plugin->GetCurrentPresetFolder(ZString()), plugin->GetCurrentPresetName(ZString()))),
              to);
  }

  // Each kind of entry loads or shows its error, the current preset kept
  // (three of the damaged ones stand for all).
  struct Case {
    const char* name;
    bool loads;
    const char* error;
  };
  const Case cases[] = {
      {"Alias", true, ""},
      {"Bad0000", false, "Invalid file contents"},
      {"Bad1500", false, "Invalid file contents"},
      {"Bad2999", false, "Invalid file contents"},
      {"Huge", false, "is 104857600 bytes, larger than the 16777216 bytes a preset may hold."},
      {"Wide Pad", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Macro(0).LoadValue(0.875);
    const ZString folderBefore = plugin->GetCurrentPresetFolder(ZString());
    const ZString nameBefore = plugin->GetCurrentPresetName(ZString());
    answers.errors.clear();
    SelectPreset(c.name);
    ASSERT_EQ(U(w.SelectedPreset()), c.name);
    w.OnLoad(nullptr);
    if (c.loads) {
      EXPECT_TRUE(answers.errors.empty());
      EXPECT_NE(MacroValue(0), 0.875);
      EXPECT_EQ(U(plugin->GetCurrentPresetName(ZString())), c.name);
    } else {
      ASSERT_EQ(answers.errors.size(), 1u);
      EXPECT_NE(answers.errors[0].find(c.error), std::string::npos) << answers.errors[0];
      EXPECT_DOUBLE_EQ(MacroValue(0), 0.875);
      EXPECT_TRUE(plugin->GetCurrentPresetFolder(ZString()) == folderBefore);
      EXPECT_TRUE(plugin->GetCurrentPresetName(ZString()) == nameBefore);
    }
  }
  EXPECT_EQ(U(plugin->GetCurrentPresetName(ZString())), "Wide Pad");
  // The link inside the folder loaded the preset it names.
  SelectPreset("Alias");
  w.OnLoad(nullptr);
  EXPECT_DOUBLE_EQ(MacroValue(0), 0.375);

  // A FIFO without a writer named as the current preset (as a host's state
  // or a typed name would) is refused and the call returns.
  for (const char* name : {"Pipe", "Socket", "Null", "Loop", "Away"}) {
    SCOPED_TRACE(name);
    plugin->GetCurrentPresetName(ZString()) = ZString(name);
    auto load = std::async(std::launch::async, [&] {
      try {
        plugin->LoadPreset(ZString());
      } catch (const ZException& e) {
        return U(e.Message());
      }
      return std::string();
    });
    if (load.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      const int writer = open((root + "/Pipe.preset").c_str(), O_WRONLY | O_NONBLOCK);
      ADD_FAILURE() << "the load waited";
      if (writer >= 0) close(writer);
    }
    EXPECT_EQ(load.get().rfind("Invalid preset path \"", 0), 0u);
  }
}

TEST(PresetFile, OpenedWithoutWaitingAndBoundedBeforeItIsRead) {
  testsupport::TempFolder folder;
  const std::string pipe = folder.Path("Pipe.preset");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string huge = folder.Path("Huge.preset");
  {
    const int fd = open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, kMaxPresetFileBytes + 1), 0);
    close(fd);
  }
  const std::string limit = folder.Path("Limit.preset");
  {
    std::string text = "<preset 1=\"0.5\"/>\n";
    text.resize(static_cast<size_t>(kMaxPresetFileBytes), ' ');
    std::ofstream(limit, std::ios::binary) << text;
  }
  struct Case {
    std::string path;
    const char* error;
  };
  const Case cases[] = {
      {pipe, "Not a regular file"},
      {huge, "is 16777217 bytes, larger than the 16777216 bytes a preset may hold."},
      {limit, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto load = std::async(std::launch::async, [&] {
      ZDataNode document(ZString("preset"));
      try {
        LoadPresetFile(document, zplatform::FromUtf8(c.path));
      } catch (const ZException& e) {
        return U(e.Message());
      }
      return document.GetAttributeText(ZHashedName("1"), ZString()) == ZString("0.5") ? std::string() : "not read";
    });
    if (load.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
      ADD_FAILURE() << "the open waited";
      if (writer >= 0) close(writer);
    }
    const std::string message = load.get();
    if (*c.error == 0)
      EXPECT_EQ(message, "");
    else
      EXPECT_NE(message.find(c.error), std::string::npos) << message;
  }
}

// A preset folder that is no folder the window can list opens no window:
// the message names what is wrong there (the system's "File exists" or an
// empty window would not), and nothing is changed.
TEST_F(FolderWindow, APresetFolderThatIsNoFolderOpensNoWindowAndTheMessageNamesWhy) {
  ZControl editor(windows->Root(), ZString("Editor"));
  editor.AutoSaveState = false;
  editor.CreateWindow(nullptr, ZString("Editor"), 0, {40, 40}, {300, 200}, false);
  ZPresetFolderWindowMaker* before = ZPresetFolderWindowMaker::Current();
  struct Maker final : ZPresetFolderWindowMaker {
    std::unique_ptr<ZPluginEditorWindow> MakePresetFolderWindow(ZControl* control, CustomPlugin& p,
                                                                const ZString& id) override {
      return std::make_unique<ZPresetFolderWindow>(control, p, id);
    }
  } maker;
  ZPresetFolderWindowMaker::Install(&maker);
  const std::string folder = Folder();
  const std::string nowhere = fs::path(folder).parent_path().string() + "/nowhere";
  const struct {
    const char* name;
    std::function<void()> plant;
    std::string message;
    // Whether the case needs the folder's mode to bind the window.
    bool byMode = false;
  } cases[] = {
      {"a dangling link", [&] { fs::create_symlink(nowhere, folder); },
       "Could not create path \"" + folder + "\". It is a link to \"" + nowhere + "\", which does not exist."},
      {"a file", [&] { std::ofstream(folder) << "not a folder"; },
       "Could not create path \"" + folder + "\". A file is in its place, not a folder."},
      {"a folder without permission",
       [&] {
         fs::create_directories(folder);
         chmod(folder.c_str(), 0);
       },
       "Could not read folder \"" + folder + "\". There is no permission to list it.", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder);
    fs::create_directories(fs::path(folder).parent_path());
    c.plant();
    answers.errors.clear();
    const auto toggle = [&] {
      plugin->TogglePresetFolderWindow(&editor, ZString());
      EXPECT_EQ(plugin->PresetFolderWindow(), nullptr);
      EXPECT_EQ(answers.errors, Names{c.message});
    };
    // A super-user, whom no mode refuses, opens the window unprivileged.
    if (c.byMode) {
      testsupport::RunWhereModesBind(this->folder.Root(), toggle);
    } else {
      toggle();
    }
    EXPECT_FALSE(fs::exists(nowhere));
    chmod(folder.c_str(), 0755);
  }
  fs::remove_all(folder);
  ZPresetFolderWindowMaker::Install(before);
}

// A process that saves presets in a loop, killed at random moments: each
// time the preset is whole, the old or the new; the staging files the
// killed saves left are listed nowhere, and the next save removes them
// (once they are as old as a save's file in a later session).
TEST_F(FolderWindow, SavesKilledAtRandomLeaveWholePresetsAndTheNextSaveRemovesTheirStagingFiles) {
  constexpr int kKills = 60;
  const std::string path = Folder() + "/Alpha.preset";
  const auto saveWith = [&](double value) {
    Macro(0).LoadValue(value);
    plugin->SavePreset(ZString(), ZString("Alpha"), ZString());
  };
  const auto read = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  saveWith(0.25);
  const std::string first = read();
  saveWith(0.75);
  const std::string second = read();
  ASSERT_NE(first, second);
  std::mt19937 random(188);
  std::set<std::string> seen;
  for (int round = 0; round < kKills; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) saveWith(i % 2 == 0 ? 0.25 : 0.75);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(200, 20000)(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string now = read();
    EXPECT_TRUE(now == first || now == second) << "kill " << round << ": " << now.size() << " bytes";
    seen.insert(now);
  }
  EXPECT_EQ(seen.size(), 2u) << "the child saved both versions";
  std::vector<std::string> staging;
  for (const auto& entry : fs::directory_iterator(Folder()))
    if (zstaging::IsStagingName(std::string_view(entry.path().filename().string()))) staging.push_back(entry.path());
  std::printf("  %d kills left %zu staging files\n", kKills, staging.size());
  // Never shown, not even while they are there.
  ZPresetFolderWindow& w = Open();
  EXPECT_EQ(Items(w.PresetList()), Names{"Alpha"});
  window.reset();
  for (const std::string& file : staging) {
    const timeval then[2] = {{time(nullptr) - zstaging::kStaleSeconds - 5, 0},
                             {time(nullptr) - zstaging::kStaleSeconds - 5, 0}};
    ASSERT_EQ(lutimes(file.c_str(), then), 0);
  }
  saveWith(0.5);
  for (const auto& entry : fs::directory_iterator(Folder()))
    EXPECT_FALSE(zstaging::IsStagingName(std::string_view(entry.path().filename().string()))) << entry.path();
  EXPECT_EQ(Items(Open().PresetList()), Names{"Alpha"});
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
