/*
 * Lays out and paints paragraphs built directly from runs, without the parser, and checks their
 * heights, widths, wrapping and colours. RunSpec describes a run, Paragraph turns a list of them
 * into a block, and the fixture measures or paints that block. Text colours are read back through
 * Brightest, which depends on strokes thick enough to cover a pixel fully, so the colour tests
 * paint capitals in font 7. Expected sizes come from the drawer's own fonts and bitmaps and not
 * from fixed numbers, so they follow the style in use.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/ZFont.h"
#include "gui/stml/ZStmlParagraph.h"
#include "tests/support/ZStmlFixture.h"

namespace stml_paragraph_test {

using testsupport::StmlFixture;

// The tests fill this by position, so the order of the fields matters: {"HHH", 7, 2, 0, 128} is
// font 7, colour 2, no custom colour and alpha 128. An index of -1 means that the run names no
// font or colour of its own.
struct RunSpec {
  const char* text;
  int32_t font = -1;
  int32_t color = -1;
  uint32_t custom = 0;
  uint8_t alpha = 255;
  bool highlight = false;
};

// Returns a paragraph that owns one run per spec, in the same order. The runs carry no element; a
// test that wants an inline image puts it in afterwards.
std::unique_ptr<ZStmlParagraph> Paragraph(const std::vector<RunSpec>& specs, uint8_t flags = 0) {
  auto p = std::make_unique<ZStmlParagraph>();
  p->flags = flags;
  for (const RunSpec& s : specs) {
    auto run = std::make_unique<ZStmlRun>();
    run->text = ZString(s.text);
    run->fontIndex = s.font;
    run->colorIndex = s.color;
    run->customColor = ZColor(s.custom);
    run->alpha = s.alpha;
    run->highlight = s.highlight;
    p->runs.push_back(std::move(run));
  }
  return p;
}

class ZStmlParagraphs : public StmlFixture {
 protected:
  // Height of one text line in the given font, the unit in which the tests below count paragraph
  // heights.
  int32_t LineHeight(int32_t font) { return drawer->GetFont(font)->Instance()->LineHeight(); }

  // The pixel of the painted text with the largest channel: a pixel the
  // glyphs cover fully, so it shows the text colour itself.
  uint32_t Brightest() const {
    uint32_t best = kBackground;
    // Starting below any channel value makes the first pixel count even if it is black. The strict
    // comparison below then keeps the first of several equal pixels.
    int32_t bestValue = -1;
    for (int32_t y = 0; y < bitmap->Height(); ++y)
      for (int32_t x = 0; x < bitmap->Width(); ++x) {
        const uint32_t p = Pixel(x, y);
        // Alpha is left out, as it would otherwise win at 255 on any opaque pixel.
        const int32_t v = std::max({p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF});
        if (v > bestValue) {
          bestValue = v;
          best = p;
        }
      }
    return best;
  }
};

TEST_F(ZStmlParagraphs, HeightsFollowTheRunsFonts) {
  // The checks on mixed fonts mean something only if the two heights differ.
  ASSERT_GT(LineHeight(7), LineHeight(3));
  EXPECT_EQ(Paragraph({{""}})->Layout(context, 200, 100), LineHeight(0)) << "an empty run: one line of its font";
  EXPECT_EQ(Paragraph({{"", 7}})->Layout(context, 200, 100), LineHeight(7));
  // The larger font stands first here and last in the next line, so neither the first run nor the
  // last one can be what sets the height.
  EXPECT_EQ(Paragraph({{"big", 7}, {"small", 3}})->Height(context), LineHeight(7));
  EXPECT_EQ(Paragraph({{"small", 3}, {"big", 7}})->Height(context), LineHeight(7));
}

TEST_F(ZStmlParagraphs, SingleLineParagraphsDoNotWrap) {
  const char* text = "a few words that need more than one line";
  const int32_t oneLine = drawer->GetFont(0)->GetTextWidth(ZString(text));
  auto wrapping = Paragraph({{text}});
  auto single = Paragraph({{text}}, ZStmlParagraph::kSingleLine);
  EXPECT_TRUE(wrapping->CanWrap());
  EXPECT_FALSE(single->CanWrap());
  int32_t needed = 0;
  // At a third of the full width the text needs at least three lines, because breaks at blanks
  // leave some of each line unused. The single-line paragraph ignores the width and stays at one
  // line.
  EXPECT_GT(wrapping->Measure(context, oneLine / 3, needed), 2 * LineHeight(0));
  EXPECT_EQ(single->Measure(context, oneLine / 3, needed), LineHeight(0));
  EXPECT_EQ(single->Width(context), oneLine);
  EXPECT_LT(wrapping->Width(context), oneLine) << "the widest word";
  EXPECT_EQ(single->Layout(context, oneLine / 3, 100), LineHeight(0));
}

TEST_F(ZStmlParagraphs, RunsPaintInTheirColours) {
  struct Case {
    RunSpec run;
    uint32_t expected;
  };
  // Half alpha takes the red from 255 to 128. A custom colour gives the hue but not the strength:
  // its largest channel is scaled to that of the text colour, so FF0000 becomes C00000. Black has
  // no hue to scale and gives the grey 192 itself.
  const Case cases[] = {
      {{"HHH", 7, 2, 0, 128}, 0xFF800000u},        // the style's red at half alpha, over black
      {{"HHH", 7, -1, 0xFFFF0000u}, 0xFFC00000u},  // custom red takes the text colour's 192
      {{"HHH", 7, -1, 0xFF000000u}, 0xFFC0C0C0u},  // custom black: grey 192
      {{"HHH", 7, -1, 0x00FF0000u}, 0xFFC0C0C0u},  // alpha 0: no custom colour
      {{"HHH", 7, 3}, 0xFF00FF00u},
  };
  for (const Case& c : cases) {
    UseBitmap(120, 60);
    auto p = Paragraph({c.run});
    Paint(*p, {0, 0, 119, 59});
    const uint32_t got = Brightest();
    for (int32_t shift = 0; shift < 24; shift += 8)
      EXPECT_NEAR(static_cast<int32_t>(got >> shift & 0xFF), static_cast<int32_t>(c.expected >> shift & 0xFF), 3)
          << std::hex << c.expected << " got " << got;
  }
}

TEST_F(ZStmlParagraphs, HighlightedRunsPaintInverseVideo) {
  for (const bool inside : {false, true}) {
    UseBitmap(120, 60);
    ZStmlContainer block;
    block.invert = inside;
    // The last value in the spec turns highlighting on, and the block around the paragraph decides
    // whether it is painted inverted.
    block.blocks.push_back(Paragraph({{"HHH", 7, -1, 0, 255, true}}));
    Paint(block, {0, 0, 119, 59});
    // The box behind the first character cell, at its top-left corner.
    const uint32_t box = Pixel(0, 0);
    if (!inside) {
      EXPECT_EQ(box, 0xFFC0C0C0u) << "a box in the text colour";
      // White is the highest start value, so the first pixel read replaces it. The pixels compared
      // are opaque greys, so comparing whole words orders them by brightness.
      uint32_t darkest = 0xFFFFFFFFu;
      for (int32_t x = 0; x < 30; ++x)
        for (int32_t y = 0; y < 30; ++y) darkest = std::min(darkest, Pixel(x, y));
      EXPECT_EQ(darkest, 0xFF000000u) << "the characters in its contrast colour";
    } else {
      // Inversion turns the box from 192 into 255 - 192 = 63, or 0x3F.
      EXPECT_EQ(box, 0xFF3F3F3Fu) << "a box in the inverted text colour";
      EXPECT_EQ(Brightest(), 0xFFC0C0C0u) << "the characters keep their own colour";
    }
  }
}

TEST_F(ZStmlParagraphs, InlineImagesTakeTheirNaturalWidthInTheLine) {
  const ZBitmap* question = drawer->GetStyleBitmap(3);
  ASSERT_NE(question, nullptr);
  // The middle run's blank is a placeholder for the image set below. Its own width does not count:
  // the line is as wide as ab, the bitmap and cd together.
  auto p = Paragraph({{"ab"}, {" "}, {"cd"}}, ZStmlParagraph::kSingleLine);
  auto image = std::make_unique<ZStmlImage>();
  image->kind = ZStmlImage::kMessageBitmap;
  image->value = 3;
  image->widthSize = ZStmlSize::Parse(ZString("300"));  // the line's cell is what counts
  p->runs[1]->element = std::move(image);
  const int32_t ab = drawer->GetFont(0)->GetTextWidth(ZString("ab"));
  const int32_t cd = drawer->GetFont(0)->GetTextWidth(ZString("cd"));
  EXPECT_EQ(p->Width(context), ab + question->Width() + cd);
  // The 20 extra columns and 10 extra rows give the text after the image room to show without
  // being cut off.
  UseBitmap(ab + question->Width() + cd + 20, question->Height() + 10);
  Paint(*p, {0, 0, bitmap->Width() - 1, bitmap->Height() - 1});
  EXPECT_EQ(p->height, std::max(question->Height(), LineHeight(0)));
  const ZRect cell{ab, 0, ab + question->Width() - 1, bitmap->Height() - 1};
  EXPECT_GT(CountPainted(cell), question->Width() * question->Height() / 4);
  EXPECT_GT(CountPainted({ab + question->Width(), 0, bitmap->Width() - 1, bitmap->Height() - 1}), 0)
      << "the text goes on after it";
}

TEST_F(ZStmlParagraphs, CopiesPaintTheSame) {
  auto original = Paragraph({{"Copy", 1, 2}, {" me", 2, -1, 0xFF00FF00u}});
  UseBitmap(120, 40);
  Paint(*original, {0, 0, 119, 39});
  // The first picture has to be copied, since the next UseBitmap replaces the bitmap it was
  // painted into.
  ZBitmap first(*bitmap);
  std::unique_ptr<ZStmlBlock> copy = original->Clone();
  // The original goes away before the copy paints, so a run still shared between the two would be
  // noticed.
  original.reset();
  UseBitmap(120, 40);
  Paint(*copy, {0, 0, 119, 39});
  EXPECT_EQ(std::vector<uint32_t>(first.Pixels(), first.Pixels() + 120 * 40),
            std::vector<uint32_t>(bitmap->Pixels(), bitmap->Pixels() + 120 * 40));
}

}  // namespace stml_paragraph_test
