// The system clipboard: plain texts and whole settings documents.
//
// The framework's side is here; the platform's side (ZClipboardPlatform) is
// the window system's, which installs itself while it runs. Settings travel
// as text, in the compact "$" form or as XML; a paste accepts every form
// the settings loader knows.
//
//   CopyDataToClipboard       the bytes, in a format, replace the content
//                             (an empty buffer does nothing)
//   PasteDataFromClipboard    the content in a format, at most
//                             ZDocumentLimits::MaxBytes of it
//   CopyTextToClipboard       the text as UTF-16 with its zero character
//                             (the text's own copy operation)
//   GetClipboardText          the Unicode text up to its first zero (or the
//                             end), else the 8-bit text, byte for character
//   CopySettingsToClipboard   the node as "$" text (compact) or XML
//   PasteSettingsFromClipboard the node replaced by the clipboard's
//                             document; an empty text clears it
//
// Failures raise ZException: a fixed text followed by GetSystemErrorText
// ("Error opening system clipboard. ": no window system; "No data present
// in clipboard. ": nothing of the format; "Error accessing system
// clipboard. ": the platform failed or gave no answer; "System memory error
// occurred. ": the data is too large).
//
// The clipboard is another program's data: a paste is capped before
// anything is allocated for it, a compressed document may unfold only so
// far beyond its stored size, and a document that fails to load leaves the
// target node as it was.
//
// User-interface thread only (the window system's thread).
#pragma once

#include <atomic>
#include <cstdint>

#include "core/ZBuffer.h"
#include "core/ZString.h"

class ZDataNode;

// The platform's clipboard formats.
enum ZClipboardFormat : int32_t {
  kClipboardText = 1,          // 8-bit text ending with a zero byte
  kClipboardUnicodeText = 13,  // UTF-16 text ending with a zero character
};

class ZClipboardPlatform {
 public:
  enum Failure : int32_t {
    kOpenFailed,    // "Error opening system clipboard. "
    kNoData,        // "No data present in clipboard. "
    kAccessFailed,  // "Error accessing system clipboard. "
    kMemoryFailed,  // "System memory error occurred. "
  };
  // Raises the failure's text followed by the last system error's.
  [[noreturn]] static void Raise(Failure failure);

  // Takes the clipboard for these bytes in the format (owned by the
  // platform from then on). Raises through Raise.
  virtual void PutData(int32_t format, ZBuffer data) = 0;
  // The clipboard's data of the format. More than maxBytes raises
  // kMemoryFailed before anything is allocated for it.
  virtual void GetData(int32_t format, ZBuffer& data, int64_t maxBytes) = 0;

  // The installed platform, or null (no window system).
  static ZClipboardPlatform* Current() { return current_.load(std::memory_order_acquire); }
  static void Install(ZClipboardPlatform* platform) { current_.store(platform, std::memory_order_release); }

 protected:
  ZClipboardPlatform() = default;
  ~ZClipboardPlatform() = default;

 private:
  static inline std::atomic<ZClipboardPlatform*> current_{nullptr};
};

void CopyDataToClipboard(int32_t format, ZBuffer data);
void PasteDataFromClipboard(int32_t format, ZBuffer& data);
void CopyTextToClipboard(const ZString& text);
ZString GetClipboardText();
void CopySettingsToClipboard(const ZDataNode& node, bool compact);
void PasteSettingsFromClipboard(ZDataNode& node);
