/*
 * Takes a thread wrapper through its life: constructed, created but held back, started, finished
 * and joined, with its events and priority. Test threads leave their traces in a record of mostly
 * atomic fields, and two flags in it can hold a thread inside Run or OnFinished while the test
 * looks at the state in between. Some tests call the thread procedure directly on their own
 * thread, which makes its return value visible. A report observer collects what is reported when
 * Run throws.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <thread>

#include "core/ZEvent.h"
#include "core/ZException.h"
#include "system/ZThread.h"

namespace thread_test {

namespace {

// Spins without a time limit, so a condition that is never met hangs the test instead of failing
// it. The condition has to read atomics or otherwise synchronized state.
template <typename Done>
void YieldUntil(Done done) {
  while (!done()) std::this_thread::yield();
}

// What the test threads record; owned by the test so that it outlives them.
struct Record {
  std::atomic<int> runs{0};
  std::atomic<int> finished{0};
  std::atomic<int> inFinish{0};
  std::atomic<int> prepared{0};
  // Starts at -1 to tell "Run has not looked yet" from a prepared value of 0.
  std::atomic<int> seenPrepared{-1};
  // 1000 lies outside the range of nice values, so any real value shows that Run stored one.
  std::atomic<int> nice{1000};
  // Both gates are open by default. A test that wants to hold the thread must close them before
  // Start, or the thread may already be past.
  std::atomic<bool> releaseRun{true};
  std::atomic<bool> releaseFinish{true};
  // Not atomic: Run writes it, and a test may read it only after Join.
  std::thread::id runThread;
};

class RecordingThread : public ZThread {
 public:
  enum Mode { kReturn, kUntilStopped, kRaiseZException, kRaiseOther };

  RecordingThread(Record& record, Mode mode, int32_t exitCode = 0)
      : record_(record), mode_(mode), exitCode_(exitCode) {}
  // Run and OnFinished use this object: it ends the thread itself.
  ~RecordingThread() override {
    // The base destructor would be too late, as the members and overrides of this class are gone
    // by then. The stop request comes first, since Join would otherwise wait forever for a thread
    // in kUntilStopped.
    RequestStop();
    Join();
  }

 protected:
  int32_t Run() override {
    record_.runThread = std::this_thread::get_id();
    record_.seenPrepared = record_.prepared.load();
    // On Linux a nice value belongs to a single thread and 0 means the caller, so it has to be
    // read here and not by the test.
    record_.nice = getpriority(PRIO_PROCESS, 0);
    // Counted after the fields above are stored, so a test that has seen the new count can rely on
    // them.
    record_.runs.fetch_add(1);
    YieldUntil([this] { return record_.releaseRun.load(); });
    switch (mode_) {
      case kUntilStopped:
        YieldUntil([this] { return IsStopRequested(); });
        break;
      case kRaiseZException:
        throw ZException(ZString("run failed"));
      case kRaiseOther:
        throw std::runtime_error("run failed");
      case kReturn:
        break;
    }
    return exitCode_;
  }
  void OnFinished() override {
    // While this gate is closed, Run has returned but the system thread is still alive.
    YieldUntil([this] { return record_.releaseFinish.load(); });
    record_.finished.fetch_add(1);
  }

 private:
  Record& record_;
  Mode mode_;
  int32_t exitCode_;
};

// Listens to a thread's events and keeps what it saw.
class ThreadListener : public ZEventReceiver {
 public:
  void OnStarted(ZThreadEventPayload* payload) {
    std::lock_guard<std::mutex> lock(mutex_);
    startedOn = std::this_thread::get_id();
    startedList = payload->list;
    startedThread = payload->thread;
    ++started;
  }
  void OnFinished(ZThreadEventPayload* payload) {
    std::lock_guard<std::mutex> lock(mutex_);
    finishedList = payload->list;
    finishedThread = payload->thread;
    ++finished;
  }

  std::mutex mutex_;
  int started = 0, finished = 0;
  std::thread::id startedOn;
  // Starts as a non-null marker that is not dereferenced. The started event is expected to deliver
  // null, which a null start value could not tell from no delivery.
  ZPendingEventList* startedList = reinterpret_cast<ZPendingEventList*>(1);
  ZPendingEventList* finishedList = nullptr;
  ZThread* startedThread = nullptr;
  ZThread* finishedThread = nullptr;
};

// The observer is a plain function without state of its own, so the text is global. The lock is
// needed because reports can come from another thread.
std::mutex gReportsMutex;
std::string gReports;

void CollectReport(const ZString& report) {
  std::lock_guard<std::mutex> lock(gReportsMutex);
  // Narrowing is enough for the ASCII reports expected here.
  for (char16_t c : report.ToU16()) gReports += static_cast<char>(c);
  // The separator ends each report, so two equal ones can be told from one.
  gReports += '|';
}

class ThreadReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gReports.clear();
    ZSetReportObserver(&CollectReport);
  }
  // Without this, reports raised in later tests would still go to this collector.
  void TearDown() override { ZSetReportObserver(nullptr); }
  static std::string Reports() {
    std::lock_guard<std::mutex> lock(gReportsMutex);
    return gReports;
  }
};

TEST(ThreadTest, ConstructedWithoutSystemThread) {
  Record record;
  RecordingThread thread(record, RecordingThread::kReturn);
  EXPECT_FALSE(thread.HasSystemThread());
  EXPECT_EQ(thread.State(), ZThread::kNotRunning);
  EXPECT_EQ(thread.StopRequest(), 0);
  EXPECT_EQ(thread.EventTarget(), nullptr);
  thread.Join();  // nothing to wait for
  EXPECT_EQ(record.runs.load(), 0);
}

TEST(ThreadTest, CreatedThreadWaitsBehindItsGate) {
  Record record;
  RecordingThread thread(record, RecordingThread::kReturn, 5);
  thread.Create();
  EXPECT_TRUE(thread.HasSystemThread());
  EXPECT_EQ(thread.State(), ZThread::kNotRunning);
  thread.Create();  // a second call keeps the one system thread
  // Set after the system thread exists. If Create let Run begin at once, Run could see 0 instead
  // of 7.
  record.prepared = 7;
  thread.Start();
  // Wait for the exit code before joining: Join sets the state back to kNotRunning, and the 5
  // would be lost.
  YieldUntil([&] { return thread.State() == 5; });
  // Run saw what was prepared between Create and Start.
  EXPECT_EQ(record.seenPrepared.load(), 7);
  thread.Join();
  EXPECT_EQ(record.runs.load(), 1);
  EXPECT_EQ(record.finished.load(), 1);
  EXPECT_FALSE(thread.HasSystemThread());
  EXPECT_EQ(thread.State(), ZThread::kNotRunning);
}

TEST(ThreadTest, ThreadNeverStartedEndsWithoutRunning) {
  Record record;
  {
    RecordingThread thread(record, RecordingThread::kReturn);
    // The thread waits for a start that does not come, so the destructor's stop and join have to
    // get it out without entering Run.
    thread.Create();
  }
  EXPECT_EQ(record.runs.load(), 0);
  EXPECT_EQ(record.finished.load(), 0);

  RecordingThread thread(record, RecordingThread::kReturn);
  thread.SetPriority(ZThread::kPriorityNormal);  // creates it, suspended
  EXPECT_TRUE(thread.HasSystemThread());
  thread.Join();
  EXPECT_FALSE(thread.HasSystemThread());
  EXPECT_EQ(record.runs.load(), 0);
  EXPECT_EQ(thread.StopRequest(), 0);
}

TEST(ThreadTest, StateIsRunningUntilRunReturnsThenTheExitCode) {
  Record record;
  // Holds Run before it returns, so that the running state can be observed without a race.
  record.releaseRun = false;
  RecordingThread thread(record, RecordingThread::kReturn, 42);
  thread.Start();
  YieldUntil([&] { return record.runs.load() == 1; });
  EXPECT_TRUE(thread.IsRunning());
  // Starting again while it runs leaves it alone.
  thread.Start();
  record.releaseRun = true;
  YieldUntil([&] { return thread.State() == 42; });
  EXPECT_FALSE(thread.IsRunning());
  thread.Join();
  EXPECT_EQ(record.runs.load(), 1);
  EXPECT_EQ(thread.State(), ZThread::kNotRunning);

  // Once joined, a new start runs it again on a new system thread.
  thread.Start();
  YieldUntil([&] { return thread.State() == 42; });
  thread.Join();
  EXPECT_EQ(record.runs.load(), 2);
}

TEST(ThreadTest, StopRequestEndsACooperatingRun) {
  Record record;
  RecordingThread thread(record, RecordingThread::kUntilStopped, 3);
  thread.Start();
  YieldUntil([&] { return record.runs.load() == 1; });
  EXPECT_FALSE(thread.IsStopRequested());
  thread.RequestStop();
  EXPECT_EQ(thread.StopRequest(), 1);
  thread.Join();
  EXPECT_EQ(record.finished.load(), 1);
  // Join clears the request; a leftover one would make the next start return without running.
  EXPECT_EQ(thread.StopRequest(), 0);
}

// The base destructor waits for the system thread even when Run has
// returned and the thread is still in OnFinished; the object is freed only
// afterwards (a sanitizer build sees any later access).
TEST(ThreadTest, BaseDestructorJoinsAThreadStillFinishing) {
  Record record;
  record.releaseFinish = false;
  // Nothing of the derived part is touched once Run has returned: the
  // object is being destroyed meanwhile.
  static Record* finishing;
  // A member function of a local class cannot use the automatic variables of the enclosing
  // function, so the record is reached through a static pointer.
  finishing = &record;
  struct Plain : ZThread {
    int32_t Run() override { return 9; }
    void OnFinished() override {
      finishing->inFinish.fetch_add(1);
      YieldUntil([] { return finishing->releaseFinish.load(); });
      finishing->finished.fetch_add(1);
    }
  };
  ZPendingEventList target;
  Plain* thread = new Plain();
  thread->SetEventTarget(&target);
  ThreadListener listener;
  thread->FinishedEvent().AddListener(&listener, &ThreadListener::OnFinished);
  thread->Start();
  // Both conditions matter: state 9 shows that Run has returned, and the counter shows that the
  // thread is held in OnFinished.
  YieldUntil([&] { return thread->State() == 9 && record.inFinish.load() == 1; });
  // This thread is about to block in the delete, so another one has to open the gate. The yields
  // give the destructor time to be waiting already.
  std::thread releaser([&] {
    for (int i = 0; i < 100; ++i) std::this_thread::yield();
    record.releaseFinish = true;
  });
  delete thread;
  // OnFinished counts after the gate opens, so a 1 here proves that the delete waited for it.
  EXPECT_EQ(record.finished.load(), 1);
  releaser.join();
  // The event went with its thread; nothing is left to deliver.
  EXPECT_EQ(target.Count(), 0);
  target.ExecuteAll();
  EXPECT_EQ(listener.finished, 0);
}

TEST(ThreadTest, StartedEventFiresOnTheThreadAndFinishedEventIsQueued) {
  Record record;
  ZPendingEventList target;
  ThreadListener listener;
  RecordingThread thread(record, RecordingThread::kReturn, 1);
  thread.StartedEvent().AddListener(&listener, &ThreadListener::OnStarted);
  thread.FinishedEvent().AddListener(&listener, &ThreadListener::OnFinished);
  thread.SetEventTarget(&target);
  thread.Start();
  YieldUntil([&] { return thread.State() == 1; });
  // The state turns 1 before OnFinished and the queueing are done; joining makes sure that the
  // event is in the list before it is counted.
  thread.Join();

  EXPECT_EQ(listener.started, 1);
  EXPECT_EQ(listener.startedOn, record.runThread);
  EXPECT_NE(listener.startedOn, std::this_thread::get_id());
  // A null list marks direct delivery on the new thread, in contrast to the finished event, which
  // carries the list that ran it.
  EXPECT_EQ(listener.startedList, nullptr);
  EXPECT_EQ(listener.startedThread, &thread);

  // Delivered only when the target list runs, on the thread running it.
  EXPECT_EQ(listener.finished, 0);
  EXPECT_EQ(target.Count(), 1);
  target.ExecuteAll();
  EXPECT_EQ(listener.finished, 1);
  EXPECT_EQ(listener.finishedList, &target);
  EXPECT_EQ(listener.finishedThread, &thread);
}

TEST(ThreadTest, WithoutEventTargetNothingIsQueued) {
  Record record;
  ThreadListener listener;
  RecordingThread thread(record, RecordingThread::kReturn);
  thread.FinishedEvent().AddListener(&listener, &ThreadListener::OnFinished);
  thread.Start();
  thread.Join();
  EXPECT_EQ(record.finished.load(), 1);
  // A listener is connected and the thread did finish, but without a target list the event is
  // dropped rather than kept.
  EXPECT_EQ(thread.FinishedEvent().PendingCount(), 0);
}

TEST(ThreadTest, PriorityIsAppliedOrQuietlyRefused) {
  Record record;
  RecordingThread idle(record, RecordingThread::kReturn);
  idle.SetPriority(0);  // lowering is always allowed
  idle.Start();
  idle.Join();
  // Priority 0 maps to nice 19, the weakest on Linux.
  EXPECT_EQ(record.nice.load(), 19);

  // Raising needs privileges a normal user lacks: no error either way.
  RecordingThread critical(record, RecordingThread::kReturn);
  EXPECT_NO_THROW(critical.SetPriority(6));
  EXPECT_NO_THROW(critical.SetPriority(5));
  critical.Start();
  critical.Join();
  // Both threads share one record, so this counts the run of `idle` too and shows that the refused
  // priority did not stop `critical`.
  EXPECT_EQ(record.runs.load(), 2);

  // The values just outside the accepted range 0 to 6.
  for (int32_t bad : {-1, 7}) {
    try {
      critical.SetPriority(bad);
      FAIL() << bad;
    } catch (const ZException& e) {
      EXPECT_EQ(e.Message().ToU16(), u"Could not set thread priority.");
      EXPECT_EQ(e.Code(), 0);
    }
  }
}

TEST(ThreadProcTest, ReturnsAtOnceForNullOrAStopRequest) {
  EXPECT_EQ(ZThreadProc(nullptr), 0);
  Record record;
  RecordingThread thread(record, RecordingThread::kReturn, 4);
  // With the request already pending, the procedure returns 0 rather than the exit code 4, and
  // skips OnFinished as well as Run.
  thread.RequestStop();
  EXPECT_EQ(ZThreadProc(&thread), 0);
  EXPECT_EQ(record.runs.load(), 0);
  EXPECT_EQ(record.finished.load(), 0);
}

TEST(ThreadProcTest, ReturnsRunsResultAndStoresIt) {
  Record record;
  RecordingThread thread(record, RecordingThread::kReturn, 4);
  // Runs on the test's own thread, so the gates of the record must be open; nobody else could open
  // them.
  EXPECT_EQ(ZThreadProc(&thread), 4);
  EXPECT_EQ(thread.State(), 4);
  EXPECT_EQ(record.finished.load(), 1);
}

TEST_F(ThreadReportTest, ZExceptionFromRunGivesMinusOneQuietly) {
  Record record;
  ZPendingEventList target;
  ThreadListener listener;
  RecordingThread thread(record, RecordingThread::kRaiseZException, 4);
  thread.FinishedEvent().AddListener(&listener, &ThreadListener::OnFinished);
  thread.SetEventTarget(&target);
  // The exception replaces the exit code 4 with -1 as the return value.
  EXPECT_EQ(ZThreadProc(&thread), -1);
  // The state keeps what it had; OnFinished and the finished event follow.
  EXPECT_EQ(thread.State(), ZThread::kNotRunning);
  EXPECT_EQ(record.finished.load(), 1);
  EXPECT_EQ(target.Count(), 1);
  EXPECT_EQ(Reports(), "");
}

TEST_F(ThreadReportTest, OtherExceptionFromRunIsReported) {
  Record record;
  RecordingThread thread(record, RecordingThread::kRaiseOther, 4);
  EXPECT_EQ(ZThreadProc(&thread), -1);
  // Unlike after a ZException, OnFinished is skipped here and a report is made instead.
  EXPECT_EQ(record.finished.load(), 0);
  EXPECT_EQ(Reports(), "SYSTEM EXCEPTION! ZThreadProc|");

  // The same on a real thread, which is still joined normally.
  Record second;
  RecordingThread running(second, RecordingThread::kRaiseOther);
  running.Start();
  running.Join();
  EXPECT_EQ(second.runs.load(), 1);
  // The text has gathered since SetUp: one report from the direct call and one from the real
  // thread, read after Join so that the second is complete.
  EXPECT_EQ(Reports(), "SYSTEM EXCEPTION! ZThreadProc|SYSTEM EXCEPTION! ZThreadProc|");
}

}  // namespace

}  // namespace thread_test
