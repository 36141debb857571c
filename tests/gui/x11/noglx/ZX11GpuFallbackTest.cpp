// The GPU fallback on a server without GLX: the first window that asks
// for OpenGL shows the GPU message once and paints in software (and tells
// it fell back), "Enable" becomes 0, and a later window shows nothing and
// never tries OpenGL.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZControlDrawer.h"
#include "gui/controls/ZControl.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZX11WindowData.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "system/ZTickService.h"
#include "tests/support/ZHandPlacedTree.h"
#include "tests/support/ZGuiModuleScope.h"

namespace x11_gpu_fallback_test {

namespace {

// Fills itself with one colour, so a single pixel tells whether its painting arrived.
class Solid : public ZControl {
 public:
  Solid(ZControl* parent, uint32_t argb) : ZControl(parent), colour_(argb) {}
  void PaintContent(ZControlDrawer& drawer) override {
    // The right and bottom edges belong to the rectangle, hence the minus one: a 64 by 48 control
    // fills 0,0 to 63,47.
    drawer.FillRectangle(ZRect{0, 0, Width() - 1, Height() - 1}, colour_, kDrawCopy);
  }

 private:
  ZColor colour_;
};

std::vector<ZString>& Shown() {
  static std::vector<ZString> shown;
  return shown;
}
void RecordShown(const ZString& text) { Shown().push_back(text); }

// The record the window system keeps with the control. The result is dereferenced unchecked, so
// call this only between CreateWindow and DestroyWindow.
ZX11WindowData& RecordOf(ZControl& control) {
  return *static_cast<ZX11WindowData*>(control.PlatformData.FindObject(ZWindowSystem::kWindowDataTag));
}

TEST(GpuFallbackTest, TheFirstWindowShowsTheMessageOnceAndEveryWindowPaintsInSoftware) {
  Shown().clear();
  ZSetMessageSink(&RecordShown);
  {
    ZUserInterfaceGuard ui;  // as the host's user-interface thread
    testsupport::GuiModuleScope scope;
    scope.Module().InitGUI();
    auto* system = dynamic_cast<ZX11WindowSystem*>(scope.Gui().WindowSystem());
    ASSERT_NE(system, nullptr);
    // Must be set before the first CreateWindow, which reads it as a request for OpenGL and, once
    // refused, turns it to 0.
    ZGuiSettings::OpenGLMode = 1;

    Solid first(nullptr, 0xFF304050u);
    first.SetBounds(0, 0, 64, 48);
    testsupport::PlaceByHand(first);
    system->CreateWindow(first, ZString("First"), true, ZPoint{0, 0}, 64, 48, false);
    ASSERT_NE(system->GetNativeWindow(first), 0u) << "the window stays";
    EXPECT_FALSE(RecordOf(first).OpenGL.HasContext());
    EXPECT_EQ(ZGuiSettings::OpenGLMode.load(), 0);
    EXPECT_EQ(system->GetDrawing(first), ZWindowSystem::Drawing::kSoftwareFallback)
        << "asked for OpenGL, refused: a fallback, whatever the setting says now";
    ASSERT_EQ(Shown().size(), 1u);
    const ZString prefix(
        "Sorry, your system is out of GPU resources. The software will switch to CPU emulated mode. Please "
        "consider buying a modern graphics card. If this occurs commonly, use software settings to disable GPU "
        "acceleration permanently.\n\nInformation: ");
    // Strictly longer, so the message has to carry some text after "Information: ".
    ASSERT_GT(Shown()[0].Length(), prefix.Length()) << "the reason follows";
    EXPECT_TRUE(Shown()[0].Mid(0, prefix.Length()) == prefix);

    system->ShowWindow(first);
    ZBitmap shot;
    // Marks the whole window, so the screenshot has to come from a paint of all of it.
    system->InvalidateRect(first, ZRect{0, 0, 63, 47});
    ASSERT_TRUE(system->GetScreenshot(first, shot));
    // Showing, painting and the screenshot share one back buffer; a second allocation would mean
    // it was made again without a change of size.
    EXPECT_EQ(RecordOf(first).BackBufferAllocations, 1);
    EXPECT_EQ(shot.Pixel(10, 10), 0xFF304050u);
    // The server shows the back buffer (the window has a visual that takes it).
    XSync(system->Display(), False);
    // Reads one pixel back from the server itself, while the screenshot above tells only what the
    // program painted. The XSync before it lets the drawing requests finish first.
    XImage* image = XGetImage(system->Display(), static_cast<Window>(system->GetNativeWindow(first)), 10, 10, 1, 1,
                              AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    // Only the colour bits are compared: 0xFF304050 without its top byte is 0x304050.
    EXPECT_EQ(static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu, 0x304050u);
    // The image is memory of this program, not of the server, and has to be freed here.
    XDestroyImage(image);

    // Created while the setting is already 0, so it never asks for OpenGL and counts as plain
    // software, not as a fallback.
    Solid second(nullptr, 0xFF506070u);
    second.SetBounds(0, 0, 32, 32);
    testsupport::PlaceByHand(second);
    system->CreateWindow(second, ZString("Second"), true, ZPoint{0, 0}, 32, 32, false);
    EXPECT_NE(system->GetNativeWindow(second), 0u);
    EXPECT_FALSE(RecordOf(second).OpenGL.HasContext());
    EXPECT_EQ(system->GetDrawing(second), ZWindowSystem::Drawing::kSoftware) << "made after: software as asked";
    EXPECT_EQ(Shown().size(), 1u) << "the message shows once";
    // Both windows go while the system, the module scope and the lock still exist; the end of the
    // block then destroys the controls first and releases the lock last.
    system->DestroyWindow(second);
    system->DestroyWindow(first);
  }
  // Removed after the block, so messages during the teardown are still recorded and not shown.
  ZSetMessageSink(nullptr);
}

}  // namespace

}  // namespace x11_gpu_fallback_test
