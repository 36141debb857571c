// The stacks of their own that the GUI's work runs on inside a host
// (fibers): a modal window (a menu, a dialog, a message box) keeps the
// synchronous call its opener makes (ZControl::ShowModal returns the
// result), yet never holds the host's thread while it waits for the user.
// The host's pump runs the GUI's messages on a fiber; a modal loop there
// suspends the fiber after each step (Suspend) and the pump returns to the
// host; the host's next timer, descriptor or idle call resumes it
// (ResumeSuspended) for its next step. The rules of the modal windows on
// top of this are in gui/README.md "Threads".
//
//   Run         work on a fiber of the set (one kept idle, else a new one);
//               from code already on a fiber, at once on that fiber. True
//               when the work ended before Run returned; false when it
//               waits in a modal loop, to go on at a later resume, or
//               abandoned its fiber. A stack
//               that cannot be had runs the work here, InStacklessWork
//               true meanwhile (a modal window then fails to open)
//   ResumeSuspended  each fiber suspended on the calling thread once, the
//               most recently suspended work first
//   ResumeFiber one fiber, when it is suspended on the calling thread;
//               whether it was resumed
//   Forsake     a suspended fiber set aside for good from outside it (the
//               editor its frames refer to goes while its own thread is
//               away): never resumed, its frames kept; false when it is
//               not suspended (what it keeps: below)
//   Suspend     from code on a fiber: back to the code that ran or resumed
//               it; returns when the fiber is resumed. Nothing off a fiber
//   Abandon     from code on a fiber: back as Suspend goes, never to
//               return (its frames refer to what is gone); the pages of
//               its frames stay. Nothing off a fiber
//   OnFiber, Current  whether the calling code runs on a fiber; which
//   RunsElsewhere  whether a fiber runs now on another thread than the
//               caller's (resumed there and not yet back: it leaves the
//               lock only at its next switch)
//   WorkOf      the number of the fiber's work (a fiber runs one work after
//               another: each Run gives it the next number), so that a
//               record of one work says nothing of the next
//   RefuseStacks while set, no stack can be had, an idle one neither: a
//               test's stand-in for a spent address space, where a limit
//               on it would refuse the test's own threads too
//
// A work's fiber is resumed only on the thread that ran it, with no
// exception: a compiler may keep the address of a thread-local (errno's,
// a thread_local of ours) across the call that suspends, and the OpenGL
// context and the locale are per thread too, so a frame resumed elsewhere
// would read the other thread's. A resume from another thread leaves it
// suspended. Each side of
// a switch holds only its own levels of the user-interface lock (the fiber
// leaves its own while set aside, the resuming code its own while the
// fiber runs; every work runs under the lock), so a host call from another
// thread may come in between two steps. The C++ runtime's exception state
// (a modal window opened in a catch block) is exchanged at every switch,
// and the GUI's own per-thread counters are kept per stack (ZStackLocal).
//
// Each stack is 8 MB of address space with a guard page below it; only the
// pages a fiber touches are memory. A fiber set aside for good (abandoned,
// forsaken, or still suspended at the set's end) keeps only the pages its
// frames lie in. Switches tell AddressSanitizer and
// ThreadSanitizer (their fiber interfaces) where each stack is.
//
// Under the user-interface lock, which the caller holds.
#pragma once

#include <atomic>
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
  // Idle fibers end and their stacks go. A fiber still suspended (its
  // thread never came back to unwind it) is left as it is: its frames are
  // never resumed, the pages of its frames kept.
  ~ZGuiFibers();
  ZGuiFibers(const ZGuiFibers&) = delete;
  ZGuiFibers& operator=(const ZGuiFibers&) = delete;

  // One fiber: opaque outside this class's source.
  struct Fiber;

  bool Run(std::function<void()> work);
  void ResumeSuspended();
  bool ResumeFiber(Fiber* fiber);
  bool Forsake(Fiber* fiber);
  static void Suspend();
  static void Abandon();
  static bool OnFiber();
  static Fiber* Current();
  static uint64_t WorkOf(const Fiber& fiber);
  bool RunsElsewhere() const;
  static bool InStacklessWork();
  static void RefuseStacks(bool refuse) { refuseStacks_.store(refuse, std::memory_order_relaxed); }
  // The fibers suspended on the calling thread.
  int32_t SuspendedCount() const;
  // The fibers made and not ended (idle, running or suspended).
  int32_t FiberCount() const { return static_cast<int32_t>(fibers_.size()); }

  // The slot of a stack-local value: the running fiber's, or the calling
  // thread's own stack's. Slots are handed out once (ZStackLocal).
  static intptr_t& StackLocal(int32_t slot);
  static int32_t NewStackLocal();

 private:
  static inline std::atomic<bool> refuseStacks_{false};
  void Resume(Fiber& fiber);
  // The fiber resumed when it is suspended on the calling thread.
  bool GoOn(Fiber& fiber);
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
