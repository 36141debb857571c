// The directory tree's favourites menu over real folders and the per-user
// "FavouritePaths.xml", the menu recorded and closed by the test: the two
// actions alone without a file, favourites listed sorted while the file
// keeps the order of adding, a folder differing in case refused on adding
// and not found on removing, a deleted favourite offered for removal and
// kept on No, the computer level stored as an empty path, and a chosen
// favourite shown selected at the computer level.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "gui/ZPopupMenu.h"
#include "gui/ZStdIconTable.h"
#include "gui/controls/ZControl.h"
#include "gui/files/ZDirectoryTree.h"
#include "gui/files/ZFavourites.h"
#include "system/ZPlatformText.h"
#include "system/ZTickService.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZGuiModuleScope.h"
#include "tests/support/ZMessageCapture.h"
#include "tests/support/ZRecordedPopupMenu.h"

namespace directory_tree_favourites_test {

namespace {

std::string U(const ZString& s) { return zplatform::ToUtf8(s); }

std::vector<std::string>& Messages() { return testsupport::MessageCapture::Texts(); }

using RecordedMenu = testsupport::RecordedPopupMenu;

// The row of an entry: caption, icon, identifier.
std::string Row(const std::string& caption, const char* icon, int64_t id) {
  return caption + "|" + std::to_string(ZStdIconTable::IndexOf(ZString(icon))) + "|" + std::to_string(id);
}

}  // namespace

using Rows = std::vector<std::string>;

class TreeFavourites : public ::testing::Test {
 protected:
  void SetUp() override {
    ZPopupMenu::InstallMaker(&RecordedMenu::MakeRecorded);
    for (const char* name : {"a", "B", "gone"}) mkdir(temp_.Path(name).c_str(), 0755);
  }
  void TearDown() override {
    tree_.reset();
    ZPopupMenu::InstallMaker(nullptr);
  }
  ZString In(const std::string& name) const { return zplatform::FromUtf8(temp_.Path(name)); }
  ZDirectoryTree& Tree(const ZString& root) {
    tree_ = std::make_unique<ZDirectoryTree>(&window_, ZString("tree"), root, false);
    return *tree_;
  }
  // A press of the button: the rows the menu showed.
  Rows Press() {
    tree_->OnFavouritesButton(nullptr);
    auto* menu = dynamic_cast<RecordedMenu*>(tree_->ButtonMenu.get());
    EXPECT_NE(menu, nullptr);
    EXPECT_EQ(menu != nullptr ? menu->shown : 0, 1);
    return menu != nullptr ? menu->rows : Rows{};
  }
  // The menu closed with an identifier (-1: no choice).
  void Close(int64_t id) {
    ZMenuChoice choice{nullptr, tree_->ButtonMenu.get(), id};
    tree_->ButtonMenu->Hidden.ExecuteImmediately(&choice);
  }
  void Choose(const char* selected, int64_t id) {
    Press();
    tree_->SelectPath(In(selected), false);
    Close(id);
  }
  static std::string File() {
    std::ifstream in(U(FavouritePathsFile()), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  ZUserInterfaceGuard ui_;
  // Made before the scope, which points TMPDIR at a folder of its own.
  testsupport::TempFolder temp_;
  testsupport::GuiModuleScope scope_;
  testsupport::MessageCapture messages_;
  ZControl window_;
  std::unique_ptr<ZDirectoryTree> tree_;
};

TEST_F(TreeFavourites, AddedFoldersAreListedSortedAndTheFileKeepsTheOrderOfAdding) {
  Tree(zplatform::FromUtf8(temp_.Root()));
  const std::string add = Row("Add selected directory to favourites", "add", 10000);
  const std::string remove = Row("Remove selected directory from favourites", "delete", 10001);
  EXPECT_EQ(Press(), (Rows{add, remove})) << "no file: the two actions, no line";
  Close(-1);
  EXPECT_FALSE(std::filesystem::exists(U(FavouritePathsFile())));

  Choose("B", kAddFavourite);
  Choose("a", kAddFavourite);
  EXPECT_EQ(Press(), (Rows{Row(temp_.Path("a"), "directory", 0), Row(temp_.Path("B"), "directory", 1), "-", add, remove}));
  const std::string file = File();
  EXPECT_LT(file.find(temp_.Path("B")), file.find(temp_.Path("a"))) << "the file keeps the order of adding";
  EXPECT_TRUE(Messages().empty());

  // A favourite differing from the folder "a" only in case (the tree
  // itself finds folders ignoring case).
  const std::string upper = "<FavouritePaths><Path>" + temp_.Path("A") + "</Path></FavouritePaths>";
  std::ofstream(U(FavouritePathsFile()), std::ios::binary | std::ios::trunc) << upper;
  Choose("a", kAddFavourite);
  Choose("a", kRemoveFavourite);
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[0], "Directory '" + temp_.Path("a") + "' already is in the Favourites.");
  EXPECT_EQ(Messages()[1], "Directory '" + temp_.Path("a") + "' is not present in the Favourites.");
  EXPECT_EQ(File(), upper) << "neither wrote the file";
}

TEST_F(TreeFavourites, AChosenFavouriteIsShownAtTheComputerLevelAndADeletedOneIsKeptOnNo) {
  Tree(zplatform::FromUtf8(temp_.Root()));
  Choose("B", kAddFavourite);
  Choose("gone", kAddFavourite);
  std::filesystem::remove(temp_.Path("gone"));

  EXPECT_EQ(Press().size(), 5u);
  // "gone", sorted after B: the question (no display to ask on: No).
  Close(1);
  EXPECT_EQ(U(tree_->GetPath(nullptr)), temp_.Root()) << "nothing shown";
  EXPECT_EQ(Press().size(), 5u) << "No (no display) keeps it in the file and the menu";

  Close(0);  // B
  EXPECT_TRUE(U(tree_->GetPath(nullptr)).empty()) << "the computer level";
  ASSERT_NE(tree_->SelectedItem(), nullptr);
  EXPECT_EQ(U(tree_->GetPath(tree_->SelectedItem())), temp_.Path("B"));
}

TEST_F(TreeFavourites, TheComputerLevelIsStoredAsAnEmptyPathAndChosenAgain) {
  Tree(ZString());
  Press();
  Close(kAddFavourite);
  ZStringArray stored;
  LoadFavouritePaths(stored);
  ASSERT_EQ(stored.Count(), 1) << File();
  EXPECT_TRUE(stored[0].IsEmpty()) << "nothing selected: the root's path, empty at the computer level";
  tree_->SetRoot(zplatform::FromUtf8(temp_.Root()), false, true);
  EXPECT_EQ(Press().front(), Row("", "directory", 0));
  Close(0);
  EXPECT_TRUE(U(tree_->GetPath(nullptr)).empty());
  EXPECT_EQ(tree_->SelectedItem(), tree_->RootItem()) << "the computer level itself";
}

}  // namespace directory_tree_favourites_test
