/*
 * Sets up a MIDI controller's parameters, returns them to the unbound state and keeps the link to
 * one host parameter. The link has two forms: ParameterName, and TargetIndex, which ResolveLinks
 * derives from the name by asking the plug-in. After a change of name the index is stale until
 * ResolveLinks runs again. IsLinkTarget trusts the index alone and never looks at the name.
 */
#include "modulation/ZMIDIController.h"

#include "core/ZFormatter.h"
#include "plugin/ZAudioPluginBase.h"

namespace {

// "<index + 1> <word>": the names every controller parameter carries.
ZString ControllerParameterName(int32_t index, const char* word) {
  ZString name = FormatInteger(index + 1, 10, 0, u' ');
  name.Append(ZString(" "));
  name.Append(ZString(word));
  return name;
}

void DefineUnitRange(ZPercentParameter& parameter, const ZString& name, double defaultValue) {
  ZNumericValue& value = parameter.Value();
  value.SetRange(0.0, 1.0);
  value.SetDefault(defaultValue);
  value.StoreRaw(defaultValue);
  parameter.InitContinuous(nullptr, name, ZString("~"), ZString());
}

// The normalized value is read back after the default is stored; in the other order the processing
// side would be handed the value from before the reset.
void ResetUnitRange(ZPercentParameter& parameter) {
  parameter.Value().StoreRaw(parameter.Value().Default());
  parameter.SetProcessingNormalized(parameter.GetNormalized());
}

}  // namespace

ZMIDIController::ZMIDIController(ZAudioPluginBase& owner, int32_t index) : ZMIDIControllerState(&owner, index) {
  Enabled.InitSwitch(nullptr, ControllerParameterName(index, "Enabled"), ZString("~"), ZString(), false);
  Invert.InitSwitch(nullptr, ControllerParameterName(index, "Invert"), ZString("~"), ZString(), false);
  // With these defaults and link mode 4 a message sweeps the whole range: V = 0 and M = 1 give 0 +
  // w * (1 - 0) = w, so u = -1 yields 0, u = 0 yields 0.5 and u = 1 yields 1.
  DefineUnitRange(Value, ControllerParameterName(index, "Value"), 0.0);
  DefineUnitRange(MaxValue, ControllerParameterName(index, "MaxValue"), 1.0);
  DefineUnitRange(Range, ControllerParameterName(index, "Range"), 1.0);
  Controller.InitList(nullptr, ControllerParameterName(index, "Controller"), ZString("~"), ZString(),
                      zmidiitems::kDefaultItem);
  Controller.Value().SetItems(ZMIDIControllerItems(), zmidiitems::kCount);
  Controller.Value().StoreRaw(zmidiitems::kDefaultItem);
  Controller.ChangeHostFlag(ZParameterBase::kHostVisible, false);
  // Texts of Value and MaxValue are the target's, for the same position.
  Value.BindTarget(&owner, &TargetIndex, nullptr);
  // The address of TargetIndex is bound, not its number, which is still -1 at this point.
  MaxValue.BindTarget(&owner, &TargetIndex, nullptr);
}

ZMIDIController::~ZMIDIController() = default;

// Index and name are cleared together: with the name left in place, the next ResolveLinks would
// look the old target up again.
void ZMIDIController::Unbind() {
  TargetIndex = kNoTarget;
  ParameterName = ZString();
  Enabled.ValueByte() = Enabled.Default();
  Invert.ValueByte() = Invert.Default();
  ResetUnitRange(Value);
  ResetUnitRange(MaxValue);
  ResetUnitRange(Range);
  Controller.Value().StoreRaw(Controller.Value().DefaultIndex());
  Channel = 0;
  LinkMode = kDefaultLinkMode;
  Interpolated = true;
  Trigger = false;
  Toggle = false;
}

void ZMIDIController::RegisterParametersInto(ZAudioPluginBase& plugin) {
  // Index 31, named "32 ...", is the last one to get rows.
  if (index_ >= kRegisteredCount) return;
  const ZString group("MIDI controllers");
  plugin.RegisterParameterAs(Enabled, group, kVersion, 0, true);
  plugin.RegisterParameterAs(Value, group, kVersion, 0, true);
  plugin.RegisterParameterAs(MaxValue, group, kVersion, 0, true);
  plugin.RegisterParameterAs(Range, group, kVersion, 0, true);
  plugin.RegisterParameterAs(Invert, group, kVersion, 0, true);
  plugin.RegisterParameterAs(Controller, group, kControllerVersion, 0, true);
}

void ZMIDIController::ResolveLinks(ZAudioPluginBase& plugin) {
  if (ParameterName.IsEmpty()) {
    TargetIndex = kNoTarget;
    return;
  }
  TargetIndex = plugin.FindParameterByName(ParameterName, nullptr);
}

// The bounds are tested first, so an index of -1 or one past the table never reaches
// HostParameterAt. The match is by address, not by name.
bool ZMIDIController::IsLinkTarget(const ZParameterBase* parameter) const {
  return TargetIndex >= 0 && TargetIndex < Owner->HostParameterCount() &&
         Owner->HostParameterAt(TargetIndex) == parameter;
}
