// A file dropped onto a path parameter's selector, over real files: below
// the root a relative value, outside it (a sibling folder whose name
// begins with the root's too) the absolute path with the custom flag; a
// missing or filtered-out path gives nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gui/files/ZPathParameterDrop.h"
#include "system/ZFileFilter.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"

namespace path_parameter_drop_test {

TEST(PathParameterDrop, InsideTheRootRelativeOutsideAbsoluteWithCustomAndNothingForMissingOrFiltered) {
  testsupport::TempFolder temp;
  for (const char* file : {"Samples/Drums/Kick.wav", "SamplesOld/a.wav", "Other/b.wav", "Samples/notes.txt"}) {
    std::filesystem::create_directories(std::filesystem::path(temp.Path(file)).parent_path());
    std::ofstream(temp.Path(file)) << "x";
  }
  ZFileFilterList wav;
  wav.Add(ZString("Wave files"), ZString("wav"));
  const ZString root = zplatform::FromUtf8(temp.Path("Samples"));
  const struct {
    const char* file;
    bool taken;
    const char* value;  // relative, or null for the absolute path
    bool custom;
  } cases[] = {
      {"Samples/Drums/Kick.wav", true, "Drums/Kick.wav", false},
      {"Other/b.wav", true, nullptr, true},
      {"SamplesOld/a.wav", true, nullptr, true},
      {"Samples/missing.wav", false, nullptr, false},
      {"Samples/notes.txt", false, nullptr, false},
  };
  for (const auto& c : cases) {
    ZString value("unchanged");
    bool custom = !c.custom;
    const std::string path = temp.Path(c.file);
    EXPECT_EQ(ZPathParameterDropValue(root, &wav, zplatform::FromUtf8(path), value, custom), c.taken) << c.file;
    if (!c.taken) {
      EXPECT_EQ(zplatform::ToUtf8(value), "unchanged") << c.file;
      continue;
    }
    EXPECT_EQ(zplatform::ToUtf8(value), c.value != nullptr ? std::string(c.value) : path) << c.file;
    EXPECT_EQ(custom, c.custom) << c.file;
  }
}

}  // namespace path_parameter_drop_test
