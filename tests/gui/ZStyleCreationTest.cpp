// A GUI module's style made by InitGUI: from the built-in library with the
// product's settings merged in, else from the user's style settings file,
// else from the settings given; and the style settings file's places,
// reading and writing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/ZException.h"
#include "gui/styles/ZStyleCreation.h"
#include "gui/styles/ZTexturedStyle.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZWindowsModule.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFile.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZStyleModuleScope.h"
#include "tests/support/ZTestBaseStyle.h"

namespace style_creation_test {

namespace {

// The same file name is used in both places, the shared data root and the module's folder; only
// the folder tells them apart.
constexpr const char* kFile = "StyleSettingsV13.cfg";

// Gives the text of a raised ZException, or an empty text if the call returned. Tests that only
// care whether something was raised compare with the empty text.
template <typename F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const ZException& e) {
    return zplatform::ToUtf8(e.Message());
  }
  return "";
}

// The cast is unchecked and the pointer is dereferenced at once, so InitGUI must have given the
// module a textured style before this is called.
ZTexturedStyle& TexturedStyleOf(ZWindowsModule& module) { return *static_cast<ZTexturedStyle*>(module.Style); }

// The node has the root name that style settings files use, so it can serve as settings passed to
// InitGUI or be saved as such a file.
std::unique_ptr<ZDataNode> MainColorNode(const char* color) {
  auto node = std::make_unique<ZDataNode>(ZString("StyleConfiguration"));
  node->SetAttribute(ZHashedName("MainColor0"), ZVariant(ZString(color)));
  return node;
}

}  // namespace

// Nothing is added to the shared fixture. Each test builds its own StyleModuleScope instead: true
// lets the built-in library work, false makes it fail, so that InitGUI has to go on to the
// settings file and then to the given settings.
class ZStyleCreation : public testsupport::RobotoStyleFixture {};

TEST_F(ZStyleCreation, FromTheBuiltInLibraryTheGivenSettingsJoinTheSheetAndNoFileIsTouched) {
  testsupport::StyleModuleScope scope(true);
  auto settings = MainColorNode("204060FF");
  // InitGUI borrows the settings: the test keeps ownership through its unique_ptr and passes a raw
  // pointer.
  scope.Module().InitGUI(settings.get(), nullptr, nullptr);
  ASSERT_NE(scope.Module().Style, nullptr);
  ZTexturedStyle& style = TexturedStyleOf(scope.Module());
  EXPECT_TRUE(style.ResourcesHandedOver());
  EXPECT_EQ(style.MainColorAsRead(0).Word(), 0xFF204060u);
  EXPECT_EQ(style.Owner(), &scope.Module());
  // The module holds the sole reference, which is why closing it below empties the GUI's list as
  // well.
  EXPECT_EQ(style.ReferenceCount(), 1);
  EXPECT_EQ(scope.Gui().Styles.Count(), 1);
  EXPECT_EQ(scope.Module().StyleSettingsFileInUse, 0);  // untouched
  EXPECT_TRUE(scope.FilesNamed(kFile).empty());

  // Closing the GUI releases the style.
  scope.Module().CloseZWindows();
  EXPECT_EQ(scope.Module().Style, nullptr);
  EXPECT_EQ(scope.Gui().Styles.Count(), 0);
}

TEST_F(ZStyleCreation, WithoutTheBuiltInLibraryOrASettingsFileTheGivenSettingsMakeTheStyle) {
  testsupport::StyleModuleScope scope(false);
  scope.Module().SaveStyleSettingsAfterInit = true;
  auto settings = MainColorNode("804020FF");
  scope.Module().InitGUI(settings.get(), nullptr, nullptr);
  ASSERT_NE(scope.Module().Style, nullptr);
  ZTexturedStyle& style = TexturedStyleOf(scope.Module());
  // The value -1 records that no settings file could be read. It differs from 0, which stands for
  // the shared file and is also the initial value.
  EXPECT_EQ(scope.Module().StyleSettingsFileInUse, -1);
  EXPECT_FALSE(style.ResourcesHandedOver());
  // The given settings name no style, so the name is the default one.
  EXPECT_EQ(style.StyleName(), ZString("Neon"));
  EXPECT_EQ(style.MainColorAsRead(0).Word(), 0xFF804020u);
  // None could be read and the module asked for one: written, to its own.
  EXPECT_TRUE(ZFile::FileExists(GetStyleSettingsPath(scope.Module(), true)));
  EXPECT_FALSE(ZFile::FileExists(GetStyleSettingsPath(scope.Module(), false)));
}

TEST_F(ZStyleCreation, ASettingsFileMakesTheStyleWhenTheBuiltInLibraryFails) {
  testsupport::StyleModuleScope scope(false);
  ZDataNode saved(ZString("StyleConfiguration"));
  saved.SetAttribute(ZHashedName("Style"), ZVariant(ZString("Neon")));
  saved.SetAttribute(ZHashedName("MainColor0"), ZVariant(ZString("112233FF")));
  // Passing false selects the shared path; true would be the module's own. Only the shared file
  // exists when InitGUI runs.
  saved.SaveXmlToFile(GetStyleSettingsPath(scope.Module(), false), false);
  scope.Module().SaveStyleSettingsAfterInit = true;
  auto settings = MainColorNode("445566FF");
  scope.Module().InitGUI(settings.get(), nullptr, nullptr);
  // The module prefers its own file but read the shared one: the given
  // settings are merged over it; the save request is answered by the file.
  EXPECT_EQ(scope.Module().StyleSettingsFileInUse, 0);
  EXPECT_EQ(TexturedStyleOf(scope.Module()).MainColorAsRead(0).Word(), 0xFF445566u);
  // The flag is cleared without a write, since it asks for a file only when none could be read.
  // The missing own file confirms it.
  EXPECT_FALSE(scope.Module().SaveStyleSettingsAfterInit);
  EXPECT_FALSE(ZFile::FileExists(GetStyleSettingsPath(scope.Module(), true)));
}

TEST_F(ZStyleCreation, ASettingsFilesResizeOutsideItsRangeReadsAsOneAndTheGuiOpens) {
  struct Case {
    const char* resize;
    double scale;
  };
  // A value outside the range is replaced by 1, not moved to the nearest limit: 9 gives 1.0, while
  // 3.5 is kept. The values are written as texts so that "NaN" and the extreme exponents reach the
  // reader just as a file would hold them.
  const Case cases[] = {{"1e300", 1.0}, {"-1", 1.0}, {"NaN", 1.0}, {"1e-300", 1.0}, {"3.5", 3.5}, {"9", 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resize);
    // A scope for each case gives it a module without a style; InitGUI on the previous one would
    // keep what it had.
    testsupport::StyleModuleScope scope(false);
    ZDataNode saved(ZString("StyleConfiguration"));
    saved.SetAttribute(ZHashedName("Style"), ZVariant(ZString("Neon")));
    saved.SetAttribute(ZHashedName("Resize"), ZVariant(ZString(c.resize)));
    saved.SaveXmlToFile(GetStyleSettingsPath(scope.Module(), false), false);
    // No settings are given, so nothing can be merged over the file's "Resize".
    scope.Module().InitGUI(nullptr, nullptr, nullptr);
    ASSERT_NE(scope.Module().Style, nullptr);
    ZTexturedStyle& style = TexturedStyleOf(scope.Module());
    EXPECT_DOUBLE_EQ(style.Resize(), c.scale);
    EXPECT_DOUBLE_EQ(style.GetScale(), c.scale);
    // These bounds hold for every case: 13 at scale 3.5 is about 45, below 52, and at scale 1 it
    // is 13. A length of 0 would mean that a tiny scale had got through.
    EXPECT_GT(style.ScaleY(13), 0);
    EXPECT_LT(style.ScaleY(13), 13 * 4);
    scope.Module().CloseZWindows();
  }
}

TEST_F(ZStyleCreation, WithNothingWorkingInitGuiRaisesAndKeepsNoStyle) {
  testsupport::StyleModuleScope scope(false);
  // This sheet in the style folder is what the earlier tests without the built-in library still
  // build their style from. Without it the last way to a style is gone.
  std::filesystem::remove(scope.StyleFolder() + "/Neon.zstyle");
  EXPECT_EQ(MessageOf([&] { scope.Module().InitGUI(nullptr, nullptr, nullptr); }),
            "No style couldn't be created. Ensure you have any fonts installed in your operating system. Consider "
            "reinstalling the software and/or operating system.");
  // A failed start must leave no half-made state: no style in the module, no owner window and no
  // entry in the GUI's list.
  EXPECT_EQ(scope.Module().Style, nullptr);
  EXPECT_EQ(scope.Module().OwnerWindow(), nullptr);
  EXPECT_EQ(scope.Gui().Styles.Count(), 0);
}

TEST_F(ZStyleCreation, AStyleHandedInIsRegisteredAndInitialised) {
  testsupport::StyleModuleScope scope(false);
  // The style is handed over by raw pointer and the test does not delete it; the count of 1 below
  // is the module's reference. It brings its own resources, so the failing built-in library does
  // not matter here.
  auto* style = new ZTexturedStyle();
  style->SetResources(testsupport::NewBuiltInStyleLibrary());
  scope.Module().InitGUI(nullptr, style, nullptr);
  EXPECT_EQ(scope.Module().Style, style);
  EXPECT_EQ(style->ReferenceCount(), 1);
  EXPECT_EQ(style->Owner(), &scope.Module());
  // An element found in the sheet shows that InitGUI has initialised the style, not merely
  // registered it.
  EXPECT_NE(style->ElementKind(8).element, nullptr);
  // Again: the module keeps its style.
  scope.Module().InitGUI(nullptr, nullptr, nullptr);
  EXPECT_EQ(scope.Module().Style, style);
  EXPECT_EQ(scope.Gui().Styles.Count(), 1);
}

TEST_F(ZStyleCreation, SettingsFilesLieInTheDataRootOrTheModulesFolder) {
  testsupport::StyleModuleScope scope(true);
  scope.Module().SetDataFolderName(ZString("Ndata"));
  const ZString root = ZFile::GetSpecialFolder(ZFile::kUserDataFolder);
  // The search at position 0 tests for a prefix. It is an ASSERT because the rest of the test
  // writes and removes files under this folder, which must not happen outside the temporary one.
  ASSERT_EQ(zplatform::ToUtf8(root).rfind(scope.Root(), 0), 0u);  // inside the temporary HOME
  EXPECT_EQ(GetStyleSettingsPath(scope.Module(), false), ZFile::JoinPath(root, ZString(kFile)));
  EXPECT_EQ(GetStyleSettingsPath(scope.Module(), true),
            ZFile::JoinPath(ZFile::JoinPath(root, ZString("Ndata")), ZString(kFile)));

  scope.Module().InitGUI(nullptr, nullptr, nullptr);
  struct Case {
    bool preferOwn;
    int32_t choice;
    bool own;  // the file written
  };
  // A choice of -1 follows the module's preference, 0 forces the shared file and 1 the module's
  // own. The last two rows set the preference against the choice to show that the choice wins. The
  // last row has to write the own file, since that is the one read back after the loop.
  const Case cases[] = {{true, -1, true}, {false, -1, false}, {true, 0, false}, {false, 1, true}};
  for (const Case& c : cases) {
    // Both files are removed before each save, so a file found afterwards was written by this
    // round. Removing one that does not exist is no error.
    for (bool own : {true, false}) std::filesystem::remove(zplatform::ToUtf8(GetStyleSettingsPath(scope.Module(), own)));
    scope.Module().PreferOwnStyleSettings = c.preferOwn;
    SaveStyleSettings(scope.Module(), c.choice);
    EXPECT_EQ(ZFile::FileExists(GetStyleSettingsPath(scope.Module(), true)), c.own) << c.preferOwn << c.choice;
    EXPECT_EQ(ZFile::FileExists(GetStyleSettingsPath(scope.Module(), false)), !c.own) << c.preferOwn << c.choice;
  }
  // The file: the settings as attributes of "StyleConfiguration".
  ZDataNode read;
  read.LoadFromFile(GetStyleSettingsPath(scope.Module(), true));
  EXPECT_EQ(read.Name(), ZString("StyleConfiguration"));
  EXPECT_EQ(read.SubItems().Count(), 0);
  for (const char* key : {"Style", "MainColor0", "MainColor4", "InvertColors", "EnableUpperCase", "Resize"})
    EXPECT_TRUE(read.HasAttribute(ZHashedName(key))) << key;
}

TEST_F(ZStyleCreation, LoadingPrefersTheModulesOwnFileWhenItExists) {
  testsupport::StyleModuleScope scope(false);
  ZWindowsModule& module = scope.Module();
  module.SetDataFolderName(ZString("Ndata"));
  ZDataNode node;
  // With neither file present, loading raises instead of returning false, because false already
  // means that the file asked for was read.
  EXPECT_NE(MessageOf([&] { module.LoadStyleSettings(node); }), "");  // neither file
  MainColorNode("010203FF")->SaveXmlToFile(GetStyleSettingsPath(module, false), false);
  struct Case {
    bool preferOwn;
    bool ownExists;
    bool result;
    int32_t inUse;
    uint32_t color;
  };
  // The result is true only when the own file was preferred but the shared one had to serve. The
  // rows without an own file come first, since the file written for the third row stays on disk
  // for the fourth, where the preference alone keeps it from being used.
  const Case cases[] = {
      {true, false, true, 0, 0xFF010203u},
      {false, false, false, 0, 0xFF010203u},
      {true, true, false, 1, 0xFF040506u},
      {false, true, false, 0, 0xFF010203u},
  };
  for (const Case& c : cases) {
    if (c.ownExists) MainColorNode("040506FF")->SaveXmlToFile(GetStyleSettingsPath(module, true), false);
    module.PreferOwnStyleSettings = c.preferOwn;
    ZDataNode loaded;
    EXPECT_EQ(module.LoadStyleSettings(loaded), c.result);
    EXPECT_EQ(module.StyleSettingsFileInUse, c.inUse);
    EXPECT_EQ(ZColor::FromText(loaded.GetAttributeText(ZHashedName("MainColor0"), ZString())).Word(), c.color);
  }
}

}  // namespace style_creation_test
