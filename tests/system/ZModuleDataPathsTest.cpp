/*
 * Checks where a module looks for its data files and when it seeds the per-user folder from the
 * machine-wide one. The fixture points both roots into a temporary folder and acquires a module;
 * the tests then write files directly under either root. Asking for a path is checked in two ways:
 * by the returned text, and by what the call created or copied on disk.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/ZException.h"
#include "core/ZString.h"
#include "system/ZFile.h"
#include "system/ZModule.h"
#include "system/ZModuleDataPaths.h"
#include "system/ZModuleRegistry.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"
#include "tests/system/ZModuleTestSupport.h"

namespace module_data_paths_test {

namespace {

namespace fs = std::filesystem;
using moduletest::ModuleFixture;
using moduletest::Settings;
using moduletest::U8;

ZString Z(const std::string& text) { return zplatform::FromUtf8(text); }

// Per-user root <tmp>/data/Dravenko, machine-wide root
// <tmp>/system/Dravenko; the module's sub-folder is "Solmerion" in both.
class ZModuleDataPathsTest : public ModuleFixture {
 protected:
  // The data folder name has to be in the settings before the module is acquired, since the module
  // takes it over while it is created. The special folders are reset here and again in TearDown,
  // so that nothing resolved for one test's temporary folder reaches the next.
  void SetUp() override {
    ModuleFixture::SetUp();
    ZFile::ResetSpecialFolders();
    Settings().dataFolderName = ZString("Solmerion");
    module_ = ZModuleAcquireReference(ZString("Solmerion"));
  }
  void TearDown() override {
    // Released before the folders are reset and the base fixture is torn down, the reverse of
    // SetUp.
    ZModuleDecRef(module_);
    ZFile::ResetSpecialFolders();
    ModuleFixture::TearDown();
  }

  std::string User(const std::string& relative) const { return Rooted("data/Dravenko", relative); }
  std::string Machine(const std::string& relative) const { return Rooted("system/Dravenko", relative); }
  std::string Rooted(const std::string& root, const std::string& relative) const {
    // An empty relative part gives the root itself, without a trailing slash.
    return relative.empty() ? folder_.Path(root) : folder_.Path(root + "/" + relative);
  }

  static void Write(const std::string& path, const std::string& contents) {
    // ofstream creates no folders, so the parents come first. As a side effect, writing a user
    // file also makes its user folder exist.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << contents;
  }
  // A file that cannot be opened reads as empty text, so comparing with non-empty contents also
  // proves that the file exists.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
  }

  testsupport::TempFolder folder_;
  // Built from folder_, so it must be declared after it; it is also destroyed first.
  testsupport::ScopedUserFolders userFolders_{folder_};
  ZModule* module_ = nullptr;
};

TEST_F(ZModuleDataPathsTest, MissingUserFileIsCopiedFromTheMachineWideFolder) {
  Write(Machine("Solmerion/Settings.xml"), "machine-wide defaults");
  const ZString path = module_->GetDataPath_File_User(ZString("Settings.xml"));
  EXPECT_EQ(U8(path), User("Solmerion/Settings.xml"));
  EXPECT_EQ(Read(User("Solmerion/Settings.xml")), "machine-wide defaults");
}

TEST_F(ZModuleDataPathsTest, ExistingUserFilesAreNeverOverwritten) {
  Write(Machine("Solmerion/Settings.xml"), "machine-wide defaults");
  Write(User("Solmerion/Settings.xml"), "the user's own");
  Write(Machine("Solmerion/Presets/Init.preset"), "machine");
  // The two Presets folders hold different names, so a merge would be seen as Init.preset turning
  // up in the user's folder.
  Write(User("Solmerion/Presets/Mine.preset"), "mine");

  EXPECT_EQ(U8(module_->GetDataPath_File_User(ZString("Settings.xml"))), User("Solmerion/Settings.xml"));
  EXPECT_EQ(U8(module_->GetDataPath_File_User(ZString("Presets"))), User("Solmerion/Presets"));
  EXPECT_EQ(Read(User("Solmerion/Settings.xml")), "the user's own");
  // An existing folder counts as present: nothing is merged into it.
  EXPECT_FALSE(fs::exists(User("Solmerion/Presets/Init.preset")));
  EXPECT_EQ(Read(User("Solmerion/Presets/Mine.preset")), "mine");
}

TEST_F(ZModuleDataPathsTest, MachineWideTreeIsCopiedWhole) {
  Write(Machine("Solmerion/Presets/Bass/Deep.preset"), "deep");
  Write(Machine("Solmerion/Presets/Bass/Sub/Low.preset"), "low");
  Write(Machine("Solmerion/Presets/Init.preset"), "init");
  // A copy that only walked over files would lose this folder.
  fs::create_directories(Machine("Solmerion/Presets/Empty"));

  const ZString path = module_->GetDataPath_File_User(ZString("Presets"));
  EXPECT_EQ(U8(path), User("Solmerion/Presets"));
  EXPECT_EQ(Read(User("Solmerion/Presets/Bass/Deep.preset")), "deep");
  EXPECT_EQ(Read(User("Solmerion/Presets/Bass/Sub/Low.preset")), "low");
  EXPECT_EQ(Read(User("Solmerion/Presets/Init.preset")), "init");
  EXPECT_TRUE(fs::is_directory(User("Solmerion/Presets/Empty")));
}

TEST_F(ZModuleDataPathsTest, MissingFileWithoutSourceYieldsItsPathAndStaysMissing) {
  const ZString path = module_->GetDataPath_File_User(ZString("Nowhere.xml"));
  EXPECT_EQ(U8(path), User("Solmerion/Nowhere.xml"));
  EXPECT_FALSE(fs::exists(User("Solmerion/Nowhere.xml")));
  // The module's own folders were made on the way.
  EXPECT_TRUE(fs::is_directory(User("Solmerion")));
  EXPECT_TRUE(fs::is_directory(Machine("Solmerion")));
}

TEST_F(ZModuleDataPathsTest, RootFormSeedsFromTheMachineWideRoot) {
  Write(Machine("Licence.txt"), "machine licence");
  // The static form needs no module and puts no "Solmerion" between the root and the file name.
  EXPECT_EQ(U8(ZModule::GetDataPath_File_UserRoot(ZString("Licence.txt"))), User("Licence.txt"));
  EXPECT_EQ(Read(User("Licence.txt")), "machine licence");
}

TEST_F(ZModuleDataPathsTest, UserFolderIsCreatedOrFallsBackToTheMachineWideOne) {
  // With the fall-back a missing per-user folder gives the machine-wide
  // path, and no per-user folder is made.
  EXPECT_EQ(U8(ZModule::GetDataPath_User(ZString("Skins"), true)), Machine("Skins"));
  // Nothing was written below the machine-wide root before, so the call itself made this folder.
  EXPECT_TRUE(fs::is_directory(Machine("Skins")));
  EXPECT_FALSE(fs::exists(User("Skins")));

  // Without it the per-user folder is created, parents included.
  EXPECT_EQ(U8(ZModule::GetDataPath_User(ZString("Skins/Dark"), false)), User("Skins/Dark"));
  EXPECT_TRUE(fs::is_directory(User("Skins/Dark")));
  // Once it exists the fall-back no longer applies.
  EXPECT_EQ(U8(ZModule::GetDataPath_User(ZString("Skins"), true)), User("Skins"));
}

// The plain file can take the name system/Dravenko only while no folder has it, so it is written
// before the first path is asked for. Both calls must then return the path they would have used
// and raise nothing.
TEST_F(ZModuleDataPathsTest, FolderThatCannotBeCreatedStillGivesItsPath) {
  // The machine-wide root is a file, so nothing can be created below it
  // (whatever rights the test runs with).
  Write(folder_.Path("system/Dravenko"), "not a folder");
  EXPECT_EQ(U8(ZModule::GetDataPath_Global(ZString("Solmerion"))), Machine("Solmerion"));
  EXPECT_EQ(U8(module_->GetDataPath_File_User(ZString("Settings.xml"))), User("Solmerion/Settings.xml"));
  EXPECT_FALSE(fs::exists(User("Solmerion/Settings.xml")));
}

TEST_F(ZModuleDataPathsTest, CopyRecursivePassesOnAMissingSource) {
  // Unlike the path calls above, which accept a missing source silently, the copy itself raises.
  EXPECT_THROW(ZFileCopyRecursive(Z(Machine("Missing.txt")), Z(User("Missing.txt"))), ZException);
  EXPECT_FALSE(fs::exists(User("Missing.txt")));
}

}  // namespace

}  // namespace module_data_paths_test
