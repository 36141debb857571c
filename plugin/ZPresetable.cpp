/*
 * Saves and loads a plug-in object's parameters, whole or one group at a time, and looks after the
 * locks and extension objects that live with it. Both store paths work on a copy of the caller's
 * context and settle its hash-prefix flag from the marker before a parameter sees it, so the
 * caller's flags stay as they were. The working lock pointers start at the object's own pair and
 * can be turned to another object's, while the own pair stays allocated.
 */
#include "plugin/ZPresetable.h"

#include "params/ZByteSwitchParameter.h"
#include "params/ZOwnedObject.h"
#include "params/ZParameter.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZVariant.h"

namespace {

const ZHashedName kIdMarkerKey("#");

// A parameter that heads a new group of the list and is a section switch
// without collapse state, or of kind 8: where a run of parameters ends.
bool EndsParameterRun(ZParameterBase& p) {
  auto* parameter = dynamic_cast<ZParameter*>(&p);
  if (parameter == nullptr || (parameter->GuiFlags() & ZParameter::kGuiStartsGroup) == 0) return false;
  const int32_t kind = parameter->GetKind();
  if (kind == 8) return true;
  if (kind != 7) return false;
  auto* section = dynamic_cast<ZByteSwitchParameter*>(parameter);
  // A kind 7 parameter of another class has no section options to ask, so it ends the run too.
  return section == nullptr || (section->SectionOptions() & ZByteSwitchParameter::kKeepsCollapseState) == 0;
}

}  // namespace

ZPresetable::ZPresetable(const ZPluginCreationRecord& record)
    : ownSettingsLock_(std::make_unique<ZPluginLock>()),
      ownProcessingLock_(std::make_unique<ZPluginLock>()),
      settingsLock_(ownSettingsLock_.get()),
      processingLock_(ownProcessingLock_.get()),
      module_(record.module),
      firstName_(record.firstName),
      secondName_(record.secondName) {
  descriptionStorage_.name = record.firstName;
  // A virtual call during construction reaches this class's version, not an override in a derived
  // class.
  SetSettingsTag(record.firstName);
  secondNameCopy_ = record.secondName;
}

ZPresetable::~ZPresetable() {
  for (ExtensionSlot& slot : extensions_) delete slot.owned;
}

void ZPresetable::StoreIdMarker(ZStoreContext& context) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    node.SetAttribute(kIdMarkerKey, ZVariant(ZString("1")));
    return;
  }
  const int32_t marker = node.HasAttribute(kIdMarkerKey) ? node.GetAttribute().GetInt32() : 0;
  // Cleared explicitly as well as set, because the context may arrive with the flag on: a stored 3
  // sets it, a 2 clears it.
  if ((marker & 1) != 0)
    context.flags |= ZStoreContext::kHashPrefix;
  else
    context.flags = static_cast<uint8_t>(context.flags & ~ZStoreContext::kHashPrefix);
}

void ZPresetable::Store(const ZStoreContext& target) {
  ZStoreContext context = target;
  StoreIdMarker(context);
  for (ZParameterBase* parameter : ownParameters_)
    if (parameter->IsStored()) parameter->Store(context, false);
}

bool ZPresetable::StoreParameterRun(ZParameterBase* first, const ZStoreContext& target) {
  ZStoreContext context = target;
  StoreIdMarker(context);
  size_t i = 0;
  while (i < ownParameters_.size() && ownParameters_[i] != first) ++i;
  if (i == ownParameters_.size()) return false;
  // Read only after the search, so a pointer that is not in the list is never dereferenced.
  const bool passForce = first->HasOptionFlag(ZParameterBase::kOptionGroupForce);
  // IsStored is not asked here, unlike in Store. With A, B, C, D where A and C start groups and C
  // is of kind 8, a call for A stores A and B, and a call for B stores B alone.
  for (size_t j = i; j < ownParameters_.size(); ++j) {
    ZParameterBase& p = *ownParameters_[j];
    if (j > i && EndsParameterRun(p)) break;
    p.Store(context, passForce && p.HasOptionFlag(ZParameterBase::kOptionGroupForce));
  }
  return true;
}

void ZPresetable::SetMarksOwnerDirty(bool on) {
  for (ZParameterBase* parameter : ownParameters_) parameter->ChangeHostFlag(ZParameterBase::kHostMarksOwnerChanged, on);
}

void ZPresetable::ClearParameterList() {
  ownParameters_.clear();
  // clear alone keeps the vector's capacity.
  ownParameters_.shrink_to_fit();
}

void ZPresetable::SetSettingsTag(const ZString& name) {
  // "My Synth-2" gives "MySynth2settings"; a name without letters or digits gives just "settings".
  ZString tag(name);
  tag.KeepAlphanumeric();
  tag.Append(ZString("settings"));
  settingsTag_ = tag;
}

void ZPresetable::UseLocksOf(ZPresetable& other) {
  // Takes the locks other uses now, borrowed or its own, and does not follow later changes. They
  // are not owned here, so they must outlive their use by this object.
  settingsLock_ = other.settingsLock_;
  processingLock_ = other.processingLock_;
}

void ZPresetable::CreateOwnLocks() {
  auto settings = std::make_unique<ZPluginLock>();
  auto processing = std::make_unique<ZPluginLock>();
  settingsLock_ = settings.get();
  processingLock_ = processing.get();
  // An earlier own pair is destroyed by these moves, after the pointers have left it. No thread
  // may hold it then, and objects that borrowed it must have been given other locks before.
  ownSettingsLock_ = std::move(settings);
  ownProcessingLock_ = std::move(processing);
}

bool ZPresetable::AdoptExtension(int32_t key, ZOwnedObject* object) {
  for (ExtensionSlot& slot : extensions_) {
    if (slot.kind == 0) {
      slot.key = key;
      slot.kind = 2;
      slot.object = object;
      slot.owned = object;
      return true;
    }
  }
  // Ownership passes in even on failure, so the caller must not touch the object after false. Keys
  // are not compared: adopting the same key twice takes two slots.
  delete object;
  return false;
}
