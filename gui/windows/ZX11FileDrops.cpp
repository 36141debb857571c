// Files dropped on the X11 window system's windows: a minimal XDND target
// (version 5, "text/uri-list"). The names come from another program, so
// only file URIs of this machine are taken, decoded, and none that is cut
// or carries a NUL.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "gui/windows/ZWindowClient.h"
#include "gui/windows/ZX11UiLockCheck.h"
#include "gui/windows/ZX11WindowData.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "system/ZFile.h"
#include "system/ZPlatformText.h"

namespace {

// A drop is a conversation with the source program: the enter, position and drop messages each
// record its window in dropSource_, and the drop message requests the data. The answer comes later
// as a selection event, which HandleDropData reads, turns into local paths and offers to the
// control. FinishDrop then reports the result and zeroes dropSource_, so a nonzero value means a
// source that is still owed an ending.
constexpr long kXdndVersion = 5;
constexpr size_t kMaxDroppedName = 1024;  // characters, as the platform's buffer held

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decoding; false for a broken escape.
bool PercentDecode(const std::string& in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    // Both digits must exist: "%4" fails here, while "%41" passes with its last digit as the final
    // character.
    if (i + 2 >= in.size()) return false;
    const int high = HexValue(in[i + 1]);
    const int low = HexValue(in[i + 2]);
    if (high < 0 || low < 0) return false;
    out += static_cast<char>(high * 16 + low);
    // Steps over both digits so decoded text is never decoded again: "%2541" gives "%41", not "A".
    i += 2;
  }
  return true;
}

// 0 when the control has no window data, or no window in it yet.
Window DropWindowOf(ZControl& control) {
  auto* data = static_cast<ZX11WindowData*>(
      ZWindowClient::Of(control).ClientPlatformData().FindObject(ZWindowSystem::kWindowDataTag));
  return data != nullptr ? static_cast<Window>(data->Window) : 0;
}

void SendDropMessage(Display* display, Window source, const char* type, Window ours, long a, long b) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = source;
  e.xclient.message_type = XInternAtom(display, type, False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(ours);
  e.xclient.data.l[1] = a;
  // In an XdndStatus these two zeros are an empty rectangle, so the source keeps reporting each
  // pointer move.
  e.xclient.data.l[2] = 0;
  e.xclient.data.l[3] = 0;
  e.xclient.data.l[4] = b;
  XSendEvent(display, source, False, NoEventMask, &e);
  XFlush(display);
}

}  // namespace

std::vector<ZString> ZX11WindowSystem::LocalPathsOfUriList(const std::string& list, const std::string& hostName) {
  std::vector<ZString> paths;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    std::string line = list.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    static const std::string kScheme = "file://";
    if (line.compare(0, kScheme.size(), kScheme) != 0) continue;
    const size_t slash = line.find('/', kScheme.size());
    if (slash == std::string::npos) continue;
    const std::string host = line.substr(kScheme.size(), slash - kScheme.size());
    if (!host.empty() && host != "localhost" && host != hostName) continue;
    std::string path;
    if (!PercentDecode(line.substr(slash), path)) continue;
    // Tested after decoding, because "%00" becomes a NUL only then.
    if (path.find('\0') != std::string::npos) continue;
    const ZString name = zplatform::FromUtf8(path);
    // Too long a name is dropped whole, since a shortened one could name another file.
    if (static_cast<size_t>(name.Length()) > kMaxDroppedName) continue;
    paths.push_back(ZFile::NormalizePath(name));
  }
  return paths;
}

void ZX11WindowSystem::SetAcceptsFiles(ZControl& control, bool accepts) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "SetAcceptsFiles");
  const Window window = DropWindowOf(control);
  if (display_ == nullptr || window == 0) return;
  const Atom aware = XInternAtom(display_, "XdndAware", False);
  if (accepts) {
    // Xlib takes format 32 data as an array of long, even where long has 64 bits.
    const long version = kXdndVersion;
    XChangeProperty(display_, window, aware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
  } else {
    XDeleteProperty(display_, window, aware);
  }
}

// True means the message belonged to the drop protocol and is used up.
bool ZX11WindowSystem::HandleDropMessage(ZControl& control, XEvent& event) {
  const XClientMessageEvent& m = event.xclient;
  const Atom type = m.message_type;
  const Window ours = DropWindowOf(control);
  if (type == XInternAtom(display_, "XdndEnter", False)) {
    dropSource_ = static_cast<uint64_t>(m.data.l[0]);
    return true;
  }
  if (type == XInternAtom(display_, "XdndLeave", False)) {
    // With no source recorded, a late selection answer is ignored by HandleDropData.
    dropSource_ = 0;
    return true;
  }
  if (type == XInternAtom(display_, "XdndPosition", False)) {
    dropSource_ = static_cast<uint64_t>(m.data.l[0]);
    const bool accepts = ZWindowClient::Of(control).AcceptsFiles;
    // A refusal is answered too, as the source waits for a status after its position message.
    SendDropMessage(display_, static_cast<Window>(dropSource_), "XdndStatus", ours, accepts ? 1 : 0,
                    accepts ? static_cast<long>(XInternAtom(display_, "XdndActionCopy", False)) : 0);
    return true;
  }
  if (type == XInternAtom(display_, "XdndDrop", False)) {
    dropSource_ = static_cast<uint64_t>(m.data.l[0]);
    if (!ZWindowClient::Of(control).AcceptsFiles) {
      FinishDrop(ours, false);
      return true;
    }
    // Only a request: the source writes the list into the named property of our window and a
    // SelectionNotify follows. The time passed is the one the drop message carried.
    XConvertSelection(display_, XInternAtom(display_, "XdndSelection", False),
                      XInternAtom(display_, "text/uri-list", False), XInternAtom(display_, "SOLMERION_DROP", False),
                      ours, static_cast<Time>(m.data.l[2]));
    XFlush(display_);
    return true;
  }
  return false;
}

void ZX11WindowSystem::HandleDropData(ZControl& control, XEvent& event) {
  const XSelectionEvent& s = event.xselection;
  if (s.selection != XInternAtom(display_, "XdndSelection", False) || dropSource_ == 0) return;
  bool accepted = false;
  // None means the source could not convert the data; the drop still has to be finished, as not
  // accepted.
  if (s.property != None) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    // The length counts 32-bit units, so this asks for the whole property; True deletes it once
    // read to its end.
    if (XGetWindowProperty(display_, s.requestor, s.property, 0, LONG_MAX / 4, True, AnyPropertyType, &type, &format,
                           &count, &after, &value) == Success &&
        value != nullptr && format == 8) {
      // Built with the count, so a NUL inside the data does not cut the list.
      const std::string list(reinterpret_cast<const char*>(value), count);
      char host[HOST_NAME_MAX + 1] = {};
      // One byte less than the zeroed buffer, so the name stays terminated even if cut.
      gethostname(host, sizeof host - 1);
      const std::vector<ZString> paths = LocalPathsOfUriList(list, host);
      accepted = !paths.empty() && ZWindowClient::Of(control).DropClientFiles(paths);
    }
    if (value != nullptr) XFree(value);
  }
  // The requestor is our window (the conversion asked for it): the files'
  // handler may have deleted the control.
  FinishDrop(s.requestor, accepted);
}

void ZX11WindowSystem::FinishDrop(uint64_t ours, bool accepted) {
  if (dropSource_ == 0) return;
  SendDropMessage(display_, static_cast<Window>(dropSource_), "XdndFinished", static_cast<Window>(ours), accepted ? 1 : 0,
                  accepted ? static_cast<long>(XInternAtom(display_, "XdndActionCopy", False)) : 0);
  // Cleared only after sending, which needs the window; a second call for the same drop then sends
  // nothing.
  dropSource_ = 0;
}
