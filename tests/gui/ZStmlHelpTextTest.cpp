#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "graphics/ZBitmap.h"
#include "gui/stml/ZStmlDocument.h"
#include "gui/stml/ZStmlParagraph.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZStmlFixture.h"
#include "tests/support/ZStmlHelpText.h"

namespace stml_help_text_test {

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

  // The picture against its checked-in golden, every channel within 2
  // (a differing or missing one is written beside the test program).
  void ExpectGolden(const std::string& name) {
    testsupport::ExpectMatchesGolden(*bitmap, SOLMERION_GOLDEN_DIR, "stml-" + name);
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
