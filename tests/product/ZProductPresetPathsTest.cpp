// Folders and names from a host project, a loaded preset or the GUI never
// lead a preset load, save or step outside the preset ID's folder: crafted
// texts, links to outside and entries that are no regular file are refused
// before any file is opened, and nothing is written or changed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "presets/ZPresetPaths.h"
#include "settings/ZStoreContext.h"
#include "tests/product/ZProductPresetFixture.h"

namespace product_preset_paths_test {

namespace {

namespace fs = std::filesystem;

constexpr char kInvalid[] = "Invalid preset path \"";

class PresetPathsTest : public PresetFixture {
 protected:
  void SetUp() override {
    PresetFixture::SetUp();
    // The user's folder exists (seeded) before anything is compared.
    plugin->GetPresetFolder(ZString(), false);
    WritePreset(User("a.preset"), {{"1", "0.25"}});
    WritePreset(folder.Path("outside/evil.preset"), {{"1", "0.75"}});
    WritePreset(folder.Path("home/.ssh/id.preset"), {{"1", "0.75"}});
    WritePreset(folder.Path("home/Documents/id.preset"), {{"1", "0.75"}});
    SetMacros({0.5});
  }
  // The current preset of the empty ID as a host project sets it.
  void LoadStateWith(const ZString& presetFolder, const ZString& name) {
    ZDataNode state;
    plugin->Store(ZStoreContext{ZStoreContext::kSaving, &state});
    state.SetAttribute(ZHashedName("PresetFolderA"), ZVariant(presetFolder));
    state.SetAttribute(ZHashedName("PresetNameA"), ZVariant(name));
    plugin->Store(ZStoreContext{0, &state});
  }
  // Raises the path message, writes nothing anywhere in the temporary
  // folder and changes no macro, current preset or undo history.
  void ExpectRefused(const std::function<void()>& call) {
    const auto before = Snapshot(folder.Root());
    const std::vector<double> macros = MacroValues();
    const ZString currentFolder = plugin->Document().FoldersA[0], currentName = plugin->Document().NamesA[0];
    const int32_t steps = UndoSteps();
    const std::string message = RaisedMessage(call);
    EXPECT_EQ(message.rfind(kInvalid, 0), 0u) << message;
    EXPECT_EQ(Snapshot(folder.Root()), before);
    EXPECT_EQ(MacroValues(), macros);
    EXPECT_TRUE(plugin->Document().FoldersA[0] == currentFolder);
    EXPECT_TRUE(plugin->Document().NamesA[0] == currentName);
    EXPECT_EQ(UndoSteps(), steps);
  }
};

ZString WithNul() {
  const char16_t text[] = {u'a', 0, u'b'};
  return ZString(text, 3);
}

TEST_F(PresetPathsTest, CraftedFoldersAndNamesAreRefused) {
  struct Case {
    ZString folder;
    ZString name;
  };
  const Case cases[] = {
      {Z("../../.ssh"), Z("id")}, {Z("/etc"), Z("passwd")},  {Z("a/../../.."), Z("id")}, {Z(".."), Z("id")},
      {Z("."), Z("a")},           {Z("a//b"), Z("a")},       {Z("a/"), Z("a")},          {Z("..\\..\\.ssh"), Z("id")},
      {WithNul(), Z("a")},        {ZString(), Z("x/../../y")}, {ZString(), Z("..")},      {ZString(), ZString()},
      {ZString(), Z("a\\b")},     {ZString(), Z("../id")},   {ZString(), WithNul()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(zplatform::ToUtf8(c.folder) + " | " + zplatform::ToUtf8(c.name));
    LoadStateWith(c.folder, c.name);
    // Kept as texts in the state; refused where they would be used.
    EXPECT_TRUE(plugin->Document().NamesA[0] == c.name || c.name.IsEmpty());
    ExpectRefused([&] { plugin->LoadPreset(ZString()); });
    ExpectRefused([&] { plugin->SavePreset(c.folder, c.name, ZString()); });
  }
}

TEST_F(PresetPathsTest, ReferencesInALoadedPresetAreRefusedWhereUsed) {
  Make([](ZDataDocument& d) {
    ZDataNode* id = d.AppendSubItem(ZString("presetid"));
    id->SetAttribute(ZHashedName("name"), ZVariant(ZString("Drums")));
    id->Value() = ZVariant(ZString("1"));
  });
  WriteText(User("Crafted.preset"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<preset 1=\"0.5\"><Presets><Drums name=\"evil\">../../../../outside</Drums></Presets></preset>\n");
  plugin->GetPresetFolder(Z("Drums"), false);
  plugin->Document().NamesA[0] = Z("Crafted");
  plugin->LoadPreset(ZString());
  EXPECT_TRUE(plugin->Document().FoldersA[1] == Z("../../../../outside"));
  ExpectRefused([&] { plugin->LoadPreset(Z("Drums")); });
}

TEST_F(PresetPathsTest, AFolderLinkToOutsideIsNeitherSteppedNorUsed) {
  fs::create_symlink(folder.Path("outside"), User("Link"));
  // A link to a folder inside stays usable.
  WritePreset(User("Real/r.preset"), {{"1", "0.125"}});
  fs::create_symlink(User("Real"), User("Alias"));
  // A link back to the tree's own root would never end a walk.
  fs::create_symlink(User(), User("Real/Loop"));
  std::vector<std::string> visited;
  plugin->Document().NamesA[0] = Z("a");
  for (int32_t i = 0; i < 4; ++i) {
    plugin->StepPreset(+1, ZString());
    visited.push_back(zplatform::ToUtf8(ZFile::JoinPath(plugin->Document().FoldersA[0], plugin->Document().NamesA[0])));
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"Alias/r", "Real/r", "a", "Alias/r"}));
  LoadStateWith(Z("Link"), Z("evil"));
  ExpectRefused([&] { plugin->LoadPreset(ZString()); });
  ExpectRefused([&] { plugin->SavePreset(Z("Link"), Z("new"), ZString()); });
}

TEST_F(PresetPathsTest, ATargetThatIsALinkIsRefused) {
  fs::create_symlink(folder.Path("outside/evil.preset"), User("Deep.preset"));
  LoadStateWith(ZString(), Z("Deep"));
  ExpectRefused([&] { plugin->LoadPreset(ZString()); });
  ExpectRefused([&] { plugin->SavePreset(ZString(), Z("Deep"), ZString()); });
  LoadStateWith(ZString(), Z("a"));
  plugin->StepPreset(+1, ZString());
  EXPECT_TRUE(plugin->Document().NamesA[0] == Z("a"));
}

TEST_F(PresetPathsTest, AFifoIsRefusedWithoutWaitingForAWriter) {
  ASSERT_EQ(mkfifo(User("Deep.preset").c_str(), 0600), 0);
  LoadStateWith(ZString(), Z("Deep"));
  auto load = std::async(std::launch::async, [&] { return RaisedMessage([&] { plugin->LoadPreset(ZString()); }); });
  if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // Blocked in the open: a writer releases it, so the test can end.
    const int writer = open(User("Deep.preset").c_str(), O_WRONLY | O_NONBLOCK);
    ADD_FAILURE() << "the load waited for a writer";
    if (writer >= 0) close(writer);
  }
  EXPECT_EQ(load.get().rfind(kInvalid, 0), 0u);
  ExpectRefused([&] { plugin->SavePreset(ZString(), Z("Deep"), ZString()); });
  LoadStateWith(ZString(), Z("a"));
  plugin->StepPreset(+1, ZString());
  EXPECT_TRUE(plugin->Document().NamesA[0] == Z("a"));
}

// The check itself, on texts and on what lies on the disk.
TEST_F(PresetPathsTest, TheCheckAcceptsOnlyPathsInside) {
  const ZString root = zplatform::FromUtf8(User());
  fs::create_directories(User("Sub/Deeper"));
  struct Case {
    const char* folder;
    const char* name;
    bool accepted;
  };
  const Case cases[] = {
      {"", "a", true},          {"Sub", "x", true},        {"Sub/Deeper", "x", true}, {"New/Missing", "x", true},
      {"Sub/..", "x", false},   {"Sub/./Deeper", "x", false}, {"/Sub", "x", false},   {"Sub", "", false},
      {"Sub", "x/y", false},    {"Sub\\Deeper", "x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " | " + c.name);
    const std::string message = RaisedMessage([&] { CheckedPresetFile(root, Z(c.folder), Z(c.name)); });
    EXPECT_EQ(message.empty(), c.accepted) << message;
  }
}

}  // namespace

}  // namespace product_preset_paths_test
