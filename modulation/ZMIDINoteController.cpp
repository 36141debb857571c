/*
 * Prepares a note controller's parameters and its mode names, and maintains its link to a host
 * parameter. Modes travel as numbers inside the controller and as texts outside it, with ModeName
 * and FindMode translating between the two over one name list. The target works likewise:
 * ParameterName is the lasting form, and ResolveLinks turns it into the TargetIndex that
 * IsLinkTarget checks.
 */
#include "modulation/ZMIDINoteController.h"

#include "core/ZFormatter.h"
#include "core/ZKeywordTable.h"
#include "plugin/ZAudioPluginBase.h"

namespace {

// The position is the mode number, so a new order would give existing modes other names, and a
// changed text would no longer be found under its old spelling.
const char* const kNoteModeNames[] = {"Key",      "Linear",        "Logarithmic",   "On/Off",
                                      "On/Off (all octaves)",      "Switch",        "Switch (all octaves)",
                                      "Velocity", "Velocity (on)", "Velocity (off)", "Note-on velocity",
                                      "Constant", "Length"};
// This catches a missing or surplus name, but not two that are swapped.
static_assert(sizeof kNoteModeNames / sizeof kNoteModeNames[0] == ZMIDINoteController::kModeCount);

// Built at the first lookup and shared by all note controllers.
const ZKeywordTable& NoteModeTable() {
  static const ZKeywordTable table(kNoteModeNames);
  return table;
}

ZString NoteControllerParameterName(int32_t index, const char* word) {
  ZString name = FormatInteger(index + 1, 10, 0, u' ');
  name.Append(ZString(" "));
  name.Append(ZString(word));
  return name;
}

void DefineNoteUnitRange(ZPercentParameter& parameter, const ZString& name, double defaultValue) {
  ZNumericValue& value = parameter.Value();
  value.SetRange(0.0, 1.0);
  value.SetDefault(defaultValue);
  value.StoreRaw(defaultValue);
  parameter.InitContinuous(nullptr, name, ZString("~"), ZString());
}

void ResetNoteUnitRange(ZPercentParameter& parameter) {
  parameter.Value().StoreRaw(parameter.Value().Default());
  parameter.SetProcessingNormalized(parameter.GetNormalized());
}

}  // namespace

ZMIDINoteController::ZMIDINoteController(ZAudioPluginBase& owner, int32_t index) : ZMIDINoteControllerState(&owner, index) {
  Enabled.InitSwitch(nullptr, NoteControllerParameterName(index, "Enabled"), ZString("~"), ZString(), false);
  DefineNoteUnitRange(Value, NoteControllerParameterName(index, "Value"), 0.0);
  DefineNoteUnitRange(MaxValue, NoteControllerParameterName(index, "MaxValue"), 1.0);
  // By NoteFrequency a shift of 48 notes is a factor of 2^(48/12) = 16 in frequency, up or down.
  Shift.Init(nullptr, NoteControllerParameterName(index, "Shift"), ZString("~"), ZString(), -48, 48, 0);
  Value.BindTarget(&owner, &TargetIndex, nullptr);
  MaxValue.BindTarget(&owner, &TargetIndex, nullptr);
}

ZMIDINoteController::~ZMIDINoteController() = default;

const char* ZMIDINoteController::ModeName(int32_t mode) {
  // A number outside the list gets the name "Key". The -1 of a failed FindMode does too, so a
  // caller has to test for it before asking for a name.
  return kNoteModeNames[mode >= 0 && mode < kModeCount ? mode : kKey];
}

int32_t ZMIDINoteController::FindMode(const ZString& name) { return NoteModeTable().Find(name); }

// Value and MaxValue return to 0 and 1, the full span of the target.
void ZMIDINoteController::Unbind() {
  TargetIndex = kNoTarget;
  ParameterName = ZString();
  Enabled.ValueByte() = Enabled.Default();
  ResetNoteUnitRange(Value);
  ResetNoteUnitRange(MaxValue);
  Shift.Value().ResetToDefault();
  Shift.Clamp();
  NoteMode = kLogarithmic;
  Channel = 0;
  Note = kDefaultNote;
  // The full note range also selects the fixed 20 Hz to 20 kHz span in MapNote; a narrower one
  // would use its own end frequencies.
  NoteMin = 0;
  NoteMax = 127;
  FONR = false;
}

void ZMIDINoteController::RegisterParametersInto(ZAudioPluginBase& plugin) {
  // Controllers from index 32 on return here without rows.
  if (index_ >= kRegisteredCount) return;
  const ZString group("MIDI note controllers");
  plugin.RegisterParameterAs(Enabled, group, kVersion, 0, true);
  plugin.RegisterParameterAs(Value, group, kVersion, 0, true);
  plugin.RegisterParameterAs(MaxValue, group, kVersion, 0, true);
  plugin.RegisterParameterAs(Shift, group, kShiftVersion, 0, true);
}

void ZMIDINoteController::ResolveLinks(ZAudioPluginBase& plugin) {
  // An empty name means unbound, so the index is set without a search and an earlier target is
  // dropped.
  if (ParameterName.IsEmpty()) {
    TargetIndex = kNoTarget;
    return;
  }
  TargetIndex = plugin.FindParameterByName(ParameterName, nullptr);
}

// HostParameterCount is asked at each call, so an index that no longer fits the table gives false
// instead of a read past its end.
bool ZMIDINoteController::IsLinkTarget(const ZParameterBase* parameter) const {
  return TargetIndex >= 0 && TargetIndex < Owner->HostParameterCount() &&
         Owner->HostParameterAt(TargetIndex) == parameter;
}
