// Reading the style sheet's keys: an attribute of a node as a number or a
// text, with the default when the node lacks it.
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "settings/ZSettingsNode.h"

namespace zstylesheet {

inline int32_t ReadInt(const ZDataNode& node, const char* key, int32_t fallback) {
  return node.HasAttribute(ZHashedName(key)) ? node.GetAttribute().GetInt32() : fallback;
}

inline double ReadDouble(const ZDataNode& node, const char* key, double fallback) {
  return node.HasAttribute(ZHashedName(key)) ? node.GetAttribute().GetDouble() : fallback;
}

inline float ReadFloat(const ZDataNode& node, const char* key, float fallback) {
  return node.HasAttribute(ZHashedName(key)) ? node.GetAttribute().GetFloat() : fallback;
}

inline ZString ReadText(const ZDataNode& node, const char* key) {
  return node.GetAttributeText(ZHashedName(key), ZString());
}

}  // namespace zstylesheet
