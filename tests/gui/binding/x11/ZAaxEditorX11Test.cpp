// The product's editor through the AAX stand-in: the GUI object bound to a
// product instance, a view container of type 3 with the host's X window,
// the size query (vertical first), the host's periodic wake-ups that pump
// and paint, the container taken away and the GUI destroyed; a real drag
// and a size from the editor's menu asked of the host on its thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "graphics/ZBitmap.h"
#include "gui/editor/ZPluginEditor.h"
#include "gui/windows/ZGuiSettings.h"
#include "hosts/ZPluginModule.h"
#include "hosts/aax/ZAaxAdapter.h"
#include "hosts/aax/ZAaxCreation.h"
#include "hosts/aax/ZAaxGUI.h"
#include "product/CustomPlugin.h"
#include "product/ZProductModule.h"
#include "system/ZTickService.h"
#include "tests/hosts/AaxTestHost.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZX11Capture.h"
// Xlib last: its Status macro would rename the value parts' Status().
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace aax_editor_x11_test {
namespace {

// Drives the editor as a host would: a fixture makes the adapter and a plain X window, and each
// test creates a GUI object, initializes it with the adapter and hands it a view container that
// carries the window's id. Nothing paints or reacts until Wake runs the GUI's timer, so each step
// is followed by Wake before its result is read. Results come from the X server, as child windows
// and pixels, and from the requests and sizes the controller and container record. Each test ends
// by taking the container away, uninitializing the GUI and deleting it, before TearDown releases
// the adapter.
class AaxEditorX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterProductModuleCreator();
    // The switch is process-wide and 0 selects software drawing, so it is set before an editor
    // window exists.
    ZGuiSettings::OpenGLMode = 0;
    adapter.reset(ZAaxCreateInstance("Solmerion", "", &CreateCustomPlugin));
    ASSERT_NE(adapter, nullptr);
    ASSERT_EQ(adapter->Initialize(&controller, &transport), aax::kResultOk);
    client = XOpenDisplay(nullptr);
    ASSERT_NE(client, nullptr);
    hostWindow = XCreateSimpleWindow(client, DefaultRootWindow(client), 40, 40, 600, 600, 0, 0, 0x101010);
    XMapWindow(client, hostWindow);
    // Xlib buffers requests; without this the window might not exist at the server yet when its id
    // is used from another connection.
    XSync(client, False);
  }
  void TearDown() override {
    // The adapter goes while the host's window and connection still exist. TearDown also runs
    // after a failed assertion in SetUp, hence the check of client.
    adapter.reset();
    if (client != nullptr) {
      XDestroyWindow(client, hostWindow);
      XCloseDisplay(client);
    }
  }
  void Wake(ZAAXGUI& gui) {
    for (int i = 0; i < 6; ++i) {
      // Sends the buffered fake input to the server before the wake-up that is to handle it.
      XSync(client, False);
      gui.TimerWakeup();
    }
  }
  size_t Children() { return testsupport::X11Children(client, hostWindow).size(); }
  ZBitmap HostPicture() { return testsupport::CaptureX11Window(client, hostWindow); }


  // The test is the host's user-interface thread.
  ZUserInterfaceGuard ui;
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders folders{folder};
  aaxtest::TestController controller;
  aaxtest::TestTransport transport;
  // Declared after the controller and transport whose addresses Initialize receives, so they
  // outlive it.
  std::unique_ptr<ZAudioPluginAAXAdapter> adapter;
  Display* client = nullptr;
  ::Window hostWindow = 0;
};

TEST_F(AaxEditorX11, TheContainerOfTypeThreeEmbedsTheEditorAndTheGUIsEndDestroysIt) {
  auto* gui = new ZAAXGUI;
  aax::ViewSize size;
  EXPECT_EQ(gui->QueryViewSize(&size), aax::kErrorNoObject) << "before the contents exist";
  ASSERT_EQ(gui->Initialize(adapter.get(), &controller), aax::kResultOk);
  EXPECT_EQ(adapter->GUI(), gui);
  ASSERT_EQ(gui->QueryViewSize(&size), aax::kResultOk);
  EXPECT_EQ(size.vert, 600.0f);
  EXPECT_EQ(size.horz, 600.0f);

  aaxtest::TestViewContainer other;
  other.type = 1;
  // The pointer carries the window's id as a number, not an address. It is valid here too, so only
  // the type can keep the editor out.
  other.pointer = reinterpret_cast<void*>(static_cast<uintptr_t>(hostWindow));
  gui->SetViewContainer(&other);
  Wake(*gui);
  EXPECT_EQ(Children(), 0u) << "another container type leaves the editor out";
  gui->SetViewContainer(nullptr);

  aaxtest::TestViewContainer container;
  container.pointer = reinterpret_cast<void*>(static_cast<uintptr_t>(hostWindow));
  gui->SetViewContainer(&container);
  Wake(*gui);
  EXPECT_EQ(Children(), 1u);
  testsupport::ExpectMatchesGolden(HostPicture(), SOLMERION_GOLDEN_DIR, "editor-product-600.png", 2);
  gui->SetViewContainer(nullptr);
  XSync(client, False);
  EXPECT_EQ(Children(), 0u) << "taken away, the editor leaves the host's window";
  EXPECT_NE(adapter->Plugin()->EditorWindow, nullptr) << "and is kept";

  gui->Uninitialize();
  delete gui;
  EXPECT_EQ(adapter->GUI(), nullptr);
  EXPECT_EQ(adapter->Plugin()->EditorWindow, nullptr);
}

TEST_F(AaxEditorX11, ADragAndAMenuSizeReachTheHostOnItsThreadOnly) {
  auto* gui = new ZAAXGUI;
  ASSERT_EQ(gui->Initialize(adapter.get(), &controller), aax::kResultOk);
  aaxtest::TestViewContainer container;
  container.pointer = reinterpret_cast<void*>(static_cast<uintptr_t>(hostWindow));
  gui->SetViewContainer(&container);
  Wake(*gui);
  ASSERT_EQ(Children(), 1u);
  controller.requests.clear();
  // Width's knob at (151, 431) on the panel, the host's window at (40, 40).
  const auto move = [&](int x, int y) {
    XTestFakeMotionEvent(client, 0, 40 + x, 40 + y, CurrentTime);
    Wake(*gui);
  };
  move(151, 431);
  XTestFakeButtonEvent(client, 1, True, CurrentTime);
  Wake(*gui);
  // The same target each time is still a drag: a held knob puts the pointer back where the press
  // was, so each move is one more pixel up.
  for (int k = 0; k < 40; ++k) move(151, 430);
  XTestFakeButtonEvent(client, 1, False, CurrentTime);
  Wake(*gui);
  move(580, 20);
  std::vector<std::string> kinds;
  for (const aaxtest::AutomationRequest& r : controller.requests) {
    EXPECT_EQ(r.thread, std::this_thread::get_id()) << r.kind << " " << r.id;
    // Runs of one kind collapse, so touch, set, set, release becomes touch, set, release; a second
    // gesture would still show.
    if (kinds.empty() || kinds.back() != r.kind) kinds.push_back(r.kind);
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"touch", "set", "release"}));

  // Borrowed from the plugin and gone once the GUI ends, so it is used only before that.
  auto* editor = dynamic_cast<ZPluginEditor*>(adapter->Plugin()->EditorWindow.get());
  ASSERT_NE(editor, nullptr);
  container.sizes.clear();
  container.sizeThreads.clear();
  editor->CarryOutMainMenu(3);  // "150%"
  Wake(*gui);
  ASSERT_FALSE(container.sizes.empty()) << "the host is asked for the new size";
  for (const std::thread::id thread : container.sizeThreads) EXPECT_EQ(thread, std::this_thread::get_id());
  editor->CarryOutMainMenu(2);  // "100%"
  Wake(*gui);
  gui->SetViewContainer(nullptr);
  gui->Uninitialize();
  delete gui;
}

}  // namespace
}  // namespace aax_editor_x11_test
