// The favourites files in a temporary per-user data folder: the tree's
// favourite paths listed sorted while the file keeps the order of adding,
// a duplicate that differs in case refused on adding and not found on
// removing; the path parameters' favourite directories with the last equal
// entry current, a delete of only that one, element-text entries rewritten
// with their attributes, "Global" read by its low 8 bits; and files too
// large or broken listed as empty and left byte-identical by a change.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "gui/ZPopupMenu.h"
#include "gui/ZStdIconTable.h"
#include "gui/files/ZFavourites.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZGuiModuleScope.h"
#include "tests/support/ZMessageCapture.h"
#include "tests/support/ZRecordedPopupMenu.h"
#include "tests/support/ZUnprivileged.h"

namespace favourites_test {

namespace {

std::string U(const ZString& s) { return zplatform::ToUtf8(s); }

// Returns a reference to the capture's own list, so clearing it here empties the capture.
std::vector<std::string>& Messages() { return testsupport::MessageCapture::Texts(); }

// Reads in binary, so comparisons hold byte for byte. A file that cannot be opened gives an empty
// string.
std::string Read(const ZString& path) {
  std::ifstream in(U(path), std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Loads the file anew on each call and gives the order shown to the user; Read gives the order
// stored.
std::vector<std::string> Listed() {
  ZStringArray paths;
  LoadFavouritePaths(paths);
  std::vector<std::string> out;
  for (int32_t i = 0; i < paths.Count(); ++i) out.push_back(U(paths[i]));
  return out;
}

using RecordedMenu = testsupport::RecordedPopupMenu;

// A folder made read-only while it lives (a super-user, whom no mode
// stops, writes in it through testsupport::RunWhereModesBind).
class ReadOnlyFolder {
 public:
  // Mode 0555 lets files be read but none be created, renamed or removed in the folder. A
  // constructor cannot use ASSERT, so a failed chmod is recorded and the test goes on.
  explicit ReadOnlyFolder(std::string folder) : folder_(std::move(folder)) {
    EXPECT_EQ(chmod(folder_.c_str(), 0555), 0) << folder_;
  }
  // Gives write permission back, without which the files inside could not be removed later.
  ~ReadOnlyFolder() { chmod(folder_.c_str(), 0755); }
  // A copy's destructor would make the folder writable while the original still counts on it being
  // read-only.
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

 private:
  std::string folder_;
};

// Sorted because a directory iterator promises no order, and two listings are compared for
// equality.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

class Favourites : public ::testing::Test {
 protected:
  testsupport::GuiModuleScope scope_;
  testsupport::MessageCapture messages_;
};

TEST_F(Favourites, TreePathsAreListedSortedKeptInOrderOfAddingAndCaseDecidesRemovalOnly) {
  EXPECT_TRUE(Listed().empty()) << "no file";
  ZStringArray shown;
  EXPECT_TRUE(AddFavouritePath(nullptr, ZString("/B"), shown));
  EXPECT_TRUE(AddFavouritePath(nullptr, ZString("/a"), shown));
  // The sorting ignores case: by character code "/B" (66) would come before "/a" (97).
  EXPECT_EQ(Listed(), (std::vector<std::string>{"/a", "/B"}));
  const std::string file = Read(FavouritePathsFile());
  EXPECT_LT(file.find("/B"), file.find("/a")) << "the file keeps the order of adding";

  // The adds above left this list empty. It is loaded now so that "/A" meets the "/a" in it and is
  // refused.
  LoadFavouritePaths(shown);
  EXPECT_FALSE(AddFavouritePath(nullptr, ZString("/A"), shown));
  EXPECT_FALSE(RemoveFavouritePath(nullptr, ZString("/A")));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Directory '/A' already is in the Favourites.",
                                                  "Directory '/A' is not present in the Favourites."}));
  // Neither refused change touched the file.
  EXPECT_EQ(Read(FavouritePathsFile()), file);
  EXPECT_TRUE(RemoveFavouritePath(nullptr, ZString("/a")));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"/B"}));
  // At the computer level the folder is empty: an empty favourite.
  LoadFavouritePaths(shown);
  EXPECT_TRUE(AddFavouritePath(nullptr, ZString(), shown));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"", "/B"}));
}

TEST_F(Favourites, ParameterDirectoriesKnowTheLastEqualEntryDeleteOnlyItAndReadLeniently) {
  const ZString file = ZFavouriteDirectories::FileOf(scope_.Module());
  {
    ZFavouriteDirectories none(file);
    EXPECT_TRUE(none.Entries().empty());
    EXPECT_EQ(none.IndexOf(ZString("Kick.wav")), -1);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next line reads it. Of the four children, Keep is not an entry, which leaves three.
  std::ofstream(U(file)) << "<FavoriteDirectories><Dir>Old/Pad.wav</Dir><Keep a=\"1\"/>"
                            "<Dir Path=\"/abs/Snare.wav\" Global=\"257\"/><Dir Path=\"Kick.wav\" Global=\"256\"/>"
                            "</FavoriteDirectories>";
  ZFavouriteDirectories favourites(file);
  ASSERT_EQ(favourites.Entries().size(), 3u);
  EXPECT_EQ(U(favourites.Entries()[0].path), "Old/Pad.wav") << "the element text";
  // 257 is 0x101 and keeps 1 in its low 8 bits; 256 is 0x100 and keeps 0.
  EXPECT_EQ(favourites.Entries()[1].absolute, 1) << "257: low 8 bits";
  EXPECT_EQ(favourites.Entries()[2].absolute, 0) << "256 reads 0";
  // Unlike the tree's favourites, an entry that differs only in case is accepted here and becomes
  // entry 3, after Kick.wav at 2.
  favourites.Create(ZString("kick.WAV"), false);
  EXPECT_EQ(favourites.IndexOf(ZString("KICK.wav")), 3) << "the last equal entry, case ignored";
  // The index counts entries, not child elements: Keep, the second child, has no number.
  favourites.Delete(3);
  // A new object reads the file, so the checks see what Delete wrote rather than what the first
  // object holds.
  ZFavouriteDirectories reread(file);
  ASSERT_EQ(reread.Entries().size(), 3u);
  EXPECT_EQ(reread.IndexOf(ZString("Kick.wav")), 2) << "only the later entry went";
  const std::string text = Read(file);
  EXPECT_NE(text.find("Path=\"Old/Pad.wav\""), std::string::npos) << text;
  EXPECT_NE(text.find("Global=\"0\""), std::string::npos) << text;
  EXPECT_NE(text.find("<Keep"), std::string::npos) << "other children stay";
  EXPECT_EQ(reread.Entries()[1].absolute, 1);
}

TEST_F(Favourites, AFileTooLargeOrBrokenListsNothingAndAChangeLeavesItByteIdentical) {
  const ZString file = FavouritePathsFile();
  // 2 << 20 is 2,097,152 characters, past the size the reader accepts.
  const std::string big(2 << 20, 'x');
  // The closing tag lacks its final bracket, so the text does not parse although "/a" stands in
  // it.
  const std::string broken = "<FavouritePaths><Path>/a</Path";
  for (const std::string& content : {big, broken}) {
    // Cleared in each round so that the count below belongs to one file content only.
    Messages().clear();
    std::ofstream(U(file), std::ios::binary) << content;
    EXPECT_TRUE(Listed().empty());
    // The list is empty, so the add cannot fail as a duplicate; the unreadable file is what stops
    // it.
    const ZStringArray shown;
    EXPECT_FALSE(AddFavouritePath(nullptr, ZString("/new"), shown));
    EXPECT_FALSE(RemoveFavouritePath(nullptr, ZString("/a")));
    // Three calls read the file but only two messages come: listing is quiet, adding and removing
    // are not.
    EXPECT_EQ(Messages().size(), 2u) << "the reader's message, twice";
    EXPECT_EQ(Read(file), content) << "not replaced";
    const ZString dirs = ZFavouriteDirectories::FileOf(scope_.Module());
    std::ofstream(U(dirs), std::ios::binary) << content;
    ZFavouriteDirectories favourites(dirs);
    EXPECT_TRUE(favourites.Entries().empty());
    // The two kinds of favourites fail differently: the constructor lists nothing and Create
    // throws, while the tree's functions show a message and return false.
    EXPECT_THROW(favourites.Create(ZString("x"), false), ZException);
    EXPECT_EQ(Read(dirs), content);
  }
}

TEST_F(Favourites, TheTreeMenuListsPathsThenTheActionsAndAChosenFavouriteIsShownOrOfferedForRemoval) {
  const std::string folder = scope_.Temp().Path("Samples");
  std::filesystem::create_directories(folder);
  ZStringArray paths;
  {
    RecordedMenu menu;
    AddFavouritePathEntries(menu, paths);
    // Icon numbers are looked up by name, so the expected rows follow the table if its order
    // changes.
    const std::string add = std::to_string(ZStdIconTable::IndexOf(ZString("add")));
    const std::string del = std::to_string(ZStdIconTable::IndexOf(ZString("delete")));
    EXPECT_EQ(menu.rows, (std::vector<std::string>{"Add selected directory to favourites|" + add + "|10000",
                                                   "Remove selected directory from favourites|" + del + "|10001"}))
        << "no separator without favourites";
  }
  // This folder is never created. Adding does not ask whether a path exists, so it becomes a
  // favourite all the same.
  const std::string gone = folder + "/gone";
  EXPECT_FALSE(ChooseFavouritePath(nullptr, kAddFavourite, paths, ZString(gone.c_str())).has_value());
  LoadFavouritePaths(paths);
  EXPECT_TRUE(ChooseFavouritePath(nullptr, kAddFavourite, paths, ZString(folder.c_str())) == std::nullopt);
  LoadFavouritePaths(paths);
  ASSERT_EQ(paths.Count(), 2);
  RecordedMenu menu;
  AddFavouritePathEntries(menu, paths);
  // Two favourites, a separator at index 2 and the two actions make five rows.
  ASSERT_EQ(menu.rows.size(), 5u);
  EXPECT_EQ(menu.rows[2], "-");
  // The list is sorted, so the place of the real folder is found by comparison; the missing one is
  // then 1 - existing.
  const int32_t existing = U(paths[0]) == folder ? 0 : 1;
  const std::optional<ZString> shown = ChooseFavouritePath(nullptr, existing, paths, ZString());
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(U(*shown), folder);
  // Without a display the question answers No: the favourite stays.
  Messages().clear();
  EXPECT_FALSE(ChooseFavouritePath(nullptr, 1 - existing, paths, ZString()).has_value());
  LoadFavouritePaths(paths);
  EXPECT_EQ(paths.Count(), 2) << "No keeps it in the file";
  // 7 is neither one of the two list indexes nor an action, whose commands start at 10000.
  EXPECT_FALSE(ChooseFavouritePath(nullptr, 7, paths, ZString()).has_value()) << "beyond the list: nothing";
}

TEST_F(Favourites, AReadOnlyFolderShowsTheErrorAndLeavesTheOldFileWithoutAStagingFile) {
  const ZString paths = FavouritePathsFile();
  const ZString dirs = ZFavouriteDirectories::FileOf(scope_.Module());
  ZStringArray shown;
  // Both files need valid content before their folders are locked, or there would be nothing old
  // to preserve.
  ASSERT_TRUE(AddFavouritePath(nullptr, ZString("/old"), shown));
  ZFavouriteDirectories(dirs).Create(ZString("Old.wav"), false);
  const std::string pathsBefore = Read(paths);
  const std::string dirsBefore = Read(dirs);
  for (const ZString& file : {paths, dirs}) {
    const std::string folder = std::filesystem::path(U(file)).parent_path();
    // Taken before the failed write, so a staging file left behind would show as an extra name.
    const std::vector<std::string> before = Entries(folder);
    Messages().clear();
    {
      // The inner block ends the read-only state before the next round starts.
      ReadOnlyFolder readOnly(folder);
      testsupport::RunWhereModesBind(scope_.Temp().Root(), [&] {
        // Each file is changed through its own interface: the tree's function reports by message
        // and false, the directories object by exception.
        if (file == paths) {
          LoadFavouritePaths(shown);
          EXPECT_FALSE(AddFavouritePath(nullptr, ZString("/new"), shown));
          EXPECT_EQ(Messages().size(), 1u) << "the error box";
        } else {
          ZFavouriteDirectories favourites(dirs);
          EXPECT_THROW(favourites.Create(ZString("New.wav"), true), ZException);
        }
      });
    }
    EXPECT_EQ(Entries(folder), before) << "no staging file left in " << folder;
  }
  // Compared after both rounds, so a failed write to either file must have spared the other as
  // well.
  EXPECT_EQ(Read(paths), pathsBefore);
  EXPECT_EQ(Read(dirs), dirsBefore);
}

}  // namespace favourites_test
