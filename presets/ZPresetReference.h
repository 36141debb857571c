// The preset an owner applied last, as its own settings keep it: the
// preset's name and its identity path in the set (directory names and the
// preset's name joined by '~', or "~" and a list position). Both empty when
// none.
//
//   Store  saving: "CurrentPresetID" = the path, only when it is not
//          empty (the name is never written); loading: the path from
//          "CurrentPresetID" (empty without it), the name from
//          "CurrentPresetName" when present, else the path's text after
//          its last '~' (the whole path without one)
//
// Store is virtual, and defined here, so that owners in lower libraries
// call it through the manager without linking presets. User-interface
// thread, under the plug-in's locks.
#pragma once

#include "core/ZString.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"

class ZPresetReference {
 public:
  virtual ~ZPresetReference() = default;
  virtual void Store(const ZStoreContext& context);
  void Clear() {
    Name = ZString();
    Path = ZString();
  }

  ZString Name;
  ZString Path;
};

inline void ZPresetReference::Store(const ZStoreContext& context) {
  if (context.node == nullptr) return;
  ZDataNode& node = *context.node;
  const ZHashedName idKey("CurrentPresetID");
  if (context.IsSaving()) {
    if (!Path.IsEmpty()) node.SetAttribute(idKey, ZVariant(Path));
    return;
  }
  Path = node.HasAttribute(idKey) ? node.GetAttribute().GetString() : ZString();
  const ZHashedName nameKey("CurrentPresetName");
  if (node.HasAttribute(nameKey)) {
    Name = node.GetAttribute().GetString();
    return;
  }
  int32_t cut = Path.Length() - 1;
  while (cut >= 0 && Path.At(cut) != u'~') --cut;
  Name = cut >= 0 ? Path.Mid(cut + 1, ZString::kWhole) : Path;
}
