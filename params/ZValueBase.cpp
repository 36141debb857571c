/*
 * Stores a value part as text under its id and looks after the lifetime of its attached object.
 */
#include "params/ZValueBase.h"

#include "params/ZOwnedObject.h"
#include "settings/ZSettingsNode.h"

ZValueBase::~ZValueBase() {
  if (attachedKind_ == 2) delete attached_;
}

void ZValueBase::Attach(int32_t kind, ZOwnedObject* object) {
  // Attaching the same object again, even under another kind, must not delete it.
  if (attachedKind_ == 2 && attached_ != object) delete attached_;
  attachedKind_ = kind;
  attached_ = object;
}

void ZValueBase::Store(const ZStoreContext& context) {
  ZDataNode& node = *context.node;
  const ZHashedName key{ZString(id_)};
  if (context.IsSaving()) {
    if (!IsDefault()) node.SetAttribute(key, ZVariant(GetFullText()));
    return;
  }
  // GetAttribute takes no key and reads the one HasAttribute just found, so keep the calls
  // together.
  if (node.HasAttribute(key))
    SetFromText(node.GetAttribute().GetString());
  else
    ResetToDefault();
}

void ZValueBase::LoadId(const ZDataNode& node) {
  const ZHashedName key("id");
  if (node.HasAttribute(key)) id_ = ZTinyString(node.GetAttribute().GetString());
}
