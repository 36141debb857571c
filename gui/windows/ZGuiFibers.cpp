// The GUI's fibers on the C library's contexts (makecontext, swapcontext):
// each switch saves and restores the registers and the signal mask, one
// system call, a few microseconds at most at a host's 40 calls a second.
#include "gui/windows/ZGuiFibers.h"

#include <cxxabi.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "core/ZException.h"
#include "core/ZLock.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOLMERION_FIBERS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOLMERION_FIBERS_ASAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define SOLMERION_FIBERS_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SOLMERION_FIBERS_TSAN 1
#endif
#endif
#if SOLMERION_FIBERS_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#endif
#if SOLMERION_FIBERS_TSAN
#include <sanitizer/tsan_interface.h>
#endif

struct ZGuiFibers::Fiber {
  // The C++ runtime's per-thread exception state (libstdc++'s
  // __cxa_eh_globals on x86-64): the chain of exceptions being handled and
  // the count of those in flight. A fiber suspended in a catch block keeps
  // its exception apart from the thread's and from other fibers'.
  struct ExceptionState {
    void* caught = nullptr;
    unsigned int uncaught = 0;
  };
  // kAbandoned: given up by its own work (ZGuiFibers::Abandon), never
  // resumed.
  enum class State { kIdle, kRunning, kSuspended, kAbandoned, kEnded };

  ZCriticalSection* lock = nullptr;
  ucontext_t context{};  // where the fiber goes on
  ucontext_t back{};     // where the code that resumed it goes on
  void* mapping = nullptr;
  size_t mappingBytes = 0;
  void* stackBottom = nullptr;  // the usable stack, above the guard page
  size_t stackBytes = 0;
  std::function<void()> work;
  uint64_t workNumber = 0;
  State state = State::kIdle;
  bool quit = false;
  // What the fiber is once it has left (its state stays kRunning until the
  // code that resumed it has the lock back and says so), the thread its
  // work runs on (from Run until the work ends: only that thread resumes
  // it), the fiber that resumed it (null: a thread's own stack), and the
  // levels of the lock the fiber holds while set aside (left).
  State leaving = State::kIdle;
  int64_t thread = 0;
  Fiber* resumer = nullptr;
  int32_t heldLevels = 0;
  ExceptionState exceptions;
  ExceptionState resumerExceptions;
  intptr_t locals[kStackLocals] = {};
  // The sanitizers' records: AddressSanitizer's fake stack of the fiber
  // while it is switched out and the stack of the code that resumed it;
  // ThreadSanitizer's fiber and the resumer's.
  void* fakeStack = nullptr;
  const void* resumerBottom = nullptr;
  size_t resumerBytes = 0;
  void* tsanFiber = nullptr;
  void* tsanResumer = nullptr;
};

namespace {

thread_local ZGuiFibers::Fiber* tCurrent = nullptr;
thread_local intptr_t tThreadLocals[ZGuiFibers::kStackLocals] = {};
// Raised while a work runs on the caller's own stack because no fiber
// stack could be had (Run).
thread_local int32_t tStacklessWorks = 0;
constinit std::atomic<int32_t> gNextLocal{0};

// The thread-local accesses of the switches, each a call of its own that
// no compiler folds into its caller or merges with another (the empty
// volatile statement has effects it cannot see): an idle fiber (no work's
// frames, only Start's) may take its next work on another thread, and its
// switches then reach that thread's storage.
__attribute__((noinline)) ZGuiFibers::Fiber* CurrentFiber() {
  asm volatile("");
  return tCurrent;
}

__attribute__((noinline)) void SetCurrentFiber(ZGuiFibers::Fiber* fiber) {
  asm volatile("");
  tCurrent = fiber;
}

using ExceptionState = ZGuiFibers::Fiber::ExceptionState;

__attribute__((noinline)) void ExchangeExceptions(ExceptionState& save, const ExceptionState& load) {
  asm volatile("");
  auto* live = reinterpret_cast<ExceptionState*>(abi::__cxa_get_globals());
  save = *live;
  *live = load;
}

// The sanitizers told of a switch, before it (to the stack given) and after
// it (back on the stack that left; the stack it came from is recorded).
void BeforeSwitch(void** fakeStack, const void* bottom, size_t bytes, void* tsanTarget) {
#if SOLMERION_FIBERS_ASAN
  __sanitizer_start_switch_fiber(fakeStack, bottom, bytes);
#else
  static_cast<void>(fakeStack);
  static_cast<void>(bottom);
  static_cast<void>(bytes);
#endif
#if SOLMERION_FIBERS_TSAN
  __tsan_switch_to_fiber(tsanTarget, 0);
#else
  static_cast<void>(tsanTarget);
#endif
}

void AfterSwitch(void* fakeStack, const void** fromBottom, size_t* fromBytes) {
#if SOLMERION_FIBERS_ASAN
  __sanitizer_finish_switch_fiber(fakeStack, fromBottom, fromBytes);
#else
  static_cast<void>(fakeStack);
  static_cast<void>(fromBottom);
  static_cast<void>(fromBytes);
#endif
}

void* CurrentTsanFiber() {
#if SOLMERION_FIBERS_TSAN
  return __tsan_get_current_fiber();
#else
  return nullptr;
#endif
}

// A stack whose frames never run again keeps only the pages they lie in
// (from a page below its saved stack pointer up; a few kilobytes as a
// rule): the rest of its address space, the guard page with it, goes back
// to the system, since nothing grows into it any more. What the frames
// point to stays theirs: LeakSanitizer scans the kept pages as a root, as
// it scans a live thread's stack.
void KeepOnlyTheFrames(ZGuiFibers::Fiber& fiber) {
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<uintptr_t>(fiber.mapping);
  const auto top = reinterpret_cast<uintptr_t>(fiber.stackBottom) + fiber.stackBytes;
  const auto sp = static_cast<uintptr_t>(fiber.context.uc_mcontext.gregs[REG_RSP]);
  const uintptr_t keep = sp > start + 2 * page && sp <= top ? (sp & ~(page - 1)) - page : start;
  if (keep > start) {
#if SOLMERION_FIBERS_ASAN
    __asan_unpoison_memory_region(fiber.mapping, keep - start);
#endif
    munmap(fiber.mapping, keep - start);
    fiber.mapping = reinterpret_cast<void*>(keep);
    fiber.mappingBytes = top - keep;
    fiber.stackBottom = fiber.mapping;
    fiber.stackBytes = fiber.mappingBytes;
  }
#if SOLMERION_FIBERS_ASAN
  __lsan_register_root_region(fiber.stackBottom, fiber.stackBytes);
#endif
}

}  // namespace

ZGuiFibers::ZGuiFibers(ZCriticalSection& lock) : lock_(lock) {}

ZGuiFibers::~ZGuiFibers() {
  // The fibers whose frames are never resumed (abandoned, or suspended
  // where a teardown could not unwind them): their records and the pages
  // of their frames stay, unused, listed here for the process's life.
  // Made only when one is kept: a module unloaded after the usual teardown
  // leaves nothing behind that the leak check could find unreachable.
  static std::vector<Fiber*>* kept = nullptr;
  for (std::unique_ptr<Fiber>& fiber : fibers_) {
    if (fiber->state == Fiber::State::kIdle) {
      End(*fiber);
      continue;
    }
    if (fiber->state != Fiber::State::kAbandoned) KeepOnlyTheFrames(*fiber);
    if (kept == nullptr) kept = new std::vector<Fiber*>;
    kept->push_back(fiber.release());
  }
}

bool ZGuiFibers::OnFiber() { return CurrentFiber() != nullptr; }

__attribute__((noinline)) intptr_t& ZGuiFibers::StackLocal(int32_t slot) {
  Fiber* fiber = CurrentFiber();
  return fiber != nullptr ? fiber->locals[slot] : tThreadLocals[slot];
}

int32_t ZGuiFibers::NewStackLocal() {
  const int32_t slot = gNextLocal.fetch_add(1, std::memory_order_relaxed);
  // A fixed few: more is a build's mistake, found at its first start.
  if (slot >= kStackLocals) std::abort();
  return slot;
}

ZGuiFibers::Fiber* ZGuiFibers::Current() { return CurrentFiber(); }

uint64_t ZGuiFibers::WorkOf(const Fiber& fiber) { return fiber.workNumber; }

bool ZGuiFibers::RunsElsewhere() const {
  const auto self = static_cast<int64_t>(gettid());
  return std::any_of(fibers_.begin(), fibers_.end(), [self](const auto& f) {
    return f->state == Fiber::State::kRunning && f->thread != self;
  });
}

bool ZGuiFibers::InStacklessWork() { return tStacklessWorks > 0; }

int32_t ZGuiFibers::SuspendedCount() const {
  const auto self = static_cast<int64_t>(gettid());
  return static_cast<int32_t>(std::count_if(fibers_.begin(), fibers_.end(), [self](const auto& f) {
    return f->state == Fiber::State::kSuspended && f->thread == self;
  }));
}

ZGuiFibers::Fiber* ZGuiFibers::IdleFiber() {
  if (refuseStacks_.load(std::memory_order_relaxed)) return nullptr;
  for (std::unique_ptr<Fiber>& fiber : fibers_)
    if (fiber->state == Fiber::State::kIdle) return fiber.get();
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  auto fiber = std::make_unique<Fiber>();
  fiber->lock = &lock_;
  fiber->mappingBytes = kStackBytes + page;
  void* mapping = mmap(nullptr, fiber->mappingBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;
  fiber->mapping = mapping;
  // The guard page below the stack: an overflow faults at once, never
  // writes into a neighbour.
  if (mprotect(mapping, page, PROT_NONE) != 0 || getcontext(&fiber->context) != 0) {
    munmap(mapping, fiber->mappingBytes);
    return nullptr;
  }
  fiber->stackBottom = static_cast<char*>(mapping) + page;
  fiber->stackBytes = kStackBytes;
  fiber->context.uc_stack.ss_sp = fiber->stackBottom;
  fiber->context.uc_stack.ss_size = fiber->stackBytes;
  fiber->context.uc_link = nullptr;
  const auto address = reinterpret_cast<uintptr_t>(fiber.get());
  makecontext(&fiber->context, reinterpret_cast<void (*)()>(&ZGuiFibers::Start), 2,
              static_cast<unsigned>(address >> 32), static_cast<unsigned>(address & 0xffffffffu));
#if SOLMERION_FIBERS_TSAN
  fiber->tsanFiber = __tsan_create_fiber(0);
#endif
  fibers_.push_back(std::move(fiber));
  return fibers_.back().get();
}

bool ZGuiFibers::Run(std::function<void()> work) {
  if (OnFiber()) {
    work();
    return true;
  }
  Fiber* fiber = IdleFiber();
  if (fiber == nullptr) {
    // No stack (the address space limited, strict overcommit): the work
    // runs here, and a modal window it opens fails to open rather than
    // holding the caller's thread in a nested loop (InStacklessWork).
    ++tStacklessWorks;
    struct Lower {
      ~Lower() { --tStacklessWorks; }
    } lower;
    work();
    return true;
  }
  fiber->work = std::move(work);
  ++fiber->workNumber;
  fiber->thread = static_cast<int64_t>(gettid());
  std::fill(std::begin(fiber->locals), std::end(fiber->locals), 0);
  Resume(*fiber);
  if (fiber->state == Fiber::State::kSuspended) {
    waiting_.push_back(fiber);
    return false;
  }
  Trim();
  return fiber->state != Fiber::State::kAbandoned;
}

void ZGuiFibers::ResumeSuspended() {
  // A copy: a work resumed may start others (they wait behind it).
  const std::vector<Fiber*> waiting = waiting_;
  for (size_t i = waiting.size(); i-- > 0;) GoOn(*waiting[i]);
  Trim();
}

bool ZGuiFibers::ResumeFiber(Fiber* fiber) {
  if (fiber == nullptr || std::find(waiting_.begin(), waiting_.end(), fiber) == waiting_.end()) return false;
  const bool resumed = GoOn(*fiber);
  Trim();
  return resumed;
}

bool ZGuiFibers::Forsake(Fiber* fiber) {
  if (fiber == nullptr || fiber->state != Fiber::State::kSuspended) return false;
  fiber->state = Fiber::State::kAbandoned;
  waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), fiber), waiting_.end());
  KeepOnlyTheFrames(*fiber);
  return true;
}

bool ZGuiFibers::GoOn(Fiber& fiber) {
  // Only the thread the work runs on: a frame may keep a thread-local's
  // address (errno's, a thread_local's) across the call that suspends it.
  if (fiber.state != Fiber::State::kSuspended || fiber.thread != static_cast<int64_t>(gettid())) return false;
  Resume(fiber);
  if (fiber.state != Fiber::State::kSuspended)
    waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), &fiber), waiting_.end());
  return true;
}

void ZGuiFibers::Suspend() {
  Fiber* fiber = CurrentFiber();
  if (fiber == nullptr) return;
  Leave(*fiber, static_cast<int>(Fiber::State::kSuspended));
}

void ZGuiFibers::Abandon() {
  Fiber* fiber = CurrentFiber();
  if (fiber == nullptr) return;
  Leave(*fiber, static_cast<int>(Fiber::State::kAbandoned));
  // Never resumed.
  std::abort();
}

// Each side of a switch holds only its own levels of the lock: the
// resuming code leaves all of its own before the switch and takes them back
// after it, the fiber takes its own back once it runs and leaves them
// before it goes. (ThreadSanitizer keeps a mutex's holder per fiber.) In
// between another thread's host call may get in, as between two steps of a
// loop nested in the host's call; a fiber stays kRunning until the code
// that resumed it has the lock again, so no other thread resumes it
// meanwhile.
void ZGuiFibers::Resume(Fiber& fiber) {
  fiber.resumer = CurrentFiber();
  fiber.tsanResumer = CurrentTsanFiber();
  fiber.state = Fiber::State::kRunning;
  ExchangeExceptions(fiber.resumerExceptions, fiber.exceptions);
  SetCurrentFiber(&fiber);
  const int32_t levels = lock_.ReleaseAll();
  void* fakeStack = nullptr;
  BeforeSwitch(&fakeStack, fiber.stackBottom, fiber.stackBytes, fiber.tsanFiber);
  swapcontext(&fiber.back, &fiber.context);
  AfterSwitch(fakeStack, nullptr, nullptr);
  lock_.TakeBack(levels);
  // Back from Leave: the fiber has set itself aside, ended its work or
  // ended.
  fiber.state = fiber.leaving;
  if (fiber.state == Fiber::State::kAbandoned) KeepOnlyTheFrames(fiber);
}

void ZGuiFibers::Leave(Fiber& fiber, int leaving) {
  fiber.leaving = static_cast<Fiber::State>(leaving);
  fiber.heldLevels = fiber.lock->ReleaseAll();
  ExchangeExceptions(fiber.exceptions, fiber.resumerExceptions);
  SetCurrentFiber(fiber.resumer);
  BeforeSwitch(&fiber.fakeStack, fiber.resumerBottom, fiber.resumerBytes, fiber.tsanResumer);
  swapcontext(&fiber.context, &fiber.back);
  // Resumed, on the thread the work runs on.
  AfterSwitch(fiber.fakeStack, &fiber.resumerBottom, &fiber.resumerBytes);
  TakeOwnLevels(fiber);
}

void ZGuiFibers::TakeOwnLevels(Fiber& fiber) {
  fiber.lock->TakeBack(fiber.heldLevels);
  fiber.heldLevels = 0;
}

void ZGuiFibers::Start(unsigned high, unsigned low) {
  Fiber* fiber = reinterpret_cast<Fiber*>(static_cast<uintptr_t>(high) << 32 | low);
  AfterSwitch(nullptr, &fiber->resumerBottom, &fiber->resumerBytes);
  while (!fiber->quit) {
    try {
      // Every work runs under the lock, as the host call that gave it.
      ZLockRefGuard ui(*fiber->lock);
      if (fiber->work) fiber->work();
    } catch (const ZException&) {
    } catch (...) {
      ZReportSystemException("ZGuiFibers::Run");
    }
    // The work's captures go here, on its own stack.
    fiber->work = nullptr;
    Leave(*fiber, static_cast<int>(Fiber::State::kIdle));
  }
  // The last switch: AddressSanitizer drops the fiber's fake stack.
  fiber->leaving = Fiber::State::kEnded;
  SetCurrentFiber(fiber->resumer);
  BeforeSwitch(nullptr, fiber->resumerBottom, fiber->resumerBytes, fiber->tsanResumer);
  setcontext(&fiber->back);
}

void ZGuiFibers::End(Fiber& fiber) {
  fiber.quit = true;
  Resume(fiber);
#if SOLMERION_FIBERS_TSAN
  __tsan_destroy_fiber(fiber.tsanFiber);
#endif
#if SOLMERION_FIBERS_ASAN
  // The stack's frames leave their marks in AddressSanitizer's shadow; the
  // address range may come back as other memory (a shared image segment).
  __asan_unpoison_memory_region(fiber.stackBottom, fiber.stackBytes);
#endif
  munmap(fiber.mapping, fiber.mappingBytes);
}

void ZGuiFibers::Trim() {
  size_t idle = 0;
  for (size_t i = 0; i < fibers_.size();) {
    Fiber& fiber = *fibers_[i];
    if (fiber.state == Fiber::State::kIdle && ++idle > kIdleKept) {
      End(fiber);
      fibers_.erase(fibers_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
}
