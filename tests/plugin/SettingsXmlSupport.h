// Round trips of settings nodes through real XML text, for the plug-in's
// settings tests.
#pragma once

#include <memory>
#include <string>

#include "core/ZUTF8.h"
#include "params/ZStoreContext.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "system/ZVariant.h"

namespace settingsxml {

inline std::string ToXml(const ZDataNode& node) {
  ZBlockStream stream;
  node.SaveXml(stream, false, false);
  return std::string(reinterpret_cast<const char*>(stream.Data()), static_cast<size_t>(stream.GetSize()));
}

inline std::unique_ptr<ZDataNode> FromXml(const std::string& text) {
  auto node = std::make_unique<ZDataNode>();
  ZBlockStream stream;
  stream.Attach(text.data(), static_cast<int64_t>(text.size()));
  node->LoadFromStream(stream);
  return node;
}

inline ZStoreContext Writing(ZDataNode& node) {
  ZStoreContext context;
  context.flags = ZStoreContext::kSaving | ZStoreContext::kHashPrefix;
  context.node = &node;
  return context;
}

inline ZStoreContext Reading(ZDataNode& node) {
  ZStoreContext context;
  context.flags = ZStoreContext::kHashPrefix;
  context.node = &node;
  return context;
}

inline std::string Utf8(const ZString& text) {
  const ZBuffer bytes = ConvertToUTF8(text, false);
  return std::string(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Size()));
}

inline bool Has(const ZDataNode& node, const char* key) { return node.HasAttribute(ZHashedName(key)); }

inline std::string Text(ZDataNode& node, const char* key) {
  return node.HasAttribute(ZHashedName(key)) ? Utf8(node.GetAttribute().GetString()) : std::string("<missing>");
}

enum class Form { kZbx, kXml };

// The document written out in the form and read back by the loader that
// accepts every stored form.
inline std::unique_ptr<ZDataNode> Through(const ZDataNode& node, Form form) {
  ZBlockStream stream;
  if (form == Form::kZbx)
    node.SaveZbx(stream, false);
  else
    node.SaveXml(stream, false);
  stream.Seek(0, 0);
  auto copy = std::make_unique<ZDataNode>();
  copy->LoadFromStream(stream);
  return copy;
}

// The node's attribute keys in order, separated by blanks.
inline std::string Keys(const ZDataNode& node) {
  std::string keys;
  for (const ZAttribute* a = node.Attributes().First(); a != nullptr; a = a->Next()) {
    if (!keys.empty()) keys += ' ';
    keys += Utf8(ZString(a->key.name));
  }
  return keys;
}

}  // namespace settingsxml
