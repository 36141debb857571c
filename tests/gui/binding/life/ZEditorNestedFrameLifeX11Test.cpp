// The product's instance ends while a dialog of its editor is shown in a
// program's own thread (ShowModal off any fiber: a loop nested in that
// thread's call), held inside for longer than the teardown's bounded wait
// for it (the window system's clock moved past the bound). The editor lets
// go of its plug-in before the plug-in goes, and is freed only once the
// frame has left: under AddressSanitizer a frame that returned into a freed
// editor, or an editor's end that read its freed plug-in, is a report.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "core/ZLock.h"
#include "gui/controls/ZControl.h"
#include "gui/editor/ZPluginEditor.h"
#include "gui/windows/ZWindows.h"
#include "system/ZTickService.h"
#include "tests/gui/binding/ZProductBinding.h"
#include "tests/support/ZTestGate.h"
// The X11 system last: Xlib's Status macro would rename the value parts' Status().
#include "gui/windows/ZX11WindowSystem.h"

namespace editor_nested_frame_life_test {
namespace {

// The message that holds the loop taking it.
constexpr uint32_t kHoldMessage = 0x8124;

// The display's window system, its hold message held at the gate, its
// times on the test's clock; counts its end.
std::atomic<int64_t> gClockMs{1000000};
int64_t MovedClock() { return gClockMs.load(); }

class GatedSystem final : public ZX11WindowSystem {
 public:
  GatedSystem(testsupport::Gate& gate, std::atomic<int32_t>& freed) : gate_(gate), freed_(freed) { UseClock(&MovedClock); }
  ~GatedSystem() override { freed_.fetch_add(1); }

 protected:
  void HandlePostedMessage(const ZWindowMessage& message) override {
    if (message.message != kHoldMessage) {
      ZX11WindowSystem::HandlePostedMessage(message);
      return;
    }
    ZLockReleaseAll out(ZTickService::Lock());
    gate_.Wait();
  }

 private:
  testsupport::Gate& gate_;
  std::atomic<int32_t>& freed_;
};

// The product's editor with a dialog of its own, which it takes down with
// itself; counts its end.
class CountedEditor final : public ZPluginEditor {
 public:
  CountedEditor(CustomPlugin& plugin, std::atomic<int32_t>& gone)
      : ZPluginEditor(nullptr, ZString("Editor"), plugin), gone_(gone) {
    CreateWindow(nullptr, ZString("Editor"), 0, ZPoint{0, 0}, ZSize{80, 60}, false);
    dialog = new ZControl;
    dialog->CreateWindow(this, ZString("Held"), 0, ZPoint{0, 0}, ZSize{40, 30}, false);
  }
  ~CountedEditor() override {
    delete dialog;
    gone_.fetch_add(1);
  }

  ZControl* dialog = nullptr;

 private:
  std::atomic<int32_t>& gone_;
};

TEST(EditorNestedFrameLife, TheInstanceEndsPastTheBoundAndTheEditorGoesOnlyOnceTheNestedDialogHasLeft) {
  // The test is the host's user-interface thread.
  ZUserInterfaceGuard ui;
  testsupport::Gate gate;
  std::atomic<int32_t> systemFreed{0};
  std::atomic<int32_t> editorGone{0};
  std::atomic<int32_t> result{-1};
  auto* system = new GatedSystem(gate, systemFreed);
  auto host = std::make_unique<testsupport::ProductBinding>(system);
  ASSERT_TRUE(host->Made());
  CustomPlugin& product = host->Product();
  ASSERT_FALSE(product.MultiParameterList.empty()) << "the editor's end would read no macro of the plug-in";
  auto owned = std::make_unique<CountedEditor>(product, editorGone);
  CountedEditor* editor = owned.get();
  product.EditorWindow = std::move(owned);

  system->PostMessage({kHoldMessage, nullptr, 0, 0});
  ZLockReleaseAll outside(ZTickService::Lock());
  std::thread program([&] {
    ZLockRefGuard lock(ZTickService::Lock());
    result.store(editor->dialog->ShowModal());
  });
  gate.AwaitInside();

  // The host releases the instance (the last: the GUI ends too) while the
  // clock runs on past the teardown's wait for the held dialog.
  std::atomic<bool> released{false};
  std::thread clock([&] {
    while (!released.load()) {
      gClockMs.fetch_add(100);
      std::this_thread::yield();
    }
  });
  {
    ZLockRefGuard lock(ZTickService::Lock());
    host.reset();
  }
  released.store(true);
  clock.join();
  EXPECT_EQ(editorGone.load(), 0) << "the editor was freed while the dialog's frame could return into it";
  EXPECT_EQ(systemFreed.load(), 0) << "the window system was freed while the dialog's loop was inside it";

  gate.Open();
  program.join();
  EXPECT_EQ(result.load(), 2) << "the dialog did not end as Cancel";
  EXPECT_EQ(editorGone.load(), 1) << "the editor was not freed once the dialog's frame had left";
  EXPECT_EQ(systemFreed.load(), 1) << "the window system was not freed once the dialog's loop had left";
}

}  // namespace
}  // namespace editor_nested_frame_life_test
