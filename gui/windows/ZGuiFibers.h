// The stacks of their own that the GUI's work runs on inside a host
// (fibers): a modal window (a menu, a dialog, a message box) keeps the
// synchronous call its opener makes (ZControl::ShowModal returns the
// result), yet never holds the host's thread while it waits for the user.
// The host's pump runs the GUI's messages on a fiber; a modal loop there
// suspends the fiber after each step (Suspend) and the pump returns to the
// host; the host's next timer, descriptor or idle call resumes it
// (ResumeSuspended) for its next step. A teardown resumes every suspended
// fiber at once, its windows ended as Cancel, so that each unwinds before
// its windows go.
//
//   Run         work on a fiber of the set (one kept idle, else a new one);
//               from code already on a fiber, at once on that fiber. True
//               when the work ended before Run returned; false when it
//               waits in a modal loop, to go on at a later resume. A stack
//               that cannot be had runs the work here instead (its modal
//               loops then wait as loops nested in the caller do)
//   ResumeSuspended  each suspended fiber once, the most recently
//               suspended work first, on the calling thread
//   Suspend     from code on a fiber: back to the code that ran or resumed
//               it; returns when the fiber is resumed. Nothing off a fiber
//   OnFiber     whether the calling code runs on a fiber
//
// A fiber runs on whichever thread resumes it: the pump's thread, and a
// teardown's thread when the host tears down from another one. That is
// sound because what a thread keeps for the code it runs is the fiber's own
// while the fiber runs: the levels of the user-interface lock the fiber
// holds are left when it is set aside and taken again when it goes on (the
// resuming code leaving its own meanwhile; every work runs under the lock);
// the C++ runtime's exception state
// (the exceptions being handled, a modal window opened in a catch block) is
// exchanged at every switch; and the GUI's own per-thread counters are kept
// per stack (ZStackLocal), read through a call the compiler cannot merge
// across the switch, so a frame that a fiber suspends in reads the right
// copy on another thread. Frames below a suspension point hold no other
// thread-local state across the call that suspends them.
//
// Each stack is 8 MB of address space with a guard page below it; only the
// pages a fiber touches are memory. Switches tell AddressSanitizer and
// ThreadSanitizer (their fiber interfaces) where each stack is.
//
// Under the user-interface lock, which the caller holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class ZCriticalSection;

class ZGuiFibers {
 public:
  static constexpr size_t kStackBytes = size_t{8} << 20;
  // Idle fibers kept for the next work; the others' stacks go.
  static constexpr size_t kIdleKept = 2;
  static constexpr int32_t kStackLocals = 4;

  explicit ZGuiFibers(ZCriticalSection& lock);
  // Idle fibers end and their stacks go. A fiber still suspended (a
  // teardown that could not unwind it) is left as it is: its frames are
  // never resumed, its stack never reused.
  ~ZGuiFibers();
  ZGuiFibers(const ZGuiFibers&) = delete;
  ZGuiFibers& operator=(const ZGuiFibers&) = delete;

  bool Run(std::function<void()> work);
  void ResumeSuspended();
  static void Suspend();
  static bool OnFiber();
  int32_t SuspendedCount() const;
  // Fibers running on another thread than the caller's now (between the
  // steps of a work resumed there, or waiting for the lock).
  int32_t RunningElsewhereCount() const;
  // The fibers made and not ended (idle, running or suspended).
  int32_t FiberCount() const { return static_cast<int32_t>(fibers_.size()); }

  // The slot of a stack-local value: the running fiber's, or the calling
  // thread's own stack's. Slots are handed out once (ZStackLocal).
  static intptr_t& StackLocal(int32_t slot);
  static int32_t NewStackLocal();

  // One fiber: opaque outside this class's source.
  struct Fiber;

 private:
  void Resume(Fiber& fiber);
  // The fiber's side of a switch out: what it is once it has left (a
  // Fiber state), its levels of the lock left until it is resumed.
  static void Leave(Fiber& fiber, int leaving);
  static void TakeOwnLevels(Fiber& fiber);
  static void Start(unsigned high, unsigned low);
  Fiber* IdleFiber();
  void Trim();
  void End(Fiber& fiber);

  ZCriticalSection& lock_;
  std::vector<std::unique_ptr<Fiber>> fibers_;
  // The works waiting in a modal loop, in the order they first waited.
  std::vector<Fiber*> waiting_;
};

// A value that each stack keeps its own of, in place of a thread-local: a
// thread's own stack and every GUI fiber (a fresh work starts from zero).
template <typename T>
class ZStackLocal {
  static_assert(std::is_integral_v<T> && sizeof(T) <= sizeof(intptr_t));

 public:
  ZStackLocal() : slot_(ZGuiFibers::NewStackLocal()) {}
  T Get() const { return static_cast<T>(ZGuiFibers::StackLocal(slot_)); }
  void Set(T value) const { ZGuiFibers::StackLocal(slot_) = static_cast<intptr_t>(value); }

 private:
  int32_t slot_;
};
