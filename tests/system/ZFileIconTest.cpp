/*
 * Checks which icon, and which picture path if there is one, ZFile::ChooseFileIcon gives for
 * folders and files. Folder tests build a small tree with MakeFolder and MakeFile and pass its
 * paths through Choose. A .directoryicon file in the folder or its nearest ancestor comes first,
 * then the icon of a special folder, then the plain folder icon. Files go by their extension
 * alone. The table of special folders outlives a single test, so it is reset before and after each
 * one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>

#include "system/ZFile.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"

namespace file_icon_test {

namespace {

ZString Text(const std::string& utf8) { return zplatform::FromUtf8(utf8); }

// HOME and the XDG folders point into a fresh folder; the special-folder
// table is read again for each test.
class ZFileIconTest : public ::testing::Test {
 protected:
  // Runs after the members are built, so the table is next read when the user folders already
  // point into folder_.
  void SetUp() override { ZFile::ResetSpecialFolders(); }
  void TearDown() override { ZFile::ResetSpecialFolders(); }

  // mkdir makes one level only, so a test has to create parents before children. A failure is
  // reported, but the path is returned all the same.
  std::string MakeFolder(const std::string& relative) {
    const std::string path = folder_.Path(relative);
    EXPECT_EQ(mkdir(path.c_str(), 0700), 0) << path;
    return path;
  }
  std::string MakeFile(const std::string& relative) {
    const std::string path = folder_.Path(relative);
    std::ofstream(path) << "x";
    return path;
  }
  static ZFile::FileIconChoice Choose(const std::string& path) { return ZFile::ChooseFileIcon(Text(path)); }

  testsupport::TempFolder folder_;
  // Must stay below folder_, which it is built from: members are built in order of declaration and
  // destroyed in reverse.
  testsupport::ScopedUserFolders userFolders_{folder_};
};

TEST_F(ZFileIconTest, TheNearestFolderPictureWins) {
  MakeFolder("lib");
  const std::string picture = MakeFile("lib/.directoryicon");
  MakeFolder("lib/a");
  MakeFolder("lib/b");
  MakeFolder("lib/b/c");
  // The search starts at the folder itself and goes up: "lib" has the picture, "lib/a" finds it
  // one level up, and "lib/b/c" two levels up, past "lib/b", which has none yet.
  for (const char* below : {"lib/a", "lib/b/c", "lib"}) {
    const ZFile::FileIconChoice choice = Choose(folder_.Path(below));
    EXPECT_EQ(choice.icon, ZFile::kFolderPictureIcon) << below;
    EXPECT_EQ(choice.picture, Text(picture)) << below;
  }
  const std::string nearer = MakeFile("lib/b/.directoryicon");
  EXPECT_EQ(Choose(folder_.Path("lib/b/c")).picture, Text(nearer));
  // A file is never looked up in its folder's picture.
  MakeFile("lib/a/song.wav");
  EXPECT_EQ(Choose(folder_.Path("lib/a/song.wav")).icon, ZFile::kAudioFileIcon);
  EXPECT_TRUE(Choose(folder_.Path("lib/a/song.wav")).picture.IsEmpty());
}

TEST_F(ZFileIconTest, SpecialFoldersHaveTheirIcons) {
  // The two spellings are separate folders, so this test needs a file system that tells case
  // apart; elsewhere the second mkdir would fail.
  MakeFolder("home/Documents");
  MakeFolder("home/DOCUMENTS");
  MakeFolder("home/Downloads");
  MakeFolder("home/Desktop");
  MakeFolder("home/Other");
  const struct {
    const char* folder;
    ZFile::FileIcon icon;
  } cases[] = {
      {"home", ZFile::kHomeIcon},           {"home/Documents", ZFile::kDocumentsIcon},
      {"home/DOCUMENTS", ZFile::kDocumentsIcon},  // compared ignoring case
      {"home/Downloads", ZFile::kDownloadsIcon}, {"home/Desktop", ZFile::kDesktopIcon},
      {"home/Other", ZFile::kFolderIcon},
  };
  for (const auto& c : cases) {
    const ZFile::FileIconChoice choice = Choose(folder_.Path(c.folder));
    EXPECT_EQ(choice.icon, c.icon) << c.folder;
    EXPECT_TRUE(choice.picture.IsEmpty()) << c.folder;
  }
  // A picture the user placed beats the special folder's icon.
  MakeFile("home/Desktop/.directoryicon");
  EXPECT_EQ(Choose(folder_.Path("home/Desktop")).icon, ZFile::kFolderPictureIcon);
}

// The table goes by the extension in any case: "Take.WAV" is audio, while "readme", which has
// none, and ".zip" both get the icon for other files. None of these paths is created, so the
// choice cannot depend on reading the file.
TEST_F(ZFileIconTest, FilesGetTheIconOfTheirTypeWithoutExisting) {
  const struct {
    const char* path;
    ZFile::FileIcon icon;
  } cases[] = {
      {"D:/Music/Take.WAV", ZFile::kAudioFileIcon}, {"a.PNG", ZFile::kImageFileIcon},
      {"notes.txt", ZFile::kTextFileIcon},          {"D:/x/readme", ZFile::kOtherFileIcon},
      {"/no/such/song.flac", ZFile::kAudioFileIcon}, {"/no/such/archive.zip", ZFile::kOtherFileIcon},
  };
  for (const auto& c : cases) EXPECT_EQ(Choose(c.path).icon, c.icon) << c.path;
}

}  // namespace

}  // namespace file_icon_test
