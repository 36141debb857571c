// The product's preset files through a real product and real files in a
// temporary home and machine root: first use and seeding, save and load,
// preset IDs, stepping, errors and the module items.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "params/multi/ZMultiParameter.h"
#include "product/ZProductState.h"
#include "settings/ZStoreContext.h"
#include "tests/product/ZProductPresetFixture.h"

namespace product_preset_files_test {

namespace {

namespace fs = std::filesystem;

class PresetFilesTest : public PresetFixture {
 protected:
  // A descriptor with the preset ID "Drums" over macros 1 and 2.
  static void AddDrums(ZDataDocument& document) {
    ZDataNode* id = document.AppendSubItem(ZString("presetid"));
    id->SetAttribute(ZHashedName("name"), ZVariant(ZString("Drums")));
    id->Value() = ZVariant(ZString("1, 2"));
  }
  ZString& Folder(size_t id) const {
    ZDataDocument& d = plugin->Document();
    return (d.ActiveSlot == 0 ? d.FoldersA : d.FoldersB)[id];
  }
  ZString& Name(size_t id) const {
    ZDataDocument& d = plugin->Document();
    return (d.ActiveSlot == 0 ? d.NamesA : d.NamesB)[id];
  }
  void MakeCurrent(size_t id, const char* folderText, const char* name) const {
    Folder(id) = ZString(folderText);
    Name(id) = ZString(name);
  }
};

TEST_F(PresetFilesTest, FirstUseSeedsTheUsersFolderOnce) {
  WritePreset(Machine("Warm.preset"), {{"1", "0.5"}});
  WritePreset(Machine("Bass/Sub.preset"), {{"1", "0.25"}});
  // A link in the machine-wide folder is no preset to copy.
  fs::create_symlink(Machine("Warm.preset"), Machine("Linked.preset"));
  ASSERT_FALSE(fs::exists(User()));

  plugin->SavePreset(ZString(), Z("Mine"), ZString());
  EXPECT_EQ(ReadText(User("Warm.preset")), ReadText(Machine("Warm.preset")));
  EXPECT_EQ(ReadText(User("Bass/Sub.preset")), ReadText(Machine("Bass/Sub.preset")));
  EXPECT_TRUE(fs::is_regular_file(User("Mine.preset")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(User("Linked.preset"))));
  EXPECT_TRUE(Messages().empty());

  // Emptied by the user: never seeded again.
  fs::remove_all(User());
  fs::create_directories(User());
  plugin->SavePreset(ZString(), Z("Again"), ZString());
  EXPECT_FALSE(fs::exists(User("Warm.preset")));
  EXPECT_TRUE(fs::exists(User("Again.preset")));
}

TEST_F(PresetFilesTest, TheCompanyFolderLosesItsBlanks) {
  Make([](ZDataDocument& d) { d.SetAttribute(ZHashedName("company"), ZVariant(ZString("My Company"))); });
  plugin->SavePreset(ZString(), Z("Mine"), ZString());
  EXPECT_TRUE(fs::is_regular_file(folder.Path("home/Documents/MyCompany/Solmerion/Mine.preset")));
}

TEST_F(PresetFilesTest, AMachineRootThatCannotBeMadeIsNoError) {
  // A file where the machine data folder should be: no folder can be made
  // below it, whoever runs the test.
  WriteText(folder.Path("system"), "not a folder");
  plugin->SavePreset(ZString(), Z("Mine"), ZString());
  EXPECT_TRUE(fs::is_regular_file(User("Mine.preset")));
  EXPECT_TRUE(Messages().empty()) << Messages().front();
}

TEST_F(PresetFilesTest, SaveWritesTheMacrosAndMakesThePresetCurrentInTheActiveSlot) {
  SetMacros({0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8});
  for (const uint8_t slot : {0, 1}) {
    SCOPED_TRACE(slot);
    plugin->Document().ActiveSlot = slot;
    fs::create_directories(User("Bass"));
    const char* name = slot == 0 ? "Deep" : "Deeper";
    plugin->SavePreset(Z("Bass"), ZString(name), ZString());
    const std::string path = User(std::string("Bass/") + name + ".preset");
    EXPECT_EQ(ReadText(path).rfind("<?xml", 0), 0u);
    ZDataNode node;
    ReadPreset(path, node);
    EXPECT_TRUE(node.Name() == ZString("preset"));
    for (int32_t i = 0; i < 8; ++i) {
      const ZString key = zplatform::FromUtf8(std::to_string(i + 1));
      ASSERT_TRUE(node.HasAttribute(ZHashedName(key))) << i;
      // Stepped macro controls are written on their grid.
      const int32_t positions = Macro(i).GetValueCount();
      const double grid = positions >= 3 ? std::nearbyint(MacroValue(i) * (positions - 1)) / (positions - 1) : MacroValue(i);
      EXPECT_NEAR(node.GetAttributeText(ZHashedName(key), ZString()).ToDouble(), grid, 1e-9) << i;
    }
    EXPECT_TRUE(Folder(0) == Z("Bass"));
    EXPECT_TRUE(Name(0) == ZString(name));
  }
  // The other slot kept its own: A still names Deep.
  EXPECT_TRUE(plugin->Document().NamesA[0] == Z("Deep"));
}

TEST_F(PresetFilesTest, LoadRestoresTheMacrosIntoTheSlotAndTellsTheHostOnce) {
  SetMacros({0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8});
  plugin->SavePreset(ZString(), Z("Saved"), ZString());
  ZDataNode saved;
  ReadPreset(User("Saved.preset"), saved);
  ZAudioPluginInterface::SendAllAutomation(*plugin);
  SetMacros({0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9});
  ZAudioPluginInterface::SendAllAutomation(*plugin);
  host.Forget();
  const int32_t steps = UndoSteps();

  plugin->LoadPreset(ZString());
  const std::vector<double>& slot = plugin->Document().SlotValuesA;
  std::set<int32_t> macroRows;
  for (int32_t i = 0; i < 8; ++i) {
    const double stored = saved.GetAttributeText(ZHashedName(zplatform::FromUtf8(std::to_string(i + 1))), ZString()).ToDouble();
    EXPECT_NEAR(MacroValue(i), stored, 1e-9) << i;
    EXPECT_NEAR(slot[static_cast<size_t>(i)], stored, 1e-9) << i;
    for (int32_t row = 0; row < plugin->TableSize(); ++row)
      if (plugin->Row(row).parameter == Macro(i).ValueParameter()) macroRows.insert(row);
  }
  EXPECT_EQ(UndoSteps(), steps + 1);
  // Every macro moved: each row sent once, no row twice.
  std::map<int32_t, int32_t> sends;
  for (const auto& [row, value] : host.sent) ++sends[row];
  for (const int32_t row : macroRows) EXPECT_EQ(sends[row], 1) << row;
  for (const auto& [row, count] : sends) EXPECT_EQ(count, 1) << row;
  EXPECT_EQ(host.CallsOf(ZRecordingHost::kPreset).size(), 1u);
}

TEST_F(PresetFilesTest, AMissingMacroAttributeGivesTheDefault) {
  WritePreset(User("Half.preset"), {{"1", "0.5"}});
  SetMacros({0.9, 0.9});
  plugin->Document().NamesA[0] = Z("Half");
  plugin->LoadPreset(ZString());
  EXPECT_NEAR(MacroValue(0), 0.5, 1e-9);
  EXPECT_NEAR(MacroValue(1), Macro(1).Value.MultiValue().Default(), 1e-9);
  EXPECT_NE(MacroValue(1), 0.9);
}

TEST_F(PresetFilesTest, APresetIDHasItsOwnFolderAndMacros) {
  Make(AddDrums);
  SetMacros({0.1, 0.2, 0.3});
  plugin->SavePreset(ZString(), Z("Kit"), Z("Drums"));
  ZDataNode kit;
  ReadPreset(User("@Drums/Kit.preset"), kit);
  EXPECT_EQ(kit.Attributes().Count(), 2);
  EXPECT_TRUE(kit.HasAttribute(ZHashedName("1")));
  EXPECT_TRUE(kit.HasAttribute(ZHashedName("2")));
  EXPECT_EQ(kit.FindSubItem(Z("Presets")), nullptr);

  // The empty ID's file names the Drums preset.
  fs::create_directories(User("Kits"));
  MakeCurrent(1, "Kits", "Tight");
  plugin->SavePreset(ZString(), Z("Whole"), ZString());
  ZDataNode whole;
  ReadPreset(User("Whole.preset"), whole);
  ZDataNode* drums = whole.FindSubItem(Z("Presets")) ? whole.FindSubItem(Z("Presets"))->FindSubItem(Z("Drums")) : nullptr;
  ASSERT_NE(drums, nullptr);
  EXPECT_TRUE(drums->Value().GetString() == Z("Kits"));
  EXPECT_TRUE(drums->GetAttributeText(ZHashedName("name"), ZString()) == Z("Tight"));

  // Loaded back it sets them; a file without "Presets" resets them.
  MakeCurrent(1, "", "Other");
  plugin->LoadPreset(ZString());
  EXPECT_TRUE(Folder(1) == Z("Kits"));
  EXPECT_TRUE(Name(1) == Z("Tight"));
  WritePreset(User("Bare.preset"), {{"1", "0.5"}});
  Name(0) = Z("Bare");
  plugin->LoadPreset(ZString());
  EXPECT_TRUE(Folder(1).IsEmpty());
  EXPECT_TRUE(Name(1) == Z("INIT"));
}

TEST_F(PresetFilesTest, SteppingWrapsInNaturalOrder) {
  Make(AddDrums);
  // Each file sets macro 1 to its own value, so the load is seen.
  WritePreset(User("a.preset"), {{"1", "0.1"}});
  WritePreset(User("x/b.preset"), {{"1", "0.2"}});
  // Numbers after a blank compare by value: "c 9" before "c 10".
  WritePreset(User("x/c 10.preset"), {{"1", "0.4"}});
  WritePreset(User("x/c 9.preset"), {{"1", "0.3"}});
  WritePreset(User("x/notes.txt"), {{"1", "0.9"}});
  WritePreset(User("@Drums/d.preset"), {{"1", "0.9"}});
  struct Case {
    const char* folder;
    const char* name;
    int32_t step;
    const char* expectFolder;
    const char* expectName;
    double value;
  };
  const Case cases[] = {
      {"", "a", +1, "x", "b", 0.2},       {"x", "b", +1, "x", "c 9", 0.3}, {"x", "c 9", +1, "x", "c 10", 0.4},
      {"x", "c 10", +1, "", "a", 0.1},    {"", "a", -1, "x", "c 10", 0.4}, {"X", "B", -1, "", "a", 0.1},
      {"", "missing", +1, "", "a", 0.1}, {"", "missing", -1, "", "a", 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + "/" + c.name + " " + std::to_string(c.step));
    MakeCurrent(0, c.folder, c.name);
    plugin->StepPreset(c.step, ZString());
    EXPECT_TRUE(Folder(0) == ZString(c.expectFolder));
    EXPECT_TRUE(Name(0) == ZString(c.expectName));
    EXPECT_NEAR(MacroValue(0), c.value, 1e-9);
  }
  // The further ID steps inside its own folder only; the control keeps the
  // ID's index.
  MakeCurrent(1, "", "INIT");
  plugin->StepPresetOfControl(+1, 1);
  EXPECT_TRUE(Name(1) == Z("d"));
  EXPECT_NEAR(MacroValue(0), 0.9, 1e-9);
}

TEST_F(PresetFilesTest, SteppingAnEmptyFolderChangesNothing) {
  fs::create_directories(User("empty"));
  MakeCurrent(0, "", "Current");
  SetMacros({0.3});
  const int32_t steps = UndoSteps();
  plugin->StepPreset(+1, ZString());
  EXPECT_TRUE(Name(0) == Z("Current"));
  EXPECT_EQ(MacroValue(0), 0.3);
  EXPECT_EQ(UndoSteps(), steps);
}

TEST_F(PresetFilesTest, FailuresRaiseAndChangeNothing) {
  Make(AddDrums);
  SetMacros({0.3, 0.3});
  MakeCurrent(0, "", "Absent");
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* message;  // its start
  };
  const Case cases[] = {
      {"missing file", [&] { plugin->LoadPreset(ZString()); }, ""},
      {"save into a missing folder", [&] { plugin->SavePreset(Z("NoSuchFolder"), Z("X"), ZString()); }, ""},
      {"unknown ID, load", [&] { plugin->LoadPreset(Z("Bass")); }, "Unknown preset ID."},
      {"unknown ID, save", [&] { plugin->SavePreset(ZString(), Z("X"), Z("Bass")); }, "Unknown preset ID."},
      {"unknown ID, step", [&] { plugin->StepPreset(1, Z("Bass")); }, "Unknown preset ID."},
      {"unknown ID, random", [&] { plugin->RandomizePresetMacros(Z("Bass"), false); }, "Unknown preset ID."},
      {"unknown control ID", [&] { plugin->StepPresetOfControl(1, 7); }, "Unknown preset ID."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t steps = UndoSteps();
    const std::string message = RaisedMessage(c.call);
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    EXPECT_EQ(MacroValue(0), 0.3);
    EXPECT_EQ(MacroValue(1), 0.3);
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_TRUE(Folder(0).IsEmpty());
    EXPECT_TRUE(Name(0) == Z("Absent"));
  }
  // An ID without its name element in the active slot.
  plugin->Document().NamesA.pop_back();
  EXPECT_EQ(RaisedMessage([&] { plugin->GetCurrentPresetName(Z("Drums")); }), "Internal preset system failure.");
  EXPECT_EQ(RaisedMessage([&] { plugin->LoadPreset(Z("drums")); }), "Internal preset system failure.");
  EXPECT_EQ(RaisedMessage([&] { plugin->SavePreset(ZString(), Z("X"), Z("Drums")); }),
            "Internal preset system failure.");
  EXPECT_EQ(RaisedMessage([&] { plugin->StepPreset(1, Z("Drums")); }), "Internal preset system failure.");
  EXPECT_FALSE(fs::exists(User("@Drums/X.preset")));
  // The empty ID's presets carry the references that exist.
  plugin->SavePreset(ZString(), Z("Whole"), ZString());
  EXPECT_TRUE(fs::exists(User("Whole.preset")));
}

// A preset file saved twice over itself, or cut short by a full disk, is
// refused with the reader's line: the macros, the undo history, the
// current preset and every file stay as they were.
TEST_F(PresetFilesTest, ADamagedPresetFileIsRefusedAndChangesNothing) {
  Make(AddDrums);
  SetMacros({0.3, 0.3});
  const std::string good =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<preset 1=\"0.75\" 2=\"0.5\">\n<Presets/>\n</preset>\n";
  WriteText(User("Good.preset"), good);
  WriteText(User("Twice.preset"), good + good);
  WriteText(User("Cut.preset"), good.substr(0, good.rfind("</preset>")));
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      // The second copy's declaration is an instruction, which may follow.
      {"Twice", "Invalid file contents. Text after the end of the document's root element on line 6."},
      {"Cut", "Invalid file contents. The document ends on line 3 before the element 'preset' is closed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeCurrent(0, "", c.name);
    const std::map<std::string, std::string> files = Snapshot(User());
    const int32_t steps = UndoSteps();
    EXPECT_EQ(RaisedMessage([&] { plugin->LoadPreset(ZString()); }), c.message);
    EXPECT_EQ(MacroValue(0), 0.3);
    EXPECT_EQ(MacroValue(1), 0.3);
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_TRUE(Name(0) == Z(c.name));
    EXPECT_EQ(Snapshot(User()), files);
  }
  MakeCurrent(0, "", "Good");
  plugin->LoadPreset(ZString());
  EXPECT_NEAR(MacroValue(0), 0.75, 1e-9);
}

// "storemodule" entries: one kept out of presets is in the state but not in
// a preset, and loading a preset leaves that module alone.
TEST_F(PresetFilesTest, AModuleKeptOutOfPresetsIsLeftAlone) {
  Make([](ZDataDocument& d) {
    ZDataNode* out = d.AppendSubItem(ZString("storemodule"));
    out->Value() = ZVariant(ZString("Out"));
    out->SetAttribute(ZHashedName("id"), ZVariant(ZString("OutStage")));
    out->SetAttribute(ZHashedName("presets"), ZVariant(int32_t{0}));
    d.AppendSubItem(ZString("storemodule"))->Value() = ZVariant(ZString("In"));
  });
  ASSERT_EQ(plugin->StoreModules.size(), 2u);
  ZDataNode state;
  plugin->Store(ZStoreContext{ZStoreContext::kSaving, &state});
  EXPECT_NE(state.FindSubItem(Z("OutStage")), nullptr);

  plugin->SavePreset(ZString(), Z("Modules"), ZString());
  ZDataNode preset;
  ReadPreset(User("Modules.preset"), preset);
  EXPECT_EQ(preset.FindSubItem(Z("OutStage")), nullptr);
  EXPECT_NE(preset.FindSubItem(Z("In")), nullptr);

  // Both modules changed after the save: the preset restores "In" only.
  ZAudioPlugin& out = *plugin->StoreModules[0].plugin;
  ZAudioPlugin& in = *plugin->StoreModules[1].plugin;
  ZDataNode outBefore, inSaved;
  out.Store(ZStoreContext{ZStoreContext::kSaving, &outBefore});
  in.Store(ZStoreContext{ZStoreContext::kSaving, &inSaved});
  ZParameterBase* outParameter = out.OwnParameters().front();
  ZParameterBase* inParameter = in.OwnParameters().front();
  outParameter->SetNormalized(outParameter->GetNormalized() > 0.5 ? 0.1 : 0.9);
  inParameter->SetNormalized(inParameter->GetNormalized() > 0.5 ? 0.1 : 0.9);
  const double outChanged = outParameter->GetNormalized();
  plugin->LoadPreset(ZString());
  EXPECT_EQ(outParameter->GetNormalized(), outChanged);
  ZDataNode inLoaded;
  in.Store(ZStoreContext{ZStoreContext::kSaving, &inLoaded});
  EXPECT_EQ(inLoaded.Compare(inSaved), 0);

  // A settings file of the editor is a document without the preset mark:
  // it carries every module, and loading it restores the one kept out.
  ZDataNode settings(ZString("settings"));
  plugin->SavePresetToNode(settings, ZString());
  ASSERT_NE(settings.FindSubItem(Z("OutStage")), nullptr);
  outParameter->SetNormalized(outChanged > 0.5 ? 0.1 : 0.9);
  plugin->LoadPresetFromNode(settings, ZString());
  EXPECT_EQ(outParameter->GetNormalized(), outChanged);
}

// With "resetonpreset" a load runs the set-up under the plug-in's locks
// and the host hears the latency, while a host thread plays blocks.
TEST_F(PresetFilesTest, ResetOnPresetRunsTheSetUpWhilePlaying) {
  Make([](ZDataDocument& d) { d.SetAttribute(ZHashedName("resetonpreset"), ZVariant(int32_t{1})); });
  ASSERT_TRUE(plugin->ResetOnPreset);
  host.SetSampleRate(48000.0);
  host.SetMaxBlockSize(256);
  host.UpdateSetup(false);
  WritePreset(User("One.preset"), {{"1", "0.25"}});
  WritePreset(User("Two.preset"), {{"1", "0.75"}});
  host.Forget();
  std::atomic<bool> stop{false};
  std::atomic<int64_t> blocks{0};
  std::thread audio([&] {
    std::vector<float> left(256, 0.0f), right(256, 0.0f), outLeft(256, 0.0f), outRight(256, 0.0f);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    while (!stop.load()) {
      host.ProcessAudio(inputs, outputs, 256);
      blocks.fetch_add(1);
    }
  });
  // The loads begin once the host plays: on loaded cores the thread may
  // start after twenty loads would have finished.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (blocks.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  for (int32_t i = 0; i < 20; ++i) {
    plugin->Document().NamesA[0] = Z(i % 2 == 0 ? "One" : "Two");
    plugin->LoadPreset(ZString());
    EXPECT_NEAR(MacroValue(0), i % 2 == 0 ? 0.25 : 0.75, 1e-9);
  }
  stop.store(true);
  audio.join();
  EXPECT_GT(blocks.load(), 0);
  EXPECT_EQ(host.latencies.size(), 20u);
}

}  // namespace

}  // namespace product_preset_files_test
