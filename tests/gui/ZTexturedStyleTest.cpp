// The textured style on the built-in sheet and on sheets changed by the
// test: the element kinds read into their records, the element-kind table
// by control type, the copies for windows of another screen scale, and the
// settings with the style files of a style folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/ZException.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/styles/ZStyleSheetKeys.h"
#include "gui/styles/ZTexturedLayer.h"
#include "gui/styles/ZTexturedStyle.h"
#include "gui/windows/ZWindows.h"
#include "presets/ZStyleSchemeSource.h"
#include "settings/ZResourceLibrary.h"
#include "system/ZFileStream.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZGuiModuleScope.h"
#include "tests/support/ZRecordingWindowSystem.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZTestBaseStyle.h"
#include "tests/support/ZTestImage.h"

namespace textured_style_test {

namespace {

template <typename F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const ZException& e) {
    return zplatform::ToUtf8(e.Message());
  }
  return "";
}

ZString Text(const std::string& s) { return zplatform::FromUtf8(s); }

// The fixtures point TMPDIR into their own temporary folder without making
// it; temporary folders of the tests go there.
void EnsureTmpDir() {
  if (const char* tmp = std::getenv("TMPDIR")) std::filesystem::create_directories(tmp);
}

// The built-in library as a fresh object, for styles handed their library.
ZResourceLibrary* BuiltInLibrary() {
  const std::vector<uint8_t> bytes = testsupport::BuiltInStyleLibraryBytes();
  auto library = std::make_unique<ZResourceLibrary>();
  ZBlockStream stream;
  stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  library->LoadFromStream(stream);
  return library.release();
}

// The built-in library as "Neon.zstyle" in the folder.
void WriteNeonStyleFile(const testsupport::TempFolder& folder) {
  ZTexturedStyle writer;
  writer.SetResources(BuiltInLibrary());
  ZFileStream out(Text(folder.Path("Neon.zstyle")), ZFileStream::kWrite | ZFileStream::kCreate);
  writer.SaveResources(out);
  out.Close();
}

// Scheme 1 of every set: another second main colour.
void SchemeOne(const ZString&, int32_t index, ZDataNode& out) {
  if (index != 1) throw ZException(ZString("Preset hasn't been found."));
  out.SetAttribute(ZHashedName("MainColor1"), ZVariant(ZString("E0C020FF")));
}

// A control of the type painted alone by the style, on black.
ZBitmap PaintedAlone(ZTexturedStyle& style, int32_t type, int32_t width, int32_t height) {
  ZControl control;
  control.ControlType = type;
  control.State = 0x01;
  control.SetBounds(0, 0, width, height);
  ZBitmap picture = testsupport::SolidBitmap(width, height, 0xFF000000u);
  ZDrawerToZBitmap drawer(&picture);
  style.UpdateContentInversion(&control);
  style.PaintElement(&control, drawer);
  return picture;
}

const ZBitmap& FirstBitmap(const ZTexturedElement& element) {
  return element.states[ZTexturedElement::kNormal].layers[0]->bitmap;
}

}  // namespace

class ZTexturedStyleOnTheSheet : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
  }
  ZDataNode& Root() { return style.GetResources(); }
  void SetRootKey(const char* key, const char* value) {
    Root().SetAttribute(ZHashedName(key), ZVariant(ZString(value)));
  }

  ZTexturedStyle style;
};

TEST_F(ZTexturedStyleOnTheSheet, EveryControlTypeFindsItsElementOnTheBuiltInSheet) {
  style.Initialize(nullptr);
  for (int32_t type = 0; type < kStyleTypeCount; ++type) {
    const bool none = type == 0 || type == 1 || type == 7;
    EXPECT_EQ(style.ElementKind(type).element == nullptr, none) << kStyleTypeNames[type];
  }
  // The images the sheet names are loaded, at their use size.
  EXPECT_EQ(FirstBitmap(style.button.image).Width(), 78);
  EXPECT_EQ(FirstBitmap(style.checkBox.on).Height(), 22);
  EXPECT_EQ(FirstBitmap(style.vTracker.image).Width(), 46);  // its own, not turned
  EXPECT_EQ(FirstBitmap(style.knob.imageArc).Width(), 44);   // drawn at half size
  EXPECT_EQ(FirstBitmap(style.splitterV).Width(), 2);
  EXPECT_FALSE(style.controlCheckBoxMasks[0].IsEmpty());
  // Defaults the sheet leaves alone.
  EXPECT_EQ(style.treeParentCrossOffset, 3);
  EXPECT_EQ(style.treeInvertLineColor, 0);
  EXPECT_EQ(style.controlCheckBoxAlpha, 255);
  // "knobindisplay" has no "enabled": knobs in displays use "knob".
  EXPECT_EQ(style.knobInUse[1], &style.knob);
  EXPECT_EQ(style.rotatorInUse[1], &style.rotator);
  // No "display" or "editor": framed like controls.
  EXPECT_EQ(style.displayFrameInUse, &style.controlFrame);
  EXPECT_EQ(style.ElementKind(5), style.ElementKind(4));
  EXPECT_EQ(style.ElementKind(6), style.ElementKind(4));
  EXPECT_EQ(style.GetDefaultLayoutBorders(nullptr), ZSize{});
  // "value" is on the sheet, "selector" is not: selectors use the edit frame.
  EXPECT_EQ(style.ElementKind(19).element, &style.valueElement);
  EXPECT_EQ(style.ElementKind(20).element, &style.editFrame.image);
  // Tab sets and menu bars point at their selected item.
  EXPECT_EQ(style.ElementKind(22).element, &style.tabSet.selectedItem);
}

TEST_F(ZTexturedStyleOnTheSheet, WithoutAVerticalTrackerTheTrackerImagesAreTurned) {
  style.Initialize(nullptr);
  ZBitmap turned = FirstBitmap(style.tracker.image);
  turned.Rotate90();
  const ZBitmap pointer = FirstBitmap(style.tracker.pointer);
  struct Case {
    const char* name;
    const char* section;  // "" removes the section
    bool turnedTracker;
  };
  const Case cases[] = {
      {"absent", "", true},
      {"empty", "<vtracker/>", true},
      {"with an attribute", "<vtracker bordersize='0'/>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Root().RemoveSubItems(ZString("vtracker"));
    if (*c.section != 0) Root().AppendSubItem(ZString("vtracker"));
    if (std::string(c.section).find("bordersize") != std::string::npos)
      Root().FindSubItem(ZString("vtracker"))->SetAttribute(ZHashedName("bordersize"), ZVariant(0));
    style.Initialize(nullptr);
    const ZTexturedState& normal = style.vTracker.image.states[ZTexturedElement::kNormal];
    if (!c.turnedTracker) {
      EXPECT_EQ(normal.layers.Count(), 0);
      continue;
    }
    ASSERT_EQ(normal.layers.Count(), 1);
    EXPECT_TRUE(testsupport::SamePixels(normal.layers[0]->bitmap, turned));
    EXPECT_EQ(normal.layers[0]->vCorner, 6);  // the tracker's hcorner
    EXPECT_EQ(FirstBitmap(style.vTracker.pointer).Width(), pointer.Height());
    EXPECT_EQ(style.vTracker.vertical, 1);
    EXPECT_EQ(style.ElementKind(12).element, &style.vTracker.image);
  }
}

TEST_F(ZTexturedStyleOnTheSheet, KnobVariantsNeedTheirEnableKey) {
  Root().FindSubItem(ZString("knobindisplay"))->SetAttribute(ZHashedName("enabled"), ZVariant(1));
  style.Initialize(nullptr);
  EXPECT_EQ(style.knobInUse[0], &style.knob);
  EXPECT_EQ(style.knobInUse[1], &style.knobVariants[1]);
  EXPECT_EQ(FirstBitmap(style.knobVariants[1].imageArc).Width(), 44);
}

TEST_F(ZTexturedStyleOnTheSheet, BordersGrowWithTheScaleForFramesWithoutOversampledImages) {
  struct Case {
    const char* resize;
    int32_t type;
    int32_t borderX;
  };
  const Case cases[] = {
      {"1", 4, 2},    {"1.5", 4, 6},    // control frame: 2 + ScaleX(8) - 8
      {"1", 2, 4},    {"1.5", 2, 8},    // window frame, borderx 4
      {"1.5", 23, 6},                   // menu frame
      {"1.5", 8, 2},                    // buttons: no correction
      {"1", 10, 2 + (36 + 2 + 1) / 2},  // check box: the mark's width and the content space
  };
  for (const Case& c : cases) {
    SetRootKey("Resize", c.resize);
    style.Initialize(nullptr);
    ZSize borders;
    style.GetElementBorders(borders, c.type, 0);
    EXPECT_EQ(borders.cx, c.borderX) << c.resize << " " << kStyleTypeNames[c.type];
    EXPECT_EQ(borders.cy, c.type == 10 ? 2 : c.borderX) << c.resize << " " << kStyleTypeNames[c.type];
  }
  ZSize out;
  EXPECT_EQ(style.GetElementBorders(out, 25, 0), ZSize{});
}

TEST_F(ZTexturedStyleOnTheSheet, ClickedContentInvertsWhereTheElementSaysSo) {
  Root().FindSubItem(ZString("button"))->FindSubItem(ZString("image"))->SetAttribute(ZHashedName("invertclicked"),
                                                                                      ZVariant(1));
  style.Initialize(nullptr);
  ZControl button;
  button.ControlType = 8;
  ZControl edit;
  edit.ControlType = 17;
  EXPECT_FALSE(style.IsContentInverted(&button, 0x01));
  EXPECT_TRUE(style.IsContentInverted(&button, 0x09));
  EXPECT_FALSE(style.IsContentInverted(&edit, 0x09));
  button.InversionFlags = ZControl::kSelectedFlag;
  EXPECT_TRUE(style.IsContentInverted(&button, 0x01));
  EXPECT_FALSE(style.IsContentInverted(&button, 0x09));
}

TEST_F(ZTexturedStyleOnTheSheet, StyleNamesCompareIgnoringCaseBeforeTheOtherSettings) {
  EnsureTmpDir();
  testsupport::TempFolder folder;
  ZTexturedStyle fileStyle;
  WriteNeonStyleFile(folder);
  fileStyle.SetStyleFolder(Text(folder.Root()));
  ZDataNode settings;
  settings.SetAttribute(ZHashedName("Style"), ZVariant(ZString("Neon")));
  fileStyle.ApplySettings(settings);
  fileStyle.Initialize(nullptr);
  EXPECT_EQ(fileStyle.StyleName(), ZString("Neon"));

  ZDataNode stored;
  fileStyle.StoreSettings(stored);
  EXPECT_EQ(stored.GetAttributeText(ZHashedName("Style"), ZString()), ZString("Neon"));
  stored.SetAttribute(ZHashedName("Style"), ZVariant(ZString("neon")));
  EXPECT_TRUE(fileStyle.HasSameSettings(stored));
  stored.SetAttribute(ZHashedName("Resize"), ZVariant(1.2));
  EXPECT_FALSE(fileStyle.HasSameSettings(stored));
  stored.SetAttribute(ZHashedName("Resize"), ZVariant(1.0));
  stored.SetAttribute(ZHashedName("Style"), ZVariant(ZString("Other")));
  EXPECT_FALSE(fileStyle.HasSameSettings(stored));

  // A style named in the settings but missing from the folder is "Neon".
  ZTexturedStyle fallback;
  fallback.SetStyleFolder(Text(folder.Root()));
  fallback.ApplySettings(stored);
  EXPECT_EQ(fallback.StyleName(), ZString("Neon"));
  // Without "Neon.zstyle" the file stream's failure passes on.
  std::filesystem::remove(folder.Path("Neon.zstyle"));
  ZTexturedStyle nothing;
  nothing.SetStyleFolder(Text(folder.Root()));
  EXPECT_NE(MessageOf([&] { nothing.ApplySettings(stored); }), "");
  EXPECT_FALSE(nothing.HasResources());
}

TEST_F(ZTexturedStyleOnTheSheet, AStyleHandedItsLibraryTakesSettingsAndOpensNoFileWhileItsCloneLoadsTheStyleFile) {
  EnsureTmpDir();
  testsupport::TempFolder folder;
  ZTexturedStyle handed;
  handed.SetStyleFolder(Text(folder.Root()));
  handed.SetResources(BuiltInLibrary());
  handed.Initialize(nullptr);
  ZDataNode settings;
  settings.SetAttribute(ZHashedName("MainColor0"), ZVariant(ZString("102030FF")));
  settings.SetAttribute(ZHashedName("Resize"), ZVariant(1.4));
  settings.SetAttribute(ZHashedName("Style"), ZVariant(ZString("Elsewhere")));
  handed.ApplySettings(settings);  // the folder is empty: a file would fail
  handed.Initialize(nullptr);
  EXPECT_EQ(handed.MainColorAsRead(0).Word(), 0xFF102030u);
  EXPECT_DOUBLE_EQ(handed.Resize(), 1.4);
  EXPECT_TRUE(handed.HasResources());

  std::unique_ptr<ZStyles> clone(handed.Clone());
  auto& textured = static_cast<ZTexturedStyle&>(*clone);
  ZDataNode stored;
  handed.StoreSettings(stored);
  EXPECT_NE(MessageOf([&] { textured.ApplySettings(stored); }), "");  // no "Neon.zstyle" yet
  WriteNeonStyleFile(folder);
  textured.ApplySettings(stored);
  textured.Initialize(nullptr);
  EXPECT_FALSE(textured.ResourcesHandedOver());
  EXPECT_EQ(textured.StyleName(), ZString("Neon"));
  EXPECT_EQ(textured.MainColorAsRead(0).Word(), 0xFF102030u);
  EXPECT_DOUBLE_EQ(textured.Resize(), 1.4);
}

// The fixture's style was given the built-in library by LoadResources: its
// settings (other main colours, a colour scheme) apply to that library,
// with no style file opened, and its painting follows; a style that is not
// in the folder is refused with the style as it was; the settings written
// and read back compare equal.
TEST_F(ZTexturedStyleOnTheSheet, AStyleGivenItsLibraryTakesSettingsAndRefusesAStyleThatIsNotThere) {
  EnsureTmpDir();
  testsupport::TempFolder folder;  // empty: a file opened would fail
  style.SetStyleFolder(Text(folder.Root()));
  style.Initialize(nullptr);
  const ZBitmap panelBefore = PaintedAlone(style, 3, 60, 40);
  const ZBitmap editBefore = PaintedAlone(style, 17, 60, 20);

  ZDataNode settings;
  settings.SetAttribute(ZHashedName("MainColor0"), ZVariant(ZString("A03060FF")));
  settings.SetAttribute(ZHashedName("SetDefaultColors"), ZVariant(ZString("1")));
  settings.SetAttribute(ZHashedName("ColorScheme"), ZVariant(ZString("1")));
  ZStyleSchemeSource::Install(&SchemeOne);
  EXPECT_EQ(MessageOf([&] { style.ApplySettings(settings); }), "");
  ZStyleSchemeSource::Install(nullptr);
  ASSERT_TRUE(style.HasResources());
  style.Initialize(nullptr);
  EXPECT_FALSE(style.ResourcesHandedOver());
  EXPECT_EQ(style.MainColorAsRead(0).Word(), 0xFFA03060u);
  EXPECT_EQ(style.MainColorAsRead(1).Word(), 0xFFE0C020u) << "from the scheme";
  EXPECT_EQ(style.ColorScheme(), 1);
  // The panel's fill and the edit field's take the new colours.
  const ZBitmap panelAfter = PaintedAlone(style, 3, 60, 40);
  const ZBitmap editAfter = PaintedAlone(style, 17, 60, 20);
  EXPECT_GT(testsupport::ChannelDifference(panelBefore.Pixel(30, 30), panelAfter.Pixel(30, 30)), 40)
      << std::hex << panelBefore.Pixel(30, 30) << " " << panelAfter.Pixel(30, 30);
  EXPECT_GT(testsupport::ChannelDifference(editBefore.Pixel(30, 10), editAfter.Pixel(30, 10)), 40)
      << std::hex << editBefore.Pixel(30, 10) << " " << editAfter.Pixel(30, 10);

  // A style that is not in the folder: a clear error, nothing changed.
  ZDataNode elsewhere;
  elsewhere.SetAttribute(ZHashedName("Style"), ZVariant(ZString("Nowhere")));
  elsewhere.SetAttribute(ZHashedName("MainColor0"), ZVariant(ZString("00FF00FF")));
  EXPECT_EQ(MessageOf([&] { style.ApplySettings(elsewhere); }), "Style \"Nowhere\" could not be found.");
  ASSERT_TRUE(style.HasResources());
  style.Initialize(nullptr);
  EXPECT_EQ(style.MainColorAsRead(0).Word(), 0xFFA03060u);
  EXPECT_EQ(style.StyleName(), ZString());
  const ZBitmap panelKept = PaintedAlone(style, 3, 60, 40);
  EXPECT_EQ(panelKept.Pixel(30, 30), panelAfter.Pixel(30, 30));

  // Written and read back by a second style given the same library.
  ZDataNode stored;
  style.StoreSettings(stored);
  ZTexturedStyle second;
  second.SetStyleFolder(Text(folder.Root()));
  testsupport::LoadStyleLibrary(second, testsupport::BuiltInStyleLibraryBytes());
  second.ApplySettings(stored);
  second.Initialize(nullptr);
  EXPECT_TRUE(second.HasSameSettings(stored));
  EXPECT_TRUE(style.HasSameSettings(stored));
  EXPECT_EQ(second.MainColorAsRead(1).Word(), 0xFFE0C020u);

  // A style whose file is there replaces the library.
  WriteNeonStyleFile(folder);
  ZDataNode neon;
  neon.SetAttribute(ZHashedName("Style"), ZVariant(ZString("Neon")));
  second.ApplySettings(neon);
  second.Initialize(nullptr);
  EXPECT_EQ(second.StyleName(), ZString("Neon"));
  EXPECT_EQ(second.MainColorAsRead(0).Word(), 0xFF617C8Au) << "the file's own";
}

class ZTexturedStyleForWindows : public testsupport::RobotoStyleFixture {};

TEST_F(ZTexturedStyleForWindows, WindowsAtAnotherScaleShareOneCopyAndTheOwnScaleGetsTheStyle) {
  EnsureTmpDir();
  testsupport::GuiModuleScope scope;
  auto* system = new testsupport::RecordingWindowSystem();
  scope.Gui().EnsureWindowSystem(system);
  ZControl atTwo1, atTwo2, atOne;
  system->dpiScales = {{&atTwo1, 2.0}, {&atTwo2, 2.0}, {&atOne, 1.0}};

  for (const char* given : {"handed", "loaded", "file"}) {
    SCOPED_TRACE(given);
    const bool handedOver = std::string(given) != "file";
    EnsureTmpDir();
    testsupport::TempFolder folder;
    ZTexturedStyle style;
    style.SetStyleFolder(Text(folder.Root()));
    if (handedOver) {
      // Handed its library, or given it by LoadResources: the copies share
      // it (the folder has no style file to load).
      if (std::string(given) == "handed")
        style.SetResources(BuiltInLibrary());
      else
        testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
      style.GetResources().SetAttribute(ZHashedName("Resize"), ZVariant(1.25));
    } else {
      WriteNeonStyleFile(folder);
      ZDataNode settings;
      settings.SetAttribute(ZHashedName("Resize"), ZVariant(1.25));
      style.ApplySettings(settings);
    }
    style.Initialize(nullptr);
    ASSERT_DOUBLE_EQ(style.GetScale(), 1.25);

    EXPECT_EQ(style.GetStyleForWindow(&atOne), &style);
    ZStyles* copy = style.GetStyleForWindow(&atTwo1);
    ASSERT_NE(copy, &style);
    EXPECT_EQ(style.GetStyleForWindow(&atTwo2), copy);
    EXPECT_EQ(style.ScaledCopyCount(), 1);
    EXPECT_DOUBLE_EQ(copy->GetScale(), 2.5);
    EXPECT_DOUBLE_EQ(static_cast<ZTexturedStyle*>(copy)->WindowScale(), 2.0);
    // The settings the copy was made from are as they were.
    const ZDataNode& settings = handedOver ? static_cast<const ZDataNode&>(style.GetResources()) : style.SettingsNode();
    EXPECT_DOUBLE_EQ(zstylesheet::ReadDouble(settings, "Resize", 0.0), 1.25);
    // Initialising again drops the copies; they are made again on demand.
    style.Initialize(nullptr);
    EXPECT_EQ(style.ScaledCopyCount(), 0);
    EXPECT_NE(style.GetStyleForWindow(&atTwo1), &style);
    EXPECT_EQ(style.ScaledCopyCount(), 1);
  }
}

TEST_F(ZTexturedStyleForWindows, ACopyForALargerScreenMayPassTheSheetsResizeLimitButNoFurther) {
  EnsureTmpDir();
  testsupport::GuiModuleScope scope;
  auto* system = new testsupport::RecordingWindowSystem();
  scope.Gui().EnsureWindowSystem(system);
  ZControl atTwo;
  system->dpiScales = {{&atTwo, 2.0}};
  struct Case {
    double resize;
    double own;
    double copy;
  };
  // A sheet's Resize of 6 on a screen of twice the scale asks 12 of the
  // copy, which it keeps; one beyond 8 reads as 1 for the copy too.
  const Case cases[] = {{6.0, 6.0, 12.0}, {8.0, 8.0, 16.0}, {1e300, 1.0, 2.0}, {0.05, 1.0, 2.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resize);
    ZTexturedStyle style;
    style.SetResources(BuiltInLibrary());
    style.GetResources().SetAttribute(ZHashedName("Resize"), ZVariant(c.resize));
    style.Initialize(nullptr);
    EXPECT_DOUBLE_EQ(style.GetScale(), c.own);
    ZStyles* copy = style.GetStyleForWindow(&atTwo);
    ASSERT_NE(copy, &style);
    EXPECT_DOUBLE_EQ(copy->GetScale(), c.copy);
  }
}

}  // namespace textured_style_test
