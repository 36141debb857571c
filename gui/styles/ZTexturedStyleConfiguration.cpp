/*
 * Builds the window that edits a textured style, and writes the chosen values back to that style.
 * The constructor copies the style's colours and switches into members and hands the controls the
 * addresses of those members, so edits collect there until Apply reads them. Apply starts from the
 * settings the style stores itself, lays the window's values over them and applies the result.
 * CopyFromStyle goes the other way, refreshing members and controls from the style. The style list
 * and the size selector are read through their indexes, so their order must match the names and
 * percentages behind them.
 */
#include "gui/styles/ZTexturedStyleConfiguration.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/ZKeywordTable.h"
#include "gui/ZEditorPresets.h"
#include "gui/controls/ZGridLayout.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/controls/ZStackLayout.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZPanel.h"
#include "gui/standard/ZSelector.h"
#include "gui/styles/ZTexturedStyle.h"
#include "gui/widgets/ZCaptionCommandButton.h"
#include "gui/widgets/ZColorButton.h"

namespace {

// Entry i is the text for kSizePercents[i]. Apply takes the selector's index straight into that
// array, so both lists must keep the same length and order.
const char* const kSizeTexts[] = {"60%", "80%", "90%", "100%", "120%", "140%", "160%", "180%", "200%", "250%", "300%"};
const ZKeywordTable& SizeTable() {
  static const ZKeywordTable table(kSizeTexts);
  return table;
}

// Indexed by main colour number, the same number that MainColorAsRead and MainColorKey take.
// Reordering the labels alone would put a caption on the wrong colour.
const char* const kColorLabels[ZBaseStyle::kMainColorCount] = {"Background", "Title & border", "Text & shapes",
                                                              "Highlights", "Inactive window overlay"};

constexpr const char* kColorPanelHelp =
    "<name>Color settings panel</name> contains additional visual settings for the selected style, mainly colors. "
    "The presets offered here are the color schemes of the style: they can be organized in folders, managed, "
    "exported and imported. The first 8 schemes of the root folder (running across, then down) are special: when "
    "the default style is used, the scheme is chosen from them by the product's category. The recommended "
    "conventions are, in that order: blue for dynamics, green for equalization and filtering, brown for reverb and "
    "delay, grey/blue for modulation, red for limiting, saturation and distortion, cyan/yellow for stereo, "
    "purple/pink for time, pitch and unison, grey for utilities and tools. A style marks its scheme by the first of "
    "its colors (background), by the fourth (highlights), or by both.";

constexpr int32_t kColorPanelWidth = 600;

ZControlContentRef Text(const char* text) { return ZControlContentRef::FromString(ZString(text), 24); }

}  // namespace

ZTexturedStyleConfiguration::ZTexturedStyleConfiguration(ZControl* owner, ZTexturedStyle* style)
    : ZBaseStyleConfiguration(owner, style), sizeValue_(SizeTable(), 2) {
  sizeValue_.SetIndex(2);
  auto* buttonRow = new ZSideLayout(*this, ZSideLayout::kBottom);
  auto* main = new ZStackLayout(*this, ZStackLayout::kHorizontal);

  style->ListStyles(names_);
  styles_ = new ZSelector(this, ZString("Styles"), nullptr, false, true);
  const int32_t n = names_.Count();
  // The square root is cut to a whole number and held between 1 and 4: 10 names give 3 columns, 20
  // give 4, and an empty list still gives 1.
  styles_->SetGrid(std::max(1, std::min(4, static_cast<int32_t>(std::sqrt(static_cast<double>(n))))));
  styles_->MinimalClientSize = ZSize{300, 200};
  // Widths shared in proportion to the least ones: the window is no wider
  // than its panels need.
  styles_->LayoutRatioX = 300;
  styles_->SetFont(5);
  int32_t chosen = -1;
  for (int32_t i = 0; i < n; ++i) {
    styles_->AddItem(ZControlContentRef::FromString(names_[i], 24));
    // The comparison ignores case and the first match wins, so a later duplicate name is passed
    // over. Without a match chosen stays -1 and no selection is set.
    if (chosen < 0 && ZCompareNamesNoCase(names_[i], style->StyleName()) == 0) chosen = i;
  }
  // The listener is attached further down, so this first selection cannot reach OnStyleChosen
  // while the window is still half built.
  if (chosen >= 0) styles_->SetSelected(chosen, false);
  main->AddControl(*styles_);
  styles_->Changed.AddListener(this, &ZBaseStyleConfiguration::OnStyleChosen);

  auto* sizePanel = new ZPanel(this, ZString("size"), true);
  sizePanel->SetCaption(ZString("Size"), 2);
  sizePanel->LayoutRatioX = 0;
  main->AddControl(*sizePanel);
  new ZGridLayout(*sizePanel, 2);
  // The style's factor replaces the provisional index before the selector is created on this
  // value.
  sizeValue_.SetIndex(SizeIndexOf(style->Resize()));
  size_ = new ZSelector(sizePanel, ZString("Resize"), &sizeValue_, false, true);
  // One entry a row: the panel stays narrow beside the style list.
  size_->SetGrid(1);
  sizePanel->AddLabelledChild(Text("Resize"), size_);
  size_->Changed.AddListener(this, &ZBaseStyleConfiguration::OnSettingChanged);

  auto* colorPanel = new ZPanel(this, ZString("colors"), true);
  colorPanel_ = colorPanel;
  colorPanel->SetCaption(ZString("Color settings"), 2);
  colorPanel->HelpText = ZString(kColorPanelHelp);
  // Wide enough for its caption's preset commands and both switches.
  colorPanel->MinimalClientSize.cx = kColorPanelWidth;
  colorPanel->LayoutRatioX = kColorPanelWidth;
  main->AddControl(*colorPanel);
  ZEditorPresets::AddCaptionButtons(Presets(), *colorPanel, 1, false, true, true);
  // Colours and switches are read from the style before the buttons are made, since the buttons
  // work on the addresses of these members.
  for (int32_t i = 0; i < ZBaseStyle::kMainColorCount; ++i) colors_[i] = style->MainColorAsRead(i);
  invertColors_ = style->InvertColors() ? 1 : 0;
  upperCaseFlag_ = style->EnableUpperCase() ? 1 : 0;
  new ZGridLayout(*colorPanel, 4);
  for (int32_t i = 0; i < ZBaseStyle::kMainColorCount; ++i) {
    ZString name("maincoloreditor");
    name.Append(ZString(std::to_string(i).c_str()));
    // The button refers to the array element itself, not to a copy. Apply later reads the picked
    // colour from colors_[i], and CopyFromStyle only has to write the element and repaint the
    // button.
    auto* button = new ZColorSelectButton(colorPanel, name, ZColorReference::Outside(&colors_[i]));
    button->MinimalClientSize.cy = 32;
    button->HelpText = ZString("<name>Color</name> button shows a color editor to configure particular color.");
    colorPanel->AddLabelledChild(Text(kColorLabels[i]), button);
    button->Changed.AddListener(this, &ZBaseStyleConfiguration::OnSettingChanged);
    colorButtons_[i] = button;
  }
  // Makes a caption switch tied to a flag byte of this window. The panel takes ownership of the
  // button, so the plain pointer is fetched before the move and is valid only while the panel
  // keeps the button.
  const auto addSwitch = [&](const char* name, const char* caption, const char* help, uint8_t* flag) {
    auto button = std::make_unique<ZCaptionCommandButton>(ZString(name), Text(caption), ZString(help));
    button->BindFlag(flag);
    button->SetCommand([this] { OnSettingChanged(nullptr); });
    ZCaptionCommandButton* raw = button.get();
    colorPanel->AddCaptionButton(std::move(button));
    return raw;
  };
  invert_ = addSwitch("InvertColors", "Invert",
                      "<name>Invert</name> button toggles between the normal and inverted state, where bright colors "
                      "become dark and vice versa.",
                      &invertColors_);
  upperCase_ = addSwitch("EnableUpperCase", "Upper-case",
                         "<name>Upper-case</name> button enables the upper-case transformation, which makes most "
                         "labels displayed in upper-case.",
                         &upperCaseFlag_);

  auto* ok = new ZButton(this, ZString("ok"), Text("Ok"));
  ok->MinimalClientSize.cy = 24;
  ok->ModalValue = 1;
  ok->HelpText = ZString("<name><img icon=ok> Ok</name> button accepts the settings and closes the window.");
  buttonRow->AddControl(*ok);
  auto* cancel = new ZButton(this, ZString("cancel"), Text("Cancel"));
  cancel->MinimalClientSize.cy = 24;
  cancel->HelpText = ZString("<name><img icon=cancel> Cancel</name> button cancels any changes.");
  cancel->ClickEvent.AddListener(this, &ZBaseStyleConfiguration::OnCancel);
  buttonRow->AddControl(*cancel);

  // SelectedName needs both the name list and the style selector, so the presets get their style
  // name only after those are filled.
  Presets().SetStyleName(SelectedName());
  // The window takes the size of its content.
  FitToContent();
}

ZTexturedStyleConfiguration::~ZTexturedStyleConfiguration() = default;

// Rounding to whole percent first keeps a tiny floating-point excess from skipping to the next
// entry. A factor of 1.25 becomes 125 and picks 140 (index 5); 0.5 becomes 50 and picks 60 (index
// 0).
int32_t ZTexturedStyleConfiguration::SizeIndexOf(double resize) {
  const double p = std::nearbyint(resize * 100.0);
  for (int32_t i = 0; i < kSizeCount; ++i)
    if (p <= kSizePercents[i]) return i;
  // Beyond the table: its largest entry.
  return kSizeCount - 1;
}

// The name is empty only if no styles were listed or the listed name is itself empty. An index
// outside the list is clamped, so with nothing selected (a negative index) the first name is
// returned.
ZString ZTexturedStyleConfiguration::SelectedName() const {
  if (names_.Count() == 0) return ZString();
  const int32_t i = std::clamp(styles_->Selected(), 0, names_.Count() - 1);
  return names_[i];
}

// Refreshes what the window shows after the style has changed by another way than its buttons. The
// colours are overwritten in place, because the buttons hold their addresses. The style and size
// selectors are left as they are.
void ZTexturedStyleConfiguration::CopyFromStyle() {
  const auto* style = dynamic_cast<const ZBaseStyle*>(GetStyle());
  if (style == nullptr) return;
  for (int32_t i = 0; i < ZBaseStyle::kMainColorCount; ++i) {
    colors_[i] = style->MainColorAsRead(i);
    colorButtons_[i]->Invalidate();
  }
  invertColors_ = style->InvertColors() ? 1 : 0;
  upperCaseFlag_ = style->EnableUpperCase() ? 1 : 0;
  invert_->ShowFlag(*colorPanel_);
  upperCase_->ShowFlag(*colorPanel_);
}

// keepSettings takes precedence: with it the stored settings go back unaltered and defaultColors
// only matters for the refresh at the end. Otherwise the window's values overwrite the attributes
// of the same name, and everything else the style stored is carried along.
void ZTexturedStyleConfiguration::Apply(bool defaultColors, bool keepSettings) {
  ZDataNode settings;
  GetStyle()->StoreSettings(settings);
  if (!keepSettings) {
    settings.SetAttribute(ZHashedName("Style"), ZVariant(SelectedName()));
    // With default colours requested, the window's colours are not written; the "SetDefaultColors"
    // attribute below is set in their place.
    if (!defaultColors)
      for (int32_t i = 0; i < ZBaseStyle::kMainColorCount; ++i)
        settings.SetAttribute(ZHashedName(ZBaseStyle::MainColorKey(i)), ZVariant(ZColor::ToText(colors_[i])));
    // The selector's index is turned back into a factor: index 4 is 120 percent and is stored as
    // 1.2.
    settings.SetAttribute(ZHashedName("Resize"), ZVariant(kSizePercents[sizeValue_.Index()] * 0.01));
    settings.SetAttribute(ZHashedName("InvertColors"), ZVariant(static_cast<int8_t>(invertColors_)));
    settings.SetAttribute(ZHashedName("EnableUpperCase"), ZVariant(static_cast<int8_t>(upperCaseFlag_)));
    if (defaultColors) settings.SetAttribute(ZHashedName("SetDefaultColors"), ZVariant(ZString("1")));
  }
  MakeStyleUnique()->ApplySettings(settings);
  RestyleWindows(false);
  // In these two cases the colours in use may differ from the ones the window holds, so they are
  // read back. This has to follow ApplySettings, or the old values would be shown again.
  if (defaultColors || keepSettings) CopyFromStyle();
  Presets().SetStyleName(SelectedName());
}
