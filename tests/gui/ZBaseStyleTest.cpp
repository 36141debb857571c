// The base style on the built-in sheet: metrics and their scaling, the
// scale and what follows from it, fonts with their fallbacks, the frame
// geometry on a test control, the style folder and the way the style finds
// the built-in library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZStringArray.h"
#include "gui/controls/ZControl.h"
#include "gui/styles/ZBaseStyle.h"
#include "gui/styles/ZBuiltInStyle.h"
#include "settings/ZFrameworkResources.h"
#include "settings/ZResourceLibrary.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZTestBaseStyle.h"

namespace base_style_test {

namespace {

using testsupport::BuiltInStyleLibraryBytes;
using testsupport::LoadStyleLibrary;
using testsupport::TestBaseStyle;

// Returns an empty string when nothing was raised, so comparing with "" checks for success.
// Exceptions other than ZException pass through and fail the test.
template <typename F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const ZException& e) {
    return zplatform::ToUtf8(e.Message());
  }
  return "";
}

// The built-in sheet with a root key set (an empty value removes it).
void SetRootKey(ZBaseStyle& style, const char* key, const char* value) {
  ZDataNode& root = style.GetResources();
  if (*value == 0) {
    root.RemoveAttribute(ZHashedName(key));
  } else {
    root.SetAttribute(ZHashedName(key), ZVariant(ZString(value)));
  }
}

// The node is the sheet's own, so what a test changes on it is what the next Initialize reads.
ZDataNode* FontNode(ZBaseStyle& style, const char* name) {
  return style.GetResources().GetRequiredSubItem(ZString("fonts"))->GetRequiredSubItem(ZString(name));
}

}  // namespace

class ZBaseStyleOnTheSheet : public testsupport::RobotoStyleFixture {
 protected:
  // The base fixture prepares the fonts first. Each test then loads its own copy of the sheet, so
  // edits to keys and nodes do not carry over to the next test.
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    LoadStyleLibrary(style, BuiltInStyleLibraryBytes());
  }
  // May be called repeatedly on one style: the key is written first because Initialize is what
  // turns it into the scale, metrics, fonts and bitmaps.
  void InitializeAt(const char* resize) {
    SetRootKey(style, "Resize", resize);
    style.Initialize(nullptr);
  }
  TestBaseStyle style;
};

TEST_F(ZBaseStyleOnTheSheet, MetricsComeFromTheSheetElseTheirDefaults) {
  struct Case {
    ZStyleMetric metric;
    int32_t atOne;
    int32_t atOneAndAHalf;
  };
  // Halves round to even: at 1.5 the layout space 1 becomes 1.5 and then 2, while the window
  // border 3 becomes 4.5 and then 4. Rows with equal columns are metrics that must not follow the
  // scale, such as the list box item height of 14.
  const Case cases[] = {
      {kMetricAutoColorInvertLimit, 170, 170}, {kMetricValueButtonAlpha, 100, 100},
      {kMetricSelectorGradient, 0, 0},         {kMetricBarMeterColorize, 255, 255},
      {kMetricAutoColorInvertPhysical, 0, 0},  {kMetricNoColor2ForTextAndShapes, 0, 0},
      // defaults, scaled by their column
      {kMetricXSpaceInZContent, 4, 6},         {kMetricYSpaceInZContent, 2, 2},
      {kMetricDefLayoutSpace, 1, 2},           {kMetricDefGridLayoutSpace, 8, 12},
      {kMetricDefaultListBoxItemHeight, 14, 14}, {kMetricMaxStdIconSizeY, 16, 24},
      {kMetricMaxStdBitmapSizeX, 48, 72},      {kMetricHSplitterSize, 6, 9},
      {kMetricWindowBorderSizeX, 3, 4},        {kMetricWindowBorderSizeY, 3, 4},
      {kMetricBarMeterMinLightness, 32, 32},   {kMetricGraphUnitsAlpha, 140, 140},
      {kMetricUnitColorizeTracker, 0, 0},
  };
  InitializeAt("1");
  for (const Case& c : cases) EXPECT_EQ(style.GetMetric(c.metric), c.atOne) << c.metric;
  InitializeAt("1.5");
  for (const Case& c : cases) EXPECT_EQ(style.GetMetric(c.metric), c.atOneAndAHalf) << c.metric;
  // Numbers just outside the table on either side read as 0 and raise nothing.
  EXPECT_EQ(style.GetMetric(-1), 0);
  EXPECT_EQ(style.GetMetric(kStyleMetricCount), 0);

  SetRootKey(style, "AutoColorInvertLimit", "0");
  InitializeAt("1");
  // A limit of 0 is not taken literally but reads as 128, unlike the 170 that the sheet gives.
  EXPECT_EQ(style.GetMetric(kMetricAutoColorInvertLimit), 128);
}

TEST_F(ZBaseStyleOnTheSheet, ScaleDecidesLengthsIconsAndBitmaps) {
  struct Case {
    const char* resize;
    double scale;
    int32_t scaledSeven;
    int32_t scaledNine;
    int32_t iconSide;
    bool largeIcons;
    int32_t bitmapSide;
  };
  // Lengths are multiplied and rounded with halves to even: at 1.5, 7 gives 10.5 and so 10, and 9
  // gives 13.5 and so 14. The icon side is 13 scaled the same way, 19.5 to 20. Large icons are in
  // use at 1.4 but not at 1.3, while the message bitmaps still have their plain 64 pixels at 1.4
  // and reach 96 at 1.5.
  const Case cases[] = {
      {"1", 1.0, 7, 9, 13, false, 64},       {"0.05", 1.0, 7, 9, 13, false, 64},
      {"nonsense", 1.0, 7, 9, 13, false, 64}, {"1.005", 1.005, 7, 9, 13, false, 64},
      {"1.3", 1.3, 9, 12, 17, false, 64},    {"1.4", 1.4, 10, 13, 18, true, 64},
      {"1.5", 1.5, 10, 14, 20, true, 96},    {"0.5", 0.5, 4, 4, 6, false, 32},
      // Beyond 8 a value reads as 1, as one below 0.1 does: no length
      // passes the int32 range however the sheet asks.
      {"1e300", 1.0, 7, 9, 13, false, 64},   {"8.01", 1.0, 7, 9, 13, false, 64},
      {"inf", 1.0, 7, 9, 13, false, 64},     {"-1", 1.0, 7, 9, 13, false, 64},
      {"NaN", 1.0, 7, 9, 13, false, 64},     {"1e-300", 1.0, 7, 9, 13, false, 64},
      {"3.5", 3.5, 24, 32, 46, true, 224},   {"8", 8.0, 56, 72, 104, true, 512},
  };
  // One style runs through all rows, so each row also shows that nothing of the previous scale
  // survives a new Initialize.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resize);
    InitializeAt(c.resize);
    EXPECT_DOUBLE_EQ(style.GetScale(), c.scale);
    EXPECT_EQ(style.ScaleX(7), c.scaledSeven);
    EXPECT_EQ(style.ScaleY(9), c.scaledNine);
    EXPECT_EQ(style.IconSize(), c.iconSide);
    EXPECT_EQ(style.IconSet(), c.largeIcons ? ZBuiltInLargeIcons() : ZBuiltInSmallIcons());
    EXPECT_EQ(style.GetStandardMask(12)->Width(), c.iconSide);
    for (int32_t i = 0; i < kStyleMessageBitmapCount; ++i) {
      EXPECT_EQ(style.GetMessageBitmap(i)->Width(), c.bitmapSide) << i;
      EXPECT_EQ(style.GetMessageBitmap(i)->Height(), c.bitmapSide) << i;
    }
  }
}

TEST_F(ZBaseStyleOnTheSheet, PrimaryScreenScaleMultipliesResize) {
  // The hook is static and would affect every later style in the process. It is needed only while
  // Initialize runs and is cleared before the checks.
  ZBaseStyle::PrimaryScale = [] { return 1.25; };
  InitializeAt("1.2");
  ZBaseStyle::PrimaryScale = nullptr;
  // 1.25 x 1.2 = 1.5 is the scale in use, and the bitmaps follow it with 64 x 1.5 = 96. Resize
  // keeps reporting the sheet's own 1.2.
  EXPECT_DOUBLE_EQ(style.GetScale(), 1.5);
  EXPECT_DOUBLE_EQ(style.Resize(), 1.2);
  EXPECT_EQ(style.GetMessageBitmap(0)->Width(), 96);
}

TEST_F(ZBaseStyleOnTheSheet, MessageBitmapsInvertAndFallBackToATransparentPixel) {
  InitializeAt("1");
  // The value is copied now because the second Initialize makes the bitmaps anew.
  const uint32_t plain = style.GetMessageBitmap(2)->Pixel(32, 10);
  SetRootKey(style, "invertbitmaps", "1");
  // Renaming the resource makes its old name unknown to the style. The change counts only once the
  // index is built again, hence ClearResources and BuildIndex before Initialize.
  style.GetResources().GetResource(ZString("bitmapquestion")).Item()->SetAttribute(ZHashedName("id"),
                                                                                   ZVariant(ZString("gone")));
  style.GetResources().ClearResources(false, false);
  style.GetResources().BuildIndex();
  style.Initialize(nullptr);
  // The mask flips red, green and blue and leaves alpha alone: 0xFF102030 would become 0xFFEFDFCF.
  EXPECT_EQ(style.GetMessageBitmap(2)->Pixel(32, 10), plain ^ 0x00FFFFFFu);
  ZBitmap* missing = style.GetMessageBitmap(3);
  EXPECT_EQ(missing->Width(), 1);
  EXPECT_EQ(missing->Height(), 1);
  EXPECT_EQ(missing->Pixel(0, 0) >> 24, 0u) << "transparent, inverted or not";
}

TEST_F(ZBaseStyleOnTheSheet, FontsFromTheSheet) {
  InitializeAt("1");
  struct Case {
    int32_t number;
    double height;
    bool bold;
    bool italic;
    int32_t verticalShift;
  };
  const Case cases[] = {
      {0, 11, false, false, 0}, {1, 12, true, false, 0},  {2, 11, false, true, 0}, {3, 9, false, false, 0},
      {4, 16, true, false, 0},  {5, 19, true, false, 0},  {6, 21, true, false, 0}, {7, 58, true, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // Without a control the font comes back as the sheet describes it. At scale 1 the heights are
    // the sheet's own numbers.
    ZFont* font = style.GetFont(c.number, nullptr, 0);
    EXPECT_TRUE(font->Description().family == "Roboto");
    EXPECT_EQ(font->Description().height, c.height);
    EXPECT_EQ(font->Description().width, c.height) << "width 0 reads as the height";
    EXPECT_EQ(font->Description().bold, c.bold);
    EXPECT_EQ(font->Description().italic, c.italic);
    EXPECT_EQ(font->verticalShift, c.verticalShift);
    EXPECT_NE(font->Instance(), nullptr);
    EXPECT_GT(font->GetTextWidth(ZString("Solmerion")), 0);
  }
}

// Several gaps are put into one sheet before a single Initialize at 1.5, each in a different font
// node, so their effects can be read apart: number 7 is large4, 0 is normal and 3 is small.
TEST_F(ZBaseStyleOnTheSheet, FontNodesWithoutSizesLarge4OrFaces) {
  ZDataNode* fonts = style.GetResources().GetRequiredSubItem(ZString("fonts"));
  fonts->RemoveSubItems(ZString("large4"));
  ZDataNode* normal = FontNode(style, "normal");
  normal->RemoveAttribute(ZHashedName("height"));
  normal->RemoveAttribute(ZHashedName("width"));
  ZDataNode* small = FontNode(style, "small");
  small->RemoveAttribute(ZHashedName("id"));
  small->SetAttribute(ZHashedName("spacebetweenchars"), ZVariant(ZString("0.5")));
  small->ClearSubItems();
  small->AppendSubItem(ZString("face"))->SetAttribute(ZHashedName("name"), ZVariant(ZString("")));
  small->AppendSubItem(ZString("face"));
  InitializeAt("1.5");

  // large4 may be absent, as it is then derived from large3, its bold included. The other fonts
  // have no such rule, as the missing italic node shows at the end.
  const ZFontDescription& large4 = style.FontAt(7).Description();
  EXPECT_EQ(large4.height, 94) << "large3's 21, three times, scaled: 63 x 1.5 = 94.5 to even";
  EXPECT_TRUE(large4.bold);
  const ZFontDescription& plain = style.FontAt(0).Description();
  // The default height is used as it stands; scaled it would have been 18.
  EXPECT_EQ(plain.height, 12) << "no height: 12, unscaled";
  EXPECT_EQ(plain.width, 0);
  const ZFontDescription& faceless = style.FontAt(3).Description();
  EXPECT_TRUE(faceless.family == "Roboto");
  EXPECT_FALSE(faceless.bold);
  EXPECT_FALSE(faceless.italic);
  EXPECT_EQ(faceless.height, 14) << "9 x 1.5 = 13.5 to even";
  EXPECT_EQ(style.FontAt(3).letterSpacing, 32);

  // A font node that is missing altogether is the sheet's fault.
  fonts->RemoveSubItems(ZString("italic"));
  // The message names the missing node, so whoever edits the sheet can find the place.
  EXPECT_EQ(MessageOf([&] { style.Initialize(nullptr); }), "Could not find required subitem (italic).");
}

// With a control, capitals need both the sheet's switch and the control's flag; without one, the
// switch alone decides. Font 1 is fetched for both controls in turn, and the flag is read straight
// from each result because it answers for the control of that call.
TEST_F(ZBaseStyleOnTheSheet, UpperCaseFlagOfTheFontFollowsSwitchAndControl) {
  ZControl plain;
  ZControl upper;
  upper.StyleFlags = ZControl::kUpperCaseFlag;
  for (const char* enable : {"0", "1"}) {
    SetRootKey(style, "EnableUpperCase", enable);
    InitializeAt("1");
    const bool on = *enable == '1';
    EXPECT_EQ(style.GetFont(0, nullptr, 0)->capitals, on);
    EXPECT_FALSE(style.GetFont(1, &plain, 0)->capitals);
    EXPECT_EQ(style.GetFont(1, &upper, 0)->capitals, on);
  }
}

// Installs nothing by itself: each test decides which font files exist before the engine starts.
class ZBaseStyleFonts : public testsupport::FontFixture {};

// The sheet still asks for Roboto, which is not installed. Every font number has to end up with a
// usable instance and a real text width, not only the normal font.
TEST_F(ZBaseStyleFonts, WithoutRobotoTheFallbackFamiliesServe) {
  StartWith({"DejaVuSans.ttf"});
  TestBaseStyle style;
  LoadStyleLibrary(style, BuiltInStyleLibraryBytes());
  style.Initialize(nullptr);
  for (int32_t n = 0; n < kStyleFontCount; ++n) {
    ASSERT_NE(style.FontAt(n).Instance(), nullptr) << n;
    EXPECT_GT(style.FontAt(n).GetTextWidth(ZString("Solmerion")), 0) << n;
  }
}

TEST_F(ZBaseStyleFonts, AMachineWithoutFontsIsReported) {
  machine_.WithoutSystemFonts();
  // A file with a font's extension but unreadable content must count as no font, so the style
  // reports the lack instead of failing later on a null instance.
  machine_.InstallBytes("broken.ttf", "no font at all");
  machine_.StartEngine();
  TestBaseStyle style;
  LoadStyleLibrary(style, BuiltInStyleLibraryBytes());
  EXPECT_EQ(MessageOf([&] { style.Initialize(nullptr); }), "No fonts are available on the system.");
}

// Works on a style that was never initialized, with the borders set by hand, so each expected
// number follows from the lines just above it. The steps build on one another: the control and the
// borders keep their values until changed.
TEST(ZBaseStyle, GeometryOfATestControl) {
  TestBaseStyle style;
  ZControl control;
  control.SetBounds(0, 0, 100, 50);

  ZSize size;
  style.borders1 = {2, 2};
  // Without a caption the height is the border of 2 taken twice.
  EXPECT_EQ(style.GetCaptionSize(size, &control), (ZSize{0, 4}));
  style.borders0 = {-3, 2};
  // Only a negative outer border overhangs, counted on both sides: 2 x 3 = 6 across, while the
  // positive 2 gives nothing. Control type 25 has no overhang even so.
  EXPECT_EQ(style.GetOverhang(size, &control), (ZSize{6, 0}));
  control.ControlType = 25;
  EXPECT_EQ(style.GetOverhang(size, &control), (ZSize{0, 0}));
  control.ControlType = 3;

  style.borders0 = {3, 2};
  style.borders1 = {5, 4};
  ZRect client, content;
  style.GetContentRect(&control, client, content);
  // Right and bottom are inclusive: 100 - 1 - 3 = 96 and 50 - 1 - 2 = 47. The content rectangle is
  // measured from the control's edge as well, not from the client's, so its left is 5 and not 8.
  EXPECT_EQ(client, (ZRect{3, 2, 96, 47}));
  EXPECT_EQ(content, (ZRect{5, 4, 94, 45}));
  // The flag picks the direction: false adds the horizontal borders, 10 + 2 x 3 = 16, and true
  // removes the vertical ones, 10 - 2 x 2 = 6.
  EXPECT_EQ(style.AddBorders(&control, false, 10), 16);
  EXPECT_EQ(style.RemoveBorders(&control, true, 10), 6);
  // The last argument selects the borders: 0 takes the outer ones, 40 + 6 by 20 + 4, and 1 the
  // inner ones, 40 + 10 by 20 + 8.
  EXPECT_EQ(style.GetMinimalSize(size, &control, ZSize{40, 20}, 0), (ZSize{46, 24}));
  EXPECT_EQ(style.GetMinimalSize(size, &control, ZSize{40, 20}, 1), (ZSize{50, 28}));
  EXPECT_TRUE(style.IsInCaption(&control, ZPoint{10, 3}));
  EXPECT_FALSE(style.IsInCaption(&control, ZPoint{10, 4}));

  // With a caption, the caption height replaces the top border.
  control.CaptionKind = 2;
  style.captionHeight = 18;
  style.GetContentRect(&control, client, content);
  EXPECT_EQ(client.top, 18);
  EXPECT_EQ(content.top, 18);
  EXPECT_EQ(style.GetCaptionSize(size, &control), (ZSize{0, 18}));
  // 20 + 18 for the caption + 2 for the bottom border = 40. The top border is not added to the
  // caption.
  EXPECT_EQ(style.GetMinimalSize(size, &control, ZSize{40, 20}, 0), (ZSize{46, 40}));
  EXPECT_TRUE(style.IsInCaption(&control, ZPoint{0, 17}));
  EXPECT_FALSE(style.IsInCaption(&control, ZPoint{0, 18}));

  // The window-border flag: the window border metrics for both kinds.
  control.CaptionKind = 0;
  control.StyleFlags = ZControl::kWindowBorderFlag;
  style.GetContentRect(&control, client, content);
  // The metric of 3 applies on all four sides, so the top is 3 although borders0 says 2, and the
  // bottom is 50 - 1 - 3 = 46. borders1 has no say either, as content equals client.
  EXPECT_EQ(client, (ZRect{3, 3, 96, 46}));
  EXPECT_EQ(content, client);

  ZControl window;
  window.SetBounds(5, 6, 200, 120);
  // A value other than 0, so that the check below proves it was cleared.
  window.CollapsedHeight = 30;
  style.PrepareCollapse(&window);
  EXPECT_EQ(window.Height(), 0);
  EXPECT_EQ(window.Width(), 200);
  EXPECT_EQ(window.CollapsedHeight, 0);

  try {
    // Caught by hand rather than with MessageOf because the exception's code is checked too.
    style.Clone();
    ADD_FAILURE() << "Clone raised nothing";
  } catch (const ZException& e) {
    EXPECT_TRUE(e.Message() == "Service \"Clone style\" is not implemented.");
    EXPECT_EQ(e.Code(), 1);
  }
}

TEST(ZBaseStyle, ListsTheStyleFilesOfItsFolder) {
  testsupport::TempFolder folder;
  for (const char* name : {"Neon.zstyle", "amber.ZSTYLE", "Dark.zstyle", "notes.txt", "zstyle"})
    std::ofstream(folder.Path(name)) << "x";
  // A folder carrying the right extension must not be listed as a style.
  std::filesystem::create_directory(folder.Path("folder.zstyle"));
  TestBaseStyle style;
  style.SetStyleFolder(zplatform::FromUtf8(folder.Root()));
  ZString path;
  EXPECT_EQ(zplatform::ToUtf8(style.GetStylePath(path)), folder.Root());
  ZStringArray names;
  // Checks that ListStyles replaces what the array held instead of appending to it.
  names.Add(ZString("stale"));
  style.ListStyles(names);
  std::vector<std::string> listed;
  for (int32_t i = 0; i < names.Count(); ++i) listed.push_back(zplatform::ToUtf8(names[i]));
  // The extension matches in any case and is cut off, and a file named just "zstyle" does not
  // count. The order ignores case as well: by plain byte values "amber" would come after "Neon".
  EXPECT_EQ(listed, (std::vector<std::string>{"amber", "Dark", "Neon"}));
}

// Without a library of its own, a style takes the framework's built-in
// "zstyle"; without that too, it reports that it has no resources.
TEST(ZBaseStyle, InitializeFindsTheBuiltInLibrary) {
  testsupport::FontMachine machine;
  // A font is in place first, so that the message below can only be about the resources and not
  // about missing fonts.
  machine.Install("Roboto-Regular.ttf");
  machine.StartEngine();
  {
    TestBaseStyle style;
    EXPECT_EQ(MessageOf([&] { style.Initialize(nullptr); }), "Style resources have not been loaded.");
  }
  const ZBuiltInBlock block = ZBuiltInResourceLibrary();
  // The framework library is shared by the whole process. It is attached only around Initialize
  // and emptied before the checks, so a failure cannot leave it filled for other tests.
  ZFrameworkResources().AttachMemory(block.data, block.size);
  TestBaseStyle style;
  const std::string message = MessageOf([&] { style.Initialize(nullptr); });
  ZFrameworkResources().ReleaseContent();
  EXPECT_EQ(message, "");
  EXPECT_FALSE(style.ResourcesHandedOver());
  // Read after the framework library was emptied: the style must hold what it needs on its own by
  // then.
  EXPECT_EQ(style.GetMetric(kMetricValueButtonAlpha), 100);
  EXPECT_EQ(style.GetResources().ResourceCount(), 34);

  // Handed over: the style owns the library it is given.
  auto* library = new ZResourceLibrary();
  style.SetResources(library);
  EXPECT_TRUE(style.ResourcesHandedOver());
  EXPECT_EQ(&style.GetResources(), library);
}

}  // namespace base_style_test
