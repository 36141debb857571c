// A settings node through a real document: written as XML text or in the
// ZBX form, read back by the reader of every form; and XML text parsed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"

namespace testsupport {

enum class DocumentForm { kXml, kZbx };

inline const char* FormName(DocumentForm form) { return form == DocumentForm::kXml ? "XML" : "ZBX"; }

// The document's bytes in the form.
inline std::vector<uint8_t> DocumentBytes(const ZDataNode& node, DocumentForm form) {
  ZBlockStream stream;
  if (form == DocumentForm::kXml) {
    node.SaveXml(stream, false);
  } else {
    node.SaveZbx(stream, false);
  }
  return std::vector<uint8_t>(stream.Data(), stream.Data() + stream.GetSize());
}

inline void LoadDocument(ZDataNode& node, const void* bytes, int64_t size) {
  ZBlockStream stream;
  stream.Write(bytes, size);
  stream.Seek(0, kSeekStart);
  node.LoadFromStream(stream);
}

// The node written in the form and read back into out.
inline void ThroughDocument(const ZDataNode& node, DocumentForm form, ZDataNode& out) {
  const std::vector<uint8_t> bytes = DocumentBytes(node, form);
  LoadDocument(out, bytes.data(), static_cast<int64_t>(bytes.size()));
}

inline void ParseXml(ZDataNode& node, const std::string& xml) {
  LoadDocument(node, xml.data(), static_cast<int64_t>(xml.size()));
}

}  // namespace testsupport
