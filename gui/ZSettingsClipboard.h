// Settings documents through the clipboard, as code below the GUI (the
// preset manager) uses it. The GUI installs the system clipboard's
// operations while its singleton lives (gui/windows/ZClipboard.h:
// CopySettingsToClipboard, PasteSettingsFromClipboard); until then one
// process-wide text serves, which the instances in one host share.
//
//   Copy(document, compact)  the document as "$" text (compact) or as XML
//   Paste(document)          the clipboard's document into `document`, any
//                            stored form, bounded by the text's size; an
//                            empty text clears it; a failure raises the
//                            reader's or the clipboard's ZException, and
//                            the caller's document is then left as it was
//
// User-interface thread only; they allocate.
#pragma once

#include <string>
#include <string_view>

#include "core/ZString.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "system/ZPlatformText.h"

class ZSettingsClipboard {
 public:
  struct Hooks {
    void (*copy)(const ZDataNode& document, bool compact);
    void (*paste)(ZDataNode& document);
  };

  // The system clipboard's operations, or null for the process-wide text.
  static void Install(const Hooks* hooks) { hooks_ = hooks; }

  static void Copy(const ZDataNode& document, bool compact) {
    if (hooks_ != nullptr) {
      hooks_->copy(document, compact);
      return;
    }
    if (compact) {
      ProcessText() = document.SaveToText();
      return;
    }
    ZBlockStream xml;
    document.SaveXml(xml, false);
    ProcessText() = zplatform::FromUtf8(
        std::string_view(reinterpret_cast<const char*>(xml.Data()), static_cast<size_t>(xml.GetSize())));
  }

  static void Paste(ZDataNode& document) {
    if (hooks_ != nullptr) {
      hooks_->paste(document);
      return;
    }
    const ZString text = ProcessText();
    if (text.IsEmpty()) {
      document.Clear();
      return;
    }
    const std::string bytes = zplatform::ToUtf8(text);
    ZBlockStream stream;
    stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Loaded apart: the document changes only once the whole text is in.
    ZDataNode scratch;
    scratch.LoadFromStream(stream, static_cast<int64_t>(bytes.size()));
    document.Assign(scratch);
  }

  // The process-wide text itself: what a copy leaves while no system
  // clipboard is installed, and what a paste then reads.
  static const ZString& GetText() { return ProcessText(); }
  static void PutText(const ZString& text) { ProcessText() = text; }

 private:
  static ZString& ProcessText() {
    static ZString text;
    return text;
  }
  static inline const Hooks* hooks_ = nullptr;
};
