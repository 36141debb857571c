// The built product's editor in a host that runs as hosts do: the bundle
// (the product with the real-time probe's entries) loaded with dlopen, a user-interface thread of the host's own that runs
// its run loop (the view's descriptors and timer) and makes every view
// call, an audio thread that only processes, and the framework's service
// thread live; the user-interface lock held only inside the module's own
// calls. The test's thread is the user: real X input through XTest, and
// host calls from a thread of its own while the editor's windows are open.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "graphics/ZBitmap.h"
#include "hosts/vst3/Vst3PlugView.h"
#include "tests/hosts/ZHostValueRounds.h"
#include "tests/hosts/modal/ZModalControlPoint.h"
#include "tests/hosts/modal/ZModalHostLoop.h"
#include "tests/hosts/modal/ZProbedModuleSetUp.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZSanitizer.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostObjects.h"
#include "tools/vst3host/ZVst3HostSession.h"
#include "tools/vst3host/ZVst3HostStateRounds.h"
// Xlib last: its macros would rename the interfaces' names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "tests/support/ZX11Capture.h"
#include "tests/support/ZX11HostWindow.h"
#include "tests/support/ZX11UserInput.h"

namespace host_modal_windows_test {
namespace {

using namespace vst3;
using namespace zvst3host;
using Clock = std::chrono::steady_clock;

using modalhost::HostLoop;
using modalhost::kHang;
using modalhost::WaitFor;

// The probe's entries: the watched thread (the caller; none) and its waits
// for any lock of the module's framework since it was named, and for the
// user-interface lock alone.
struct Probe {
  explicit Probe(ZVst3HostModule& module)
      : watch(reinterpret_cast<void (*)(bool)>(module.Symbol("SolmerionProbeWatchCaller"))),
        waits(reinterpret_cast<int64_t (*)(int64_t*)>(module.Symbol("SolmerionProbeWaits"))),
        windowLockWaits(reinterpret_cast<int64_t (*)(int64_t*)>(module.Symbol("SolmerionProbeWindowLockWaits"))),
        xErrors(reinterpret_cast<int32_t (*)()>(module.Symbol("SolmerionProbeXErrors"))),
        modalLoops(reinterpret_cast<int32_t (*)()>(module.Symbol("SolmerionProbeModalLoops"))),
        clicksTaken(reinterpret_cast<bool (*)()>(module.Symbol("SolmerionProbeClicksTaken"))),
        controlRect(reinterpret_cast<bool (*)(const char*, uint64_t*, int32_t*)>(
            module.Symbol("SolmerionProbeControlRect"))),
        listItems(reinterpret_cast<int32_t (*)(const char*, char*, int32_t)>(module.Symbol("SolmerionProbeListItems"))),
        syncConnection(reinterpret_cast<int32_t (*)()>(module.Symbol("SolmerionProbeSyncConnection"))),
        windowSettled(reinterpret_cast<bool (*)(uint64_t)>(module.Symbol("SolmerionProbeWindowSettled"))),
        serviceTicks(reinterpret_cast<int64_t (*)()>(module.Symbol("SolmerionProbeServiceTicks"))),
        forgetFolders(reinterpret_cast<void (*)()>(module.Symbol("SolmerionProbeForgetFolders"))) {}
  bool Ok() const {
    return watch != nullptr && waits != nullptr && windowLockWaits != nullptr && xErrors != nullptr && modalLoops != nullptr &&
           clicksTaken != nullptr && controlRect != nullptr && listItems != nullptr && syncConnection != nullptr &&
           windowSettled != nullptr && serviceTicks != nullptr && forgetFolders != nullptr;
  }
  void (*watch)(bool);
  int64_t (*waits)(int64_t*);
  int64_t (*windowLockWaits)(int64_t*);
  // The protocol errors on the module's own connection; the modal loops
  // running now.
  int32_t (*xErrors)();
  int32_t (*modalLoops)();
  // Whether a click made now reaches our windows (none is swallowed as the
  // end of the click that closed a pop-up).
  bool (*clicksTaken)();
  // Where a named control of our windows is ("#N": a dialog's button that
  // ends its loop with N): its window and its rectangle there; what a named
  // list holds, one item a line.
  bool (*controlRect)(const char*, uint64_t*, int32_t*);
  int32_t (*listItems)(const char*, char*, int32_t);
  // A round trip on the module's connection: what the server sent it
  // before now is in its queue; the events it has yet to take (-1: no
  // connection).
  int32_t (*syncConnection)();
  // Whether a window of ours (its X window) shows its last change: the
  // module took every event the server sent it, and painted the window
  // since.
  bool (*windowSettled)(uint64_t);
  // The framework ticks the tick service's thread ran (it drives the GUI
  // once no view is open).
  int64_t (*serviceTicks)();
  // The user's folders read again from the environment: the module stays
  // mapped from one case to the next, and each case has its own home.
  void (*forgetFolders)();
};

// The drawers: the software one, and OpenGL (Mesa's software renderer
// under the test's server).
struct Drawer {
  const char* name;
  const char* gpuSettings;
};
const Drawer kDrawers[] = {{"Software", "<GPU Enable=\"0\"/>\n"}, {"OpenGL", "<GPU Enable=\"1\"/>\n"}};

// The windows of ours that wait for the user, and how many modal loops
// run while each is open.
struct WindowOfOurs {
  enum Kind { kMainMenu, kSettingsDialog, kHelpBox, kMessageBox, kValueEntry, kNameDialog };
  const char* name;
  Kind kind;
  int32_t loops;
};

class HostModalWindows : public ::testing::TestWithParam<Drawer> {
 protected:
  void SetUp() override {
    // What a file dialog saves without a folder chosen (a random input's
    // screenshot, say) lands in the temporary home, never beside the build.
    ASSERT_NO_FATAL_FAILURE(
        modalhost::OpenProbedModule(folder, GetParam().gpuSettings, workingFolder, client, module));
    std::string error;
    probe = std::make_unique<Probe>(module);
    ASSERT_TRUE(probe->Ok());
    probe->forgetFolders();
    session = std::make_unique<ZVst3HostSession>(module);
    const std::vector<ZVst3ClassEntry> classes = session->Classes();
    ASSERT_FALSE(classes.empty());
    ASSERT_TRUE(session->Create(classes[0], error)) << error;
    ASSERT_TRUE(session->Setup(48000.0, 256, SpeakerArr::kStereo, SpeakerArr::kStereo, error)) << error;
    audio = std::thread([this] {
      ZVst3Block block;
      block.samples = 256;
      block.input.assign(2, std::vector<float>(256, 0.1f));
      while (!stopAudio.load()) {
        // Asked to: this thread's waits over the next blocks.
        const bool watched = watchAudio.exchange(false);
        if (watched) probe->watch(true);
        for (int i = 0; i < (watched ? 8 : 1); ++i) {
          session->Process(block);
          blocks.fetch_add(1);
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (watched) {
          audioWaits.store(probe->waits(nullptr));
          probe->watch(false);
        }
      }
    });
    loop = new HostLoop;
    loop->Start();
    OpenView();
  }
  void TearDown() override {
    if (loop != nullptr) {
      if (view != nullptr) {
        // A window of ours still open, or a host's thread that does not
        // answer (a failed case), has the view removed from here: a
        // teardown from another thread ends the window.
        if (FreeWindowsOfOurs() > 0 || !loop->Answers()) {
          view->removed();
          EXPECT_TRUE(loop->Answers());
          EXPECT_TRUE(loop->Call([this] { view->release(); }));
        } else {
          EXPECT_TRUE(loop->Call([this] {
            view->removed();
            view->release();
          }));
        }
        view = nullptr;
      }
      loop->Stop();
    }
    stopAudio.store(true);
    if (audio.joinable()) audio.join();
    if (loop != nullptr) loop->release();
    if (session) session->Teardown();
    session.reset();
    module.Unload(false);
    if (hostWindow != 0) XDestroyWindow(client, hostWindow);
    if (client != nullptr) XCloseDisplay(client);
    if (!workingFolder.empty()) {
      EXPECT_EQ(chdir(workingFolder.c_str()), 0);
    }
  }

  void OpenView() {
    ASSERT_TRUE(loop->Call([this] {
      view = session->Controller()->createView("editor");
      if (view == nullptr) return;
      ViewRect size{};
      view->getSize(&size);
      width = size.right - size.left;
      height = size.bottom - size.top;
    }));
    ASSERT_NE(view, nullptr);
    ASSERT_GT(width, 0);
    hostWindow =
        testsupport::OpenHostWindow(client, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    tresult attached = kResultFalse;
    ASSERT_TRUE(loop->Call([this, &attached] {
      view->setFrame(loop);
      attached = view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(hostWindow)),
                                kPlatformTypeX11EmbedWindowID);
    }));
    ASSERT_EQ(attached, kResultTrue);
    // The editor painted and answering.
    ASSERT_TRUE(WaitFor([this] { return MappedChildren(hostWindow) > 0; }));
    ASSERT_TRUE(loop->Answers());
    // The set-up's own calls came on the test's thread, inside its calls.
    session->Handler()->ClearCalls();
  }

  // The mapped windows of the root other than the host's: the windows of
  // ours that stand free (menus, dialogs).
  int32_t FreeWindowsOfOurs() {
    return static_cast<int32_t>(testsupport::FreeWindowsBeside(client, hostWindow).size());
  }
  // The topmost of them, or 0.
  ::Window TopFreeWindow() {
    const std::vector<::Window> free = testsupport::FreeWindowsBeside(client, hostWindow);
    return free.empty() ? 0 : free.back();
  }
  int32_t MappedChildren(::Window window) {
    return static_cast<int32_t>(testsupport::MappedChildWindows(client, window).size());
  }
  // The first mapped child of a window (the editor's own in the host's),
  // or 0.
  ::Window FirstMappedChild(::Window window) {
    const std::vector<::Window> children = testsupport::MappedChildWindows(client, window);
    return children.empty() ? 0 : children.front();
  }
  // Until a click made now reaches our windows: for a moment after a
  // pop-up closes, the window system takes a click as the end of the one
  // that closed it.
  void AwaitClicksTaken() { ASSERT_TRUE(WaitFor([this] { return probe->clicksTaken(); })) << "clicks stayed swallowed"; }
  void Click(int x, int y, unsigned button) {
    AwaitClicksTaken();
    testsupport::SendClick(client, x, y, button);
  }
  void Click(testsupport::ZEditorPlace place, unsigned button) { Click(place.x, place.y, button); }
  // The pointer moved there, and the move read by the module: two turns
  // of the host's user-interface thread, which reads the module's input.
  void PointAt(int x, int y) {
    XTestFakeMotionEvent(client, 0, x, y, CurrentTime);
    XSync(client, False);
    ASSERT_TRUE(loop->Answers() && loop->Answers());
  }
  void Key(KeySym symbol) { testsupport::SendKey(client, symbol); }
  // A click in the middle of the control, once one of our windows shows it
  // where it stays.
  void ClickControl(const char* name) {
    int x = 0, y = 0;
    const auto rectOf = [&](uint64_t* window, int32_t* rect) { return probe->controlRect(name, window, rect); };
    ASSERT_TRUE(WaitFor([&] { return modalhost::ControlPoint(client, rectOf, probe->windowSettled, x, y); }))
        << "no control " << name;
    Click(x, y, 1);
  }
  // A named list's items, one a line, when one of our windows has it.
  std::optional<std::string> ListItems(const char* name) {
    std::vector<char> text(4096);
    if (probe->listItems(name, text.data(), static_cast<int32_t>(text.size())) < 0) return std::nullopt;
    return std::string(text.data());
  }
  // The text typed as a user types it (capitals with Shift).
  void Type(const std::string& text) { testsupport::SendText(client, text); }
  // A modal window of ours shown and running its loop.
  bool ModalShown() {
    return WaitFor([this] { return probe->modalLoops() > 0 && FreeWindowsOfOurs() > 0; });
  }
  // The presets window, by a click on the preset field (its middle at
  // the editor's 600 x 600).
  void OpenPresetsWindow() {
    Click(testsupport::kEditorPresetField, 1);
    ASSERT_TRUE(WaitFor([this] { return FreeWindowsOfOurs() > 0 && ListItems("Presets").has_value(); }))
        << "the presets window never showed";
  }
  // Presets > New: the name dialog over the presets window.
  void OpenNameDialog() {
    ASSERT_NO_FATAL_FAILURE(OpenPresetsWindow());
    ASSERT_NO_FATAL_FAILURE(ClickControl("NewPreset"));
    ASSERT_TRUE(ModalShown()) << "the name dialog never showed";
  }
  // The settings file dialog, by a Ctrl+click on the copy button. The
  // button reads the keys held when its action runs, after the click, so
  // Ctrl is held until the dialog shows, as a user holds it.
  void OpenSettingsFileDialog() {
    testsupport::SendKeyHeld(client, XK_Control_L, true);
    Click(testsupport::kEditorCopyButton, 1);
    const bool shown = ModalShown();
    testsupport::SendKeyHeld(client, XK_Control_L, false);
    ASSERT_TRUE(shown) << "the settings file dialog never showed";
    uint64_t window = 0;
    int32_t rect[4] = {};
    ASSERT_TRUE(probe->controlRect("File_SaveSettings", &window, rect))
        << "the window shown is not the settings file dialog";
  }
  // The main menu, by a right click on the editor's background.
  void OpenMainMenu() {
    Click(testsupport::kEditorBackground, 3);
    ASSERT_TRUE(WaitFor([this] { return FreeWindowsOfOurs() > 0; })) << "the main menu never showed";
  }
  void Open(const WindowOfOurs& window) {
    switch (window.kind) {
      case WindowOfOurs::kMainMenu: return OpenMainMenu();
      case WindowOfOurs::kSettingsDialog: return OpenSettingsFileDialog();
      case WindowOfOurs::kHelpBox: return OpenHelpBox();
      case WindowOfOurs::kMessageBox: return OpenMessageBox();
      case WindowOfOurs::kValueEntry: return OpenValueEntry();
      case WindowOfOurs::kNameDialog: return OpenNameDialog();
    }
  }
  // The help box: F1 with the pointer over Width's knob.
  void OpenHelpBox() {
    ASSERT_NO_FATAL_FAILURE(PointAt(150, 431));
    Key(XK_F1);
    ASSERT_TRUE(ModalShown()) << "no help box";
  }
  // A message box inside the settings file dialog: a name that is no plain
  // file name, and Enter.
  void OpenMessageBox() {
    ASSERT_NO_FATAL_FAILURE(OpenSettingsFileDialog());
    Type("a/b");
    Key(XK_Return);
    ASSERT_TRUE(WaitFor([this] { return probe->modalLoops() == 2; })) << "no message box over the file dialog";
  }
  // The typed value entry: Shift and a click on In's knob.
  void OpenValueEntry() {
    const KeyCode shift = XKeysymToKeycode(client, XK_Shift_L);
    XTestFakeKeyEvent(client, shift, True, CurrentTime);
    Click(75, 333, 1);
    XTestFakeKeyEvent(client, shift, False, CurrentTime);
    XSync(client, False);
    ASSERT_TRUE(WaitFor([this] { return FreeWindowsOfOurs() > 0; })) << "the value entry never showed";
  }
  // Host calls from a thread of the host's other than the user-interface
  // one, made while the window stays open: each returns, and the audio
  // thread keeps rendering.
  // The host's thread waits for the user-interface lock at most once a call
  // (a dispatch step of the loop under way), and the audio thread, watched
  // over blocks of its own meanwhile, never.
  void ExpectHostCallsReturn() {
    struct Waits {
      const char* call;
      int64_t windowLock = -1;
      int64_t longestNs = 0;
      int64_t anyLock = -1;
    };
    std::atomic<bool> done{false};
    std::vector<uint8_t> state;
    bool saved = false;
    Waits waits[2] = {{"setParamNormalized"}, {"getState"}};
    const auto record = [this](Waits& w) {
      w.windowLock = probe->windowLockWaits(&w.longestNs);
      w.anyLock = probe->waits(nullptr);
    };
    std::thread other([&] {
      probe->watch(true);
      session->Controller()->setParamNormalized(0, 0.25);
      record(waits[0]);
      probe->watch(true);  // counted again from zero
      saved = session->SaveState(state);
      record(waits[1]);
      probe->watch(false);
      done.store(true);
    });
    const bool returned = WaitFor([&done] { return done.load(); });
    if (!returned) {
      // Released only so that the program can end: the failure stands.
      Key(XK_Escape);
    }
    other.join();
    EXPECT_TRUE(returned) << "a host call waited for the open window";
    EXPECT_TRUE(saved);
    EXPECT_FALSE(state.empty());
    for (const Waits& w : waits) {
      EXPECT_GE(w.windowLock, 0) << w.call;
      EXPECT_LE(w.windowLock, 1) << w.call << ": the host's thread waited for the user-interface lock, the longest "
                                 << w.longestNs / 1000 << " us (" << w.anyLock << " waits for any lock)";
    }
    audioWaits.store(-1);
    watchAudio.store(true);
    EXPECT_TRUE(WaitFor([&] { return audioWaits.load() >= 0; })) << "the audio thread stopped";
    EXPECT_EQ(audioWaits.load(), 0) << "the audio thread waited for a lock";
    EXPECT_GT(FreeWindowsOfOurs(), 0) << "the window closed before the calls were made";
  }

  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders folders{folder};
  std::string workingFolder;
  Display* client = nullptr;
  ::Window hostWindow = 0;
  ZVst3HostModule module;
  std::unique_ptr<Probe> probe;
  std::unique_ptr<ZVst3HostSession> session;
  HostLoop* loop = nullptr;
  IPlugView* view = nullptr;
  int32 width = 0;
  int32 height = 0;
  std::thread audio;
  std::atomic<bool> stopAudio{false};
  std::atomic<int64_t> blocks{0};
  std::atomic<bool> watchAudio{false};
  std::atomic<int64_t> audioWaits{-1};
};

// The calls towards the host made on other threads than its user-interface
// thread, for a failure's message.
std::string ForeignOf(const std::vector<ZHostComponentHandler::Call>& calls, std::thread::id ui) {
  std::string text;
  for (const ZHostComponentHandler::Call& c : calls)
    if (c.thread != ui) text += std::string(1, c.kind) + " " + std::to_string(c.id) + " " + std::to_string(c.value) + "; ";
  return text;
}

// How a user closes the menu.
struct Closing {
  const char* name;
  bool escape;  // else a click outside it, on the host's window
};
const Closing kClosings[] = {{"ClickOutside", false}, {"Escape", true}};

TEST_P(HostModalWindows, TheMainMenuShowsTakesHostCallsAndCloses) {
  for (const Closing& closing : kClosings) {
    SCOPED_TRACE(closing.name);
    ASSERT_NO_FATAL_FAILURE(OpenMainMenu());
    ExpectHostCallsReturn();
    if (closing.escape)
      Key(XK_Escape);
    else
      Click(4, 4, 1);
    EXPECT_TRUE(WaitFor([this] { return FreeWindowsOfOurs() == 0; })) << "the menu stayed open";
    EXPECT_TRUE(loop->Answers()) << "the host's user-interface thread never came back";
    EXPECT_GT(MappedChildren(hostWindow), 0) << "the editor's window went";
  }
  EXPECT_EQ(loop->ForeignCalls(), 0);
  const std::vector<ZHostComponentHandler::Call> calls = session->Handler()->Calls();
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [this](const ZHostComponentHandler::Call& c) { return c.thread != loop->UiThread(); }),
            0)
      << "a call towards the host came from a thread other than its user-interface thread: " << ForeignOf(calls, loop->UiThread());
}

// The menu as the product draws it (its reference picture, the pointer off
// it), and "150%" chosen with the keys: the editor grows to 900 x 900
// through one resizeView of the host's, made on its user-interface thread.
TEST_P(HostModalWindows, TheMainMenuLooksAsDrawnAndItsSizeEntryResizesTheViewOnce) {
  ASSERT_NO_FATAL_FAILURE(OpenMainMenu());
  const ::Window menu = TopFreeWindow();
  ASSERT_NE(menu, 0u);
  XTestFakeMotionEvent(client, 0, 1270, 1010, CurrentTime);
  XSync(client, False);
  // Its first paint and the hover's end on the server: the module took the
  // move and painted the menu since.
  ASSERT_TRUE(WaitFor([&] { return probe->windowSettled(menu); })) << "the menu never settled";
  // On OpenGL its "GPU acceleration" entry is ticked.
  testsupport::ExpectMatchesGolden(testsupport::CaptureX11Window(client, menu), SOLMERION_GOLDEN_DIR,
                                   GetParam().gpuSettings == kDrawers[0].gpuSettings
                                       ? "editor-main-menu-in-host.png"
                                       : "editor-main-menu-in-host-opengl.png",
                                   2);
  // From the first entry down to "150%", and Enter.
  for (int i = 0; i < testsupport::kMainMenuDownsTo150Percent; ++i) Key(XK_Down);
  Key(XK_Return);
  EXPECT_TRUE(WaitFor([this] { return FreeWindowsOfOurs() == 0; })) << "the menu stayed open";
  ASSERT_TRUE(loop->Answers());
  EXPECT_EQ(loop->Resizes(), 1);
  EXPECT_EQ(loop->ForeignCalls(), 0);
  ViewRect size{};
  ASSERT_TRUE(loop->Call([this, &size] { view->getSize(&size); }));
  EXPECT_EQ(size.right - size.left, 900);
  EXPECT_EQ(size.bottom - size.top, 900);
}

// The host removes and releases the view, from a thread of its own, while
// the menu is open: the menu's loop ends and unwinds first (none runs when
// removed returns, before the release), with no input from the user, then
// nothing of ours stays on screen and the host's threads go on. A removal
// that waited for the user's answer would never return: the program's
// time-out reports it.
TEST_P(HostModalWindows, RemovingTheViewWhileTheMenuIsOpenEndsTheMenuFirst) {
  ASSERT_NO_FATAL_FAILURE(OpenMainMenu());
  ASSERT_TRUE(WaitFor([this] { return probe->modalLoops() == 1; })) << "the menu's loop never ran";
  int32_t loopsAtReturn = -1;
  std::thread other([&] {
    view->removed();
    loopsAtReturn = probe->modalLoops();
    view->release();
  });
  other.join();
  view = nullptr;
  EXPECT_EQ(loopsAtReturn, 0) << "removed returned before the menu's loop ended";
  EXPECT_TRUE(WaitFor([this] { return FreeWindowsOfOurs() == 0 && MappedChildren(hostWindow) == 0; }))
      << "a window of ours stayed";
  EXPECT_TRUE(loop->Answers());
  std::vector<uint8_t> state;
  EXPECT_TRUE(session->SaveState(state)) << "the host's next call";
}

// The window's name as the window manager reads it ("" for none).
std::string WindowName(Display* client, ::Window window) {
  char* name = nullptr;
  std::string text;
  if (XFetchName(client, window, &name) != 0 && name != nullptr) text = name;
  if (name != nullptr) XFree(name);
  return text;
}

// Where no fiber stack can be had, the main menu's click and the settings
// file dialog's Ctrl+click open neither (no loop runs, the window never
// shows); a box of ours, which needs no loop, says why, and the host's
// thread goes on. The box's Close closes it; so does the editor's
// teardown. With stacks again the menu opens.
TEST_P(HostModalWindows, WhereNoStackCanBeHadNoWindowOpensAndABoxOfOursSaysWhy) {
  const auto refuseStacks = reinterpret_cast<void (*)(bool)>(module.Symbol("SolmerionProbeRefuseFiberStacks"));
  ASSERT_NE(refuseStacks, nullptr);
  struct Refusal {
    void (*set)(bool);
    ~Refusal() { set(false); }
  } refusal{refuseStacks};
  const struct {
    const char* name;
    bool ctrl;
    testsupport::ZEditorPlace at;
    unsigned button;
    bool closedByTeardown;
  } opens[] = {{"the main menu", false, testsupport::kEditorBackground, 3, false},
               {"the settings file dialog", true, testsupport::kEditorCopyButton, 1, false},
               {"the main menu, then the editor closed", false, testsupport::kEditorBackground, 3, true}};
  for (const auto& open : opens) {
    SCOPED_TRACE(open.name);
    if (view == nullptr) {
      XDestroyWindow(client, hostWindow);
      hostWindow = 0;
      ASSERT_NO_FATAL_FAILURE(OpenView());
    }
    refuseStacks(true);
    if (open.ctrl) testsupport::SendKeyHeld(client, XK_Control_L, true);
    Click(open.at, open.button);
    const bool shown = WaitFor([this] { return FreeWindowsOfOurs() > 0; });
    if (open.ctrl) testsupport::SendKeyHeld(client, XK_Control_L, false);
    ASSERT_TRUE(shown) << "nothing told the user";
    ASSERT_TRUE(loop->Answers()) << "the host's thread was held";
    const std::vector<::Window> free = testsupport::FreeWindowsBeside(client, hostWindow);
    ASSERT_EQ(free.size(), 1u) << "the window opened besides the box";
    EXPECT_EQ(WindowName(client, free.front()), "Error");
    EXPECT_EQ(probe->modalLoops(), 0) << "a loop runs";
    uint64_t box = 0;
    int32_t rect[4] = {};
    EXPECT_TRUE(probe->controlRect("Info", &box, rect)) << "the box shows no message";
    EXPECT_EQ(box, free.front()) << "the message is not the box's";
    EXPECT_FALSE(probe->controlRect("File_SaveSettings", &box, rect)) << "the dialog was made and kept";
    refuseStacks(false);
    if (open.closedByTeardown) {
      ASSERT_TRUE(loop->Call([this] {
        view->removed();
        view->release();
      }));
      view = nullptr;
      EXPECT_FALSE(probe->controlRect("Info", &box, rect)) << "the box outlived its editor";
    } else {
      ASSERT_NO_FATAL_FAILURE(ClickControl("#1"));
    }
    EXPECT_TRUE(WaitFor([this] { return FreeWindowsOfOurs() == 0; })) << "the box stayed";
    EXPECT_TRUE(loop->Answers());
  }
  // Stacks again: the menu opens, and a click outside it closes it.
  if (view == nullptr) {
    XDestroyWindow(client, hostWindow);
    hostWindow = 0;
    ASSERT_NO_FATAL_FAILURE(OpenView());
  }
  ASSERT_NO_FATAL_FAILURE(OpenMainMenu());
  EXPECT_TRUE(WaitFor([this] { return probe->modalLoops() == 1; })) << "the menu's loop never ran";
  Click(40, 18, 1);
  EXPECT_TRUE(WaitFor([this] { return probe->modalLoops() == 0 && FreeWindowsOfOurs() == 0; }))
      << "the menu stayed open";
}

// Every file under the folder with its size: what a dialog may have
// written.
std::vector<std::pair<std::string, uintmax_t>> FilesUnder(const std::string& root) {
  std::vector<std::pair<std::string, uintmax_t>> files;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    if (it->is_regular_file(error)) files.emplace_back(it->path().string(), it->file_size(error));
  std::sort(files.begin(), files.end());
  return files;
}

// Presets > New: the name dialog takes the host's calls while it is open;
// "Wide Pad" typed and Enter writes the preset's file, and the presets
// window lists it. Every call towards the host came on its user-interface
// thread.
TEST_P(HostModalWindows, PresetsNewAsksANameAndWritesThePresetTheWindowLists) {
  ASSERT_NO_FATAL_FAILURE(OpenNameDialog());
  ExpectHostCallsReturn();
  Type("Wide Pad");
  Key(XK_Return);
  EXPECT_TRUE(WaitFor([this] { return probe->modalLoops() == 0; })) << "the name dialog stayed open";
  EXPECT_TRUE(WaitFor([this] {
    const std::optional<std::string> items = ListItems("Presets");
    return items && items->find("Wide Pad\n") != std::string::npos;
  })) << "the presets window lists: " << ListItems("Presets").value_or("(no window)");
  const auto files = FilesUnder(folder.Root());
  EXPECT_EQ(std::count_if(files.begin(), files.end(),
                          [](const auto& f) {
                            return std::filesystem::path(f.first).filename() == "Wide Pad.preset" && f.second > 0;
                          }),
            1)
      << "no preset file written";
  EXPECT_TRUE(loop->Answers());
  // The preset field's second click closes the presets window.
  Click(testsupport::kEditorPresetField, 1);
  EXPECT_TRUE(WaitFor([this] { return FreeWindowsOfOurs() == 0; })) << "the presets window stayed open";
  EXPECT_GT(MappedChildren(hostWindow), 0) << "the editor's window went";
  EXPECT_EQ(loop->ForeignCalls(), 0);
  const std::vector<ZHostComponentHandler::Call> calls = session->Handler()->Calls();
  EXPECT_EQ(ForeignOf(calls, loop->UiThread()), "");
}

// Ctrl+click on the copy button: the settings file dialog takes the host's
// calls while it is open; its Cancel closes it and changes nothing: no
// file written, the state as before.
TEST_P(HostModalWindows, CtrlClickOnCopyShowsTheSettingsFileDialogAndCancelChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(OpenSettingsFileDialog());
  ExpectHostCallsReturn();
  // After the host's own calls, which change the state.
  std::vector<uint8_t> before;
  ASSERT_TRUE(session->SaveState(before));
  const auto filesBefore = FilesUnder(folder.Root());
  ASSERT_NO_FATAL_FAILURE(ClickControl("#2"));
  EXPECT_TRUE(WaitFor([this] { return probe->modalLoops() == 0 && FreeWindowsOfOurs() == 0; }))
      << "the file dialog stayed open";
  ASSERT_TRUE(loop->Answers());
  std::vector<uint8_t> after;
  ASSERT_TRUE(session->SaveState(after));
  EXPECT_EQ(after, before) << "Cancel changed the state";
  EXPECT_EQ(FilesUnder(folder.Root()), filesBefore) << "Cancel wrote a file";
  EXPECT_GT(MappedChildren(hostWindow), 0) << "the editor's window went";
  EXPECT_EQ(ForeignOf(session->Handler()->Calls(), loop->UiThread()), "");
}

// The help box: F1 with the pointer over Width's knob shows its help; it
// takes the host's calls while open and closes with its key.
struct HelpClosing {
  const char* name;
  KeySym key;
};
const HelpClosing kHelpClosings[] = {{"Return", XK_Return}, {"Escape", XK_Escape}};

TEST_P(HostModalWindows, TheHelpBoxOpensOnF1AndCloses) {
  for (const HelpClosing& closing : kHelpClosings) {
    SCOPED_TRACE(closing.name);
    ASSERT_NO_FATAL_FAILURE(PointAt(testsupport::kEditorWidthKnob.x, testsupport::kEditorWidthKnob.y));
    Key(XK_F1);
    ASSERT_TRUE(ModalShown()) << "no help box";
    ExpectHostCallsReturn();
    Key(closing.key);
    EXPECT_TRUE(WaitFor([this] { return probe->modalLoops() == 0 && FreeWindowsOfOurs() == 0; }))
        << "the help box stayed open";
    EXPECT_TRUE(loop->Answers());
    EXPECT_GT(MappedChildren(hostWindow), 0) << "the editor's window went";
  }
  EXPECT_EQ(ForeignOf(session->Handler()->Calls(), loop->UiThread()), "");
}

// A window closed or deleted by a handler run inside a paint (a paint
// takes the events waiting before it draws): the host's thread is held
// while an exposure of the window and the user's input pile up, so that
// the input runs inside the window's paint. A double click on the preset
// field while the presets window is open: its first click closes and
// deletes the window inside the window's own paint (the second is the
// closing click's: the pop-up's click suppression takes it). A value-entry
// window closes itself on Return inside its own paint. F1 inside the
// editor's paint runs the help box's loop there, which Return ends. Nothing
// reads a deleted window (the sanitizer build reports any read), nothing of
// ours stays open, and the editor and the host's thread go on.
struct PaintedClose {
  const char* name;
  testsupport::ZEditorPlace at;  // where the clicks go and the pointer stays
  int openClicks;                // before the hold: what opens the window painted
  bool paintsEditor;             // the editor's own window is exposed, else ours on top
  int clicks;                    // during the hold, then the keys
  KeySym keys[2];
  KeySym closingKey;  // typed once the modal window the input opened shows
};
const PaintedClose kPaintedCloses[] = {
    {"PresetFieldDoubleClick", testsupport::kEditorPresetField, 1, false, 2, {0, 0}, 0},
    {"EntryWindowReturn", testsupport::kEditorWidthKnob, 2, false, 0, {XK_0, XK_Return}, 0},
    {"HelpKeyInTheEditorsPaint", testsupport::kEditorWidthKnob, 0, true, 0, {XK_F1, 0}, XK_Return},
};

TEST_P(HostModalWindows, AWindowClosedOrDeletedInsideAPaintIsNeitherPaintedNorReadAfter) {
  // The meters at rest: the editor then paints only when asked, and the
  // window exposed is the one whose paint takes the input.
  stopAudio.store(true);
  if (audio.joinable()) audio.join();
  const int32_t xErrorsBefore = probe->xErrors();
  for (const PaintedClose& c : kPaintedCloses) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(AwaitClicksTaken());
    XTestFakeMotionEvent(client, 0, c.at.x, c.at.y, CurrentTime);
    for (int i = 0; i < c.openClicks; ++i) {
      XTestFakeButtonEvent(client, 1, True, CurrentTime);
      XTestFakeButtonEvent(client, 1, False, CurrentTime);
    }
    XSync(client, False);
    if (c.openClicks > 0) {
      ASSERT_TRUE(WaitFor([this] { return FreeWindowsOfOurs() == 1; })) << "no window opened";
    }
    // Its first paint done, as a user's pause gives it: the module took
    // every event the server sent it and painted the window since.
    const ::Window exposed = c.paintsEditor ? FirstMappedChild(hostWindow) : TopFreeWindow();
    ASSERT_NE(exposed, 0u);
    ASSERT_TRUE(WaitFor([&] { return probe->windowSettled(exposed); })) << "the window never settled";
    const std::shared_ptr<std::atomic<bool>> release = loop->Hold();
    XClearArea(client, exposed, 0, 0, 0, 0, True);
    for (int i = 0; i < c.clicks; ++i) {
      XTestFakeButtonEvent(client, 1, True, CurrentTime);
      XTestFakeButtonEvent(client, 1, False, CurrentTime);
    }
    XSync(client, False);
    for (const KeySym key : c.keys)
      if (key != 0) Key(key);
    // Everything in the module's queue before the thread goes on.
    EXPECT_GT(probe->syncConnection(), 0) << "the exposure and the input never reached the module";
    release->store(true);
    if (c.closingKey != 0) {
      EXPECT_TRUE(ModalShown()) << "no modal window";
      Key(c.closingKey);
    }
    EXPECT_TRUE(WaitFor([this] { return probe->modalLoops() == 0 && FreeWindowsOfOurs() == 0; }))
        << FreeWindowsOfOurs() << " windows of ours open, " << probe->modalLoops() << " loops running";
    EXPECT_TRUE(loop->Answers()) << "the host's user-interface thread never came back";
    EXPECT_GT(MappedChildren(hostWindow), 0) << "the editor's window went";
    if (FreeWindowsOfOurs() > 0) Key(XK_Escape);
  }
  EXPECT_EQ(probe->xErrors(), xErrorsBefore);
  EXPECT_EQ(testsupport::gClientXErrors.load(), 0);
  EXPECT_EQ(ForeignOf(session->Handler()->Calls(), loop->UiThread()), "");
}

// The host tears down, from a thread of its own, while a dialog of ours
// is open with a name typed in it: the view removed and released, or the
// view released without removed() and the instance released. The dialog's
// loop ends as Cancel (nothing written), nothing of ours stays on screen,
// and the host's next call returns. The cases follow one another on one
// instance until it is released: the preset field's first click on the view
// opened next opens the presets window again (the window closed with the
// editor).
struct OpenDialog {
  const char* name;
  bool file;  // the settings file dialog, else Presets > New's name dialog
};
struct Teardown {
  const char* name;
  bool removed;   // removed() before the release
  bool instance;  // the instance released too
};
const OpenDialog kOpenDialogs[] = {{"NameDialog", false}, {"FileDialog", true}};
const Teardown kTeardowns[] = {{"ViewRemoved", true, false}, {"ViewAndInstanceReleased", false, true}};

// What the dialogs write (presets, settings files); a window's own state is
// saved as it goes.
std::vector<std::pair<std::string, uintmax_t>> WrittenFiles(const std::string& root) {
  std::vector<std::pair<std::string, uintmax_t>> files = FilesUnder(root);
  std::erase_if(files, [](const auto& f) { return std::filesystem::path(f.first).extension() == ".winstate"; });
  return files;
}

TEST_P(HostModalWindows, TearingDownWhileADialogIsOpenEndsItAsCancel) {
  for (const OpenDialog& dialog : kOpenDialogs) {
    for (const Teardown& teardown : kTeardowns) {
      SCOPED_TRACE(std::string(dialog.name) + " " + teardown.name);
      if (view == nullptr) {
        // The last case's host window goes with its view.
        XDestroyWindow(client, hostWindow);
        hostWindow = 0;
        ASSERT_NO_FATAL_FAILURE(OpenView());
      }
      if (dialog.file) {
        ASSERT_NO_FATAL_FAILURE(OpenSettingsFileDialog());
      } else {
        ASSERT_NO_FATAL_FAILURE(OpenNameDialog());
      }
      const auto filesBefore = WrittenFiles(folder.Root());
      Type("Kept Out");
      if (teardown.instance) {
        // The audio thread is the host's too: it stops before the instance
        // goes.
        stopAudio.store(true);
        if (audio.joinable()) audio.join();
      }
      std::atomic<bool> done{false};
      std::thread other([&] {
        if (teardown.removed) view->removed();
        view->release();
        if (teardown.instance) session->Teardown();
        done.store(true);
      });
      const bool returned = WaitFor([&done] { return done.load(); });
      if (!returned) Key(XK_Escape);
      other.join();
      view = nullptr;
      EXPECT_TRUE(returned) << "the teardown waited for the open dialog";
      EXPECT_TRUE(WaitFor([this] { return probe->modalLoops() == 0; })) << "a loop of ours still runs";
      EXPECT_TRUE(WaitFor([this] { return FreeWindowsOfOurs() == 0 && MappedChildren(hostWindow) == 0; }))
          << "a window of ours stayed";
      EXPECT_TRUE(loop->Answers());
      EXPECT_EQ(WrittenFiles(folder.Root()), filesBefore) << "the dialog's loop ended otherwise than as Cancel";
      if (teardown.instance) {
        // The host's next call: a new instance, which saves its state.
        std::string error;
        ASSERT_TRUE(session->Create(session->Classes()[0], error)) << error;
        ASSERT_TRUE(session->Setup(48000.0, 256, SpeakerArr::kStereo, SpeakerArr::kStereo, error)) << error;
      }
      std::vector<uint8_t> state;
      EXPECT_TRUE(session->SaveState(state)) << "the host's next call";
    }
  }
}

// Each window of ours that waits for the user leaves the host's
// user-interface thread to its own loop: the thread answers and its timer
// keeps coming while the window stays open, and the host's own close of
// the view on that thread returns, the window ended as Cancel (nothing
// written, nothing changed) and gone with its loop.
const WindowOfOurs kWindowsOfOurs[] = {
    {"MainMenu", WindowOfOurs::kMainMenu, 1},     {"SettingsDialog", WindowOfOurs::kSettingsDialog, 1},
    {"HelpBox", WindowOfOurs::kHelpBox, 1},       {"MessageBox", WindowOfOurs::kMessageBox, 2},
    {"ValueEntry", WindowOfOurs::kValueEntry, 0},
};

TEST_P(HostModalWindows, AWindowOfOursLeavesTheHostItsThreadAndTheHostsOwnCloseEndsItAsCancel) {
  for (const WindowOfOurs& open : kWindowsOfOurs) {
    SCOPED_TRACE(open.name);
    if (view == nullptr) {
      // The last case's host window goes with its view.
      XDestroyWindow(client, hostWindow);
      hostWindow = 0;
      ASSERT_NO_FATAL_FAILURE(OpenView());
    }
    std::vector<uint8_t> before;
    ASSERT_TRUE(session->SaveState(before));
    const auto filesBefore = WrittenFiles(folder.Root());
    ASSERT_NO_FATAL_FAILURE(Open(open));
    // A window is shown just before its loop runs.
    EXPECT_TRUE(WaitFor([&] { return probe->modalLoops() == open.loops; })) << probe->modalLoops() << " modal loops";
    const int64_t timerCalls = loop->TimerCalls();
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(loop->Answers()) << "the host's thread held";
    EXPECT_TRUE(WaitFor([&] { return loop->TimerCalls() >= timerCalls + 4; })) << "the host's timer stopped";
    EXPECT_GT(FreeWindowsOfOurs(), 0) << "the window closed by itself";
    EXPECT_TRUE(loop->Call([this] {
      view->removed();
      view->release();
    })) << "the host's close waited for the window";
    view = nullptr;
    EXPECT_EQ(probe->modalLoops(), 0);
    EXPECT_TRUE(WaitFor([this] { return FreeWindowsOfOurs() == 0 && MappedChildren(hostWindow) == 0; }))
        << "a window of ours stayed";
    EXPECT_EQ(WrittenFiles(folder.Root()), filesBefore) << "the window ended otherwise than as Cancel";
    std::vector<uint8_t> after;
    ASSERT_TRUE(session->SaveState(after));
    EXPECT_EQ(after, before) << "the window ended otherwise than as Cancel";
    EXPECT_EQ(probe->xErrors(), 0);
  }
  EXPECT_EQ(ForeignOf(session->Handler()->Calls(), loop->UiThread()), "");
}

// A host whose user-interface thread waits for a teardown it has another
// thread make (a VST2 host's editor thread, say) while a window of ours is
// open, a name typed where it takes one: the teardown ends the window as
// Cancel without that thread, so neither thread waits for the other. The
// cancelled code unwinds later on the host's thread, after the view's close
// took down what that view showed (the presets window of the name dialog):
// the view opened again opens the same window, the cancelled one wrote
// nothing, and (the sanitizer build) nothing read what the close freed.
TEST_P(HostModalWindows, ATeardownTheHostsThreadWaitsForEndsTheOpenDialogWithoutIt) {
  const WindowOfOurs kWaiting[] = {
      {"SettingsDialog", WindowOfOurs::kSettingsDialog, 1}, {"HelpBox", WindowOfOurs::kHelpBox, 1},
      {"MainMenu", WindowOfOurs::kMainMenu, 1},             {"MessageBox", WindowOfOurs::kMessageBox, 2},
      {"NameDialog", WindowOfOurs::kNameDialog, 1},
  };
  for (const WindowOfOurs& open : kWaiting) {
    SCOPED_TRACE(open.name);
    if (view == nullptr) {
      XDestroyWindow(client, hostWindow);
      hostWindow = 0;
      ASSERT_NO_FATAL_FAILURE(OpenView());
    }
    const auto filesBefore = WrittenFiles(folder.Root());
    ASSERT_NO_FATAL_FAILURE(Open(open));
    if (open.kind == WindowOfOurs::kSettingsDialog || open.kind == WindowOfOurs::kNameDialog) Type("Kept Out");
    const bool returned = loop->Call([this] {
      std::thread teardown([this] {
        view->removed();
        view->release();
      });
      teardown.join();
    });
    if (!returned) Key(XK_Escape);
    ASSERT_TRUE(returned) << "the teardown waited for the host's thread";
    view = nullptr;
    EXPECT_EQ(probe->modalLoops(), 0);
    EXPECT_TRUE(WaitFor([this] { return FreeWindowsOfOurs() == 0 && MappedChildren(hostWindow) == 0; }))
        << "a window of ours stayed";
    EXPECT_TRUE(loop->Answers());
    // The view again, on the host's thread, where the cancelled code
    // unwinds first; then the same window again.
    XDestroyWindow(client, hostWindow);
    hostWindow = 0;
    ASSERT_NO_FATAL_FAILURE(OpenView());
    ASSERT_NO_FATAL_FAILURE(Open(open)) << "the view opened again opened no window";
    EXPECT_TRUE(WaitFor([&] { return probe->modalLoops() == open.loops; })) << probe->modalLoops() << " modal loops";
    EXPECT_EQ(WrittenFiles(folder.Root()), filesBefore) << "the cancelled window wrote";
    // Closed by the user: Escape ends each modal window, innermost first;
    // the presets window closes with the preset field's second click.
    for (int32_t i = 0; i < open.loops; ++i) {
      const int32_t loops = probe->modalLoops();
      // The window under the one that just closed takes the keys back a
      // moment after its loop goes on.
      if (i > 0) {
        EXPECT_TRUE(WaitFor([this] { return testsupport::KeyboardFocusIn(client, TopFreeWindow()); }));
      }
      Key(XK_Escape);
      EXPECT_TRUE(WaitFor([&] { return probe->modalLoops() == loops - 1; })) << "Escape left the window open";
    }
    if (open.kind == WindowOfOurs::kNameDialog) {
      Click(testsupport::kEditorPresetField, 1);
    }
    EXPECT_TRUE(WaitFor([this] { return FreeWindowsOfOurs() == 0; })) << "a window of ours stayed";
    EXPECT_EQ(WrittenFiles(folder.Root()), filesBefore) << "a window ended by Escape wrote";
    EXPECT_TRUE(loop->Answers());
  }
  EXPECT_EQ(ForeignOf(session->Handler()->Calls(), loop->UiThread()), "");
}

// A right click the module read just before the host closed the view: the
// menu it asks for comes with the next tick, which from the close on is the
// tick service thread's; the editor is closed by then, so no menu opens and
// nothing of ours shows once that thread has ticked past it. Rounds, each
// on a view opened anew.
TEST_P(HostModalWindows, ARightClickReadJustBeforeTheViewClosesOpensNoMenuAfterIt) {
  const int32_t xErrorsBefore = probe->xErrors();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    if (view == nullptr) {
      XDestroyWindow(client, hostWindow);
      hostWindow = 0;
      ASSERT_NO_FATAL_FAILURE(OpenView());
    }
    ASSERT_NO_FATAL_FAILURE(AwaitClicksTaken());
    bool read = false;
    ASSERT_TRUE(loop->Call([&] {
      // The click made and read within one task of the host's thread, so
      // that no turn of its loop (no tick) comes between: its press and
      // release in the module's queue, and taken. Its menu waits for the
      // tick.
      testsupport::SendClick(client, testsupport::kEditorBackground.x, testsupport::kEditorBackground.y, 3);
      read = probe->syncConnection() > 0;
      for (int i = 0; i < 100 && probe->syncConnection() > 0; ++i) loop->ReadInput();
      view->removed();
      view->release();
    }));
    view = nullptr;
    ASSERT_TRUE(read) << "the click never reached the module";
    // The service thread's ticks from the close on: the second one starts
    // after the first ran what was deferred, the menu's open among it.
    const int64_t ticks = probe->serviceTicks();
    ASSERT_TRUE(WaitFor([&] { return probe->serviceTicks() >= ticks + 2; })) << "the tick service stopped";
    EXPECT_EQ(probe->modalLoops(), 0) << "a menu opened after the view closed";
    uint64_t window = 0;
    int32_t rect[4] = {};
    EXPECT_FALSE(probe->controlRect(nullptr, &window, rect)) << "a window of ours outlived the view";
    probe->syncConnection();
    EXPECT_EQ(FreeWindowsOfOurs(), 0) << "a window of ours is on the screen";
    EXPECT_EQ(probe->xErrors(), xErrorsBefore);
    EXPECT_TRUE(loop->Answers());
  }
}

// Seeded random input over the editor while the audio thread renders.
// After every event the host's user-interface thread comes back to its
// loop, whatever window of ours the event opened (a menu or dialog waits
// for the user without holding it); a menu or dialog still open after
// kOpenEvents events is closed as a user would (a click outside, Escape).
// Right clicks (the main menu), F1 (the help box) and Escape are among the
// events; Escape over the embedded editor is the host's and leaves the
// editor shown. The editor's window stays mapped, the host's connection
// sees no X error, every call towards the host comes on its user-interface
// thread. CI runs the fixed seeds; SOLMERION_INPUT_SEED runs that seed
// alone, with all the events. A build that runs slower (the sanitizers')
// stops at the program's share of a CI build's time, and says how many
// events it ran.
constexpr int32_t kEventsPerRun = 2000;
constexpr auto kTimeShare = std::chrono::seconds(45);
constexpr int32_t kOpenEvents = 6;
const uint32_t kSeeds[] = {1, 2};

class HostRandomInput : public HostModalWindows {
 protected:
  struct Recorder {
    std::array<std::string, 12> last;
    size_t count = 0;
    void Add(std::string event) { last[count++ % last.size()] = std::move(event); }
    std::string Text() const {
      std::string text;
      for (size_t i = count > last.size() ? count - last.size() : 0; i < count; ++i) text += last[i % last.size()] + "; ";
      return text;
    }
  };

  // One event at random; its description.
  std::string Send(std::mt19937& random) {
    std::uniform_int_distribution<int> xs(0, width - 1), ys(0, height - 1), kinds(0, 9);
    const int x = xs(random), y = ys(random);
    const std::string at = " at " + std::to_string(x) + "," + std::to_string(y);
    switch (kinds(random)) {
      case 0:
        Click(x, y, 1);
        return "click" + at;
      case 1:
        Click(x, y, 1);
        Click(x, y, 1);
        return "double click" + at;
      case 2:
        Click(x, y, 3);
        return "right click" + at;
      case 3: {
        // A drag of any length, in steps.
        const int toX = xs(random), toY = ys(random);
        const int steps = std::uniform_int_distribution<int>(1, 12)(random);
        XTestFakeMotionEvent(client, 0, x, y, CurrentTime);
        XTestFakeButtonEvent(client, 1, True, CurrentTime);
        for (int k = 1; k <= steps; ++k)
          XTestFakeMotionEvent(client, 0, x + (toX - x) * k / steps, y + (toY - y) * k / steps, CurrentTime);
        XTestFakeButtonEvent(client, 1, False, CurrentTime);
        XSync(client, False);
        return "drag" + at + " to " + std::to_string(toX) + "," + std::to_string(toY);
      }
      case 4: {
        const unsigned button = std::uniform_int_distribution<int>(0, 1)(random) == 0 ? 4 : 5;
        XTestFakeMotionEvent(client, 0, x, y, CurrentTime);
        XTestFakeButtonEvent(client, button, True, CurrentTime);
        XTestFakeButtonEvent(client, button, False, CurrentTime);
        XSync(client, False);
        return std::string(button == 4 ? "wheel up" : "wheel down") + at;
      }
      default: {
        static const KeySym kKeys[] = {XK_Tab, XK_Return, XK_Escape, XK_Left, XK_Right, XK_Up, XK_Down, XK_a,
                                       XK_k,   XK_z,      XK_0,      XK_3,    XK_9,     XK_F1, XK_period};
        const int n = static_cast<int>(std::size(kKeys));
        const KeySym key = kKeys[std::uniform_int_distribution<int>(0, n - 1)(random)];
        XTestFakeMotionEvent(client, 0, x, y, CurrentTime);
        Key(key);
        return std::string("key ") + XKeysymToString(key) + at;
      }
    }
  }

  // Whether the run of one seed held; the failure names the seed and the
  // last events.
  bool RunSeed(uint32_t seed, int32_t events, Clock::time_point stop) {
    std::mt19937 random(seed);
    Recorder recorder;
    const int32_t xErrorsBefore = probe->xErrors();
    int32_t openFor = 0;
    const auto fail = [&](const char* what) {
      ADD_FAILURE() << what << " (seed " << seed << ", event " << recorder.count << "; last: " << recorder.Text() << ")";
      return false;
    };
    // As a user closes a menu or dialog: Escape (the innermost modal
    // window's key), or a click outside, the host's thread answering
    // throughout. A try counts once the module has taken it: its
    // connection holds nothing the server sent before (a loop whose window
    // the try ended is unlisted in the step that took it), so the count of
    // loops read then is exact; a click waits until the window system takes
    // clicks again (one just after a pop-up hid is swallowed, no try).
    const auto close = [&]() {
      recorder.Add("closing our windows");
      for (int attempt = 0; attempt < 6; ++attempt) {
        if (attempt % 2 == 0)
          Key(XK_Escape);
        else
          Click(width + 20, height + 20, 1);
        if (!WaitFor([&] { return probe->syncConnection() == 0; }))
          return fail("the module never took its input while closing");
        if (!loop->Answers()) return fail("the host's user-interface thread never came back while closing");
        if (probe->modalLoops() == 0) return true;
      }
      return fail("a menu or dialog of ours never closed");
    };
    for (int32_t e = 0; e < events; ++e) {
      if (Clock::now() > stop) {
        std::printf("seed %u: stopped after %d events (the time share)\n", seed, e);
        break;
      }
      recorder.Add(Send(random));
      if (!loop->Answers()) return fail("the host's user-interface thread never came back");
      if (probe->modalLoops() == 0) {
        openFor = 0;
      } else if (++openFor >= kOpenEvents) {
        if (!close()) return false;
        openFor = 0;
      }
      // A window made again (a new drawer, say) is mapped again at once.
      if (!WaitFor([this] { return MappedChildren(hostWindow) > 0; })) return fail("the editor's window was unmapped");
      if (testsupport::gClientXErrors.load() != 0) return fail("an X error reached the host");
      if (probe->xErrors() != xErrorsBefore) return fail("an X error on the editor's connection");
    }
    if (probe->modalLoops() > 0 && !close()) return false;
    if (!loop->Answers()) return fail("the host's user-interface thread never came back at the end");
    return true;
  }
};

TEST_P(HostRandomInput, SeededInputNeverFreezesTheHostNorUnmapsTheEditor) {
  if (const char* chosen = std::getenv("SOLMERION_INPUT_SEED")) {
    const uint32_t seed = static_cast<uint32_t>(std::strtoul(chosen, nullptr, 10));
    std::printf("seed %u, %d events\n", seed, kEventsPerRun);
    EXPECT_TRUE(RunSeed(seed, kEventsPerRun, Clock::time_point::max()));
  } else {
    const auto share = kTimeShare / static_cast<int>(std::size(kSeeds));
    for (uint32_t seed : kSeeds)
      if (!RunSeed(seed, kEventsPerRun / static_cast<int32_t>(std::size(kSeeds)), Clock::now() + share)) break;
  }
  const std::vector<ZHostComponentHandler::Call> calls = session->Handler()->Calls();
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [this](const ZHostComponentHandler::Call& c) { return c.thread != loop->UiThread(); }),
            0)
      << ForeignOf(calls, loop->UiThread());
  std::printf("%zu calls towards the host, all on its user-interface thread\n", calls.size());
}

// Host edits of Width with the editor open on the host's user-interface
// thread (its GUI ticks there, taking the plug-in's table when something
// waits), made from the test's thread as a host's other thread makes them,
// through each delivery of the host-value rounds (tests/hosts/
// ZHostValueRounds.h): every read-back and every save holds the value set.
// The fixture's audio thread stops first: the rounds run the instance's
// blocks themselves.
class HostValuesWithTheEditor : public HostModalWindows {};

TEST_P(HostValuesWithTheEditor, EveryEditReadsBackAndSavesAsSet) {
  stopAudio.store(true);
  audio.join();
  ZVst3HostSession reloaded(module);
  std::string error;
  ASSERT_TRUE(reloaded.Create(session->Classes()[0], error)) << error;
  ASSERT_TRUE(reloaded.Setup(48000.0, 256, SpeakerArr::kStereo, SpeakerArr::kStereo, error)) << error;
  ParamID width = 0;
  for (const ZAutomatableParameter& p : AutomatableParameters(session->Controller()))
    if (p.title.rfind("Width", 0) == 0) width = p.id;
  const struct {
    const char* name;
    hostvalues::ZDelivery delivery;
    int64_t edits;
  } modes[] = {{"a flush, no block after it", hostvalues::ZDelivery::kFlush, 8000},
               {"a flush, saved at once", hostvalues::ZDelivery::kFlushThenSave, 2000},
               {"the next block of an audio thread", hostvalues::ZDelivery::kBlocks, 8000}};
  uint32_t seed = 31;
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.name);
    hostvalues::ZValueRounds rounds;
    rounds.edits = mode.edits / (testsupport::kSanitized ? 10 : 1);
    rounds.seed = seed++;
    const hostvalues::ZValueRoundReport report =
        hostvalues::RunVst3Rounds(*session, reloaded, width, mode.delivery, rounds);
    std::printf("[ values  ] VST3 with the editor, %s: %lld edits, %lld saves, %lld blocks; read back wrong %lld, "
                "saved wrong %lld\n",
                mode.name, static_cast<long long>(report.edits), static_cast<long long>(report.saves),
                static_cast<long long>(report.blocks), static_cast<long long>(report.readBackWrong),
                static_cast<long long>(report.savedWrong));
    EXPECT_EQ(report.edits, rounds.edits);
    EXPECT_EQ(report.readBackWrong, 0) << report.first;
    EXPECT_EQ(report.savedWrong, 0) << report.first;
  }
  EXPECT_TRUE(loop->Answers());
  EXPECT_GT(MappedChildren(hostWindow), 0) << "the editor was not open";
  reloaded.Teardown();
}

INSTANTIATE_TEST_SUITE_P(Software, HostValuesWithTheEditor, ::testing::Values(kDrawers[0]),
                         [](const ::testing::TestParamInfo<Drawer>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Software, HostRandomInput, ::testing::Values(kDrawers[0]),
                         [](const ::testing::TestParamInfo<Drawer>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Drawers, HostModalWindows, ::testing::ValuesIn(kDrawers),
                         [](const ::testing::TestParamInfo<Drawer>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host_modal_windows_test
