// The system clipboard on X11: the CLIPBOARD selection, the platform side
// of ZClipboard, owned by the X11 window system (on its connection, under
// the global GUI lock).
//
// Formats: the Unicode text travels as UTF8_STRING (also offered as
// "text/plain;charset=utf-8"), the 8-bit text as STRING (byte for
// character). Copying takes CLIPBOARD with an unmapped background window
// and keeps the bytes in a store that answers every request (TARGETS and
// TIMESTAMP too) until another client takes the selection; a paste while
// we own it reads the store. Otherwise a paste asks the owner
// (XConvertSelection) and waits at most 2 s for each answer, handling only
// selection events meanwhile (every other event stays queued), the
// incremental (INCR) transfer included.
//
//   no owner, or the owner refuses the format   kNoData
//   no answer within 2 s, or a broken answer    kAccessFailed
//   more than the paste's limit                 kMemoryFailed, before
//                                               anything is allocated
//
// On shutdown while it owns CLIPBOARD, a running clipboard manager is asked
// to keep the content (SAVE_TARGETS), and served, for at most 2 s.
// Answers to other clients go out whenever selection events are served:
// in any message loop, and at each GUI tick (ServeSelectionEvents).
#pragma once

#include <cstdint>

#include "core/ZBuffer.h"
#include "gui/windows/ZClipboard.h"

struct _XDisplay;
union _XEvent;

class ZX11Clipboard final : public ZClipboardPlatform {
 public:
  explicit ZX11Clipboard(_XDisplay* display);
  // Hands the content to a clipboard manager when it owns it; then
  // destroys its window.
  ~ZX11Clipboard();
  ZX11Clipboard(const ZX11Clipboard&) = delete;
  ZX11Clipboard& operator=(const ZX11Clipboard&) = delete;

  void PutData(int32_t format, ZBuffer data) override;
  void GetData(int32_t format, ZBuffer& data, int64_t maxBytes) override;

  // An event of the connection: true when it was the clipboard's.
  bool HandleEvent(_XEvent& event);
  // Answers the selection events waiting on the connection (none when the
  // clipboard has no window yet: no X call then).
  void ServeSelectionEvents();

  // Whether CLIPBOARD is ours now (the store answers).
  bool OwnsSelection() const;

 private:
  struct Atoms;
  void EnsureWindow();
  uint64_t ServerTime();
  // The next event for the window that the filter accepts, serving the
  // requests to us meanwhile; false after 2 s without one.
  bool WaitFor(int type, uint64_t atom, _XEvent& event);
  void AnswerRequest(_XEvent& event);
  // Reads (and deletes) the property the owner wrote, INCR included.
  void ReadTransfer(uint64_t property, ZBuffer& bytes, int64_t maxBytes);
  bool Convert(uint64_t target, ZBuffer& bytes, int64_t maxBytes);
  void HandToManager();

  _XDisplay* display_;
  Atoms* atoms_;
  uint64_t window_ = 0;
  uint64_t ownedSince_ = 0;  // the server time we took CLIPBOARD at
  int32_t storeFormat_ = 0;  // 0: nothing stored
  ZBuffer store_;            // the bytes as the framework handed them
};
