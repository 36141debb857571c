#include "gui/files/ZDirectorySettings.h"

#include <cmath>

#include "core/ZException.h"
#include "gui/ZControlContent.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFile.h"
#include "system/ZVariant.h"

int32_t ZDirectorySettings::FontIndexOf(const ZString& keyword) {
  if (keyword.IsEmpty()) return 0;
  const int32_t index = ZControlContent::FontIndexOf(keyword);
  return index < 0 ? 0 : index;
}

int8_t ZDirectorySettings::PriorityOfText(const ZString& text) {
  int32_t at = 0;
  const bool negative = text.Length() > 0 && text.At(0) == u'-';
  if (negative) at = 1;
  // Eight bits, wrapping: the rank a signed byte holds.
  uint8_t value = 0;
  for (; at < text.Length() && text.At(at) >= u'0' && text.At(at) <= u'9'; ++at)
    value = static_cast<uint8_t>(value * 10 + (text.At(at) - u'0'));
  if (negative) value = static_cast<uint8_t>(-value);
  return static_cast<int8_t>(value);
}

int8_t ZDirectorySettings::PriorityOf(const ZVariant& value) {
  switch (value.GetType()) {
    case ZVariant::kText:
      return PriorityOfText(value.GetString());
    case ZVariant::kInt8:
      return static_cast<int8_t>(value.GetInt64());
    case ZVariant::kFloat:
    case ZVariant::kDouble:
      return std::fabs(value.GetDouble()) >= 1e-10 ? 1 : 0;
    case ZVariant::kBuffer:
      return 0;
    default:
      return value.GetInt64() != 0 ? 1 : 0;
  }
}

void ZDirectorySettings::Read(const ZString& folder, int32_t& fontIndex, int8_t& priority) {
  try {
    // A drive that does not answer is never probed further.
    if (!ZFile::DirectoryAvailable(folder)) return;
    const ZString path = ZFile::JoinPath(folder, ZString(".dirsettings"));
    if (!ZFile::FileExists(path)) return;
    // Outside input read for every listed folder: a large file is not
    // loaded, one that unfolds beyond the same size is dropped.
    if (ZFile::GetFileSize(path) > kMaxBytes) return;
    ZDataNode document;
    document.LoadFromFile(path, kMaxBytes);
    if (ZDocumentLimits::LastInflatedBytes() > kMaxBytes) return;
    if (document.HasAttribute(ZHashedName("font"))) fontIndex = FontIndexOf(document.GetAttribute().GetString());
    if (document.HasAttribute(ZHashedName("priority"))) priority = PriorityOf(document.GetAttribute());
  } catch (const ZException&) {
    // Unreadable or malformed: what was read stays, nothing is shown.
  } catch (...) {
    ZReportSystemException("Load directory settings");
  }
}
