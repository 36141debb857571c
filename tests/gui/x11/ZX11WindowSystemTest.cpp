// The X11 window system against the test's own X server: what it says of
// itself, its class names, the primary scale from the server's Xft.dpi,
// the message-loop counter across threads, the GUI's start through
// InitGUI with and without a display, and the one-lock rule: an entry that
// reaches Xlib without the user-interface lock ends the process.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/ZException.h"
#include "gui/controls/ZControl.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZWindowsModule.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "system/ZPlatformText.h"
#include "system/ZTickService.h"
#include "tests/support/ZGuiModuleScope.h"

namespace x11_window_system_test {

namespace {

std::string Utf8(const ZString& text) { return zplatform::ToUtf8(text); }

// The root window's RESOURCE_MANAGER, as a desktop's settings daemon sets
// it (connections opened afterwards read it); gone with the scope.
class ServerResources {
 public:
  // The null name makes Xlib take the server from DISPLAY. The connection stays open for the life
  // of the object, because the destructor needs it to remove the property again.
  explicit ServerResources(const std::string& resources) : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) return;
    // Format 8 makes the length a count of bytes, and PropModeReplace drops any text already
    // there, so a reader sees these resources alone.
    XChangeProperty(display_, DefaultRootWindow(display_), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
    // Xlib buffers requests. Waiting for the server here means the property is in place before the
    // tested window system opens its own connection and reads it.
    XSync(display_, False);
  }
  ~ServerResources() {
    if (display_ == nullptr) return;
    XDeleteProperty(display_, DefaultRootWindow(display_), XA_RESOURCE_MANAGER);
    XCloseDisplay(display_);
  }
  // A copy would share the connection, and both destructors would close it.
  ServerResources(const ServerResources&) = delete;
  ServerResources& operator=(const ServerResources&) = delete;
  bool Ok() const { return display_ != nullptr; }

 private:
  Display* display_;
};

// DISPLAY unset for a scope.
class NoDisplay {
 public:
  NoDisplay() {
    // The text is copied before unsetenv, since the pointer from getenv need not stay valid once
    // the environment changes.
    if (const char* value = std::getenv("DISPLAY")) saved_ = value;
    unsetenv("DISPLAY");
  }
  ~NoDisplay() {
    if (saved_) setenv("DISPLAY", saved_->c_str(), 1);
  }
  NoDisplay(const NoDisplay&) = delete;
  NoDisplay& operator=(const NoDisplay&) = delete;

 private:
  // Empty when DISPLAY was not set at all, which the destructor then leaves unset; a variable set
  // to an empty text would be restored as such.
  std::optional<std::string> saved_;
};

// Outlives a single test, so a test that counts messages clears it first.
std::vector<std::string> gShown;
void RecordShown(const ZString& text) { gShown.push_back(Utf8(text)); }

}  // namespace

TEST(X11WindowSystemTest, DescribesItselfAndEachObjectHasAClassOfItsOwn) {
  ZUserInterfaceGuard ui;  // as the host's user-interface thread
  testsupport::GuiModuleScope scope;
  // The count belongs to the class, not to one object, so the test compares with the value at its
  // start instead of with zero.
  const int32_t errorsBefore = ZX11WindowSystem::ProtocolErrorCount();
  ZX11WindowSystem first;
  ZX11WindowSystem second;
  EXPECT_EQ(first.Display(), nullptr) << "making one opens nothing";
  first.Init(scope.Gui());
  second.Init(scope.Gui());
  ASSERT_NE(first.Display(), nullptr);
  EXPECT_EQ(first.Gui, &scope.Gui());
  EXPECT_TRUE(first.StandardCursorsAvailable);

  const ZWindowSystemDescription description = first.GetDescription();
  EXPECT_EQ(description.number, 0);
  EXPECT_EQ(Utf8(description.name), "X11 native window-system");
  EXPECT_EQ(first.GetCapabilities(), 3u);

  // Room for "ZWindow", at most 16 hexadecimal digits of a 64-bit address and the terminator: 24
  // characters. Two objects alive together have different addresses, hence different names.
  char expected[32];
  std::snprintf(expected, sizeof expected, "ZWindow%llX",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&first)));
  EXPECT_EQ(Utf8(first.ClassName()), expected);
  EXPECT_NE(Utf8(first.ClassName()), Utf8(second.ClassName()));

  const uint64_t window = first.CreateBackgroundWindow();
  EXPECT_NE(window, 0u);
  first.DestroyBackgroundWindow(window);
  first.DestroyBackgroundWindow(0);
  // X errors arrive some time after the request that caused them. The round trip brings in those
  // of the calls above before the count is compared.
  XSync(first.Display(), False);
  EXPECT_EQ(ZX11WindowSystem::ProtocolErrorCount(), errorsBefore);
}

TEST(X11WindowSystemTest, ThePrimaryScaleComesFromXftDpiOnlyWithHighDpiOn) {
  ZUserInterfaceGuard ui;  // as the host's user-interface thread
  struct Case {
    const char* resources;
    bool highDpi;
    double dpi;
    double scale;
  };
  // The scale is the dpi over 96 but never below 1: 120 / 96 = 1.25, 192 / 96 = 2, while 72 / 96 =
  // 0.75 becomes 1. A missing or unreadable value gives dpi 0 and scale 1, and so does a good
  // value with high DPI off.
  const Case cases[] = {
      {"Xft.dpi:\t120\n", true, 120.0, 1.25},
      {"Xft.dpi:\t72\n", true, 72.0, 1.0},
      {"Xft.antialias:\t1\nXft.dpi:\t192\n", true, 192.0, 2.0},
      {"Xft.antialias:\t1\n", true, 0.0, 1.0},
      {"Xft.dpi:\tnonsense\n", true, 0.0, 1.0},
      {"Xft.dpi:\t120\n", false, 0.0, 1.0},
  };
  testsupport::GuiModuleScope scope;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.resources) + (c.highDpi ? " HDPI on" : " HDPI off"));
    // Declared before the window system, so the property is there when Init connects and is
    // removed only after that system is gone.
    ServerResources resources(c.resources);
    ASSERT_TRUE(resources.Ok());
    ZGuiSettings::HighDpi = c.highDpi;
    ZX11WindowSystem system;
    system.Init(scope.Gui());
    EXPECT_DOUBLE_EQ(system.ResourceDpi(), c.dpi);
    EXPECT_DOUBLE_EQ(system.PrimaryScale, c.scale);
  }
}

TEST(X11WindowSystemTest, ACheckScopeOnAnotherThreadFailsOnlyWhileTheCounterIsRaised) {
  ZX11WindowSystem system;
  // Returns the message of the exception, or an empty text when the check passes. The catch must
  // be inside the thread, since an exception leaving a thread's function ends the process; the
  // join completes the write to the text before it is read.
  const auto checkElsewhere = [&system] {
    std::string error;
    std::thread other([&] {
      try {
        ZMessageLoopScope check(system, ZMessageLoopScope::kCheck);
      } catch (const ZException& e) {
        error = Utf8(e.Message());
      }
    });
    other.join();
    return error;
  };
  EXPECT_EQ(checkElsewhere(), "");
  {
    ZMessageLoopScope enter(system, ZMessageLoopScope::kEnter);
    EXPECT_EQ(system.MessageLoopCounter(), 1);
    EXPECT_EQ(checkElsewhere(), "MessageLoopCounter not available.");
    EXPECT_NO_THROW(ZMessageLoopScope(system, ZMessageLoopScope::kCheck)) << "the counter's own thread passes";
  }
  EXPECT_EQ(system.MessageLoopCounter(), 0);
  EXPECT_EQ(checkElsewhere(), "");
}

// Every entry that reaches Xlib checks the lock: one called by a thread
// that does not hold it ends the process with a message naming the entry
// (the rest of the suite, which takes the lock as the hosts do, passes).
TEST(X11WindowSystemDeathTest, AnEntryCalledWithoutTheLockEndsTheProcessNamingIt) {
  if (!ZX11WindowSystem::ChecksUiLock()) GTEST_SKIP() << "built without SOLMERION_UI_LOCK_CHECK";
  // This style runs the program afresh for the child instead of going on from a bare fork, which
  // matters where threads and locks may exist already.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The inner block holds the lock for InitGUI and gives it up at its end, so CreateWindow is the
  // call left to fail the check.
  const auto createWithoutTheLock = [] {
    testsupport::GuiModuleScope scope;
    ZX11WindowSystem* system = nullptr;
    {
      ZUserInterfaceGuard ui;
      scope.Module().InitGUI();
      system = dynamic_cast<ZX11WindowSystem*>(scope.Gui().WindowSystem());
    }
    // Leaves without the expected message, so a missing window system fails the death test instead
    // of passing as some other crash.
    if (system == nullptr) std::exit(3);
    ZControl window;
    window.SetBounds(0, 0, 40, 30);
    system->CreateWindow(window, ZString("Unlocked"), true, ZPoint{0, 0}, 40, 30, false);
  };
  // The text is a regular expression matched against the child's stderr, hence the escaped
  // parentheses.
  EXPECT_DEATH(createWithoutTheLock(),
               "ZX11WindowSystem::CreateWindow called without the user-interface lock \\(ZTickService::Lock\\(\\)\\)");
  // The same call with the lock held passes the check.
  const auto createWithTheLock = [] {
    bool made = false;
    {
      // Declared first and so released last: the window and the module scope are torn down with
      // the lock still held.
      ZUserInterfaceGuard ui;
      testsupport::GuiModuleScope scope;
      scope.Module().InitGUI();
      auto* system = dynamic_cast<ZX11WindowSystem*>(scope.Gui().WindowSystem());
      ZControl window;
      window.SetBounds(0, 0, 40, 30);
      system->CreateWindow(window, ZString("Locked"), true, ZPoint{0, 0}, 40, 30, false);
      made = system->GetNativeWindow(window) != 0;
      system->DestroyWindow(window);
    }
    // Called after the block because std::exit does not destroy local objects. The status carries
    // the result out of the child: 0 when a native window existed, 4 when not.
    std::exit(made ? 0 : 4);
  };
  EXPECT_EXIT(createWithTheLock(), testing::ExitedWithCode(0), "");
}

TEST(X11WindowSystemTest, InitGuiWithoutADisplayTellsTheUserOnceAndALaterCallSucceeds) {
  testsupport::GuiModuleScope scope;
  ZWindowsModule& module = scope.Module();
  gShown.clear();
  ZSetMessageSink(&RecordShown);
  {
    // Hides the display for the first call only; the name is back before the second InitGUI.
    NoDisplay none;
    try {
      module.InitGUI();
      ADD_FAILURE() << "InitGUI raised nothing";
    } catch (const ZException& e) {
      EXPECT_EQ(Utf8(e.Message()), "Could not open the X display \"\".");
    }
  }
  // Taken out before the assertions, as a failing ASSERT returns at once and would leave the
  // recorder installed for later tests.
  ZSetMessageSink(nullptr);
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0], "Could not initialize the GUI subsystem.\n\nError: Could not open the X display \"\".");
  EXPECT_EQ(module.OwnerWindow(), nullptr);
  EXPECT_EQ(scope.Gui().WindowSystem(), nullptr) << "the failed window system is forgotten";

  // Listening again, so a message from the successful start or from closing would raise the count
  // checked at the end.
  ZSetMessageSink(&RecordShown);
  module.InitGUI();
  ZWindowSystem* system = scope.Gui().WindowSystem();
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(Utf8(system->GetDescription().name), "X11 native window-system");
  ZControl* owner = module.OwnerWindow();
  ASSERT_NE(owner, nullptr);
  EXPECT_TRUE(owner->IsOwnerWindow());
  EXPECT_EQ(owner->Module(), &module);

  // A repeated call must keep both objects, which the comparison of pointers shows.
  module.InitGUI();
  EXPECT_EQ(scope.Gui().WindowSystem(), system);
  EXPECT_EQ(module.OwnerWindow(), owner) << "again does nothing more";
  module.CloseZWindows();
  EXPECT_EQ(module.OwnerWindow(), nullptr);
  // Closing what is already closed must be harmless, with the owner window still null.
  module.CloseZWindows();
  EXPECT_EQ(module.OwnerWindow(), nullptr);
  ZSetMessageSink(nullptr);
  EXPECT_EQ(gShown.size(), 1u) << "nothing shown since";
}

// A display nobody serves: the same path, with the name in the message.
TEST(X11WindowSystemTest, ADisplayNobodyServesNamesItInTheError) {
  testsupport::GuiModuleScope scope;
  // Held as a string of its own, because the setenv below may invalidate what getenv returned.
  const std::optional<std::string> saved = std::getenv("DISPLAY") ? std::optional<std::string>(std::getenv("DISPLAY"))
                                                                   : std::nullopt;
  setenv("DISPLAY", ":4999", 1);
  gShown.clear();
  ZSetMessageSink(&RecordShown);
  // EXPECT and not ASSERT, so a failure still goes on to the lines that reset the sink and
  // DISPLAY.
  EXPECT_THROW(scope.Module().InitGUI(), ZException);
  ZSetMessageSink(nullptr);
  if (saved) setenv("DISPLAY", saved->c_str(), 1);
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0], "Could not initialize the GUI subsystem.\n\nError: Could not open the X display \":4999\".");
}

}  // namespace x11_window_system_test
