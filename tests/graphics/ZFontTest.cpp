/*
 * Selects fonts through ZFont, from installed files or from a stream, and pins what FreeType then
 * yields: metrics, widths, glyph records, synthesised styles, line fitting and errors. Most tests
 * call StartWith with the font files they need, fill a ZFontDescription and select it; the
 * ZFontInstance behind the font then supplies the glyphs. Instances of installed fonts are shared
 * and reference counted, so several tests also follow ZFontInstance::InstanceCount(), which
 * returns to zero once the last holder lets go. The expected pixel numbers belong to these font
 * files and sizes.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/ZException.h"
#include "graphics/ZAlphaMask.h"
#include "graphics/ZFont.h"
#include "system/ZBlockStream.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZTestFonts.h"

namespace font_test {

namespace {

using testsupport::FontFixture;

// With anyStyle left true a missing bold or italic may be synthesised; a test that insists on a
// real face of that style passes false.
ZFontDescription Describe(const char* family, double height, bool bold = false, bool italic = false,
                          bool anyStyle = true) {
  ZFontDescription d;
  d.family = ZString(family);
  d.height = height;
  d.bold = bold;
  d.italic = italic;
  d.anyStyle = anyStyle;
  return d;
}

// Binary mode keeps the font bytes unchanged on every platform. A file that cannot be opened gives
// an empty string, not an error.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A code of -1 stands for "nothing raised", so tests that only need some error compare the code
// against -1.
struct Raised {
  std::string message;
  int32_t code = -1;
};
// Only ZException is turned into a result; an exception of another type passes through and fails
// the test.
Raised RaisedBy(const std::function<void()>& action) {
  try {
    action();
  } catch (const ZException& e) {
    return {zplatform::ToUtf8(e.Message()), e.Code()};
  }
  return {"(nothing raised)", -1};
}

class ZFontTest : public FontFixture {};

TEST_F(ZFontTest, RobotoAtTwelvePixelsHasTheMeasuredMetricsAndWidths) {
  StartWith({"Roboto-Regular.ttf"});
  ZFont font;
  font.Select(Describe("Roboto", 12));
  const ZFontInstance& instance = *font.Instance();
  // The line height is the sum of the two values above it: 12 + 3 = 15.
  EXPECT_EQ(instance.Ascent(), 12);
  EXPECT_EQ(instance.Descent(), 3);
  EXPECT_EQ(instance.LineHeight(), 15);

  struct Case {
    const char* text;
    bool capitals;
    int32_t width;
  };
  const Case cases[] = {
      {"Hello, World!", false, 68}, {"Width", false, 32}, {"Solmerion", false, 55}, {" ", false, 3},
      {"", false, 0},               {"solmerion", true, 67}, {"SOLMERION", false, 67},
  };
  // The capitals flag changes the measuring, not the text: "solmerion" with the flag set is 67
  // pixels wide, the same as "SOLMERION" without it. The flag is assigned for every case because
  // the font is reused.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    font.capitals = c.capitals;
    EXPECT_EQ(font.GetTextWidth(ZString(c.text)), c.width);
  }
  font.capitals = false;
  // A blank has nothing to draw but still moves the pen, so a null mask alone does not mean that a
  // character is missing.
  EXPECT_EQ(font.GlyphOf(u' ')->mask, nullptr);
  EXPECT_GT(font.GlyphOf(u' ')->advance, 0);
}

TEST_F(ZFontTest, GlyphsCarryTheirMaskAndPlacementAndMissingCharactersNothing) {
  StartWith({"Roboto-Regular.ttf"});
  ZFont font;
  font.Select(Describe("Roboto", 12));
  const ZGlyph& w = *font.GlyphOf(u'W');
  // The stored advance is in 64ths of a pixel, the fixed-point unit of FreeType, and AdvanceOf
  // gives whole pixels: 704 / 64 = 11.
  EXPECT_EQ(w.advance, 704);
  EXPECT_EQ(font.AdvanceOf(w), 11);
  ASSERT_NE(w.mask, nullptr);
  EXPECT_EQ(w.mask->Width(), 11);
  EXPECT_EQ(w.mask->Height(), 9);
  EXPECT_EQ(w.left, 0);
  EXPECT_EQ(w.top, 9);
  EXPECT_EQ(w.mask->GetClip(), w.mask->Bounds());

  ZFontInstance& instance = *font.Instance();
  const ZGlyph* euro = instance.GetGlyph(0x20AC);
  EXPECT_NE(euro->glyphIndex, 0u);
  EXPECT_NE(euro->mask, nullptr);
  EXPECT_GT(euro->advance, 0);
  // Roboto has no glyph for this character. The record still counts as loaded, with glyph index 0,
  // which FreeType uses for a missing glyph, and it adds neither a mask nor any width.
  const ZGlyph* han = instance.GetGlyph(0x4E2D);
  EXPECT_TRUE(han->loaded);
  EXPECT_EQ(han->glyphIndex, 0u);
  EXPECT_EQ(han->mask, nullptr);
  EXPECT_EQ(han->advance, 0);

  // U+00FF lives in the direct table; U+0100 and above in the hashed one,
  // whose records stay where they are as buckets fill.
  const int32_t hashed = instance.HashedGlyphCount();
  instance.GetGlyph(0xFF);
  EXPECT_EQ(instance.HashedGlyphCount(), hashed);
  const ZGlyph* first = instance.GetGlyph(0x100);
  EXPECT_EQ(instance.HashedGlyphCount(), hashed + 1);
  // The loop adds eight records, 0x120 to 0x200 in steps of 32. Together with 0x100 they make the
  // nine counted below, and asking for 0x100 again must find its record instead of adding a tenth.
  for (uint16_t c = 0x120; c < 0x220; c += 32) instance.GetGlyph(c);  // one bucket
  EXPECT_EQ(instance.GetGlyph(0x100), first);
  EXPECT_EQ(instance.HashedGlyphCount(), hashed + 9);
}

TEST_F(ZFontTest, OtherSizesAndFamiliesMeasureAsFreeTypeRendersThem) {
  StartWith({"Roboto-Regular.ttf", "DejaVuSans.ttf"});
  struct Case {
    const char* family;
    double height;
    const char* text;
    int32_t width;
  };
  const Case cases[] = {
      {"Roboto", 16, "Hello, World!", 90},
      {"Roboto", 16, "Width", 41},
      {"DejaVu Sans", 12, "Hello, World!", 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + c.text);
    // Each case selects into a new font, so no width can depend on the selection before it.
    ZFont font;
    font.Select(Describe(c.family, c.height));
    EXPECT_EQ(font.GetTextWidth(ZString(c.text)), c.width);
  }
}

// Only the regular file is installed, so bold and italic have to be made from it. Bold widens the
// advances: "Width" grows from 32 to 37 pixels, one for each letter. Italic keeps the advances and
// slants the mask, so "l" grows from 2 columns to 5. A columnsOfL of -1 means that the mask width
// is not compared.
TEST_F(ZFontTest, MissingStylesAreSynthesisedFromTheRegularFace) {
  StartWith({"Roboto-Regular.ttf"});
  ZFont regular;
  regular.Select(Describe("Roboto", 12));
  struct Case {
    bool bold;
    bool italic;
    int32_t widthOfWidth;
    int32_t widthOfHello;
    int32_t columnsOfL;
  };
  const Case cases[] = {
      {false, false, 32, 68, 2},
      {true, false, 37, 77, -1},
      {false, true, 32, 68, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bold " << c.bold << " italic " << c.italic);
    ZFont font;
    font.Select(Describe("Roboto", 12, c.bold, c.italic));
    EXPECT_EQ(font.Instance()->bold, c.bold);
    EXPECT_EQ(font.Instance()->italic, c.italic);
    EXPECT_EQ(font.GetTextWidth(ZString("Width")), c.widthOfWidth);
    EXPECT_EQ(font.GetTextWidth(ZString("Hello, World!")), c.widthOfHello);
    if (c.columnsOfL > 0) {
      EXPECT_EQ(font.GlyphOf(u'l')->mask->Width(), c.columnsOfL);
    }
  }
  ZFont both;
  both.Select(Describe("Roboto", 12, true, true));
  EXPECT_TRUE(both.Instance()->bold && both.Instance()->italic);
  EXPECT_EQ(ZFontInstance::InstanceCount(), 2);  // the loop's fonts are gone
}

TEST_F(ZFontTest, FontsOfOneDescriptionShareOneInstance) {
  StartWith({"Roboto-Regular.ttf"});
  ZFont a;
  ZFont b;
  a.Select(Describe("Roboto", 12));
  // The family name matches whatever its case, and the small difference in height does not make a
  // second instance.
  b.Select(Describe("roboto", 12.00001));  // within the instance tolerance
  ASSERT_EQ(a.Instance(), b.Instance());
  ZFontInstance* shared = a.Instance();
  EXPECT_EQ(shared->ReferenceCount(), 2);
  EXPECT_TRUE(shared->IsRegistered());

  a.Select(Describe("Roboto", 12));  // the same again: nothing happens
  EXPECT_EQ(shared->ReferenceCount(), 2);

  // The first Clear only gives back one of two references; the instance goes away with the second.
  a.Clear();
  EXPECT_EQ(a.Instance(), nullptr);
  EXPECT_EQ(ZFontInstance::InstanceCount(), 1);
  EXPECT_EQ(shared->ReferenceCount(), 1);
  b.Clear();
  EXPECT_EQ(ZFontInstance::InstanceCount(), 0);

  ZFont other;
  other.Select(Describe("Roboto", 13));
  b.Select(Describe("Roboto", 12));
  EXPECT_NE(other.Instance(), b.Instance());
  EXPECT_EQ(ZFontInstance::InstanceCount(), 2);
}

// Another size of a file already open reads the bytes the first size read:
// with the file gone in between it still opens, and measures as a size
// read from the file does; once no instance holds them, the file is read
// again.
TEST_F(ZFontTest, SizesOfOneFileShareTheBytesReadFromIt) {
  StartWith({"Roboto-Regular.ttf"});
  const std::string installed = machine_.FontsFolder() + "/Roboto-Regular.ttf";
  const std::string aside = installed + ".aside";
  ZFont twelve;
  twelve.Select(Describe("Roboto", 12));
  // From here on the path leads to no file, so the selection at height 20 can only succeed with
  // bytes that the 12 pixel instance still holds.
  std::filesystem::rename(installed, aside);
  ZFont shared;
  shared.Select(Describe("Roboto", 20));
  ASSERT_NE(shared.Instance(), nullptr);
  EXPECT_NE(shared.Instance(), twelve.Instance());
  EXPECT_EQ(ZFontInstance::InstanceCount(), 2);
  const int32_t sharedWidth = shared.GetTextWidth(ZString("Widths of 20 px"));
  EXPECT_GT(sharedWidth, twelve.GetTextWidth(ZString("Widths of 20 px")));
  // Both fonts have to be cleared, since an instance of either size is enough to keep the bytes in
  // memory.
  twelve.Clear();
  shared.Clear();
  EXPECT_EQ(ZFontInstance::InstanceCount(), 0);
  ZFont missing;
  EXPECT_NE(RaisedBy([&] { missing.Select(Describe("Roboto", 20)); }).code, -1) << "nothing holds the bytes now";
  EXPECT_EQ(ZFontInstance::InstanceCount(), 0);
  std::filesystem::rename(aside, installed);
  ZFont read;
  read.Select(Describe("Roboto", 20));
  // The same width as before shows that shared bytes and freshly read bytes give the same font.
  EXPECT_EQ(read.GetTextWidth(ZString("Widths of 20 px")), sharedWidth);
}

// Selecting an unchanged description does nothing, so anyStyle must count as a change. No bold
// file is installed: the first selection synthesises the style, and the second one, which forbids
// that, raises.
TEST_F(ZFontTest, ChangingOnlyAnyStyleLooksTheFontUpAgain) {
  StartWith({"Roboto-Regular.ttf"});
  ZFont font;
  font.Select(Describe("Roboto", 12, true, false, true));
  ZFontInstance* synthesised = font.Instance();
  const Raised raised = RaisedBy([&] { font.Select(Describe("Roboto", 12, true, false, false)); });
  EXPECT_EQ(raised.message, "Font Roboto was not found in the system with correct styles.");
  // The previous instance stays attached; the description names the new one.
  EXPECT_EQ(font.Instance(), synthesised);
  EXPECT_FALSE(font.Description().anyStyle);
}

TEST_F(ZFontTest, BadFontFilesAndSizesRaiseAndLeaveNoInstance) {
  StartWith({"Roboto-Regular.ttf"});
  const std::string roboto = FileBytes(testsupport::DebianFontFile("Roboto-Regular.ttf"));
  const std::string garbage = machine_.InstallBytes("garbage.bin", std::string(500, 'x'));
  const std::string truncated = machine_.InstallBytes("truncated.bin", roboto.substr(0, 2000));
  // Builds an action that runs later inside RaisedBy, so path and height are captured by copy. The
  // face is filled in by hand, which bypasses the lookup by family name, and an instance that did
  // open would be released at once and leave the count at zero.
  const auto open = [](const std::string& path, double height) {
    return [=] {
      ZFontFace face;
      face.path = zplatform::FromUtf8(path);
      face.family = ZString("Damaged");
      face.GetInstance(height, 0)->Release();
    };
  };
  const std::string real = machine_.FontsFolder() + "/Roboto-Regular.ttf";
  struct Case {
    std::function<void()> action;
    const char* message;
    int32_t code;
  };
  // Errors from the file contents carry code 256, refused sizes carry 0. The garbage is not
  // recognised as a font at all, while the first 2000 bytes of Roboto are recognised but cannot be
  // opened. The refused sizes cover infinity, NaN, and values too large in either direction.
  const Case cases[] = {
      {open(garbage, 12), "Invalid file contents. Unknown font file format.", 256},
      {open(truncated, 12), "Invalid file contents. Invalid font file format.", 256},
      {open(real, HUGE_VAL), "Unable to accept required font size.", 0},
      {open(real, std::nan("")), "Unable to accept required font size.", 0},
      {open(real, 1e7), "Unable to accept required font size.", 0},
      {open(real, -20000), "Unable to accept required font size.", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const Raised raised = RaisedBy(c.action);
    EXPECT_EQ(raised.message, c.message);
    EXPECT_EQ(raised.code, c.code);
    EXPECT_EQ(ZFontInstance::InstanceCount(), 0);
  }
  // For a missing file the test asks only that something is raised, whatever its message and code.
  EXPECT_NE(RaisedBy(open(machine_.FontsFolder() + "/missing.ttf", 12)).code, -1);
}

TEST_F(ZFontTest, AFontFromAStreamIsPrivateAndDamagedDataDrawsNothing) {
  machine_.StartEngine();
  const std::string roboto = FileBytes(testsupport::DebianFontFile("Roboto-Regular.ttf"));
  ZFont font;
  ZBlockStream good;
  good.Write(roboto.data(), static_cast<int64_t>(roboto.size()));
  // Writing leaves the position behind the last byte, so the stream is rewound for the font to be
  // read from its start.
  good.Seek(0, 0);
  font.SelectFromStream(good, true, false, 12, 0);
  EXPECT_FALSE(font.Instance()->IsRegistered());
  // An instance made from a stream is not registered and therefore does not appear in the count.
  // Its width of 37 is that of the synthesised bold, which the first flag asked for.
  EXPECT_EQ(ZFontInstance::InstanceCount(), 0);
  EXPECT_EQ(font.GetTextWidth(ZString("Width")), 37);

  ZBlockStream bad;
  bad.Write("not a font", 10);
  bad.Seek(0, 0);
  EXPECT_EQ(RaisedBy([&] { font.SelectFromStream(bad, false, false, 12, 0); }).code, 256);
  // After the failure the font still has an instance, but one without a face. Glyph lookups and
  // measuring keep working on it and give no mask and a width of 0.
  ASSERT_NE(font.Instance(), nullptr);
  EXPECT_FALSE(font.Instance()->HasFace());
  EXPECT_EQ(font.GlyphOf(u'W')->mask, nullptr);
  EXPECT_EQ(font.GetTextWidth(ZString("Width")), 0);
}

TEST_F(ZFontTest, TheEngineStopDeletesInstancesStillInUse) {
  StartWith({"Roboto-Regular.ttf"});
  ZFont shared;
  shared.Select(Describe("Roboto", 12));
  const std::string roboto = FileBytes(testsupport::DebianFontFile("Roboto-Regular.ttf"));
  ZBlockStream bytes;
  bytes.Write(roboto.data(), static_cast<int64_t>(roboto.size()));
  bytes.Seek(0, 0);
  ZFont privateFont;
  // One registered and one private instance are now held, so the stop below meets both kinds.
  privateFont.SelectFromStream(bytes, false, false, 12, 0);

  machine_.StopEngine();
  EXPECT_EQ(ZFontInstance::InstanceCount(), 0);
  // Both fonts outlive the engine; clearing them afterwards is safe.
  shared.Clear();
  privateFont.Clear();
  EXPECT_EQ(shared.Instance(), nullptr);
  EXPECT_EQ(privateFont.Instance(), nullptr);
}

TEST_F(ZFontTest, ThreadsShareInstancesAndGlyphCachesUnderTheirLocks) {
  StartWith({"Roboto-Regular.ttf"});
  ZFontFace face;
  ZFont::FindSystemFont(ZString("Roboto"), false, false, false, face);
  // Without this reference the instance could be deleted whenever no thread holds it, and its
  // glyph cache would start empty again. With it, all threads fill and read the same cache.
  ZFontInstance* held = face.GetInstance(12, 0);  // keeps the instance alive
  std::vector<std::thread> threads;
  // The vector has its final size before the threads start, and each thread writes only its own
  // element, so the results need no lock.
  std::vector<int32_t> widths(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 50; ++round) {
        ZFontInstance* instance = face.GetInstance(12, 0);
        int32_t width = 0;
        // The range covers characters of the direct table, up to 0xFF, as well as hashed ones from
        // 0x100 on, so both stores are filled under contention.
        for (uint16_t c = 0x20; c < 0x180; ++c) width += instance->GetGlyph(c)->advance;
        widths[t] = width;
        instance->Release();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // The 4 * 50 acquisitions are all paired with a Release, so only the reference taken before the
  // threads is left.
  EXPECT_EQ(held->ReferenceCount(), 1);
  int32_t expected = 0;
  for (uint16_t c = 0x20; c < 0x180; ++c) expected += held->GetGlyph(c)->advance;
  for (int32_t width : widths) EXPECT_EQ(width, expected);
  held->Release();
  EXPECT_EQ(ZFontInstance::InstanceCount(), 0);
}

TEST_F(ZFontTest, FittingBreaksAfterTheLastBlankOrAtTheCharacterThatOverflows) {
  StartWith({"Roboto-Regular.ttf"});
  ZFont font;
  font.Select(Describe("Roboto", 12));
  struct Case {
    const char* text;
    int32_t maxWidth;
    int32_t words;
    int32_t wordsWidth;
    int32_t chars;
    int32_t charsWidth;
  };
  // For "Hello, World!" at 40 pixels both calls take the 7 characters of "Hello, ", but FitWords
  // leaves the 3 pixels of the final blank out of its width: 30 against 33. At the newline
  // FitWords counts the newline itself, giving 3, while FitChars stops before it at 2; both report
  // the width of "ab".
  const Case cases[] = {
      {"Hello, World!", 40, 7, 30, 7, 33},
      {"Hello, World!", 1000, 13, 68, 13, 68},
      {"Solmerion", 20, 3, 17, 3, 17},   // no blank: the characters that fit
      {"ab\ncd", 1000, 3, 13, 2, 13},    // a newline ends the walk
      {"", 10, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No expected width is -1, so the empty text with its width of 0 shows that the result is
    // written even when nothing fits.
    int32_t width = -1;
    EXPECT_EQ(font.FitWords(ZString(c.text), c.maxWidth, &width), c.words);
    EXPECT_EQ(width, c.wordsWidth);
    EXPECT_EQ(font.FitChars(ZString(c.text), c.maxWidth, &width), c.chars);
    EXPECT_EQ(width, c.charsWidth);
    // The width pointer may be null when only the count is wanted.
    EXPECT_EQ(font.FitWords(ZString(c.text), c.maxWidth, nullptr), c.words);
  }
}

}  // namespace

}  // namespace font_test
