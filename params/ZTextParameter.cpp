/*
 * Holds a text and its default under one lock, and hands out copies so that callers never keep a
 * reference into guarded data. SetText publishes an edit, while Init and Store replace the text
 * silently.
 */
#include "params/ZTextParameter.h"

#include "settings/ZSettingsNode.h"

void ZTextParameter::Init(ZParameterHost* owner, const ZString& name, const ZString& id, const ZString& help,
                          const ZString& defaultText) {
  ZParameter::Init(owner, name, id, help);
  ChangeHostFlag(kHostStepped, true);
  ChangeHostFlag(kHostUnregistered, true);
  ZLockRefGuard guard(lock_);
  default_ = defaultText;
  text_ = defaultText;
}

ZString ZTextParameter::Text() const {
  ZLockRefGuard guard(lock_);
  return text_;
}

ZString ZTextParameter::DefaultText() const {
  ZLockRefGuard guard(lock_);
  return default_;
}

bool ZTextParameter::SetText(const ZString& text) {
  {
    // The inner block ends the lock before NotifyChanged, so a listener that calls Text does not
    // run with this lock held.
    ZLockRefGuard guard(lock_);
    if (text_ == text) return false;
    text_ = text;
  }
  NotifyChanged(true, false, true);
  return true;
}

void ZTextParameter::Store(const ZStoreContext& context, bool force) {
  if (!IsStored() || context.node == nullptr) return;
  ZDataNode& node = *context.node;
  // Saving always uses the prefixed key; loading uses the prefix only if the context has it.
  const ZHashedName key(MakeStoreKey(context.IsSaving() || context.HasHashPrefix(), force));
  ZLockRefGuard guard(lock_);
  if (context.IsSaving()) {
    node.SetAttribute(key, ZVariant(text_));
    return;
  }
  text_ = node.GetAttributeText(key, default_);
}
