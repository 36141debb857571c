// The VST2 face's key calls made on another thread than the one that opened
// and idles the editor, as Ardour's LXVST face makes them (its own
// user-interface thread passes the keys on, a thread of its plug-in support
// opens and idles the editor): the built bundle loaded with dlopen, the
// editor opened into a window of the host's and idled every 10 ms by a
// thread of the host's own; the key calls come from the test's thread. A
// window a key opens (F1's help box) must close by the user's Escape and
// leave the editor taking keys, with no run left; a key the editor's thread
// takes no idle for is the host's.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "hosts/vst2/Vst2EditorTypes.h"
#include "hosts/vst2/Vst2Entry.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "tests/hosts/Vst2TestHost.h"
#include "tests/hosts/ZHostValueRounds.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZSanitizer.h"
#include "tools/vst3host/ZVst3HostModule.h"
// Xlib last: its macros would rename the interfaces' names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "tests/support/ZX11Capture.h"
#include "tests/support/ZX11HostWindow.h"
#include "tests/support/ZX11UserInput.h"

namespace host_vst2_keys_test {
namespace {

using Clock = std::chrono::steady_clock;

// Only against a hang (the sanitizers slow every thread several times).
constexpr auto kHang = std::chrono::seconds(testsupport::kSanitized ? 30 : 10);
// The VST2 virtual keys of F1 and Escape.
constexpr vst2::VstIntPtr kF1 = 40;
constexpr vst2::VstIntPtr kEscape = 6;

bool WaitFor(const std::function<bool()>& condition) {
  const Clock::time_point end = Clock::now() + kHang;
  while (!condition()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class HostVst2Keys : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::system(("mkdir -p '" + folder.Path("data/Dravenko") + "'").c_str()), 0);
    std::ofstream(folder.Path("data/Dravenko/GPU.xml")) << "<GPU Enable=\"0\"/>\n";
    // A look at the module's windows races with their coming and going: a
    // window gone meanwhile is no failure (the module's own errors go to
    // its handler, which hands others on to this one).
    XSetErrorHandler(&testsupport::CountClientXError);
    std::string error;
    ASSERT_TRUE(module.Load(testsupport::BuiltFile(SOLMERION_PROBED_PRODUCT_BUNDLE).c_str(), error)) << error;
    auto forgetFolders = reinterpret_cast<void (*)()>(module.Symbol("SolmerionProbeForgetFolders"));
    modalLoops = reinterpret_cast<int32_t (*)()>(module.Symbol("SolmerionProbeModalLoops"));
    ASSERT_TRUE(forgetFolders != nullptr && modalLoops != nullptr);
    forgetFolders();
    ASSERT_TRUE(hostvalues::OpenVst2(host, reinterpret_cast<vst2::VSTPluginMainProc>(module.Symbol("VSTPluginMain")),
                                     48000.0f, 256));
    client = XOpenDisplay(nullptr);
    ASSERT_NE(client, nullptr);
    hostWindow = testsupport::OpenHostWindow(client, 0, 0, 600, 600);
    // The editor's thread: opens the editor, then idles it every 10 ms
    // (none while held) until the case ends, and closes it there.
    ui = std::thread([this] {
      vst2::ERect* rect = nullptr;
      host.Dispatch(vst2::effEditGetRect, 0, 0, &rect);
      opened.store(host.Dispatch(vst2::effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(hostWindow))) ==
                   1);
      while (!stopUi.load()) {
        if (!holdUi.load()) {
          uiHeld.store(false);
          host.Dispatch(vst2::effEditIdle);
          idles.fetch_add(1);
        } else {
          uiHeld.store(true);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      host.Dispatch(vst2::effEditClose);
    });
    ASSERT_TRUE(WaitFor([this] {
      return opened.load() && idles.load() >= 5 && !testsupport::X11Children(client, hostWindow).empty();
    })) << "the editor never showed";
  }
  void TearDown() override {
    stopUi.store(true);
    if (ui.joinable()) ui.join();
    if (host.Effect() != nullptr) {
      host.Dispatch(vst2::effMainsChanged, 0, 0);
      host.Close();
    }
    if (hostWindow != 0) XDestroyWindow(client, hostWindow);
    if (client != nullptr) XCloseDisplay(client);
    module.Unload(false);
  }

  // The viewable top-level window named "Help" (our help box), or 0.
  ::Window HelpBox() {
    for (const ::Window w : testsupport::MappedChildWindows(client, DefaultRootWindow(client), hostWindow)) {
      char* name = nullptr;
      const bool help = XFetchName(client, w, &name) != 0 && name != nullptr && std::string(name) == "Help";
      if (name != nullptr) XFree(name);
      if (help) return w;
    }
    return 0;
  }
  // Until the editor's thread has taken n more idles than now: what was
  // handed to it before has run.
  bool IdlesPast(int64_t n) {
    const int64_t target = idles.load() + n;
    return WaitFor([&] { return idles.load() >= target; });
  }
  // A key passed on by the host from the test's thread: down and up, the
  // down's answer.
  vst2::VstIntPtr PassKey(vst2::VstIntPtr virtualKey) {
    const vst2::VstIntPtr used = host.Dispatch(vst2::effEditKeyDown, 0, virtualKey);
    host.Dispatch(vst2::effEditKeyUp, 0, virtualKey);
    return used;
  }

  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders folders{folder};
  zvst3host::ZVst3HostModule module;
  vst2test::Vst2TestHost host;
  Display* client = nullptr;
  ::Window hostWindow = 0;
  std::thread ui;
  std::atomic<bool> opened{false};
  std::atomic<bool> stopUi{false};
  std::atomic<bool> holdUi{false};
  // Set by the editor's thread once it takes no idle for the hold.
  std::atomic<bool> uiHeld{false};
  int32_t (*modalLoops)() = nullptr;
  std::atomic<int64_t> idles{0};
};

// F1 passed on over Width's knob opens its help box; while it is open a
// second F1 passed on opens no other box; the user's Escape closes it,
// by both roads: at the box's window (the box has the keyboard, as a
// window manager gives a new window it) and passed on by the host (its
// window kept the keyboard). Each road twice over: each box closes whole,
// and the editor takes the next F1. The box's wait runs on the editor's
// thread, which comes back to end it; a wait on the key's thread (which
// never idles the editor) stayed open for good, and a key passed on went
// to the editor below the box.
TEST_F(HostVst2Keys, F1PassedOnFromTheHostsOtherThreadOpensAHelpBoxThatEscapeClosesByEitherRoad) {
  XTestFakeMotionEvent(client, 0, testsupport::kEditorWidthKnob.x, testsupport::kEditorWidthKnob.y, CurrentTime);
  XSync(client, False);
  const struct {
    const char* name;
    bool passedOn;
  } roads[] = {{"Escape at the box", false}, {"Escape passed on", true}};
  for (const auto& road : roads) {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::string(road.name) + ", round " + std::to_string(round));
      EXPECT_EQ(PassKey(kF1), 1) << "F1 not taken";
      ::Window box = 0;
      ASSERT_TRUE(WaitFor([&] { return (box = HelpBox()) != 0; })) << "no help box";
      // The key's answer comes once the editor's thread has taken it: a
      // box it opened would run already.
      PassKey(kF1);
      EXPECT_EQ(modalLoops(), 1) << "a second F1 opened another window";
      EXPECT_EQ(testsupport::MappedChildWindows(client, DefaultRootWindow(client), hostWindow).size(), 1u)
          << "a second F1 opened another window";
      if (road.passedOn) {
        EXPECT_EQ(PassKey(kEscape), 1) << "the box did not take the Escape";
      } else {
        XSetInputFocus(client, box, RevertToParent, CurrentTime);
        testsupport::SendKey(client, XK_Escape);
      }
      ASSERT_TRUE(WaitFor([&] { return HelpBox() == 0; })) << "Escape left the help box open";
    }
  }
  // An Escape passed on with no window of ours open is the host's.
  EXPECT_EQ(PassKey(kEscape), 0);
}

// While the editor's thread takes no idle (the host holds it), a key passed
// on from the other thread is answered, after a bounded wait, as not used, and
// nothing opens; once the thread idles again, keys reach the editor.
TEST_F(HostVst2Keys, AKeyTheEditorsThreadTakesNoIdleForIsTheHosts) {
  XTestFakeMotionEvent(client, 0, testsupport::kEditorWidthKnob.x, testsupport::kEditorWidthKnob.y, CurrentTime);
  XSync(client, False);
  holdUi.store(true);
  ASSERT_TRUE(WaitFor([this] { return uiHeld.load(); }));
  EXPECT_EQ(host.Dispatch(vst2::effEditKeyDown, 0, kF1), 0);
  holdUi.store(false);
  host.Dispatch(vst2::effEditKeyUp, 0, kF1);
  // A key left with the editor's thread would run at its next idles.
  ASSERT_TRUE(IdlesPast(2));
  EXPECT_EQ(modalLoops(), 0) << "the key answered unused still opened a box";
  EXPECT_EQ(HelpBox(), 0u) << "the key answered unused still opened a box";
  EXPECT_EQ(PassKey(kF1), 1);
  ::Window box = 0;
  ASSERT_TRUE(WaitFor([&] { return (box = HelpBox()) != 0; })) << "no help box";
  XSetInputFocus(client, box, RevertToParent, CurrentTime);
  testsupport::SendKey(client, XK_Escape);
  EXPECT_TRUE(WaitFor([&] { return HelpBox() == 0; })) << "Escape left the help box open";
}

}  // namespace
}  // namespace host_vst2_keys_test
