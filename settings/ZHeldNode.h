// A settings node kept whole for an object that cannot read it yet (a
// time graph that the editor makes later): loading copies the node, saving
// writes the copy back under the saved node's own name, byte for byte as it
// was loaded; before any load a save writes nothing.
#pragma once

#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"

struct ZHeldNode {
  ZDataNode node;
  bool held = false;

  void Store(const ZStoreContext& context) {
    ZDataNode& target = *context.node;
    if (!context.IsSaving()) {
      node.Assign(target);
      held = true;
    } else if (held) {
      const ZString name = target.Name();
      target.Assign(node);
      target.SetName(name);
    }
  }
};
