// Small readers the storage tests share: text between ZString and an ASCII
// std::string, a settings node's keys in order, and a file's bytes.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/ZString.h"
#include "settings/ZSettingsNode.h"

namespace testsupport {

// ASCII only: each UTF-16 unit becomes one char.
inline std::string Narrow(const ZString& text) {
  const std::u16string u = text.ToU16();
  return std::string(u.begin(), u.end());
}
inline ZString Wide(const std::string& text) { return ZString(std::u16string(text.begin(), text.end())); }

// Attribute names, then "<sub-item>" names, in order.
inline std::vector<std::string> NodeKeys(const ZDataNode& node) {
  std::vector<std::string> keys;
  for (const ZAttribute* a = node.Attributes().First(); a; a = a->Next()) keys.push_back(Narrow(ZString(a->key.name)));
  for (const ZDataNode* n = node.SubItems().First(); n; n = n->Next()) keys.push_back("<" + Narrow(n->Name()) + ">");
  return keys;
}

inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace testsupport
