// A directory tree over real folders painted over the textured style: the
// italic root caption, lines, toggle boxes only on folders with
// sub-folders, an opened folder and the selection.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "gui/files/ZDirectoryTree.h"
#include "gui/files/ZFileIcons.h"
#include "graphics/ZBitmap.h"
#include "system/ZPlatformText.h"
#include "tests/gui/standard/ZStandardFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZGoldenImage.h"

namespace directory_tree_paint_test {

class DirectoryTreePaint : public testsupport::StandardControlsFixture {};

TEST_F(DirectoryTreePaint, FoldersShowLinesTogglesAndTheSelection) {
  // The fixture's user folders name a temporary folder it does not make.
  if (const char* tmp = std::getenv("TMPDIR")) mkdir(tmp, 0700);
  testsupport::TempFolder temp;
  for (const char* name : {"Bass", "Bass/Deep", "Bass/Round", "Lead", "Pads", "Pads/Warm", "Rooms"})
    mkdir(temp.Path(name).c_str(), 0755);
  auto* tree = new ZDirectoryTree(&window, ZString("tree"), zplatform::FromUtf8(temp.Root()), false);
  tree->SetBounds(0, 0, 160, 8 * 17);
  tree->UpdateVisibleRect();
  tree->SelectPath(zplatform::FromUtf8(temp.Path("Bass/Round")), false);
  EXPECT_EQ(tree->VisibleNodeCount, 7);
  testsupport::ExpectMatchesGolden(Painted(*tree), SOLMERION_GOLDEN_DIR, "widgets-directory-tree.png", 2);
}

}  // namespace directory_tree_paint_test

namespace directory_tree_paint_test {

// Decorated rows: each folder's icon before its caption, a ".directoryicon"
// picture for the folders below the one that holds it.
TEST_F(DirectoryTreePaint, DecoratedFoldersShowTheirIcons) {
  if (const char* tmp = std::getenv("TMPDIR")) mkdir(tmp, 0700);
  testsupport::TempFolder temp;
  for (const char* name : {"Drums", "Drums/Kicks", "Drums/Snares", "Keys", "Keys/Rhodes"})
    mkdir(temp.Path(name).c_str(), 0755);
  ZBitmap picture = testsupport::SolidBitmap(12, 12, 0xFFD04020u);
  picture.SavePNGFile(zplatform::FromUtf8(temp.Path("Drums/.directoryicon")));
  ZFileIcons::ClearCache();
  auto* tree = new ZDirectoryTree(&window, ZString("tree"), zplatform::FromUtf8(temp.Root()), true);
  tree->SetItemChecks(true);
  tree->SetBounds(0, 0, 180, 8 * 18);
  tree->UpdateVisibleRect();
  tree->SelectPath(zplatform::FromUtf8(temp.Path("Drums/Snares")), false);
  tree->SelectPath(zplatform::FromUtf8(temp.Path("Keys/Rhodes")), false);
  ASSERT_EQ(tree->VisibleNodeCount, 6);
  ZDirectoryItem* drums = tree->RootItem()->Child(0);
  ZDirectoryItem* keys = tree->RootItem()->Child(1);
  ASSERT_NE(drums->Icon, nullptr);
  EXPECT_EQ(drums->Icon->Width(), 12) << "the folder's own picture";
  EXPECT_EQ(drums->Child(0)->Icon, drums->Icon) << "and its sub-folders', loaded once";
  ASSERT_NE(keys->Icon, nullptr);
  EXPECT_EQ(keys->Child(0)->Icon, keys->Icon) << "one built-in folder picture for all";
  drums->Child(1)->SetCheckState(1);
  testsupport::ExpectMatchesGolden(Painted(*tree), SOLMERION_GOLDEN_DIR, "widgets-directory-tree-icons.png", 2);
  ZFileIcons::ClearCache();
}

}  // namespace directory_tree_paint_test
