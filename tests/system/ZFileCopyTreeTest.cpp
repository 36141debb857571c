// Copying a folder tree for seeding: files and folders copied, links and
// special entries skipped, files already at the destination kept.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/ZException.h"
#include "system/ZFile.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"

namespace file_copy_tree_test {

namespace {

namespace fs = std::filesystem;

// Makes the parent folders first, since an ofstream creates none and its failure would go
// unreported here.
void Write(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

ZString Native(const std::string& path) { return zplatform::FromUtf8(path); }

TEST(ZFileCopyTreeTest, CopiesFilesAndFoldersButNoLinksAndReplacesNothing) {
  testsupport::TempFolder folder;
  const std::string from = folder.Path("from"), to = folder.Path("to");
  Write(from + "/a.txt", "a");
  Write(from + "/sub/deeper/b.txt", "b");
  Write(from + "/kept.txt", "new");
  Write(folder.Path("outside/secret.txt"), "secret");
  // The link leads to a folder that holds a file, so a copy that followed it would leave a folder
  // of that name at the destination.
  fs::create_symlink(folder.Path("outside"), from + "/linked folder");
  fs::create_symlink(folder.Path("outside/secret.txt"), from + "/linked.txt");
  // Opening a pipe to read blocks until someone writes to it, so a copy that tried to read this
  // one would hang.
  ASSERT_EQ(mkfifo((from + "/pipe").c_str(), 0600), 0);
  // The destination has its own text before the copy starts; still reading "old" afterwards proves
  // that the source's "new" was not written over it.
  Write(to + "/kept.txt", "old");

  ZFile::CopyRecursive(Native(from), Native(to));
  EXPECT_EQ(Read(to + "/a.txt"), "a");
  EXPECT_EQ(Read(to + "/sub/deeper/b.txt"), "b");
  EXPECT_EQ(Read(to + "/kept.txt"), "old");
  // symlink_status looks at the name itself, so even a copied link that leads nowhere would be
  // noticed.
  for (const char* skipped : {"/linked folder", "/linked.txt", "/pipe"})
    EXPECT_FALSE(fs::exists(fs::symlink_status(to + skipped))) << skipped;
}

TEST(ZFileCopyTreeTest, AMissingSourceRaises) {
  testsupport::TempFolder folder;
  EXPECT_THROW(ZFile::CopyRecursive(Native(folder.Path("none")), Native(folder.Path("to"))), ZException);
  // The failed call must not leave an empty destination folder behind.
  EXPECT_FALSE(fs::exists(folder.Path("to")));
}

}  // namespace

}  // namespace file_copy_tree_test
