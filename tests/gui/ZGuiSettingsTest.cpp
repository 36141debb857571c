// "GPU.xml" in a temporary home: what start-up reads, what a save writes
// (and keeps of the file), and the settings that reach their readers.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "dsp/ZWaveshaper.h"
#include "gui/windows/ZGuiSettings.h"
#include "plugin/ZAudioPlugin.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFile.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"

namespace gui_settings_test {

namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// The settings are static and so shared by the whole process; each test therefore starts from the
// start-up values and puts them back when it ends.
class ZGuiSettingsTest : public ::testing::Test {
 protected:
  ZGuiSettingsTest() : folders_(temp_) {
    ZFile::ResetSpecialFolders();
    ZGuiSettings::ResetToStartUp();
  }
  // The body runs before the members are destroyed, so both resets happen while the temporary
  // folders still stand.
  ~ZGuiSettingsTest() override {
    ZGuiSettings::ResetToStartUp();
    ZFile::ResetSpecialFolders();
  }

  std::string UserFile() const { return temp_.Path("data/Dravenko/GPU.xml"); }
  std::string MachineFile() const { return temp_.Path("system/Dravenko/GPU.xml"); }

  // Makes the last two folder levels of the path and replaces the file. The results of mkdir are
  // ignored, since a second write finds the folders already there; the level above the two must
  // exist.
  static void Write(const std::string& path, const std::string& rootElement) {
    const std::string folder = path.substr(0, path.rfind('/'));
    mkdir(folder.substr(0, folder.rfind('/')).c_str(), 0700);
    mkdir(folder.c_str(), 0700);
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" << rootElement << "\n";
  }

  // The saved file's root name, its attributes in order (as texts) and the
  // names of its children.
  static Attributes Saved(const std::string& path, std::string* rootName = nullptr,
                          std::vector<std::string>* children = nullptr) {
    // Reads the file back through the settings' own node class. The attributes are collected in
    // list order, so comparing the vectors also checks the order of the keys.
    ZDataNode node;
    node.LoadFromFile(zplatform::FromUtf8(path));
    if (rootName != nullptr) *rootName = zplatform::ToUtf8(node.Name());
    Attributes attributes;
    for (const ZAttribute* a = node.Attributes().First(); a != nullptr; a = a->Next())
      attributes.emplace_back(zplatform::ToUtf8(ZString(a->key.name)), zplatform::ToUtf8(a->value.GetText()));
    // Names are appended, so the caller passes an empty vector.
    if (children != nullptr)
      for (const ZDataNode* c = node.SubItems().First(); c != nullptr; c = c->Next())
        children->push_back(zplatform::ToUtf8(c->Name()));
    return attributes;
  }

  // Declared before folders_, which is built from it and is destroyed first.
  testsupport::TempFolder temp_;
  testsupport::ScopedUserFolders folders_;
};

TEST_F(ZGuiSettingsTest, AFileOfOnlyFpsGivesItsPeriodAndDefaultsAndASaveKeepsTheRestOfTheFile) {
  // Only the machine-wide root has it: it is copied to the user's first.
  Write(MachineFile(), "<Graphics FPS=\"20\" Owner=\"me\"><Note Text=\"kept\"/></Graphics>");
  ZGuiSettings::LoadFile();
  // 1000 ms / 20 frames = 50 ms.
  EXPECT_EQ(ZGuiSettings::TickPeriodMs(), 50);
  // Once a file is read, a key it lacks takes the default for files: 1, on and 4000 here. The
  // start-up values are others (2, off and 10000), as the next test shows.
  EXPECT_EQ(ZGuiSettings::OpenGLMode.load(), 1);
  EXPECT_TRUE(ZGuiSettings::PluginKeyboardInput.load());
  EXPECT_EQ(ZGuiSettings::SampleMaxMemory.load(), 4000);
  EXPECT_EQ(zplatform::ToUtf8(ZGuiSettings::SampleRoot()), "/Samples") << "the programs folder's parent + Samples";

  ZGuiSettings::SaveFile();
  std::string root;
  std::vector<std::string> children;
  // Only FPS differs from its default, so it is the only setting written; the unknown Owner and
  // Note come from the old file.
  EXPECT_EQ(Saved(UserFile(), &root, &children), (Attributes{{"FPS", "20"}, {"Owner", "me"}}));
  EXPECT_EQ(root, "Graphics") << "an existing file keeps its root element";
  EXPECT_EQ(children, std::vector<std::string>{"Note"});

  // Every setting at its default: none of the keys stays.
  ZGuiSettings::FramesPerSecond = 40;
  ZGuiSettings::SaveFile();
  // 40 frames is the default rate, so the save has to remove the FPS key that the file already
  // had, not just skip it.
  EXPECT_EQ(Saved(UserFile()), (Attributes{{"Owner", "me"}}));
}

TEST_F(ZGuiSettingsTest, WithNoFileTheStartUpValuesStayAndTheFirstSaveWritesThemInKeyOrder) {
  ZGuiSettings::LoadFile();
  EXPECT_EQ(ZGuiSettings::OpenGLMode.load(), 2);
  EXPECT_FALSE(ZGuiSettings::PluginKeyboardInput.load());
  EXPECT_EQ(ZGuiSettings::SampleMaxMemory.load(), 10000);
  EXPECT_TRUE(ZGuiSettings::SampleRoot().IsEmpty());

  ZGuiSettings::HighDpi = false;
  // This setting is held by ZDataNode, and the save has to fetch it from there.
  ZDataNode::SetZbxDisabled(true);
  ZGuiSettings::SaveFile();
  std::string root;
  // The start-up values 2, 0 and 10000 differ from the defaults for files, so they are written
  // although nobody changed them. FPS is at its default and stays out.
  EXPECT_EQ(Saved(UserFile(), &root), (Attributes{{"Enable", "2"},
                                                 {"HDPI", "0"},
                                                 {"EnablePluginKeyboardInput", "0"},
                                                 {"SampleMaxMemory", "10000"},
                                                 {"DisableZBX", "1"},
                                                 {"SampleRoot", ""}}));
  EXPECT_EQ(root, "GPU");
}

TEST_F(ZGuiSettingsTest, LoadedValuesReachTheirReadersAndOddValuesLoadSafely) {
  // The folder is really made, because a missing one would load as /Samples and the last case
  // could not be told from the one before it.
  const std::string samples = temp_.Path("home/My Samples");
  mkdir(samples.c_str(), 0700);
  std::string backslashed = samples;
  for (char& c : backslashed)
    if (c == '/') c = '\\';

  struct Case {
    const char* what;
    std::string attributes;
    int32_t periodMs;
    std::string sampleRoot;
  };
  // 1000 / 3000 is 0 in whole milliseconds, so the period is held at 1 at least. The usual rate is
  // 40 frames, 1000 / 40 = 25 ms.
  const Case cases[] = {
      {"FPS 0 has no period: the usual rate", "FPS=\"0\"", 25, "/Samples"},
      {"a negative FPS likewise", "FPS=\"-3\"", 25, "/Samples"},
      {"FPS 3000 still ticks every millisecond", "FPS=\"3000\"", 1, "/Samples"},
      {"a missing sample folder loads as the default", "SampleRoot=\"/no/such/folder\"", 25, "/Samples"},
      {"backslashes load as slashes", "SampleRoot=\"" + backslashed + "\"", 25, samples},
  };
  for (const Case& c : cases) {
    // Each case replaces the whole file, and absent keys load as defaults: the period of 1 from
    // the third case has to be back at 25 in the fourth.
    Write(UserFile(), "<GPU " + c.attributes + "/>");
    ZGuiSettings::LoadFile();
    EXPECT_EQ(ZGuiSettings::TickPeriodMs(), c.periodMs) << c.what;
    EXPECT_EQ(zplatform::ToUtf8(ZGuiSettings::SampleRoot()), c.sampleRoot) << c.what;
  }

  Write(UserFile(), "<GPU PluginDisableOnSilence=\"0\" SaturationAntialiasing=\"0\" DisableZBX=\"1\"/>");
  ZGuiSettings::LoadFile();
  // Loading hands these values on to the classes that use them, so they are read there and not
  // from ZGuiSettings.
  EXPECT_FALSE(ZAudioPlugin::SleepOnSilenceEnabled.load());
  EXPECT_FALSE(ZWaveshaper::AntiAliasingAllowed());
  EXPECT_TRUE(ZDataNode::IsZbxDisabled());
  // And back: the keys gone, their defaults.
  Write(UserFile(), "<GPU/>");
  ZGuiSettings::LoadFile();
  // An absent key sets its default; it does not leave the value of the previous load in place.
  EXPECT_TRUE(ZAudioPlugin::SleepOnSilenceEnabled.load());
  EXPECT_TRUE(ZWaveshaper::AntiAliasingAllowed());
  EXPECT_FALSE(ZDataNode::IsZbxDisabled());
}

}  // namespace

}  // namespace gui_settings_test
