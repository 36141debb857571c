#include "system/ZThread.h"

#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

#include "core/ZException.h"

namespace {

// Nice values standing for idle, lowest, below normal, normal, above
// normal, highest and time critical.
constexpr int kNiceOfPriority[ZThread::kPriorityCount] = {19, 10, 5, 0, -5, -10, -20};

}  // namespace

ZThread::ZThread() = default;

ZThread::~ZThread() {
  if (HasSystemThread()) {
    RequestStop();
    Join();
  }
}

bool ZThread::HasSystemThread() const {
  ZLockRefGuard guard(lock_);
  return hasThread_;
}

void* ZThread::Entry(void* self) {
  ZThread* thread = static_cast<ZThread*>(self);
  {
    std::unique_lock<std::mutex> gate(thread->gateMutex_);
    thread->systemId_ = gettid();
    thread->gateChanged_.notify_all();
    thread->gateChanged_.wait(gate, [thread] { return thread->gateOpen_; });
  }
  const int32_t exit = ZThreadProc(thread);
  thread->procEnded_.store(true, std::memory_order_release);
  return reinterpret_cast<void*>(static_cast<intptr_t>(exit));
}

void ZThread::Create() {
  ZLockRefGuard guard(lock_);
  if (hasThread_) return;
  {
    std::lock_guard<std::mutex> gate(gateMutex_);
    gateOpen_ = false;
    systemId_ = 0;
  }
  procEnded_.store(false, std::memory_order_relaxed);
  if (pthread_create(&handle_, nullptr, &ZThread::Entry, this) != 0)
    throw ZException(ZString("Could not create system thread."));
  hasThread_ = true;
  // The id is needed to set the priority; the thread publishes it at once.
  std::unique_lock<std::mutex> gate(gateMutex_);
  gateChanged_.wait(gate, [this] { return systemId_ != 0; });
}

void ZThread::OpenGate() {
  {
    std::lock_guard<std::mutex> gate(gateMutex_);
    gateOpen_ = true;
  }
  gateChanged_.notify_all();
}

void ZThread::Start() {
  ZLockRefGuard guard(lock_);
  if (hasThread_) {
    std::lock_guard<std::mutex> gate(gateMutex_);
    if (gateOpen_) return;
  }
  state_.store(kRunning, std::memory_order_release);
  stopRequest_.store(0, std::memory_order_release);
  Create();
  state_.store(kRunning, std::memory_order_release);
  OpenGate();
}

void ZThread::SetPriority(int32_t index) {
  if (index < 0 || index >= kPriorityCount) throw ZException(ZString("Could not set thread priority."));
  ZLockRefGuard guard(lock_);
  Create();
  // A thread that has ended may have passed its id on; leave it alone.
  if (procEnded_.load(std::memory_order_acquire)) return;
  pid_t id;
  {
    std::lock_guard<std::mutex> gate(gateMutex_);
    id = systemId_;
  }
  if (setpriority(PRIO_PROCESS, static_cast<id_t>(id), kNiceOfPriority[index]) == 0) return;
  // Refused (a higher priority needs privileges) or already gone: the
  // thread keeps running at the priority it has.
  if (errno == EPERM || errno == EACCES || errno == ESRCH) return;
  throw ZException(ZString("Could not set thread priority."));
}

void ZThread::RequestStop() { stopRequest_.fetch_add(1, std::memory_order_acq_rel); }

void ZThread::Join() {
  std::lock_guard<std::mutex> joining(joinLock_);
  pthread_t handle;
  {
    ZLockRefGuard guard(lock_);
    if (!hasThread_) return;
    handle = handle_;
    std::lock_guard<std::mutex> gate(gateMutex_);
    if (!gateOpen_) {
      // Never started: let it pass its gate only to find the stop request.
      stopRequest_.fetch_add(1, std::memory_order_acq_rel);
      gateOpen_ = true;
      gateChanged_.notify_all();
    }
  }
  // Waited for outside the thread lock, so that a Run still setting its own
  // priority cannot hold its end up.
  if (pthread_equal(handle, pthread_self()))
    pthread_detach(handle);
  else
    pthread_join(handle, nullptr);
  ZLockRefGuard guard(lock_);
  hasThread_ = false;
  state_.store(kNotRunning, std::memory_order_release);
  stopRequest_.store(0, std::memory_order_release);
}

int32_t ZThread::Run() { return 0; }

void ZThread::OnFinished() {}

int32_t ZThreadProc(ZThread* thread) {
  if (!thread || thread->IsStopRequested()) return 0;
  int32_t exit = -1;
  try {
    try {
      ZThreadEventPayload started{nullptr, thread};
      thread->started_.ExecuteImmediately(&started);
      exit = thread->Run();
      thread->state_.store(exit, std::memory_order_release);
    } catch (const ZException&) {
      exit = -1;  // the state stays at running
    }
    try {
      thread->OnFinished();
      if (ZPendingEventList* target = thread->EventTarget()) {
        ZThreadEventPayload finished{target, thread};
        thread->finished_.ExecuteDeferred(target, &finished);
      }
    } catch (const ZException&) {
      exit = -1;
    }
  } catch (...) {
    ZReportSystemException("ZThreadProc");
    exit = -1;
  }
  return exit;
}
