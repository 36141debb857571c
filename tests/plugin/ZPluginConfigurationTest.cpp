/*
 * Runs ZPluginConfiguration's static load and save calls against real files in a temporary tree
 * with a per-user and a machine-wide root. The fixture clears the special folders and the global
 * flags around each test, because that state would otherwise carry over from one test to the next.
 * Its helpers build paths under either root, write and read raw bytes, and pack six flags into one
 * string for comparison. The tests follow settings from a file into the flags or a node, and in
 * the save tests back out to disk. A file has to be written before the load that should see it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/ZException.h"
#include "plugin/ZPluginConfiguration.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFile.h"
#include "system/ZModule.h"
#include "tests/plugin/SettingsXmlSupport.h"
#include "tests/support/TempFolder.h"

namespace plugin_configuration_test {

namespace {

namespace fs = std::filesystem;
using namespace settingsxml;

// Per-user root <tmp>/data/Dravenko, machine-wide root <tmp>/system/Dravenko;
// the module's sub-folder is "Solmerion" in both.
class ZPluginConfigurationTest : public ::testing::Test {
 protected:
  // GoogleTest calls this after the members are built, so userFolders_ already exists when the
  // special folders are reset.
  void SetUp() override {
    ZFile::ResetSpecialFolders();
    ZPluginConfiguration::ForgetGlobalFlags();
    module_.SetDataFolderName(ZString("Solmerion"));
  }
  // Runs before the members are destroyed, so the temporary folder still exists here. The next
  // test then starts with neither flags nor folders left over from this one.
  void TearDown() override {
    ZFile::ResetSpecialFolders();
    ZPluginConfiguration::ForgetGlobalFlags();
  }

  std::string User(const std::string& relative) const { return folder_.Path("data/Dravenko/" + relative); }
  std::string Machine(const std::string& relative) const { return folder_.Path("system/Dravenko/" + relative); }

  // Missing parent folders are created and an existing file is replaced. The stream is a temporary
  // that closes at the end of the statement, so the file is complete before the code under test
  // opens it.
  static void Write(const std::string& path, const std::string& contents) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << contents;
  }
  // Binary mode on both sides keeps the comparison byte for byte. A file that can't be opened
  // yields an empty string, not an error.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
  }

  // The digit order is fixed: ACM, Surround, Ambisonics, ConfirmationEnabled, DefaultColorsByType,
  // AllowStyleChangeToFit. The defaults read "000111", the first three off and the last three on.
  static std::string Flags() {
    return std::to_string(zconfig::ACM) + std::to_string(zconfig::Surround) + std::to_string(zconfig::Ambisonics) +
           std::to_string(zconfig::ConfirmationEnabled) + std::to_string(zconfig::DefaultColorsByType) +
           std::to_string(zconfig::AllowStyleChangeToFit);
  }

  // Must stay declared before userFolders_, which is built from it and is destroyed first.
  testsupport::TempFolder folder_;
  testsupport::ScopedUserFolders userFolders_{folder_};
  ZModule module_;
};

TEST_F(ZPluginConfigurationTest, NoFilesAnywhereGiveTheDefaults) {
  EXPECT_FALSE(ZPluginConfiguration::FlagsRead());
  ZPluginConfiguration::ReadGlobalFlags();
  EXPECT_TRUE(ZPluginConfiguration::FlagsRead());
  EXPECT_EQ(Flags(), "000111");

  ZDataNode node;
  ZPluginConfiguration::LoadGlobalConfiguration(node, module_, false, ZString("Solmerion"));
  EXPECT_EQ(node.Name(), ZString("Configuration"));
  EXPECT_EQ(ZPluginConfiguration::GetLayoutIndex(node), 0);
}

TEST_F(ZPluginConfigurationTest, MachineWideFileIsCopiedToTheUserRootAndRead) {
  const std::string text =
      "<Configuration ACM=\"1\" Surround=\"1\" Ambisonics=\"1\" ConfirmationEnabled=\"0\" DefaultColorsByType=\"0\"/>";
  Write(Machine("ZPluginConfiguration.xml"), text);
  ZPluginConfiguration::ReadGlobalFlags();
  // The file leaves out AllowStyleChangeToFit, so the last digit is the default 1, while the five
  // given values replace theirs.
  EXPECT_EQ(Flags(), "111001");
  EXPECT_EQ(Read(User("ZPluginConfiguration.xml")), text);
  EXPECT_EQ(Utf8(ZPluginConfiguration::PluginConfigurationPath()), User("ZPluginConfiguration.xml"));

  // From now on the user's copy is the one read.
  Write(User("ZPluginConfiguration.xml"), "<Configuration AllowStyleChangeToFit=\"0\" ACM=\"3\"/>");
  // The second read starts from the defaults and not from the flags of the first: Surround and
  // Ambisonics are missing now and drop from 1 to 0. ACM keeps the number 3 and isn't reduced to
  // on or off.
  ZPluginConfiguration::ReadGlobalFlags();
  EXPECT_EQ(Flags(), "300110");
}

TEST_F(ZPluginConfigurationTest, UnreadableFileGivesAnEmptyConfiguration) {
  Write(User("ZPluginConfiguration.xml"), "this is no settings document");
  // The node begins with another name, so the check below proves that a failed load still renames
  // it.
  ZDataNode node(ZString("Something"));
  ZPluginConfiguration::LoadPluginConfiguration(node);
  EXPECT_EQ(node.Name(), ZString("Configuration"));
  EXPECT_EQ(node.Attributes().Count(), 0);
  ZPluginConfiguration::ReadGlobalFlags();
  EXPECT_EQ(Flags(), "000111");
}

TEST_F(ZPluginConfigurationTest, GlobalConfigurationIsSeededFromTheModulesMachineWideFolder) {
  Write(Machine("Solmerion/GlobalConfiguration.xml"), "<Configuration GUI=\"2\"/>");
  ZDataNode node;
  ZPluginConfiguration::LoadGlobalConfiguration(node, module_, false, ZString("Solmerion"));
  EXPECT_EQ(ZPluginConfiguration::GetLayoutIndex(node), 2);
  EXPECT_TRUE(fs::exists(User("Solmerion/GlobalConfiguration.xml")));
  EXPECT_EQ(Utf8(ZPluginConfiguration::GlobalConfigurationPath(module_)), User("Solmerion/GlobalConfiguration.xml"));
}

TEST_F(ZPluginConfigurationTest, PluginFolderVariantIsNotSeeded) {
  Write(Machine("Other/GlobalConfiguration.xml"), "<Configuration GUI=\"4\"/>");
  ZDataNode node;
  // With true as the third argument the folder comes from the last argument, "Other", and not from
  // the name set on module_. The machine-wide value 4 is neither read nor copied.
  ZPluginConfiguration::LoadGlobalConfiguration(node, module_, true, ZString("Other"));
  EXPECT_EQ(ZPluginConfiguration::GetLayoutIndex(node), 0);
  EXPECT_FALSE(fs::exists(User("Other/GlobalConfiguration.xml")));
  Write(User("Other/GlobalConfiguration.xml"), "<Configuration GUI=\"5\"/>");
  // The same node is loaded again, and its earlier index 0 gives way to the 5 from the user file.
  ZPluginConfiguration::LoadGlobalConfiguration(node, module_, true, ZString("Other"));
  EXPECT_EQ(ZPluginConfiguration::GetLayoutIndex(node), 5);
}

TEST_F(ZPluginConfigurationTest, SavingRenamesTheRootAndDropsObsoleteItems) {
  Write(User("Solmerion/GlobalConfiguration.xml"),
        "<Settings GUI=\"1\"><BandPluginDefaultSettings a=\"1\"/><Keep/><BandPluginDefaultSettings/></Settings>");
  ZDataNode node;
  ZPluginConfiguration::LoadGlobalConfiguration(node, module_, false, ZString("Solmerion"));
  // Loading keeps both obsolete items, so the fall from 3 sub-items to 1 further down is the work
  // of the save. One obsolete item stands on each side of Keep, which means the removal can't stop
  // at the first match.
  EXPECT_EQ(node.SubItems().Count(), 3);
  ZPluginConfiguration::SetLayoutIndex(node, 3);
  ZPluginConfiguration::SaveGlobalConfiguration(node, module_);

  ZDataNode back;
  ZPluginConfiguration::LoadGlobalConfiguration(back, module_, false, ZString("Solmerion"));
  EXPECT_EQ(back.Name(), ZString("Configuration"));
  EXPECT_EQ(ZPluginConfiguration::GetLayoutIndex(back), 3);
  EXPECT_EQ(back.SubItems().Count(), 1);
  EXPECT_TRUE(back.HasSubItem(ZString("Keep")));
  EXPECT_FALSE(back.HasSubItem(ZString("BandPluginDefaultSettings")));
}

TEST_F(ZPluginConfigurationTest, FailingSaveRaises) {
  // A folder where the file should go.
  fs::create_directories(User("Solmerion/GlobalConfiguration.xml"));
  ZDataNode node;
  // The folder occupies the file's own path, so it can't be opened for writing, and the save has
  // to report that by throwing.
  EXPECT_THROW(ZPluginConfiguration::SaveGlobalConfiguration(node, module_), ZException);
}

}  // namespace

}  // namespace plugin_configuration_test
