// The message loops of the X11 window system: one queue of posted
// messages (any thread: a mutex and an eventfd to wake the loop), timer
// expiries, X events, in that order of preference. A waiting loop sleeps in
// poll on the eventfd and the connection until the next due time, with
// every level of the user-interface lock left for the poll alone. Every
// Xlib call, XFlush and XPending included, stays under the lock.
//
// The modal loop has two forms: on a GUI fiber (a host's pump ran the work
// that opened the window) it takes one step a host call and suspends the
// fiber, so the host's thread is never held; off one (a program of its
// own, a test's thread) it waits nested in its caller, and lets the host's
// other threads in after each step. Each run is listed with the editor it
// belongs to; an editor's teardown ends only that editor's runs. A fiber
// is resumed on its own thread alone: a teardown on another thread hides
// and unlists its runs and leaves it to unwind at its thread's next entry
// of ours (the rules: gui/README.md "Threads").
#include <X11/Xlib.h>
#include <poll.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "gui/windows/ZGuiFibers.h"
#include "gui/windows/ZTimerQueue.h"
#include "gui/windows/ZWindowClient.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZX11HostPump.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "system/ZTickService.h"

namespace {

constexpr size_t kMaxPostedMessages = 10000;
constexpr int32_t kMaxDispatchedPerPump = 1024;
constexpr int32_t kMaxTimerOrPaintRun = 10;  // then the 11th in a row ends the pump
constexpr int64_t kHostCallYieldMs = 50;

}  // namespace

bool ZX11WindowSystem::PostMessage(const ZWindowMessage& message) {
  {
    std::lock_guard<std::mutex> guard(postedLock_);
    if (posted_.size() >= kMaxPostedMessages) return false;
    posted_.push_back(message);
  }
  const uint64_t one = 1;
  // A full counter already wakes the loop: a failed write loses nothing.
  [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
  return true;
}

ZX11WindowSystem::Source ZX11WindowSystem::NextSource(bool wait, ZWindowMessage& posted) {
  for (;;) {
    {
      std::lock_guard<std::mutex> guard(postedLock_);
      if (!posted_.empty()) {
        posted = posted_.front();
        posted_.pop_front();
        return kPosted;
      }
    }
    if (timers_ != nullptr && timers_->NextDueNs() <= timers_->Now()) return kTimer;
    if (display_ != nullptr && XPending(display_) > 0) return kEvent;
    // A released system's loops wait for nothing more (Release wakes them).
    if (!wait || released_) return kNone;
    WaitForMessage();
  }
}

void ZX11WindowSystem::WaitForMessage() {
  int timeoutMs = -1;
  if (timers_ != nullptr) {
    const int64_t due = timers_->NextDueNs();
    if (due != ZTickQueue::kNoneDue) {
      const int64_t left = due - timers_->Now();
      timeoutMs = left <= 0 ? 0 : static_cast<int>(std::min<int64_t>((left + 999999) / 1000000, INT_MAX));
    }
  }
  pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {-1, POLLIN, 0}};
  if (display_ != nullptr) {
    XFlush(display_);
    fds[1].fd = ConnectionNumber(display_);
  }
  int ready = 0;
  {
    ZLockReleaseAll unlocked(ZTickService::Lock());
    ready = poll(fds, display_ != nullptr ? 2 : 1, timeoutMs);
  }
  if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
    // Only a wake-up: the posted queue itself is read next.
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = read(wakeFd_, &count, sizeof count);
  }
}

void ZX11WindowSystem::Dispatch(Source source, const ZWindowMessage& posted) {
  try {
    switch (source) {
      case kPosted:
        HandlePostedMessage(posted);
        break;
      case kTimer:
        timers_->RunOneDue();
        break;
      case kEvent: {
        XEvent event;
        XNextEvent(display_, &event);
        HandleEvent(event);
        break;
      }
      case kNone:
        break;
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZWindowSystem::WindowProc");
  }
}

// A loop that always finds work (timers due again before a slow paint is
// done: a loaded machine, the sanitizers) would never reach its wait and
// never leave the lock. After each step a thread blocked on the lock goes
// first, and the lock stays left until the host calls under way on other
// threads are done (each thread's outermost call, however often it takes
// the lock within), so none waits longer than the step it came in. Bounded,
// for a call that waits on the loop itself (a teardown that ends it): past
// the bound the loop queues for the lock behind whoever holds it. Costs one
// atomic load a step when nobody waits. Only a modal loop yields: its
// callers bear host calls during it, as during its waits; the host pump
// ends after a bounded run instead, and a call in between its steps could
// release what it works on.
void ZX11WindowSystem::YieldToHostCalls() {
  ZCriticalSection& lock = ZTickService::Lock();
  if (!lock.HasWaiters()) return;
  ZLockReleaseAll out(lock);
  const int64_t start = NowMs();
  for (int32_t tries = 0; lock.HasWaiters() || ZTickService::OtherHostCalls() > 0; ++tries) {
    if (tries < 64) {
      sched_yield();
      continue;
    }
    if (NowMs() - start > kHostCallYieldMs) break;
    const timespec pause{0, 100000};
    nanosleep(&pause, nullptr);
  }
}

int32_t ZX11WindowSystem::ProcessPendingMessages() {
  if (ZWindows::MessagePumpPermit.load(std::memory_order_acquire) == 0) return 0;
  return RunMessages(nullptr);
}

// A host call blocked on the lock (a teardown from another thread, a state
// call) ends the run after the step under way: the lock is no queue, and a
// loop that always finds work (a menu repainted while the meters move, each
// paint slow on a software OpenGL) would keep it step after step, pump
// after pump, however long that call waits. The wake-up is set again, so
// that the host's loop comes back at once for the rest, and its pump lets
// that call in first (ZTickService::LetLockWaitersIn).
int32_t ZX11WindowSystem::RunMessages(const ZControl* modal) {
  ZCriticalSection& lock = ZTickService::Lock();
  ZLockRefGuard ui(lock);
  // A released system's windows and GUI may be gone.
  if (released_) return 0;
  ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
  CloseWindowsOfHiddenEditors();
  int32_t dispatched = 0;
  int32_t run = 0;
  while (dispatched < kMaxDispatchedPerPump && !EndingFor(nullptr) && !released_) {
    if (modal != nullptr && (ZWindowClient::Of(*modal).ModalResult != 0 || RunEnded(*modal)))
      break;
    if (dispatched > 0 && lock.HasWaiters()) {
      const uint64_t one = 1;
      [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
      break;
    }
    ZWindowMessage posted;
    const Source source = NextSource(false, posted);
    if (source == kNone) break;
    ++dispatched;
    if (source == kPosted && TakeModalEnd(posted)) {
      run = 0;
      continue;
    }
    Dispatch(source, posted);
    const uint32_t message = source == kTimer ? kTimerMessage : source == kPosted ? posted.message : 0;
    if (message == kTimerMessage || message == kPaintMessage) {
      if (run == kMaxTimerOrPaintRun) break;
      ++run;
    } else {
      run = 0;
    }
  }
  return dispatched;
}

ZX11WindowSystem::ModalRun* ZX11WindowSystem::FindRun(const ZControl* modal) {
  for (size_t i = modalRuns_.size(); i-- > 0;)
    if (modalRuns_[i].modal == modal) return &modalRuns_[i];
  return nullptr;
}

bool ZX11WindowSystem::RunEnded(const ZControl& modal) {
  std::lock_guard<std::mutex> guard(modalRunsLock_);
  const ModalRun* run = FindRun(&modal);
  return run == nullptr || run->ended;
}

bool ZX11WindowSystem::IsInnermostRun(const ZControl& modal) {
  std::lock_guard<std::mutex> guard(modalRunsLock_);
  return !modalRuns_.empty() && modalRuns_.back().modal == &modal;
}

bool ZX11WindowSystem::HasInnerRun(const ZControl& modal) {
  std::lock_guard<std::mutex> guard(modalRunsLock_);
  for (size_t i = modalRuns_.size(); i-- > 0;) {
    if (modalRuns_[i].modal == &modal) return false;
    if (modalRuns_[i].editor == EditorOf(modal)) return true;
  }
  return false;
}

const ZControl* ZX11WindowSystem::EditorOf(const ZControl& window) {
  const ZControl* top = &window;
  while (const ZControl* owner = ZWindowClient::Of(*top).OwnerOfWindow) top = owner;
  return top;
}

bool ZX11WindowSystem::EndingFor(const ZControl* editor) const {
  return std::any_of(endingEditors_.begin(), endingEditors_.end(),
                     [editor](const ZControl* e) { return e == nullptr || e == editor; });
}

bool ZX11WindowSystem::IsCancelled(const ZGuiFibers::Fiber* fiber, const ZControl* editor) const {
  if (fiber == nullptr) return false;
  const uint64_t work = ZGuiFibers::WorkOf(*fiber);
  std::lock_guard<std::mutex> guard(modalRunsLock_);
  return std::any_of(cancelled_.begin(), cancelled_.end(), [&](const CancelledFiber& c) {
    return c.fiber == fiber && c.work == work && c.editor == editor;
  });
}

bool ZX11WindowSystem::ModalLoopsEnding(const ZControl& modal) {
  // Inside a host's call with no stack of its own: the window is never
  // shown, and the user learns why.
  if (ZGuiFibers::InStacklessWork()) {
    ReportStackless(modal);
    return true;
  }
  const ZControl* const editor = EditorOf(modal);
  ZGuiFibers::Fiber* const fiber = ZGuiFibers::Current();
  // An editor whose view has closed opens no window: a click's handler
  // delivered after the close runs on the tick service's thread (which
  // drives the GUI once no view is open) and would show a menu or dialog
  // that no host shows, owned by a window that is gone, in a loop that
  // holds the thread every tick waits on.
  const bool editorClosed = editor != &modal && !editor->HasPlatformWindow() && !editor->IsOwnerWindow() &&
                            ZTickService::Instance().OnServiceThread();
  // Its editor ending here, or its fiber unwinding from a teardown on
  // another thread.
  if (!editorClosed && !EndingFor(editor) && !IsCancelled(fiber, editor)) return false;
  // An opener that asks again after each Cancel (a loop until it gets an
  // answer) would spin here and hold the teardown: past a few such opens
  // its fiber is set aside for good, its frames never run again.
  if (fiber != nullptr) {
    int32_t& opens = cancelledOpens_[fiber];
    if (++opens > kCancelledOpensKept) {
      cancelledOpens_.erase(fiber);
      UnlistRuns([fiber](const ModalRun& r) { return r.fiber == fiber; }, SIZE_MAX);
      ZGuiFibers::Abandon();
    }
  }
  return true;
}

void ZX11WindowSystem::UnlistRuns(const std::function<bool(const ModalRun&)>& pick, size_t most) {
  size_t erased = 0;
  {
    std::lock_guard<std::mutex> guard(modalRunsLock_);
    for (size_t i = modalRuns_.size(); i-- > 0 && erased < most;)
      if (pick(modalRuns_[i])) {
        modalRuns_.erase(modalRuns_.begin() + static_cast<std::ptrdiff_t>(i));
        ++erased;
      }
  }
  for (size_t i = 0; i < erased; ++i) ZTickService::Instance().HostViewClosed();
  modalRunEnded_.notify_all();
}

bool ZX11WindowSystem::TakeModalEnd(const ZWindowMessage& posted) {
  if (posted.message != kUserMessage && posted.message != kQuitMessage) return false;
  std::lock_guard<std::mutex> guard(modalRunsLock_);
  ModalRun* run = nullptr;
  if (posted.message == kQuitMessage) {
    if (!modalRuns_.empty()) run = &modalRuns_.back();
  } else {
    run = FindRun(reinterpret_cast<const ZControl*>(static_cast<intptr_t>(posted.lParam)));
  }
  if (run == nullptr) return false;
  run->ended = true;
  return true;
}

void ZX11WindowSystem::ReportStackless(const ZControl& modal) {
  if (reportingStackless_) return;
  reportingStackless_ = true;
  struct Lower {
    bool& flag;
    ~Lower() { flag = false; }
  } lower{reportingStackless_};
  const ZString message(
      "Sorry, your system is out of resources.\n\nInformation: Could not open a window: no memory for its stack.");
  // Over the editor the window belonged to; a window with no owner is
  // going with its opener, so the box then stands alone.
  const ZControl* editor = EditorOf(modal);
  ZControl* owner = editor != &modal ? const_cast<ZControl*>(editor) : nullptr;
  if (ShowErrorWithoutLoop != nullptr) {
    ShowErrorWithoutLoop(owner, message);
  } else {
    ZShowErrorMessage(message);
  }
}

void ZX11WindowSystem::ModalLoop(ZControl& modal) {
  ModalStartMs = NowMs();
  if (ZGuiFibers::InStacklessWork()) {
    // Inside a host's call with no stack of its own: a loop here would
    // hold the host's thread until the user answers.
    ZWindowClient::Of(modal).ModalResult = 2;
    ReportStackless(modal);
    return;
  }
  ZLockRefGuard ui(ZTickService::Lock());
  // A loop nested in its caller leaves the lock while it waits: it holds
  // the system meanwhile (a Release on another thread leaves the freeing
  // to it). A fiber's frame holds nothing: only a road resumes it.
  std::optional<Road> road;
  if (ZGuiFibers::Current() == nullptr) road.emplace(*this);
  // Listed while it runs, with the editor it belongs to, so that the
  // editor's teardown can end it. The loop drives the GUI's timers itself,
  // the one driver while it is listed: the service thread takes none of
  // them during its waits. The count goes with the record, not this frame:
  // a teardown on another thread unlists the run of a suspended fiber, and
  // a frame never resumed holds no count.
  ZGuiFibers::Fiber* const fiber = ZGuiFibers::Current();
  ZTickService::Instance().HostViewOpened();
  try {
    std::lock_guard<std::mutex> guard(modalRunsLock_);
    modalRuns_.push_back({&modal, EditorOf(modal), fiber, fiber != nullptr ? ZGuiFibers::WorkOf(*fiber) : 0,
                          static_cast<int64_t>(gettid()), false});
  } catch (...) {
    ZTickService::Instance().HostViewClosed();
    throw;
  }
  struct Unlist {
    ZX11WindowSystem& system;
    ZControl* modal;
    ~Unlist() {
      // Already unlisted when a teardown on another thread ended it.
      system.UnlistRuns([this](const ModalRun& r) { return r.modal == modal; }, 1);
      // An end posted for this run and not taken (the result ended the
      // loop first) must not end the next run of a window at the same
      // address: two message boxes on one stack, one after the other.
      std::lock_guard<std::mutex> guard(system.postedLock_);
      std::erase_if(system.posted_, [this](const ZWindowMessage& m) {
        return m.message == kUserMessage && m.lParam == reinterpret_cast<intptr_t>(modal);
      });
    }
  } unlist{*this, &modal};
  if (fiber != nullptr)
    SuspendingModalLoop(modal);
  else
    NestedModalLoop(modal);
}

// One step a call of the host's: the innermost loop takes the messages
// waiting, every loop looks at its result, and the fiber goes back to the
// host. The step holds the lock as any pump does; the fiber holds none of it
// while it is set aside. A loop whose result came returns only once the
// inner windows of its editor have ended (they may run on other fibers: a
// key passed on while a dialog is open), so its opener never goes on under
// a window still shown.
void ZX11WindowSystem::SuspendingModalLoop(ZControl& modal) {
  ZWindowClient& client = ZWindowClient::Of(modal);
  const auto done = [&] { return (client.ModalResult != 0 || RunEnded(modal)) && !HasInnerRun(modal); };
  for (;;) {
    if (done()) return;
    if (IsInnermostRun(modal)) RunMessages(&modal);
    if (done()) return;
    ZGuiFibers::Suspend();
  }
}

void ZX11WindowSystem::NestedModalLoop(ZControl& modal) {
  ZLockRefGuard ui(ZTickService::Lock());
  ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
  // The result is looked at before each wait, so no message is taken and
  // then dropped because the result came meanwhile.
  while (ZWindowClient::Of(modal).ModalResult == 0 && !RunEnded(modal) && !released_) {
    ZWindowMessage posted;
    const Source source = NextSource(true, posted);
    if (source == kPosted && TakeModalEnd(posted)) continue;
    Dispatch(source, posted);
    YieldToHostCalls();
  }
}

void ZX11WindowSystem::EndModal(ZControl& modal, int32_t result) {
  // The loop reads the result under the lock, on whichever thread it runs;
  // a caller on another thread waits for no more than the loop's step.
  ZLockRefGuard ui(ZTickService::Lock());
  ZWindowClient& client = ZWindowClient::Of(modal);
  if (client.ModalResult != 0) return;
  client.ModalResult = result;
  PostMessage({kUserMessage, &modal, 0, reinterpret_cast<intptr_t>(&modal)});
}

ZControl& ZX11WindowSystem::KeyTarget(ZControl& control) {
  const int64_t self = static_cast<int64_t>(gettid());
  const ZControl* const editor = EditorOf(control);
  ZControl* innermost = nullptr;
  {
    std::lock_guard<std::mutex> guard(modalRunsLock_);
    for (const ModalRun& run : modalRuns_)
      if (run.thread == self && run.editor == editor) innermost = run.modal;
  }
  if (innermost == nullptr || innermost == &control) return control;
  // Only a modal window whose own window is still there.
  return GetNativeWindow(*innermost) != 0 ? *innermost : control;
}

ZControl* ZX11WindowSystem::InnermostModalOf(const ZControl& editor) {
  ZControl* innermost = nullptr;
  {
    std::lock_guard<std::mutex> guard(modalRunsLock_);
    for (size_t i = modalRuns_.size(); i-- > 0 && innermost == nullptr;)
      if (modalRuns_[i].editor == &editor) innermost = modalRuns_[i].modal;
  }
  return innermost != nullptr && GetNativeWindow(*innermost) != 0 ? innermost : nullptr;
}

int32_t ZX11WindowSystem::ModalLoopCount() const {
  std::lock_guard<std::mutex> guard(modalRunsLock_);
  return static_cast<int32_t>(modalRuns_.size());
}

int32_t ZX11WindowSystem::ModalLoopCountOf(const ZControl& editor) const {
  std::lock_guard<std::mutex> guard(modalRunsLock_);
  return static_cast<int32_t>(
      std::count_if(modalRuns_.begin(), modalRuns_.end(), [&editor](const ModalRun& r) { return r.editor == &editor; }));
}

// The editor's runs end innermost first, each as Cancel. A run on this
// thread (its fiber suspended here, or a nested loop below this call)
// unwinds here: its fiber is resumed at once, before the editor's controls
// go. A fiber is never resumed on any thread but its own: a run on another
// thread's fiber is ended, its window hidden and the run unlisted here,
// and the fiber unwinds on its own thread at that thread's next entry of
// ours (UnwindCancelled), before that entry does its own work. While that
// thread keeps pumping, this call waits for it with the lock left (its
// next pump does it); a thread quiet for kQuietPumpMs (a host whose
// user-interface thread waits for this very teardown) is not waited for.
// A loop nested in another thread's call (a program of its own) is waited
// for, bounded, with the lock left. A fiber that runs on another thread
// (between two switches) is waited for, first and last, with no bound.
void ZX11WindowSystem::EndModalLoops(const ZControl* editor) {
  ZLockRefGuard ui(ZTickService::Lock());
  // Its waits leave the lock: a Release meanwhile leaves the freeing to it.
  Road road(*this);
  // Every run of another thread's fiber is suspended while the runs end,
  // and none runs when the caller goes on to what they refer to.
  WaitForFibersElsewhere();
  EndRuns(editor);
  WaitForFibersElsewhere();
}

void ZX11WindowSystem::EndRuns(const ZControl* editor) {
  const int64_t self = static_cast<int64_t>(gettid());
  // What an earlier teardown on another thread left to unwind here goes
  // first, before the editor's controls do.
  UnwindCancelled(editor);
  // The box that told why a window of the editor's could not open.
  if (CloseErrorWithoutLoop != nullptr) CloseErrorWithoutLoop(editor);
  endingEditors_.push_back(editor);
  struct Ending {
    ZX11WindowSystem& system;
    ~Ending() {
      system.endingEditors_.pop_back();
      if (system.endingEditors_.empty()) system.cancelledOpens_.clear();
    }
  } ending{*this};
  const auto mine = [editor](const ModalRun& r) { return editor == nullptr || r.editor == editor; };
  const auto listed = [&] {
    std::lock_guard<std::mutex> guard(modalRunsLock_);
    std::vector<ModalRun> runs;
    std::copy_if(modalRuns_.begin(), modalRuns_.end(), std::back_inserter(runs), mine);
    return runs;
  };
  // A work that goes on from one window's Cancel to another window of the
  // editor is ended again, a bounded number of times.
  for (int32_t round = 0; round < 8; ++round) {
    const std::vector<ModalRun> runs = listed();
    if (runs.empty()) return;
    bool resumed = false;
    bool nestedElsewhere = false;
    bool cancelledElsewhere = false;
    for (size_t i = runs.size(); i-- > 0;) {
      EndModal(*runs[i].modal, 2);
      if (runs[i].thread == self) {
        if (fibers_ != nullptr && runs[i].fiber != nullptr)
          resumed = fibers_->ResumeFiber(runs[i].fiber) || resumed;
        continue;
      }
      HideWindow(*runs[i].modal);
      if (runs[i].fiber != nullptr) {
        CancelOnItsThread(runs[i]);
        cancelledElsewhere = true;
      } else {
        nestedElsewhere = true;
      }
    }
    if (cancelledElsewhere) WaitForCancelledUnwinds(editor);
    if (resumed) continue;
    // A loop nested below this call ends when the call returns to it.
    if (!nestedElsewhere) return;
    const auto nested = [&](const ModalRun& r) { return r.thread != self && r.fiber == nullptr && mine(r); };
    if (!WaitForOtherThreadsRuns(nested)) return;
  }
}

void ZX11WindowSystem::CancelOnItsThread(const ModalRun& run) {
  {
    std::lock_guard<std::mutex> guard(modalRunsLock_);
    auto it = std::find_if(cancelled_.begin(), cancelled_.end(),
                           [&](const CancelledFiber& c) {
                             return c.fiber == run.fiber && c.work == run.work && c.editor == run.editor;
                           });
    if (it == cancelled_.end())
      it = cancelled_.insert(cancelled_.end(), {run.fiber, run.work, run.editor, run.thread, {}});
    it->windows.push_back(run.modal);
    CountPendingUnwinds();
  }
  UnlistRuns([&run](const ModalRun& r) { return r.modal == run.modal; }, 1);
  // Its result is set and its run gone: the end message would only reach
  // a later run of a window at the same address.
  std::lock_guard<std::mutex> guard(postedLock_);
  std::erase_if(posted_, [&run](const ZWindowMessage& m) {
    return m.message == kUserMessage && m.lParam == reinterpret_cast<intptr_t>(run.modal);
  });
}

void ZX11WindowSystem::WaitForCancelledUnwinds(const ZControl* editor) {
  const int64_t start = NowMs();
  // Their threads' pumps need the lock to unwind them.
  ZLockReleaseAll unlocked(ZTickService::Lock());
  std::unique_lock<std::mutex> guard(modalRunsLock_);
  for (;;) {
    int64_t lastSign = -1;
    for (const CancelledFiber& c : cancelled_) {
      if (editor != nullptr && c.editor != editor) continue;
      const auto pumped = lastPumpMs_.find(c.thread);
      lastSign = std::max({lastSign, start, pumped != lastPumpMs_.end() ? pumped->second : start});
    }
    // All unwound, or their threads quiet: the next entry there does it.
    // Bounded whatever a pumping thread does.
    const int64_t now = NowMs();
    if (lastSign < 0 || now - lastSign > kQuietPumpMs || now - start > kOtherThreadWaitMs) break;
    modalRunEnded_.wait_for(guard, std::chrono::milliseconds(5));
  }
  // Left before the lock is taken back (the lock order: the
  // user-interface lock, then this one).
  guard.unlock();
}

void ZX11WindowSystem::WaitForFibersElsewhere() {
  ZLockRefGuard ui(ZTickService::Lock());
  while (fibers_ != nullptr && fibers_->RunsElsewhere()) {
    ZLockReleaseAll unlocked(ZTickService::Lock());
    std::unique_lock<std::mutex> guard(modalRunsLock_);
    // Woken as a road leaves; the time only makes it look again.
    modalRunEnded_.wait_for(guard, std::chrono::milliseconds(5));
  }
}

void ZX11WindowSystem::CountPendingUnwinds() const {
  ZTickService::SetUnwindsPending(static_cast<int32_t>(cancelled_.size()));
}

void ZX11WindowSystem::UnwindCancelled(const ZControl* editor) {
  // From a fiber the host's pump or the next entry does it.
  if (fibers_ == nullptr || ZGuiFibers::OnFiber()) return;
  ZLockRefGuard ui(ZTickService::Lock());
  // A resume leaves the lock while the fiber runs: a Release on another
  // thread that gets in meanwhile leaves the freeing to this road.
  Road road(*this);
  const int64_t self = static_cast<int64_t>(gettid());
  bool unwound = false;
  for (;;) {
    ZGuiFibers::Fiber* fiber = nullptr;
    {
      std::lock_guard<std::mutex> guard(modalRunsLock_);
      // Innermost first: a teardown records them so.
      for (const CancelledFiber& c : cancelled_)
        if (c.thread == self && (editor == nullptr || c.editor == editor)) {
          fiber = c.fiber;
          break;
        }
    }
    if (fiber == nullptr) break;
    unwound = true;
    // Its windows' results are Cancel and their runs unlisted: each of its
    // loops returns at once, and a window its code opens meanwhile ends as
    // Cancel (ModalLoopsEnding). It ends its work or is set aside.
    fibers_->ResumeFiber(fiber);
    cancelledOpens_.erase(fiber);
    {
      std::lock_guard<std::mutex> guard(modalRunsLock_);
      std::erase_if(cancelled_, [fiber](const CancelledFiber& c) { return c.fiber == fiber; });
      CountPendingUnwinds();
    }
    modalRunEnded_.notify_all();
  }
  // What the views' closes kept for these frames goes once they are done.
  if (unwound) RunKeptReleases(nullptr);
}

bool ZX11WindowSystem::Waits(const ZControl* editor) const {
  const auto ofEditor = [editor](const NestedFrame& f) { return f.editor == editor; };
  if (std::any_of(nestedFrames_.begin(), nestedFrames_.end(), ofEditor)) return true;
  std::lock_guard<std::mutex> guard(modalRunsLock_);
  return std::any_of(cancelled_.begin(), cancelled_.end(), [editor](const CancelledFiber& c) { return c.editor == editor; });
}

// A view's close takes down what the view showed, while a frame a teardown
// on another thread cancelled may wait to unwind into it (a window whose
// handler opened the dialog): kept until the frame is done, so that it
// unwinds into live objects, whatever it does after its Cancel.
void ZX11WindowSystem::ReleaseAfterUnwinds(const ZControl& editor, std::function<void()> release) {
  ZLockRefGuard ui(ZTickService::Lock());
  if (!Waits(&editor)) {
    release();
    return;
  }
  keptReleases_.push_back({&editor, std::move(release)});
}

void ZX11WindowSystem::EnterModalFrame(const ZControl& modal) {
  ZLockRefGuard ui(ZTickService::Lock());
  if (ZGuiFibers::Current() != nullptr) return;
  nestedFrames_.push_back({&modal, EditorOf(modal)});
  ++roads_;
}

// The frame's last touch of the system: what its editor's teardown kept
// for it goes once no other frame of that editor's needs it, and the
// system itself once no road is left in a released one.
void ZX11WindowSystem::LeaveModalFrame(const ZControl& modal) {
  ZLockRefGuard ui(ZTickService::Lock());
  if (ZGuiFibers::Current() != nullptr) return;
  const auto frame = std::find_if(nestedFrames_.rbegin(), nestedFrames_.rend(),
                                  [&modal](const NestedFrame& f) { return f.modal == &modal; });
  if (frame == nestedFrames_.rend()) return;
  const ZControl* const editor = frame->editor;
  nestedFrames_.erase(std::next(frame).base());
  // A release may close a window, which comes back here: this road still
  // holds the system meanwhile.
  RunKeptReleases(editor);
  modalRunEnded_.notify_all();
  if (--roads_ == 0 && released_) delete this;
}

void ZX11WindowSystem::ReleaseUnwound(const ZControl& editor) {
  ZLockRefGuard ui(ZTickService::Lock());
  RunKeptReleases(&editor);
}

void ZX11WindowSystem::RunKeptReleases(const ZControl* editor) {
  std::vector<std::function<void()>> due;
  for (auto it = keptReleases_.begin(); it != keptReleases_.end();) {
    if ((editor == nullptr || it->editor == editor) && !Waits(it->editor)) {
      due.push_back(std::move(it->release));
      it = keptReleases_.erase(it);
    } else {
      ++it;
    }
  }
  // Taken out first: a release may close a window, which lands here again.
  for (std::function<void()>& release : due) release();
}

std::vector<ZControl*> ZX11WindowSystem::ForsakeModalLoops(const ZControl& editor) {
  ZLockRefGuard ui(ZTickService::Lock());
  // One that runs now cannot be set aside: it goes on to its next switch
  // first (then it is suspended, or its work has ended).
  WaitForFibersElsewhere();
  std::vector<ZControl*> windows;
  std::lock_guard<std::mutex> guard(modalRunsLock_);
  for (auto it = cancelled_.begin(); it != cancelled_.end();) {
    if (it->editor != &editor) {
      ++it;
      continue;
    }
    // Its frames refer to the editor that goes: never run again, on any
    // thread. They hold no level of the lock and no view count.
    if (fibers_ != nullptr) fibers_->Forsake(it->fiber);
    cancelledOpens_.erase(it->fiber);
    windows.insert(windows.end(), it->windows.begin(), it->windows.end());
    it = cancelled_.erase(it);
  }
  CountPendingUnwinds();
  return windows;
}

// A cancelled loop's window may be deleted before its fiber unwinds or is
// forsaken: the record lets go of it, so that a forsake never takes down
// a window that is gone.
void ZX11WindowSystem::WindowGone(const ZControl& window) {
  std::lock_guard<std::mutex> guard(modalRunsLock_);
  for (CancelledFiber& c : cancelled_) std::erase(c.windows, &window);
}

bool ZX11WindowSystem::WaitForOtherThreadsRuns(const std::function<bool(const ModalRun&)>& pick) {
  const auto running = [&] { return std::any_of(modalRuns_.begin(), modalRuns_.end(), pick); };
  const int64_t start = NowMs();
  // The other thread's loop needs the lock to see its end and unwind.
  ZLockReleaseAll unlocked(ZTickService::Lock());
  std::unique_lock<std::mutex> guard(modalRunsLock_);
  // Woken as a run is unlisted; the time only makes it look at the clock.
  bool ended = !running();
  while (!ended && NowMs() - start <= kOtherThreadWaitMs) {
    modalRunEnded_.wait_for(guard, std::chrono::milliseconds(5));
    ended = !running();
  }
  // Left before the lock is taken back: a loop that holds the lock reads
  // the list (KeyTarget) under this guard.
  guard.unlock();
  return ended;
}

ZX11WindowSystem* ZX11WindowSystem::unwinder_ = nullptr;

void ZX11WindowSystem::UnwindHook() {
  ZLockRefGuard ui(ZTickService::Lock());
  if (unwinder_ != nullptr) unwinder_->UnwindCancelled(nullptr);
}

void ZX11WindowSystem::PumpForHost() {
  ZLockRefGuard ui(ZTickService::Lock());
  if (!ZGuiFibers::OnFiber()) {
    const int64_t now = NowMs();
    std::lock_guard<std::mutex> guard(modalRunsLock_);
    // A pump older than kQuietPumpMs counts as none: only the threads that
    // pumped within it stay listed, not every thread that ever pumped.
    std::erase_if(lastPumpMs_, [now](const auto& pumped) { return now - pumped.second > kQuietPumpMs; });
    lastPumpMs_[static_cast<int64_t>(gettid())] = now;
  }
  UnwindCancelled(nullptr);
  if (fibers_ == nullptr || ZGuiFibers::OnFiber()) {
    ProcessPendingMessages();
    return;
  }
  if (fibers_->SuspendedCount() > 0) {
    fibers_->ResumeSuspended();
    return;
  }
  fibers_->Run([this] { ProcessPendingMessages(); });
}

bool ZX11WindowSystem::RunOnGuiFiber(std::function<void()> work) {
  ZLockRefGuard ui(ZTickService::Lock());
  // Only while a host shows a view of ours does its loop come back to
  // resume a fiber: otherwise the work runs here, and a window it opens
  // waits as a loop nested in this call.
  if (fibers_ == nullptr || ZTickService::Instance().HostViews() == 0) {
    work();
    return true;
  }
  return fibers_->Run(std::move(work));
}

void ZX11WindowSystem::MainLoop() {
  ZLockRefGuard ui(ZTickService::Lock());
  Road road(*this);
  ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
  for (;;) {
    ZWindowMessage posted;
    const Source source = NextSource(true, posted);
    if (released_ || (source == kPosted && posted.message == kQuitMessage)) return;
    Dispatch(source, posted);
  }
}

void ZX11WindowSystem::Quit() { PostMessage({kQuitMessage, nullptr, 0, 0}); }
