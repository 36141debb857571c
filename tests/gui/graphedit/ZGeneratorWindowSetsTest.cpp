// The advanced settings and harmonics generator windows with their real
// preset manager over the set file in a temporary data folder, and with
// their real file dialogs, headless: a preset added in one window (through
// the name dialog's "Ok") is written to disk and, applied from the file in
// a fresh window, gives the fresh generator the same store byte for byte;
// "Cancel" in either window's file dialog changes nothing, not even what
// the harmonics window shows; 50 openings and closings of the harmonics
// generator and step sequencer windows leave no listener behind. The
// harmonics window's actions: two "Random seed" clicks give two seeds and
// two tables; a preset whose sample file is gone or is a FIFO loads at once
// and silently; its regeneration posts the owner's edit notification only
// to a listener and never a second while one waits.
#include <gtest/gtest.h>

#include <cctype>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "core/ZEvent.h"
#include "gui/ZPluginEditorWindow.h"
#include "gui/controls/ZControl.h"
#include "gui/envelope/ZStepSequence.h"
#include "gui/graphedit/ZOscillatorAdvancedSettings.h"
#include "gui/graphedit/ZOscillatorHarmonicGenerator.h"
#include "gui/graphedit/ZStepSequencerWindow.h"
#include "gui/ZPresetsCaptionButton.h"
#include "gui/ZEditorPresets.h"
#include "gui/ZMessageBox.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZEdit.h"
#include "gui/widgets/ZListItems.h"
#include "gui/widgets/ZMenu.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZFile.h"
#include "system/ZPlatformText.h"
#include "system/ZTickService.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZAudioTools.h"
#include "tests/support/ZRecordedWindowsScope.h"

namespace generator_window_sets_test {
namespace {

class Counter : public ZEventReceiver {
 public:
  void On(ZSignalGeneratorPayload*) { ++count; }
  int count = 0;
};

// By name, in any case: dialogs name their buttons "ok" and "cancel",
// the name-entry dialog "Ok" and "Cancel".
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

ZButton* FindButton(ZControl& root, const char* name) {
  for (ZControl* child : root.Children()) {
    if (auto* button = dynamic_cast<ZButton*>(child);
        button != nullptr && Lower(zplatform::ToUtf8(button->Name())) == Lower(name))
      return button;
    if (ZButton* found = FindButton(*child, name)) return found;
  }
  return nullptr;
}

// The plug-in's editor window the manager's commands name: a control, so
// the name dialog has a window to show over.
class EditorWindow : public ZControl, public ZPluginEditorWindow {
 public:
  explicit EditorWindow(ZControl* owner) : ZControl(owner, ZString("Editor")) {}
};

std::string Stored(ZSignalGenerator& g, void (ZSignalGenerator::*store)(const ZStoreContext&)) {
  ZDataNode node;
  (g.*store)(ZStoreContext{ZStoreContext::kSaving, &node});
  return zplatform::ToUtf8(node.SaveToText());
}

class GeneratorWindowSets : public ::testing::Test {
 protected:
  void SetUp() override {
    ZFile::ResetSpecialFolders();
    generator.Event(ZSignalGenerator::kTableRenderedEvent).AddListener(&rendered, &Counter::On);
    // The windows' messages as the user would read them.
    ZMessageBox::Install([](ZControl*, const ZString& text, const ZString&) {
      Messages().push_back(zplatform::ToUtf8(text));
    });
    Messages().clear();
  }
  void TearDown() override {
    windows.System().onModalLoop = nullptr;
    ZMessageBox::Install(nullptr);
    ZFile::ResetSpecialFolders();
  }
  static std::vector<std::string>& Messages() {
    static std::vector<std::string> messages;
    return messages;
  }
  static std::vector<bool> Shown(ZOscillatorHarmonicGenerator& w) {
    return {w.SampleRatioKnob()->Shown, w.SampleView()->Shown, w.PeriodView()->Shown,
            w.Log()->Shown,             w.AveragingKnob()->Shown, w.DetectionModeSwitcher()->Shown};
  }
  std::vector<float> Table() const {
    return std::vector<float>(generator.Table(), generator.Table() + ZSignalGenerator::kTableSize);
  }
  // The user answers every modal window with the named button.
  void AnswerWith(const char* button) {
    windows.System().onModalLoop = [this, button](ZControl& modal) {
      ++modalRuns;
      ZButton* answer = FindButton(modal, button);
      ASSERT_NE(answer, nullptr) << button;
      answer->Click(ZPoint{});
    };
  }
  int Renders() {
    ZGlobalPendingEvents().ExecuteAll();
    ZGlobalPendingEvents().ExecuteAll();
    const int n = rendered.count;
    rendered.count = 0;
    return n;
  }

  // The host's user-interface thread holds the lock while its windows live.
  ZUserInterfaceGuard ui;
  // Made before the windows' scope points the user's folders elsewhere.
  testsupport::TempFolder folder;
  testsupport::RecordedWindowsScope windows;
  ZSignalGenerator generator;
  Counter rendered;
  int modalRuns = 0;
};

// A preset added in a window over `from` and applied from the set file in
// a window over a fresh generator: the fresh generator's store equals the
// source's.
template <typename Window>
void RoundTrip(ZSignalGenerator& from, ZControl* root,
               void (ZSignalGenerator::*store)(const ZStoreContext&)) {
  std::string setFile;
  {
    Window window(from, root);
    // "Add" from the plug-in's editor: the name dialog, then the set file.
    EditorWindow editor(root);
    window.Presets().CreatePresetWithDialog(&editor);
    setFile = zplatform::ToUtf8(window.Presets().GetSetFilePath());
  }
  ASSERT_TRUE(ZFile::FileExists(zplatform::FromUtf8(setFile))) << setFile;
  ZSignalGenerator fresh;
  Window window(fresh, root);
  window.Presets().LoadSet();
  ZDataNode* preset = window.Presets().GetTopLevelPreset(0);
  ASSERT_NE(preset, nullptr) << "read back from " << setFile;
  EXPECT_EQ(zplatform::ToUtf8(preset->GetAttributeText(ZHashedName("name"), ZString())), "Preset 1");
  ASSERT_TRUE(window.Presets().ApplyPreset(*preset, nullptr));
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(Stored(fresh, store), Stored(from, store));
}

TEST_F(GeneratorWindowSets, PresetsOfBothWindowsGoThroughTheSetFileByteForByte) {
  AnswerWith("Ok");
  generator.Settings.Skew = -0.375;
  generator.Settings.PostScale = 2.5;
  generator.Settings.Harmonic[2] = 0.25;
  generator.TransformEnable = true;
  RoundTrip<ZOscillatorAdvancedSettings>(generator, windows.Root(), &ZSignalGenerator::StoreShapeTransform);

  generator.EditedHarmonics.Harmonicity = 0.3;
  generator.EditedHarmonics.Slope = -0.6;
  generator.Seed = 1234567;
  generator.SampleAveraging = 4.0;
  RoundTrip<ZOscillatorHarmonicGenerator>(generator, windows.Root(),
                                          &ZSignalGenerator::StoreHarmonicsGenerator);
  EXPECT_EQ(modalRuns, 2) << "one name dialog for each new preset";
}

TEST_F(GeneratorWindowSets, CancelInEitherFileDialogChangesNothing) {
  AnswerWith("Cancel");
  const auto state = [&] {
    return Stored(generator, &ZSignalGenerator::StoreShapeTransform) +
           Stored(generator, &ZSignalGenerator::StoreHarmonicsGenerator);
  };
  Renders();
  const std::string before = state();
  {
    ZOscillatorAdvancedSettings window(generator, windows.Root());
    Renders();
    FindButton(window, "Load")->Click(ZPoint{});
    EXPECT_EQ(Renders(), 0);
    EXPECT_EQ(modalRuns, 1) << "the dialog ran";
    EXPECT_FALSE(generator.CustomSample);
  }
  {
    ZOscillatorHarmonicGenerator window(generator, windows.Root());
    Renders();
    const std::vector<bool> shown = Shown(window);
    FindButton(window, "File")->Click(ZPoint{});
    EXPECT_EQ(Renders(), 0);
    EXPECT_EQ(modalRuns, 2);
    EXPECT_EQ(Shown(window), shown) << "not even what the window shows";
    EXPECT_TRUE(generator.SampleFilePath.IsEmpty());
    EXPECT_TRUE(generator.SampleBuffer.IsEmpty());
  }
  EXPECT_EQ(state(), before);
}

// Opened and closed 50 times (the AddressSanitizer build checks the
// memory): afterwards no listener of a deleted window is left on the
// generator, and its events reach nothing.
TEST_F(GeneratorWindowSets, FiftyOpeningsOfTheHarmonicsAndStepWindowsLeaveNoListener) {
  const auto listeners = [&] {
    int32_t n = 0;
    for (int32_t id = 0; id < ZSignalGenerator::kEventCount; ++id)
      n += generator.Event(static_cast<ZSignalGenerator::EventId>(id)).ListenerCount();
    return n;
  };
  const int32_t before = listeners();
  for (int32_t i = 0; i < 50; ++i) {
    auto harmonics = std::make_unique<ZOscillatorHarmonicGenerator>(generator, windows.Root());
    harmonics->ShowWindow();
    auto steps = CreateStepSequencerWindow(generator, *windows.Root());
    steps->ShowWindow();
    // Every other step window goes before it was ever painted: its step
    // icons are not all drawn.
    if (i % 2 == 0) ZGlobalPendingEvents().ExecuteAll();
    steps->OnCloseWindow();
    harmonics->OnCloseWindow();
  }
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(listeners(), before);
  ZSignalGeneratorPayload payload{nullptr, &generator, 0};
  generator.Event(ZSignalGenerator::kHarmonicsSettingsGroupEvent).ExecuteImmediately(&payload);
  generator.Event(ZSignalGenerator::kStepSequenceGroupEvent).ExecuteImmediately(&payload);
  EXPECT_EQ(Renders(), 0);
}

TEST_F(GeneratorWindowSets, TwoRandomSeedClicksGiveTwoSeedsAndTwoTables) {
  // The table shows the harmonics.
  generator.Mode = ZSignalGenerator::kModeHarmonics;
  ZOscillatorHarmonicGenerator window(generator, windows.Root());
  Renders();
  ZButton* seed = FindButton(window, "NewSeed");
  ASSERT_NE(seed, nullptr);
  std::vector<int64_t> seeds;
  std::vector<std::vector<float>> tables{Table()};
  for (int32_t i = 0; i < 2; ++i) {
    seed->Click(ZPoint{});
    EXPECT_EQ(Renders(), 1) << "each click renders once";
    seeds.push_back(generator.Seed);
    tables.push_back(Table());
  }
  EXPECT_NE(seeds[0], seeds[1]);
  EXPECT_NE(tables[1], tables[0]);
  EXPECT_NE(tables[2], tables[1]);
}

// A preset names the analysed file by its path: gone since, or a FIFO
// (which a blocking open would wait on for ever), the preset loads at
// once, without a message, the analyzer without a sample.
TEST_F(GeneratorWindowSets, APresetWhoseSampleIsGoneOrAFifoLoadsAtOnceAndSilently) {
  const std::string wav = folder.Path("gone.wav");
  ASSERT_EQ(testsupport::RunAudioTool({"sox", "-D", "-n", "-r", "48000", "-b", "16", wav, "synth", "0.2", "sine", "330"},
                                      "sox"),
            "");
  const std::string fifo = folder.Path("pipe.wav");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {wav, fifo}) {
    SCOPED_TRACE(path);
    ZSignalGenerator source;
    source.EditedHarmonics.Fullness = 0.8;
    source.SampleFilePath = zplatform::FromUtf8(path);
    ZDataNode preset;
    {
      ZOscillatorHarmonicGenerator window(source, windows.Root());
      ASSERT_TRUE(window.SavePreset(preset, 0, nullptr, true, ZString("Kept")));
    }
    if (path == wav) std::remove(wav.c_str());
    ZSignalGenerator fresh;
    ZOscillatorHarmonicGenerator window(fresh, windows.Root());
    ASSERT_TRUE(window.LoadPreset(preset, nullptr));
    ZGlobalPendingEvents().ExecuteAll();
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    EXPECT_EQ(fresh.EditedHarmonics.Fullness, 0.8);
    EXPECT_EQ(zplatform::ToUtf8(fresh.SampleFilePath), path) << "the path is kept for a later load";
    EXPECT_TRUE(fresh.SampleBuffer.IsEmpty());
    EXPECT_FALSE(window.SampleView()->Shown);
  }
}

// Regenerating hands the owner one notification at a time: nothing
// without a listener, and no second while the first waits for the tick.
TEST_F(GeneratorWindowSets, RegeneratingPostsOneEditNotificationOnlyToAListener) {
  ZOscillatorHarmonicGenerator window(generator, windows.Root());
  Renders();
  ZControl* harmonicity = window.Find("Harmonicity");
  ASSERT_NE(harmonicity, nullptr);
  ZEvent<ZSignalGeneratorPayload>& edits = generator.Event(ZSignalGenerator::kEditNotificationEvent);
  const auto change = [&] {
    generator.EditedHarmonics.Harmonicity += 0.1;
    ZControlNotice notice{nullptr, harmonicity, 0};
    harmonicity->Changed.ExecuteImmediately(&notice);
  };
  change();
  EXPECT_EQ(edits.PendingCount(), 0) << "nobody listens";
  Counter owner;
  edits.AddListener(&owner, &Counter::On);
  change();
  change();
  EXPECT_EQ(edits.PendingCount(), 1) << "one notification waits";
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(owner.count, 1);
  change();
  EXPECT_EQ(edits.PendingCount(), 1) << "a new one after the first was taken";
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(owner.count, 2);
}

// "Add" in a window's own presets menu (its caption's Presets button):
// the name dialog over the window, then a preset in the set file. (The
// dialog had no window to open over and answered Cancel before.)
TEST_F(GeneratorWindowSets, AddInAWindowsPresetsMenuMakesAPreset) {
  windows.System().onModalLoop = [this](ZControl& modal) {
    ++modalRuns;
    if (auto* menu = dynamic_cast<ZMenu*>(&modal)) {
      for (int32_t i = 0; i < menu->Count(); ++i) {
        if (menu->ItemAt(i)->Id != ZPresetManager::kMenuAdd) continue;
        menu->Current = i;
        menu->ChooseCurrentItem();
        return;
      }
      menu->Cancel();
      return;
    }
    ZButton* ok = FindButton(modal, "Ok");
    ASSERT_NE(ok, nullptr);
    ok->Click(ZPoint{});
  };
  generator.Settings.Skew = 0.5;
  ZOscillatorAdvancedSettings window(generator, windows.Root());
  auto* presets = dynamic_cast<ZPresetCommandButton*>(window.Presets().CaptionButton());
  ASSERT_NE(presets, nullptr);
  presets->Run(0);
  EXPECT_EQ(modalRuns, 2) << "the menu, then the name dialog";
  window.Presets().LoadSet();
  ZDataNode* preset = window.Presets().GetTopLevelPreset(0);
  ASSERT_NE(preset, nullptr) << "written to " << zplatform::ToUtf8(window.Presets().GetSetFilePath());
  EXPECT_EQ(zplatform::ToUtf8(preset->GetAttributeText(ZHashedName("name"), ZString())), "Preset 1");

  // A caller without an editor window (the signal generator editor's own
  // Presets button): the control stands for one.
  ZOscillatorHarmonicGenerator harmonics(generator, windows.Root());
  ZEditorPresets::ShowPresetsWindow(harmonics.Presets(), harmonics, nullptr);
  EXPECT_EQ(modalRuns, 4);
  harmonics.Presets().LoadSet();
  EXPECT_NE(harmonics.Presets().GetTopLevelPreset(0), nullptr);
}

}  // namespace
}  // namespace generator_window_sets_test
