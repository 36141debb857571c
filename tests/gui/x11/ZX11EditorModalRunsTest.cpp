// The X11 window system's modal runs belong to editors: each run on a GUI
// fiber is listed with the top-level window its owners lead to, an
// editor's teardown ends that editor's runs alone (innermost first, each
// unwound before the call returns) and leaves the others' suspended as
// they were, an outer run returns only once its editor's inner runs have
// ended, an opener that asks again after each Cancel is set aside rather
// than spin, a teardown on another thread never resumes a fiber there
// (the fiber unwinds on its own thread at that thread's next entry, or is
// forsaken when its editor goes first), and a window opened where no
// fiber stack could be had fails to open with a message instead of
// waiting nested in the host's call. The controls stand in for editors
// and their windows: the rules need no platform window.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "gui/controls/ZControl.h"
#include "gui/windows/ZGuiFibers.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "system/ZTickService.h"
#include "tests/support/ZGuiModuleScope.h"
#include "tests/support/ZSanitizer.h"

namespace x11_editor_modal_runs_test {
namespace {

class X11EditorModalRunsTest : public ::testing::Test {
 protected:
  X11EditorModalRunsTest() { system.Init(scope.Gui()); }

  // A modal window owned by the window given (its editor, or a window of
  // the editor's).
  static void Own(ZControl& window, ZControl& owner) { window.SetOwnerWindow(&owner); }

  // The work opens the window's modal loop on a fiber of the GUI's and
  // records the result once the loop returns; false: it waits.
  // A loop that returns on a thread other than the test's says so.
  bool OpenOnFiber(ZControl& window, const std::string& name) {
    const pid_t own = gettid();
    return system.Fibers()->Run([this, &window, name, own] {
      window.ModalResult = 0;
      system.ModalLoop(window);
      ended.push_back(name + "=" + std::to_string(window.ModalResult) + (gettid() == own ? "" : " elsewhere"));
    });
  }

  // The test is the host's user-interface thread.
  ZUserInterfaceGuard ui_;
  testsupport::GuiModuleScope scope;
  ZX11WindowSystem system;
  std::vector<std::string> ended;
};

// A's teardown, B's teardown, the GUI's end: which runs end, in which
// order, and which stay suspended.
TEST_F(X11EditorModalRunsTest, AnEditorsTeardownEndsItsOwnRunsInnermostFirstAndNoOthers) {
  struct Case {
    const char* name;
    int ends;  // 0: A's editor, 1: B's, 2: every editor (the GUI's end)
    std::vector<std::string> ended;
    int32_t leftOfA;
    int32_t leftOfB;
  };
  const Case cases[] = {
      {"A's teardown", 0, {"a-inner=2", "a=2"}, 0, 2},
      {"B's teardown", 1, {"b-inner=2", "b=2"}, 2, 0},
      {"the GUI's end", 2, {"b-inner=2", "a-inner=2", "b=2", "a=2"}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ended.clear();
    ZControl editorA, editorB, a, aInner, b, bInner;
    Own(a, editorA);
    Own(aInner, a);
    Own(b, editorB);
    Own(bInner, b);
    ASSERT_EQ(ZX11WindowSystem::EditorOf(aInner), &editorA);
    // Each window on a fiber of its own, interleaved as two instances'
    // users open them.
    ASSERT_FALSE(OpenOnFiber(a, "a"));
    ASSERT_FALSE(OpenOnFiber(b, "b"));
    ASSERT_FALSE(OpenOnFiber(aInner, "a-inner"));
    ASSERT_FALSE(OpenOnFiber(bInner, "b-inner"));
    ASSERT_EQ(system.ModalLoopCountOf(editorA), 2);
    ASSERT_EQ(system.ModalLoopCountOf(editorB), 2);
    system.EndModalLoops(c.ends == 0 ? &editorA : c.ends == 1 ? &editorB : nullptr);
    EXPECT_EQ(ended, c.ended);
    EXPECT_EQ(system.ModalLoopCountOf(editorA), c.leftOfA);
    EXPECT_EQ(system.ModalLoopCountOf(editorB), c.leftOfB);
    // What stayed is untouched: no result, still waiting; then the rest
    // ends for the test's next case.
    if (c.leftOfA > 0) {
      EXPECT_EQ(a.ModalResult, 0);
      EXPECT_EQ(aInner.ModalResult, 0);
    }
    if (c.leftOfB > 0) {
      EXPECT_EQ(b.ModalResult, 0);
      EXPECT_EQ(bInner.ModalResult, 0);
    }
    system.EndModalLoops(nullptr);
    EXPECT_EQ(system.ModalLoopCount(), 0);
    EXPECT_EQ(system.Fibers()->SuspendedCount(), 0);
  }
}

// The outer window's result comes first (its Ok clicked through a host's
// key, say) while a window over it still runs on another fiber: the outer
// loop keeps waiting until the inner one has ended, so the two end
// innermost first.
TEST_F(X11EditorModalRunsTest, AnOuterRunReturnsOnlyAfterItsEditorsInnerRunHasEnded) {
  // Owners first: each window goes before the one that owns it.
  ZControl editor, otherEditor, outer, inner, other;
  Own(outer, editor);
  Own(inner, outer);
  Own(other, otherEditor);
  ASSERT_FALSE(OpenOnFiber(outer, "outer"));
  ASSERT_FALSE(OpenOnFiber(inner, "inner"));
  // Another editor's later window holds nothing up.
  ASSERT_FALSE(OpenOnFiber(other, "other"));
  system.EndModal(outer, 1);
  for (int i = 0; i < 3; ++i) system.PumpForHost();
  EXPECT_TRUE(ended.empty()) << "the outer run returned under the inner window";
  system.EndModal(other, 1);
  for (int i = 0; i < 3; ++i) system.PumpForHost();
  EXPECT_EQ(ended, (std::vector<std::string>{"other=1"}));
  system.EndModal(inner, 1);
  for (int i = 0; i < 3; ++i) system.PumpForHost();
  EXPECT_EQ(ended, (std::vector<std::string>{"other=1", "inner=1", "outer=1"}));
  EXPECT_EQ(system.ModalLoopCount(), 0);
}

// An opener that asks again after each Cancel (until it gets an answer)
// while its editor ends: the teardown returns, the opener's fiber is set
// aside after a few opens, and its runs leave the list.
TEST_F(X11EditorModalRunsTest, AnOpenerThatAsksAgainAfterEachCancelIsSetAsideNotSpun) {
  ZControl editor, window;
  Own(window, editor);
  int32_t opens = 0;
  int32_t cancelledAtOnce = 0;
  ASSERT_FALSE(system.Fibers()->Run([&] {
    // ShowModal's shape: cancelled at once while the editor ends, else the
    // loop; asked again until the answer is Ok.
    for (;;) {
      ++opens;
      if (system.ModalLoopsEnding(window)) {
        ++cancelledAtOnce;
        continue;
      }
      window.ModalResult = 0;
      system.ModalLoop(window);
      if (window.ModalResult == 1) break;
    }
    ended.push_back("answered");
  }));
  system.EndModalLoops(&editor);
  EXPECT_TRUE(ended.empty());
  EXPECT_LE(cancelledAtOnce, 9) << "the opener spun";
  EXPECT_GT(cancelledAtOnce, 0);
  EXPECT_EQ(system.ModalLoopCountOf(editor), 0);
  EXPECT_EQ(system.Fibers()->SuspendedCount(), 0);
  // Set aside for good: no pump resumes it.
  const int32_t before = opens;
  for (int i = 0; i < 3; ++i) system.PumpForHost();
  EXPECT_EQ(opens, before);
}

// The test's thread is the host's user-interface thread and waits for a
// teardown on another thread (a host that joins it): the teardown ends
// and unlists the editor's runs and returns without waiting, resuming no
// fiber on its thread; the fibers unwind on the test's thread at its next
// outermost host call, innermost first, before that call's own work, and
// the other editor's run is untouched. A second round: the editor goes
// before the thread comes back, and its fiber is forsaken, never resumed.
TEST_F(X11EditorModalRunsTest, ATeardownOnAnotherThreadResumesNoFiberThereTheyUnwindAtTheirThreadsNextEntry) {
  ZControl editor, otherEditor, outer, inner, other;
  Own(outer, editor);
  Own(inner, outer);
  Own(other, otherEditor);
  ASSERT_FALSE(OpenOnFiber(outer, "outer"));
  ASSERT_FALSE(OpenOnFiber(inner, "inner"));
  ASSERT_FALSE(OpenOnFiber(other, "other"));
  const auto tearDownElsewhere = [this](const ZControl& which) {
    ZLockReleaseAll waiting(ZTickService::Lock());
    std::thread teardown([this, &which] { system.EndModalLoops(&which); });
    teardown.join();
  };
  tearDownElsewhere(editor);
  EXPECT_TRUE(ended.empty()) << "a fiber went on before its own thread came back";
  EXPECT_EQ(system.ModalLoopCountOf(editor), 0);
  EXPECT_EQ(system.ModalLoopCountOf(otherEditor), 1);
  EXPECT_EQ(outer.ModalResult, 2);
  EXPECT_EQ(inner.ModalResult, 2);
  EXPECT_EQ(other.ModalResult, 0);
  // This thread's next entry: the fixture's own host call left for a
  // moment, so that the entry is the outermost one, as a host's is.
  size_t endedBeforeItsWork = 0;
  ZTickService::HostCallEnded();
  {
    ZLockReleaseAll outside(ZTickService::Lock());
    ZUserInterfaceGuard entry;
    endedBeforeItsWork = ended.size();
  }
  ZTickService::HostCallBegan();
  EXPECT_EQ(ended, (std::vector<std::string>{"inner=2", "outer=2"}));
  EXPECT_EQ(endedBeforeItsWork, 2u) << "the entry's own work ran before the cancelled windows unwound";
  EXPECT_EQ(system.ModalLoopCountOf(otherEditor), 1);
  EXPECT_EQ(system.Fibers()->SuspendedCount(), 1) << "the other editor's fiber";

  // The editor goes before this thread comes back (an instance released
  // off the user-interface thread): forsaken, its window handed back.
  ended.clear();
  ZControl window;
  Own(window, editor);
  ASSERT_FALSE(OpenOnFiber(window, "window"));
  tearDownElsewhere(editor);
  const std::vector<ZControl*> forsaken = system.ForsakeModalLoops(editor);
  EXPECT_EQ(forsaken, (std::vector<ZControl*>{&window}));
  for (int i = 0; i < 3; ++i) system.PumpForHost();
  system.UnwindCancelled(nullptr);
  EXPECT_TRUE(ended.empty()) << "a forsaken fiber ran again";
  EXPECT_EQ(system.Fibers()->SuspendedCount(), 1) << "the other editor's fiber alone";
  system.EndModalLoops(nullptr);
  EXPECT_EQ(ended, (std::vector<std::string>{"other=2"}));
  EXPECT_EQ(system.ModalLoopCount(), 0);
}

std::string gShownMessage;
void KeepMessage(const ZString& text) {
  const std::u16string wide = text.ToU16();
  gShownMessage.assign(wide.begin(), wide.end());
}

// In a child process whose address space leaves no room for an 8 MB
// stack: the host's pump runs its work in place, and a modal window it
// opens ends as Cancel at once, telling the user why; no loop runs.
TEST_F(X11EditorModalRunsTest, AWindowOpenedWhereNoFiberStackCouldBeHadFailsWithAMessage) {
  if (testsupport::kSanitized) GTEST_SKIP() << "the sanitizers' shadow memory needs the address space";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{2} << 20);
    const rlimit address{limit, limit};
    if (pages <= 0 || setrlimit(RLIMIT_AS, &address) != 0) _exit(10);
    // A loop that waits nested for a user who never comes ends the child.
    alarm(10);
    ZSetMessageSink(&KeepMessage);
    ZControl editor, window;
    Own(window, editor);
    int32_t result = -1;
    int32_t loopsDuring = -1;
    const bool ended = system.Fibers()->Run([&] {
      window.ModalResult = 0;
      system.ModalLoop(window);
      result = window.ModalResult;
      loopsDuring = system.ModalLoopCount();
    });
    if (!ended) _exit(11);
    if (result != 2) _exit(12);
    if (loopsDuring != 0) _exit(13);
    if (gShownMessage.find("no memory for its stack") == std::string::npos) _exit(14);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the window waited in a loop nested in the host's call";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no limit set; 11: the work waits; 12: not Cancel; 13: a loop listed; "
                                       "14: no message";
}

}  // namespace
}  // namespace x11_editor_modal_runs_test
