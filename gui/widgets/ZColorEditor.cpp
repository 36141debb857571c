/*
 * Keeps one colour in step across sliders, hex text, swatches, field and boxes. The colour
 * handlers turn their input into a colour and pass it to SetColor, which writes the colour's
 * storage and the variables and refreshes the views; they then call PostChanged, since SetColor
 * tells no listener. The variables are shared state: the trackers edit them in place, and
 * VariableColor reads the colour back from the first four. The constructor's build order matters,
 * because later steps use the preset manager, the field and the newest layout.
 */
#include "gui/widgets/ZColorEditor.h"

#include <algorithm>

#include "core/ZEvent.h"
#include "graphics/ZBitmap.h"
#include "gui/controls/ZControlNotice.h"
#include "gui/controls/ZGridLayout.h"
#include "gui/controls/ZOccupyBorderLayout.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/controls/ZStackLayout.h"
#include "gui/standard/ZEdit.h"
#include "gui/standard/ZStatic.h"
#include "gui/standard/ZTracker.h"
#include "gui/ZEditorPresets.h"
#include "gui/styles/ZStyles.h"
#include "gui/widgets/ZCaptionCommandButton.h"
#include "gui/widgets/ZColorField.h"
#include "presets/ZPresetManager.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZSettingsTree.h"

namespace {

const ZHashedName kValueKey("value");
const ZHashedName kColorStateKey("color");
// Indexed by Channel, so the order must match that enum. Each name is both the label text and the
// tracker's control name.
const char* const kChannelNames[ZColorEditor::kChannels] = {"Red", "Green", "Blue", "Alpha",
                                                            "Hue", "Saturation", "Value"};

// Bits 16 to 23 of the next state of the framework's generator.
uint8_t DrawByte() { return static_cast<uint8_t>(ZRandomState::Step() >> 16); }

// The components must already lie in 0..255, as the casts would wrap anything larger.
ZColor FromHsv(int32_t h, int32_t s, int32_t v, uint8_t alpha) {
  ZColor c;
  ZColor::FromHSV(c, static_cast<uint8_t>(h), static_cast<uint8_t>(s), static_cast<uint8_t>(v));
  c.SetAlpha(alpha);
  return c;
}

}  // namespace

ZColorEditor::ZColorEditor(ZControl* parent, const ZString& name, const ZColorReference& reference)
    : ZPanel(parent, name, true) {
  for (ZIntegerValue& v : variables_) {
    v.SetRange(0, 255);
    v.SetDefault(128);
    v.SetValue(255);
  }
  // Outside storage wins over a value. SetColor writes through this pointer, so the storage must
  // outlive the editor.
  if (reference.outside != nullptr) {
    color_ = reference.outside;
  } else if (reference.set) {
    own_ = reference.value;
  }
  // Needed before BuildCaption, which dereferences the manager to add its buttons.
  presets_ = std::make_unique<ZPresetManager>();
  TabStop = false;
  SaveSubControlState = false;

  BuildCaption();
  BuildSwatches();
  new ZOccupyBorderLayout(*this, 0, 10, 0, 0);
  // Must exist before BuildSliders, which reads the field's mode to tick the matching check box.
  field_ = new ZColorField(this, ZString("field"));
  field_->Changed.AddListener(this, &ZColorEditor::OnFieldChanged);
  (new ZSideLayout(*this, ZSideLayout::kLeft))->AddControl(*field_);
  // BuildSliders fills whichever layout is newest, so no other layout may be created between these
  // two lines.
  new ZGridLayout(*this, 2);
  BuildSliders(*this);
  new ZOccupyBorderLayout(*this, 10, 10, 10, 10);
  auto* boxes = new ZStackLayout(*this, ZStackLayout::kHorizontal);
  box_ = new ZColorLabel(this, ZString("ColorBox"));
  previous_ = new ZColorLabel(this, ZString("ColorBoxPrevious"));
  for (ZColorLabel* box : {box_, previous_}) {
    box->Color = color_->Word();
    boxes->AddControl(*box);
  }
  previous_->Flags |= ZColorLabel::kClickable;
  previous_->LeftClicked.AddListener(this, &ZColorEditor::OnPreviousBox);
}

// The manager is destroyed here, while the editor's other members and its child controls still
// exist.
ZColorEditor::~ZColorEditor() {
  presets_.reset();
}

void ZColorEditor::BuildCaption() {
  AddCaptionButton(ZCaptionCommandButton::Make(
      "Random", "Random",
      "<name><img icon=randomize> Random</name> button generates a random color, it does not change the alpha "
      "channel.",
      this, &ZColorEditor::OnRandom));
  AddCaptionButton(ZCaptionCommandButton::Make(
      "RandomizeWithAlpha", "Random with alpha",
      "<name><img icon=randomize> Random</name> button generates a random color, it modifies alpha channel as well "
      "as all color components.",
      this, &ZColorEditor::OnRandomWithAlpha));

  presets_->SetType(this, ZString("zcolor"), nullptr, ZString());
  presets_->SettingsChangedEvent.AddListener(this, &ZColorEditor::OnPresetsLoaded);
  ZEditorPresets::AddCaptionButtons(*presets_, *this, 1, false, true, true);
  ZEditorPresets::AddClipboardButtons(*presets_, *this);
}

ZColorButton* ZColorEditor::MakeSwatch(ZControl& area, ZColor color) {
  auto* swatch = new ZColorButton(&area, ZString(), ZColorReference::Value(color));
  swatch->MinimalClientSize.cy = 32;
  swatch->SetButtonBackground(false);
  swatch->ClickEvent.AddListener(this, &ZColorEditor::OnSwatch);
  swatches_.push_back(swatch);
  return swatch;
}

void ZColorEditor::BuildSwatches() {
  auto* greys = new ZSideLayout(*this, ZSideLayout::kTop);
  // Integer steps from black to white: i = 4 gives 4 * 255 / 8 = 127 and i = 8 gives exactly 255.
  for (int32_t i = 0; i <= 8; ++i) {
    const auto g = static_cast<uint8_t>(i * 255 / 8);
    greys->AddControl(*MakeSwatch(*this, ZColor::FromRGBA(g, g, g)));
  }
  // Each row fills 21 cells: ten swatches at full saturation, a spacer, and ten at half. Another
  // count on either side would shift the following rows.
  auto* grid = new ZGridLayout(*this, 21);
  for (int32_t n = 4; n >= 1; --n) {
    const int32_t v = n * 255 / 4;
    for (int32_t half = 2; half >= 1; --half) {
      const int32_t s = half * 255 / 2;
      // The hues run 0, 25, 51 and so on up to 9 * 255 / 10 = 229.
      for (int32_t i = 0; i < 10; ++i) grid->AddControl(*MakeSwatch(*this, FromHsv(i * 255 / 10, s, v, 255)));
      if (half == 2) {
        auto* spacer = new ZControl(this, ZString("IDNotDefined"));
        spacer->ControlType = 0;
        spacer->MinimalClientSize = ZSize{20, 1};
        grid->AddControl(*spacer);
      }
    }
  }
}

void ZColorEditor::BuildSliders(ZControl& area) {
  // Takes the layout the caller has just added; the area must have at least one, since back() on
  // an empty list is undefined.
  ZLayout* grid = area.Layouts().back();
  for (int32_t c = 0; c < kChannels; ++c) {
    const ZString label(kChannelNames[c]);
    ZString labelName = label;
    labelName.Append(ZString("label"));
    const ZControlContentRef content = ZControlContentRef::FromString(label, 24);
    const bool hsv = c >= kHue;
    if (hsv) {
      const int32_t index = c - kHue;
      auto* box = new ZCheckBox(&area, labelName, content,
                                ZCheckBoxValue::Initial(static_cast<int8_t>(index == field_->mode ? 1 : 0)));
      // Added in the order hue, saturation, value. ApplyFieldMode uses a box's position in the
      // group as the field's mode, so this order must stay.
      modeGroup_.Add(*box);
      box->Changed.AddListener(this, &ZColorEditor::OnModeChanged);
      grid->AddControl(*box);
    } else {
      grid->AddControl(*new ZLabel(&area, labelName, content));
    }
    ZIntegerValue& variable = variables_[static_cast<size_t>(c)];
    variable.SetRange(0, 255);
    variable.SetDefault(128);
    variable.SetValue(255);
    // The tracker works on the editor's own variable, so by the time its Changed handler runs, the
    // new value can be read from variables_.
    auto* tracker = new ZTracker(&area, label, &variable, false, nullptr, false);
    tracker->MinimalClientSize.cx = 64;
    tracker->UseParentHelp = true;
    tracker->Changed.AddListener(this, hsv ? &ZColorEditor::OnHsvSlider : &ZColorEditor::OnRgbaSlider);
    grid->AddControl(*tracker);
    sliders_.push_back(tracker);
  }
  hex_ = new ZEdit(&area, ZString("hex"));
  area.AddLabelledChild(ZControlContentRef::FromString(ZString("Hex"), 24), hex_);
  hex_->Entered.AddListener(this, &ZColorEditor::OnHexEnter);
}

void ZColorEditor::GetContentSize(int32_t& width, int32_t& height) {
  ZStyles* style = GetStyle();
  width = style != nullptr ? style->ScaleX(32) : 32;
  height = style != nullptr ? style->ScaleY(32) : 32;
}

// Alpha 0x80, red 0x12, green 0x34 and blue 0x56 give 0x80123456. The hue, saturation and value
// variables play no part, so they must have been converted to red, green and blue first.
ZColor ZColorEditor::VariableColor() const {
  const auto byte = [&](Channel c) { return static_cast<uint32_t>(Variable(c)) & 0xFFu; };
  return ZColor(static_cast<uint32_t>(Variable(kAlpha)) << 24 | byte(kRed) << 16 | byte(kGreen) << 8 | byte(kBlue));
}

// Stores the colour, then brings every view into line with it. updateField is false when the field
// itself is the source, and setPrevious makes this colour the one a click on the previous box
// returns to.
void ZColorEditor::SetColor(ZColor color, bool updateField, bool setPrevious) {
  *color_ = color;
  const auto set = [&](Channel c, int32_t v) {
    ZIntegerValue& variable = variables_[static_cast<size_t>(c)];
    // The changed flag is set even when the value is equal; only the write is skipped.
    variable.SetChanged();
    if (variable.Value() != v) variable.SetValue(v);
  };
  set(kRed, color.Red());
  set(kGreen, color.Green());
  set(kBlue, color.Blue());
  set(kAlpha, color.Alpha());
  uint8_t h = 0, s = 0, v = 0;
  ZColor::ToHSV(color, h, s, v);
  // A grey has no hue and black no saturation: the sliders keep theirs.
  set(kValue, v);
  // With 0x808080 the saturation comes out as 0, so a hue slider at 200 stays at 200 and the hue
  // returns once saturation is raised again. With black both sliders stay.
  if (v != 0) {
    set(kSaturation, s);
    if (s != 0) set(kHue, h);
  }
  // The variables were written directly, not through the trackers, so their texts and thumbs have
  // to be refreshed here.
  for (ZTracker* tracker : sliders_) {
    tracker->UpdateText();
    tracker->Invalidate();
  }
  // The field gets the kept hue and saturation from the variables, not the zeros of a grey or
  // black. Both pictures are rebuilt, as any component may have changed.
  if (updateField) {
    field_->hue = static_cast<uint8_t>(Variable(kHue));
    field_->saturation = static_cast<uint8_t>(Variable(kSaturation));
    field_->value = v;
    if (v != 0) {
      field_->saturation = s;
      if (s != 0) field_->hue = h;
    }
    field_->BuildBar();
    field_->BuildField();
    field_->Invalidate();
  }
  // Also replaces what the user typed by the standard text of the colour taken from it.
  hex_->SetText(ZColor::ToText(color));
  box_->Color = color.Word();
  box_->Invalidate();
  if (setPrevious) {
    previous_->Color = color.Word();
    previous_->Invalidate();
  }
  Invalidate();
}

void ZColorEditor::PostChanged() {
  ZControlNotice notice{nullptr, this, 0, nullptr, 0, 0};
  Changed.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
}

void ZColorEditor::OnRandom(ZControlNotice*) {
  // The first draw is discarded so that blue, green and red come from the second to fourth draws,
  // as in OnRandomWithAlpha, where the first is alpha.
  DrawByte();
  const uint8_t blue = DrawByte(), green = DrawByte(), red = DrawByte();
  SetColor(ZColor::FromRGBA(red, green, blue, static_cast<uint8_t>(Variable(kAlpha))), true, false);
  PostChanged();
}

void ZColorEditor::OnRandomWithAlpha(ZControlNotice*) {
  // Separate declarations fix the order of the draws; as arguments of one call their order would
  // be unspecified.
  const uint8_t alpha = DrawByte(), blue = DrawByte(), green = DrawByte(), red = DrawByte();
  SetColor(ZColor::FromRGBA(red, green, blue, alpha), true, false);
  PostChanged();
}

void ZColorEditor::OnSwatch(ZControlNotice* notice) {
  const auto* swatch = dynamic_cast<const ZColorButton*>(notice->control);
  if (swatch == nullptr) return;
  // Takes the swatch's whole colour, so the current alpha is replaced too.
  SetColor(swatch->Color(), true, false);
  PostChanged();
}

void ZColorEditor::OnFieldChanged(ZControlNotice*) {
  const ZColor color = FromHsv(field_->hue, field_->saturation, field_->value, static_cast<uint8_t>(Variable(kAlpha)));
  // The picked components go in first because SetColor skips hue and saturation for black and hue
  // for greys. If the field is dragged to value 0 at hue 200, the hue slider still shows 200.
  variables_[kHue].SetValue(field_->hue);
  variables_[kSaturation].SetValue(field_->saturation);
  variables_[kValue].SetValue(field_->value);
  // The field is left alone: components worked back from rounded red, green and blue could differ
  // from the ones just picked and make the marker jump.
  SetColor(color, false, false);
  PostChanged();
}

void ZColorEditor::OnRgbaSlider(ZControlNotice*) {
  SetColor(VariableColor(), true, false);
  PostChanged();
}

void ZColorEditor::ApplyFieldMode() {
  const auto& members = modeGroup_.Members();
  const auto at = std::find(members.begin(), members.end(), modeGroup_.Current);
  // Without a current member in the group the mode stays as it was, and the pictures are merely
  // rebuilt.
  if (at != members.end()) field_->mode = static_cast<int32_t>(at - members.begin());
  field_->BuildBar();
  field_->BuildField();
  field_->Invalidate();
}

void ZColorEditor::OnModeChanged(ZControlNotice*) { ApplyFieldMode(); }

void ZColorEditor::OnHsvSlider(ZControlNotice*) {
  // The alpha of 0 is never used: only red, green and blue are copied over the variables' colour,
  // which keeps its alpha.
  const ZColor rgb = FromHsv(Variable(kHue), Variable(kSaturation), Variable(kValue), 0);
  ZColor color = VariableColor();
  color.SetRGB(rgb.Red(), rgb.Green(), rgb.Blue());
  SetColor(color, true, false);
  PostChanged();
}

void ZColorEditor::OnHexEnter(ZControlNotice*) {
  ZString text;
  hex_->GetText(text);
  SetColor(ZColor::FromText(text), true, false);
  PostChanged();
}

void ZColorEditor::OnPreviousBox(ZControlNotice*) {
  // The previous box itself is not updated, so it can be clicked again after further edits.
  SetColor(ZColor(previous_->Color), true, false);
  PostChanged();
}

// LoadPreset only sets the colour; listeners are told from here, through the manager's
// SettingsChangedEvent.
void ZColorEditor::OnPresetsLoaded(ZPresetManagerPayload*) { PostChanged(); }

bool ZColorEditor::GetPresetCaption(const ZDataNode& node, ZControlContentRef& content, ZPluginEditorWindow*) {
  const ZColor color = ZColor::FromText(node.GetAttributeText(kValueKey, ZString()));
  ZStyles* style = GetStyle();
  const int32_t w = style != nullptr ? style->ScaleX(48) : 48, h = style != nullptr ? style->ScaleY(24) : 24;
  content = ZControlContentRef::FromString(ZString(), 24);
  ZControlContent& c = content.Edit();
  // The content shares ownership of the bitmap because SetIcon is given only a raw pointer to it.
  c.ownedImage = std::make_shared<ZBitmap>(w, h);
  c.ownedImage->Fill(color);
  c.SetIcon(c.ownedImage.get());
  return true;
}

bool ZColorEditor::SavePreset(ZDataNode& node, int32_t, ZPluginEditorWindow*, bool, const ZString&) {
  node.SetAttribute(kValueKey, ZVariant(ZColor::ToText(VariableColor())));
  return true;
}

bool ZColorEditor::LoadPreset(ZDataNode& node, ZPluginEditorWindow*) {
  SetColor(ZColor::FromText(node.GetAttributeText(kValueKey, ZString())), true, false);
  return true;
}

void ZColorEditor::ReadDescription(ZDataNode& node) {
  ZPanel::ReadDescription(node);
  // Without the attribute the colour and the previous box stay untouched.
  if (node.HasAttribute(kColorStateKey))
    SetColor(ZColor::FromText(node.GetAttributeText(kColorStateKey, ZString())), true, true);
}

bool ZColorEditor::SaveState(ZDataNode& node) {
  ZPanel::SaveState(node);
  node.SetAttribute(kColorStateKey, ZVariant(ZColor::ToText(VariableColor())));
  return true;
}

void ZColorEditor::LoadState(ZDataNode& node) {
  ZPanel::LoadState(node);
  if (!SaveSubControlState) return;
  // A state without "color" falls back to the current colour, which then also becomes the previous
  // one.
  SetColor(ZColor::FromText(node.GetAttributeText(kColorStateKey, ZColor::ToText(*color_))), true, true);
  // Brings the field's mode into line with the check box group, which the base call may have
  // restored.
  ApplyFieldMode();
}
