#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "graphics/ZBitmap.h"
#include "gui/stml/ZStmlDocument.h"
#include "gui/stml/ZStmlParagraph.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZStmlFixture.h"
#include "tests/support/ZStmlHelpText.h"

namespace stml_help_text_test {

using testsupport::BuiltFile;
using testsupport::StmlFixture;

class ZStmlHelpText : public StmlFixture {
 protected:
  std::unique_ptr<ZStmlDocument> HelpDocument() {
    return Parse(std::string(testsupport::kStmlHelpPreamble) + testsupport::kStmlHelpBody);
  }

  // Paints the document at the width into a bitmap as high as it measures.
  void Render(ZStmlDocument& document, int32_t width) {
    context.document = &document;
    int32_t needed = 0;
    const int32_t height = document.Measure(context, width, needed);
    UseBitmap(width, height > 0 ? height : 1);
    ZPaintStml(document, *drawer, {0, 0, width - 1, height - 1}, false, -1, ZColor());
  }

  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < bitmap->Height(); ++y)
      for (int32_t x = 0; x < bitmap->Width(); ++x) out.push_back(Pixel(x, y));
    return out;
  }

  // The picture against its checked-in golden, every channel within 2. The
  // picture is written beside the test program for a reviewer; a missing
  // golden fails and names that file.
  void ExpectGolden(const std::string& name) {
    const std::string written = BuiltFile(("stml-" + name).c_str());
    bitmap->SavePNGFile(zplatform::FromUtf8(written));
    const std::string golden = BuiltFile((std::string(SOLMERION_GOLDEN_DIR) + "/stml-" + name).c_str());
    if (!std::filesystem::exists(golden)) {
      ADD_FAILURE() << "no golden " << golden << "; the picture is at " << written;
      return;
    }
    ZBitmap expected;
    expected.LoadPNGFile(zplatform::FromUtf8(golden));
    ASSERT_EQ(expected.Width(), bitmap->Width()) << written;
    ASSERT_EQ(expected.Height(), bitmap->Height()) << written;
    int32_t worst = 0;
    for (int32_t y = 0; y < bitmap->Height(); ++y)
      for (int32_t x = 0; x < bitmap->Width(); ++x)
        for (int32_t shift = 0; shift < 32; shift += 8) {
          const int32_t d = std::abs(static_cast<int32_t>(Pixel(x, y) >> shift & 0xFF) -
                                     static_cast<int32_t>(expected.Pixel(x, y) >> shift & 0xFF));
          worst = std::max(worst, d);
        }
    EXPECT_LE(worst, 2) << "differs from " << golden << "; the picture is at " << written;
  }
};

TEST_F(ZStmlHelpText, PaintsAsItsGoldenAtEachScale) {
  for (const auto& [resize, name] : {std::pair{"1", "help-1.0.png"}, std::pair{"1.5", "help-1.5.png"}}) {
    SCOPED_TRACE(resize);
    Rescale(resize);
    auto document = HelpDocument();
    Render(*document, drawer->ScaleX(400));
    // The table, list, line, indicator and texts all left their marks.
    EXPECT_GT(CountPainted({0, 0, bitmap->Width() - 1, bitmap->Height() - 1}), bitmap->Width() * 20);
    ExpectGolden(name);
  }
}

TEST_F(ZStmlHelpText, ACopyPaintsTheSameAfterTheOriginalIsGone) {
  auto original = HelpDocument();
  original->defaultSingleLine = true;
  Render(*original, 400);
  const std::vector<uint32_t> before = Pixels();
  auto copy = std::make_unique<ZStmlDocument>(*original);
  EXPECT_TRUE(copy->defaultSingleLine);
  original.reset();
  Render(*copy, 400);
  EXPECT_EQ(Pixels(), before);
  // The copy's parse state is empty: a text parsed into it starts afresh.
  copy->SetText(ZString("</b></tr>plain"));
  EXPECT_EQ(dynamic_cast<ZStmlParagraph*>(copy->blocks.back().get())->runs.back()->fontIndex, -1);
}

}  // namespace stml_help_text_test
