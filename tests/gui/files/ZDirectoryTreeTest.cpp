// The directory tree over real folders in a temporary folder, without a
// window: rows listed lazily as folders open, closing that takes the
// selection to the closed folder and lists again on re-opening, paths,
// finding and selecting a path, removing a folder's row, a new root.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "settings/ZSettingsNode.h"
#include "gui/dialogs/ZMessageBox.h"
#include "gui/files/ZDirectoryTree.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZNodeKeys.h"
#include "tests/support/ZStyleSheetPieces.h"

namespace directory_tree_test {

// Row height in pixels. The pointer tests build their coordinates from it, so row 5 covers y 50 to
// 59.
constexpr int32_t kRow = 10;

class DirectoryTree : public ::testing::Test {
 protected:
  void SetUp() override {
    // Parents stand before their children because mkdir makes one level per call: "a/y/deep" needs
    // "a" and "a/y" first.
    for (const char* name : {"a", "a/x", "a/y", "a/y/deep", "b", "c", "c/z"}) Make(name);
  }
  void Make(const std::string& name) { mkdir(temp_.Path(name).c_str(), 0755); }
  ZString Root() const { return zplatform::FromUtf8(temp_.Root()); }
  ZString In(const std::string& name) const { return zplatform::FromUtf8(temp_.Path(name)); }
  // A tree of `rows` 10-pixel rows over the temporary folder, root shown.
  std::unique_ptr<ZDirectoryTree> Tree(int32_t rows, bool decorations = false) {
    auto tree = std::make_unique<ZDirectoryTree>(&window_, ZString("tree"), Root(), decorations);
    // Set after construction, since the constructor picks a height of its own: 0 for a plain tree,
    // 18 for a decorated one. Without this the decorated tree would not have 10-pixel rows.
    tree->ItemHeightSetting = kRow;
    tree->SetUnscaledItemHeight(true);
    tree->SetBounds(0, 0, 200, rows * kRow);
    // The layout pass also gives the tree its first selection, the root. Tests that want nothing
    // selected clear it afterwards with SetCurrentNode(nullptr).
    tree->UpdateVisibleRect();
    return tree;
  }
  // The shown rows: the root caption, then the folders' captions.
  static std::vector<std::string> Rows(ZDirectoryTree& tree) {
    std::vector<std::string> out;
    // Walks the shown rows, scrolled into view or not, so a 3-row tree can still return seven
    // names. Folders below a closed one do not appear.
    for (ZTreeNode* n = tree.FirstShownNode(); n != nullptr; n = tree.NextNode(n))
      out.push_back(testsupport::Narrow(tree.GetNodeContent(n).GetText()));
    return out;
  }
  // A name that is not there gives the deepest existing ancestor, not null, so a misspelt path in
  // a test quietly yields another row. Null comes back once the tree has no root. Folders below
  // closed rows are found too.
  static ZDirectoryItem* Item(ZDirectoryTree& tree, const char* relative) {
    return tree.FindItem(ZString(relative));
  }
  // Parent of the trees. They are locals of the test bodies, so they are destroyed before it and
  // before the temporary folder.
  ZControl window_;
  testsupport::TempFolder temp_;
};

using Names = std::vector<std::string>;

TEST_F(DirectoryTree, FoldersAreListedWhenOpenedAndAgainAfterClosing) {
  auto tree = Tree(20);
  EXPECT_EQ(Rows(*tree), (Names{"Root", "a", "b", "c"}));
  EXPECT_EQ(tree->SelectedItem(), tree->RootItem()) << "a shown tree selects its first row";
  ZDirectoryItem* a = Item(*tree, "a");
  ZDirectoryItem* b = Item(*tree, "b");
  EXPECT_TRUE(tree->CanOpen(a));
  EXPECT_FALSE(tree->CanOpen(b)) << "a folder without sub-folders shows no toggle box";
  // Toggling a folder that cannot open must change nothing; the next check would otherwise find b
  // open with no rows below it.
  tree->ToggleOpen(b);
  EXPECT_FALSE(b->IsOpen());

  tree->ToggleOpen(a);
  EXPECT_EQ(Rows(*tree), (Names{"Root", "a", "x", "y", "b", "c"}));
  ZDirectoryItem* y = Item(*tree, "a/y");
  tree->ToggleOpen(y);
  // Puts the selection two levels below a, so that closing a has to move it up past y, which is
  // itself open.
  tree->SetCurrentNode(Item(*tree, "a/y/deep"), false);
  EXPECT_EQ(Rows(*tree), (Names{"Root", "a", "x", "y", "deep", "b", "c"}));

  // Closing takes the selection to the closed folder and forgets the
  // children; a folder made meanwhile shows on re-opening.
  Make("a/w");
  // After this a has no children, so pointers taken below it, such as y, must not be used any
  // more. Those to a and b stay good, as their parent, the root, is still open.
  tree->ToggleOpen(a);
  EXPECT_EQ(tree->SelectedItem(), a);
  EXPECT_EQ(a->ChildCount(), 0);
  EXPECT_EQ(Rows(*tree), (Names{"Root", "a", "b", "c"}));
  tree->ToggleOpen(a);
  // w was made last but comes before x and y, so the rows follow the names and not the order of
  // creation.
  EXPECT_EQ(Rows(*tree), (Names{"Root", "a", "w", "x", "y", "b", "c"})) << "listed again, y closed";
}

TEST_F(DirectoryTree, PathsFindAndSelect) {
  auto tree = Tree(3);
  // Nothing has been opened yet: finding a path lists the folders on the way by itself.
  ZDirectoryItem* deep = Item(*tree, "a/y/deep");
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(testsupport::Narrow(tree->GetItemPath(deep)), temp_.Path("a/y/deep"));
  EXPECT_EQ(testsupport::Narrow(tree->GetRelativePath(deep)), "a/y/deep");
  EXPECT_EQ(testsupport::Narrow(tree->GetRelativePath(nullptr)), "");
  // Null stands for the root in GetPath, but gives an empty text in GetRelativePath, which is also
  // what the root's own relative path is.
  EXPECT_EQ(testsupport::Narrow(tree->GetPath(nullptr)), temp_.Root());
  EXPECT_EQ(testsupport::Narrow(tree->GetItemRelativePath(tree->RootItem())), "");
  // Case does not count; the deepest existing folder is found.
  EXPECT_EQ(Item(*tree, "A/Y"), Item(*tree, "a/y"));
  // The search stops at the first step that does not exist, here "missing", and returns what it
  // had reached.
  EXPECT_EQ(Item(*tree, "a/missing/more"), Item(*tree, "a"));
  EXPECT_EQ(Item(*tree, "nothing"), tree->RootItem());

  tree->SelectPath(In("a/y/deep"), true);
  EXPECT_EQ(tree->SelectedItem(), Item(*tree, "a/y/deep"));
  EXPECT_TRUE(Item(*tree, "a")->IsOpen());
  EXPECT_TRUE(Item(*tree, "a/y")->IsOpen());
  // Counted from 0 the rows are Root, a, x, y, deep, so deep is row 4, while an unscrolled view of
  // 30 pixels shows rows 0 to 2.
  EXPECT_GE(tree->GetNodeRow(tree->SelectedItem(), nullptr), 0) << "scrolled into a view of 3 rows";
  EXPECT_EQ(Rows(*tree), (Names{"Root", "a", "x", "y", "deep", "b", "c"}));

  tree->SelectPath(In("c/z/gone"), false);
  EXPECT_EQ(tree->SelectedItem(), Item(*tree, "c/z"));
  // This path begins with the root's own text and leaves it through "..", so the beginning alone
  // does not tell whether a path lies inside.
  tree->SelectPath(zplatform::FromUtf8(temp_.Root() + "/../elsewhere"), false);
  EXPECT_EQ(tree->SelectedItem(), tree->RootItem()) << "outside the root";
}

TEST_F(DirectoryTree, RemovingASelectedFolderSelectsTheRowAbove) {
  auto tree = Tree(20);
  // Done for its side effect: a and a/y are opened and stay open when the selection moves to b,
  // which makes deep the row directly above b.
  tree->SelectPath(In("a/y/deep"), false);
  tree->SetCurrentNode(Item(*tree, "b"), false);
  // The row above b is a's deepest shown descendant.
  tree->RemoveItem(Item(*tree, "b"), false);
  EXPECT_EQ(tree->SelectedItem(), Item(*tree, "a/y/deep"));
  EXPECT_EQ(Rows(*tree), (Names{"Root", "a", "x", "y", "deep", "c"}));
  // Removing a folder with the selection inside: its previous sibling.
  tree->RemoveItem(Item(*tree, "a/y"), false);
  EXPECT_EQ(tree->SelectedItem(), Item(*tree, "a/x"));
  // x is now the first and last child of a, so there is no sibling to fall back on and the
  // selection goes up a level.
  tree->RemoveItem(Item(*tree, "a/x"), false);
  EXPECT_EQ(tree->SelectedItem(), Item(*tree, "a")) << "without a previous sibling: the parent";
  EXPECT_EQ(Rows(*tree), (Names{"Root", "a", "c"}));

  // Leaves a tree without a root. The lookups must cope with that: they return null or an empty
  // text.
  tree->RemoveItem(tree->RootItem(), false);
  EXPECT_EQ(tree->RootItem(), nullptr);
  EXPECT_EQ(tree->SelectedItem(), nullptr);
  EXPECT_EQ(tree->FindItem(ZString("a")), nullptr);
  EXPECT_EQ(testsupport::Narrow(tree->GetPath(nullptr)), "");
  // Only the rows went: a new root lists the folders on disk again.
  tree->SetRoot(Root(), false, false);
  EXPECT_EQ(Rows(*tree), (Names{"Root", "a", "b", "c"}));
}

TEST_F(DirectoryTree, ANewRootShowsItsPathWhenAsked) {
  auto tree = Tree(20, true);
  // The last argument asks for the full path as the root's caption; with false, as for "c" below,
  // the caption is "Root".
  tree->SetRoot(In("a"), false, true);
  EXPECT_EQ(Rows(*tree), (Names{temp_.Path("a"), "x", "y"}));
  EXPECT_TRUE(tree->RootItem()->Decorations) << "kept from the old root";
  EXPECT_EQ(tree->RootCaption->fontIndex, 2);
  tree->SetRoot(In("c"), false, false);
  EXPECT_EQ(Rows(*tree), (Names{"Root", "z"}));
  // An empty root is the computer level. It has no path to show, so the caption stays "Root"
  // although the path is asked for, and the first folder below it is "/".
  tree->SetRoot(ZString(), false, true);
  EXPECT_EQ(Rows(*tree).front(), "Root") << "the computer level is captioned Root";
  EXPECT_EQ(testsupport::Narrow(tree->GetItemPath(tree->RootItem()->Child(0))), "/");
}

TEST_F(DirectoryTree, KeysAndClicksOpenFoldersThatAreListedOnlyThen) {
  auto tree = Tree(20);
  ZControlEvent key;
  key.type = ZControlEvent::kKeyDown;
  key.keyCode = 40;  // Down: a
  tree->OnEvent(key);
  // An assertion that stops the test, because Enter acts on the selected row and the checks below
  // count on a being the one opened.
  ASSERT_EQ(tree->SelectedItem(), Item(*tree, "a"));
  key.keyCode = 13;  // Enter opens it
  tree->OnEvent(key);
  EXPECT_EQ(Rows(*tree), (Names{"Root", "a", "x", "y", "b", "c"}));
  // A press in the toggle cell of c (row 5, level 2 below the shown root:
  // x 16..30) opens it.
  ZControlEvent press;
  press.type = ZControlEvent::kLeftDown;
  press.x = 20;
  // 5 * 10 + 4 = 54, inside row 5. The rows are Root 0, a 1, x 2, y 3, b 4 and c 5, which holds
  // only while a is open.
  press.y = 5 * kRow + 4;
  tree->OnEvent(press);
  EXPECT_EQ(Rows(*tree), (Names{"Root", "a", "x", "y", "b", "c", "z"}));
  // A press in b's toggle cell (a folder without sub-folders) selects it.
  press.y = 4 * kRow + 4;
  // Same x as before, now at y 44 in row 4. As b has no toggle box, the press counts as one on the
  // row.
  tree->OnEvent(press);
  EXPECT_EQ(tree->SelectedItem(), Item(*tree, "b"));
  EXPECT_EQ(Item(*tree, "b")->ChildCount(), 0);
}

TEST_F(DirectoryTree, TheStateNamesFoldersAndListsTheSavedOpenPathsAgain) {
  auto saved = Tree(20);
  saved->SelectPath(In("a/y/deep"), false);
  saved->ToggleOpen(Item(*saved, "c"));
  ZDataNode state(ZString("state"));
  EXPECT_TRUE(saved->SaveState(state));
  // Closes c again after the save. The state must keep what was open when it was written, so c is
  // expected open after loading.
  saved->ToggleOpen(Item(*saved, "c"));
  saved.reset();

  // Meanwhile: a folder added, deep deleted, a renamed in case only.
  Make("a/y/new");
  rmdir(temp_.Path("a/y/deep").c_str());
  // Renamed last, since the two calls above still use "a" in their paths and a file system may
  // tell the two cases apart.
  rename(temp_.Path("a").c_str(), temp_.Path("A").c_str());
  auto tree = Tree(20);
  tree->ToggleOpen(Item(*tree, "b"));
  // The saved "a" has to match the folder now called "A", and the saved selection a/y/deep ends at
  // y because deep is gone.
  tree->LoadState(state);
  EXPECT_EQ(Rows(*tree), (Names{"Root", "A", "x", "y", "new", "b", "c", "z"}));
  EXPECT_EQ(tree->SelectedItem(), Item(*tree, "a/y")) << "the nearest existing folder on the chain";

  // Nothing selected saves the root; a closed folder saves nothing below.
  tree->ToggleOpen(Item(*tree, "a"));
  tree->SetCurrentNode(nullptr, false);
  ZDataNode plain(ZString("state"));
  tree->SaveState(plain);
  EXPECT_EQ(tree->SelectedItem(), tree->RootItem());
  tree->LoadState(plain);
  EXPECT_EQ(Rows(*tree), (Names{"Root", "A", "b", "c", "z"}));
  EXPECT_EQ(tree->RootItem()->Child(0)->ChildCount(), 0) << "closed folders are not listed";
}

// Outside the fixture because the message box hook is a plain function, which cannot capture a
// test's locals. It lives on between tests, so each one that compares it clears it first.
std::vector<std::string> shownErrors;
void RecordError(ZControl* owner, const ZString& message, const ZString& caption) {
  (void)owner, (void)caption;
  shownErrors.push_back(testsupport::Narrow(message));
}

TEST_F(DirectoryTree, CreateRenameAndDeleteActOnTheSelectedFolder) {
  ZMessageBox::Install(&RecordError);
  shownErrors.clear();
  auto tree = Tree(20);
  tree->SetCurrentNode(nullptr, false);
  // With nothing selected the new folder goes below the root. Blanks and tabs at both ends are cut
  // off: "  fresh \t" becomes "fresh".
  tree->CreateFolder(ZString("  fresh \t"), false);
  EXPECT_EQ(tree->SelectedItem(), Item(*tree, "fresh")) << "below the root, the name trimmed";
  tree->SetCurrentNode(Item(*tree, "b"), false);
  // Makes both missing levels below b, opens the way to them and selects the innermost.
  tree->CreateFolder(ZString("one/two"), false);
  EXPECT_EQ(tree->GetRelativePath(tree->SelectedItem()), ZString("b/one/two"));
  EXPECT_EQ(Rows(*tree), (Names{"Root", "a", "b", "one", "two", "c", "fresh"}));
  tree->SetCurrentNode(Item(*tree, "b"), false);
  tree->CreateFolder(ZString("one"), false);
  EXPECT_TRUE(shownErrors.empty()) << "an existing folder is no error";
  EXPECT_EQ(tree->SelectedItem(), Item(*tree, "b/one"));

  // Renamed in place: the row shows the new name and keeps its place.
  ZDirectoryItem* fresh = Item(*tree, "fresh");
  // The item itself survives the rename, so fresh can be used further. By name "aaa" would stand
  // right after "a", yet it stays last.
  tree->RenameFolder(fresh, ZString("aaa"));
  EXPECT_EQ(Rows(*tree).back(), "aaa");
  EXPECT_EQ(testsupport::Narrow(tree->GetItemPath(fresh)), temp_.Path("aaa"));
  struct stat info {};
  EXPECT_EQ(stat(temp_.Path("aaa").c_str(), &info), 0);
  // c is already on disk, so this must fail with one message and leave the item's name as it was.
  tree->RenameFolder(fresh, ZString("c"));
  ASSERT_EQ(shownErrors.size(), 1u) << "renaming onto an existing folder";
  EXPECT_EQ(testsupport::Narrow(fresh->Name), "aaa");

  // Deleting removes the folder with its contents; the row above is selected.
  tree->SetCurrentNode(Item(*tree, "c"), false);
  tree->DeleteFolder(Item(*tree, "b"));
  // A non-zero result means the path no longer exists; checking the innermost folder shows that
  // deleting b took the levels below it along.
  EXPECT_NE(stat(temp_.Path("b/one/two").c_str(), &info), 0);
  EXPECT_EQ(Rows(*tree), (Names{"Root", "a", "c", "aaa"}));
  ZMessageBox::Install(nullptr);
}

TEST_F(DirectoryTree, OnlyTheComputerLevelGetsThePlaceButtons) {
  auto folder = Tree(20);
  folder->CreateButtons();
  EXPECT_EQ(folder->Children().size(), 4u) << "the scroll bar, Create, Rename and Delete";
  auto computer = std::make_unique<ZDirectoryTree>(&window_, ZString("c"), ZString(), false);
  computer->CreateButtons();
  // The 4 children of the other tree plus 5 places, Drives and Favourites: 4 + 7 = 11.
  EXPECT_EQ(computer->Children().size(), 11u) << "and the five places, Drives and Favourites";
  EXPECT_EQ(computer->PlacePaths.size(), 5u);
  // An empty path is the computer level, just as an empty root is.
  EXPECT_TRUE(computer->PlacePaths[0].IsEmpty());
}

TEST(DirectoryTreeRows, DecoratedRowsAreAtLeastEighteenPixelsHigh) {
  ZControl window;
  ZDirectoryTree plain(&window, ZString("p"), ZString("/"), false);
  ZDirectoryTree decorated(&window, ZString("d"), ZString("/"), true);
  EXPECT_EQ(plain.ItemHeightSetting, 0);
  EXPECT_EQ(decorated.ItemHeightSetting, 18);
}

TEST(DirectoryTreeElement, TheElementIsTheComputerLevelWithDecorationsAndNoDescribedItems) {
  ZControl window;
  window.ReadDescription(*testsupport::SheetNode(
      "<window><directorytree showroot='0' itemchecks='1'><item text='ignored'/></directorytree></window>"));
  ASSERT_EQ(window.Children().size(), 1u);
  auto* tree = dynamic_cast<ZDirectoryTree*>(window.Children()[0]);
  ASSERT_NE(tree, nullptr);
  EXPECT_FALSE(tree->ShowRoot());
  EXPECT_TRUE(tree->ItemChecks());
  // Must hold before the checks below, which go through the root item without testing it again.
  ASSERT_NE(tree->RootItem(), nullptr);
  EXPECT_TRUE(tree->RootItem()->Decorations);
  EXPECT_EQ(testsupport::Narrow(tree->GetPath(nullptr)), "");
  ASSERT_GT(tree->RootItem()->ChildCount(), 0);
  EXPECT_EQ(testsupport::Narrow(tree->RootItem()->Child(0)->Name), "/") << "the folders come from the disk";
  // With showroot='0' the root exists but has no row, so the first shown row is its first child.
  EXPECT_EQ(tree->FirstShownNode(), tree->RootItem()->Child(0));
}

}  // namespace directory_tree_test

namespace directory_tree_test {

TEST_F(DirectoryTree, TypedNamesStayInsideTheRootAndTheRootItselfStays) {
  ZMessageBox::Install(&RecordError);
  auto tree = Tree(20);
  struct stat info {};
  // Create: nothing absolute and no "." or ".." step; sub-folders are fine.
  for (const char* name : {"../zdt-escape", "/zdt-escape", "a/../../zdt-escape", ".", "b/..", "   "}) {
    SCOPED_TRACE(name);
    shownErrors.clear();
    // Selected anew for each name, because CreateFolder works below the selection and a failed
    // round must not carry over to the next.
    tree->SetCurrentNode(Item(*tree, "a"), false);
    tree->CreateFolder(ZString(name), false);
    EXPECT_EQ(shownErrors, (std::vector<std::string>{"Invalid directory name."}));
    EXPECT_EQ(tree->SelectedItem(), Item(*tree, "a")) << "nothing changed";
  }
  EXPECT_NE(stat((temp_.Root() + "/../zdt-escape").c_str(), &info), 0) << "nothing made outside the root";
  EXPECT_NE(stat("/zdt-escape", &info), 0);
  shownErrors.clear();
  tree->SetCurrentNode(nullptr, false);
  // Steps are compared whole: "n.1" and "..more" contain dots but are neither "." nor "..".
  tree->CreateFolder(ZString("n.1/..more"), false);
  EXPECT_TRUE(shownErrors.empty()) << "dots inside a name are no steps";
  EXPECT_EQ(stat(temp_.Path("n.1/..more").c_str(), &info), 0);

  // Rename: no '/' (a move elsewhere), no empty name, no dot step.
  ZDirectoryItem* b = Item(*tree, "b");
  for (const char* name : {"c/b", "../b", "", " \t", ".."}) {
    SCOPED_TRACE(name);
    shownErrors.clear();
    // b is the same item in all rounds; a refused name must leave both its caption and the folder
    // on disk alone, so the next round starts from the same state.
    tree->RenameFolder(b, ZString(name));
    EXPECT_EQ(shownErrors, (std::vector<std::string>{"Invalid directory name."}));
    EXPECT_EQ(testsupport::Narrow(b->Name), "b");
  }
  EXPECT_EQ(stat(temp_.Path("b").c_str(), &info), 0);

  // The root is neither renamed nor deleted; the box says why.
  shownErrors.clear();
  tree->RenameFolder(tree->RootItem(), ZString("other"));
  tree->DeleteFolder(tree->RootItem());
  // Comparing the whole list also checks that there was one box per call, in the order of the
  // calls.
  EXPECT_EQ(shownErrors, (std::vector<std::string>{"The root directory cannot be renamed.",
                                                    "The root directory cannot be deleted."}));
  EXPECT_EQ(stat(temp_.Root().c_str(), &info), 0);
  ASSERT_NE(tree->RootItem(), nullptr);
  ZMessageBox::Install(nullptr);
}

}  // namespace directory_tree_test
