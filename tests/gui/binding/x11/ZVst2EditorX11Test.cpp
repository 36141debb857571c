// The product's VST2 editor as a Linux host drives it through the effect
// record: the rectangle, the host's X window handed to effEditOpen, idle
// calls that pump and paint, a real drag on Width that the host sees as
// begin, automate and end, and the close that takes our window out of the
// host's.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "graphics/ZBitmap.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindows.h"
#include "hosts/vst2/Vst2EditorTypes.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "gui/editor/ZPluginEditor.h"
#include "hosts/vst2/AudioEffect.h"
#include "hosts/vst2/ZAudioPluginVSTAdapter.h"
#include "hosts/vst2/ZVst2Creation.h"
#include "plugin/ZAudioPlugin.h"
#include "product/CustomPlugin.h"
#include "product/ZProductModule.h"
#include "system/ZPlatformText.h"
#include "system/ZTickService.h"
#include "tests/hosts/Vst2TestHost.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZX11Capture.h"
// Xlib last: its Status macro would rename the value parts' Status().
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "gui/windows/ZX11WindowSystem.h"

namespace vst2_editor_x11_test {
namespace {

using namespace vst2;

class Vst2EditorX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterProductModuleCreator();
    ZGuiSettings::OpenGLMode = 0;
    effect = host.Load([](audioMasterCallback callback) -> AEffect* {
      ZAudioPluginVSTAdapter* adapter =
          ZVst2CreateInstance("Solmerion", "", CCONST('Z', 'S', 'm', 'r'), callback, &CreateCustomPlugin, ZVst2Identity());
      return adapter != nullptr ? adapter->getAeffect() : nullptr;
    });
    ASSERT_NE(effect, nullptr);
    client = XOpenDisplay(nullptr);
    ASSERT_NE(client, nullptr);
    hostWindow = XCreateSimpleWindow(client, DefaultRootWindow(client), 40, 40, 600, 600, 0, 0, 0x101010);
    XMapWindow(client, hostWindow);
    XSync(client, False);
  }
  void TearDown() override {
    if (effect != nullptr) host.Close();
    if (client != nullptr) {
      XDestroyWindow(client, hostWindow);
      XCloseDisplay(client);
    }
  }
  void Idle() {
    for (int i = 0; i < 6; ++i) {
      XSync(client, False);
      host.Dispatch(effEditIdle);
    }
  }
  size_t Children() { return testsupport::X11Children(client, hostWindow).size(); }
  // The windows on the screen: the host's, and ours that stand free.
  int32_t ViewableTopLevels() {
    int32_t n = 0;
    for (const ::Window w : testsupport::X11Children(client, DefaultRootWindow(client))) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(client, w, &a) != 0 && a.map_state == IsViewable) ++n;
    }
    return n;
  }
  ZBitmap HostPicture() { return testsupport::CaptureX11Window(client, hostWindow); }

  void* HostHandle() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(hostWindow)); }

  // The test is the host's user-interface thread, as in the other cases.
  ZUserInterfaceGuard ui;
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders folders{folder};
  vst2test::Vst2TestHost host;
  AEffect* effect = nullptr;
  Display* client = nullptr;
  ::Window hostWindow = 0;
};

TEST_F(Vst2EditorX11, TheEditorOpensInTheHostsWindowPaintsOnIdleAndADragIsOneGesture) {
  EXPECT_NE(effect->flags & effFlagsHasEditor, 0);
  ERect* rect = nullptr;
  ASSERT_EQ(host.Dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->bottom, 600);
  EXPECT_EQ(rect->right, 600);
  ASSERT_EQ(host.Dispatch(effEditOpen, 0, 0, HostHandle()), 1);
  Idle();
  EXPECT_EQ(Children(), 1u);
  testsupport::ExpectMatchesGolden(HostPicture(), SOLMERION_GOLDEN_DIR, "editor-product-600.png", 2);

  host.ClearCalls();
  const int x = 40 + 151, y = 40 + 431;
  const auto move = [&](int px, int py) {
    XTestFakeMotionEvent(client, 0, px, py, CurrentTime);
    Idle();
  };
  move(x, y);
  XTestFakeButtonEvent(client, 1, True, CurrentTime);
  Idle();
  for (int k = 0; k < 100; ++k) move(x, y - 1);
  XTestFakeButtonEvent(client, 1, False, CurrentTime);
  Idle();
  move(1270, 1010);
  std::vector<VstInt32> gesture;
  for (const vst2test::HostCall& call : host.Calls())
    if (call.opcode == audioMasterBeginEdit || call.opcode == audioMasterEndEdit || call.opcode == audioMasterAutomate) {
      EXPECT_EQ(call.index, 0) << "only Width's index";
      EXPECT_EQ(call.thread, std::this_thread::get_id()) << "on the host's user-interface thread";
      if (gesture.empty() || gesture.back() != call.opcode) gesture.push_back(call.opcode);
    }
  EXPECT_EQ(gesture, (std::vector<VstInt32>{audioMasterBeginEdit, audioMasterAutomate, audioMasterEndEdit}));
  EXPECT_GT(host.GetParameter(0), 0.7f);

  // The editor's "150%" with a host that refuses audioMasterSizeWindow:
  // the plug-in sizes the window the host gave it.
  host.ClearCalls();
  {
    ZUserInterfaceGuard guard;
    // The record's own instance word, as the kit fills it.
    auto* adapter = dynamic_cast<ZAudioPluginVSTAdapter*>(static_cast<AudioEffect*>(effect->object));
    ASSERT_NE(adapter, nullptr);
    auto* editor = dynamic_cast<ZPluginEditor*>(adapter->Plugin()->EditorWindow.get());
    ASSERT_NE(editor, nullptr);
    editor->CarryOutMainMenu(3);
  }
  Idle();
  ASSERT_EQ(host.CallsOf(audioMasterSizeWindow).size(), 1u);
  EXPECT_EQ(host.CallsOf(audioMasterSizeWindow)[0].index, 900);
  EXPECT_EQ(host.CallsOf(audioMasterSizeWindow)[0].thread, std::this_thread::get_id());
  XWindowAttributes a{};
  XGetWindowAttributes(client, hostWindow, &a);
  EXPECT_EQ(a.width, 900);
  EXPECT_EQ(a.height, 900);

  host.Dispatch(effEditClose);
  XSync(client, False);
  EXPECT_EQ(Children(), 0u) << "our window out of the host's";
}

TEST_F(Vst2EditorX11, AHostWindowThatIsNotThereGetsNoEditor) {
  EXPECT_EQ(host.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t{0x3FFFFF0})), 0);
  EXPECT_EQ(Children(), 0u);
}

// An Escape the editor leaves alone is the host's: answered 0, and the
// editor stays in the host's window as it was painted.
TEST_F(Vst2EditorX11, EscapeIsAnsweredNotHandledAndLeavesTheEditorShown) {
  ASSERT_EQ(host.Dispatch(effEditOpen, 0, 0, HostHandle()), 1);
  XTestFakeMotionEvent(client, 0, 40 + 560, 40 + 300, CurrentTime);
  Idle();
  const ZBitmap before = HostPicture();
  constexpr VstIntPtr kEscape = 6;  // the VST2 virtual key
  EXPECT_EQ(host.Dispatch(effEditKeyDown, 0, kEscape), 0);
  EXPECT_EQ(host.Dispatch(effEditKeyUp, 0, kEscape), 0);
  Idle();
  ASSERT_EQ(Children(), 1u);
  XWindowAttributes a{};
  ASSERT_NE(XGetWindowAttributes(client, testsupport::X11Children(client, hostWindow)[0], &a), 0);
  EXPECT_EQ(a.map_state, IsViewable);
  const ZBitmap after = HostPicture();
  ASSERT_EQ(after.Width(), before.Width());
  int64_t off = 0;
  for (int32_t y = 0; y < after.Height(); ++y)
    for (int32_t x = 0; x < after.Width(); ++x) off += after.Pixel(x, y) != before.Pixel(x, y) ? 1 : 0;
  EXPECT_EQ(off, 0) << "painted as before";
  host.Dispatch(effEditClose);
}

// F1 passed on by the host (effEditKeyDown with the virtual key 40, as
// Ardour sends it once its plug-in window takes the keys) over Width's knob
// opens Width's help box, as the key does over the editor's own window: the
// call answers that the key was used and returns with the box open. Opened
// and pointed at, the editor took no keyboard focus from the host.
TEST_F(Vst2EditorX11, F1PassedOnByTheHostOpensTheHelpBoxOfTheControlUnderThePointer) {
  ASSERT_EQ(host.Dispatch(effEditOpen, 0, 0, HostHandle()), 1);
  XSetInputFocus(client, hostWindow, RevertToParent, CurrentTime);
  XTestFakeMotionEvent(client, 0, 40 + 150, 40 + 431, CurrentTime);
  Idle();
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(client, &focus, &revert);
  EXPECT_EQ(focus, hostWindow) << "the editor took the focus";
  const auto shownModal = [] {
    ZControl* found = nullptr;
    for (ZControl* window : ZWindows::Instance()->Windows)
      if (window->Modal && window->IsPlatformWindowVisible()) found = window;
    return found;
  };
  constexpr VstIntPtr kF1 = 40;  // the VST2 virtual key
  EXPECT_EQ(host.Dispatch(effEditKeyDown, 0, kF1), 1);
  Idle();
  ZControl* box = shownModal();
  ASSERT_NE(box, nullptr) << "no help box";
  EXPECT_EQ(zplatform::ToUtf8(box->Caption), "Help");
  host.Dispatch(effEditKeyUp, 0, kF1);
  box->EndModal(2);
  Idle();
  EXPECT_EQ(shownModal(), nullptr) << "the help box stayed";
  host.Dispatch(effEditClose);
}

// A host that destroys its window (and so ours in it) before effEditClose,
// each time a new one: every later open draws the whole panel, and only
// errors on the windows the host destroyed arise.
TEST_F(Vst2EditorX11, AHostWindowDestroyedBeforeTheCloseGivesTheNextOpenANewWindow) {
  const int32_t errors = ZX11WindowSystem::ProtocolErrorCount();
  for (int cycle = 0; cycle < 10; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    ASSERT_EQ(host.Dispatch(effEditOpen, 0, 0, HostHandle()), 1);
    Idle();
    ASSERT_EQ(Children(), 1u);
    testsupport::ExpectMatchesGolden(HostPicture(), SOLMERION_GOLDEN_DIR, "editor-product-600.png", 2);
    if (HasFailure()) break;
    XDestroyWindow(client, hostWindow);
    XSync(client, False);
    Idle();
    host.Dispatch(effEditClose);
    hostWindow = XCreateSimpleWindow(client, DefaultRootWindow(client), 40, 40, 600, 600, 0, 0, 0x3366CC);
    XMapWindow(client, hostWindow);
    XSync(client, False);
  }
  EXPECT_EQ(ZX11WindowSystem::ProtocolErrorCount(), errors);
}

// The host releases the instance (effClose) with the editor open and its
// help box waiting for the user, and without effEditClose, while another
// instance keeps the GUI: the box ends and unwinds before the editor goes,
// and nothing of ours stays on the screen.
TEST_F(Vst2EditorX11, ClosingTheInstanceWithTheHelpBoxOpenEndsTheBoxFirst) {
  vst2test::Vst2TestHost other;
  ASSERT_NE(other.Load([](audioMasterCallback callback) -> AEffect* {
    ZAudioPluginVSTAdapter* adapter =
        ZVst2CreateInstance("Solmerion", "", CCONST('Z', 'S', 'm', 'r'), callback, &CreateCustomPlugin, ZVst2Identity());
    return adapter != nullptr ? adapter->getAeffect() : nullptr;
  }), nullptr);
  ASSERT_EQ(host.Dispatch(effEditOpen, 0, 0, HostHandle()), 1);
  Idle();
  // F1 with the pointer over Width's knob.
  XTestFakeMotionEvent(client, 0, 40 + 150, 40 + 431, CurrentTime);
  Idle();
  const KeyCode f1 = XKeysymToKeycode(client, XStringToKeysym("F1"));
  XTestFakeKeyEvent(client, f1, True, CurrentTime);
  XTestFakeKeyEvent(client, f1, False, CurrentTime);
  const auto system = [] { return dynamic_cast<ZX11WindowSystem*>(ZWindows::Instance()->WindowSystem()); };
  for (int i = 0; i < 100 && system()->ModalLoopCount() == 0; ++i) Idle();
  ASSERT_EQ(system()->ModalLoopCount(), 1) << "no help box";
  ASSERT_TRUE(ViewableTopLevels() > 1) << "the box is not on the screen";
  host.Close();
  effect = nullptr;
  XSync(client, False);
  EXPECT_EQ(system()->ModalLoopCount(), 0) << "the box's loop outlived its editor";
  EXPECT_EQ(Children(), 0u) << "our editor stayed in the host's window";
  EXPECT_EQ(ViewableTopLevels(), 1) << "a window of ours stayed on the screen";
  other.Close();
}

}  // namespace
}  // namespace vst2_editor_x11_test
