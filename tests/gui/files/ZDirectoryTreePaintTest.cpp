// A directory tree over real folders painted over the textured style: the
// italic root caption, lines, toggle boxes only on folders with
// sub-folders, an opened folder and the selection.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "gui/files/ZDirectoryTree.h"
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
