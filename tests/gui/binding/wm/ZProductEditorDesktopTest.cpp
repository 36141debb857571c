// The product's editor in a VST3 host's window under a window manager
// (Debian's openbox with its default settings, on the program's own
// server): where its menus and dialogs open and how the desktop sees them,
// with real X input. The test's thread is the host's user-interface thread
// and turns the host's run loop; the host's window is an ordinary managed
// top-level window. A right click opens the main menu at the pointer (moved
// only to stay on the screen), a mode box's list opens under its box, both
// as override-redirect pop-ups the window manager leaves alone; the
// settings file dialog and the help box are dialogs transient for the
// host's window, centred over the editor and kept above it when the host's
// window is raised; a host that hides its window takes an open menu or
// dialog with it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gui/editor/ZPluginEditor.h"
#include "gui/editor/templates/ZKnobTemplate.h"
#include "gui/editor/templates/ZUnitsTemplate.h"
#include "gui/files/ZDirectoryTree.h"
#include "gui/standard/ZTextEditorWindow.h"
#include "gui/editor/templates/ZMenuTemplate.h"
#include "gui/widgets/ZMenu.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "hosts/vst3/Vst3PlugView.h"
#include "system/ZPlatformText.h"
#include "system/ZTickService.h"
#include "tests/gui/binding/ZProductBinding.h"
#include "tests/gui/binding/x11/ZVst3TestFrame.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZMovedWindowClock.h"
// Xlib last: its macros would rename the framework's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include "tests/support/ZMissingPackage.h"
#include "tests/support/ZX11UserInput.h"

namespace product_editor_desktop_test {
namespace {

using namespace vst3;
using Clock = std::chrono::steady_clock;

// The host's window: its top-left corner asked of the window manager.
constexpr int kHostLeft = 100;
constexpr int kHostTop = 80;
// Width's knob and the copy button of the 600 x 600 editor.
constexpr int kWidthKnobX = 150;
constexpr int kWidthKnobY = 431;
constexpr int kCopyX = 366;
constexpr int kCopyY = 18;

class ProductEditorDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("SOLMERION_XVFB_WM") == nullptr)
      SOLMERION_SKIP_WITHOUT_PACKAGE("openbox", "no window manager on this server (tools/xvfb-test.sh --openbox)");
    ASSERT_TRUE(host.Made());
    ZGuiSettings::OpenGLMode = 0;
    client = XOpenDisplay(nullptr);
    ASSERT_NE(client, nullptr);
    hostWindow = XCreateSimpleWindow(client, DefaultRootWindow(client), kHostLeft, kHostTop, 600, 600, 0, 0, 0x101010);
    XSizeHints hints{};
    hints.flags = USPosition | PPosition;
    hints.x = kHostLeft;
    hints.y = kHostTop;
    XSetWMNormalHints(client, hostWindow, &hints);
    XStoreName(client, hostWindow, "desktop test host");
    XMapWindow(client, hostWindow);
    XSync(client, False);
    // Managed: the window manager has framed it and given it its state.
    ASSERT_TRUE(WaitFor([this] { return HasProperty(hostWindow, "WM_STATE") && Viewable(hostWindow); }))
        << "the window manager never managed the host's window";
    frame = new testsupport::HostFrame(true);
    view = host.Adapter().createView("editor");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->setFrame(frame), kResultTrue);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(hostWindow)), kPlatformTypeX11EmbedWindowID),
              kResultTrue);
    Pump();
    system = dynamic_cast<ZX11WindowSystem*>(ZWindows::Instance()->WindowSystem());
    ASSERT_NE(system, nullptr);
    clock.emplace(*system);
    editor = ScreenRectOf(hostWindow);
  }
  void TearDown() override {
    clock.reset();
    if (view != nullptr) {
      view->removed();
      view->setFrame(nullptr);
      view->release();
    }
    if (frame != nullptr) frame->release();
    if (client != nullptr) {
      XTestFakeMotionEvent(client, 0, 1270, 1010, CurrentTime);
      if (hostWindow != 0) XDestroyWindow(client, hostWindow);
      XCloseDisplay(client);
    }
  }

  // The host's loop: its handlers once each, a few times.
  void Pump() {
    for (int i = 0; i < 4; ++i) {
      XSync(client, False);
      frame->RunOnce();
    }
  }
  // The host's loop turning until the condition holds; false after 5 s.
  bool WaitFor(const std::function<bool()>& done) {
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (Clock::now() > deadline) return false;
      if (frame != nullptr) Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  // Past the moment after a pop-up closed in which a press is taken for
  // the closing click, as a user's pace is: on the window system's clock.
  void Pace() { clock->PastClickSuppression(); }
  void ClickAt(int x, int y, unsigned button, unsigned modifier = 0) {
    XTestFakeMotionEvent(client, 0, x, y, CurrentTime);
    const KeyCode held = modifier != 0 ? XKeysymToKeycode(client, modifier) : 0;
    if (held != 0) XTestFakeKeyEvent(client, held, True, CurrentTime);
    XTestFakeButtonEvent(client, button, True, CurrentTime);
    XTestFakeButtonEvent(client, button, False, CurrentTime);
    XSync(client, False);
    Pump();
    if (held != 0) {
      // Held until the action has read the keys, as a user holds them.
      WaitFor([this] { return ModalLoops() > 0; });
      XTestFakeKeyEvent(client, held, False, CurrentTime);
    }
    XSync(client, False);
  }
  void Key(KeySym symbol) {
    testsupport::SendKey(client, symbol);
    Pump();
  }

  // --- what the test reads of the screen
  bool HasProperty(::Window window, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    const bool found = XGetWindowProperty(client, window, XInternAtom(client, name, False), 0, 0, False,
                                          AnyPropertyType, &type, &format, &count, &after, &value) == Success &&
                       type != None;
    if (value != nullptr) XFree(value);
    return found;
  }
  bool Viewable(::Window window) {
    XWindowAttributes a{};
    return XGetWindowAttributes(client, window, &a) != 0 && a.map_state == IsViewable;
  }
  // The window's rectangle on the screen (inclusive).
  ZRect ScreenRectOf(::Window window) {
    XSync(client, False);
    XWindowAttributes a{};
    XGetWindowAttributes(client, window, &a);
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(client, window, DefaultRootWindow(client), 0, 0, &x, &y, &child);
    return ZRect{x, y, x + a.width - 1, y + a.height - 1};
  }
  // The first atom of a window's _NET_WM_WINDOW_TYPE, by name.
  std::string WindowType(::Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    std::string name;
    if (XGetWindowProperty(client, window, XInternAtom(client, "_NET_WM_WINDOW_TYPE", False), 0, 1, False, XA_ATOM,
                           &type, &format, &count, &after, &value) == Success &&
        value != nullptr && count == 1) {
      char* text = XGetAtomName(client, static_cast<Atom>(reinterpret_cast<long*>(value)[0]));
      if (text != nullptr) {
        name = text;
        XFree(text);
      }
    }
    if (value != nullptr) XFree(value);
    return name;
  }
  ::Window TransientFor(::Window window) {
    ::Window parent = 0;
    return XGetTransientForHint(client, window, &parent) != 0 ? parent : 0;
  }
  bool OverrideRedirect(::Window window) {
    XWindowAttributes a{};
    return XGetWindowAttributes(client, window, &a) != 0 && a.override_redirect;
  }
  // The child of the root a window lies in (its window manager's frame).
  ::Window TopOf(::Window window) {
    const ::Window root = DefaultRootWindow(client);
    for (;;) {
      ::Window rootReturn = 0, parent = 0;
      ::Window* children = nullptr;
      unsigned count = 0;
      if (XQueryTree(client, window, &rootReturn, &parent, &children, &count) == 0) return window;
      if (children != nullptr) XFree(children);
      if (parent == root || parent == 0) return window;
      window = parent;
    }
  }
  // Whether a is stacked above b among the root's children.
  bool StackedAbove(::Window a, ::Window b) {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    int at = -1, bt = -1;
    if (XQueryTree(client, DefaultRootWindow(client), &root, &parent, &children, &count) == 0) return false;
    for (unsigned i = 0; i < count; ++i) {
      if (children[i] == a) at = static_cast<int>(i);
      if (children[i] == b) bt = static_cast<int>(i);
    }
    if (children != nullptr) XFree(children);
    return at >= 0 && bt >= 0 && at > bt;
  }

  // --- our windows
  int32_t ModalLoops() { return system->ModalLoopCount(); }
  // The shown free window of ours of the kind, newest first; null: none.
  template <typename Kind>
  Kind* Shown() {
    ZUserInterfaceGuard ui;
    Kind* found = nullptr;
    for (ZControl* window : ZWindows::Instance()->Windows)
      if (auto* kind = dynamic_cast<Kind*>(window); kind != nullptr && window->Shown && window->IsPlatformWindowVisible())
        found = kind;
    return found;
  }
  // The shown modal window of ours (a dialog, the help box), or null.
  ZControl* ShownModal() {
    ZUserInterfaceGuard ui;
    ZControl* found = nullptr;
    for (ZControl* window : ZWindows::Instance()->Windows)
      if (window->Modal && window->IsPlatformWindowVisible()) found = window;
    return found;
  }
  ::Window XWindowOf(ZControl& control) {
    ZUserInterfaceGuard ui;
    return static_cast<::Window>(system->GetNativeWindow(control));
  }
  ZRect WorkArea(ZPoint at) {
    ZUserInterfaceGuard ui;
    return system->GetWorkAreaAt(&at);
  }
  ZPluginEditor* Editor() { return dynamic_cast<ZPluginEditor*>(host.Product().EditorWindow.get()); }

  testsupport::ProductBinding host{nullptr};
  Display* client = nullptr;
  ::Window hostWindow = 0;
  testsupport::HostFrame* frame = nullptr;
  IPlugView* view = nullptr;
  ZX11WindowSystem* system = nullptr;
  std::optional<testsupport::MovedWindowClock> clock;
  ZRect editor;  // the editor's rectangle on the screen
};

// Where a window of a size opens for a point the desktop asks for: there,
// or moved only as far as it must to stay inside the work area.
ZPoint KeptInside(ZPoint wanted, int32_t width, int32_t height, const ZRect& area) {
  ZPoint p = wanted;
  if (p.x + width - 1 > area.right) p.x = area.right - width + 1;
  if (p.y + height - 1 > area.bottom) p.y = area.bottom - height + 1;
  p.x = std::max(p.x, area.left);
  p.y = std::max(p.y, area.top);
  return p;
}

// Three places on the editor's background: near its bottom-right corner
// (the menu, taller than what is left below, moves up), its left and
// right edges.
struct Place {
  const char* name;
  int x;
  int y;
};
const Place kMenuPlaces[] = {{"BottomRight", 560, 580}, {"LeftEdge", 20, 200}, {"RightEdge", 585, 240}};

TEST_F(ProductEditorDesktop, ARightClickOpensTheMainMenuAtThePointerMovedOnlyToStayOnTheScreen) {
  bool moved = false;
  for (const Place& place : kMenuPlaces) {
    SCOPED_TRACE(place.name);
    Pace();
    const ZPoint pointer{editor.left + place.x, editor.top + place.y};
    ClickAt(pointer.x, pointer.y, 3);
    ZMenu* menu = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (menu = Shown<ZMenu>()) != nullptr; })) << "no main menu";
    const ::Window window = XWindowOf(*menu);
    const ZRect at = ScreenRectOf(window);
    const ZPoint expected = KeptInside(pointer, at.Width(), at.Height(), WorkArea(pointer));
    moved = moved || expected.x != pointer.x || expected.y != pointer.y;
    EXPECT_LE(std::abs(at.left - expected.x), 2) << at.left << " for " << pointer.x;
    EXPECT_LE(std::abs(at.top - expected.y), 2) << at.top << " for " << pointer.y;
    EXPECT_TRUE(OverrideRedirect(window));
    EXPECT_EQ(TopOf(window), window) << "the window manager framed the menu";
    EXPECT_EQ(WindowType(window), "_NET_WM_WINDOW_TYPE_POPUP_MENU");
    EXPECT_EQ(TransientFor(window), hostWindow);
    Key(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return Shown<ZMenu>() == nullptr && ModalLoops() == 0; })) << "Escape left the menu";
  }
  EXPECT_TRUE(moved) << "no place made the menu move to stay on the screen";
}

TEST_F(ProductEditorDesktop, AModeBoxListOpensUnderItsBox) {
  ZPoint centre;
  ZRect box;
  {
    ZUserInterfaceGuard ui;
    ZMenuTemplate* control = nullptr;
    for (const ZPluginEditor::Placement& p : Editor()->Placements()) {
      auto* menu = dynamic_cast<ZMenuTemplate*>(p.control);
      if (menu != nullptr && menu->FindBoundParameter() == host.Product().HostParameterAt(3)) control = menu;
    }
    ASSERT_NE(control, nullptr) << "W Mode's box";
    const ZRect r = control->RectInWindow();
    box = ZRect{editor.left + r.left, editor.top + r.top, editor.left + r.right, editor.top + r.bottom};
    centre = ZPoint{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  }
  Pace();
  ClickAt(centre.x, centre.y, 1);
  ZMenu* list = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (list = Shown<ZMenu>()) != nullptr; })) << "no list";
  const ::Window window = XWindowOf(*list);
  const ZRect at = ScreenRectOf(window);
  const ZPoint under{(box.left + box.right + 1) / 2 - at.Width() / 2, box.bottom + 1};
  const ZPoint expected = KeptInside(under, at.Width(), at.Height(), WorkArea(under));
  EXPECT_LE(std::abs(at.left - expected.x), 2) << at.left;
  EXPECT_LE(std::abs(at.top - expected.y), 2) << at.top;
  EXPECT_TRUE(OverrideRedirect(window));
  EXPECT_EQ(TopOf(window), window) << "the window manager framed the list";
  EXPECT_EQ(WindowType(window), "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU");
  Key(XK_Escape);
  EXPECT_TRUE(WaitFor([&] { return Shown<ZMenu>() == nullptr; })) << "Escape left the list";
}

// The value entry (a double click on In's value box) opens under its box,
// each time: also right after the host's window was moved, while the
// window manager may still be telling us where the editor went.
TEST_F(ProductEditorDesktop, TheValueEntryOpensUnderItsBoxEveryTimeAlsoAfterTheHostsWindowMoved) {
  ZControl* box = nullptr;
  {
    ZUserInterfaceGuard ui;
    ZParameterBase* in = host.Product().HostParameterAt(testsupport::kInRow);
    for (const ZPluginEditor::Placement& p : Editor()->Placements())
      if (auto* units = dynamic_cast<ZUnitsTemplate*>(p.control); units != nullptr && units->FindBoundParameter() == in)
        box = units;
  }
  ASSERT_NE(box, nullptr) << "In's value box";
  // The host's window at a few places, moved by the window manager as a
  // user's drag moves it.
  const ZPoint places[] = {{260, 140}, {40, 300}, {380, 60}};
  int opened = 0;
  for (int attempt = 0; attempt < 20; ++attempt) {
    SCOPED_TRACE(attempt);
    if (attempt > 0 && attempt % 5 == 0) {
      const ZPoint to = places[attempt / 5 - 1];
      XMoveWindow(client, hostWindow, to.x, to.y);
      XSync(client, False);
      ASSERT_TRUE(WaitFor([&] {
        const ZRect r = ScreenRectOf(hostWindow);
        return std::abs(r.left - to.x) <= 40 && std::abs(r.top - to.y) <= 40 && (r.left != editor.left || r.top != editor.top);
      })) << "the window manager never moved the host's window";
      editor = ScreenRectOf(hostWindow);
    }
    ZRect at;
    {
      ZUserInterfaceGuard ui;
      const ZRect r = box->RectInWindow();
      at = ZRect{editor.left + r.left, editor.top + r.top, editor.left + r.right, editor.top + r.bottom};
    }
    // Past the double-click time of the last try's clicks.
    clock->PastDoubleClick();
    const int x = (at.left + at.right) / 2, y = (at.top + at.bottom) / 2;
    XTestFakeMotionEvent(client, 0, x, y, CurrentTime);
    for (int i = 0; i < 2; ++i) {
      XTestFakeButtonEvent(client, 1, True, CurrentTime);
      XTestFakeButtonEvent(client, 1, False, CurrentTime);
    }
    XSync(client, False);
    ZTextEditorWindow* entry = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (entry = Shown<ZTextEditorWindow>()) != nullptr; })) << "no value entry";
    const ::Window window = XWindowOf(*entry);
    ASSERT_TRUE(WaitFor([&] { return Viewable(window); }));
    // Where the window manager put it once it has framed it.
    ZRect shown;
    WaitFor([&] {
      shown = ScreenRectOf(window);
      return HasProperty(window, "WM_STATE") && shown.top > at.top;
    });
    const ZPoint under{(at.left + at.right + 1) / 2 - shown.Width() / 2, at.bottom + 1};
    const ZPoint expected = KeptInside(under, shown.Width(), shown.Height(), WorkArea(under));
    const bool placed = std::abs(shown.left - expected.x) <= 2 && std::abs(shown.top - expected.y) <= 2;
    EXPECT_TRUE(placed) << "at " << shown.left << ", " << shown.top << " for " << expected.x << ", " << expected.y;
    opened += placed ? 1 : 0;
    // The window manager gives the entry the keys a moment after it framed it.
    EXPECT_TRUE(WaitFor([&] { return testsupport::KeyboardFocusIn(client, window); })) << "the value entry never had the keys";
    Key(XK_Escape);
    ASSERT_TRUE(WaitFor([&] { return Shown<ZTextEditorWindow>() == nullptr; })) << "Escape left the value entry";
  }
  EXPECT_EQ(opened, 20);
}

// The dialogs: the settings file dialog, saving (a Ctrl+click on the copy
// button) and loading (a Shift+click: the window manager takes Alt+click
// to move the window), and the help box (F1 over Width's knob).
struct Dialog {
  const char* name;
  KeySym modifier;  // 0: F1 over Width's knob
  const char* caption;
};
const Dialog kDialogs[] = {{"SaveSettings", XK_Control_L, "Save settings"},
                           {"LoadSettings", XK_Shift_L, "Load settings"},
                           {"HelpBox", 0, "Help"}};

TEST_F(ProductEditorDesktop, TheDialogsAreTransientForTheHostsWindowCentredOverTheEditorAndStayAboveIt) {
  for (const Dialog& dialog : kDialogs) {
    SCOPED_TRACE(dialog.name);
    Pace();
    if (dialog.modifier == 0) {
      XTestFakeMotionEvent(client, 0, editor.left + kWidthKnobX, editor.top + kWidthKnobY, CurrentTime);
      Pump();
      Key(XK_F1);
    } else {
      ClickAt(editor.left + kCopyX, editor.top + kCopyY, 1, dialog.modifier);
    }
    ZControl* shown = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (shown = ShownModal()) != nullptr; })) << "no dialog";
    {
      ZUserInterfaceGuard ui;
      EXPECT_EQ(zplatform::ToUtf8(shown->Caption), dialog.caption);
    }
    const ::Window window = XWindowOf(*shown);
    // Mapped by the window manager, in its frame.
    ASSERT_TRUE(WaitFor([&] { return HasProperty(window, "WM_STATE") && Viewable(window); }));
    EXPECT_FALSE(OverrideRedirect(window));
    EXPECT_EQ(WindowType(window), "_NET_WM_WINDOW_TYPE_DIALOG");
    EXPECT_EQ(TransientFor(window), hostWindow);
    const ZRect at = ScreenRectOf(window);
    const ZPoint centre{(editor.left + editor.right + 1) / 2, (editor.top + editor.bottom + 1) / 2};
    const ZPoint expected =
        KeptInside(ZPoint{centre.x - at.Width() / 2, centre.y - at.Height() / 2}, at.Width(), at.Height(), WorkArea(centre));
    EXPECT_LE(std::abs(at.left - expected.x), 2) << at.left << " for the editor's " << editor.left << ".." << editor.right;
    EXPECT_LE(std::abs(at.top - expected.y), 2) << at.top << " for the editor's " << editor.top << ".." << editor.bottom;
    // The host's window raised (activated, as a click on it does): the
    // dialog comes back above it.
    XEvent activate{};
    activate.xclient.type = ClientMessage;
    activate.xclient.window = hostWindow;
    activate.xclient.message_type = XInternAtom(client, "_NET_ACTIVE_WINDOW", False);
    activate.xclient.format = 32;
    activate.xclient.data.l[0] = 2;
    activate.xclient.data.l[1] = CurrentTime;
    XSendEvent(client, DefaultRootWindow(client), False, SubstructureRedirectMask | SubstructureNotifyMask, &activate);
    XRaiseWindow(client, TopOf(hostWindow));
    XSync(client, False);
    EXPECT_TRUE(WaitFor([&] { return StackedAbove(TopOf(window), TopOf(hostWindow)); }))
        << "the dialog stayed below the host's window";
    {
      ZUserInterfaceGuard ui;
      shown->EndModal(2);
    }
    EXPECT_TRUE(WaitFor([&] { return ShownModal() == nullptr && ModalLoops() == 0; })) << "the dialog stayed";
  }
}

// At 200 % the help box of Width would be wider than the screen: it wraps
// its text narrower, so that it opens centred over the editor and inside
// the screen at once (wrapped to the screen's width alone, it would be
// pushed off the editor's centre), its text whole.
TEST_F(ProductEditorDesktop, AtTwiceTheSizeTheHelpBoxWrapsToFitTheScreenCentredOverTheEditor) {
  {
    ZUserInterfaceGuard ui;
    Editor()->CarryOutMainMenu(4);  // "200%"
  }
  // The host gives its window the size the view asked for.
  ASSERT_FALSE(frame->resized.empty());
  const ViewRect asked = frame->resized.back();
  XResizeWindow(client, hostWindow, static_cast<unsigned>(asked.getWidth()), static_cast<unsigned>(asked.getHeight()));
  XSync(client, False);
  ASSERT_TRUE(WaitFor([&] {
    editor = ScreenRectOf(hostWindow);
    return editor.Width() == 1200;
  })) << "the host's window never took the editor's new size: " << editor.Width();
  Pace();
  XTestFakeMotionEvent(client, 0, editor.left + 2 * kWidthKnobX, editor.top + 2 * kWidthKnobY, CurrentTime);
  Pump();
  Key(XK_F1);
  ZControl* shown = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (shown = ShownModal()) != nullptr; })) << "no help box";
  const ::Window window = XWindowOf(*shown);
  ASSERT_TRUE(WaitFor([&] { return HasProperty(window, "WM_STATE") && Viewable(window); }));
  const ZRect at = ScreenRectOf(window);
  const ZPoint centre{(editor.left + editor.right + 1) / 2, (editor.top + editor.bottom + 1) / 2};
  const ZRect area = WorkArea(centre);
  EXPECT_LE(at.Height(), area.Height()) << "taller than the screen";
  EXPECT_GE(at.left, area.left) << "cut at the screen's left edge";
  EXPECT_LE(at.right, area.right) << "cut at the screen's right edge";
  EXPECT_LE(std::abs((at.left + at.right + 1) / 2 - centre.x), 2)
      << at.left << ".." << at.right << " for the editor's " << editor.left << ".." << editor.right;
  const ZPoint expected =
      KeptInside(ZPoint{centre.x - at.Width() / 2, centre.y - at.Height() / 2}, at.Width(), at.Height(), area);
  EXPECT_LE(std::abs(at.top - expected.y), 2) << at.top << " for the editor's " << editor.top << ".." << editor.bottom;
  {
    ZUserInterfaceGuard ui;
    system->InvalidateRect(*shown, ZRect{0, 0, shown->Width() - 1, shown->Height() - 1});
  }
  Pump();
  {
    ZUserInterfaceGuard ui;
    ZBitmap shot;
    EXPECT_TRUE(system->GetScreenshot(*shown, shot));
    testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, "editor-help-200.png", 2);
    shown->EndModal(2);
  }
  EXPECT_TRUE(WaitFor([&] { return ShownModal() == nullptr && ModalLoops() == 0; })) << "the help box stayed";
}

// The settings dialog's folder tree at the editor's zoom, on both
// drawers: its file icons (the blue folder before "/") take the zoom as the
// dialog's text and standard icons do, twice their 100 % size at 200 %.
struct IconCase {
  const char* name;
  int64_t sizeEntry;  // of the main menu: 2 100 %, 4 200 %
  int32_t zoom;
  bool openGL;
};
const IconCase kIconCases[] = {{"Software100", 2, 1, false}, {"Software200", 4, 2, false}, {"OpenGL200", 4, 2, true}};

// A pixel of the file icons' blue (0x6A9AC8), also where it blends into
// the dark background: far more blue than red, not the selection's cyan
// nor the scroll bar's pale blue.
bool Bluish(uint32_t pixel) {
  const int32_t r = static_cast<int32_t>(pixel >> 16 & 0xFF), g = static_cast<int32_t>(pixel >> 8 & 0xFF),
                b = static_cast<int32_t>(pixel & 0xFF);
  return b > r + 40 && b > g + 20 && b > 90 && g < 200;
}

// The box round the pixels of the file icons' blue in a rectangle.
ZRect IconBox(const ZBitmap& shot, const ZRect& in) {
  ZRect box{in.right, in.bottom, in.left - 1, in.top - 1};
  for (int32_t y = std::max(in.top, 0); y <= std::min(in.bottom, shot.Height() - 1); ++y)
    for (int32_t x = std::max(in.left, 0); x <= std::min(in.right, shot.Width() - 1); ++x)
      if (Bluish(shot.Pixel(x, y))) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

ZControl* FindTree(ZControl& in) {
  for (ZControl* child : in.Children()) {
    if (dynamic_cast<ZDirectoryTree*>(child) != nullptr) return child;
    if (ZControl* found = FindTree(*child)) return found;
  }
  return nullptr;
}

TEST_F(ProductEditorDesktop, TheSettingsDialogsFileIconsTakeTheEditorsZoomOnBothDrawers) {
  struct Restore {
    ~Restore() {
      ZGuiSettings::OpenGLMode = 0;
      ZGuiSettings::GpuOnSoftwareRenderer = false;
    }
  } restore;
  ZSize atOne;
  for (const IconCase& c : kIconCases) {
    SCOPED_TRACE(c.name);
    {
      ZUserInterfaceGuard ui;
      Editor()->CarryOutMainMenu(c.sizeEntry);
    }
    // The host gives its window the size the view asked for (none asked at
    // the size it has).
    XResizeWindow(client, hostWindow, static_cast<unsigned>(600 * c.zoom), static_cast<unsigned>(600 * c.zoom));
    XSync(client, False);
    ASSERT_TRUE(WaitFor([&] {
      editor = ScreenRectOf(hostWindow);
      return editor.Width() == 600 * c.zoom;
    }));
    // The dialog made now draws through the drawer asked for (the server's
    // renderer is a software one: asked for all the same).
    ZGuiSettings::OpenGLMode = c.openGL ? 1 : 0;
    ZGuiSettings::GpuOnSoftwareRenderer = c.openGL;
    Pace();
    ClickAt(editor.left + c.zoom * kCopyX, editor.top + c.zoom * kCopyY, 1, XK_Control_L);
    ZControl* shown = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (shown = ShownModal()) != nullptr; })) << "no dialog";
    ASSERT_TRUE(WaitFor([&] { return Viewable(XWindowOf(*shown)); }));
    ZRect tree;
    {
      ZUserInterfaceGuard ui;
      if (c.openGL && !system->DrawsWithOpenGL(*shown)) {
        shown->EndModal(2);
        ADD_FAILURE() << "the dialog draws in software";
        continue;
      }
      auto* control = dynamic_cast<ZDirectoryTree*>(FindTree(*shown));
      ASSERT_NE(control, nullptr) << "no folder tree";
      // The row of "/", under the root's, left half.
      const ZRect r = control->RectInWindow();
      tree = ZRect{r.left, r.top + control->ItemHeight, (r.left + r.right) / 2, r.top + 2 * control->ItemHeight - 1};
      system->InvalidateRect(*shown, ZRect{0, 0, shown->Width() - 1, shown->Height() - 1});
    }
    Pump();
    {
      ZUserInterfaceGuard ui;
      ZBitmap shot;
      EXPECT_TRUE(system->GetScreenshot(*shown, shot));
      const ZRect icon = IconBox(shot, tree);
      shown->EndModal(2);
      ASSERT_FALSE(icon.IsEmpty()) << "no file icon in the tree";
      if (c.zoom == 1) {
        atOne = ZSize{icon.Width(), icon.Height()};
      } else {
        EXPECT_LE(std::abs(icon.Width() - c.zoom * atOne.cx), 2) << icon.Width() << " for " << atOne.cx << " at 100 %";
        EXPECT_LE(std::abs(icon.Height() - c.zoom * atOne.cy), 2) << icon.Height() << " for " << atOne.cy << " at 100 %";
      }
    }
    EXPECT_TRUE(WaitFor([&] { return ShownModal() == nullptr && ModalLoops() == 0; })) << "the dialog stayed";
  }
}

// The host hides its window (Ardour hides a plug-in's window on close,
// without closing the view): the main menu, or the settings file dialog,
// open over the editor goes with it, the dialog as Cancel.
TEST_F(ProductEditorDesktop, HidingTheEditorClosesAnOpenMenuOrDialog) {
  for (const bool dialog : {false, true}) {
    SCOPED_TRACE(dialog ? "SettingsFileDialog" : "MainMenu");
    Pace();
    if (dialog) {
      ClickAt(editor.left + kCopyX, editor.top + kCopyY, 1, XK_Control_L);
      ASSERT_TRUE(WaitFor([&] { return ShownModal() != nullptr; })) << "no dialog";
    } else {
      ClickAt(editor.left + kMenuPlaces[1].x, editor.top + kMenuPlaces[1].y, 3);
      ASSERT_TRUE(WaitFor([&] { return Shown<ZMenu>() != nullptr; })) << "no main menu";
    }
    XUnmapWindow(client, hostWindow);
    XSync(client, False);
    EXPECT_TRUE(WaitFor([&] { return Shown<ZMenu>() == nullptr && ShownModal() == nullptr && ModalLoops() == 0; }))
        << "the window stayed open";
    XMapWindow(client, hostWindow);
    XSync(client, False);
    EXPECT_TRUE(WaitFor([this] { return Viewable(hostWindow); }));
    editor = ScreenRectOf(hostWindow);
  }
}

}  // namespace
}  // namespace product_editor_desktop_test
