#include "gui/windows/ZClipboard.h"

#include <cstring>

#include "core/ZException.h"
#include "core/ZSystemInfo.h"
#include "core/ZUTF8.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"

namespace {

ZClipboardPlatform& ClipboardPlatform() {
  ZClipboardPlatform* platform = ZClipboardPlatform::Current();
  if (platform == nullptr) ZClipboardPlatform::Raise(ZClipboardPlatform::kOpenFailed);
  return *platform;
}

// Bytes up to the first zero unit of the given width, or all of them.
int64_t TextBytesBeforeZero(const ZBuffer& data, int64_t unitBytes) {
  const int64_t units = data.Size() / unitBytes;
  const uint8_t* bytes = data.Data();
  for (int64_t i = 0; i < units; ++i) {
    bool zero = true;
    for (int64_t k = 0; k < unitBytes; ++k) zero = zero && bytes[i * unitBytes + k] == 0;
    if (zero) return i * unitBytes;
  }
  return units * unitBytes;
}

// A text of a length the text type holds; a longer one is no text this
// process can take from another program.
int32_t ClipboardTextLength(int64_t units) {
  if (units > (int64_t{1} << 28)) ZClipboardPlatform::Raise(ZClipboardPlatform::kMemoryFailed);
  return static_cast<int32_t>(units);
}

}  // namespace

void ZClipboardPlatform::Raise(Failure failure) {
  static constexpr const char* kTexts[] = {"Error opening system clipboard. ", "No data present in clipboard. ",
                                           "Error accessing system clipboard. ", "System memory error occurred. "};
  ZString message(kTexts[failure]);
  message.Append(GetSystemErrorText());
  throw ZException(message);
}

void CopyDataToClipboard(int32_t format, ZBuffer data) {
  if (data.Size() <= 0) return;
  ZClipboardPlatform& platform = ClipboardPlatform();
  // The platform keeps the bytes after this returns: never the lender's.
  if (data.IsBorrowed()) {
    ZBuffer own;
    own.Resize(data.Size());
    std::memcpy(own.Data(), data.Data(), static_cast<size_t>(data.Size()));
    data = std::move(own);
  }
  platform.PutData(format, std::move(data));
}

void PasteDataFromClipboard(int32_t format, ZBuffer& data) {
  ClipboardPlatform().GetData(format, data, ZDocumentLimits::MaxBytes());
}

void CopyTextToClipboard(const ZString& text) { CopyDataToClipboard(kClipboardUnicodeText, text.ToUTF16Buffer(true)); }

ZString GetClipboardText() {
  ZBuffer data;
  try {
    PasteDataFromClipboard(kClipboardUnicodeText, data);
    const int64_t bytes = TextBytesBeforeZero(data, 2);
    const int32_t n = ClipboardTextLength(bytes / 2);
    ZString text;
    if (n == 0) return text;
    text.Reserve(n);
    std::memcpy(text.MutableData(), data.Data(), static_cast<size_t>(n) * 2);
    text.SetLength(n);
    return text;
  } catch (const ZException&) {
    // No Unicode text: the 8-bit one, whose failure is the caller's.
  }
  PasteDataFromClipboard(kClipboardText, data);
  const int32_t n = ClipboardTextLength(TextBytesBeforeZero(data, 1));
  return ZString::FromCString(reinterpret_cast<const char*>(data.Data()), n);
}

void CopySettingsToClipboard(const ZDataNode& node, bool compact) {
  if (compact) {
    CopyTextToClipboard(node.SaveToText());
    return;
  }
  ZBlockStream stream;
  node.SaveXml(stream, false);
  CopyTextToClipboard(ConvertFromUTF8(stream.Data(), stream.GetSize()));
}

void PasteSettingsFromClipboard(ZDataNode& node) {
  const ZString text = GetClipboardText();
  if (text.IsEmpty()) {
    node.Clear();
    return;
  }
  const ZBuffer bytes = ConvertToUTF8(text, false);
  ZBlockStream stream;
  stream.AttachBuffer(bytes);
  // Loaded apart: the target changes only once the whole document is in.
  // The text's own size bounds what a compressed form may unfold to.
  ZDataNode scratch;
  scratch.LoadFromStream(stream, bytes.Size());
  node.Assign(scratch);
}
