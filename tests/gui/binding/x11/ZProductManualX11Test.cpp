// The product's manual as its driver writes it (the editor opened on the
// test's X server, software drawing): the page parses, every picture it
// names is there at the stated width, the main section's screenshot is the
// editor's golden panel, and nothing lands outside the folder given.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "graphics/ZBitmap.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZManualPageCheck.h"
#include "tools/manual/ZProductManual.h"

namespace product_manual_test {
namespace {
namespace fs = std::filesystem;

TEST(ProductManual, TheDriverWritesAParsedPageWhoseMainPictureIsTheFinishedPanel) {
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders folders{folder};
  const fs::path base = folder.Path("manual");
  const fs::path root = base / "out";
  std::string error;
  ASSERT_TRUE(zmanual::WriteProductManual(root.string(), error)) << error;
  // Nine pictures: the panel and one for each macro shown (Width, Depth,
  // Height, their three modes, In and Out), each macro once.
  EXPECT_EQ(testsupport::CheckManualPage(root, "index.html", 9, base / "check.py"), 0);

  std::ifstream in(root / "index.html");
  std::stringstream text;
  text << in.rdbuf();
  const std::string html = text.str();
  const std::string marker = "<img class=\"mainscreenshot\"  src=\"images/";
  const size_t at = html.find(marker);
  ASSERT_NE(at, std::string::npos) << html.substr(0, 2000);
  const std::string main = html.substr(at + marker.size(), html.find('"', at + marker.size()) - at - marker.size());
  ZBitmap picture;
  picture.LoadPNGFile(zplatform::FromUtf8((root / "images" / main).string()));
  picture.ResolvePalette();
  testsupport::ExpectMatchesGolden(picture, SOLMERION_GOLDEN_DIR, "editor-product-600.png", 2);

  // Each macro's help once, though several controls show one macro (the
  // Width knob, its two lines and the cube; the In knob and its value).
  for (const char* name : {"Width", "Depth", "Height", "In", "Out"}) {
    const std::string heading = std::string("\n") + name + "</h6>";
    int32_t count = 0;
    for (size_t p = html.find(heading); p != std::string::npos; p = html.find(heading, p + 1)) ++count;
    EXPECT_EQ(count, 1) << name;
  }
  for (const auto& e : fs::directory_iterator(base))
    EXPECT_TRUE(e.path().filename() == "out" || e.path().filename() == "check.py") << e.path();
  for (const auto& e : fs::directory_iterator(root))
    EXPECT_TRUE(e.path().filename() == "index.html" || e.path().filename() == "images") << e.path();
}

}  // namespace
}  // namespace product_manual_test
