// Two instances of the built product in one process, each editor in a
// host window of its own and one user-interface thread that turns the run
// loop for both, as every host that runs several instances does. A menu or
// dialog belongs to the editor that opened it: A's teardown (its view
// removed on the user-interface thread, its view and instance released,
// its view removed from another thread) leaves B's window open with what
// the user typed in it, and only B's own teardown ends it as Cancel. The
// host's calls that leave B's view open (a state load, a zoom, a resize)
// leave B's window open too; closing and reopening the view ends it; the
// user then closes it with the keys or a click. Keys typed at A's editor
// stay A's while B's dialog waits. The VST2 face's preset load (a program
// change and a preset chunk) while one of the same windows waits leaves it
// too, and the window's answer then applies to the instance with the
// loaded settings.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hosts/vst2/Vst2EditorTypes.h"
#include "hosts/vst2/Vst2Entry.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "hosts/vst3/Vst3PlugView.h"
#include "tests/hosts/Vst2TestHost.h"
#include "tests/hosts/ZHostValueRounds.h"
#include "tests/hosts/modal/ZModalControlPoint.h"
#include "tests/hosts/modal/ZModalHostLoop.h"
#include "tests/hosts/modal/ZProbedModuleSetUp.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZSanitizer.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostObjects.h"
#include "tools/vst3host/ZVst3HostSession.h"
// Xlib last: its macros would rename the interfaces' names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "tests/support/ZX11HostWindow.h"
#include "tests/support/ZX11UserInput.h"

namespace host_two_editors_test {
namespace {

using namespace vst3;
using namespace zvst3host;
using Clock = std::chrono::steady_clock;

using modalhost::HostLoop;
using modalhost::kHang;
using modalhost::WaitFor;

// The list parameter's box under Width's label, at the editor's 600 x 600.
constexpr testsupport::ZEditorPlace kEditorModeBox{150, 518};

// One instance with its editor in a host window of its own at (x, 0).
struct Instance {
  std::unique_ptr<ZVst3HostSession> session;
  IPlugView* view = nullptr;
  ::Window hostWindow = 0;
};

// The window of B's that waits for the user, and how a user opens it.
enum class Window {
  kSettingsDialog,
  kMainMenu,
  kValueEntry,
  kHelpBox,
  kMessageBoxOverDialog,
  kPresetsWindow,
  kModeList
};
struct WindowCase {
  const char* name;
  Window window;
};
const WindowCase kWindows[] = {{"SaveSettings", Window::kSettingsDialog},
                               {"MainMenu", Window::kMainMenu},
                               {"ValueEntry", Window::kValueEntry},
                               {"HelpBox", Window::kHelpBox},
                               {"MessageBoxOverSaveSettings", Window::kMessageBoxOverDialog},
                               {"PresetsWindow", Window::kPresetsWindow},
                               {"ModeList", Window::kModeList}};

// How A goes while B's window is open.
enum class Teardown { kEditorClosed, kInstanceReleased, kRemovedFromAnotherThread };
struct TeardownCase {
  const char* name;
  Teardown teardown;
};
const TeardownCase kTeardowns[] = {{"EditorClosed", Teardown::kEditorClosed},
                                   {"InstanceReleased", Teardown::kInstanceReleased},
                                   {"RemovedFromAnotherThread", Teardown::kRemovedFromAnotherThread}};

class HostTwoEditors : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(
        modalhost::OpenProbedModule(folder, "<GPU Enable=\"0\"/>\n", workingFolder, client, module));
    modalLoops = reinterpret_cast<int32_t (*)()>(module.Symbol("SolmerionProbeModalLoops"));
    clicksTaken = reinterpret_cast<bool (*)()>(module.Symbol("SolmerionProbeClicksTaken"));
    controlRect =
        reinterpret_cast<bool (*)(const char*, uint64_t*, int32_t*)>(module.Symbol("SolmerionProbeControlRect"));
    windowSettled = reinterpret_cast<bool (*)(uint64_t)>(module.Symbol("SolmerionProbeWindowSettled"));
    auto forgetFolders = reinterpret_cast<void (*)()>(module.Symbol("SolmerionProbeForgetFolders"));
    ASSERT_TRUE(modalLoops != nullptr && clicksTaken != nullptr && controlRect != nullptr && windowSettled != nullptr &&
                forgetFolders != nullptr);
    forgetFolders();
    loop = new HostLoop;
    loop->Start();
  }
  void TearDown() override {
    for (Instance* instance : {&a, &b}) Release(*instance, true);
    if (loop != nullptr) {
      loop->Stop();
      loop->release();
    }
    module.Unload(false);
    if (client != nullptr) XCloseDisplay(client);
    if (!workingFolder.empty()) {
      EXPECT_EQ(chdir(workingFolder.c_str()), 0);
    }
  }

  void Open(Instance& instance, int x) {
    std::string error;
    instance.session = std::make_unique<ZVst3HostSession>(module);
    const std::vector<ZVst3ClassEntry> classes = instance.session->Classes();
    ASSERT_FALSE(classes.empty());
    ASSERT_TRUE(instance.session->Create(classes[0], error)) << error;
    ASSERT_TRUE(instance.session->Setup(48000.0, 256, SpeakerArr::kStereo, SpeakerArr::kStereo, error)) << error;
    ViewRect size{};
    ASSERT_TRUE(loop->Call([&] {
      instance.view = instance.session->Controller()->createView("editor");
      if (instance.view != nullptr) instance.view->getSize(&size);
    }));
    ASSERT_NE(instance.view, nullptr);
    instance.hostWindow = testsupport::OpenHostWindow(client, x, 0, static_cast<unsigned>(size.right - size.left),
                                                      static_cast<unsigned>(size.bottom - size.top));
    tresult attached = kResultFalse;
    ASSERT_TRUE(loop->Call([&] {
      instance.view->setFrame(loop);
      attached = instance.view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(instance.hostWindow)),
                                         kPlatformTypeX11EmbedWindowID);
    }));
    ASSERT_EQ(attached, kResultTrue);
    ASSERT_TRUE(WaitFor([&] { return !testsupport::MappedChildWindows(client, instance.hostWindow).empty(); }));
  }

  // The view removed (unless it was) and released, the instance torn down
  // and released, all on the user-interface thread.
  void Release(Instance& instance, bool removeView) {
    if (instance.view != nullptr) {
      IPlugView* view = instance.view;
      EXPECT_TRUE(loop->Call([view, removeView] {
        if (removeView) view->removed();
        view->release();
      }));
      instance.view = nullptr;
    }
    if (instance.session) {
      EXPECT_TRUE(loop->Call([&instance] { instance.session->Teardown(); }));
      instance.session.reset();
    }
    if (instance.hostWindow != 0) {
      XDestroyWindow(client, instance.hostWindow);
      XSync(client, False);
      instance.hostWindow = 0;
    }
  }

  // A's teardown as the case says, while B's window is open.
  void TearDownA(Teardown teardown) {
    switch (teardown) {
      case Teardown::kEditorClosed: {
        IPlugView* view = a.view;
        ASSERT_TRUE(loop->Call([view] { view->removed(); }));
        break;
      }
      case Teardown::kInstanceReleased:
        // The host releases the view without removing it, then the
        // instance.
        Release(a, false);
        return;
      case Teardown::kRemovedFromAnotherThread:
        // The test's thread is not the user-interface thread.
        a.view->removed();
        break;
    }
    ASSERT_TRUE(loop->Call([this] { a.view->release(); }));
    a.view = nullptr;
  }

  // The windows of ours that stand free: every mapped child of the root
  // other than the two host windows.
  int32_t FreeWindowsOfOurs() {
    const std::vector<::Window> all = testsupport::MappedChildWindows(client, DefaultRootWindow(client));
    return static_cast<int32_t>(std::count_if(all.begin(), all.end(), [this](::Window w) {
      return w != a.hostWindow && w != b.hostWindow;
    }));
  }
  bool WindowOpen() {
    return WaitFor([this] { return modalLoops() > 0 && FreeWindowsOfOurs() > 0; });
  }
  // The topmost window of ours that stands free, or 0.
  ::Window TopFreeWindow() {
    const std::vector<::Window> all = testsupport::MappedChildWindows(client, DefaultRootWindow(client));
    for (size_t i = all.size(); i-- > 0;)
      if (all[i] != a.hostWindow && all[i] != b.hostWindow) return all[i];
    return 0;
  }
  // Until a key sent now reaches the topmost window of ours (a window just
  // shown, or one whose inner window just closed, takes the keyboard a
  // moment later).
  bool KeysReachTopWindow() {
    return WaitFor([this] {
      const ::Window top = TopFreeWindow();
      return top != 0 && testsupport::KeyboardFocusIn(client, top);
    });
  }
  // Until a key sent now reaches the window: a pop-up (a menu or list)
  // holds the keyboard from its show on, the others take the focus.
  bool KeysReach(Window window) {
    return window == Window::kMainMenu || window == Window::kModeList || window == Window::kPresetsWindow ||
           KeysReachTopWindow();
  }
  // The user's click, once one made now reaches our windows (for a moment
  // after a pop-up closes the window system takes none: the end of the
  // click that closed it).
  void Click(int x, int y, unsigned button) {
    ASSERT_TRUE(WaitFor([this] { return clicksTaken(); })) << "clicks stayed swallowed";
    testsupport::SendClick(client, x, y, button);
  }
  // Once a message box over a dialog has closed: the dialog alone on the
  // screen, with the keys.
  bool DialogHasTheKeysAgain() {
    return WaitFor([this] { return FreeWindowsOfOurs() == 1 && testsupport::KeyboardFocusIn(client, TopFreeWindow()); });
  }
  // Two turns of the host's user-interface thread: whatever the module
  // posted to its loop before has run (its wake-up is read on the first
  // turn), so what the process shows now is what the host's calls left.
  bool Settled() { return loop->Call([] {}) && loop->Call([] {}); }
  // A click in the middle of a named control of our windows ("#N": a
  // dialog's button that ends its loop with N).
  void ClickControl(const char* name) {
    int x = 0, y = 0;
    const auto rectOf = [&](uint64_t* window, int32_t* rect) { return controlRect(name, window, rect); };
    ASSERT_TRUE(WaitFor([&] { return modalhost::ControlPoint(client, rectOf, windowSettled, x, y); }))
        << "no control " << name;
    Click(x, y, 1);
  }

  // B's window opened as a user opens it (B's editor at the screen's
  // origin), with what the user types in it.
  void OpenInB(Window window) {
    switch (window) {
      case Window::kSettingsDialog: {
        testsupport::SendKeyHeld(client, XK_Control_L, true);
        Click(testsupport::kEditorCopyButton.x, testsupport::kEditorCopyButton.y, 1);
        const bool shown = WindowOpen();
        testsupport::SendKeyHeld(client, XK_Control_L, false);
        ASSERT_TRUE(shown) << "no Save settings dialog";
        uint64_t dialog = 0;
        int32_t rect[4] = {};
        ASSERT_TRUE(controlRect("File_SaveSettings", &dialog, rect)) << "the window shown is not Save settings";
        ASSERT_TRUE(KeysReachTopWindow()) << "Save settings never had the keys";
        testsupport::SendText(client, settingsName);
        break;
      }
      case Window::kMainMenu:
        Click(testsupport::kEditorBackground.x, testsupport::kEditorBackground.y, 3);
        ASSERT_TRUE(WindowOpen()) << "no main menu";
        break;
      case Window::kValueEntry: {
        const KeyCode shift = XKeysymToKeycode(client, XK_Shift_L);
        XTestFakeKeyEvent(client, shift, True, CurrentTime);
        Click(75, 333, 1);
        XTestFakeKeyEvent(client, shift, False, CurrentTime);
        XSync(client, False);
        ASSERT_TRUE(WaitFor([this] { return FreeWindowsOfOurs() > 0; })) << "no value entry";
        ASSERT_TRUE(KeysReachTopWindow()) << "the value entry never had the keys";
        testsupport::SendText(client, "3");
        break;
      }
      case Window::kMessageBoxOverDialog:
        // A name that is no plain file name, and Enter: the message box
        // over the dialog, two runs of B's editor.
        ASSERT_NO_FATAL_FAILURE(OpenInB(Window::kSettingsDialog));
        testsupport::SendText(client, "/a/b");
        testsupport::SendKey(client, XK_Return);
        ASSERT_TRUE(WaitFor([this] { return modalLoops() == 2; })) << "no message box over Save settings";
        break;
      case Window::kPresetsWindow:
        // A free window of the editor's, no modal run.
        Click(testsupport::kEditorPresetField.x, testsupport::kEditorPresetField.y, 1);
        ASSERT_TRUE(WaitFor([this] { return FreeWindowsOfOurs() > 0; })) << "no presets window";
        break;
      case Window::kModeList:
        // The list parameter's box under Width's label: its values in a
        // pop-up list.
        // A pop-up list, no modal run.
        Click(kEditorModeBox.x, kEditorModeBox.y, 1);
        ASSERT_TRUE(WaitFor([this] { return FreeWindowsOfOurs() > 0; })) << "no mode list";
        break;
      case Window::kHelpBox:
        XTestFakeMotionEvent(client, 0, testsupport::kEditorWidthKnob.x, testsupport::kEditorWidthKnob.y,
                             CurrentTime);
        testsupport::SendKey(client, XK_F1);
        ASSERT_TRUE(WindowOpen()) << "no help box";
        break;
    }
  }

  // The settings files under the temporary folders that carry the name
  // typed.
  int32_t SettingsFilesWritten() {
    int32_t count = 0;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder.Root(), error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
      if (it->is_regular_file(error) && it->path().filename().string().find(settingsName) == 0 &&
          it->file_size(error) > 0)
        ++count;
    return count;
  }

  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders folders{folder};
  std::string workingFolder;
  Display* client = nullptr;
  ZVst3HostModule module;
  int32_t (*modalLoops)() = nullptr;
  bool (*clicksTaken)() = nullptr;
  bool (*controlRect)(const char*, uint64_t*, int32_t*) = nullptr;
  // Whether a window of ours shows its last change (the module took every
  // event the server sent it, and painted the window since).
  bool (*windowSettled)(uint64_t) = nullptr;
  HostLoop* loop = nullptr;
  Instance a;
  Instance b;
  const std::string settingsName = "kept by b";
};

// Each of B's windows against each of A's teardowns: B's window stays
// open with its loop and what was typed; Return then answers it (Save
// settings writes the file under the typed name) or, for the rest, B's
// own view removed ends it as Cancel and leaves nothing of ours on the
// screen.
TEST_F(HostTwoEditors, AnotherEditorsTeardownLeavesTheWindowOpenUntilItsOwnEditorGoes) {
  for (const WindowCase& window : kWindows) {
    for (const TeardownCase& teardown : kTeardowns) {
      SCOPED_TRACE(std::string(window.name) + " / " + teardown.name);
      // B last: its editor has the keyboard's focus, F1 is B's.
      ASSERT_NO_FATAL_FAILURE(Open(a, 660));
      ASSERT_NO_FATAL_FAILURE(Open(b, 0));
      ASSERT_NO_FATAL_FAILURE(OpenInB(window.window));
      const int32_t loopsOpen = modalLoops();
      const int32_t windowsOpen = FreeWindowsOfOurs();
      ASSERT_NO_FATAL_FAILURE(TearDownA(teardown.teardown));
      // A teardown ends its editor's runs before it returns, and what it
      // posted has run once the host's thread has turned: B's runs and
      // windows are exact now.
      ASSERT_TRUE(Settled());
      EXPECT_EQ(modalLoops(), loopsOpen) << "B's window ended with A's editor";
      EXPECT_EQ(FreeWindowsOfOurs(), windowsOpen) << "B's window went with A's editor";
      EXPECT_TRUE(WaitFor([this] { return a.hostWindow == 0 || testsupport::MappedChildWindows(client, a.hostWindow).empty(); }))
          << "A's editor stayed";
      if (window.window == Window::kSettingsDialog) {
        // Ok: the name typed before A went is written.
        testsupport::SendKey(client, XK_Return);
        EXPECT_TRUE(WaitFor([this] { return modalLoops() == 0 && FreeWindowsOfOurs() == 0; }))
            << "Save settings stayed open after Return";
        EXPECT_TRUE(WaitFor([this] { return SettingsFilesWritten() == 1; }))
            << "Return wrote no settings file named as typed";
        std::error_code ignored;
        for (auto it = std::filesystem::recursive_directory_iterator(folder.Root(), ignored);
             !ignored && it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
          if (it->path().filename().string().find(settingsName) == 0) {
            std::filesystem::remove(it->path(), ignored);
            break;
          }
      } else {
        // B's own view goes: its window ends as Cancel.
        IPlugView* view = b.view;
        ASSERT_TRUE(loop->Call([view] { view->removed(); }));
        EXPECT_EQ(modalLoops(), 0) << "B's window outlived B's view";
        EXPECT_TRUE(WaitFor([this] { return FreeWindowsOfOurs() == 0; })) << "a window of B's stayed";
      }
      Release(a, true);
      Release(b, true);
      ASSERT_EQ(modalLoops(), 0);
      if (HasFatalFailure()) return;
    }
  }
}

// B's own teardown ends B's Save settings dialog as Cancel, on the
// user-interface thread and from another thread, while A's editor stays
// open and answering: nothing is written.
TEST_F(HostTwoEditors, ItsOwnEditorsTeardownEndsTheWindowAsCancelAndLeavesTheOtherEditor) {
  for (const bool fromAnotherThread : {false, true}) {
    SCOPED_TRACE(fromAnotherThread ? "from another thread" : "on the user-interface thread");
    ASSERT_NO_FATAL_FAILURE(Open(a, 660));
    ASSERT_NO_FATAL_FAILURE(Open(b, 0));
    ASSERT_NO_FATAL_FAILURE(OpenInB(Window::kSettingsDialog));
    IPlugView* view = b.view;
    if (fromAnotherThread)
      view->removed();
    else
      ASSERT_TRUE(loop->Call([view] { view->removed(); }));
    EXPECT_EQ(modalLoops(), 0) << "B's dialog outlived B's view";
    EXPECT_TRUE(WaitFor([this] { return FreeWindowsOfOurs() == 0; })) << "B's dialog stayed on the screen";
    EXPECT_EQ(SettingsFilesWritten(), 0) << "Cancel wrote the file";
    EXPECT_FALSE(testsupport::MappedChildWindows(client, a.hostWindow).empty()) << "A's editor went";
    // A's editor still opens its own windows.
    EXPECT_TRUE(loop->Call([] {}));
    Release(b, true);
    Release(a, true);
  }
}

// The host's calls while one of B's windows waits, each from a thread of
// the host's other than the user-interface one (the view's own calls on
// it): a state load with other settings, a zoom to 200 %, a resize; the
// window stays through them and Escape then ends it, leaving nothing of
// ours on the screen; the view closed and reopened ends it as Cancel
// instead, and the new view opens its windows again. Save settings: its
// Ok after the calls writes the file under the name typed before them.
// B's Save settings waits with a name typed while the user types at A's
// editor (the keyboard focus on A's window): the keys are A's, and B's
// dialog keeps what was typed in it, so its Ok writes the file under that
// name alone. Before, a key at any window of ours went to the thread's
// innermost modal window, whichever editor it was.
TEST_F(HostTwoEditors, KeysAtAnotherEditorStayThatEditorsWhileADialogWaits) {
  ASSERT_NO_FATAL_FAILURE(Open(a, 660));
  ASSERT_NO_FATAL_FAILURE(Open(b, 0));
  ASSERT_NO_FATAL_FAILURE(OpenInB(Window::kSettingsDialog));
  const std::vector<::Window> editorOfA = testsupport::MappedChildWindows(client, a.hostWindow);
  ASSERT_FALSE(editorOfA.empty());
  // The pointer away from both editors, so the keys go to the focus.
  XTestFakeMotionEvent(client, 0, 1500, 1000, CurrentTime);
  XSetInputFocus(client, editorOfA.front(), RevertToParent, CurrentTime);
  XSync(client, False);
  ASSERT_TRUE(testsupport::KeyboardFocusIn(client, editorOfA.front()));
  testsupport::SendText(client, "zz");
  // The keys reached the module's connection before SendText returned; the
  // host's thread reads them on its next turn.
  ASSERT_TRUE(Settled());
  EXPECT_EQ(modalLoops(), 1) << "B's dialog went";
  ASSERT_NO_FATAL_FAILURE(ClickControl("ok"));
  EXPECT_TRUE(WaitFor([this] { return modalLoops() == 0; })) << "B's dialog stayed";
  // The opener writes once its loop has returned.
  EXPECT_TRUE(WaitFor([this] { return SettingsFilesWritten() == 1; })) << "Ok wrote no settings file";
  std::vector<std::string> written;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder.Root(), error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    if (it->is_regular_file(error) && it->path().filename().string().find(settingsName) == 0)
      written.push_back(it->path().stem().string());
  EXPECT_EQ(written, std::vector<std::string>{settingsName}) << "the keys typed at A reached B's dialog";
}

// After the call the user closes the window with the keys (Escape; Return
// for Save settings) or with a click (a menu or list: outside it; a dialog
// or box: its button).
enum class HostCall { kStateLoad, kZoom, kResize, kViewReopened };
struct HostCallCase {
  const char* name;
  HostCall call;
  bool click;
};
const HostCallCase kHostCalls[] = {{"StateLoad", HostCall::kStateLoad, false},
                                   {"StateLoadThenClick", HostCall::kStateLoad, true},
                                   {"Zoom", HostCall::kZoom, true},
                                   {"Resize", HostCall::kResize, false},
                                   {"ViewClosedAndReopened", HostCall::kViewReopened, true}};

TEST_F(HostTwoEditors, HostCallsWhileAWindowWaitsLeaveItOrEndItWhole) {
  for (const WindowCase& window : kWindows) {
    for (const HostCallCase& call : kHostCalls) {
      SCOPED_TRACE(std::string(window.name) + " / " + call.name);
      ASSERT_NO_FATAL_FAILURE(Open(b, 0));
      std::vector<uint8_t> other;
      ASSERT_TRUE(b.session->SaveState(other));
      b.session->Controller()->setParamNormalized(0, 0.9);
      ASSERT_NO_FATAL_FAILURE(OpenInB(window.window));
      const int32_t loopsOpen = modalLoops();
      IPlugView* view = b.view;
      switch (call.call) {
        case HostCall::kStateLoad:
          EXPECT_TRUE(b.session->LoadState(other));
          break;
        case HostCall::kZoom:
          ASSERT_TRUE(loop->Call([view] {
            void* face = nullptr;
            if (view->queryInterface(IPlugViewContentScaleSupport::iid, &face) == kResultOk && face != nullptr) {
              auto* scale = static_cast<IPlugViewContentScaleSupport*>(face);
              scale->setContentScaleFactor(2.0f);
              scale->release();
            }
          }));
          break;
        case HostCall::kResize:
          ASSERT_TRUE(loop->Call([view] {
            ViewRect size{0, 0, 500, 500};
            view->onSize(&size);
          }));
          break;
        case HostCall::kViewReopened:
          ASSERT_TRUE(loop->Call([view] {
            view->removed();
            view->release();
          }));
          b.view = nullptr;
          EXPECT_EQ(modalLoops(), 0) << "the window outlived its view";
          EXPECT_TRUE(WaitFor([this] { return FreeWindowsOfOurs() == 0; })) << "a window of ours stayed";
          ASSERT_TRUE(loop->Call([this] {
            b.view = b.session->Controller()->createView("editor");
            if (b.view == nullptr) return;
            b.view->setFrame(loop);
            b.view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(b.hostWindow)),
                             kPlatformTypeX11EmbedWindowID);
          }));
          ASSERT_NE(b.view, nullptr);
          ASSERT_TRUE(WaitFor([this] { return !testsupport::MappedChildWindows(client, b.hostWindow).empty(); }));
          // The new view's windows open again.
          ASSERT_NO_FATAL_FAILURE(OpenInB(window.window));
          break;
      }
      ASSERT_TRUE(Settled());
      EXPECT_EQ(modalLoops(), loopsOpen) << "the window ended with the host's call";
      EXPECT_GT(FreeWindowsOfOurs(), 0) << "the window went with the host's call";
      if (window.window == Window::kSettingsDialog && call.call != HostCall::kViewReopened) {
        // Its Ok: the button, or Return.
        if (call.click) {
          ASSERT_NO_FATAL_FAILURE(ClickControl("ok"));
        } else {
          testsupport::SendKey(client, XK_Return);
        }
        EXPECT_TRUE(WaitFor([this] { return SettingsFilesWritten() == 1; }))
            << "Ok wrote no settings file named as typed";
        std::error_code ignored;
        for (auto it = std::filesystem::recursive_directory_iterator(folder.Root(), ignored);
             !ignored && it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
          if (it->path().filename().string().find(settingsName) == 0) {
            std::filesystem::remove(it->path(), ignored);
            break;
          }
      } else if (call.click && window.window != Window::kValueEntry) {
        switch (window.window) {
          case Window::kMainMenu:
          case Window::kModeList:
            // Outside it, on the editor's title.
            Click(40, 18, 1);
            break;
          case Window::kMessageBoxOverDialog:
            // The message box's Ok first, then the dialog's Cancel.
            ASSERT_NO_FATAL_FAILURE(ClickControl("#1"));
            EXPECT_TRUE(WaitFor([this] { return modalLoops() == 1; })) << "the click ended not the message box alone";
            ASSERT_NO_FATAL_FAILURE(ClickControl("#2"));
            break;
          case Window::kPresetsWindow:
            Click(testsupport::kEditorPresetField.x, testsupport::kEditorPresetField.y, 1);
            break;
          default:
            // Save settings (after its view's reopen: Cancel), the help box.
            ASSERT_NO_FATAL_FAILURE(ClickControl(window.window == Window::kHelpBox ? "#1" : "#2"));
            break;
        }
      } else if (window.window == Window::kPresetsWindow) {
        // The preset field's second click closes it.
        Click(testsupport::kEditorPresetField.x, testsupport::kEditorPresetField.y, 1);
      } else {
        ASSERT_TRUE(KeysReach(window.window)) << "the window never had the keys";
        testsupport::SendKey(client, XK_Escape);
        if (window.window == Window::kMessageBoxOverDialog) {
          // The message box first, then the dialog under it, once the
          // dialog has the keys again.
          EXPECT_TRUE(WaitFor([this] { return modalLoops() == 1; })) << "Escape ended not the message box alone";
          ASSERT_TRUE(DialogHasTheKeysAgain());
          testsupport::SendKey(client, XK_Escape);
        }
      }
      EXPECT_TRUE(WaitFor([this] { return modalLoops() == 0 && FreeWindowsOfOurs() == 0; }))
          << "a window of ours stayed after its close";
      EXPECT_FALSE(testsupport::MappedChildWindows(client, b.hostWindow).empty()) << "the editor went";
      Release(b, true);
      ASSERT_EQ(modalLoops(), 0);
      if (HasFatalFailure()) return;
    }
  }
}

// A VST2 instance of the same module in B's place: its editor opened into
// B's host window at the screen's origin by a host thread of its own, its
// user-interface thread, which idles it every 10 ms and makes the host's
// calls handed to it between idles, as a VST2 host's window thread does.
class HostVst2EditorWindows : public HostTwoEditors {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(HostTwoEditors::SetUp());
    ASSERT_TRUE(OpenInstance());
    b.hostWindow = testsupport::OpenHostWindow(client, 0, 0, 600, 600);
    ui = std::thread([this] {
      while (!stopUi.load()) {
        std::vector<std::function<void()>> tasks;
        {
          std::lock_guard<std::mutex> guard(tasksLock);
          tasks.swap(uiTasks);
        }
        for (auto& task : tasks) task();
        if (editorOpen) vst2Host.Dispatch(vst2::effEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (editorOpen) vst2Host.Dispatch(vst2::effEditClose);
    });
  }
  void TearDown() override {
    stopUi.store(true);
    if (ui.joinable()) ui.join();
    CloseInstance();
    HostTwoEditors::TearDown();
  }

  // The instance opened and resumed as hosts do; suspended and closed.
  bool OpenInstance() {
    return hostvalues::OpenVst2(vst2Host, reinterpret_cast<vst2::VSTPluginMainProc>(module.Symbol("VSTPluginMain")),
                                48000.0f, 256);
  }
  void CloseInstance() {
    if (vst2Host.Effect() == nullptr) return;
    vst2Host.Dispatch(vst2::effMainsChanged, 0, 0);
    vst2Host.Close();
  }

  // The host's call made on the editor's thread between two idles; false
  // when it did not end within the bound.
  bool OnEditorThread(std::function<void()> task) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    {
      std::lock_guard<std::mutex> guard(tasksLock);
      uiTasks.push_back([task, done] {
        task();
        done->store(true);
      });
    }
    return WaitFor([&done] { return done->load(); });
  }
  void OpenEditor() {
    bool opened = false;
    ASSERT_TRUE(OnEditorThread([&] {
      vst2::ERect* rect = nullptr;
      vst2Host.Dispatch(vst2::effEditGetRect, 0, 0, &rect);
      opened = vst2Host.Dispatch(vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(b.hostWindow))) == 1;
      editorOpen = opened;
    }));
    ASSERT_TRUE(opened);
    ASSERT_TRUE(WaitFor([this] { return !testsupport::MappedChildWindows(client, b.hostWindow).empty(); }))
        << "the editor never showed";
  }
  void CloseEditor() {
    EXPECT_TRUE(OnEditorThread([this] {
      if (editorOpen) vst2Host.Dispatch(vst2::effEditClose);
      editorOpen = false;
    }));
  }
  // The editor's size as the host reads it.
  int32_t EditorWidth() {
    int32_t width = 0;
    EXPECT_TRUE(OnEditorThread([&] {
      vst2::ERect* rect = nullptr;
      if (vst2Host.Dispatch(vst2::effEditGetRect, 0, 0, &rect) == 1 && rect != nullptr)
        width = rect->right - rect->left;
    }));
    return width;
  }
  // Every parameter's value as the host reads it.
  std::vector<float> Values() {
    std::vector<float> values;
    for (int32_t i = 0; i < vst2Host.Effect()->numParams; ++i) values.push_back(vst2Host.GetParameter(i));
    return values;
  }
  // The instance's program chunk (a preset, as a host saves one to a
  // file); empty when it gives none.
  std::vector<uint8_t> PresetChunk() {
    void* data = nullptr;
    const vst2::VstIntPtr size = vst2Host.Dispatch(vst2::effGetChunk, 1, 0, &data);
    if (size <= 0 || data == nullptr) return {};
    return std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  }
  // A preset loaded as a host loads a program file: the program chosen
  // (the only one the instance has), then its chunk with the preset flag,
  // from a copy the instance may keep only for the call; whether it took
  // the chunk.
  bool LoadPreset(const std::vector<uint8_t>& preset) {
    std::vector<uint8_t> bytes = preset;
    vst2Host.Dispatch(vst2::effBeginSetProgram);
    vst2Host.Dispatch(vst2::effSetProgram, 0, 0);
    const bool taken =
        vst2Host.Dispatch(vst2::effSetChunk, 1, static_cast<vst2::VstIntPtr>(bytes.size()), bytes.data()) == 1;
    vst2Host.Dispatch(vst2::effEndSetProgram);
    return taken;
  }

  vst2test::Vst2TestHost vst2Host;
  std::thread ui;
  std::atomic<bool> stopUi{false};
  // The editor thread's own.
  bool editorOpen = false;
  std::mutex tasksLock;
  std::vector<std::function<void()>> uiTasks;
};

// Where the host loads the preset (between two idles on the editor's
// thread, or on another thread of the host's while the editor's idles go
// on), and how the user then ends the window: with the keys (its answer:
// Return for Save settings, Return after the value typed for the value
// entry, "150%" for the main menu, the field's second click for the
// presets window; Escape for the rest) or with a click (outside a menu or
// list; a dialog's or box's button, Ok for Save settings; the value entry
// has none and takes Escape).
struct PresetLoadCase {
  const char* name;
  bool onEditorThread;
  bool click;
};
const PresetLoadCase kPresetLoads[] = {{"OnTheEditorsThreadThenKeys", true, false},
                                       {"OnTheEditorsThreadThenClick", true, true},
                                       {"FromAnotherThreadThenKeys", false, false}};

// Each window of B's while the host loads a preset with other settings:
// the window stays through the load with its loop and what was typed;
// when the user ends it, nothing of ours stays on the screen, the editor
// is there, the window's answer applies to the instance with the loaded
// settings (the file written, the value set, the size chosen), and every
// other value is the loaded one.
TEST_F(HostVst2EditorWindows, APresetLoadWhileAWindowWaitsLeavesItAndItsAnswerAppliesAfterTheLoad) {
  // The other settings: every parameter moved away from its default, to a
  // quarter or three quarters of its range, saved as a preset by an
  // instance that then goes; each case's instance starts at the defaults.
  const std::vector<float> defaults = Values();
  for (int32_t i = 0; i < static_cast<int32_t>(defaults.size()); ++i)
    vst2Host.SetParameter(i, defaults[static_cast<size_t>(i)] > 0.5f ? 0.25f : 0.75f);
  const std::vector<float> loaded = Values();
  const std::vector<uint8_t> preset = PresetChunk();
  ASSERT_FALSE(preset.empty());
  CloseInstance();
  for (const WindowCase& window : kWindows) {
    for (const PresetLoadCase& load : kPresetLoads) {
      SCOPED_TRACE(std::string(window.name) + " / " + load.name);
      // A new instance each case, as a host's new track has: the size a
      // case chose stays its own.
      ASSERT_TRUE(OpenInstance());
      ASSERT_EQ(Values(), defaults);
      ASSERT_NO_FATAL_FAILURE(OpenEditor());
      ASSERT_NO_FATAL_FAILURE(OpenInB(window.window));
      const int32_t loopsOpen = modalLoops();
      if (load.onEditorThread) {
        bool taken = false;
        ASSERT_TRUE(OnEditorThread([&] { taken = LoadPreset(preset); })) << "the load never returned";
        EXPECT_TRUE(taken) << "the preset was refused";
      } else {
        EXPECT_TRUE(LoadPreset(preset)) << "the preset was refused";
      }
      EXPECT_EQ(Values(), loaded) << "the preset's settings were not loaded";
      // What the load handed to the editor's thread has run once two of
      // its tasks have (an idle between them).
      ASSERT_TRUE(OnEditorThread([] {}) && OnEditorThread([] {}));
      EXPECT_EQ(modalLoops(), loopsOpen) << "the window ended with the load";
      EXPECT_GT(FreeWindowsOfOurs(), 0) << "the window went with the load";
      if (load.click) {
        switch (window.window) {
          case Window::kSettingsDialog:
            ASSERT_NO_FATAL_FAILURE(ClickControl("ok"));
            break;
          case Window::kMainMenu:
          case Window::kModeList:
            // Outside it, on the editor's title.
            Click(40, 18, 1);
            break;
          case Window::kMessageBoxOverDialog:
            ASSERT_NO_FATAL_FAILURE(ClickControl("#1"));
            EXPECT_TRUE(WaitFor([this] { return modalLoops() == 1; })) << "the click ended not the message box alone";
            ASSERT_NO_FATAL_FAILURE(ClickControl("#2"));
            break;
          case Window::kPresetsWindow:
            Click(testsupport::kEditorPresetField.x, testsupport::kEditorPresetField.y, 1);
            break;
          case Window::kHelpBox:
            ASSERT_NO_FATAL_FAILURE(ClickControl("#1"));
            break;
          case Window::kValueEntry:
            // The entry has no button: its Escape.
            ASSERT_TRUE(KeysReachTopWindow()) << "the value entry never had the keys";
            testsupport::SendKey(client, XK_Escape);
            break;
        }
      } else {
        ASSERT_TRUE(KeysReach(window.window)) << "the window never had the keys";
        switch (window.window) {
          case Window::kSettingsDialog:
          case Window::kValueEntry:
            testsupport::SendKey(client, XK_Return);
            break;
          case Window::kMainMenu:
            for (int i = 0; i < testsupport::kMainMenuDownsTo150Percent; ++i) testsupport::SendKey(client, XK_Down);
            testsupport::SendKey(client, XK_Return);
            break;
          case Window::kMessageBoxOverDialog:
            testsupport::SendKey(client, XK_Escape);
            EXPECT_TRUE(WaitFor([this] { return modalLoops() == 1; })) << "Escape ended not the message box alone";
            ASSERT_TRUE(DialogHasTheKeysAgain());
            testsupport::SendKey(client, XK_Escape);
            break;
          case Window::kPresetsWindow:
            Click(testsupport::kEditorPresetField.x, testsupport::kEditorPresetField.y, 1);
            break;
          default:
            testsupport::SendKey(client, XK_Escape);
            break;
        }
      }
      EXPECT_TRUE(WaitFor([this] { return modalLoops() == 0 && FreeWindowsOfOurs() == 0; }))
          << "a window of ours stayed after its close";
      EXPECT_FALSE(testsupport::MappedChildWindows(client, b.hostWindow).empty()) << "the editor went";
      // The answer, on the instance with the loaded settings.
      const bool saves = window.window == Window::kSettingsDialog;
      EXPECT_TRUE(WaitFor([&] { return SettingsFilesWritten() == (saves ? 1 : 0); }))
          << (saves ? "Ok wrote no settings file named as typed" : "a settings file was written");
      const bool zooms = window.window == Window::kMainMenu && !load.click;
      EXPECT_EQ(EditorWidth(), zooms ? 900 : 600) << "the editor's size";
      std::vector<float> now = Values();
      if (window.window == Window::kValueEntry && !load.click) {
        // The one value the answer set.
        std::vector<int32_t> changed;
        for (size_t i = 0; i < now.size(); ++i)
          if (now[i] != loaded[i]) changed.push_back(static_cast<int32_t>(i));
        ASSERT_EQ(changed.size(), 1u) << "the answer did not set one value";
        char text[64] = {};
        vst2Host.Dispatch(vst2::effGetParamDisplay, changed[0], 0, text);
        EXPECT_EQ(std::string(text), "+3.00 dB") << "the value set is not the one typed";
        now[static_cast<size_t>(changed[0])] = loaded[static_cast<size_t>(changed[0])];
      }
      EXPECT_EQ(now, loaded) << "a loaded value other than the answer's changed";
      std::error_code ignored;
      for (auto it = std::filesystem::recursive_directory_iterator(folder.Root(), ignored);
           !ignored && it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        if (it->path().filename().string().find(settingsName) == 0) {
          std::filesystem::remove(it->path(), ignored);
          break;
        }
      CloseEditor();
      CloseInstance();
      ASSERT_EQ(modalLoops(), 0);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace host_two_editors_test
