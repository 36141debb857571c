// Every file the product reads comes through one road,
// ZFileStream::OpenRegularFile: it never waits, refuses anything but a
// regular file before a byte is read and bounds the size. The sources of
// the product's libraries (every folder of the checkout but the tests,
// benchmarks, tools and build scripts) are read here for each other way of
// opening a file; one outside the few places below that are the road
// itself, or need no bytes of the file, fails with its file and line. So
// a new reader cannot forget the road: it has no other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ZBuiltFile.h"

namespace opening_road_test {
namespace {

namespace fs = std::filesystem;

// A way of opening, a text every line that takes it holds (a quick test
// before the pattern), and the files that may take it, each with its
// reason.
struct Opening {
  const char* what;
  const char* hint;
  const char* pattern;
  std::vector<const char*> allowed;
};

const std::vector<Opening>& Openings() {
  static const std::vector<Opening> openings{
      // The plain read mode is the road's own: readers take
      // OpenRegularFile.
      {"a file stream opened for reading by hand", "kRead", R"(ZFileStream::kRead\b)", {}},
      // The system's open: the road, the staging file it creates, the
      // mapping (non-blocking, regular files only, no byte read) and the
      // file times (non-blocking, statx on the handle, no byte read).
      {"the system's open", "O_", R"(\bO_(RDONLY|WRONLY|RDWR)\b)",
       {"system/ZFileStream.cpp", "system/ZMemoryMappedFile.cpp", "system/ZFileOps.cpp"}},
      {"the C library's streams", "open", R"(\b(fopen|freopen|fdopen|popen)\s*\()", {}},
      {"the standard library's file streams", "std::", R"(\bstd::(i|o)?fstream\b|\bstd::filebuf\b)", {}},
      // FreeType opens through a stream the road opened (the font probes).
      {"FreeType's own file reader", "FT_", R"(\bFT_(New_Face|Open_Face|Attach_File)\b)",
       {"graphics/ZSystemFonts.cpp", "product/module/ZLazyLibraryList.h"}},
      {"the image libraries' file readers", "_", R"(\b(png_init_io|jpeg_stdio_src|XReadBitmapFile)\b)", {}},
      // Folders are listed, never read as files: the finder and the
      // staging files' sweep.
      {"a folder listing", "dir", R"(\b(opendir|fdopendir|scandir)\s*\()",
       {"system/ZFolderListing.cpp", "system/ZStagingFiles.cpp"}},
      {"a raw open call", "openat", R"(\bopenat2?\s*\()", {}},
  };
  return openings;
}

const std::set<std::string> kNotProduct{"tests", "bench", "tools", "cmake", "build"};

// The text with its line comments blanked, so that a comment naming a
// call is no call.
std::string WithoutLineComments(const std::string& line) {
  const size_t cut = line.find("//");
  return cut == std::string::npos ? line : line.substr(0, cut);
}

struct Hit {
  std::string where;
  std::string what;
};

TEST(OpeningRoad, NoReaderOfTheProductOpensAFileBesideTheRoad) {
  const fs::path root = fs::weakly_canonical(testsupport::BuiltFile(SOLMERION_SOURCE_ROOT));
  ASSERT_TRUE(fs::exists(root / "system/ZFileStream.cpp")) << root;
  std::vector<std::regex> patterns;
  for (const Opening& opening : Openings()) patterns.emplace_back(opening.pattern);
  std::vector<Hit> hits;
  std::set<std::string> allowedSeen;
  int64_t files = 0;
  for (const fs::directory_entry& top : fs::directory_iterator(root)) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory() || name.empty() || name[0] == '.' || kNotProduct.count(name) != 0 ||
        name.rfind("build", 0) == 0)
      continue;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top.path())) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
      ++files;
      const std::string relative = fs::relative(entry.path(), root).string();
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        const std::string code = WithoutLineComments(line);
        for (size_t i = 0; i < patterns.size(); ++i) {
          if (code.find(Openings()[i].hint) == std::string::npos || !std::regex_search(code, patterns[i]))
            continue;
          const Opening& opening = Openings()[i];
          bool allowed = false;
          for (const char* file : opening.allowed)
            if (relative == file) allowed = true;
          if (allowed)
            allowedSeen.insert(relative + " " + opening.what);
          else
            hits.push_back({relative + ":" + std::to_string(number), opening.what});
        }
      }
    }
  }
  EXPECT_GT(files, 1000) << "the product's sources were not found under " << root;
  for (const Hit& hit : hits) ADD_FAILURE() << hit.where << ": " << hit.what << " instead of OpenRegularFile";
  // Each exception still stands for a use: one that lost its use goes.
  for (const Opening& opening : Openings())
    for (const char* file : opening.allowed)
      EXPECT_EQ(allowedSeen.count(std::string(file) + " " + opening.what), 1u)
          << file << " no longer needs " << opening.what;
}

}  // namespace
}  // namespace opening_road_test
