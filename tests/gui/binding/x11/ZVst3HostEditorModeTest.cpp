// The test host's editor mode on the built bundle, run as a user runs it
// (a program of its own on the test's X server, software drawing set in
// the temporary home's "GPU.xml"): the editor's picture it writes is the
// finished panel of the product's golden; a 900 x 700 size comes out
// square; a hundred open and close cycles leave nothing behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "graphics/ZBitmap.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZGoldenImage.h"

namespace vst3host_editor_mode_test {
namespace {

#if defined(SOLMERION_VST3HOST_TOOL) && defined(SOLMERION_PRODUCT_BUNDLE)

class Vst3HostEditorMode : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::system(("mkdir -p '" + folder.Path("data/Dravenko") + "'").c_str()), 0);
    std::ofstream(folder.Path("data/Dravenko/GPU.xml")) << "<GPU Enable=\"0\"/>\n";
  }
  // The program's output and its status.
  std::string Run(const std::string& arguments, int& status) {
    // In a sanitizer build the program's leak report would name only
    // frames of the module it has unloaded by then (no library to judge
    // by); the editor's own leaks are checked in process by the view's
    // open and close cycles.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 '" + testsupport::BuiltFile(SOLMERION_VST3HOST_TOOL) + "' '" +
                                testsupport::BuiltFile(SOLMERION_PRODUCT_BUNDLE) + "' --editor " + arguments + " 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return status = -1, out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    status = pclose(pipe);
    return out;
  }

  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders folders{folder};
};

TEST_F(Vst3HostEditorMode, TheScreenshotIsTheFinishedPanelAndASizeIsMadeSquare) {
  const std::string shot = folder.Path("editor.png");
  int status = 0;
  const std::string out = Run("--screenshot '" + shot + "' --ticks 10", status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("editor: 600 x 600, 2 descriptors, 1 timer (25 ms), 10 ticks"), std::string::npos) << out;
  EXPECT_NE(out.find("screenshot: " + shot), std::string::npos) << out;
  ZBitmap picture;
  picture.LoadPNGFile(zplatform::FromUtf8(shot));
  picture.ResolvePalette();
  testsupport::ExpectMatchesGolden(picture, SOLMERION_GOLDEN_DIR, "editor-product-600.png", 2);

  const std::string resized = Run("--size 900,700 --ticks 5", status);
  ASSERT_EQ(status, 0) << resized;
  EXPECT_NE(resized.find("editor: 900 x 900"), std::string::npos) << resized;
}

// The dlopened bundle's editor opened and closed 100 times in the host's
// window (createView, setFrame, attached, a tick, removed, release).
TEST_F(Vst3HostEditorMode, AHundredOpenAndCloseCyclesLeaveNothingBehind) {
  int status = 0;
  const std::string out = Run("--ticks 5 --cycles 100", status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("cycles: 100 opened and closed, 0 handlers left registered, 0 windows left, 0 X errors at the host"),
            std::string::npos)
      << out;
  long long growth = 0;
  const size_t at = out.find("resident memory from cycle 10: ");
  ASSERT_NE(at, std::string::npos) << out;
  ASSERT_EQ(std::sscanf(out.c_str() + at, "resident memory from cycle 10: %lld", &growth), 1) << out;
  std::printf("resident memory from cycle 10 to 100 through the bundle: %+lld bytes (aim: under 2 MB)\n", growth);
}

#endif

}  // namespace
}  // namespace vst3host_editor_mode_test
