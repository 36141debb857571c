/*
 * Keeps an on/off state in one byte reached through value_, so the same code serves a byte inside
 * the object or one bound from outside. SetNormalized is the edit path and sends the
 * notifications; InitSwitch and Store write the byte directly and raise the changed flag
 * themselves. Text and Parse in zswitch stand apart from the class so that other switch-like kinds
 * can share them.
 */
#include "params/ZSwitchParameter.h"

#include "params/ZSavedValues.h"
#include "settings/ZSettingsNode.h"

namespace zswitch {

ZString Text(bool on) { return ZString(on ? "On" : "Off"); }

double Parse(const ZString& text) { return text.CompareNoCase(0, ZString("0"), 0, ZString::kWhole) == 0 ? 0.0 : 1.0; }

}  // namespace zswitch

void ZSwitchParameter::InitSwitch(ZParameterHost* owner, const ZString& name, const ZString& id, const ZString& help,
                                  bool def, int32_t option, int32_t style) {
  Init(owner, name, id, help);
  ChangeHostFlag(kHostStepped, true);
  default_ = def ? 1 : 0;
  StoreShared(*value_, default_);
  changed_ = true;
  // The upper four bits survive and the lower four are rebuilt: 0xA7 with style 0 becomes 0xAC,
  // with style 1 it becomes 0xA9.
  uint8_t options = static_cast<uint8_t>((switchOptions_ & 0xF0) | kSwitchInitialised);
  if ((style & 0x01) != 0) options |= kSwitchStyleBit;
  if ((style & 0xFF) == 0) options |= kSwitchPlainStyle;
  switchOptions_ = options;
  integerOption_ = option;
  group_ = nullptr;
}

void ZSwitchParameter::SetProcessingNormalized(double) { NotifyHostValueChanged(); }

// Uses the same 0.5 threshold as SetNormalized, so a waiting 0.5 is saved as on, just as it would
// be applied.
bool ZSwitchParameter::SavedIsOn() const {
  const double* waiting = ZSavedValues::Find(*this);
  return waiting != nullptr ? *waiting >= 0.5 : IsOn();
}

bool ZSwitchParameter::SetNormalized(double x) {
  const bool on = x >= 0.5;
  // An unchanged state leaves before the flag and both notifications, so repeated host values
  // cause no further posts.
  if (on == IsOn()) return false;
  StoreShared(*value_, static_cast<uint8_t>(on ? 1 : 0));
  changed_ = true;
  NotifyValueChanged();
  NotifyHostValueChanged();
  return true;
}

ZString ZSwitchParameter::GetValueText() const { return zswitch::Text(IsOn()); }

ZString ZSwitchParameter::GetNormalizedText(double x) const { return zswitch::Text(x >= 0.5); }

double ZSwitchParameter::ParseNormalized(const ZString& text) const { return zswitch::Parse(text); }

void ZSwitchParameter::Store(const ZStoreContext& context, bool force) {
  if (!IsStored() || context.node == nullptr) return;
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    // A host value on its way to the switch is what the save holds.
    const bool on = SavedIsOn();
    // With force the state is written even when it matches the default.
    if (force || on != (default_ != 0))
      node.SetAttribute(ZHashedName(MakeStoreKey(true, force)), ZVariant(static_cast<int8_t>(on ? 1 : 0)));
    return;
  }
  // Saving passes true for the prefix, while loading follows the context, so the key matches the
  // form the document holds.
  const ZHashedName key(MakeStoreKey(context.HasHashPrefix(), force));
  const int32_t x = node.HasAttribute(key) ? node.GetAttribute().GetInt32() : default_;
  // Tested against zero before narrowing: a stored 256 loads as on, whereas a plain cast to a byte
  // would give 0.
  StoreShared(*value_, static_cast<uint8_t>(x != 0 ? 1 : 0));
  changed_ = true;
  NoteOwnerProcessingMove();
}
