// The hidden files a create writes beside its target: a save removes the
// stale ones of ours that killed saves left in its folder, never a fresh
// one (a save still running) nor anything else that only looks alike, and
// folder listings show none of them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>

#include "core/ZString.h"
#include "core/ZStringArray.h"
#include "system/ZFile.h"
#include "system/ZFileStream.h"
#include "system/ZPlatformText.h"
#include "system/ZStagingFiles.h"
#include "tests/support/TempFolder.h"

namespace staging_files_test {
namespace {

ZString Text(const std::string& utf8) { return zplatform::FromUtf8(utf8); }

class StagingFiles : public ::testing::Test {
 protected:
  std::string Native(const std::string& name) const { return folder_.Path(name); }
  void Write(const std::string& name, const std::string& bytes) const { std::ofstream(Native(name)) << bytes; }
  // Its last write as long ago as a save that ended with its process.
  void Age(const std::string& name, int seconds) const {
    timeval now{};
    gettimeofday(&now, nullptr);
    const timeval then[2] = {{now.tv_sec - seconds, 0}, {now.tv_sec - seconds, 0}};
    ASSERT_EQ(lutimes(Native(name).c_str(), then), 0) << name;
  }
  bool Exists(const std::string& name) const {
    struct stat info {};
    return lstat(Native(name).c_str(), &info) == 0;
  }
  void Save(const std::string& name, const std::string& bytes) const {
    ZFileStream file(Text(Native(name)), ZFileStream::kWrite | ZFileStream::kCreate);
    file.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    file.Close();
  }

  testsupport::TempFolder folder_;
};

TEST_F(StagingFiles, NamesAreRecognisedByTheirShapeOnly) {
  EXPECT_EQ(zstaging::StagingName("alpha.preset", 0x6e517a43u), ".alpha.preset.~34a715e6");
  EXPECT_TRUE(zstaging::IsStagingName(std::string_view(".alpha.preset.~6e517a43")));
  EXPECT_TRUE(zstaging::IsStagingName(Text(".a.~00000000")));
  for (const char* other : {"alpha.preset.~6e517a43", ".alpha.preset.~6e517a4", ".alpha.preset.~6E517A43",
                            ".alpha.preset.~6e517a43x", "..~6e517a43", ".alpha.preset-6e517a43", ".directoryicon"})
    EXPECT_FALSE(zstaging::IsStagingName(std::string_view(other))) << other;
}

TEST_F(StagingFiles, ASaveRemovesTheStaleStagingFilesOfOursInItsFolderAndNoListingShowsAny) {
  Write("alpha.preset", "old");
  // Left by killed saves of this file and of another one.
  for (const char* name : {".alpha.preset.~6e517a43", ".beta.preset.~0badf00d"}) {
    Write(name, "half a preset");
    Age(name, zstaging::kStaleSeconds + 5);
  }
  // A save that runs now, and what only looks like a left file: a folder,
  // a link (to a file that must stay) and a file of another shape.
  Write(".gamma.preset.~12345678", "being written");
  ASSERT_EQ(mkdir(Native(".delta.~abcdef01").c_str(), 0700), 0);
  Write("kept", "not ours to remove");
  Age("kept", zstaging::kStaleSeconds + 5);
  ASSERT_EQ(symlink("kept", Native(".link.~abcdef02").c_str()), 0);
  Age(".link.~abcdef02", zstaging::kStaleSeconds + 5);
  Write(".notes.~draft", "the user's");
  Age(".notes.~draft", zstaging::kStaleSeconds + 5);

  ZStringArray listed;
  ZFile::GetFileList(true, true, ZString(), Text(folder_.Root()), false, listed, nullptr, nullptr);
  std::set<std::string> names;
  for (int32_t i = 0; i < listed.Count(); ++i) names.insert(zplatform::ToUtf8(ZFile::ExtractFileName(listed[i])));
  EXPECT_EQ(names, (std::set<std::string>{"alpha.preset", "kept", ".notes.~draft"}));

  Save("alpha.preset", "new");
  EXPECT_FALSE(Exists(".alpha.preset.~6e517a43"));
  EXPECT_FALSE(Exists(".beta.preset.~0badf00d"));
  for (const char* name : {".gamma.preset.~12345678", ".delta.~abcdef01", ".link.~abcdef02", "kept", ".notes.~draft"})
    EXPECT_TRUE(Exists(name)) << name;
  std::ifstream saved(Native("alpha.preset"));
  std::string bytes;
  saved >> bytes;
  EXPECT_EQ(bytes, "new");
}

}  // namespace
}  // namespace staging_files_test
