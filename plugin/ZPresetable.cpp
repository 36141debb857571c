#include "plugin/ZPresetable.h"

#include "params/ZOwnedObject.h"

ZPresetable::ZPresetable(const ZPluginCreationRecord& record)
    : ownSettingsLock_(std::make_unique<ZPluginLock>()),
      ownProcessingLock_(std::make_unique<ZPluginLock>()),
      settingsLock_(ownSettingsLock_.get()),
      processingLock_(ownProcessingLock_.get()),
      module_(record.module),
      firstName_(record.firstName),
      secondName_(record.secondName) {
  descriptionStorage_.name = record.firstName;
  SetSettingsTag(record.firstName);
  secondNameCopy_ = record.secondName;
}

ZPresetable::~ZPresetable() {
  for (ExtensionSlot& slot : extensions_) delete slot.owned;
}

void ZPresetable::Store(const ZStoreContext&) {}

void ZPresetable::SetSettingsTag(const ZString& name) {
  ZString tag(name);
  tag.KeepAlphanumeric();
  tag.Append(ZString("settings"));
  settingsTag_ = tag;
}

void ZPresetable::UseLocksOf(ZPresetable& other) {
  settingsLock_ = other.settingsLock_;
  processingLock_ = other.processingLock_;
}

void ZPresetable::CreateOwnLocks() {
  auto settings = std::make_unique<ZPluginLock>();
  auto processing = std::make_unique<ZPluginLock>();
  settingsLock_ = settings.get();
  processingLock_ = processing.get();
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
  delete object;
  return false;
}
