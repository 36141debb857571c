/*
 * Runs an on/off parameter held in one byte, which can also carry a section's collapse state and
 * an owned preset manager. The Init calls set the option bits that later decide what Store handles
 * and what the control shows. A change by SetNormalized and a load by Store both write the byte
 * first and then note a processing move.
 */
#include "params/ZByteSwitchParameter.h"

#include "gui/ZControlStateBits.h"
#include "gui/ZParameterControl.h"
#include "params/ZKeySuffix.h"
#include "params/ZSavedValues.h"
#include "params/ZSwitchParameter.h"
#include "presets/ZPresetManagerInterface.h"
#include "settings/ZSettingsNode.h"

ZByteSwitchParameter::ZByteSwitchParameter() = default;

ZByteSwitchParameter::~ZByteSwitchParameter() = default;

// Takes ownership and destroys a manager held before. Trigger, RefreshControl and Store use the
// manager only when there is one.
void ZByteSwitchParameter::AdoptPresetManager(std::unique_ptr<ZPresetManagerInterface> manager) {
  presets_ = std::move(manager);
}

// Clears the low six bits of valueOptions_, so an option among them has to be set after this call,
// as InitWithDefault does with its own. Value and default are left to the callers.
void ZByteSwitchParameter::InitCommon(ZParameterHost* owner, const ZString& name, const ZString& id,
                                      const ZString& help, bool option) {
  sectionOptions_ = 0x50;
  valueOptions_ = static_cast<uint8_t>(valueOptions_ & 0xC0);
  ChangeOptionFlag(0x01, false);
  collapse_ = 0;
  controlStyle_ = 2;
  ZParameter::Init(owner, name, id, help);
  ChangeHostFlag(kHostStepped, true);
  valueOptions_ = static_cast<uint8_t>(option ? valueOptions_ | kOptionArgument : valueOptions_ & ~kOptionArgument);
}

void ZByteSwitchParameter::Init(ZParameterHost* owner, const ZString& name, const ZString& id, const ZString& help,
                                bool option) {
  InitCommon(owner, name, id, help, option);
  default_ = 0;
  *value_ = 0;
  changed_ = true;
  ChangeHostFlag(kHostUnregistered, true);
}

void ZByteSwitchParameter::InitWithDefault(ZParameterHost* owner, const ZString& name, const ZString& id,
                                           const ZString& help, bool option, uint8_t def) {
  InitCommon(owner, name, id, help, option);
  valueOptions_ |= kValueStored;
  default_ = def;
  *value_ = def;
  changed_ = true;
}

// Returns false, with nobody notified, when the state stays the same: 0.7 on a switch that is on
// ends at the compare. Not a number reads as off. The byte is written before the notifications, so
// whoever they reach finds the new state.
bool ZByteSwitchParameter::SetNormalized(double x) {
  const bool on = x >= 0.5;
  if (on == (*value_ != 0)) return false;
  *value_ = on ? 1 : 0;
  changed_ = true;
  // The byte is what the block reads: a move of it, as a processing value's.
  NoteOwnerProcessingMove();
  NotifyValueChanged();
  return true;
}

// Leaves the byte alone; without a preset manager nothing happens.
void ZByteSwitchParameter::Trigger() {
  if (presets_) presets_->GenerateRandomSettings();
}

ZString ZByteSwitchParameter::GetValueText() const { return zswitch::Text(*value_ != 0); }

ZString ZByteSwitchParameter::GetNormalizedText(double x) const { return zswitch::Text(x >= 0.5); }

double ZByteSwitchParameter::ParseNormalized(const ZString& text) const { return zswitch::Parse(text); }

// Drops the pointers without deleting the controls; UpdateControlState then returns false until a
// control is bound again.
void ZByteSwitchParameter::ForgetControl() {
  boundControl_ = nullptr;
  secondControl_ = nullptr;
}

bool ZByteSwitchParameter::UpdateControlState() {
  if (boundControl_ == nullptr) return false;
  if (auto* bits = dynamic_cast<ZControlStateBits*>(boundControl_)) {
    // The on state is shown only for a switch that stores its value; the enabled state is shown
    // either way.
    if ((valueOptions_ & kValueStored) != 0) bits->SetOnStateBit((*value_ & 1) != 0);
    bits->SetEnabledBit(IsEnabled());
  }
  return boundControl_->SetVisible(IsVisible());
}

// The caption is refreshed even when no control is bound, and does not affect the result.
bool ZByteSwitchParameter::RefreshControl() {
  const bool result = UpdateControlState();
  if (presets_) presets_->UpdateCaption();
  return result;
}

namespace {

const ZDataNode& RootOf(const ZDataNode& node) {
  const ZDataNode* n = &node;
  while (n->Parent() != nullptr) n = n->Parent();
  return *n;
}

}  // namespace

// Serves saving and loading alike, so both build the same keys. It does nothing without a node, or
// when there is neither a value, a collapse state nor a preset manager to handle.
void ZByteSwitchParameter::Store(const ZStoreContext& context, bool force) {
  const bool valueStored = (valueOptions_ & kValueStored) != 0;
  const bool keepsCollapse = (sectionOptions_ & kKeepsCollapseState) != 0;
  if (!IsStored() || context.node == nullptr || !(valueStored || keepsCollapse || presets_)) return;
  ZDataNode& node = *context.node;
  const ZString key = MakeStoreKey(context.IsSaving() || context.HasHashPrefix(), force);
  const ZString collapsedKey = zparams::WithSuffix(key, "Collapsed");
  if (context.IsSaving()) {
    // A host value on its way to the switch is what the save holds.
    const double* waiting = ZSavedValues::Find(*this);
    const uint8_t value = waiting != nullptr ? (*waiting >= 0.5 ? 1 : 0) : *value_;
    // A value equal to the default is left out unless forced, and loading fills the gap from
    // default_. Changing a switch's default therefore changes what documents without the attribute
    // load as.
    if (valueStored && (force || (value != 0) != (default_ != 0)))
      node.SetAttribute(ZHashedName(key), ZVariant(static_cast<int8_t>(value)));
    // With collapsed as the default, a missing attribute loads as -1, so an expanded section has
    // to write its 0 to stay expanded.
    if (keepsCollapse && (collapse_ != 0 || (sectionOptions_ & kCollapsedByDefault) != 0))
      node.SetAttribute(ZHashedName(collapsedKey), ZVariant(static_cast<int8_t>(collapse_)));
  } else {
    if (valueStored) {
      const ZHashedName valueKey(key);
      // GetAttribute takes no name and relies on the HasAttribute call just before it, so keep the
      // two together.
      const bool on = node.HasAttribute(valueKey) ? node.GetAttribute().GetInt32() != 0 : default_ != 0;
      *value_ = on ? 1 : 0;
      changed_ = true;
      NoteOwnerProcessingMove();
    }
    // Loading from a tree whose root is flagged as a preset leaves the section as the user has it.
    if (keepsCollapse && (RootOf(node).Flags() & ZDataNode::kPresetFlag) == 0) {
      const ZHashedName stateKey(collapsedKey);
      if (node.HasAttribute(stateKey))
        collapse_ = static_cast<int8_t>(node.GetAttribute().GetInt32());
      else
        collapse_ = (sectionOptions_ & kCollapsedByDefault) != 0 ? -1 : 0;
    }
  }
  if (presets_) {
    ZDataNode* item = node.ProvideSubItem(zparams::WithSuffix(key, "PresetManager"));
    // Only the two lowest flag bits are passed on to the inner store: 0x07 becomes 0x03.
    const ZStoreContext inner{static_cast<uint8_t>(context.flags & 0x03), item};
    presets_->CurrentPreset().Store(inner);
    // An empty preset reference leaves no trace in the document.
    if (item->Attributes().Count() == 0 && item->SubItems().Count() == 0) item->RemoveAndDelete();
  }
}
