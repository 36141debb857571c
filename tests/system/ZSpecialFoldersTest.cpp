/*
 * Checks how the table of special folders is built from environment variables, the user-dirs.dirs
 * file, the user database and fixed defaults. The first request resolves the whole table and later
 * ones read it, so each test changes its environment before it asks, or calls ResetSpecialFolders
 * in between. The fixture points the variables into a temporary folder, which keeps the results
 * predictable and the real user folders untouched. The user scratch folder is the exception among
 * the entries, as asking for it also creates it on disk.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/ZException.h"
#include "core/ZString.h"
#include "system/ZFile.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"

namespace special_folders_test {

namespace {

std::string U8(const ZString& text) { return zplatform::ToUtf8(text); }

// stat follows links, so a link to a folder counts as one. A missing path and a plain file both
// give false.
bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Each test starts with HOME, XDG_DATA_HOME, SOLMERION_SYSTEM_DATA and
// TMPDIR inside a fresh folder, the other XDG variables unset, and a table
// that has not been resolved yet.
class ZSpecialFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override { ZFile::ResetSpecialFolders(); }
  void TearDown() override { ZFile::ResetSpecialFolders(); }

  std::string Native(const std::string& name) const { return folder_.Path(name); }
  static std::string Folder(int32_t index) { return U8(ZFile::GetSpecialFolder(index)); }

  // mkdir makes one level, so the parent must exist already. Its result is not checked, as the
  // folder may be there. The temporary stream closes at the end of its statement, so the file is
  // complete before the first lookup reads it.
  void WriteUserDirs(const std::string& folder, const std::string& contents) const {
    const std::string config = Native(folder);
    mkdir(config.c_str(), 0700);
    std::ofstream(config + "/user-dirs.dirs") << contents;
  }

  // The folder is declared before the scope that points the environment into it, so it is made
  // first and removed last.
  testsupport::TempFolder folder_;
  testsupport::ScopedUserFolders userFolders_{folder_};
};

TEST_F(ZSpecialFoldersTest, TableFollowsTheEnvironment) {
  const std::string home = Native("home");
  const struct {
    int32_t index;
    std::string path;
  } expected[] = {
      {ZFile::kMachineDataFolder, Native("system/Dravenko")},
      {ZFile::kUserDataFolder, Native("data/Dravenko")},
      {ZFile::kHomeFolder, home},
      {ZFile::kCommonDocumentsFolder, home + "/Documents"},
      {ZFile::kDocumentsFolder, home + "/Documents"},
      {ZFile::kProgramsFolder, "/opt"},
      {ZFile::kCommonProgramPartsFolder, "/usr/local/lib"},
      {ZFile::kCommonMenuFolder, "/usr/share/applications"},
      {ZFile::kMenuFolder, Native("data/applications")},
      {ZFile::kCommonMenuProgramsFolder, "/usr/share/applications"},
      {ZFile::kMenuProgramsFolder, Native("data/applications")},
      {ZFile::kCommonDesktopFolder, ""},
      {ZFile::kDesktopFolder, home + "/Desktop"},
      {ZFile::kSystemFolder, ""},
      {ZFile::kMachineLibraryFolder, Native("system/Dravenko/LIB")},
      {ZFile::kFontsFolder, "/usr/share/fonts"},
      {ZFile::kDownloadsFolder, home + "/Downloads"},
      {ZFile::kMusicFolder, home + "/Music"},
      {ZFile::kVideosFolder, home + "/Videos"},
      {ZFile::kPicturesFolder, home + "/Pictures"},
      {ZFile::kTemporaryFolder, Native("tmp")},
      {ZFile::kUserScratchFolder, Native("data/Dravenko/!temp")},
  };
  // An index added to the table without an expected path stops the test here.
  ASSERT_EQ(sizeof expected / sizeof expected[0], static_cast<size_t>(ZFile::kSpecialFolderCount));
  for (const auto& entry : expected) EXPECT_EQ(Folder(entry.index), entry.path) << "index " << entry.index;
  // Only the scratch folder is made; asking for the others creates nothing.
  EXPECT_FALSE(IsFolder(Native("system")));
  // This path was returned for two entries above, yet no folder was made for it.
  EXPECT_FALSE(IsFolder(home + "/Documents"));
}

TEST_F(ZSpecialFoldersTest, DefaultsWhenTheVariablesAreUnset) {
  // The variables have to go before the first Folder call, which fixes the whole table.
  unsetenv("XDG_DATA_HOME");
  unsetenv("SOLMERION_SYSTEM_DATA");
  unsetenv("TMPDIR");
  EXPECT_EQ(Folder(ZFile::kUserDataFolder), Native("home/.local/share/Dravenko"));
  EXPECT_EQ(Folder(ZFile::kMachineDataFolder), "/usr/local/share/Dravenko");
  EXPECT_EQ(Folder(ZFile::kMachineLibraryFolder), "/usr/local/share/Dravenko/LIB");
  EXPECT_EQ(Folder(ZFile::kTemporaryFolder), "/tmp");
  EXPECT_EQ(Folder(ZFile::kUserScratchFolder), Native("home/.local/share/Dravenko/!temp"));
  // None of the levels from .local down was made by the test, so the request has to create the
  // missing parents too.
  EXPECT_TRUE(IsFolder(Native("home/.local/share/Dravenko/!temp")));
}

// Each bad value counts as unset and the default for that folder steps in: "Desk" gives
// home/Desktop, not a path relative to the current directory.
TEST_F(ZSpecialFoldersTest, EmptyOrRelativeXdgValuesAreIgnored) {
  setenv("XDG_DATA_HOME", "relative/share", 1);
  setenv("XDG_DOCUMENTS_DIR", "", 1);
  setenv("XDG_DESKTOP_DIR", "Desk", 1);
  EXPECT_EQ(Folder(ZFile::kUserDataFolder), Native("home/.local/share/Dravenko"));
  EXPECT_EQ(Folder(ZFile::kDocumentsFolder), Native("home/Documents"));
  EXPECT_EQ(Folder(ZFile::kDesktopFolder), Native("home/Desktop"));
}

TEST_F(ZSpecialFoldersTest, PathsComeInNormalForm) {
  setenv("XDG_DATA_HOME", (Native("data") + "//").c_str(), 1);
  setenv("TMPDIR", (Native("tmp") + "/").c_str(), 1);
  setenv("XDG_MUSIC_DIR", (Native("home") + "/Klänge/").c_str(), 1);
  EXPECT_EQ(Folder(ZFile::kTemporaryFolder), Native("tmp"));
  EXPECT_EQ(Folder(ZFile::kMusicFolder), Native("home") + "/Klänge");
  // Compares the ZString itself, because the UTF-8 round trip in Folder could hide a wrong
  // decoding of the umlaut.
  EXPECT_EQ(ZFile::GetSpecialFolder(ZFile::kMusicFolder), zplatform::FromUtf8(Native("home") + "/Klänge"));
  // One trailing '/' goes; the joined brand follows exactly one '/'.
  EXPECT_EQ(Folder(ZFile::kUserDataFolder), Native("data") + "/Dravenko");
}

TEST_F(ZSpecialFoldersTest, UserFoldersFromUserDirsFile) {
  // The lines cover an escaped quote inside a value, spaces around the name and the equals sign,
  // and a bare $HOME, all of which are accepted. The last three are a relative, an unquoted and an
  // unterminated value, which are not.
  WriteUserDirs("home/.config",
                "# written by xdg-user-dirs-update\n"
                "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                "XDG_DOCUMENTS_DIR=\"/srv/docs/\\\"quoted\\\"\"\n"
                "  XDG_DOWNLOAD_DIR = \"$HOME\"\n"
                "XDG_MUSIC_DIR=\"relative/Music\"\n"
                "XDG_PICTURES_DIR=$HOME/unquoted\n"
                "XDG_VIDEOS_DIR=\"$HOME/unterminated\n");
  const std::string home = Native("home");
  EXPECT_EQ(Folder(ZFile::kDesktopFolder), home + "/Schreibtisch");
  EXPECT_EQ(Folder(ZFile::kDocumentsFolder), "/srv/docs/\"quoted\"");
  // The common documents entry has no source of its own here and follows the user's documents
  // folder.
  EXPECT_EQ(Folder(ZFile::kCommonDocumentsFolder), "/srv/docs/\"quoted\"");
  EXPECT_EQ(Folder(ZFile::kDownloadsFolder), home);
  // Values that are neither "$HOME..." nor absolute, unquoted or broken
  // lines fall back to the defaults.
  EXPECT_EQ(Folder(ZFile::kMusicFolder), home + "/Music");
  EXPECT_EQ(Folder(ZFile::kPicturesFolder), home + "/Pictures");
  EXPECT_EQ(Folder(ZFile::kVideosFolder), home + "/Videos");
  // The home folder is $HOME itself, whatever the documents folder is.
  EXPECT_EQ(Folder(ZFile::kHomeFolder), home);
}

TEST_F(ZSpecialFoldersTest, VariablesWinOverTheFileAndConfigHomeMovesIt) {
  // Both files name a desktop folder. Once XDG_CONFIG_HOME is set, the one under home/.config no
  // longer counts.
  WriteUserDirs("home/.config", "XDG_DESKTOP_DIR=\"$HOME/FromDefaultConfig\"\n");
  WriteUserDirs("config", "XDG_DESKTOP_DIR=\"$HOME/FromConfigHome\"\nXDG_MUSIC_DIR=\"$HOME/Tunes\"\n");
  setenv("XDG_CONFIG_HOME", Native("config").c_str(), 1);
  setenv("XDG_MUSIC_DIR", "/media/music", 1);
  EXPECT_EQ(Folder(ZFile::kDesktopFolder), Native("home/FromConfigHome"));
  // The file in config gives $HOME/Tunes for music, but the variable is set as well and takes
  // precedence.
  EXPECT_EQ(Folder(ZFile::kMusicFolder), "/media/music");
}

TEST_F(ZSpecialFoldersTest, ResolvedOnceUntilReset) {
  EXPECT_EQ(Folder(ZFile::kHomeFolder), Native("home"));
  setenv("HOME", Native("other").c_str(), 1);
  setenv("TMPDIR", "/var/tmp", 1);
  EXPECT_EQ(Folder(ZFile::kHomeFolder), Native("home"));
  // The temporary folder is asked for here for the first time, after TMPDIR changed, and still has
  // the old value. The first request for the home folder had resolved every entry, not just its
  // own.
  EXPECT_EQ(Folder(ZFile::kTemporaryFolder), Native("tmp"));
  ZFile::ResetSpecialFolders();
  EXPECT_EQ(Folder(ZFile::kHomeFolder), Native("other"));
  EXPECT_EQ(Folder(ZFile::kTemporaryFolder), "/var/tmp");
}

TEST_F(ZSpecialFoldersTest, HomeFromTheUserDatabaseWithoutHome) {
  unsetenv("HOME");
  passwd* user = getpwuid(getuid());
  ASSERT_NE(user, nullptr);
  // getpwuid returns storage that a later lookup may overwrite, so the path is copied out before
  // Folder runs, which may query the user database itself.
  const std::string home = U8(ZFile::NormalizePath(zplatform::FromUtf8(user->pw_dir)));
  EXPECT_EQ(Folder(ZFile::kHomeFolder), home);
  // XDG_DATA_HOME is still set, so the missing HOME has no effect on the data folder.
  EXPECT_EQ(Folder(ZFile::kUserDataFolder), Native("data/Dravenko"));
}

TEST_F(ZSpecialFoldersTest, IndexOutsideTheTableIsEmpty) {
  // -1 and kSpecialFolderCount are the nearest indices outside the table on either side. They
  // yield an empty string and no exception.
  EXPECT_TRUE(ZFile::GetSpecialFolder(-1).IsEmpty());
  EXPECT_TRUE(ZFile::GetSpecialFolder(ZFile::kSpecialFolderCount).IsEmpty());
}

TEST_F(ZSpecialFoldersTest, ScratchFolderIsMadeOnEveryRequest) {
  const std::string scratch = Native("data/Dravenko/!temp");
  EXPECT_FALSE(IsFolder(Native("data")));
  EXPECT_EQ(Folder(ZFile::kUserScratchFolder), scratch);
  EXPECT_TRUE(IsFolder(scratch));
  // rmdir succeeds on an empty folder alone, so this also shows that nothing was put into it. The
  // table stays resolved, which means the next request creates the folder again without a new
  // lookup.
  ASSERT_EQ(rmdir(scratch.c_str()), 0);
  EXPECT_EQ(Folder(ZFile::kUserScratchFolder), scratch);
  EXPECT_TRUE(IsFolder(scratch));
}

TEST_F(ZSpecialFoldersTest, ScratchFolderThatCannotBeMadeRaises) {
  std::ofstream(Native("data")) << "a file where the data folder should be";
  try {
    ZFile::GetSpecialFolder(ZFile::kUserScratchFolder);
    ADD_FAILURE() << "no exception";
  } catch (const ZException& e) {
    // The message names the level that blocks the path, the file at data, and not the full scratch
    // path that was asked for.
    EXPECT_EQ(U8(e.Message()), "Could not create path \"" + Native("data") + "\". A file is in its place, not a folder.");
  }
  // The table itself is fine.
  EXPECT_EQ(Folder(ZFile::kUserDataFolder), Native("data/Dravenko"));
}

TEST_F(ZSpecialFoldersTest, ConcurrentFirstRequestsSeeOneTable) {
  constexpr int kThreads = 8;
  // Both vectors get their full size up front and each thread writes its own element, so the
  // results need no lock.
  std::vector<std::string> scratch(kThreads);
  std::vector<std::string> documents(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      // Several threads may try to create the same folder at once. One that finds it just made by
      // another has to accept that, since an exception leaving a thread function would end the
      // whole test program.
      scratch[i] = Folder(ZFile::kUserScratchFolder);
      documents[i] = Folder(ZFile::kDocumentsFolder);
    });
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(scratch[i], Native("data/Dravenko/!temp"));
    EXPECT_EQ(documents[i], Native("home/Documents"));
  }
  EXPECT_TRUE(IsFolder(Native("data/Dravenko/!temp")));
}

// Two user-folder scopes, the older one ended first (a fixture whose GUI
// scope, made inside its folder, goes after it): the environment and the
// special folders are the newer one's while it lives, and as they were
// before both once both end, never the folders of a scope already gone.
TEST(ZUserFolderScopes, EndedOldestFirstTheyLeaveTheEnvironmentAsItWas) {
  // Copies the value, as the pointer from getenv may not survive a later change to the
  // environment. The marker text lets an unset variable be compared like any other.
  const auto setting = [](const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string("(unset)");
  };
  const char* const names[] = {"HOME", "XDG_DATA_HOME", "SOLMERION_SYSTEM_DATA", "TMPDIR"};
  std::vector<std::string> before;
  // Read before the first scope begins. This is a plain TEST because the fixture would already
  // have put a scope of its own around these values.
  for (const char* name : names) before.push_back(setting(name));

  auto older = std::make_unique<testsupport::TempFolder>();
  auto olderScope = std::make_unique<testsupport::ScopedUserFolders>(*older);
  // What a product does with the temporary folder it is given.
  mkdir(older->Path("tmp").c_str(), 0700);
  auto newer = std::make_unique<testsupport::TempFolder>();
  auto newerScope = std::make_unique<testsupport::ScopedUserFolders>(*newer);
  const std::string newerRoot = newer->Root();

  // Each scope's own folders, not those the process resolved first.
  EXPECT_EQ(U8(ZFile::GetSpecialFolder(ZFile::kHomeFolder)), newerRoot + "/home");

  // The older scope must not put back its saved values now, as that would take the environment
  // away from the newer one, which is still in use.
  olderScope.reset();
  older.reset();
  EXPECT_EQ(setting("HOME"), newerRoot + "/home");
  EXPECT_EQ(setting("TMPDIR"), newerRoot + "/tmp");

  newerScope.reset();
  newer.reset();
  // The newer scope began while HOME pointed into the older folder. Restoring what it found then
  // would lead to a folder that is already gone, so the values from before both scopes must
  // return.
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(setting(names[i]), before[i]) << names[i];
  EXPECT_EQ(U8(ZFile::GetSpecialFolder(ZFile::kHomeFolder)), setting("HOME"));
}

}  // namespace

}  // namespace special_folders_test
