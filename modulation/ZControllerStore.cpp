// The MIDI controllers' and note controllers' own keys, each object on its
// own node ("Controller<i>", "NoteController<i>"); the plug-in's part (its
// two switches, the list nodes and what a preset leaves alone) is
// ZAudioPlugin::StoreControllers. A value equal to its default is not
// written, a missing key loads the default. Loading keeps every member in
// the range the handlers rely on: the item index within the 151 items,
// channels within 0..16 and notes within 0..127.
//
// User-interface thread, inside the plug-in's store under its locks.
#include <algorithm>

#include "modulation/ZMIDIController.h"
#include "modulation/ZMIDINoteController.h"
#include "params/ZStoreParameter.h"
#include "plugin/ZAudioPluginBase.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "settings/ZStoreValues.h"

namespace {

const ZHashedName kEnabledKey("Enabled");
const ZHashedName kParameterNameKey("ParameterName");
const ZHashedName kValueKey("Value");
const ZHashedName kMaxValueKey("MaxValue");
const ZHashedName kRangeKey("Range");
const ZHashedName kInvertKey("Invert");
const ZHashedName kChannelKey("Channel");
const ZHashedName kControllerKey("Controller");
const ZHashedName kFullRangeKey("FullRange");
const ZHashedName kInterpolatedKey("Interpolated");
const ZHashedName kTriggerKey("Trigger");
const ZHashedName kToggleKey("Toggle");
const ZHashedName kShiftKey("Shift");
const ZHashedName kModeKey("Mode");
const ZHashedName kLogarithmicKey("Logarithmic");
const ZHashedName kNoteKey("Note");
const ZHashedName kNoteMinKey("NoteMin");
const ZHashedName kNoteMaxKey("NoteMax");
const ZHashedName kFONRKey("FONR");

constexpr int32_t kHighestChannel = 16;
constexpr int32_t kHighestNote = 127;

// The target's name both ways; false when the object has none: saving then
// writes nothing more, loading leaves it to the caller's reset.
bool StoreTargetName(const ZStoreContext& context, ZString& name, int32_t& targetIndex, ZAudioPluginBase& owner) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    if (name.IsEmpty()) return false;
    node.SetAttribute(kParameterNameKey, ZVariant(name));
    return true;
  }
  name = node.GetAttributeText(kParameterNameKey, ZString());
  if (name.IsEmpty()) return false;
  targetIndex = owner.FindParameterByName(name, nullptr);
  return true;
}

// The note-controller mode: saved as its name; loaded from the name (an
// empty or unknown one gives Key), or from the older "Logarithmic" switch.
void StoreNoteMode(const ZStoreContext& context, int32_t& mode) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    node.SetAttribute(kModeKey, ZVariant(ZString(ZMIDINoteController::ModeName(mode))));
    return;
  }
  if (!node.HasAttribute(kModeKey)) {
    mode = ZMIDINoteController::kLogarithmic;
  } else {
    const ZString text = node.GetAttributeText(kModeKey, ZString());
    const int32_t found = text.IsEmpty() ? -1 : ZMIDINoteController::FindMode(text);
    mode = found >= 0 ? found : ZMIDINoteController::kKey;
  }
  if (node.HasAttribute(kLogarithmicKey))
    mode = node.GetAttribute().GetBool() ? ZMIDINoteController::kLogarithmic : ZMIDINoteController::kLinear;
}

}  // namespace

void ZMIDIController::Store(const ZStoreContext& context) {
  StoreBool(context, kEnabledKey, Enabled.ValueByte(), false);
  if (!StoreTargetName(context, ParameterName, TargetIndex, *Owner)) {
    if (!context.IsSaving()) Unbind();
    return;
  }
  StoreTargetValueParameter(context, kValueKey, Value, 0.0);
  StoreTargetValueParameter(context, kMaxValueKey, MaxValue, 1.0);
  StoreParameter(context, kRangeKey, Range, 1.0);
  StoreBool(context, kInvertKey, Invert.ValueByte(), false);
  StoreInt(context, kChannelKey, Channel, 0);
  int32_t item = Controller.Get();
  StoreInt(context, kControllerKey, item, zmidiitems::kDefaultItem);
  StoreInt(context, kFullRangeKey, LinkMode, kDefaultLinkMode);
  StoreBool(context, kInterpolatedKey, Interpolated, true);
  StoreBool(context, kTriggerKey, Trigger, false);
  StoreBool(context, kToggleKey, Toggle, false);
  if (context.IsSaving()) return;
  Channel = std::clamp(Channel, 0, kHighestChannel);
  Controller.Value().StoreRaw(std::clamp(item, 0, zmidiitems::kCount - 1));
}

void ZMIDINoteController::Store(const ZStoreContext& context) {
  StoreBool(context, kEnabledKey, Enabled.ValueByte(), false);
  // An unbound or switched-off note controller keeps nothing but its node.
  if (!Enabled.IsOn() || !StoreTargetName(context, ParameterName, TargetIndex, *Owner)) {
    if (!context.IsSaving()) Unbind();
    return;
  }
  StoreTargetValueParameter(context, kValueKey, Value, 0.0);
  StoreTargetValueParameter(context, kMaxValueKey, MaxValue, 1.0);
  int32_t shift = Shift.Get();
  StoreInt(context, kShiftKey, shift, 0);
  StoreNoteMode(context, NoteMode);
  StoreInt(context, kChannelKey, Channel, 0);
  StoreInt(context, kNoteKey, Note, kDefaultNote);
  StoreInt(context, kNoteMinKey, NoteMin, 0);
  StoreInt(context, kNoteMaxKey, NoteMax, kHighestNote);
  StoreBool(context, kFONRKey, FONR, false);
  if (context.IsSaving()) return;
  Shift.Value().SetValue(shift);
  Shift.Clamp();
  Channel = std::clamp(Channel, 0, kHighestChannel);
  Note = std::clamp(Note, 0, kHighestNote);
  NoteMin = std::clamp(NoteMin, 0, kHighestNote);
  NoteMax = std::clamp(NoteMax, 0, kHighestNote);
}
