/*
 * Keeps one clipboard content and exchanges it with other X11 clients through a small window of
 * its own. PutData claims the selection and then stores the bytes; from then on HandleEvent
 * answers requests, called by ServeSelectionEvents or from inside a wait. GetData returns the
 * stored bytes while this window is the owner, and otherwise asks the owner with Convert and
 * collects the answer with ReadTransfer. Waits for other clients go through WaitFor, which keeps
 * serving requests meanwhile. A storeFormat_ of 0 means nothing is held, and ownedSince_ is the
 * server time of the claim.
 */
#include "gui/windows/ZX11Clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "core/ZString.h"
#include "core/ZUTF8.h"
#include "system/ZTickService.h"

namespace {

// Applies to one wait, not to a whole transfer: an incremental owner gets two seconds anew for the
// next chunk.
constexpr auto kSelectionPatience = std::chrono::seconds(2);

// The selection traffic of one window: what the clipboard takes off the
// queue (everything else stays there).
Bool IsSelectionEventOf(Display*, XEvent* event, XPointer window) {
  if (event->xany.window != reinterpret_cast<Window>(window)) return False;
  const int type = event->type;
  return type == SelectionRequest || type == SelectionClear || type == SelectionNotify || type == PropertyNotify
             ? True
             : False;
}

// The bytes a request to the server may carry, less room for its header.
int64_t MaxPropertyBytes(Display* display) {
  // Both limits come in units of four bytes, and the extended one is 0 when the server lacks big
  // requests. A plain limit of 65535 units gives 65535 * 4 - 256 = 261884 bytes.
  long units = XExtendedMaxRequestSize(display);
  if (units == 0) units = XMaxRequestSize(display);
  return static_cast<int64_t>(units) * 4 - 256;
}

// UTF-16 up to its first zero character (or its end) as UTF-8.
ZBuffer Utf16ToUtf8(const ZBuffer& utf16) {
  const auto* chars = reinterpret_cast<const char16_t*>(utf16.Data());
  const int64_t units = utf16.Size() / 2;
  int64_t n = 0;
  while (n < units && chars[n] != 0) ++n;
  return ConvertToUTF8(ZString(chars, static_cast<int32_t>(n)), false);
}

// The 8-bit text up to its first zero byte (or its end).
int64_t CStringBytes(const ZBuffer& bytes) {
  const void* zero = bytes.Size() > 0 ? std::memchr(bytes.Data(), 0, static_cast<size_t>(bytes.Size())) : nullptr;
  return zero != nullptr ? static_cast<const uint8_t*>(zero) - bytes.Data() : bytes.Size();
}

}  // namespace

struct ZX11Clipboard::Atoms {
  explicit Atoms(Display* display)
      : clipboard(XInternAtom(display, "CLIPBOARD", False)),
        targets(XInternAtom(display, "TARGETS", False)),
        timestamp(XInternAtom(display, "TIMESTAMP", False)),
        utf8(XInternAtom(display, "UTF8_STRING", False)),
        textPlainUtf8(XInternAtom(display, "text/plain;charset=utf-8", False)),
        incr(XInternAtom(display, "INCR", False)),
        manager(XInternAtom(display, "CLIPBOARD_MANAGER", False)),
        saveTargets(XInternAtom(display, "SAVE_TARGETS", False)),
        transfer(XInternAtom(display, "SOLMERION_SELECTION", False)) {}
  Atom clipboard, targets, timestamp, utf8, textPlainUtf8, incr, manager, saveTargets, transfer;
};

ZX11Clipboard::ZX11Clipboard(Display* display) : display_(display), atoms_(new Atoms(display)) {}

ZX11Clipboard::~ZX11Clipboard() {
  try {
    // Must come before the window goes: the manager fetches the content from us as the owner, and
    // destroying the window makes the server drop the ownership.
    HandToManager();
  } catch (...) {
    // The content goes with us: nothing else to do on the way out.
  }
  if (window_ != 0) {
    XDestroyWindow(display_, window_);
    XFlush(display_);
  }
  delete atoms_;
}

void ZX11Clipboard::EnsureWindow() {
  if (window_ != 0) return;
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  // ServerTime and incremental transfers wait for PropertyNotify, which the server reports for
  // this window because of this mask.
  attributes.event_mask = PropertyChangeMask;
  window_ = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                          CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
  if (window_ == 0) Raise(kOpenFailed);
}

bool ZX11Clipboard::OwnsSelection() const {
  // The server is asked as well, since another client may have taken the selection while its
  // SelectionClear still waits in the queue.
  return window_ != 0 && storeFormat_ != 0 && XGetSelectionOwner(display_, atoms_->clipboard) == window_;
}

uint64_t ZX11Clipboard::ServerTime() {
  // An empty append changes nothing but tells us the server's time.
  XChangeProperty(display_, window_, atoms_->transfer, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent event;
  if (!WaitFor(PropertyNotify, atoms_->transfer, event)) Raise(kAccessFailed);
  return event.xproperty.time;
}

bool ZX11Clipboard::WaitFor(int type, uint64_t atom, XEvent& event) {
  const auto end = std::chrono::steady_clock::now() + kSelectionPatience;
  for (;;) {
    // The queue is emptied before the poll, because events Xlib has already read from the
    // connection would not wake it.
    while (XCheckIfEvent(display_, &event, &IsSelectionEventOf, reinterpret_cast<XPointer>(window_))) {
      if (event.type == type) {
        if (type == SelectionNotify && event.xselection.selection == atom) return true;
        // The state matters because our own deletions of the property are reported under the same
        // atom and would otherwise end the wait too early.
        if (type == PropertyNotify && event.xproperty.atom == atom && event.xproperty.state == PropertyNewValue)
          return true;
      }
      // Whatever is not awaited is handled here, so a request that arrives during a wait is
      // answered and a lost ownership is noticed.
      HandleEvent(event);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // poll does not send what Xlib has buffered; without the flush the other side might not have
    // received our request yet.
    XFlush(display_);
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    // The + 1 makes up for the fraction cut off above: 1999.7 ms left becomes 1999, then 2000.
    poll(&connection, 1, static_cast<int>(left.count()) + 1);
  }
}

bool ZX11Clipboard::HandleEvent(XEvent& event) {
  if (window_ == 0 || event.xany.window != window_) return false;
  if (event.type == SelectionRequest) {
    AnswerRequest(event);
  } else if (event.type == SelectionClear && event.xselectionclear.selection == atoms_->clipboard) {
    // Another client has the clipboard now.
    storeFormat_ = 0;
    store_ = ZBuffer();
  }
  return true;
}

void ZX11Clipboard::ServeSelectionEvents() {
  if (window_ == 0) return;
  XEvent event;
  while (XCheckIfEvent(display_, &event, &IsSelectionEventOf, reinterpret_cast<XPointer>(window_)))
    HandleEvent(event);
}

void ZX11Clipboard::AnswerRequest(XEvent& event) {
  const XSelectionRequestEvent& request = event.xselectionrequest;
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = display_;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  // The reply starts as a refusal; a branch that has written the data puts the property in.
  reply.xselection.property = None;
  reply.xselection.time = request.time;
  // Clients of the old conventions name no property: the target then.
  const Atom property = request.property != None ? request.property : request.target;
  // A request dated before our claim was meant for the former owner and is refused: with
  // ownedSince_ at 5000, a time of 4990 fails and 5000 passes. CurrentTime carries no date and is
  // accepted.
  const bool ours = request.selection == atoms_->clipboard && storeFormat_ != 0 &&
                    (request.time == CurrentTime || request.time >= ownedSince_);
  if (ours) {
    const bool unicode = storeFormat_ == kClipboardUnicodeText;
    if (request.target == atoms_->targets) {
      std::vector<Atom> offered = {atoms_->targets, atoms_->timestamp};
      if (unicode) {
        offered.push_back(atoms_->utf8);
        offered.push_back(atoms_->textPlainUtf8);
      } else {
        offered.push_back(XA_STRING);
      }
      // Xlib takes format 32 data as an array of long, even where long has 64 bits. Atom has that
      // width, so the vector goes in as it is; the timestamp below is put in a long for the same
      // reason.
      XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered.data()), static_cast<int>(offered.size()));
      reply.xselection.property = property;
    } else if (request.target == atoms_->timestamp) {
      const long time = static_cast<long>(ownedSince_);
      XChangeProperty(display_, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&time), 1);
      reply.xselection.property = property;
    } else if ((unicode && (request.target == atoms_->utf8 || request.target == atoms_->textPlainUtf8)) ||
               (!unicode && request.target == XA_STRING)) {
      // Held in a local because bytes points into it until the property is written.
      const ZBuffer text = unicode ? Utf16ToUtf8(store_) : ZBuffer();
      const uint8_t* bytes = unicode ? text.Data() : store_.Data();
      const int64_t size = unicode ? text.Size() : CStringBytes(store_);
      // Beyond one request only an incremental transfer would do, which
      // this owner does not offer: the requestor hears a refusal.
      if (size <= MaxPropertyBytes(display_)) {
        XChangeProperty(display_, request.requestor, property, request.target, 8, PropModeReplace, bytes,
                        static_cast<int>(size));
        reply.xselection.property = property;
      }
    }
  }
  // Sent after the property is written, since the requestor reads it on this notice. With an empty
  // event mask the notice goes to the client that created the requestor window.
  XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
  XFlush(display_);
}

void ZX11Clipboard::ReadTransfer(uint64_t property, ZBuffer& bytes, int64_t maxBytes) {
  // One property read: its type and size first, the bytes (deleted as they
  // are read, which also tells an incremental owner to go on) after.
  const auto read = [this, property, maxBytes](std::vector<uint8_t>& into, Atom& type) {
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // Asking for zero units brings no data but returns the type and, in after, the full size in
    // bytes, so the limit can be checked before anything is copied.
    if (XGetWindowProperty(display_, window_, property, 0, 0, False, AnyPropertyType, &type, &format, &items, &after,
                           &data) != Success)
      Raise(kAccessFailed);
    if (data != nullptr) XFree(data);
    if (type == None) Raise(kAccessFailed);
    if (type == atoms_->incr) {
      // The announced size (a lower bound) is checked before anything comes.
      if (XGetWindowProperty(display_, window_, property, 0, 1, False, atoms_->incr, &type, &format, &items, &after,
                             &data) != Success)
        Raise(kAccessFailed);
      // Xlib delivers the 32-bit number in a long. The cast through uint32_t keeps large values
      // positive: 0xFFFFFFFF becomes 4294967295 and is held against the limit as such, not as -1.
      const int64_t announced = data != nullptr && items == 1 && format == 32
                                    ? static_cast<int64_t>(static_cast<uint32_t>(*reinterpret_cast<long*>(data)))
                                    : 0;
      if (data != nullptr) XFree(data);
      if (announced > maxBytes) {
        XDeleteProperty(display_, window_, property);
        Raise(kMemoryFailed);
      }
      return;
    }
    if (format != 8) {
      XDeleteProperty(display_, window_, property);
      Raise(kAccessFailed);
    }
    // maxBytes limits the sum of the chunks: with a limit of 100 and 80 received, a chunk of 30
    // exceeds the remaining 20 and ends the transfer.
    if (static_cast<int64_t>(after) > maxBytes - static_cast<int64_t>(into.size())) {
      XDeleteProperty(display_, window_, property);
      Raise(kMemoryFailed);
    }
    // The length counts four-byte units, rounded up: 10 bytes need 3. The server deletes the
    // property just when nothing of it is left unread, so too short a length would stall an
    // incremental owner.
    if (XGetWindowProperty(display_, window_, property, 0, static_cast<long>((after + 3) / 4), True, AnyPropertyType,
                           &type, &format, &items, &after, &data) != Success)
      Raise(kAccessFailed);
    if (data != nullptr) {
      into.insert(into.end(), data, data + items);
      XFree(data);
    }
  };
  std::vector<uint8_t> received;
  Atom type = None;
  read(received, type);
  if (type == atoms_->incr) {
    // Incremental: the owner writes chunk after chunk, each once we have
    // deleted the one before; an empty chunk ends it.
    XDeleteProperty(display_, window_, property);
    XFlush(display_);
    for (;;) {
      XEvent event;
      if (!WaitFor(PropertyNotify, property, event)) Raise(kAccessFailed);
      const size_t before = received.size();
      read(received, type);
      if (type == atoms_->incr) Raise(kAccessFailed);
      XFlush(display_);
      // No growth means the chunk was empty; reading it has also deleted the property, which
      // completes the exchange.
      if (received.size() == before) break;
    }
  }
  bytes.Resize(static_cast<int64_t>(received.size()));
  if (!received.empty()) std::memcpy(bytes.Data(), received.data(), received.size());
}

bool ZX11Clipboard::Convert(uint64_t target, ZBuffer& bytes, int64_t maxBytes) {
  // A value left over from an earlier transfer must not be taken for the answer.
  XDeleteProperty(display_, window_, atoms_->transfer);
  XConvertSelection(display_, atoms_->clipboard, target, atoms_->transfer, window_, CurrentTime);
  XEvent event;
  if (!WaitFor(SelectionNotify, atoms_->clipboard, event)) Raise(kAccessFailed);
  // False is a refusal of this target, so GetData can try another; no answer at all raises
  // instead.
  if (event.xselection.property == None) return false;
  ReadTransfer(atoms_->transfer, bytes, maxBytes);
  return true;
}

void ZX11Clipboard::PutData(int32_t format, ZBuffer data) {
  ZLockRefGuard ui(ZTickService::Lock());
  if (format != kClipboardText && format != kClipboardUnicodeText) Raise(kAccessFailed);
  EnsureWindow();
  const uint64_t time = ServerTime();
  XSetSelectionOwner(display_, atoms_->clipboard, window_, time);
  // XSetSelectionOwner reports no result, and the server ignores a claim dated before the last
  // change of owner. The new data is stored after this check, so a failed claim does not put it in
  // place.
  if (XGetSelectionOwner(display_, atoms_->clipboard) != window_) Raise(kAccessFailed);
  store_ = std::move(data);
  storeFormat_ = format;
  ownedSince_ = time;
}

void ZX11Clipboard::GetData(int32_t format, ZBuffer& data, int64_t maxBytes) {
  ZLockRefGuard ui(ZTickService::Lock());
  // Our own content comes straight from the store. The format must match exactly, as the two text
  // formats are not converted into each other here.
  if (OwnsSelection()) {
    if (format != storeFormat_) Raise(kNoData);
    if (store_.Size() > maxBytes) Raise(kMemoryFailed);
    data = store_;
    return;
  }
  if (XGetSelectionOwner(display_, atoms_->clipboard) == None) Raise(kNoData);
  EnsureWindow();
  ZBuffer bytes;
  if (format == kClipboardUnicodeText) {
    if (!Convert(atoms_->utf8, bytes, maxBytes) && !Convert(atoms_->textPlainUtf8, bytes, maxBytes)) Raise(kNoData);
    // The text's own characters are borrowed: copied before it goes.
    const ZString text = ConvertFromUTF8(bytes);
    const ZBuffer utf16 = text.ToUTF16Buffer(false);
    data.Resize(utf16.Size());
    if (utf16.Size() > 0) std::memcpy(data.Data(), utf16.Data(), static_cast<size_t>(utf16.Size()));
  } else if (format == kClipboardText) {
    if (!Convert(XA_STRING, bytes, maxBytes)) Raise(kNoData);
    data = std::move(bytes);
  } else {
    Raise(kNoData);
  }
}

void ZX11Clipboard::HandToManager() {
  if (!OwnsSelection()) return;
  if (XGetSelectionOwner(display_, atoms_->manager) == None) return;
  // No property is named, since the manager is to fetch the content and not to deliver any. The
  // result of the wait below is not looked at: if no answer comes, the destructor goes on after
  // two seconds.
  XConvertSelection(display_, atoms_->manager, atoms_->saveTargets, None, window_, CurrentTime);
  XEvent event;
  // The manager asks us for the content meanwhile (served in the wait).
  WaitFor(SelectionNotify, atoms_->manager, event);
}
