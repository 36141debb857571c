// The run-time look: the style's colour presets (what a preset holds and
// gives back, its preview, the scheme reader), the "Style configuration"
// window on the module's real style (styles, size, colours, switches,
// presets, Ok and Cancel, a damaged preset set) with its pictures under
// Xvfb, and two modules sharing one style, where a change in one leaves
// the other's window as it was.
#include <gtest/gtest.h>

// Before Xlib, whose Status macro would rename the values' Status().
#include "gui/standard/ZSelector.h"
#include "gui/styles/ZStyleSettingsPresets.h"
#include "gui/styles/ZTexturedStyle.h"
#include "gui/styles/ZTexturedStyleConfiguration.h"
#include "gui/widgets/ZCaptionCommandButton.h"
#include "gui/widgets/ZColorButton.h"
#include "tests/support/ZX11StyledWindowFixture.h"

#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "gui/controls/ZStackLayout.h"
#include "gui/ZPluginEditorWindow.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZPanel.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZWindowsModule.h"
#include "presets/ZStyleSchemeSource.h"
#include "system/ZFile.h"
#include "system/ZModule.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZGoldenImage.h"

namespace x11_style_configuration_test {

using testsupport::X11StyledWindow;

std::string Text(const ZString& text) { return zplatform::ToUtf8(text); }

// Hashed names keep their text: literals.
const char* const kColorKeys[5] = {"MainColor0", "MainColor1", "MainColor2", "MainColor3", "MainColor4"};

// The caption bars of a control tree (the framework's styling step does
// not attach them yet).
void AttachCaptionPanels(ZTexturedStyle& style, ZControl& control) {
  if (control.CaptionKind != 0 || !control.CaptionButtons.empty()) style.AttachCaptionPanel(&control);
  const std::vector<ZControl*> children = control.Children().ToVector();
  for (ZControl* child : children) AttachCaptionPanels(style, *child);
}

class StyleConfiguration : public X11StyledWindow {
 protected:
  void SetUp() override {
    X11StyledWindow::SetUp();
    if (HasFatalFailure()) return;
    moduleStyle_ = dynamic_cast<ZTexturedStyle*>(scope_->Module().Style);
    ASSERT_NE(moduleStyle_, nullptr) << "the module's style";
    folder_ = scope_->Temp().Path("styles");
    ZFile::CreatePath(zplatform::FromUtf8(folder_));
    moduleStyle_->SetStyleFolder(zplatform::FromUtf8(folder_));
  }
  void TearDown() override {
    config_.reset();
    X11StyledWindow::TearDown();
  }
  // Style files of the built-in library under the names.
  void WriteStyles(const std::vector<std::string>& names) {
    const std::vector<uint8_t> bytes = testsupport::BuiltInStyleLibraryBytes();
    for (const std::string& name : names) {
      std::ofstream out(folder_ + "/" + name + ".zstyle", std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
  }
  // A window of the module, then the configuration window over it.
  ZTexturedStyleConfiguration& Open() {
    ZControl& owner = MakeWindow("Owner");
    owner.MinimalClientSize = ZSize{120, 60};
    owner.PerformLayout();
    ShowWindow(ZPoint{20, 20});
    config_.reset(dynamic_cast<ZTexturedStyleConfiguration*>(moduleStyle_->CreateSettingsPanel(&owner)));
    EXPECT_NE(config_, nullptr);
    // The window fitted its content; the caption bars follow its width.
    AttachCaptionPanels(*moduleStyle_, *config_);
    config_->PerformLayout();
    config_->InvertButton()->ShowFlag(*config_->ColorPanel());
    config_->UpperCaseButton()->ShowFlag(*config_->ColorPanel());
    return *config_;
  }
  ZTexturedStyle* Current() { return dynamic_cast<ZTexturedStyle*>(scope_->Module().Style); }
  // Settings applied as the window applies them: the style reads its sheet
  // again when it is initialised.
  static void Reapply(ZStyles& style, ZDataNode& settings) {
    style.ApplySettings(settings);
    style.Initialize(style.Owner());
  }
  // The module's style loaded from a style file by name.
  void UseStyle(const char* name) {
    ZDataNode settings;
    Current()->StoreSettings(settings);
    settings.SetAttribute(ZHashedName("Style"), ZVariant(ZString(name)));
    Reapply(*Current(), settings);
  }
  std::unique_ptr<ZDataNode> Settings() {
    auto node = std::make_unique<ZDataNode>();
    Current()->StoreSettings(*node);
    return node;
  }
  static std::string Key(ZDataNode& node, const char* key) {
    return Text(node.GetAttributeText(ZHashedName(key), ZString("(none)")));
  }
  // A preset of the current style's set with these colours and switches.
  void SavePreset(const ZColor (&colors)[5], bool invert, bool upper) {
    ZDataNode settings;
    Current()->StoreSettings(settings);
    for (int32_t i = 0; i < 5; ++i)
      settings.SetAttribute(ZHashedName(kColorKeys[i]), ZVariant(ZColor::ToText(colors[i])));
    settings.SetAttribute(ZHashedName("InvertColors"), ZVariant(static_cast<int8_t>(invert)));
    settings.SetAttribute(ZHashedName("EnableUpperCase"), ZVariant(static_cast<int8_t>(upper)));
    Reapply(*Current(), settings);
    config_->Presets().SetStyle(Current());
    config_->Presets().CreatePresetWithDialog(nullptr);
  }
  ZBitmap Shot(ZControl& window) {
    Drain();
    ZBitmap shot;
    system_->InvalidateRect(window, ZRect{0, 0, window.Width() - 1, window.Height() - 1});
    Drain();
    EXPECT_TRUE(system_->GetScreenshot(window, shot));
    return shot;
  }

  ZTexturedStyle* moduleStyle_ = nullptr;
  std::string folder_;
  std::unique_ptr<ZTexturedStyleConfiguration> config_;
};

TEST_F(StyleConfiguration, ColourPresetsHoldTheColoursAsSetAndTheSwitches) {
  ZStyleSettingsPresets presets;
  presets.SetStyle(moduleStyle_);
  ZDataNode settings;
  moduleStyle_->StoreSettings(settings);
  settings.SetAttribute(ZHashedName("MainColor0"), ZVariant(ZString("204060FF")));
  settings.SetAttribute(ZHashedName("InvertColors"), ZVariant(static_cast<int8_t>(1)));
  Reapply(*moduleStyle_, settings);
  ASSERT_NE(moduleStyle_->MainColor(0), moduleStyle_->MainColorAsRead(0)) << "inverted in use";
  ZDataNode preset(ZString("preset"));
  ASSERT_TRUE(presets.SavePreset(preset, 0, nullptr, true, ZString()));
  EXPECT_EQ(Key(preset, "MainColor0"), "204060FF");
  EXPECT_EQ(Key(preset, "InvertColors"), "1");
  // Loading it and applying the style again shows the same inverted look.
  const ZColor inUse = moduleStyle_->MainColor(0);
  settings.SetAttribute(ZHashedName("InvertColors"), ZVariant(static_cast<int8_t>(0)));
  Reapply(*moduleStyle_, settings);
  ASSERT_TRUE(presets.LoadPreset(preset, nullptr));
  ZDataNode again;
  moduleStyle_->StoreSettings(again);
  Reapply(*moduleStyle_, again);
  EXPECT_TRUE(moduleStyle_->InvertColors());
  EXPECT_EQ(moduleStyle_->MainColor(0), inUse);

  // Missing keys: upper case on, inversion off, absent colours grey.
  ZDataNode only(ZString("preset"));
  only.SetAttribute(ZHashedName("MainColor2"), ZVariant(ZString("112233FF")));
  ASSERT_TRUE(presets.LoadPreset(only, nullptr));
  EXPECT_TRUE(moduleStyle_->EnableUpperCase());
  EXPECT_FALSE(moduleStyle_->InvertColors());
  for (int32_t i : {0, 1, 3}) EXPECT_EQ(moduleStyle_->MainColorAsRead(i).Word(), 0xFF7F7F7Fu) << i;
  EXPECT_EQ(moduleStyle_->MainColorAsRead(2).Word(), 0xFF112233u);
  EXPECT_EQ(moduleStyle_->MainColorAsRead(4).Word(), 0x007F7F7Fu);

  // The preview of a transparent preset is 120 x 24 transparent pixels.
  ZDataNode clear(ZString("preset"));
  for (int32_t i = 0; i < 5; ++i)
    clear.SetAttribute(ZHashedName(kColorKeys[i]), ZVariant(ZString("00000000")));
  ZControlContentRef preview;
  ASSERT_TRUE(presets.GetPresetCaption(clear, preview, nullptr));
  ASSERT_NE(preview->ownedImage, nullptr);
  const ZBitmap& bitmap = *preview->ownedImage;
  ASSERT_EQ(bitmap.Width(), 120);
  ASSERT_EQ(bitmap.Height(), 24);
  bool transparent = true;
  for (int32_t y = 0; y < 24; ++y)
    for (int32_t x = 0; x < 120; ++x) transparent = transparent && bitmap.Pixel(x, y) == 0u;
  EXPECT_TRUE(transparent);
}

TEST_F(StyleConfiguration, AColourSchemeIndexReadsTheStylesPresetThroughTheInstalledReader) {
  WriteStyles({"Neon"});
  UseStyle("Neon");
  Open();
  const ZColor scheme[5] = {ZColor(0xFF102030u), ZColor(0xFF405060u), ZColor(0xFFE0E0E0u), ZColor(0xFF3080C0u),
                            ZColor(0x00000000u)};
  SavePreset(scheme, false, true);
  ZDataNode preset0;
  ASSERT_NO_THROW(ZStyleSchemeSource::Read(ZString("StyleSettings_Neon"), 0, preset0)) << "the reader is installed";
  EXPECT_THROW(ZStyleSchemeSource::Read(ZString("StyleSettings_Neon"), 5, preset0), ZException);

  ZDataNode& settings = *Settings().release();
  const std::unique_ptr<ZDataNode> owned(&settings);
  const ZColor before = Current()->MainColorAsRead(0);
  settings.SetAttribute(ZHashedName("MainColor0"), ZVariant(ZString("FFFFFFFF")));
  settings.SetAttribute(ZHashedName("SetDefaultColors"), ZVariant(ZString("1")));
  settings.SetAttribute(ZHashedName("Style"), ZVariant(ZString("Neon")));
  settings.SetAttribute(ZHashedName("ColorScheme"), ZVariant(int32_t{0}));
  Reapply(*Current(), settings);
  EXPECT_EQ(Current()->MainColorAsRead(0).Word(), 0xFF102030u) << "preset 0's colours";
  EXPECT_EQ(Current()->MainColorAsRead(3).Word(), 0xFF3080C0u);
  // An index without a preset keeps the sheet's colours.
  settings.SetAttribute(ZHashedName("ColorScheme"), ZVariant(int32_t{7}));
  Reapply(*Current(), settings);
  EXPECT_NE(Current()->MainColorAsRead(0).Word(), 0xFFFFFFFFu);
  (void)before;
}

TEST_F(StyleConfiguration, TheWindowStartsFromTheStyleAndSizesSelectTheirEntries) {
  struct Case {
    double resize;
    int32_t index;
  } const cases[] = {{1.0, 3}, {0.85, 2}, {1.25, 5}, {0.5, 0}, {3.5, 10}};
  for (const Case& c : cases) EXPECT_EQ(ZTexturedStyleConfiguration::SizeIndexOf(c.resize), c.index) << c.resize;

  // No style files: an empty selector, nothing selected, no style name.
  ZTexturedStyleConfiguration& empty = Open();
  EXPECT_EQ(empty.StyleNames().Count(), 0);
  EXPECT_EQ(Text(empty.Presets().SetName()), "StyleSettings_");
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(empty.ColorButton(i)->Color(), Current()->MainColorAsRead(i)) << i;
  empty.Apply(false, false);
  EXPECT_EQ(Key(*Settings(), "Style"), Text(Current()->StyleName()));
  config_.reset();

  std::vector<std::string> nine;
  for (int i = 0; i < 9; ++i) nine.push_back("Style" + std::to_string(i));
  WriteStyles(nine);
  EXPECT_EQ(Open().StyleSelector()->Columns, 3);
  config_.reset();
  std::vector<std::string> twenty;
  for (int i = 9; i < 20; ++i) twenty.push_back("Style" + std::to_string(i));
  WriteStyles(twenty);
  EXPECT_EQ(Open().StyleSelector()->Columns, 4);
}

TEST_F(StyleConfiguration, ChangesApplyAtOnceAndCancelRestoresThemAll) {
  WriteStyles({"Dark", "Neon"});
  UseStyle("Neon");
  ZTexturedStyleConfiguration& config = Open();
  EXPECT_EQ(Text(config.GetCaption()), "Style configuration");
  EXPECT_EQ(config.StyleSelector()->Selected(), 1);
  const std::unique_ptr<ZDataNode> first = Settings();

  // "120%" writes Resize 1.2 and changes nothing else.
  config.SizeSelector()->PickItem(4);
  Drain();
  const std::unique_ptr<ZDataNode> sized = Settings();
  EXPECT_NEAR(sized->GetAttributeText(ZHashedName("Resize"), ZString()).ToDouble(), 1.2, 1e-12);
  for (const char* key : {"MainColor0", "MainColor3", "InvertColors", "EnableUpperCase"})
    EXPECT_EQ(Key(*sized, key), Key(*first, key)) << key;

  // A colour button: the style takes the colour.
  config.ColorButton(0)->SetColor(ZColor(0xFF884422u));
  config.OnSettingChanged(nullptr);
  EXPECT_EQ(Current()->MainColorAsRead(0).Word(), 0xFF884422u);

  // Another style: default colours, the buttons show what it uses, its
  // own preset set.
  config.StyleSelector()->PickItem(0);
  Drain();
  EXPECT_EQ(Text(Current()->StyleName()), "Dark");
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(config.ColorButton(i)->Color(), Current()->MainColorAsRead(i)) << i;
  EXPECT_EQ(Text(config.Presets().SetName()), "StyleSettings_Dark");

  // A colour preset loaded refreshes the buttons and both switches.
  const ZColor colors[5] = {ZColor(0xFF203040u), ZColor(0xFF506070u), ZColor(0xFFD0D0D0u), ZColor(0xFFC04020u),
                            ZColor(0x00C04020u)};
  SavePreset(colors, true, false);
  config.ColorButton(0)->SetColor(ZColor(0xFF000000u));
  ASSERT_TRUE(config.Presets().StepPreset(nullptr, 1));
  Drain();
  EXPECT_EQ(config.ColorButton(0)->Color().Word(), 0xFF203040u);
  EXPECT_TRUE(config.InvertColors());
  EXPECT_FALSE(config.UpperCase());
  EXPECT_TRUE(config.InvertButton()->Pressed);

  // A damaged set file: nothing loads, the colours stay; the reader says
  // why; the window stays and Cancel still restores.
  {
    std::mt19937 random(7);
    std::ofstream out(Text(config.Presets().GetSetFilePath()), std::ios::binary | std::ios::trunc);
    for (int i = 0; i < 4096; ++i) out.put(static_cast<char>(random()));
  }
  const ZColor kept = Current()->MainColorAsRead(0);
  EXPECT_FALSE(config.Presets().StepPreset(nullptr, 1));
  EXPECT_EQ(Current()->MainColorAsRead(0), kept);
  ZDataNode scheme;
  try {
    ZStyleSchemeSource::Read(config.Presets().SetName(), 0, scheme);
    ADD_FAILURE() << "a damaged set has no scheme";
  } catch (const ZException& e) {
    EXPECT_EQ(Text(e.Message()), "Preset hasn't been found.");
  }

  // Cancel, clicked for real: everything back, result 2.
  config.ShowNonModal();
  Drain();
  ZButton* cancel = nullptr;
  for (ZControl* child : config.Children())
    if (child->Name() == ZString("cancel")) cancel = dynamic_cast<ZButton*>(child);
  ASSERT_NE(cancel, nullptr);
  const ZPoint at = Middle(*cancel);
  testsupport::MoveMouseX11(client_, *system_, at.x, at.y);
  XTestFakeButtonEvent(client_, 1, True, CurrentTime);
  XTestFakeButtonEvent(client_, 1, False, CurrentTime);
  Drain();
  EXPECT_EQ(config.ModalResult, 2);
  const std::unique_ptr<ZDataNode> restored = Settings();
  for (const char* key : {"Style", "Resize", "MainColor0", "MainColor3", "InvertColors", "EnableUpperCase"})
    EXPECT_EQ(Key(*restored, key), Key(*first, key)) << key;
}

TEST_F(StyleConfiguration, OkEndsTheRunWithOneAndKeepsTheLastSettings) {
  WriteStyles({"Neon"});
  ZTexturedStyleConfiguration& config = Open();
  config.ShowNonModal();
  Drain();
  // An open presets window keeps at least its size when the GUI shrinks.
  config.Presets().ShowPresetsWindow(&config);
  Drain();
  auto* window = dynamic_cast<ZControl*>(config.Presets().PresetsWindow());
  ASSERT_NE(window, nullptr) << "the presets window is open";
  const int32_t width = window->Width(), height = window->Height();
  config.SizeSelector()->PickItem(0);
  Drain();
  EXPECT_GE(window->Width(), width);
  EXPECT_GE(window->Height(), height);
  config.SizeSelector()->PickItem(5);
  Drain();
  // Closed before the click: where it stacks, it may cover Ok.
  window->CloseWindow();
  Drain();
  ZButton* ok = nullptr;
  for (ZControl* child : config.Children())
    if (child->Name() == ZString("ok")) ok = dynamic_cast<ZButton*>(child);
  ASSERT_NE(ok, nullptr);
  config.ShowNonModal();
  Drain();
  const ZPoint at = Middle(*ok);
  testsupport::MoveMouseX11(client_, *system_, at.x, at.y);
  // Delayed on the server, so they arrive while the modal loop runs.
  XTestFakeButtonEvent(client_, 1, True, 200);
  XTestFakeButtonEvent(client_, 1, False, 20);
  XFlush(client_);
  config.HideWindow();
  EXPECT_EQ(config.ShowModal(), 1);
  EXPECT_NEAR(Current()->Resize(), 1.4, 1e-12);
}

TEST_F(StyleConfiguration, TheWindowAsOpenedAndAfterARealClickOnInvert) {
  WriteStyles({"Dark", "Neon"});
  UseStyle("Neon");
  ZTexturedStyleConfiguration& config = Open();
  config.ShowNonModal();
  Drain();
  testsupport::MoveMouseX11(client_, *system_, 1270, 1010);
  const ZBitmap opened = Shot(config);
  testsupport::ExpectMatchesGolden(opened, SOLMERION_GOLDEN_DIR, "styles-configuration.png");
  ZControl* invert = Current()->GetCaptionButtonControl(config.InvertButton());
  ASSERT_NE(invert, nullptr) << "the colour panel's caption bar shows the switch";
  // One click turns it: the bar's button forwards its click to the switch
  // a tick later.
  const ZPoint at = Middle(*invert);
  testsupport::MoveMouseX11(client_, *system_, at.x, at.y);
  XTestFakeButtonEvent(client_, 1, True, CurrentTime);
  Drain();
  XTestFakeButtonEvent(client_, 1, False, CurrentTime);
  Drain();
  EXPECT_TRUE(config.InvertColors());
  EXPECT_TRUE(Current()->InvertColors());
  testsupport::MoveMouseX11(client_, *system_, 1270, 1010);
  testsupport::ExpectMatchesGolden(Shot(config), SOLMERION_GOLDEN_DIR, "styles-configuration-inverted.png");
  config.OnCancel(nullptr);
  EXPECT_FALSE(Current()->InvertColors());
  config.ShowNonModal();
  testsupport::MoveMouseX11(client_, *system_, 1270, 1010);
  // The first picture back, the switch's own button too.
  const ZBitmap cancelled = Shot(config);
  ASSERT_EQ(cancelled.Width(), opened.Width());
  ASSERT_EQ(cancelled.Height(), opened.Height());
  int32_t differing = 0;
  for (int32_t y = 0; y < opened.Height(); ++y)
    for (int32_t x = 0; x < opened.Width(); ++x)
      if (testsupport::ChannelDifference(opened.Pixel(x, y), cancelled.Pixel(x, y)) > 2)
        ++differing;
  EXPECT_EQ(differing, 0);
}

}  // namespace x11_style_configuration_test

namespace x11_style_configuration_test {

// Two modules whose windows share one style: a change in the first one's
// configuration window copies the style for it first.
TEST_F(StyleConfiguration, AChangeInOneModuleLeavesTheOtherModulesWindowAsItWas) {
  // A style from a file: its copy loads the same file.
  WriteStyles({"Neon"});
  UseStyle("Neon");
  ZWindowsModule& first = scope_->Module();
  auto* second = static_cast<ZWindowsModule*>(ZModuleAcquireReference(ZString("secondGuiModule")));
  ASSERT_NE(second, nullptr);
  second->InitGUI();
  // The second module shares the first one's style, as modules with equal
  // settings do (one more reference).
  if (second->Style != first.Style) {
    ZWindows::Instance()->ReleaseStyle(second->Style);
    first.Style->AddReference();
    second->Style = first.Style;
  }
  ASSERT_EQ(first.Style->ReferenceCount(), 2);
  ZStyles* shared = first.Style;

  // Each module's window: a framed panel with a caption in its style.
  const auto make = [&](ZWindowsModule& module, const char* name, ZPoint at) {
    auto window = std::make_unique<ZControl>(module.OwnerWindow(), ZString(name));
    window->ControlType = 2;
    window->SaveWindowPosition = false;
    window->SaveWindowSize = false;
    // The resize corner is painted only after a first re-layout: off, so
    // that the pictures show the style alone.
    window->SizeGrip = false;
    auto* stack = new ZStackLayout(*window, ZStackLayout::kVertical);
    auto* panel = new ZPanel(window.get(), ZString("panel"), true);
    panel->MinimalClientSize = ZSize{200, 80};
    stack->AddControl(*panel);
    window->PerformLayout();
    window->CreateWindow(nullptr, ZString(name), 0, at, ZSize{window->Width(), window->Height()}, false);
    window->SetCaptionType(0);
    window->ShowWindow();
    Drain();
    return window;
  };
  std::unique_ptr<ZControl> a = make(first, "First", ZPoint{20, 500});
  std::unique_ptr<ZControl> b = make(*second, "Second", ZPoint{400, 500});
  config_.reset(dynamic_cast<ZTexturedStyleConfiguration*>(first.Style->CreateSettingsPanel(a.get())));
  ASSERT_NE(config_, nullptr);
  // Both module windows inactive behind the configuration window.
  config_->ShowNonModal();
  config_->ActivateWindow();
  testsupport::MoveMouseX11(client_, *system_, 1270, 1010);
  const ZBitmap a0 = Shot(*a), b0 = Shot(*b);
  const ZColor background = config_->ColorButton(0)->Color();
  config_->ColorButton(0)->SetColor(ZColor(0xFF802020u));
  config_->OnSettingChanged(nullptr);
  EXPECT_NE(first.Style, shared) << "the first module got its own copy";
  EXPECT_EQ(second->Style, shared);
  const ZBitmap a1 = Shot(*a), b1 = Shot(*b);
  int32_t changed = 0, otherChanged = 0;
  for (int32_t y = 0; y < a0.Height(); ++y)
    for (int32_t x = 0; x < a0.Width(); ++x) changed += a0.Pixel(x, y) != a1.Pixel(x, y);
  for (int32_t y = 0; y < b0.Height(); ++y)
    for (int32_t x = 0; x < b0.Width(); ++x) otherChanged += b0.Pixel(x, y) != b1.Pixel(x, y);
  EXPECT_GT(changed, 0) << "the first module's window took the colour";
  EXPECT_EQ(otherChanged, 0) << "the second module's window is pixel for pixel as it was";

  config_->OnCancel(nullptr);
  EXPECT_EQ(dynamic_cast<ZBaseStyle*>(first.Style)->MainColorAsRead(0), background);
  const ZBitmap a2 = Shot(*a);
  int32_t back = 0;
  for (int32_t y = 0; y < a0.Height(); ++y)
    for (int32_t x = 0; x < a0.Width(); ++x) back += a0.Pixel(x, y) != a2.Pixel(x, y);
  EXPECT_EQ(back, 0) << "Cancel brings the first picture back exactly";

  config_.reset();
  for (auto* w : {a.get(), b.get()})
    if (w->HasPlatformWindow()) system_->DestroyWindow(*w);
  a.reset();
  b.reset();
  ZModuleDecRef(second);
}

}  // namespace x11_style_configuration_test
