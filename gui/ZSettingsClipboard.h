// Settings documents through the clipboard, as code below the GUI uses it.
//
//   CopySettingsToClipboard(document, compressed)
//       the document as "$" + base64 of its compressed form, or as XML
//       text, put on the clipboard
//   PasteSettingsFromClipboard(document)
//       the clipboard's text parsed into the document (any stored form,
//       bounded by the text's size); an empty text clears the document;
//       raises the reader's ZException for unreadable text
//   ZSettingsClipboard::Install  the window system's text clipboard, or
//       null for the process-wide text that serves until then (instances
//       in one host share it)
//
// User-interface thread only; they allocate.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ZString.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "system/ZPlatformText.h"

class ZSettingsClipboard {
 public:
  struct Hooks {
    void (*put)(const ZString& text);
    ZString (*get)();
  };

  static void Install(const Hooks* hooks) { hooks_ = hooks; }
  static void PutText(const ZString& text) {
    if (hooks_ != nullptr)
      hooks_->put(text);
    else
      ProcessText() = text;
  }
  static ZString GetText() { return hooks_ != nullptr ? hooks_->get() : ProcessText(); }

 private:
  static ZString& ProcessText() {
    static ZString text;
    return text;
  }
  static inline const Hooks* hooks_ = nullptr;
};

inline void CopySettingsToClipboard(const ZDataNode& document, bool compressed) {
  if (compressed) {
    ZSettingsClipboard::PutText(document.SaveToText());
    return;
  }
  ZBlockStream xml;
  document.SaveXml(xml, false);
  ZSettingsClipboard::PutText(
      zplatform::FromUtf8(std::string_view(reinterpret_cast<const char*>(xml.Data()), static_cast<size_t>(xml.GetSize()))));
}

inline void PasteSettingsFromClipboard(ZDataNode& document) {
  const ZString text = ZSettingsClipboard::GetText();
  if (text.IsEmpty()) {
    document.Clear();
    return;
  }
  const std::string bytes = zplatform::ToUtf8(text);
  ZBlockStream stream;
  stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  document.LoadFromStream(stream, static_cast<int64_t>(bytes.size()));
}
