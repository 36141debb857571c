// The directory tree's "Drives" and "Favourites" buttons at the computer
// level, pressed as a user's click posts them: their looks, the drive menu
// (recorded) listing "/" once, a chosen drive becoming the root shown by
// its path, a menu closed without a choice, and the Root place back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ZEvent.h"
#include "gui/ZPopupMenu.h"
#include "gui/files/ZDirectoryTree.h"
#include "gui/standard/ZButton.h"
#include "system/ZPlatformText.h"
#include "system/ZTickService.h"
#include "tests/support/ZGuiModuleScope.h"
#include "tests/support/ZRecordedPopupMenu.h"

namespace directory_tree_drives_test {

namespace {

// Clicks the tree's buttons and plays the user's part in the menus they open. SetUp installs a
// maker that yields recording menus, Press clicks a button and runs the posted events, and Close
// reports the menu as hidden with a choice. Close works on the ButtonMenu that the tree holds, so
// a Press that opens a menu must come first. The outcome is read from the root caption and the
// root's path.
std::string U(const ZString& s) { return zplatform::ToUtf8(s); }

using RecordedMenu = testsupport::RecordedPopupMenu;

}  // namespace

class TreeDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    ZPopupMenu::InstallMaker(&RecordedMenu::MakeRecorded);
    // An empty root path puts the tree at the computer level, where the caption reads "Root".
    tree_ = std::make_unique<ZDirectoryTree>(&window_, ZString("tree"), ZString(), false);
    tree_->CreateButtons();
  }
  // Posted events run while the tree they may concern still exists; only then is it destroyed and
  // the menu maker taken out.
  void TearDown() override {
    ZGlobalPendingEvents().ExecuteAll();
    tree_.reset();
    ZPopupMenu::InstallMaker(nullptr);
  }
  // Gives null both when no child has the name and when that child is not a ZButton.
  ZButton* Button(const char* name) {
    for (ZControl* child : tree_->Children())
      if (child->Name() == ZString(name)) return dynamic_cast<ZButton*>(child);
    return nullptr;
  }
  void Press(const char* name) {
    ZButton* button = Button(name);
    ASSERT_NE(button, nullptr) << name;
    button->Click(ZPoint{4, 4});
    // Click only posts the press, so the button's handler has not run until the pending events are
    // executed.
    ZGlobalPendingEvents().ExecuteAll();
  }
  // An id of -1 stands for closing without a choice; any other is the identifier of a row.
  void Close(int64_t id) {
    ZMenuChoice choice{nullptr, tree_->ButtonMenu.get(), id};
    tree_->ButtonMenu->Hidden.ExecuteImmediately(&choice);
  }
  std::string Caption() const { return U(tree_->RootCaption.GetText()); }

  // Members are destroyed in reverse order, so the tree goes before its window, and both before
  // the module scope and the guard.
  ZUserInterfaceGuard ui_;
  testsupport::GuiModuleScope scope_;
  ZControl window_;
  std::unique_ptr<ZDirectoryTree> tree_;
};

TEST_F(TreeDrives, TheDrivesAndFavouritesButtonsCarryTheirIconsAndColours) {
  struct Case {
    const char* name;
    int32_t icon;
    uint32_t colour;
  };
  for (const Case& c : {Case{"Drives", 44, 0xff007f1bu}, Case{"Favourites", 109, 0xff7f0000u}}) {
    SCOPED_TRACE(c.name);
    ZButton* button = Button(c.name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Colorize.Word(), c.colour);
    const ZControlContentRef& content = *button->GetContentSlot();
    ASSERT_TRUE(content);
    EXPECT_EQ(U(content.GetText()), c.name);
    EXPECT_EQ(content->iconKind, 2) << "a standard icon";
    EXPECT_EQ(content->icon, c.icon);
    EXPECT_EQ(content->iconPlacement, 3);
  }
}

TEST_F(TreeDrives, AChosenDriveBecomesTheRootShownByItsPathAndRootComesBack) {
  EXPECT_EQ(Caption(), "Root");
  Press("Drives");
  auto* menu = dynamic_cast<RecordedMenu*>(tree_->ButtonMenu.get());
  ASSERT_NE(menu, nullptr);
  // A row reads caption, icon, identifier: icon 44 is the one on the Drives button, and 0 is the
  // id that Close(0) chooses below.
  EXPECT_EQ(menu->rows, (std::vector<std::string>{"/|44|0"})) << "the one drive, once";
  EXPECT_EQ(menu->shown, 1);
  Close(-1);
  EXPECT_EQ(Caption(), "Root") << "closed without a choice";
  EXPECT_TRUE(tree_->GetPath(nullptr).IsEmpty());

  // The menu is opened afresh, as the first one was already closed.
  Press("Drives");
  Close(0);
  EXPECT_EQ(Caption(), "/");
  // The path tells the two roots apart: "/" for the chosen drive, empty for the computer level.
  EXPECT_EQ(U(tree_->GetPath(nullptr)), "/");
  ASSERT_NE(tree_->RootItem(), nullptr);
  tree_->RootItem()->EnsureChildren();
  EXPECT_NE(tree_->RootItem()->FindChild(ZString("usr")), nullptr) << "the folders of /";

  Press("Root");
  EXPECT_EQ(Caption(), "Root");
  EXPECT_TRUE(tree_->GetPath(nullptr).IsEmpty());
}

}  // namespace directory_tree_drives_test
