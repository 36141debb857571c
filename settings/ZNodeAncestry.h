// Where a node stands in its tree, for the node's own code and the tree
// utilities.
//
//   zsettings::IsWithin(node, top)   true when node is top or lies below it
#pragma once

#include "settings/ZSettingsNode.h"

namespace zsettings {

inline bool IsWithin(const ZDataNode* node, const ZDataNode* top) {
  for (; node; node = node->Parent())
    if (node == top) return true;
  return false;
}

}  // namespace zsettings
