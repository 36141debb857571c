// The product's VST3 view on a screen set to 200 % (Xft.dpi 192 on a
// 1600 x 1400 server of the test's own): the editor opens at twice its
// size, 1200 x 1200, and paints the whole panel at that scale; a stored
// size reopens as it was left and stays while shown.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "graphics/ZBitmap.h"
#include "gui/windows/ZGuiSettings.h"
#include "hosts/vst3/Vst3PlugView.h"
#include "tests/gui/binding/ZProductBinding.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZX11Capture.h"
// Xlib last: its Status macro would rename the value parts' Status().
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vst3_editor_hidpi_test {
namespace {

using namespace vst3;

// The host's frame and run loop: the view's handlers kept and called.
class HostFrame final : public FObject, public IPlugFrame, public Linux::IRunLoop {
 public:
  tresult queryInterface(const TUID iid, void** obj) override {
    tresult result = kNoInterface;
    if (!BeginLookup(iid, obj, result)) return result;
    if (AnswerInterface<IPlugFrame>(iid, this, obj)) return kResultOk;
    if (AnswerInterface<Linux::IRunLoop>(iid, this, obj)) return kResultOk;
    return FObject::queryInterface(iid, obj);
  }
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  tresult resizeView(IPlugView* view, ViewRect* size) override { return view->onSize(size); }
  tresult registerEventHandler(Linux::IEventHandler*, Linux::FileDescriptor) override { return kResultOk; }
  tresult unregisterEventHandler(Linux::IEventHandler*) override { return kResultOk; }
  tresult registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval) override {
    timer = handler;
    return kResultOk;
  }
  tresult unregisterTimer(Linux::ITimerHandler*) override {
    timer = nullptr;
    return kResultOk;
  }
  Linux::ITimerHandler* timer = nullptr;
};

// A settings daemon's 200 %: Xft.dpi 192 in the root's resources, before
// the GUI starts.
void SetScreenDpi(Display* display, const char* resources) {
  XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(resources), static_cast<int>(std::strlen(resources)));
  XSync(display, False);
}

// The view attached to a host window of its size and run for a few of the
// host's timer ticks; detached and released as it goes.
class ShownView {
 public:
  ShownView(Display* client, IPlugView* view, int32_t side) : client_(client), view_(view) {
    window_ = XCreateSimpleWindow(client, DefaultRootWindow(client), 0, 0, static_cast<unsigned>(side),
                                  static_cast<unsigned>(side), 0, 0, 0);
    XMapWindow(client, window_);
    XSync(client, False);
    frame_ = new HostFrame;
    view->setFrame(frame_);
    attached_ = view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(window_)),
                               kPlatformTypeX11EmbedWindowID) == kResultTrue;
    for (int i = 0; i < 6 && frame_->timer != nullptr; ++i) {
      XSync(client, False);
      frame_->timer->onTimer();
    }
  }
  ~ShownView() {
    view_->removed();
    view_->setFrame(nullptr);
    view_->release();
    frame_->release();
    XDestroyWindow(client_, window_);
  }
  ShownView(const ShownView&) = delete;
  ShownView& operator=(const ShownView&) = delete;
  bool Attached() const { return attached_; }
  ::Window Window() const { return window_; }

 private:
  Display* client_;
  IPlugView* view_;
  ::Window window_ = 0;
  HostFrame* frame_ = nullptr;
  bool attached_ = false;
};

// The host's view of the editor; its size checked against a square side.
IPlugView* OpenView(testsupport::ProductBinding& host, int32_t side) {
  IPlugView* view = host.Adapter().createView("editor");
  if (view == nullptr) return nullptr;
  ViewRect size{};
  EXPECT_EQ(view->getSize(&size), kResultTrue);
  EXPECT_EQ(size.right, side);
  EXPECT_EQ(size.bottom, side);
  return view;
}

TEST(Vst3EditorHiDpi, AtTwoHundredPercentTheEditorOpensAtTwiceItsSize) {
  Display* client = XOpenDisplay(nullptr);
  ASSERT_NE(client, nullptr);
  SetScreenDpi(client, "Xft.dpi:\t192\n");
  ZGuiSettings::OpenGLMode = 0;
  {
    testsupport::ProductBinding host{nullptr};
    ASSERT_TRUE(host.Made());
    IPlugView* view = OpenView(host, 1200);
    ASSERT_NE(view, nullptr);
    const ShownView shown(client, view, 1200);
    ASSERT_TRUE(shown.Attached());
    testsupport::ExpectMatchesGolden(testsupport::CaptureX11Window(client, shown.Window()), SOLMERION_GOLDEN_DIR,
                                     "editor-product-1200-hidpi.png", 2);
  }
  {
    // A stored editor size (the state's "EditorSize2", in the style's
    // units, whose scale stays 1 here at any DPI) opens as it was left and
    // is kept while shown: no growth from session to session.
    testsupport::ProductBinding host{nullptr};
    ASSERT_TRUE(host.Made());
    host.Product().StoredEditorSize = {650, 650};
    IPlugView* view = OpenView(host, 650);
    ASSERT_NE(view, nullptr);
    const ShownView shown(client, view, 650);
    ASSERT_TRUE(shown.Attached());
    EXPECT_EQ(host.Product().StoredEditorSize.width, 650) << "shown, it keeps the stored size";
  }
  SetScreenDpi(client, "");
  XCloseDisplay(client);
}

}  // namespace
}  // namespace vst3_editor_hidpi_test
