// A macro control's settings in its own node of the plug-in state (and of
// the embedded processing graph): texts, modes, timing, the default and the
// value, the editor options, the banks. One pass both ways; missing keys
// load their defaults. User-interface thread, inside the plug-in's store.
#include <algorithm>

#include "core/ZColorText.h"
#include "core/ZFormatter.h"
#include "core/ZKeywordTable.h"
#include "params/ZKeywordTable33.h"
#include "params/ZSavedValues.h"
#include "params/ZStoreParameter.h"
#include "params/multi/ZMultiParameter.h"
#include "params/multi/ZParameterLink.h"
#include "plugin/ZAudioPlugin.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "settings/ZStoreValues.h"

namespace {

// The top byte is zero, so this value doubles as "no colour chosen": StoreSettings turns any
// colour with a zero top byte into it before saving, and StoreColour then leaves the key out. A
// field holding 0x00FF0000 becomes 0x00808080 and no attribute is written.
constexpr uint32_t kDefaultColour = 0x00808080;
constexpr int32_t kSpacer = 22;

// The position of each word is the Mode number and the word itself is what the document holds.
// Reordering the list changes the meaning of modes in memory; renaming a word makes existing
// documents load position 0, "Normal".
const ZKeywordTable& ModeNames() {
  static const char* const kNames[] = {"Normal", "Switch", "Trigger", "Banks", "Meter"};
  static const ZKeywordTable table(kNames);
  return table;
}

// The order must match the ValueModes enumeration in ZMultiParameterText.cpp: "By bank name"
// stands at position 3, which is kByBankName there.
const ZKeywordTable& ValueModeNames() {
  static const char* const kNames[] = {"Percents",
                                       "Percents (-100% to 100%)",
                                       "By first parameter",
                                       "By bank name",
                                       "By bank names with percents",
                                       "By bank name interpolated",
                                       "By bank name interpolated log",
                                       "By bank number"};
  static const ZKeywordTable table(kNames);
  return table;
}

// Position 0, "Panel 1", is the one left out when saving, so a missing or unknown name loads as
// "Panel 1" and not as "None", the last entry.
const ZKeywordTable& PanelTypeNames() {
  static const char* const kNames[] = {"Panel 1",   "Panel 2",   "Panel 3",          "Panel no title", "Control 1",
                                       "Control 2", "Control 3", "Control no title", "Display 1",      "Display 2",
                                       "Display 3", "Display no title", "Edit 1",    "Edit 2",         "Edit 3",
                                       "Edit no title", "Color", "Rectangle",        "None"};
  static const ZKeywordTable table(kNames);
  return table;
}

void Trim(ZString& text) {
  text.TrimLeft();
  text.TrimRight();
}

// A text written when not empty, read as text (empty when missing); the
// field is trimmed afterwards in both directions.
void StoreText(const ZStoreContext& context, const ZHashedName& key, ZString& text) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    if (!text.IsEmpty()) node.SetAttribute(key, ZVariant(text));
  } else {
    // GetAttribute() takes no key: it reads the attribute that the HasAttribute call just before
    // it found. No other lookup on the node may come between the two.
    text = node.HasAttribute(key) ? node.GetAttribute().GetString() : ZString();
  }
  Trim(text);
}

ZString ReadText(const ZDataNode& node, const ZHashedName& key) {
  return node.HasAttribute(key) ? node.GetAttribute().GetString() : ZString();
}

// A list position stored as its entry's name; a missing key, an empty text
// or an unknown name loads position 0.
void StoreName(const ZStoreContext& context, const ZHashedName& key, int32_t& position, const ZKeywordTable& names,
               bool always) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    // The clamp keeps a position outside the table from indexing past its words; it is written as
    // the nearest end. With always false, position 0 is omitted, which reads back as 0 anyway.
    if (always || position != 0) node.SetAttribute(key, ZVariant(names.Word(std::clamp(position, 0, names.Count() - 1))));
  } else {
    // An unknown name gives a negative position, which the maximum turns into 0.
    position = std::max(names.Find(ReadText(node, key)), 0);
  }
}

void StoreColour(const ZStoreContext& context, const ZHashedName& key, uint32_t& colour) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    if (colour != kDefaultColour) node.SetAttribute(key, ZVariant(ZColor::ToText(ZColor(colour))));
  } else {
    colour = node.HasAttribute(key) ? ZColor::FromText(node.GetAttribute().GetString()).Word() : kDefaultColour;
  }
}

ZString IndexedKey(const char* prefix, int32_t i) {
  ZString key(prefix);
  key.Append(FormatInteger(i, 10, 0, u'0'));
  return key;
}

// The older editor-mode keys: "GUIEditorMode" by name (older XY-pad names
// map onto the small and the big pad), else the two switches before it.
int32_t ReadEditorMode(const ZDataNode& node, bool sameRowDefault) {
  // The newest key wins. The older ones are consulted only when it is missing, so a document
  // carrying several generations of keys follows the latest.
  if (node.HasAttribute(ZHashedName("GUIEditorMode2")))
    return std::max(ZKeywordTable33::Find(node.GetAttribute().GetString()), 0);
  if (node.HasAttribute(ZHashedName("GUIEditorMode"))) {
    const ZString text = node.GetAttribute().GetString();
    if (text.Length() >= 2 && text.At(0) == u'X' && text.At(1) == u'Y') {
      // Ten is the length of "XY-pad big". A shorter text is compared over its own length, so the
      // comparison does not run past its end.
      const int32_t n = std::min(text.Length(), 10);
      return text.CompareNoCase(0, ZString("XY-pad big"), 0, n) == 0 ? 20 : 18;
    }
    return std::max(ZKeywordTable33::Find(text), 0);
  }
  // Without a size key the size follows the plug-in's row setting in reverse: same row on gives
  // mode 0, off gives mode 1. Check boxes override the size and give 9.
  const bool big = node.HasAttribute(ZHashedName("GUISize")) ? node.GetAttribute().GetBool() : !sameRowDefault;
  const bool checkBoxes = node.HasAttribute(ZHashedName("GUICheckBoxes")) && node.GetAttribute().GetBool();
  return checkBoxes ? 9 : big ? 1 : 0;
}

}  // namespace

// Bank names, colours or a changed value alone do not count: a control without a name and without
// an enabled link is worth storing only as a spacer or a meter.
bool ZMultiParameter::IsWorthStoring() const {
  if (EditorMode == kSpacer || Mode == kMeter || !Name.IsEmpty()) return true;
  for (int32_t i = 0; i < LinkCount(); ++i)
    if (Link(i).ParameterEnabled) return true;
  return false;
}

// The order of the steps matters in both directions: Mode decides which flags and banks follow,
// the default is read before the value, the step and fine-control settings before the value's
// increments, and Group before its tab. The links are not handled here but in StoreParameters.
void ZMultiParameter::StoreSettings(const ZStoreContext& context) {
  const bool saving = context.IsSaving();
  ZDataNode& node = *context.node;
  ZMultiParameterValue& value = Value.MultiValue();

  StoreText(context, ZHashedName("Name"), Name);
  StoreBool(context, ZHashedName("GUIEnabled"), Enabled.ValueByte(), true);
  StoreText(context, ZHashedName("Group"), Group);
  StoreText(context, ZHashedName("Info"), Info);
  // The mode passes through a local and is assigned only when it differs, so saving never writes
  // to Mode.
  int32_t mode = Mode;
  StoreName(context, ZHashedName("Mode"), mode, ModeNames(), true);
  if (mode != Mode) Mode = mode;
  // Each flag belongs to one mode and is forced off in the others. This runs while saving too, so
  // a flag left over from an earlier mode is also cleared in memory.
  if (Mode == kTrigger) {
    StoreBool(context, ZHashedName("Randomizer"), Randomizer, false);
    XYPad4Banks = false;
  } else if (Mode == kBanks) {
    Randomizer = false;
    StoreBool(context, ZHashedName("XYPad4Banks"), XYPad4Banks, false);
  } else {
    Randomizer = XYPad4Banks = false;
  }
  StoreName(context, ZHashedName("ValueMode"), ValueMode, ValueModeNames(), true);
  StoreParameter(context, ZHashedName("SwitchTime"), SwitchTime, 0.0);
  int32_t steps = StepCount.Get();
  StoreInt(context, ZHashedName("StepCount"), steps, 1);
  if (!saving) StepCount.Value().SetValue(steps);
  StoreParameter(context, ZHashedName("Speed"), Speed, 0.2);
  double defaultValue = value.Default();
  double origin = value.ReferencePosition();
  StoreDouble(context, ZHashedName("DefaultValue"), defaultValue, 0.5);
  StoreDouble(context, ZHashedName("Origin"), origin, 0.0);
  // The default must be in place before the value is read below, because a node without "Value"
  // loads the default: with "DefaultValue" at 0.3 the control comes up at 0.3, not at 0.5.
  if (!saving) {
    value.SetDefault(defaultValue);
    value.SetReferencePosition(origin);
  }
  StoreParameter(context, ZHashedName("Value"), Value, defaultValue);

  // Only the newest key is written, with the position clamped to the 33 entries of the table.
  if (saving)
    node.SetAttribute(ZHashedName("GUIEditorMode2"), ZVariant(ZKeywordTable33::Word(std::clamp(EditorMode, 0, 32))));
  else
    EditorMode = ReadEditorMode(node, Plugin().MultiParameterSameRowDefault);
  // Saved outright, because the default used on loading is a plug-in setting and not a constant:
  // an omitted key could read back differently where that setting differs.
  if (saving)
    node.SetAttribute(ZHashedName("GUISameRow"), ZVariant(static_cast<int8_t>(SameRow ? 1 : 0)));
  else
    StoreBool(context, ZHashedName("GUISameRow"), SameRow, Plugin().MultiParameterSameRowDefault);
  StoreBool(context, ZHashedName("GUISeparateCollapse"), SeparateCollapse, false);
  StoreBool(context, ZHashedName("GUIVisible"), Visible.ValueByte(), true);
  StoreBool(context, ZHashedName("GUICollapsed"), Collapsed, false);
  StoreBool(context, ZHashedName("GUIResizable"), Resizable, true);
  StoreBool(context, ZHashedName("GUIResizableY"), ResizableY, false);
  StoreBool(context, ZHashedName("GUIShowName"), ShowName, true);
  StoreBool(context, ZHashedName("GUIAllowSteppedContinous"), AllowSteppedContinuous, false);
  StoreBool(context, ZHashedName("GUIFineControl"), FineControl, false);
  StoreBool(context, ZHashedName("GUIAdvanced"), Advanced, false);
  // One increment is 1/4000 of the value's range, or 1/40000 with fine control: 0.00025 or
  // 0.000025 on a range of 0 to 1. It is derived, not stored, so it has to be set again after
  // FineControl is read.
  value.SetIncrements((value.Max() - value.Min()) * (FineControl ? 0.000025 : 0.00025));
  // Needs both StepCount and AllowSteppedContinuous from above. The value gets 0 in place of the
  // count only when the control and the plug-in both allow continuous movement.
  value.SetSteps(AllowSteppedContinuous && Plugin().ContinuousMultiParameterSteps ? 0 : StepCount.Get());
  StoreBool(context, ZHashedName("GUIRandomizable"), Randomizable, true);
  StoreBool(context, ZHashedName("GUIFuncDisabled"), FunctionDisabled, false);
  StoreBool(context, ZHashedName("MachineLearningEnable"), MachineLearning, true);
  StoreBool(context, ZHashedName("Storable"), Storable, true);
  StoreBool(context, ZHashedName("StorableInPresets"), StorableInPresets, true);
  StoreBool(context, ZHashedName("ControlsMPs"), ControlsMPs, false);
  StoreBool(context, ZHashedName("GenerateDoc"), GenerateDoc, true);

  // A transparent colour never reaches the document.
  if (saving) {
    if ((Colour >> 24) == 0) Colour = kDefaultColour;
    if ((GroupColour >> 24) == 0) GroupColour = kDefaultColour;
  }
  StoreColour(context, ZHashedName("GUIColor"), Colour);
  StoreColour(context, ZHashedName("GUIGroupColor"), GroupColour);
  // Only a tabbed group ("Tabs#Main") remembers its tab.
  if (Group.FindNoCase(ZString("#"), 0) > 0)
    StoreInt(context, ZHashedName("GUISelectedTab"), SelectedTab, 0);
  StoreName(context, ZHashedName("GUIPanelType"), PanelType, PanelTypeNames(), false);

  if (Mode == kBanks || Mode == kMeter) {
    // Meters keep their banks in the same keys as the Banks mode. A missing count loads 4.
    int32_t count = bankCount_;
    StoreInt(context, ZHashedName("BankCount"), count, 4);
    // A damaged count would divide by zero or allocate without bound.
    SetBankCount(count);
    StoreBool(context, ZHashedName("CyclicMode"), Cyclic, false);
    // The loop runs to bankCount_ and not to the count read, since SetBankCount has the last word
    // on how many banks exist.
    for (int32_t i = 0; i < bankCount_; ++i) {
      StoreText(context, ZHashedName(IndexedKey("BankName", i)), BankNames[static_cast<size_t>(i)]);
      StoreText(context, ZHashedName(IndexedKey("BankNameCheck", i)), BankSecondLabels[static_cast<size_t>(i)]);
    }
  } else if (!saving) {
    // Loading another mode drops banks left from the previous state. Saving in another mode writes
    // no banks but leaves those in memory alone.
    ResetBanks();
  }

  StoreBool(context, ZHashedName("ParameterRangesEnabled"), ParameterRangesEnabled, true);
  // A missing key loads as on, so a node without any "Parameter" item would otherwise ask for
  // range parameters that have no link to serve.
  if (!saving && ParameterRangesEnabled && !node.HasSubItem(ZString("Parameter"))) ParameterRangesEnabled = false;
}

void ZMultiParameter::StoreParameters(const ZStoreContext& context) {
  StoreLinkList(context);
  // The value's settings are synchronised only after the links are loaded; saving changes nothing
  // that would need it.
  if (!context.IsSaving()) SyncValueSettings();
}

double ZMultiParameter::GetValue() const { return Value.MultiValue().Value(); }

double ZMultiParameter::SavedValue() const {
  // A value still waiting in ZSavedValues takes precedence over the current one; ValueFor converts
  // it first, so both paths answer in the same terms.
  const double* waiting = ZSavedValues::Find(Value);
  return waiting != nullptr ? Value.MultiValue().ValueFor(*waiting) : GetValue();
}

void ZMultiParameter::LoadValue(double value) {
  // The clamp uses the control's present range, so the range has to be set before a value is
  // loaded. Refresh follows because the value was set quietly.
  const ZMultiParameterValue& part = Value.MultiValue();
  Value.SetQuietly(std::clamp(value, part.Min(), part.Max()));
  Refresh();
}
