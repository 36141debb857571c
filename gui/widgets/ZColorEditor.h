// The colour editor (element "coloreditor", and the body of the colour
// select button's "Select a color" dialog, window name "ColorEditor"): a
// framed panel that edits one 0xAARRGGBB colour with
//
//   caption   "Random" (new red, green and blue, alpha kept) and
//             "RandomizeWithAlpha" (all four), then the "zcolor" preset
//             bar (ZEditorPresets: presets, previous, next, random preset,
//             save and create where editing is on, copy, paste)
//   swatches  nine greys (0, 31 ... 255) and 80 colours: four value rows
//             (255, 191, 127, 63) of ten hues at saturation 255 and ten
//             at 127
//   field     the hue-saturation-value field "field" (ZColorField.h) and
//             three check boxes choosing what its bar controls
//   sliders   "Red", "Green", "Blue", "Alpha", "Hue", "Saturation",
//             "Value" over variables 0..255
//   "hex"     eight hexadecimal digits RRGGBBAA (six: opaque), read on
//             Enter only
//   boxes     "ColorBox" (the colour) and "ColorBoxPrevious" (the colour
//             at the last SetColor with set previous; a click takes it
//             back)
//
// Every user edit ends in SetColor and posts Changed, {0, the editor}; the
// editor never changes the colour on its own. Red, green, blue and alpha
// variables are the colour the dialog returns. A grey keeps the hue
// slider, black also the saturation. Presets hold "value" (ToText of the
// colour); their list captions are swatches. State: "color".
//
// User-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/ZColor.h"
#include "gui/controls/ZCheckBox.h"
#include "gui/standard/ZPanel.h"
#include "gui/widgets/ZColorButton.h"
#include "params/ZIntegerValue.h"

class ZCaptionButton;
class ZColorField;
class ZColorLabel;
class ZEdit;
class ZPresetManager;
class ZTracker;
struct ZPresetManagerPayload;

class ZColorEditor : public ZPanel {
 public:
  enum Channel : int32_t { kRed = 0, kGreen, kBlue, kAlpha, kHue, kSaturation, kValue, kChannels };

  ZColorEditor(ZControl* parent, const ZString& name, const ZColorReference& reference);
  ~ZColorEditor() override;

  bool PresetCaptionNeedsSettings() const override { return true; }
  bool GetPresetCaption(const ZDataNode& node, ZControlContentRef& content, ZPluginEditorWindow* window) override;
  bool SavePreset(ZDataNode& node, int32_t presetCount, ZPluginEditorWindow* parent, bool silent,
                  const ZString& name) override;
  bool LoadPreset(ZDataNode& node, ZPluginEditorWindow* parent) override;
  void ReadDescription(ZDataNode& node) override;
  void GetContentSize(int32_t& width, int32_t& height) override;
  bool SaveState(ZDataNode& node) override;
  // The colour and the field's mode come back only while the children's
  // states are restored (SaveSubControlState; the constructor clears it).
  void LoadState(ZDataNode& node) override;

  // The central operation; fires no change.
  void SetColor(ZColor color, bool updateField, bool setPrevious);
  ZColor Color() const { return *color_; }
  // (alpha << 24) | (red << 16) | (green << 8) | blue of the variables.
  ZColor VariableColor() const;
  int32_t Variable(Channel channel) const { return variables_[static_cast<size_t>(channel)].Value(); }

  // The handlers, public for the owner's and the tests' sake.
  void OnRandom(ZControlNotice* notice);
  void OnRandomWithAlpha(ZControlNotice* notice);
  void OnSwatch(ZControlNotice* notice);
  void OnFieldChanged(ZControlNotice* notice);
  void OnRgbaSlider(ZControlNotice* notice);
  void OnModeChanged(ZControlNotice* notice);
  void OnHsvSlider(ZControlNotice* notice);
  void OnHexEnter(ZControlNotice* notice);
  void OnPreviousBox(ZControlNotice* notice);

  ZColorField* Field() const { return field_; }
  ZEdit* Hex() const { return hex_; }
  ZColorLabel* CurrentBox() const { return box_; }
  ZColorLabel* PreviousBox() const { return previous_; }
  const std::vector<ZTracker*>& Sliders() const { return sliders_; }
  const ZCheckBoxGroup& ModeGroup() const { return modeGroup_; }
  ZPresetManager& Presets() { return *presets_; }
  // The swatches: nine greys, then the 80 colours.
  const std::vector<ZColorButton*>& Swatches() const { return swatches_; }

 private:
  void BuildCaption();
  void BuildSwatches();
  void BuildSliders(ZControl& area);
  ZColorButton* MakeSwatch(ZControl& area, ZColor color);
  void ApplyFieldMode();
  void PostChanged();
  void OnPresetsLoaded(ZPresetManagerPayload* payload);

  std::array<ZIntegerValue, kChannels> variables_;
  ZColor own_{0xFFFFFFFFu};
  ZColor* color_ = &own_;
  ZColorField* field_ = nullptr;
  ZCheckBoxGroup modeGroup_;
  std::vector<ZTracker*> sliders_;
  std::vector<ZColorButton*> swatches_;
  ZEdit* hex_ = nullptr;
  ZColorLabel* box_ = nullptr;
  ZColorLabel* previous_ = nullptr;
  std::unique_ptr<ZPresetManager> presets_;
};
