// Loading and saving whole settings documents in any stored form.
#include "core/ZException.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZZbxAttempt.h"
#include "system/ZBase64.h"
#include "system/ZBlockStream.h"
#include "system/ZFileStream.h"
#include "system/ZStream.h"

namespace {

int64_t PositionOrZero(ZStream& stream) {
  try {
    return stream.GetPosition();
  } catch (const ZException&) {
    return 0;
  }
}

}  // namespace

void ZDataNode::LoadFromStream(ZStream& stream) {
  const int64_t position = PositionOrZero(stream);
  bool recognised = false;
  try {
    if (zbx::TryLoadFromStream(*this, stream, recognised)) return;
  } catch (const ZException&) {
    // A ZBX document that fails is damaged, not XML: its own error says why.
    if (recognised) throw;
  }
  stream.Seek(position, kSeekStart);
  try {
    LoadXmlFromStream(stream);
    return;
  } catch (const ZException&) {
    // Not XML either; the text form is tried next.
  }
  stream.Seek(position, kSeekStart);
  uint8_t first = 0;
  if (stream.Read(&first, 1) != 1) ZStream::RaiseStreamReadError();
  if (first != '$') {
    Clear();
    throw ZException(ZString("Invalid file contents. The data is in none of the stored forms of a settings document."),
                     kErrorReadWrite);
  }
  ZString text;
  stream.ReadTextLine(text);
  ZBlockStream decoded;
  Base64Decode(decoded, text, false);
  decoded.Seek(0, kSeekStart);
  LoadFromStream(decoded);
}

void ZDataNode::LoadFromFile(const ZString& path) {
  ZFileStream file(path, ZFileStream::kRead);
  LoadFromStream(file);
  file.Close();
}

void ZDataNode::SaveToFile(const ZString& path, bool compress) const {
  if (IsZbxDisabled()) {
    SaveXmlToFile(path, compress);
    return;
  }
  // The whole document is serialised before the file is touched.
  ZBlockStream document;
  SaveZbx(document, compress);
  ZFileStream file(path, ZFileStream::kWrite | ZFileStream::kCreate);
  file.Write(document.Data(), document.GetSize());
  file.Close();
}

void ZDataNode::SaveXmlToFile(const ZString& path, bool compress) const {
  ZFileStream file(path, ZFileStream::kWrite | ZFileStream::kCreate);
  SaveXml(file, compress);
  file.Close();
}

ZString ZDataNode::SaveToText() const {
  ZBlockStream document;
  SaveZbx(document, true);
  ZString text;
  Base64EncodeStream(document, text, true, true);
  return text;
}
