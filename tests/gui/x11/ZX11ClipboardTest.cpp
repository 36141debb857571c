// The clipboard on X11 against a second X client of the test (its own
// connection and thread): what other programs get from us, what we get
// from them (8-bit, UTF-8, incremental), the failures a caller sees, and
// the hand-over to a clipboard manager when the GUI goes. The GUI is the
// real one: its tick, on the service thread, answers the other client.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "core/ZUTF8.h"
#include "gui/windows/ZClipboard.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZX11Clipboard.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBase64.h"
#include "system/ZPlatformText.h"
#include "system/ZTickService.h"
#include "tests/support/ZCompressedBomb.h"
#include "tests/support/ZGuiModuleScope.h"
#include "tests/support/ZResidentMemory.h"

namespace x11_clipboard_test {

namespace {

using namespace std::chrono_literals;

constexpr int64_t kMiB = int64_t{1} << 20;

// Passing False creates the atom when the server lacks it, so any valid name gets a number. Atom
// numbers belong to the server, not to a connection, which is why each peer and helper can intern
// or name them over its own display.
Atom Intern(Display* display, const char* name) { return XInternAtom(display, name, False); }

bool StartsWith(const ZString& text, const std::string& start) {
  return zplatform::ToUtf8(text).rfind(start, 0) == 0;
}

// Waits up to 10 s for an event of the window that the test wants.
template <typename Wanted>
bool NextEvent(Display* display, XEvent& event, Wanted wanted) {
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < end) {
    // Xlib may already have read events into its own queue, where poll on the socket can't see
    // them, so the queue is emptied before each wait. An event the predicate rejects is dropped,
    // not put back: a caller loses whatever else arrives on this connection meanwhile.
    while (XPending(display) > 0) {
      XNextEvent(display, &event);
      if (wanted(event)) return true;
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    // The wait is at most 10 ms, so the deadline above is looked at again even when the connection
    // stays quiet.
    poll(&connection, 1, 10);
  }
  return false;
}

// Another program's view of CLIPBOARD: a request for one target, read
// whole (INCR is not needed by these tests' reads). Null: refused.
std::optional<std::string> Fetch(const char* targetName) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return std::nullopt;
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const Atom property = Intern(display, "FETCHED");
  // The owner answers from the GUI's tick on the service thread while this thread waits, so the
  // request travels through the server as any other program's would.
  XConvertSelection(display, Intern(display, "CLIPBOARD"), Intern(display, targetName), property, window, CurrentTime);
  XFlush(display);
  XEvent event;
  std::optional<std::string> result;
  if (NextEvent(display, event, [](const XEvent& e) { return e.type == SelectionNotify; }) &&
      event.xselection.property != None) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // The length is counted in 32-bit units, so 1 << 24 allows 64 MiB in one read. True deletes
    // the property once it has been read to its end.
    XGetWindowProperty(display, window, property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &items, &after,
                       &data);
    // Xlib hands out format 32 items as an array of long, whatever the width of long. Where long
    // has 8 bytes, a TARGETS answer with 4 atoms gives a 32-byte string, which TargetNames walks
    // in the same steps.
    const size_t unit = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
    // An existing property of zero length still yields a non-null pointer, because Xlib allocates
    // one byte more than the data. An empty text therefore comes back as an empty string and stays
    // distinct from a refusal, which is null.
    if (data != nullptr) result = std::string(reinterpret_cast<const char*>(data), items * unit);
    if (data != nullptr) XFree(data);
  }
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return result;
}

// The target names of a TARGETS answer.
std::vector<std::string> TargetNames(const std::string& atoms) {
  Display* display = XOpenDisplay(nullptr);
  std::vector<std::string> names;
  for (size_t at = 0; at + sizeof(long) <= atoms.size(); at += sizeof(long)) {
    long atom = 0;
    // Copied out because the string's bytes carry no promise of being aligned for a long.
    std::memcpy(&atom, atoms.data() + at, sizeof atom);
    char* name = XGetAtomName(display, static_cast<Atom>(atom));
    names.emplace_back(name != nullptr ? name : "?");
    if (name != nullptr) XFree(name);
  }
  XCloseDisplay(display);
  // Sorted by byte value, so a comparison doesn't depend on the order in which the owner lists its
  // targets; capitals come before small letters.
  std::sort(names.begin(), names.end());
  return names;
}

// Another program owning a selection on a thread of its own: it offers
// the given targets (INCR in chunks when a chunk size is given), or never
// answers; as CLIPBOARD_MANAGER it saves CLIPBOARD's UTF-8 text when asked.
class Peer {
 public:
  // What the peer answers with. Silence wins over everything, then incrHint over incrChunk. A
  // target that is not in the map is refused, and TARGETS lists exactly the map's keys.
  struct Offer {
    std::map<std::string, std::string> targets;
    size_t incrChunk = 0;   // 0: each answer in one property
    int64_t incrHint = -1;  // an INCR announcing this size, then nothing
    bool silent = false;
  };

  // The display passes from this thread to the peer's: everything here is done before the thread
  // starts, and the destructor touches the display again only after joining it. So no two threads
  // use the connection at once. Without a display no thread starts and Ok() stays false.
  Peer(const char* selection, Offer offer) : offer_(std::move(offer)) {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display_, window_, PropertyChangeMask);
    selection_ = Intern(display_, selection);
    XSetSelectionOwner(display_, selection_, window_, CurrentTime);
    // Setting an owner reports no failure by itself, so the server is asked who owns the selection
    // now.
    owned_ = XGetSelectionOwner(display_, selection_) == window_;
    XSync(display_, False);
    thread_ = std::thread([this] { Run(); });
  }
  ~Peer() {
    stop_ = true;
    // Run sees the flag within a few milliseconds, unless it is inside SaveFrom, whose wait for an
    // answer can last up to 10 s.
    if (thread_.joinable()) thread_.join();
    if (display_ == nullptr) return;
    // Destroying the owning window leaves the selection without an owner. Tests rely on this to
    // start the next case, or to end, with an empty clipboard.
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  // Written before the thread starts and not after, so it needs no lock.
  bool Ok() const { return owned_; }
  std::optional<std::string> Saved() {
    std::lock_guard<std::mutex> guard(lock_);
    return saved_;
  }

 private:
  // One incremental answer in progress. It holds its own copy of the bytes and is found again by
  // requestor window and property; a finished one stays in the list, and its done flag keeps it
  // from matching a later transfer through the same property.
  struct Transfer {
    Window requestor;
    Atom property;
    Atom type;
    std::string bytes;
    size_t sent = 0;
    bool done = false;
  };

  void Run() {
    while (!stop_) {
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == SelectionRequest) Answer(event.xselectionrequest);
        // Only deletions ask for more. The peer's own writes raise PropertyNotify too, with the
        // state for a new value; reacting to those would overwrite chunks the requestor has not
        // read yet.
        if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete) NextChunk(event.xproperty);
      }
      pollfd connection{ConnectionNumber(display_), POLLIN, 0};
      poll(&connection, 1, 5);
    }
  }

  void Answer(const XSelectionRequestEvent& request) {
    // No reply at all, not even a refusal: the requestor is left to its own time limit.
    if (offer_.silent) return;
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    // None means refused. It stays so unless a branch below has written the property and names it
    // here.
    reply.xselection.property = None;
    char* name = XGetAtomName(display_, request.target);
    const std::string target = name != nullptr ? name : "";
    if (name != nullptr) XFree(name);
    if (target == "SAVE_TARGETS") {
      // The reply below goes out only after this returns, so a requestor that waits for it knows
      // that the saving attempt is over.
      SaveFrom(request.requestor);
    } else if (target == "TARGETS") {
      std::vector<Atom> atoms;
      for (const auto& offered : offer_.targets) atoms.push_back(Intern(display_, offered.first.c_str()));
      // Format 32 data must be an array of long; Atom is an unsigned long, so the vector's memory
      // can be passed as it is.
      XChangeProperty(display_, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
      reply.xselection.property = request.property;
    } else if (offer_.targets.count(target) != 0) {
      const std::string& bytes = offer_.targets[target];
      const bool incr = offer_.incrHint >= 0 || (offer_.incrChunk > 0 && bytes.size() > offer_.incrChunk);
      if (incr) {
        const long size = offer_.incrHint >= 0 ? static_cast<long>(offer_.incrHint) : static_cast<long>(bytes.size());
        // Must come before the INCR property is written. The requestor starts the transfer by
        // deleting that property, and a deletion made before this selection would never be
        // reported, leaving both sides waiting.
        XSelectInput(display_, request.requestor, PropertyChangeMask);
        XChangeProperty(display_, request.requestor, request.property, Intern(display_, "INCR"), 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&size), 1);
        // With a hint no transfer is recorded, so deleting the INCR property brings no chunk: the
        // requestor sees the announced size and nothing more.
        if (offer_.incrHint < 0) transfers_.push_back({request.requestor, request.property, request.target, bytes});
      } else {
        XChangeProperty(display_, request.requestor, request.property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
      }
      reply.xselection.property = request.property;
    }
    // Sent after the property is in place, since the requestor reads it as soon as this event
    // arrives.
    XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
    XFlush(display_);
  }

  // The requestor deleted the last chunk: the next one (empty at the end).
  void NextChunk(const XPropertyEvent& deleted) {
    for (Transfer& t : transfers_) {
      if (t.done || t.requestor != deleted.window || t.property != deleted.atom) continue;
      // With 1 MiB in 64 KiB chunks, deleting the INCR property brings bytes 0 to 65535, and each
      // further deletion the next 65536. After 16 chunks sent equals the size, so n is 0: a
      // property of zero length is written, which tells the requestor that the text is complete,
      // and the transfer is done.
      const size_t n = std::min(offer_.incrChunk, t.bytes.size() - t.sent);
      XChangeProperty(display_, t.requestor, t.property, t.type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(t.bytes.data() + t.sent), static_cast<int>(n));
      t.sent += n;
      t.done = n == 0;
      XFlush(display_);
      return;
    }
  }

  // As a clipboard manager: CLIPBOARD's UTF-8 text read from its owner
  // (who waits for our answer meanwhile and serves us).
  void SaveFrom(Window owner) {
    const Atom property = Intern(display_, "SAVED");
    XConvertSelection(display_, Intern(display_, "CLIPBOARD"), Intern(display_, "UTF8_STRING"), property, window_,
                      CurrentTime);
    XFlush(display_);
    XEvent event;
    // This runs inside Answer on the peer's thread, so Run handles nothing until it ends, and
    // other events that arrive during the wait are dropped.
    if (NextEvent(display_, event, [](const XEvent& e) { return e.type == SelectionNotify; }) &&
        event.xselection.property != None) {
      Atom type = None;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      XGetWindowProperty(display_, window_, property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &items,
                         &after, &data);
      // The test's thread reads the result through Saved() while this thread is still running.
      std::lock_guard<std::mutex> guard(lock_);
      saved_ = std::string(reinterpret_cast<const char*>(data), items);
      if (data != nullptr) XFree(data);
    }
    (void)owner;
  }

  Offer offer_;
  Display* display_ = nullptr;
  Window window_ = 0;
  Atom selection_ = None;
  bool owned_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  // Used by the peer's thread alone, like offer_ once the thread runs; lock_ guards only saved_.
  std::vector<Transfer> transfers_;
  std::mutex lock_;
  std::optional<std::string> saved_;
};

// The real GUI of a module, its window system made by InitGUI.
class X11ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scope_.emplace();
    scope_->Module().InitGUI();
    ASSERT_NE(ZClipboardPlatform::Current(), nullptr);
  }
  // Does nothing more when a test has already called EndGui, since the optional is then empty.
  void TearDown() override { scope_.reset(); }
  // The GUI goes (the window system with it).
  void EndGui() { scope_.reset(); }

  std::optional<testsupport::GuiModuleScope> scope_;
};

// Fills a document whose name, attribute name and text reach beyond ASCII, with a fraction, a
// negative integer and a child node, so that a round trip losing encoding, type or nesting shows
// up in Compare.
ZDataNode& FilledDocument(ZDataNode& root) {
  root.SetName(ZString(u"Pr\u00e9set"));
  root.SetAttribute(ZHashedName(ZString(u"Gr\u00f6\u00dfe")), ZVariant(ZString(u"\u65e5\u672c \u00e9t\u00e9")));
  root.SetAttribute("Width", ZVariant(0.75));
  ZDataNode* band = root.AppendSubItem(ZString("Band"));
  band->SetAttribute("Gain", ZVariant(int32_t{-12}));
  return root;
}

TEST_F(X11ClipboardTest, OtherProgramsGetOurTextsAsUtf8AndTheEmptyTextIsTwoZeroBytes) {
  const std::u16string chars = u"Gr\u00fc\u00dfe \u65e5\u672c \u2603";
  CopyTextToClipboard(ZString(chars.data(), static_cast<int32_t>(chars.size())));
  const std::string utf8 = zplatform::ToUtf8(ZString(chars.data(), static_cast<int32_t>(chars.size())));
  EXPECT_EQ(Fetch("UTF8_STRING"), utf8);
  EXPECT_EQ(Fetch("text/plain;charset=utf-8"), utf8);
  EXPECT_EQ(Fetch("STRING"), std::nullopt) << "a Unicode text is no 8-bit one";
  const std::optional<std::string> targets = Fetch("TARGETS");
  ASSERT_TRUE(targets.has_value());
  EXPECT_EQ(TargetNames(*targets),
            (std::vector<std::string>{"TARGETS", "TIMESTAMP", "UTF8_STRING", "text/plain;charset=utf-8"}));
  EXPECT_TRUE(Fetch("TIMESTAMP").has_value());
  EXPECT_EQ(GetClipboardText().ToU16(), chars) << "our own selection, from the store";

  CopyTextToClipboard(ZString());
  ZBuffer bytes;
  PasteDataFromClipboard(kClipboardUnicodeText, bytes);
  ASSERT_EQ(bytes.Size(), 2);
  // Both bytes are zero exactly when their OR is: the empty text is stored as a lone UTF-16
  // terminator.
  EXPECT_EQ(bytes.Data()[0] | bytes.Data()[1], 0);
  // An empty answer, not a refusal, which would have been null.
  EXPECT_EQ(Fetch("UTF8_STRING"), std::string());
  EXPECT_TRUE(GetClipboardText().IsEmpty());
}

TEST_F(X11ClipboardTest, TextsOfAnotherOwnerArriveByTheirTarget) {
  struct Case {
    const char* what;
    Peer::Offer offer;
    std::u16string expected;
  };
  std::string big(kMiB, 'x');
  // Puts a letter at every 997th byte: 'a' at 0, 'j' at 997 (997 % 26 is 9), 's' at 1994. As 997
  // does not divide the chunk size, the marks sit at different places from chunk to chunk, so a
  // lost, doubled or swapped chunk changes the text. All bytes stay below 128, so widening them
  // one by one gives the expected UTF-16.
  for (size_t i = 0; i < big.size(); i += 997) big[i] = static_cast<char>('a' + i % 26);
  const Case cases[] = {
      {"8-bit only, bytes above 127 as those codes", {{{"STRING", "caf\xe9 \xff!"}}}, u"caf\u00e9 \u00ff!"},
      {"UTF-8 without a terminator", {{{"UTF8_STRING", "\xe2\x98\x83 snow"}}}, u"\u2603 snow"},
      {"UTF-8 under its MIME name only", {{{"text/plain;charset=utf-8", "mime \xc3\xa9"}}}, u"mime \u00e9"},
      {"UTF-8 preferred over the 8-bit text", {{{"UTF8_STRING", "\xc3\xa9"}, {"STRING", "e"}}}, u"\u00e9"},
      {"1 MiB in 64 KiB increments", {{{"UTF8_STRING", big}}, 64 * 1024}, std::u16string(big.begin(), big.end())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Peer peer("CLIPBOARD", c.offer);
    ASSERT_TRUE(peer.Ok());
    const std::u16string text = GetClipboardText().ToU16();
    EXPECT_EQ(text.size(), c.expected.size());
    // Compared as a bool so that a failure does not print two texts of a million characters; the
    // size check above gives the first hint.
    EXPECT_TRUE(text == c.expected);
  }
}

// A paste takes only the selection traffic off the connection: an event of
// another window that came first is still queued afterwards.
TEST_F(X11ClipboardTest, OtherEventsStayQueuedWhileAPasteWaits) {
  auto* system = dynamic_cast<ZX11WindowSystem*>(scope_->Gui().WindowSystem());
  ASSERT_NE(system, nullptr);
  Display* display = system->Display();
  uint64_t window = 0;
  {
    // The service thread's tick works on this same connection, so the test takes the tick lock for
    // its own Xlib calls. It gives the lock up again before the paste.
    ZLockRefGuard ui(ZTickService::Lock());
    window = system->CreateBackgroundWindow();
    XSelectInput(display, window, PropertyChangeMask);
    // The round trip makes sure the server knows the window and its event mask before the other
    // connection changes the property; otherwise the event might not be raised.
    XSync(display, False);
  }
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  const unsigned char byte = 1;
  XChangeProperty(other, window, XA_CUT_BUFFER1, XA_STRING, 8, PropModeReplace, &byte, 1);
  // Once this returns, the server has made the change and sent the event to the GUI's connection.
  XSync(other, False);
  XCloseDisplay(other);
  {
    ZLockRefGuard ui(ZTickService::Lock());
    XSync(display, False);  // the event is in our queue now
  }
  Peer peer("CLIPBOARD", {{{"UTF8_STRING", "pasted"}}});
  ASSERT_TRUE(peer.Ok());
  EXPECT_EQ(zplatform::ToUtf8(GetClipboardText()), "pasted");
  ZLockRefGuard ui(ZTickService::Lock());
  XEvent event;
  // Takes the event from the queue if it is there. A paste that read and dropped events while
  // waiting for its answer would have lost it.
  EXPECT_TRUE(XCheckTypedWindowEvent(display, window, PropertyNotify, &event));
  system->DestroyBackgroundWindow(window);
}

TEST_F(X11ClipboardTest, SettingsTravelInBothFormsThroughAnotherProgram) {
  for (const bool compact : {true, false}) {
    SCOPED_TRACE(compact ? "compact" : "XML");
    ZDataNode node;
    FilledDocument(node);
    CopySettingsToClipboard(node, compact);
    // Another program takes the text over and offers it back.
    const std::optional<std::string> text = Fetch("UTF8_STRING");
    ASSERT_TRUE(text.has_value());
    // Searching backwards from position 0 can only match at the start, so this checks the prefix
    // that tells the two forms apart.
    EXPECT_EQ(text->rfind(compact ? "$" : "<?xml", 0), 0u);
    // The peer takes the selection away from the GUI, so the paste below must fetch the text from
    // another client and can't use the stored copy.
    Peer peer("CLIPBOARD", {{{"UTF8_STRING", *text}}});
    ASSERT_TRUE(peer.Ok());
    ZDataNode pasted;
    PasteSettingsFromClipboard(pasted);
    EXPECT_EQ(pasted.Compare(node), 0);
    EXPECT_EQ(pasted.Name().ToU16(), node.Name().ToU16());
  }
}

TEST_F(X11ClipboardTest, FailuresNameTheirCause) {
  struct Case {
    const char* what;
    std::optional<Peer::Offer> owner;
    const char* start;
    // A lower bound only: the silent owner must be waited for at least 1.9 s before the paste
    // gives up, while the other cases may fail at once.
    int64_t atLeastMs;
  };
  const Case cases[] = {
      {"no owner", std::nullopt, "No data present in clipboard. ", 0},
      {"no text target", Peer::Offer{{{"image/png", "\x89PNG"}}}, "No data present in clipboard. ", 0},
      {"an owner that never answers", Peer::Offer{{}, 0, -1, true}, "Error accessing system clipboard. ", 1900},
      {"an announced size beyond the limit", Peer::Offer{{{"UTF8_STRING", ""}}, 0, int64_t{1} << 30},
       "System memory error occurred. ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Lives for one round, so each owner is gone before the next case begins and the last one
    // before the settings paste after the loop.
    std::optional<Peer> peer;
    if (c.owner) {
      peer.emplace("CLIPBOARD", *c.owner);
      ASSERT_TRUE(peer->Ok());
    }
    const auto start = std::chrono::steady_clock::now();
    try {
      ZBuffer bytes;
      PasteDataFromClipboard(kClipboardUnicodeText, bytes);
      ADD_FAILURE() << "a text arrived";
    } catch (const ZException& e) {
      EXPECT_TRUE(StartsWith(e.Message(), c.start)) << zplatform::ToUtf8(e.Message());
      EXPECT_GT(e.Message().Length(), static_cast<int32_t>(std::strlen(c.start))) << "the system's text follows";
    }
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count(),
              c.atLeastMs);
  }
  ZDataNode node;
  FilledDocument(node);
  ZDataNode before;
  // A copy to compare with: a paste that fails must leave its target as it was, not emptied or
  // half filled.
  before.Assign(node);
  EXPECT_THROW(PasteSettingsFromClipboard(node), ZException) << "no owner: the caller hears it";
  EXPECT_EQ(node.Compare(before), 0);
}

TEST_F(X11ClipboardTest, AHostilePasteFromAnotherProgramLeavesTheTargetAndLittleMemory) {
  int64_t inflated = 0;
  const std::string zlib = testsupport::CompressedRepeat(std::string("\0ZBXXr\0", 7), std::string("Xa\0/", 4), "~",
                                                         192 << 10, &inflated);
  // Makes sure the test means something: the expansion is more than twice the 64 MiB of growth
  // allowed below, so unpacking it whole and keeping it would be noticed.
  ASSERT_GT(inflated, 128 * kMiB);
  const std::string text = zplatform::ToUtf8(Base64EncodeBytes(zlib.data(), static_cast<int64_t>(zlib.size()), true));
  Peer peer("CLIPBOARD", {{{"UTF8_STRING", text}}, 64 * 1024});
  ASSERT_TRUE(peer.Ok());
  ZDataNode node;
  FilledDocument(node);
  ZDataNode before;
  before.Assign(node);
  // Taken after the compressed text and the peer exist, so that their memory does not count as
  // growth caused by the paste.
  const int64_t residentBefore = testsupport::ResidentBytes();
  try {
    PasteSettingsFromClipboard(node);
    ADD_FAILURE() << "the document was accepted";
  } catch (const ZException& e) {
    EXPECT_EQ(e.Code(), 256) << zplatform::ToUtf8(e.Message());
  }
  // Where released memory still counts as resident, the difference would say nothing about what
  // was kept, so the check is left out.
  if (testsupport::kResidentMemoryShowsReleases) {
    EXPECT_LT(testsupport::ResidentBytes() - residentBefore, 64 * kMiB);
  }
  EXPECT_EQ(node.Compare(before), 0);
}

TEST_F(X11ClipboardTest, OnShutdownAClipboardManagerKeepsOurText) {
  // Offers no target of its own; it only has to own the manager selection before the GUI ends, so
  // that the GUI finds someone to ask.
  Peer manager("CLIPBOARD_MANAGER", {});
  ASSERT_TRUE(manager.Ok());
  CopyTextToClipboard(ZString(u"kept \u00e9"));
  // The text passes over in here: the GUI asks the manager to save, and the manager's thread
  // requests CLIPBOARD back from the GUI, which must still serve it before its window system goes.
  EndGui();
  EXPECT_EQ(ZClipboardPlatform::Current(), nullptr);
  EXPECT_EQ(manager.Saved(), std::string("kept \xc3\xa9"));
}

}  // namespace

}  // namespace x11_clipboard_test
