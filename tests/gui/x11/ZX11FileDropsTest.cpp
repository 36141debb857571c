// Files dropped on an X11 window by another client through XDND: the
// window announces itself only when it takes files, and only this
// machine's file URIs arrive, decoded and whole.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <string>
#include <vector>

#include "gui/controls/ZControl.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZWindowsModule.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "system/ZPlatformText.h"
#include "system/ZTickService.h"
#include "tests/support/ZGuiModuleScope.h"
#include "tests/support/ZX11DropSource.h"
#include "tests/support/ZX11TestInput.h"

namespace x11_file_drops_test {

namespace {

// Plays a drag source on its own X connection against a window of the toolkit's window system and
// records what reaches the window's DropFiles. A test sets AcceptsFiles, then calls Open, which
// creates, shows and paints the window, then Drag, which runs the protocol and returns the
// window's replies as pairs of message name and flag. Both connections are served from the test's
// single thread, so Drain has to run between the steps. The last test skips the window and hands
// URI lists straight to the parser.
std::vector<std::string> Utf8(const std::vector<ZString>& texts) {
  std::vector<std::string> out;
  for (const ZString& t : texts) out.push_back(zplatform::ToUtf8(t));
  return out;
}

class DropWindow : public ZControl {
 public:
  bool DropFiles(const std::vector<ZString>& paths) override {
    // One entry per call, so a test can tell a single drop of several files from several drops.
    dropped.push_back(Utf8(paths));
    return true;
  }
  std::vector<std::vector<std::string>> dropped;
};

class FileDropsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client_ = XOpenDisplay(nullptr);
    ASSERT_NE(client_, nullptr);
    scope_.Module().InitGUI();
    // The cast gives null when the module runs on another window system; the assertion then stops
    // the test before anything uses it.
    system_ = dynamic_cast<ZX11WindowSystem*>(scope_.Gui().WindowSystem());
    ASSERT_NE(system_, nullptr);
  }
  void TearDown() override { XCloseDisplay(client_); }
  void Drain() { testsupport::DrainX11(client_, *system_); }
  void Open(DropWindow& window) {
    window.SetBounds(0, 0, 100, 80);
    system_->CreateWindow(window, ZString("Drops"), true, ZPoint{50, 50}, 100, 80, false);
    system_->ShowWindow(window);
    // The rectangle's edges are inclusive: a window of 100 by 80 ends at 99, 79.
    system_->InvalidateRect(window, ZRect{0, 0, 99, 79});
    system_->UpdateWindow(window);  // the paint announces the window
    Drain();
  }
  // XdndAware's version, or 0 when the window does not announce itself.
  long AwareVersion(DropWindow& window) {
    // The property is set through the window system's connection and read through client_. The
    // server keeps no order between two connections, so the first is synced before the second
    // asks.
    XSync(system_->Display(), False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    long version = 0;
    XGetWindowProperty(client_, static_cast<Window>(system_->GetNativeWindow(window)),
                       XInternAtom(client_, "XdndAware", False), 0, 1, False, XA_ATOM, &type, &format, &count, &after,
                       &value);
    // Xlib returns 32-bit properties as an array of long, even where long has 64 bits. The value
    // can be allocated although count is 0, which is why it is freed on its own condition.
    if (value != nullptr && count == 1) version = reinterpret_cast<long*>(value)[0];
    if (value != nullptr) XFree(value);
    return version;
  }
  // One whole drag: enter, position, drop, the selection served.
  std::vector<std::pair<std::string, long>> Drag(DropWindow& window, const std::string& uriList) {
    testsupport::XdndSource source(client_);
    // The point 60, 60 lies 10 pixels inside the window opened at 50, 50. The callback lets the
    // window answer while the source waits.
    return source.Drag(static_cast<Window>(system_->GetNativeWindow(window)), 60, 60, uriList, [this] { Drain(); });
  }

  // The test is the host's user-interface thread: it holds the lock that
  // every call into the window system needs.
  ZUserInterfaceGuard ui_;
  // Declared after ui_, so the lock is held before the module comes up and until it has gone down.
  testsupport::GuiModuleScope scope_;
  Display* client_ = nullptr;
  ZX11WindowSystem* system_ = nullptr;
};

TEST_F(FileDropsTest, OnlyThisMachinesWholeFileNamesArriveDecoded) {
  DropWindow window;
  // Set before Open, because the paint there decides whether the window is announced.
  window.AcceptsFiles = true;
  Open(window);
  EXPECT_EQ(AwareVersion(window), 5);
  // Four entries, one survivor: the second is not a file URI, the third names another host, the
  // fourth is too long.
  const std::string list = "file://" + scope_.Temp().Path("a%20b.wav") + "\r\n" + "http://example.com/c.wav\r\n" +
                           "file://otherhost/z\r\n" + "file:///" + std::string(1100, 'n') + "\r\n";
  const auto replies = Drag(window, list);
  ASSERT_EQ(window.dropped.size(), 1u);
  EXPECT_EQ(window.dropped[0], std::vector<std::string>{scope_.Temp().Path("a b.wav")});
  const std::vector<std::pair<std::string, long>> expected = {{"XdndStatus", 1}, {"XdndFinished", 1}};
  EXPECT_EQ(replies, expected);
}

TEST_F(FileDropsTest, AWindowThatTakesNoFilesRefusesTheDrag) {
  DropWindow window;
  Open(window);
  EXPECT_EQ(AwareVersion(window), 0);
  // The source drops in spite of the refusal, so a finish with flag 0 is expected as well.
  const auto replies = Drag(window, "file://" + scope_.Temp().Path("x.wav") + "\r\n");
  EXPECT_TRUE(window.dropped.empty());
  const std::vector<std::pair<std::string, long>> expected = {{"XdndStatus", 0}, {"XdndFinished", 0}};
  EXPECT_EQ(replies, expected);
}

TEST_F(FileDropsTest, AUriListYieldsOnlyLocalDecodedWholeNames) {
  char host[HOST_NAME_MAX + 1] = {};
  // One byte less than the zeroed buffer is offered, so a name cut short still ends in a NUL.
  gethostname(host, sizeof host - 1);
  const std::string longest(1023, 'm');  // with its "/", 1024 characters: taken
  struct Case {
    std::string list;
    std::vector<std::string> paths;
  };
  // A bare line feed ends an entry just as CR LF does. An unusable entry is left out without
  // spoiling its neighbours, and a name of 1025 characters is dropped, not shortened.
  const Case cases[] = {
      {"file:///tmp/a%20b\nfile://localhost/tmp/c\r\n# a comment\r\n", {"/tmp/a b", "/tmp/c"}},
      {"file://" + std::string(host) + "/tmp/d\r\n", {"/tmp/d"}},
      {"file://elsewhere/tmp/e\r\nftp:///tmp/f\r\nfile:/tmp/g\r\n", {}},
      {"file:///tmp/h%00i\r\nfile:///tmp/j%2\r\nfile:///tmp/k%zz\r\n", {}},  // a NUL, broken escapes
      {"file:///" + longest + "\r\nfile:///" + longest + "m\r\n", {"/" + longest}},
      {"file:///tmp/%C3%A9t%C3%A9\r\n", {"/tmp/\xC3\xA9t\xC3\xA9"}},
  };
  for (const Case& c : cases) {
    // Names the failing row by its first 60 characters; one list is over 2000 long.
    SCOPED_TRACE(c.list.substr(0, 60));
    EXPECT_EQ(Utf8(ZX11WindowSystem::LocalPathsOfUriList(c.list, host)), c.paths);
  }
}

}  // namespace

}  // namespace x11_file_drops_test
