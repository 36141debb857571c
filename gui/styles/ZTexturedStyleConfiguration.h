// The textured style's configuration window (its CreateSettingsPanel):
//
//   "Styles"   a selector of the style files' names (grid of min(4, the
//              square root of the count) columns), the current one chosen
//   "size"     panel "Size" with the "Resize" selector: "60%" .. "300%"
//   "colors"   panel "Color settings": the five main colours as colour
//              select buttons "maincoloreditor0".."4" (Background, Title &
//              border, Text & shapes, Highlights, Inactive window overlay),
//              the caption switches "InvertColors" ("Invert") and
//              "EnableUpperCase" ("Upper-case") and the colour presets of
//              the chosen style ("StyleSettings_" + its name)
//   "ok", "cancel"
//
// Apply writes "Style", the five "MainColor" keys (unless the style's
// default colours are asked for: "SetDefaultColors" 1 instead), "Resize",
// "InvertColors" and "EnableUpperCase" over the style's own settings and
// applies them; with kept settings the style's own are applied unchanged.
// After default colours or a preset the buttons and switches show what
// the style then uses. A size factor above 3.0 shows "300%" (the largest).
// User-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZStringArray.h"
#include "graphics/ZColor.h"
#include "gui/controls/ZEnumValue.h"
#include "gui/styles/ZBaseStyle.h"
#include "gui/styles/ZBaseStyleConfiguration.h"

class ZCaptionButton;
class ZCaptionCommandButton;
class ZColorSelectButton;
class ZSelector;
class ZTexturedStyle;

class ZTexturedStyleConfiguration : public ZBaseStyleConfiguration {
 public:
  static constexpr int32_t kSizeCount = 11;
  // The size table in percent.
  static constexpr int32_t kSizePercents[kSizeCount] = {60, 80, 90, 100, 120, 140, 160, 180, 200, 250, 300};

  ZTexturedStyleConfiguration(ZControl* owner, ZTexturedStyle* style);
  ~ZTexturedStyleConfiguration() override;

  void Apply(bool defaultColors, bool keepSettings) override;

  // The size entry for a factor: the first whose percent is not below it.
  static int32_t SizeIndexOf(double resize);

  ZSelector* StyleSelector() const { return styles_; }
  ZSelector* SizeSelector() const { return size_; }
  const ZStringArray& StyleNames() const { return names_; }
  ZColorSelectButton* ColorButton(int32_t i) const { return colorButtons_[static_cast<size_t>(i)]; }
  ZCaptionCommandButton* InvertButton() const { return invert_; }
  ZCaptionCommandButton* UpperCaseButton() const { return upperCase_; }
  ZControl* ColorPanel() const { return colorPanel_; }
  ZColor MainColor(int32_t i) const { return colors_[i]; }
  bool InvertColors() const { return invertColors_ != 0; }
  bool UpperCase() const { return upperCaseFlag_ != 0; }

 private:
  ZString SelectedName() const;
  void CopyFromStyle() override;

  ZStringArray names_;
  ZEnumValue sizeValue_;
  uint8_t invertColors_ = 0;
  uint8_t upperCaseFlag_ = 0;
  ZColor colors_[ZBaseStyle::kMainColorCount] = {ZColor(0xFFFFFFFFu), ZColor(0xFFFFFFFFu), ZColor(0xFFFFFFFFu),
                                                 ZColor(0xFFFFFFFFu), ZColor(0xFFFFFFFFu)};
  ZSelector* styles_ = nullptr;
  ZSelector* size_ = nullptr;
  ZControl* colorPanel_ = nullptr;
  ZColorSelectButton* colorButtons_[ZBaseStyle::kMainColorCount] = {};
  ZCaptionCommandButton* invert_ = nullptr;
  ZCaptionCommandButton* upperCase_ = nullptr;
};
