// The built product's editor and instance ended by the host while another
// thread of the host's is inside the window system: a key's work passed
// on through the host's pump, or a modal window's loop nested in that
// thread's own call, waits there, the lock left, for as long as the test
// likes. While the view is open the view's teardown waits for the key's
// work past every bound of the system's; for a nested loop it waits a
// bounded time (on the system's clock, which the test moves), then goes
// on, freeing nothing the loop's frame returns into; once the view is
// closed the GUI's end does not wait, and the road frees the system as it
// leaves. Nothing reaches freed memory (under AddressSanitizer: no report).
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hosts/vst3/Vst3PlugView.h"
#include "tests/hosts/modal/ZModalHostLoop.h"
#include "tests/hosts/modal/ZProbedModuleSetUp.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostObjects.h"
#include "tools/vst3host/ZVst3HostSession.h"
// Xlib last: its macros would rename the interfaces' names.
#include <X11/Xlib.h>

#include "tests/support/ZX11HostWindow.h"
#include "tests/support/ZX11UserInput.h"

namespace host_held_road_test {
namespace {

using namespace vst3;
using namespace zvst3host;

using modalhost::HostLoop;
using modalhost::WaitFor;

// Longer than every bound the window system puts on a wait for another
// thread (500 ms for a loop nested in another thread's call, 75 ms for a
// quiet pump), several times over, on its clock.
constexpr int64_t kPastEveryBoundMs = 1500;

// How often the thread has woken from a wait so far (its voluntary context
// switches).
int64_t ThreadWakes(pid_t thread) {
  std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
  const std::string key = "voluntary_ctxt_switches:";
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0) return std::stoll(line.substr(key.size()));
  return -1;
}

class HostHeldRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(
        modalhost::OpenProbedModule(folder, "<GPU Enable=\"0\"/>\n", workingFolder, client, module));
    std::string error;
    holdRoad = reinterpret_cast<bool (*)()>(module.Symbol("SolmerionProbeHoldRoad"));
    roadInside = reinterpret_cast<bool (*)()>(module.Symbol("SolmerionProbeRoadInside"));
    letRoadGo = reinterpret_cast<void (*)()>(module.Symbol("SolmerionProbeLetRoadGo"));
    heldSystems = reinterpret_cast<int32_t (*)()>(module.Symbol("SolmerionProbeHeldSystems"));
    moveWindowClock = reinterpret_cast<bool (*)(int64_t)>(module.Symbol("SolmerionProbeMoveWindowClock"));
    holdNestedLoop = reinterpret_cast<int32_t (*)()>(module.Symbol("SolmerionProbeHoldNestedLoop"));
    auto forgetFolders = reinterpret_cast<void (*)()>(module.Symbol("SolmerionProbeForgetFolders"));
    ASSERT_TRUE(holdRoad != nullptr && roadInside != nullptr && letRoadGo != nullptr && heldSystems != nullptr &&
                moveWindowClock != nullptr && holdNestedLoop != nullptr && forgetFolders != nullptr);
    forgetFolders();
    session = std::make_unique<ZVst3HostSession>(module);
    const std::vector<ZVst3ClassEntry> classes = session->Classes();
    ASSERT_FALSE(classes.empty());
    ASSERT_TRUE(session->Create(classes[0], error)) << error;
    ASSERT_TRUE(session->Setup(48000.0, 256, SpeakerArr::kStereo, SpeakerArr::kStereo, error)) << error;
    loop = new HostLoop;
    loop->Start();
    int32_t width = 0, height = 0;
    ASSERT_TRUE(loop->Call([&] {
      view = session->Controller()->createView("editor");
      if (view == nullptr) return;
      ViewRect size{};
      view->getSize(&size);
      width = size.right - size.left;
      height = size.bottom - size.top;
    }));
    ASSERT_NE(view, nullptr);
    hostWindow =
        testsupport::OpenHostWindow(client, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    tresult attached = kResultFalse;
    ASSERT_TRUE(loop->Call([this, &attached] {
      view->setFrame(loop);
      attached = view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(hostWindow)),
                                kPlatformTypeX11EmbedWindowID);
    }));
    ASSERT_EQ(attached, kResultTrue);
    ASSERT_TRUE(WaitFor([this] { return !testsupport::MappedChildWindows(client, hostWindow).empty(); }));
  }
  void TearDown() override {
    // A failed case lets its road go, so that nothing stays held.
    if (roadThread.joinable()) {
      WaitFor([this] {
        letRoadGo();
        return roadLeft.load();
      });
      roadThread.join();
    }
    if (remover.joinable()) remover.join();
    if (loop != nullptr) {
      if (view != nullptr) {
        EXPECT_TRUE(loop->Call([this] {
          view->removed();
          view->release();
        }));
      }
      loop->Stop();
      loop->release();
    }
    if (session) session->Teardown();
    session.reset();
    module.Unload(false);
    if (hostWindow != 0) XDestroyWindow(client, hostWindow);
    if (client != nullptr) XCloseDisplay(client);
    if (!workingFolder.empty()) {
      EXPECT_EQ(chdir(workingFolder.c_str()), 0);
    }
  }

  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders folders{folder};
  std::string workingFolder;
  Display* client = nullptr;
  Window hostWindow = 0;
  ZVst3HostModule module;
  std::unique_ptr<ZVst3HostSession> session;
  HostLoop* loop = nullptr;
  IPlugView* view = nullptr;
  bool (*holdRoad)() = nullptr;
  bool (*roadInside)() = nullptr;
  void (*letRoadGo)() = nullptr;
  int32_t (*heldSystems)() = nullptr;
  bool (*moveWindowClock)(int64_t) = nullptr;
  int32_t (*holdNestedLoop)() = nullptr;
  std::thread roadThread;
  std::thread remover;

  // A thread of the host's passes a key's work on through the pump; back
  // once the work waits inside the window system.
  void HoldRoad() {
    roadThread = std::thread([this] {
      roadTaken.store(holdRoad());
      roadLeft.store(true);
    });
    ASSERT_TRUE(WaitFor([this] { return roadInside() || roadLeft.load(); }));
    ASSERT_TRUE(roadInside()) << "no pump took the road";
    ASSERT_EQ(heldSystems(), 1);
  }
  // The host ends the instance on its user-interface thread: the last
  // instance's end is the GUI's.
  bool EndInstance() {
    return loop->Call([this] {
      session->Teardown();
      session.reset();
    });
  }
  bool CloseView() {
    IPlugView* const closing = view;
    view = nullptr;
    return loop->Call([closing] {
      closing->removed();
      closing->release();
    });
  }

  std::atomic<bool> roadTaken{false};
  std::atomic<bool> roadLeft{false};
};

// While the view is open the road's work runs on a fiber of the GUI's: the
// view's teardown waits for it with no bound, however long it takes, and
// goes on once the work is done.
TEST_F(HostHeldRoad, TheViewsTeardownWaitsForAnotherThreadsRoadPastEveryBound) {
  ASSERT_NO_FATAL_FAILURE(HoldRoad());
  pid_t hostThread = 0;
  ASSERT_TRUE(loop->Call([&hostThread] { hostThread = gettid(); }));
  std::atomic<bool> closed{false};
  remover = std::thread([this, &closed] { closed.store(CloseView()); });
  // The teardown waits on the host's thread; the window system's clock is
  // moved past every bound it has, and the teardown has woken twice since:
  // one that gave up on the road at a bound would have gone on.
  const int64_t asleep = ThreadWakes(hostThread);
  ASSERT_TRUE(WaitFor([&] { return closed.load() || ThreadWakes(hostThread) >= asleep + 2; }));
  ASSERT_TRUE(moveWindowClock(kPastEveryBoundMs));
  const int64_t moved = ThreadWakes(hostThread);
  ASSERT_TRUE(WaitFor([&] { return closed.load() || ThreadWakes(hostThread) >= moved + 2; }));
  EXPECT_FALSE(closed.load()) << "the teardown went on while the road's work ran";
  EXPECT_EQ(heldSystems(), 1);
  letRoadGo();
  ASSERT_TRUE(WaitFor([&] { return closed.load() && roadLeft.load(); })) << "the teardown or the road stayed";
  EXPECT_TRUE(roadTaken.load());
  EXPECT_TRUE(loop->Answers());
  ASSERT_TRUE(EndInstance());
  EXPECT_EQ(heldSystems(), 0) << "the GUI's end left the system";
}

// A modal window over the editor shown on another thread of the host's,
// its loop nested in that thread's call, held inside: the view's teardown
// ends it as Cancel and waits for it at most its bound on the system's
// clock, then goes on; the loop, its window and the system it returns into
// stay whole, and it returns Cancel once let go.
TEST_F(HostHeldRoad, TheViewsTeardownGoesOnPastItsBoundForANestedLoopLeavingItWhatItReturnsInto) {
  std::atomic<int32_t> result{-100};
  roadThread = std::thread([this, &result] {
    result.store(holdNestedLoop());
    roadLeft.store(true);
  });
  ASSERT_TRUE(WaitFor([this] { return roadInside() || roadLeft.load(); }));
  ASSERT_TRUE(roadInside()) << "no nested loop was held (result " << result.load() << ")";
  ASSERT_EQ(heldSystems(), 1);
  std::atomic<bool> closed{false};
  remover = std::thread([this, &closed] { closed.store(CloseView()); });
  ASSERT_TRUE(WaitFor([&] { return closed.load() || !moveWindowClock(100); })) << "the teardown did not go on";
  EXPECT_TRUE(closed.load());
  EXPECT_TRUE(roadInside()) << "the held loop went on before it was let go";
  EXPECT_EQ(heldSystems(), 1);
  letRoadGo();
  ASSERT_TRUE(WaitFor([this] { return roadLeft.load(); }));
  roadThread.join();
  EXPECT_EQ(result.load(), 2) << "the nested loop did not end as Cancel";
  EXPECT_TRUE(loop->Answers());
  ASSERT_TRUE(EndInstance());
  EXPECT_EQ(heldSystems(), 0) << "the GUI's end left the system";
}

// Once the view is closed the road's work runs on the road's own thread,
// and the GUI's end (the instance's, on the host's thread) does not wait
// for it: the system stays whole while the road is inside, for as long as
// it is, and goes as the road leaves.
TEST_F(HostHeldRoad, TheGuisEndLeavesTheSystemToTheRoadInsideItWhichFreesItAsItLeaves) {
  ASSERT_TRUE(CloseView());
  ASSERT_NO_FATAL_FAILURE(HoldRoad());
  ASSERT_TRUE(EndInstance()) << "the GUI's end waited for the road";
  EXPECT_EQ(heldSystems(), 1) << "the system was freed while a road was inside it";
  EXPECT_FALSE(roadLeft.load());
  letRoadGo();
  ASSERT_TRUE(WaitFor([this] { return roadLeft.load(); }));
  roadThread.join();
  EXPECT_TRUE(roadTaken.load());
  EXPECT_EQ(heldSystems(), 0) << "the road left and the system stayed";
}

}  // namespace
}  // namespace host_held_road_test
