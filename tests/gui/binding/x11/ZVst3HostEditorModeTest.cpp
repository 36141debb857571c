// The test host's editor mode on the built bundle, run as a user runs it
// (a program of its own on the test's X server, software drawing set in
// the temporary home's "GPU.xml"): the editor's picture it writes is the
// finished panel of the product's golden; a 900 x 700 size comes out
// square; a hundred open and close cycles leave nothing behind; a whole
// session in its window, while its audio thread renders, is recorded as
// calls made on its user-interface thread alone; --help and an unknown
// option print the usage.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "graphics/ZBitmap.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZSanitizer.h"
#include "tests/support/ZWaitFor.h"
// Xlib last: its macros would rename the framework's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "tests/support/ZX11Capture.h"
#include "tests/support/ZX11UserInput.h"
#include "tools/vst3host/ZVst3HostEditorLines.h"
#include "tools/vst3host/ZVst3HostXWindows.h"

namespace vst3host_editor_mode_test {
namespace {

using testsupport::WaitFor;
using zvst3host::PluginWindowsShown;

#if defined(SOLMERION_VST3HOST_TOOL) && defined(SOLMERION_PRODUCT_BUNDLE)

class Vst3HostEditorMode : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::system(("mkdir -p '" + folder.Path("data/Dravenko") + "'").c_str()), 0);
    std::ofstream(folder.Path("data/Dravenko/GPU.xml")) << "<GPU Enable=\"0\"/>\n";
  }
  // The program's output and its status.
  std::string Run(const std::string& arguments, int& status) {
    return RunTool("'" + testsupport::BuiltFile(SOLMERION_PRODUCT_BUNDLE) + "' --editor " + arguments, status);
  }
  std::string RunTool(const std::string& arguments, int& status) {
    // In a sanitizer build the program's leak report would name only
    // frames of the module it has unloaded by then (no library to judge
    // by); the editor's own leaks are checked in process by the view's
    // open and close cycles.
    const std::string command =
        "ASAN_OPTIONS=detect_leaks=0 '" + testsupport::BuiltFile(SOLMERION_VST3HOST_TOOL) + "' " + arguments + " 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return status = -1, out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    status = pclose(pipe);
    return out;
  }

  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders folders{folder};
};

TEST_F(Vst3HostEditorMode, TheScreenshotIsTheFinishedPanelAndASizeIsMadeSquare) {
  const std::string shot = folder.Path("editor.png");
  int status = 0;
  const std::string out = Run("--screenshot '" + shot + "' --ticks 10", status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("editor: 600 x 600, 2 descriptors, 1 timer (25 ms), 10 ticks"), std::string::npos) << out;
  EXPECT_NE(out.find("screenshot: " + shot), std::string::npos) << out;
  ZBitmap picture;
  picture.LoadPNGFile(zplatform::FromUtf8(shot));
  picture.ResolvePalette();
  testsupport::ExpectMatchesGolden(picture, SOLMERION_GOLDEN_DIR, "editor-product-600.png", 2);

  const std::string resized = Run("--size 900,700 --ticks 5", status);
  ASSERT_EQ(status, 0) << resized;
  EXPECT_NE(resized.find("editor: 900 x 900"), std::string::npos) << resized;
}

// The dlopened bundle's editor opened and closed 100 times in the host's
// window (createView, setFrame, attached, a tick, removed, release).
TEST_F(Vst3HostEditorMode, AHundredOpenAndCloseCyclesLeaveNothingBehind) {
  int status = 0;
  const std::string out = Run("--ticks 5 --cycles 100", status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("cycles: 100 opened and closed, 0 handlers left registered, 0 windows left, 0 X errors at the host"),
            std::string::npos)
      << out;
  long long growth = 0;
  const size_t at = out.find("resident memory from cycle 10: ");
  ASSERT_NE(at, std::string::npos) << out;
  ASSERT_EQ(std::sscanf(out.c_str() + at, "resident memory from cycle 10: %lld", &growth), 1) << out;
  std::printf("resident memory from cycle 10 to 100 through the bundle: %+lld bytes (aim: under 2 MB)\n", growth);
}

TEST_F(Vst3HostEditorMode, HelpAndAnUnknownOptionPrintTheUsage) {
  int status = 0;
  const std::string help = RunTool("--help", status);
  EXPECT_EQ(status, 0) << help;
  EXPECT_NE(help.find("usage: "), std::string::npos) << help;
  EXPECT_NE(help.find("--record"), std::string::npos) << help;
  EXPECT_EQ(help.find("load failed"), std::string::npos) << "--help is no bundle";
  for (const std::string& wrong : {std::string("--bogus"), "'" + testsupport::BuiltFile(SOLMERION_PRODUCT_BUNDLE) +
                                                               "' --editor --bogus"}) {
    const std::string out = RunTool(wrong, status);
    EXPECT_NE(status, 0) << wrong;
    EXPECT_NE(out.find("unknown option --bogus"), std::string::npos) << out;
    EXPECT_NE(out.find("usage: "), std::string::npos) << out;
  }
}

// A whole editor session in the test host, as a user runs it while the
// host's audio thread renders: the main menu opened and closed with
// Escape, the size changed to 150% through it, the settings file dialog
// opened (Ctrl+click on the copy button) and left with Escape, Width's
// knob dragged, the window closed. Every call the plug-in made towards the
// host (the run loop's registrations, the frame's resize, the edits, any
// restart) came on the host's user-interface thread; among them the one
// resize to 900 x 900 and the drag as one gesture on Width.
TEST_F(Vst3HostEditorMode, AWholeSessionMakesEveryCallTowardsTheHostOnItsUserInterfaceThread) {
  const std::string record = folder.Path("calls.txt");
  int status = -1;
  std::string out;
  // A run long enough for any machine; closing the window ends it.
  std::thread run([&] { out = Run("--ticks 1 --seconds 60 --audio --record '" + record + "'", status); });
  Display* client = XOpenDisplay(nullptr);
  ASSERT_NE(client, nullptr);
  XSetErrorHandler(&testsupport::CountClientXError);
  ::Window window = 0;
  const bool opened = WaitFor([&] {
    if (window == 0) window = zvst3host::FindTopLevelWindow(client, zvst3host::kHostWindowName);
    return window != 0 && !testsupport::MappedChildWindows(client, window).empty();
  });
  EXPECT_TRUE(opened) << "the host's window with the editor in it";
  if (opened) {
    // The window at the screen's origin; paced as a user (the pop-ups'
    // click suppression after a close).
    const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(150)); };
    const auto freeWindows = [&](size_t n) {
      return WaitFor([&] { return testsupport::FreeWindowsBeside(client, window).size() == n; });
    };
    const auto size = [&] {
      XWindowAttributes a{};
      XGetWindowAttributes(client, window, &a);
      return std::make_pair(a.width, a.height);
    };
    pause();
    testsupport::SendClick(client, testsupport::kEditorBackground.x, testsupport::kEditorBackground.y, 3);
    EXPECT_TRUE(freeWindows(1)) << "the main menu never showed";
    testsupport::SendKey(client, XK_Escape);
    EXPECT_TRUE(freeWindows(0)) << "Escape left the main menu open";

    pause();
    testsupport::SendClick(client, testsupport::kEditorBackground.x, testsupport::kEditorBackground.y, 3);
    EXPECT_TRUE(freeWindows(1)) << "the main menu never showed again";
    for (int i = 0; i < testsupport::kMainMenuDownsTo150Percent; ++i) testsupport::SendKey(client, XK_Down);
    testsupport::SendKey(client, XK_Return);
    EXPECT_TRUE(freeWindows(0)) << "the size entry left the main menu open";
    EXPECT_TRUE(WaitFor([&] { return size() == std::make_pair(900, 900); }))
        << "the window is " << size().first << " x " << size().second;
    // The editor's places at 150%.
    const auto at = [](testsupport::ZEditorPlace place) { return testsupport::ZEditorPlace{place.x * 3 / 2, place.y * 3 / 2}; };

    pause();
    const testsupport::ZEditorPlace copy = at(testsupport::kEditorCopyButton);
    testsupport::SendKeyHeld(client, XK_Control_L, true);
    testsupport::SendClick(client, copy.x, copy.y, 1);
    EXPECT_TRUE(freeWindows(1)) << "the settings file dialog never showed";
    testsupport::SendKeyHeld(client, XK_Control_L, false);
    testsupport::SendKey(client, XK_Escape);
    EXPECT_TRUE(freeWindows(0)) << "Escape left the settings file dialog open";

    // A drag upwards on Width's knob, at a hand's pace (the knob sets the
    // pointer back after each step).
    pause();
    const testsupport::ZEditorPlace knob = at(testsupport::kEditorWidthKnob);
    const auto pace = [&] {
      XSync(client, False);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    XTestFakeMotionEvent(client, 0, knob.x, knob.y, CurrentTime);
    pace();
    XTestFakeButtonEvent(client, 1, True, CurrentTime);
    pace();
    for (int k = 0; k < 40; ++k) {
      XTestFakeMotionEvent(client, 0, knob.x, knob.y - 1, CurrentTime);
      pace();
    }
    XTestFakeButtonEvent(client, 1, False, CurrentTime);
    pace();
    XTestFakeMotionEvent(client, 0, 1270, 1010, CurrentTime);
    pace();
  }
  // The user closes the window.
  if (window != 0) testsupport::SendX11Close(client, window);
  run.join();
  XCloseDisplay(client);
  EXPECT_EQ(testsupport::gClientXErrors.load(), 0);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("editor: closed by the user"), std::string::npos) << out;
  zvst3host::ZEditorAudioFigures audio;
  ASSERT_TRUE(zvst3host::ReadAudioLine(out, audio)) << out;
  EXPECT_EQ(audio.block, 512);
  EXPECT_GT(audio.blocks, 0) << "the audio thread rendered while the editor was open";
  EXPECT_EQ(audio.failed, 0);
  EXPECT_NE(out.find(" 0 from other threads than the user-interface thread"), std::string::npos) << out;

  std::vector<zvst3host::ZRecordedCall> calls;
  ASSERT_TRUE(zvst3host::ReadCallRecord(record, calls)) << record;
  std::vector<std::string> width;
  int32_t resizes = 0, registrations = 0, offThread = 0;
  for (const zvst3host::ZRecordedCall& call : calls) {
    const std::string& text = call.text;
    if (call.thread != "ui") {
      ++offThread;
      ADD_FAILURE() << "not on the host's user-interface thread: " << text << " (" << call.thread << ")";
    }
    if (text.rfind("resizeView ", 0) == 0) {
      ++resizes;
      EXPECT_EQ(text, "resizeView 900 900");
    }
    if (text.rfind("registerEventHandler ", 0) == 0 || text.rfind("registerTimer ", 0) == 0) ++registrations;
    if (text == "beginEdit 0") width.push_back("b");
    if (text.rfind("performEdit 0 ", 0) == 0 && (width.empty() || width.back() != "p")) width.push_back("p");
    if (text == "endEdit 0") width.push_back("e");
  }
  std::printf("%zu calls towards the host recorded, %d from other threads\n", calls.size(), offThread);
  EXPECT_EQ(resizes, 1) << "the size entry";
  EXPECT_GE(registrations, 2) << "the run loop's registrations are recorded";
  EXPECT_EQ(width, (std::vector<std::string>{"b", "p", "e"})) << "the drag on Width, one gesture";
}

// How a user opens each window of the editor in the host's window (at the
// screen's origin): the main menu (a right click on the background), the
// settings file dialog (Ctrl and a click on the copy button), the help box
// (F1 over Width's knob), a message box over that dialog (a name that is
// no plain file name, and Enter) and the typed value entry (Shift and a
// click on In's knob).
struct EditorWindow {
  const char* name;
  int32_t shown;  // the plug-in's windows on the screen once it is open
};
const EditorWindow kEditorWindows[] = {{"MainMenu", 1},   {"SettingsDialog", 1}, {"HelpBox", 1},
                                       {"MessageBox", 2}, {"ValueEntry", 1}};

class Vst3HostEditorWindows : public Vst3HostEditorMode {
 protected:
  void Click(int x, int y, unsigned button, KeySym held = 0) {
    const KeyCode key = held != 0 ? XKeysymToKeycode(client, held) : 0;
    XTestFakeMotionEvent(client, 0, x, y, CurrentTime);
    if (key != 0) XTestFakeKeyEvent(client, key, True, CurrentTime);
    XTestFakeButtonEvent(client, button, True, CurrentTime);
    XTestFakeButtonEvent(client, button, False, CurrentTime);
    XSync(client, False);
    if (key != 0) {
      // Held until the action has read the keys, as a user holds them.
      Await([this] { return PluginWindowsShown(client) > 0; });
      XTestFakeKeyEvent(client, key, False, CurrentTime);
      XSync(client, False);
    }
  }
  void Tap(KeySym symbol) { testsupport::SendKey(client, symbol); }
  // Only against a hang: a window that never shows (the host's program
  // draws in software on the same loaded cores as the test).
  static bool Await(const std::function<bool()>& done) {
    return testsupport::WaitFor(done, std::chrono::seconds(testsupport::kSanitized ? 20 : 10));
  }
  // Whether a window of the editor's, inside the host's window, lies at a
  // point of the screen and takes keys and buttons there: before, a press
  // or a key reaches the host's own window or the root and is lost (on a
  // loaded machine the editor's window is mapped a while before it lies
  // where the test points, or selects its input).
  bool EditorTakesInputAt(int x, int y) {
    XSync(client, False);
    const ::Window root = DefaultRootWindow(client);
    const ::Window host = zvst3host::FindTopLevelWindow(client, zvst3host::kHostWindowName);
    if (host == 0) return false;
    std::vector<::Window> chain;
    ::Window from = root, child = 0;
    int tx = 0, ty = 0;
    while (XTranslateCoordinates(client, root, from, x, y, &tx, &ty, &child) != 0 && child != None)
      chain.push_back(from = child);
    const auto inHost = std::find(chain.begin(), chain.end(), host);
    if (inHost == chain.end()) return false;
    constexpr long kTaken = KeyPressMask | ButtonPressMask;
    for (auto w = inHost + 1; w != chain.end(); ++w) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(client, *w, &a) != 0 && (a.all_event_masks & kTaken) == kTaken) return true;
    }
    return false;
  }
  void Open(const EditorWindow& window) {
    const std::string name = window.name;
    if (name == "MainMenu") {
      Await([this] { return EditorTakesInputAt(560, 580); });
      Click(560, 580, 3);
    } else if (name == "HelpBox") {
      Await([this] { return EditorTakesInputAt(150, 431); });
      XTestFakeMotionEvent(client, 0, 150, 431, CurrentTime);
      Tap(XK_F1);
    } else if (name == "ValueEntry") {
      Await([this] { return EditorTakesInputAt(75, 333); });
      Click(75, 333, 1, XK_Shift_L);
    } else {
      Await([this] { return EditorTakesInputAt(366, 18); });
      Click(366, 18, 1, XK_Control_L);
      if (name == "MessageBox") {
        Await([this] { return PluginWindowsShown(client) > 0; });
        for (const KeySym key : {XK_a, XK_slash, XK_b, XK_Return}) Tap(key);
      }
    }
  }
  // A run of the given length with the window opened a moment after the
  // editor shows and left open: the tool's output and status. With a
  // window the run also lasts until the host's loop has made a few timer
  // calls with it on the screen, which a window that holds the loop never
  // lets happen.
  std::string RunWithOpen(const EditorWindow* window, double seconds, int& status, std::string& shown) {
    std::string out;
    std::atomic<bool> ended{false};
    // The ticks counted with every window the case opens on the screen: a
    // message box over a dialog shows late on a loaded machine.
    const std::string windowTicks =
        window != nullptr
            ? " --window-ticks " + std::to_string(kWindowTicks) + " --windows " + std::to_string(window->shown)
            : "";
    // The windows of the run before gone: the server ends them once it
    // has seen that program's connection close.
    Await([&] {
      return zvst3host::FindTopLevelWindow(client, zvst3host::kHostWindowName) == 0 && PluginWindowsShown(client) == 0;
    });
    std::thread run([&] {
      out = Run("--ticks 1 --seconds " + std::to_string(seconds) + windowTicks + " --record '" +
                    folder.Path("calls.txt") + "'",
                status);
      ended.store(true);
    });
    ::Window host = 0;
    Await([&] {
      return (host = zvst3host::FindTopLevelWindow(client, zvst3host::kHostWindowName)) != 0 &&
             !testsupport::MappedChildWindows(client, host).empty();
    });
    if (window != nullptr) {
      Open(*window);
      shown = Await([&] { return PluginWindowsShown(client) >= window->shown; }) ? "shown" : "never shown";
    }
    // A window that held the host's loop would keep the run going: closed
    // as a user would (Escape), so that the failure is told. Only a bound
    // for a hang (the sanitizers' first paint alone takes seconds).
    const auto late = std::chrono::steady_clock::now() +
                      std::chrono::duration<double>(seconds + (testsupport::kSanitized ? 40.0 : 15.0));
    while (!ended.load() && std::chrono::steady_clock::now() < late)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!ended.load()) shown += ", held the host's loop";
    while (!ended.load()) {
      Tap(XK_Escape);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    run.join();
    return out;
  }
  void SetUp() override {
    Vst3HostEditorMode::SetUp();
    client = XOpenDisplay(nullptr);
    ASSERT_NE(client, nullptr);
  }
  void TearDown() override {
    if (client != nullptr) {
      XTestFakeMotionEvent(client, 0, 1270, 1010, CurrentTime);
      XCloseDisplay(client);
    }
  }

  static constexpr int32_t kWindowTicks = 5;
  Display* client = nullptr;
};

// Each window the editor opens leaves the host its loop: the host's loop
// made its timer calls while the window was on the screen, and the run
// ended by itself (its call into the plug-in returned) while the window
// was still shown, as the loop's own record tells; the view's removal ends
// the window as Cancel (no edit, no resize, no file written), and nothing
// of the plug-in stays registered or on the screen. A run with no window
// is the record's control: no timer call with a window, none at its end.
TEST_F(Vst3HostEditorWindows, EachWindowLeavesTheHostItsLoopAndARunEndsWithItOpen) {
  constexpr double kSeconds = 2.0;
  int status = -1;
  std::string shown;
  const std::string alone = RunWithOpen(nullptr, kSeconds, status, shown);
  ASSERT_EQ(status, 0) << alone;
  zvst3host::ZEditorLoopFigures baseline;
  ASSERT_TRUE(zvst3host::ReadLoopLine(alone, baseline)) << alone;
  EXPECT_GT(baseline.timerCalls, 0) << alone;
  EXPECT_EQ(baseline.timerCallsWithPluginWindow, 0) << alone;
  EXPECT_EQ(baseline.pluginWindowsAtRunEnd, 0) << alone;
  std::printf("no window: %.1f timer calls a second\n", baseline.perSecond);
  const auto filesBefore = [this] {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Root()))
      if (entry.is_regular_file() && entry.path().extension() != ".winstate" && entry.path().filename() != "calls.txt")
        files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
  };
  const std::vector<std::string> before = filesBefore();
  for (const EditorWindow& window : kEditorWindows) {
    SCOPED_TRACE(window.name);
    const std::string out = RunWithOpen(&window, kSeconds, status, shown);
    EXPECT_EQ(shown, "shown") << out;
    ASSERT_EQ(status, 0) << out;
    zvst3host::ZEditorLoopFigures loop;
    ASSERT_TRUE(zvst3host::ReadLoopLine(out, loop)) << out;
    std::printf("%s open: %.1f timer calls a second, %lld with the window shown, the run %.2f s\n", window.name,
                loop.perSecond, static_cast<long long>(loop.timerCallsWithPluginWindow), loop.seconds);
    // What a window that held the loop would have kept from happening: the
    // loop's timer calls under it, and the run's end while it was open (a
    // held run ends only once the window is closed above, as held).
    EXPECT_GE(loop.timerCallsWithPluginWindow, kWindowTicks) << "the host's loop stopped under the window:\n" << out;
    EXPECT_EQ(loop.pluginWindowsAtRunEnd, window.shown) << "the run did not end with the window open:\n" << out;
    EXPECT_NE(out.find("after the editor: 0 handlers left registered, 0 windows of the plug-in left, 0 X errors at the host"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("editor: 600 x 600"), std::string::npos) << out;
    std::vector<zvst3host::ZRecordedCall> calls;
    EXPECT_TRUE(zvst3host::ReadCallRecord(folder.Path("calls.txt"), calls));
    // A press's gesture may begin and end (the value entry's); no value
    // and no size changes.
    for (const zvst3host::ZRecordedCall& call : calls) {
      EXPECT_TRUE(call.text.rfind("performEdit", 0) != 0 && call.text.rfind("resizeView", 0) != 0)
          << "the window ended otherwise than as Cancel: " << call.text;
    }
    EXPECT_EQ(filesBefore(), before) << "the window ended otherwise than as Cancel";
    EXPECT_EQ(PluginWindowsShown(client), 0);
  }
}

#endif

}  // namespace
}  // namespace vst3host_editor_mode_test
