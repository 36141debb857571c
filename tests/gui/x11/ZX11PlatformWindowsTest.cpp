// The X11 window system's platform windows, read back through a second
// connection as another client sees them: embedding in a host's window,
// the free pop-up's hints, maximising over the work area and restoring,
// work areas, the DPI scale, showing, hiding, activation and destruction.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "gui/controls/ZControl.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZWindowsModule.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "system/ZPlatformText.h"
#include "system/ZTickService.h"
#include "tests/support/ZGuiModuleScope.h"

namespace x11_platform_windows_test {

namespace {

// Runs ZX11WindowSystem through its public calls and compares its answers with what the X server
// itself holds. The fixture opens a Client connection, starts the GUI module, takes the window
// system out of it and lets the client follow that system's display, so a reading first waits for
// both connections. Time comes from this value, which a test sets before the call that depends on
// it, and user messages land in a second global. Work area and resource settings are properties of
// the root window, which the tests share, so the fixture deletes them after each test.
std::atomic<int64_t> gWindowsTestNow{1000};
// A plain function, because its address is handed to the window system as its clock. Time stands
// still until a test stores a new value, which makes sums such as 5000 + 100 exact.
int64_t WindowsTestClock() { return gWindowsTestNow.load(); }

std::vector<std::string> gShownMessages;
// The text is turned into UTF-8 so that a test can compare it with an ordinary literal. The list
// grows until someone clears it, so a test empties it before installing this sink.
void RecordMessage(const ZString& text) { gShownMessages.push_back(zplatform::ToUtf8(text)); }

// A top-level control that counts its rescales.
class CountingWindow : public ZControl {
 public:
  void Rescale(double oldScale, double newScale) override { rescales.push_back({oldScale, newScale}); }
  std::vector<std::pair<double, double>> rescales;
};

// Another client of the server: the test's "host", and its eyes.
class Client {
 public:
  // A null name means the display named by the environment. Failure gives a null pointer, which
  // the fixture's SetUp turns into a failed test before anything else uses the connection.
  Client() : display_(XOpenDisplay(nullptr)) {}
  ~Client() {
    // Closing the connection also makes the server destroy the windows this client created, so a
    // host window that a test left open does not outlive the fixture.
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  // The connection has one owner; a copy would close the same display a second time.
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  Display* display() const { return display_; }
  Window Root() const { return DefaultRootWindow(display_); }
  // The window system's connection: what it sent is taken in before each
  // reading (the server serves the two connections in no set order).
  void Follow(Display* other) { followed_ = other; }
  // XSync returns once the server has handled what that connection sent. The followed connection
  // goes first, so a move or reparent the window system has only buffered is done before this
  // client asks. False keeps the queued events, which the window manager test counts later.
  void Catch() {
    if (followed_ != nullptr) XSync(followed_, False);
    XSync(display_, False);
  }

  Window MakeWindow(int x, int y, unsigned width, unsigned height) {
    const Window w = XCreateSimpleWindow(display_, Root(), x, y, width, height, 0, 0, 0);
    XMapWindow(display_, w);
    // XCreateSimpleWindow returns an id without waiting for the server. The sync makes the window
    // exist and be mapped before the other connection names it, for example as the target of an
    // embedding.
    XSync(display_, False);
    return w;
  }

  Window Parent(Window w) {
    Catch();
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    XQueryTree(display_, w, &root, &parent, &children, &count);
    if (children != nullptr) XFree(children);
    return parent;
  }
  // Looks for the window in the root's list of children and does not query the window itself, so
  // the id of a destroyed window can be asked about without causing a protocol error. With no
  // children the range is empty and the answer is false.
  bool IsChildOfRoot(Window w) {
    Catch();
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    XQueryTree(display_, Root(), &root, &parent, &children, &count);
    const bool found = std::find(children, children + count, w) != children + count;
    if (children != nullptr) XFree(children);
    return found;
  }
  // Position in the parent and size.
  ZRect Geometry(Window w) {
    Catch();
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    XGetGeometry(display_, w, &root, &x, &y, &width, &height, &border, &depth);
    // Right and bottom are the last pixels inside, not one past them: a window of 320 by 240 at
    // the origin gives 0, 0, 319, 239. A top-level window under the root has its screen position
    // here, an embedded one its position in the host.
    return ZRect{x, y, x + static_cast<int32_t>(width) - 1, y + static_cast<int32_t>(height) - 1};
  }
  // Reads at most 64 items of a property of whatever type, so it serves atom lists as well as
  // numbers. A property that does not exist leaves format at 0 and the result empty.
  std::vector<long> Cardinals(Window w, const char* name) {
    Catch();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    std::vector<long> out;
    XGetWindowProperty(display_, w, Intern(name), 0, 64, False, AnyPropertyType, &type, &format, &count, &after, &value);
    // Xlib hands out items of format 32 as an array of long, even where long has 64 bits, so the
    // buffer must be read as long and not as a 32-bit type.
    if (value != nullptr && format == 32) out.assign(reinterpret_cast<long*>(value), reinterpret_cast<long*>(value) + count);
    if (value != nullptr) XFree(value);
    return out;
  }
  // The names keep the order of the property, so a comparison with an expected list checks the
  // order as well as the contents.
  std::vector<std::string> AtomNames(Window w, const char* name) {
    std::vector<std::string> out;
    for (long a : Cardinals(w, name)) {
      char* text = XGetAtomName(display_, static_cast<Atom>(a));
      out.push_back(text != nullptr ? text : "");
      if (text != nullptr) XFree(text);
    }
    return out;
  }
  // False creates the atom when the server does not know it yet, so the names work even if no
  // window manager has ever used them.
  Atom Intern(const char* name) { return XInternAtom(display_, name, False); }

  void SetRootCardinals(const char* name, const std::vector<long>& values) {
    // Format 32 expects an array of long and a count of items, not bytes; a vector of a narrower
    // type would be read wrongly on a 64-bit system.
    XChangeProperty(display_, Root(), Intern(name), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
    XSync(display_, False);
  }
  void SetResources(const std::string& resources) {
    // The resource text is stored whole in format 8, so the count is in bytes, and it replaces all
    // earlier resources. A text without an Xft.dpi line therefore removes the setting.
    XChangeProperty(display_, Root(), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
    XSync(display_, False);
  }
  void DeleteRootProperty(Atom atom) {
    XDeleteProperty(display_, Root(), atom);
    XSync(display_, False);
  }

 private:
  Display* display_;
  Display* followed_ = nullptr;
};

// The GUI module with its X11 window system, and a client beside it.
class PlatformWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(client_.display(), nullptr);
    scope_.Module().InitGUI();
    // The window system can be fetched only after InitGUI. The cast gives null if the module runs
    // on some other window system, and the test then stops here.
    system_ = dynamic_cast<ZX11WindowSystem*>(scope_.Gui().WindowSystem());
    ASSERT_NE(system_, nullptr);
    client_.Follow(system_->Display());
    system_->UseClock(&WindowsTestClock);
    // The count is static and keeps growing through the whole process, so tests compare with this
    // starting value and not with zero.
    errorsBefore_ = ZX11WindowSystem::ProtocolErrorCount();
  }
  void TearDown() override {
    // Root properties belong to the server's root window and stay after the connection that set
    // them closes. Left in place, a work area starting at 30 would change the rectangles of the
    // next test.
    client_.DeleteRootProperty(client_.Intern("_NET_WORKAREA"));
    client_.DeleteRootProperty(XA_RESOURCE_MANAGER);
  }
  Window WindowOf(ZControl& control) { return static_cast<Window>(system_->GetNativeWindow(control)); }

  // The test is the host's user-interface thread: it holds the lock that
  // every call into the window system needs.
  ZUserInterfaceGuard ui_;
  // Declared after the lock, so the lock is already held when the module is set up and is still
  // held when it is torn down. The client, declared later, closes its connection before the module
  // goes.
  testsupport::GuiModuleScope scope_;
  Client client_;
  ZX11WindowSystem* system_ = nullptr;
  int32_t errorsBefore_ = 0;
};

// Follows one embedded window through its life: creation, embedding, resizing, release to the root
// and a refused embedding. The asked position 300, 200 is dropped at creation and again when the
// rectangle is set.
TEST_F(PlatformWindowsTest, AnEmbeddedWindowSitsAtTheHostsOriginAndTakesOnlySizes) {
  const Window host = client_.MakeWindow(40, 50, 1015, 773);
  CountingWindow editor;
  system_->CreateWindow(editor, ZString("Editor"), true, ZPoint{300, 200}, 320, 240, true);
  const Window window = WindowOf(editor);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(system_->FindControl(window), &editor);
  system_->EmbedInHostWindow(editor, host);
  system_->ShowWindow(editor);
  EXPECT_EQ(client_.Parent(window), host);
  EXPECT_EQ(client_.Geometry(window), (ZRect{0, 0, 319, 239}));
  EXPECT_TRUE(system_->IsWindowVisible(editor));

  system_->SetWindowRect(editor, ZRect{300, 200, 300 + 199, 200 + 99});
  EXPECT_EQ(client_.Geometry(window), (ZRect{0, 0, 199, 99})) << "the size alone";
  // The window reports where it is on the screen: the host's origin 40, 50 plus 0, 0 inside it, so
  // a width of 200 ends at 239 and a height of 100 at 149.
  EXPECT_EQ(system_->GetWindowRect(editor), (ZRect{40, 50, 40 + 199, 50 + 99})) << "screen coordinates";

  // Out of the host into the root, then into a host that is gone: refused,
  // counted, nothing more.
  system_->EmbedInHostWindow(editor, 0);
  EXPECT_EQ(client_.Parent(window), client_.Root());
  EXPECT_EQ(ZX11WindowSystem::ProtocolErrorCount(), errorsBefore_);
  // The editor must already be out of the host here, since destroying a window destroys its
  // children too. The sync after it makes sure the host is gone before the window system, on its
  // own connection, names it.
  XDestroyWindow(client_.display(), host);
  XSync(client_.display(), False);
  system_->EmbedInHostWindow(editor, host);
  EXPECT_GT(ZX11WindowSystem::ProtocolErrorCount(), errorsBefore_);
  EXPECT_EQ(client_.Parent(window), client_.Root());
  system_->DestroyWindow(editor);
}

TEST_F(PlatformWindowsTest, AFreePopUpIsUndecoratedAboveTheOthersAndNamedByItsClass) {
  struct Case {
    bool inTaskbar;
    std::vector<std::string> states;
  };
  const Case cases[] = {
      {true, {"_NET_WM_STATE_ABOVE"}},
      {false, {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inTaskbar ? "in the taskbar" : "not in the taskbar");
    ZControl popup;
    system_->CreateWindow(popup, ZString("Pop-up \xC3\xA9"), c.inTaskbar, ZPoint{70, 80}, 120, 90, false);
    const Window window = WindowOf(popup);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(client_.AtomNames(window, "_NET_WM_STATE"), c.states);
    const std::vector<long> motif = client_.Cardinals(window, "_MOTIF_WM_HINTS");
    // The Motif hints are five items: flags, functions, decorations, input mode and status. Bit 2
    // of the flags says that the third item counts, and 0 there asks for no frame.
    ASSERT_EQ(motif.size(), 5u);
    EXPECT_EQ(motif[0] & 2, 2) << "decorations given";
    EXPECT_EQ(motif[2], 0) << "none";
    XClassHint hint{};
    client_.Catch();
    // XGetClassHint allocates the two strings separately, so each is freed on its own below. It is
    // called directly on the display, hence the Catch before it.
    ASSERT_NE(XGetClassHint(client_.display(), window, &hint), 0);
    EXPECT_STREQ(hint.res_class, zplatform::ToUtf8(system_->ClassName()).c_str());
    XFree(hint.res_name);
    XFree(hint.res_class);
    EXPECT_EQ(client_.Geometry(window), (ZRect{70, 80, 189, 169}));

    popup.Caption = ZString("Renamed");
    // SetWindowTitle has no text parameter; it publishes the control's Caption, which has to be
    // set first.
    system_->SetWindowTitle(popup);
    char* name = nullptr;
    client_.Catch();
    ASSERT_NE(XFetchName(client_.display(), window, &name), 0);
    EXPECT_STREQ(name, "Renamed");
    XFree(name);
    // The control's destructor destroys the window.
  }
  EXPECT_EQ(ZX11WindowSystem::ProtocolErrorCount(), errorsBefore_);
}

TEST_F(PlatformWindowsTest, SizeLimitsBecomeTheWindowManagersHints) {
  struct Case {
    const char* name;
    int32_t minW, minH, maxW, maxH;
    bool resizableH, resizableV;
    long flags;  // PMinSize, PMaxSize
    int32_t hintMinW, hintMinH, hintMaxW, hintMaxH;
  };
  // A given limit reaches the hints one larger, so 100 becomes 101 and 400 becomes 401, while 0
  // means no limit and leaves its flag out. A window that cannot be resized horizontally gets its
  // minimum as its maximum width, 101 for both, though it was created 200 wide.
  const Case cases[] = {
      {"none", 0, 0, 0, 0, true, true, 0, 0, 0, 0, 0},
      {"both ways", 100, 80, 400, 300, true, true, PMinSize | PMaxSize, 101, 81, 401, 301},
      {"not horizontally", 100, 80, 400, 300, false, true, PMinSize | PMaxSize, 101, 81, 101, 301},
      {"a minimum alone", 100, 80, 0, 0, true, true, PMinSize, 101, 81, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZControl window;
    window.MinWindowWidth = c.minW;
    window.MinWindowHeight = c.minH;
    window.MaxWindowWidth = c.maxW;
    window.MaxWindowHeight = c.maxH;
    window.ResizableHorizontally = c.resizableH;
    window.ResizableVertically = c.resizableV;
    system_->CreateWindow(window, ZString("Limits"), true, ZPoint{30, 40}, 200, 150, false);
    client_.Catch();
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_NE(XGetWMNormalHints(client_.display(), WindowOf(window), &hints, &supplied), 0);
    EXPECT_EQ(hints.flags & (PPosition | USPosition), PPosition | USPosition);
    EXPECT_EQ(hints.flags & (PMinSize | PMaxSize), c.flags);
    // The size fields mean something only when their flag is set, so they are compared only then.
    if (c.flags & PMinSize) {
      EXPECT_EQ(hints.min_width, c.hintMinW);
      EXPECT_EQ(hints.min_height, c.hintMinH);
    }
    if (c.flags & PMaxSize) {
      EXPECT_EQ(hints.max_width, c.hintMaxW);
      EXPECT_EQ(hints.max_height, c.hintMaxH);
    }
  }
}

TEST_F(PlatformWindowsTest, MaximisingCoversTheWorkAreaAndRestoringGivesTheRectangleBack) {
  const ZRect screen{0, 0, DisplayWidth(client_.display(), 0) - 1, DisplayHeight(client_.display(), 0) - 1};
  struct Case {
    const char* name;
    std::vector<long> netWorkArea;  // none when empty
    ZRect maximised;
  };
  // The property holds x, y, width and height, the rectangles hold inclusive corners: 30 + 1050 -
  // 1 gives a bottom of 1079. On a screen of 1280 by 720 the maximised window would end at 1279,
  // 719.
  const Case cases[] = {
      {"no window manager: the screen", {}, screen},
      // The desktop's work area cuts the one monitor the server has.
      {"_NET_WORKAREA", {0, 30, 1920, 1050}, ZRect{0, 30, std::min(screen.right, 1919), std::min(screen.bottom, 1079)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.netWorkArea.empty())
      client_.DeleteRootProperty(client_.Intern("_NET_WORKAREA"));
    else
      client_.SetRootCardinals("_NET_WORKAREA", c.netWorkArea);
    // Without a point the answer is the desktop's work area as published, even where it is larger
    // than the screen. With a point it is cut to the monitor there, and this is the rectangle that
    // maximising uses.
    EXPECT_EQ(system_->GetWorkAreaAt(nullptr), c.netWorkArea.empty() ? screen : (ZRect{0, 30, 1919, 1079}));
    const ZPoint inside{100, 100};
    EXPECT_EQ(system_->GetWorkAreaAt(&inside), c.maximised);

    ZControl window;
    system_->CreateWindow(window, ZString("Window"), true, ZPoint{60, 70}, 200, 150, false);
    system_->ShowWindow(window);
    const ZRect before = system_->GetWindowRect(window);
    EXPECT_EQ(before, (ZRect{60, 70, 259, 219}));

    system_->RestoreWindow(window);
    EXPECT_EQ(system_->GetWindowRect(window), before) << "restoring a plain window does nothing";
    system_->MaximizeWindow(window);
    EXPECT_TRUE(system_->IsWindowMaximized(window));
    EXPECT_EQ(system_->GetWindowRect(window), c.maximised);
    // A second call finds the window already maximised. If it saved the rectangle again, the
    // restore below would give back the work area and not 60, 70, 259, 219.
    system_->MaximizeWindow(window);
    system_->RestoreWindow(window);
    EXPECT_FALSE(system_->IsWindowMaximized(window));
    EXPECT_EQ(system_->GetWindowRect(window), before) << "a second maximise kept the first saved rectangle";
    system_->RestoreWindow(window);
    EXPECT_EQ(system_->GetWindowRect(window), before);
  }
}

// The test plays the window manager: it maximises the window as one does
// (its _NET_WM_STATE and a size of the whole screen) and watches the root
// for what the window asks of it.
TEST_F(PlatformWindowsTest, AWindowManagersMaximiseIsUndoneOverTheWorkArea) {
  client_.SetRootCardinals("_NET_WORKAREA", {0, 30, 1920, 1050});
  const ZRect screen{0, 0, DisplayWidth(client_.display(), 0) - 1, DisplayHeight(client_.display(), 0) - 1};
  const ZRect workArea{0, 30, std::min(screen.right, 1919), std::min(screen.bottom, 1079)};
  // Requests to a window manager are sent to the root as client messages for those who select
  // substructure events there. Selecting them lets this client see the messages in the manager's
  // place.
  XSelectInput(client_.display(), client_.Root(), SubstructureNotifyMask);
  const Atom state = client_.Intern("_NET_WM_STATE");
  const Atom vertical = client_.Intern("_NET_WM_STATE_MAXIMIZED_VERT");
  const Atom horizontal = client_.Intern("_NET_WM_STATE_MAXIMIZED_HORZ");
  const Atom above = client_.Intern("_NET_WM_STATE_ABOVE");
  struct Case {
    const char* name;
    bool embedded;
    std::vector<long> states;
    bool undone;
  };
  const Case cases[] = {
      {"maximised both ways", false, {static_cast<long>(above), static_cast<long>(vertical), static_cast<long>(horizontal)}, true},
      {"maximised vertically", false, {static_cast<long>(vertical)}, true},
      {"another state", false, {static_cast<long>(above)}, false},
      {"an embedded window has no window manager", true, {static_cast<long>(vertical), static_cast<long>(horizontal)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZControl window;
    system_->CreateWindow(window, ZString("Managed"), true, ZPoint{60, 70}, 200, 150, c.embedded);
    system_->ShowWindow(window);
    const Window w = WindowOf(window);
    const ZRect before = system_->GetWindowRect(window);
    client_.Catch();
    // Empties the queue of what creating and showing the window, or an earlier case, left there,
    // so the count at the end belongs to this case alone. The Catch before it makes sure those
    // events have arrived.
    while (XPending(client_.display()) > 0) {
      XEvent skipped;
      XNextEvent(client_.display(), &skipped);
    }
    // The state is written before the size. Both go over one connection, so the window system
    // learns that the window is maximised before it sees the new size.
    XChangeProperty(client_.display(), w, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(c.states.data()), static_cast<int>(c.states.size()));
    XMoveResizeWindow(client_.display(), w, 0, 0, static_cast<unsigned>(screen.Width()),
                      static_cast<unsigned>(screen.Height()));
    client_.Catch();
    const ZRect expected = c.undone ? workArea : screen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    ZRect now;
    // The answer takes several trips between the two connections, so messages are pumped until the
    // geometry fits or ten seconds pass. Where nothing is to be undone the window already fills
    // the screen, and the loop ends after one pass.
    do {
      system_->ProcessPendingMessages();
      client_.Catch();
      now = client_.Geometry(w);
    } while (now != expected && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(now, expected);
    EXPECT_EQ(before, c.embedded ? (ZRect{0, 0, 199, 149}) : (ZRect{60, 70, 259, 219}));
    EXPECT_FALSE(system_->IsWindowMaximized(window)) << "the record's own state is not the window manager's";
    // What reached the root: the request to drop both maximised states.
    int requests = 0;
    while (XPending(client_.display()) > 0) {
      XEvent event;
      XNextEvent(client_.display(), &event);
      if (event.type != ClientMessage || event.xclient.message_type != state) continue;
      ++requests;
      EXPECT_EQ(event.xclient.window, w);
      EXPECT_EQ(event.xclient.data.l[0], 0) << "remove";
      // Both atoms travel in one message, even in the case where only the vertical state was set.
      EXPECT_EQ(static_cast<Atom>(event.xclient.data.l[1]), vertical);
      EXPECT_EQ(static_cast<Atom>(event.xclient.data.l[2]), horizontal);
    }
    EXPECT_EQ(requests, c.undone ? 1 : 0);
  }
  XSelectInput(client_.display(), client_.Root(), NoEventMask);
}

// A control that never had a window is taken through the operations. They must neither fail nor
// send a request that the server refuses, and the queries fall back to an empty rectangle, zero,
// false or the primary scale.
TEST_F(PlatformWindowsTest, WithoutAWindowEveryOperationAnswersNothing) {
  CountingWindow none;
  const ZPoint point{10, 10};
  system_->SetWindowRect(none, ZRect{0, 0, 9, 9});
  system_->SetWindowPosition(none, point);
  system_->MaximizeWindow(none);
  system_->RestoreWindow(none);
  system_->MinimizeWindow(none);
  system_->ShowWindow(none);
  system_->HideWindow(none);
  system_->ActivateWindow(none);
  system_->EmbedInHostWindow(none, client_.Root());
  system_->AttachToParentWindow(none, nullptr, true);
  system_->SetWindowTitle(none);
  system_->UpdateDpiScale(none);
  system_->DestroyWindow(none);
  // With inclusive corners, -1 on the right and bottom makes width and height 0.
  EXPECT_EQ(system_->GetWindowRect(none), (ZRect{0, 0, -1, -1}));
  EXPECT_EQ(system_->GetNativeWindow(none), 0u);
  EXPECT_FALSE(system_->IsWindowVisible(none));
  EXPECT_FALSE(system_->IsWindowMaximized(none));
  EXPECT_FALSE(system_->IsWindowMinimized(none));
  EXPECT_EQ(system_->GetDpiScale(none), system_->PrimaryScale);
  EXPECT_EQ(system_->GetWorkArea(none), system_->GetWorkAreaAt(nullptr));
  EXPECT_TRUE(none.rescales.empty());
  EXPECT_EQ(scope_.Gui().ClickSuppressionEndMs, 0u) << "no hide, no suppression";
  EXPECT_EQ(ZX11WindowSystem::ProtocolErrorCount(), errorsBefore_);
}

TEST_F(PlatformWindowsTest, ARefusedWindowTellsTheUserAndLeavesNoRecord) {
  // A window system whose display never opened refuses every window.
  ZX11WindowSystem refusing;
  ZControl control;
  gShownMessages.clear();
  ZSetMessageSink(&RecordMessage);
  refusing.CreateWindow(control, ZString("Refused"), true, ZPoint{0, 0}, 100, 100, false);
  // The sink is removed before the checks, so messages from later code do not end up in the list.
  ZSetMessageSink(nullptr);
  ASSERT_EQ(gShownMessages.size(), 1u);
  EXPECT_EQ(gShownMessages[0], "Sorry, your system is out of resources.\n\nInformation: Could not create a window.");
  // Find answers -1 when the control has no such entry, so the refused creation left nothing
  // attached to it.
  EXPECT_EQ(control.PlatformData.Find(ZWindowSystem::kWindowDataTag), -1);
  EXPECT_EQ(refusing.GetWindowRect(control), (ZRect{0, 0, -1, -1}));
}

TEST_F(PlatformWindowsTest, TheScaleFollowsXftDpiOnceAChangeIsReal) {
  struct Step {
    const char* resources;
    bool highDpi;
    double scale;
    size_t rescales;  // so far
  };
  // The scale is the dpi divided by 96, so 144 gives 1.5. The step with 144.000000001 differs by
  // about 1e-11 in the scale and counts as no change. While "HDPI" is off the stored 1.5 stays,
  // which is why the last step rescales from 1.5 to 1.0.
  const Step steps[] = {
      {"Xft.dpi:\t96\n", true, 1.0, 0},
      {"Xft.dpi:\t144\n", true, 1.5, 1},
      {"Xft.dpi:\t144\n", true, 1.5, 1},
      {"Xft.dpi:\t144.000000001\n", true, 1.5, 1},  // below 1e-10 in the scale
      {"Xft.antialias:\t1\n", true, 1.5, 1},       // none: the old scale stays
      {"Xft.dpi:\t192\n", false, 1.0, 1},          // "HDPI" off: the primary, no rescale
      {"Xft.dpi:\t96\n", true, 1.0, 2},
  };
  // Set before the window is created, so that its first scale is 1.0 and the first step counts as
  // no change.
  client_.SetResources("Xft.dpi:\t96\n");
  CountingWindow window;
  system_->CreateWindow(window, ZString("Scaled"), true, ZPoint{0, 0}, 100, 100, true);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.resources);
    ZGuiSettings::HighDpi = s.highDpi;
    client_.SetResources(s.resources);
    system_->RefreshDpiScale(window);
    EXPECT_DOUBLE_EQ(system_->GetDpiScale(window), s.highDpi ? s.scale : system_->PrimaryScale);
    EXPECT_EQ(window.rescales.size(), s.rescales);
  }
  ASSERT_EQ(window.rescales.size(), 2u);
  EXPECT_EQ(window.rescales[0], (std::pair<double, double>{1.0, 1.5}));
  EXPECT_EQ(window.rescales[1], (std::pair<double, double>{1.5, 1.0}));
  system_->DestroyWindow(window);
}

TEST_F(PlatformWindowsTest, EmbeddedWindowsReReadTheirScaleEveryTwoHundredMilliseconds) {
  // The GUI's own tick polls as well: held off while the test drives.
  ZLockRefGuard ui(ZTickService::Lock());
  client_.SetResources("Xft.dpi:\t96\n");
  ZGuiSettings::HighDpi = true;
  CountingWindow embedded;
  CountingWindow free;
  system_->CreateWindow(embedded, ZString("Embedded"), true, ZPoint{0, 0}, 100, 100, true);
  system_->CreateWindow(free, ZString("Free"), true, ZPoint{0, 0}, 100, 100, false);
  embedded.RegisterWindow();
  free.RegisterWindow();
  struct Step {
    int64_t now;
    const char* resources;
    size_t rescales;
  };
  // The first tick polls at 10000. At 10100 the new dpi is already on the server, but only 100 ms
  // have passed, so nothing is read. At 10200 exactly 200 ms have passed, which is enough, and at
  // 10400 the poll finds the same value.
  const Step steps[] = {
      {10000, "Xft.dpi:\t96\n", 0},   // a poll: no change
      {10100, "Xft.dpi:\t144\n", 0},  // too soon for the next
      {10200, "Xft.dpi:\t144\n", 1},  // 1.0 to 1.5, once
      {10400, "Xft.dpi:\t144\n", 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.now);
    gWindowsTestNow = s.now;
    client_.SetResources(s.resources);
    system_->OnGuiTick();
    EXPECT_EQ(embedded.rescales.size(), s.rescales);
  }
  ASSERT_EQ(embedded.rescales.size(), 1u);
  EXPECT_EQ(embedded.rescales[0], (std::pair<double, double>{1.0, 1.5}));
  EXPECT_TRUE(free.rescales.empty()) << "free windows are not polled";
  // A change of the resources reaches every window at once. (A pump may
  // end early on a run of due timers: pumped until no event waits.)
  const auto pump = [&] {
    // Brings the property change into the window system's queue before the first pump; without it
    // the loop could find nothing waiting and end too early.
    XSync(system_->Display(), False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      system_->ProcessPendingMessages();
    } while (XPending(system_->Display()) > 0 && std::chrono::steady_clock::now() < deadline);
  };
  client_.SetResources("Xft.dpi:\t192\n");
  pump();
  EXPECT_EQ(embedded.rescales.size(), 2u);
  ASSERT_EQ(free.rescales.size(), 1u);
  // The free window goes straight from 1.0 to 2.0. It never took on the 1.5 in between, because
  // the ticks passed it over and no messages were pumped until now.
  EXPECT_EQ(free.rescales[0], (std::pair<double, double>{1.0, 2.0}));

  ZGuiSettings::HighDpi = false;
  client_.SetResources("Xft.dpi:\t96\n");
  // 600 ms after the last poll, so the next one is due. Together with the pump this tries both
  // ways a new dpi can reach a window, and neither may rescale.
  gWindowsTestNow = 11000;
  system_->OnGuiTick();
  pump();
  EXPECT_EQ(embedded.rescales.size(), 2u) << "\"HDPI\" off never rescales";
  EXPECT_EQ(free.rescales.size(), 1u);
}

TEST_F(PlatformWindowsTest, HidingStartsClickSuppressionAndAnotherThreadsShowIsPosted) {
  ZControl popup;
  system_->CreateWindow(popup, ZString("Pop-up"), false, ZPoint{10, 10}, 50, 40, false);
  gWindowsTestNow = 5000;
  // The fixture's thread holds the user-interface lock throughout, so this call must return
  // without waiting for it, or the join below would never end. It leaves the showing to the
  // message loop.
  std::thread other([&] { system_->ShowWindow(popup); });
  other.join();
  EXPECT_FALSE(system_->IsWindowVisible(popup)) << "not shown from the other thread";
  system_->ProcessPendingMessages();
  EXPECT_TRUE(system_->IsWindowVisible(popup)) << "the GUI thread's loop showed it";

  system_->HideWindow(popup);
  EXPECT_FALSE(system_->IsWindowVisible(popup));
  EXPECT_EQ(scope_.Gui().HideTimeMs, 5000u);
  // Clicks are suppressed for 100 ms from the hide: 5000 + 100 with the clock standing still.
  EXPECT_EQ(scope_.Gui().ClickSuppressionEndMs, 5100u);
}

TEST_F(PlatformWindowsTest, ActivationFocusesAFreeWindowAndLeavesAHostsFocusWhileKeysAreOff) {
  const Window host = client_.MakeWindow(0, 0, 400, 300);
  // The server accepts the focus only for a window that is viewable, which the host is because
  // MakeWindow has mapped it and waited.
  XSetInputFocus(client_.display(), host, RevertToParent, CurrentTime);
  XSync(client_.display(), False);

  ZControl free;
  system_->CreateWindow(free, ZString("Free"), true, ZPoint{500, 10}, 100, 100, false);
  system_->ShowWindow(free);
  XSync(client_.display(), False);
  system_->ActivateWindow(free);
  EXPECT_EQ(system_->GetForegroundControl(), &free);

  ZControl embedded;
  system_->CreateWindow(embedded, ZString("Embedded"), true, ZPoint{0, 0}, 100, 100, true);
  system_->EmbedInHostWindow(embedded, host);
  system_->ShowWindow(embedded);
  // The free window took the focus above. It goes back to the host here, so that the check below
  // can tell whether activating the embedded window moved it.
  XSetInputFocus(client_.display(), host, RevertToParent, CurrentTime);
  XSync(client_.display(), False);
  ZGuiSettings::PluginKeyboardInput = false;
  system_->ActivateWindow(embedded);
  Window focus = 0;
  int revert = 0;
  client_.Catch();
  XGetInputFocus(client_.display(), &focus, &revert);
  EXPECT_EQ(focus, host) << "the host keeps the keyboard";
  // The focus is on the host, a window that belongs to no control, so there is no foreground
  // control to name.
  EXPECT_EQ(system_->GetForegroundControl(), nullptr);
  ZGuiSettings::PluginKeyboardInput = true;
  system_->ActivateWindow(embedded);
  EXPECT_EQ(system_->GetForegroundControl(), &embedded);
  XDestroyWindow(client_.display(), host);
  XSync(client_.display(), False);
}

TEST_F(PlatformWindowsTest, DestroyingUnhooksTheControlAndRemovesWindowAndRecord) {
  Window window = 0;
  {
    auto control = std::make_unique<ZControl>();
    system_->CreateWindow(*control, ZString("Gone"), true, ZPoint{0, 0}, 30, 30, false);
    // The id is kept aside while the control still has its window; after destruction the control
    // can no longer supply it for the checks.
    window = WindowOf(*control);
    ASSERT_TRUE(client_.IsChildOfRoot(window));
    system_->DestroyWindow(*control);
    EXPECT_EQ(system_->FindControl(window), nullptr);
    EXPECT_EQ(control->PlatformData.Find(ZWindowSystem::kWindowDataTag), -1);
    XSync(system_->Display(), False);
    EXPECT_FALSE(client_.IsChildOfRoot(window));
    // The window's id is no longer valid on the server, so a second destroy request would be
    // refused and show up in the error count at the end.
    system_->DestroyWindow(*control);  // again: nothing
  }
  {
    // The control's own destruction takes its window along.
    auto control = std::make_unique<ZControl>();
    system_->CreateWindow(*control, ZString("Gone too"), true, ZPoint{0, 0}, 30, 30, false);
    window = WindowOf(*control);
    control.reset();
    XSync(client_.display(), False);
    EXPECT_FALSE(client_.IsChildOfRoot(window));
    EXPECT_EQ(system_->FindControl(window), nullptr);
  }
  EXPECT_EQ(ZX11WindowSystem::ProtocolErrorCount(), errorsBefore_);
}

}  // namespace

}  // namespace x11_platform_windows_test
