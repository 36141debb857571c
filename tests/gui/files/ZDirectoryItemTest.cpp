// The directory tree's items over real folders in a temporary folder:
// the natural order with ranks from .dirsettings, hidden folders left
// out, a folder that cannot be read, paths, closing and listing again,
// and the computer level's root.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "gui/files/ZDirectoryItem.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZNodeKeys.h"
#include "tests/support/ZUnprivileged.h"

namespace directory_item_test {

std::vector<std::string> Captions(ZDirectoryItem& item) {
  item.EnsureChildren();
  std::vector<std::string> out;
  for (ZDirectoryItem* c = item.ChildCount() > 0 ? item.Child(0) : nullptr; c != nullptr; c = static_cast<ZDirectoryItem*>(c->Next))
    out.push_back(testsupport::Narrow(c->DisplayText));
  return out;
}

class DirectoryItems : public ::testing::Test {
 protected:
  void Make(const std::string& name) { mkdir(temp_.Path(name).c_str(), 0755); }
  ZString Root() const { return zplatform::FromUtf8(temp_.Root()); }
  testsupport::TempFolder temp_;
};

TEST_F(DirectoryItems, FoldersListInNaturalOrderByRankWithoutHiddenOnes) {
  for (const char* name : {"b", "A10", "a2", "10", "9", ".hidden", "b/inner"}) Make(name);
  std::ofstream(temp_.Path("file.txt")) << "not a folder";
  {
    ZDirectoryItem root(Root(), true);
    // Number runs by value at the start of a name ("9" before "10"); inside
    // a word digits compare as characters ("A10" before "a2"); case aside.
    EXPECT_EQ(Captions(root), (std::vector<std::string>{"9", "10", "A10", "a2", "b"}));
    EXPECT_EQ(root.Child(0)->NodeFlags, 0x24) << "check box, enabled, closed";
    EXPECT_EQ(root.Child(0)->Depth, 1);
    EXPECT_EQ(root.Child(0)->Previous, nullptr);
    EXPECT_EQ(root.Child(4)->Next, nullptr);
    EXPECT_TRUE(root.Child(0)->IsLeaf());
    EXPECT_FALSE(root.Child(4)->IsLeaf()) << "b holds a folder";
    ZDirectoryItem* inner = root.Child(4)->FindChild(ZString("INNER"));
    ASSERT_NE(inner, nullptr) << "names match ignoring case";
    EXPECT_EQ(testsupport::Narrow(inner->Path()), temp_.Path("b/inner"));
  }
  // b ranks first with its .dirsettings; the root never reads its own.
  std::ofstream(temp_.Path("b/.dirsettings")) << "<?xml version=\"1.0\"?><dir priority=\"-1\" font=\"bold\"/>";
  std::ofstream(temp_.Path(".dirsettings")) << "<?xml version=\"1.0\"?><dir font=\"bold\"/>";
  ZDirectoryItem root(Root(), true);
  EXPECT_EQ(Captions(root), (std::vector<std::string>{"b", "9", "10", "A10", "a2"}));
  EXPECT_EQ(root.Child(0)->FontIndex, 1);
  EXPECT_EQ(root.FontIndex, -1);
  ZDirectoryItem plain(Root(), false);
  EXPECT_EQ(Captions(plain), (std::vector<std::string>{"9", "10", "A10", "a2", "b"}))
      << "without decorations no file is read";
}

TEST_F(DirectoryItems, ClosingForgetsTheChildrenAndOpeningListsAgain) {
  Make("a");
  ZDirectoryItem root(Root(), true);
  EXPECT_EQ(Captions(root), (std::vector<std::string>{"a"}));
  Make("c");
  EXPECT_EQ(Captions(root), (std::vector<std::string>{"a"})) << "listed once";
  root.CloseChildren();
  EXPECT_EQ(root.ChildCount(), 0);
  EXPECT_EQ(Captions(root), (std::vector<std::string>{"a", "c"})) << "a folder made meanwhile appears";
}

// A super-user, who reads every folder, lists it unprivileged.
TEST_F(DirectoryItems, AFolderThatCannotBeReadShowsAToggleAndOpensEmpty) {
  Make("locked");
  Make("locked/inside");
  ASSERT_EQ(chmod(temp_.Path("locked").c_str(), 0), 0);
  testsupport::RunWhereModesBind(temp_.Root(), [&] {
    ZDirectoryItem root(Root(), true);
    root.EnsureChildren();
    ASSERT_EQ(root.ChildCount(), 1);
    ZDirectoryItem& locked = *root.Child(0);
    EXPECT_FALSE(locked.IsLeaf()) << "a toggle box";
    locked.EnsureChildren();
    EXPECT_EQ(locked.ChildCount(), 0) << "opens empty";
  });
  chmod(temp_.Path("locked").c_str(), 0755);
}

TEST(ZDirectoryItemComputer, TheComputerLevelStartsWithTheFileSystemRoot) {
  ZDirectoryItem computer(ZString(), false);
  computer.EnsureChildren();
  ASSERT_GE(computer.ChildCount(), 1);
  ZDirectoryItem& slash = *computer.Child(0);
  EXPECT_EQ(testsupport::Narrow(slash.Name), "/");
  EXPECT_EQ(testsupport::Narrow(slash.Path()), "/");
  ZDirectoryItem* usr = slash.FindChild(ZString("usr"));
  ASSERT_NE(usr, nullptr);
  EXPECT_EQ(testsupport::Narrow(usr->Path()), "/usr");
  for (int32_t i = 1; i < computer.ChildCount(); ++i) {
    EXPECT_TRUE(computer.Child(i)->IsFullPath);
    EXPECT_EQ(computer.Child(i)->Priority, 1);
  }
}

}  // namespace directory_item_test
