/*
 * Runs ZWorkerPool and ZWorkerTask on real threads and checks running order, task states,
 * chaining, cancelling, failures, stopping and the two shared framework pools. Where order or
 * state matters, a test first parks the workers in BlockerTask objects, queues its tasks while
 * nothing can take them, then frees a worker and compares the log. Flags that a test and a worker
 * touch at the same time are atomic; plain task fields are set before Submit or read after Wait.
 * Tasks belong to the test, so each must have left the pool before it goes out of scope.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include "core/ZException.h"
#include "core/ZSystemInfo.h"
#include "system/ZFrameworkWorkerPools.h"
#include "system/ZWorkerPool.h"

namespace worker_pool_test {

namespace {

// Fixed so that tests can fill the pool exactly, or leave one worker free by submitting kWorkers -
// 1 blockers.
constexpr int32_t kWorkers = 8;

// Has no timeout: a condition that never comes true shows as a hanging test, not as a failed
// expectation.
template <typename Done>
void YieldUntil(Done done) {
  while (!done()) std::this_thread::yield();
}

// The order in which tasks ran, by name.
class RunLog {
 public:
  void Add(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    names_.push_back(name);
  }
  // Returns a copy made under the lock, so the caller can compare it while workers go on
  // appending.
  std::vector<std::string> Names() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return names_;
  }
  size_t Size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return names_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> names_;
};

// A task that logs its name and can be held inside its work.
class LogTask : public ZWorkerTask {
 public:
  LogTask(RunLog* log, std::string name) : log_(log), name_(std::move(name)) {}

  void Execute(ZWorkerPool* pool, ZWorkerThread* worker) override {
    lastPool = pool;
    lastWorker = worker;
    sawItselfCurrent = worker && worker->CurrentTask() == this;
    // The log may be null, for tests that only count runs or look at the state.
    if (log_) log_->Add(name_);
    // Counted on entry, before the hold: a held task already shows runs and entered as 1, so a
    // test can wait on entered to know that the work has begun.
    runs.fetch_add(1);
    entered.fetch_add(1);
    YieldUntil([this] { return !hold.load(); });
  }

  // Set it before Submit, or the task may be through before the test looks. A later run finds it
  // cleared and passes straight on.
  std::atomic<bool> hold{false};
  std::atomic<int> runs{0};
  std::atomic<int> entered{0};
  // This and the next two fields are not atomic. The worker writes them during Execute, so read
  // them only after Wait has returned.
  ZWorkerPool* lastPool = nullptr;
  ZWorkerThread* lastWorker = nullptr;
  bool sawItselfCurrent = false;

 private:
  // Not owned; the log has to outlive every run of the task.
  RunLog* log_;
  std::string name_;
};

// Occupies a worker until released, or until its worker is asked to stop.
class BlockerTask : public ZWorkerTask {
 public:
  void Execute(ZWorkerPool*, ZWorkerThread* worker) override {
    started.store(true);
    // The worker is asked only when untilStopped is set; otherwise release alone ends the task,
    // and stopping the pool would wait for it.
    YieldUntil([&] { return release.load() || (untilStopped && worker->IsStopRequested()); });
  }
  std::atomic<bool> started{false};
  std::atomic<bool> release{false};
  // Not atomic, so set it before Submit; the worker reads it while it spins.
  bool untilStopped = false;
};

// Fails on every run, in a chosen way. A ZException ends up in the task's ErrorText, while the
// other two kinds go to the report observer.
class ThrowingTask : public ZWorkerTask {
 public:
  enum Kind { kZException, kStd, kInt };
  explicit ThrowingTask(Kind kind) : kind_(kind) {}
  void Execute(ZWorkerPool*, ZWorkerThread*) override {
    // fetch_add returns the old value, so the first run gets 1. The number picks the message,
    // which lets a test tell the texts of two runs apart.
    const int run = runs.fetch_add(1) + 1;
    switch (kind_) {
      case kZException:
        throw ZException(ZString(run == 1 ? "first failure" : "second failure"));
      case kStd:
        throw std::runtime_error("not ours");
      case kInt:
        // An int has no std::exception base, so a handler for that type alone would not catch it.
        throw 17;
    }
  }
  std::atomic<int> runs{0};

 private:
  Kind kind_;
};

// The pool is a member of the fixture and so outlives the locals of a test body. A test must not
// leave its own tasks queued or running when it returns, since the pool is destroyed after them.
class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override { pool_.SetThreadCount(kWorkers); }

  // Occupies every worker; returns the blockers once all are running.
  std::vector<std::unique_ptr<BlockerTask>> BlockAll(bool untilStopped = false) {
    std::vector<std::unique_ptr<BlockerTask>> blockers;
    for (int i = 0; i < pool_.ThreadCount(); ++i) {
      blockers.push_back(std::make_unique<BlockerTask>());
      blockers.back()->untilStopped = untilStopped;
      // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
      // used in a function that returns one.
      EXPECT_TRUE(pool_.Submit(blockers.back().get(), 4, false));
    }
    // A blocker that has started keeps its worker, so as many started blockers as workers means
    // none is free. It also means that no blocker is still counted in queue 4.
    for (auto& b : blockers) YieldUntil([&] { return b->started.load(); });
    return blockers;
  }
  static void ReleaseAll(std::vector<std::unique_ptr<BlockerTask>>& blockers) {
    // All are released before the first wait. Releasing one twice does no harm, so tests may free
    // blockers[0] earlier. The waits let the caller destroy the blockers afterwards.
    for (auto& b : blockers) b->release = true;
    for (auto& b : blockers) b->Wait(false);
  }

  ZWorkerPool pool_;
};

TEST(WorkerPoolCountTest, AutomaticCountIsHardwareThreadsButAtLeastEight) {
  ZWorkerPool pool;
  EXPECT_EQ(pool.ThreadCount(), 0);
  EXPECT_EQ(pool.Priority(), ZThread::kPriorityNormal);
  pool.SetThreadCount(-1);
  // -1 asks for the automatic count: 4 hardware threads give 8 workers, 16 give 16.
  EXPECT_EQ(pool.ThreadCount(), std::max(GetHardwareConcurrency(), 8));
  pool.SetThreadCount(3);
  EXPECT_EQ(pool.ThreadCount(), 3);
  pool.Stop();
  EXPECT_EQ(pool.ThreadCount(), 0);
  pool.Stop();  // nothing to stop
}

TEST_F(PoolTest, SameCountKeepsTheWorkers) {
  BlockerTask blocker;
  ASSERT_TRUE(pool_.Submit(&blocker, 0, false));
  // The blocker has to be on a worker by now, as one that is only queued would not hold up a
  // replacement. It is released after the SetThreadCount call, so replacing the workers would hang
  // the test.
  YieldUntil([&] { return blocker.started.load(); });
  // Replacing the workers would wait for the blocker; keeping them returns.
  pool_.SetThreadCount(kWorkers);
  EXPECT_EQ(pool_.ThreadCount(), kWorkers);
  blocker.release = true;
  blocker.Wait(false);
}

TEST_F(PoolTest, TaskRunsOnAWorkerOfThePoolAndWaitSeesItsEffects) {
  RunLog log;
  LogTask task(&log, "a");
  EXPECT_EQ(task.State(), ZWorkerTask::kIdle);
  task.Wait(false);  // an idle task returns at once
  ASSERT_TRUE(pool_.Submit(&task, 0, false));
  task.Wait(false);
  EXPECT_EQ(task.State(), ZWorkerTask::kIdle);
  EXPECT_EQ(task.runs.load(), 1);
  EXPECT_EQ(task.lastPool, &pool_);
  // Fatal, because the next line dereferences the pointer.
  ASSERT_NE(task.lastWorker, nullptr);
  EXPECT_EQ(task.lastWorker->Pool(), &pool_);
  EXPECT_TRUE(task.sawItselfCurrent);
  EXPECT_TRUE(task.ErrorText().IsEmpty());

  // Again, waiting with long spins.
  ASSERT_TRUE(pool_.Submit(&task, 3, false));
  task.Wait(true);
  EXPECT_EQ(task.runs.load(), 2);
}

TEST_F(PoolTest, HigherQueuesFirstAndFirstInFirstOutWithinAQueue) {
  // With every worker held, all ten entries are in their queues before the first one is taken.
  auto blockers = BlockAll();
  RunLog log;
  struct Entry {
    const char* name;
    int32_t queue;
  };
  const Entry entries[] = {{"a0", 0}, {"b4", 4}, {"c1", 1}, {"d0", 0}, {"e4", 4},
                           {"f2", 2}, {"g3", 3}, {"h1", 1}, {"i4", 4}, {"j0", 0}};
  std::vector<std::unique_ptr<LogTask>> tasks;
  for (const Entry& e : entries) {
    tasks.push_back(std::make_unique<LogTask>(&log, e.name));
    ASSERT_TRUE(pool_.Submit(tasks.back().get(), e.queue, false));
  }
  EXPECT_EQ(pool_.QueuedCount(4), 3);
  EXPECT_EQ(pool_.QueuedCount(0), 3);
  EXPECT_EQ(pool_.QueuedCount(2), 1);
  // One worker at a time: the order of taking is the order of running.
  blockers[0]->release = true;
  for (auto& t : tasks) t->Wait(false);
  // Queue 4 is emptied first, in order of submission (b4, e4, i4), then g3, f2, c1 and h1, and
  // last a0, d0 and j0 from queue 0.
  EXPECT_EQ(log.Names(), (std::vector<std::string>{"b4", "e4", "i4", "g3", "f2", "c1", "h1", "a0", "d0", "j0"}));
  for (int32_t q = 0; q < ZWorkerPool::kQueueCount; ++q) EXPECT_EQ(pool_.QueuedCount(q), 0);
  ReleaseAll(blockers);
}

TEST_F(PoolTest, SubmittingAQueuedTaskAgainQueuesNothing) {
  auto blockers = BlockAll();
  RunLog log;
  LogTask task(&log, "t");
  EXPECT_TRUE(pool_.Submit(&task, 1, false));
  EXPECT_EQ(task.State(), ZWorkerTask::kQueued);
  EXPECT_FALSE(pool_.Submit(&task, 1, false));
  // Asking for a rerun makes no difference while the task is only queued: it is refused, and the
  // task stays in queue 1 instead of moving to 3.
  EXPECT_FALSE(pool_.Submit(&task, 3, true));
  EXPECT_EQ(pool_.QueuedCount(1), 1);
  EXPECT_EQ(pool_.QueuedCount(3), 0);
  ReleaseAll(blockers);
  task.Wait(false);
  EXPECT_EQ(task.runs.load(), 1);
}

TEST_F(PoolTest, QueueIndexOutsideTheFiveRaises) {
  LogTask task(nullptr, "t");
  // The nearest values on either side of the valid range 0 to 4.
  for (int32_t bad : {-1, 5}) {
    try {
      pool_.Submit(&task, bad, false);
      FAIL() << bad;
    } catch (const ZException& e) {
      EXPECT_EQ(e.Message().ToU16(), u"Index out of range.");
    }
  }
  // The failed calls left the task untouched. A null task, in contrast, is refused with false and
  // not with an exception.
  EXPECT_EQ(task.State(), ZWorkerTask::kIdle);
  EXPECT_FALSE(pool_.Submit(nullptr, 0, false));
}

// The run that was asked for while the task ran really happens, from queue
// 2 (after what waits there already, before lower queues), and a waiter
// returns only after it.
TEST_F(PoolTest, RerunOfARunningTaskRunsOnceMoreFromQueueTwo) {
  RunLog log;
  std::vector<std::unique_ptr<BlockerTask>> blockers;
  // Seven of the eight workers are held. The one left runs everything else in this test, which
  // makes the log order certain.
  for (int i = 0; i < kWorkers - 1; ++i) {
    blockers.push_back(std::make_unique<BlockerTask>());
    ASSERT_TRUE(pool_.Submit(blockers.back().get(), 4, false));
  }
  for (auto& b : blockers) YieldUntil([&] { return b->started.load(); });

  LogTask task(&log, "task");
  task.hold = true;
  ASSERT_TRUE(pool_.Submit(&task, 0, false));
  YieldUntil([&] { return task.entered.load() == 1; });
  EXPECT_EQ(task.State(), ZWorkerTask::kRunning);
  EXPECT_FALSE(pool_.Submit(&task, 0, false));
  EXPECT_TRUE(pool_.Submit(&task, 0, true));
  // A rerun is kept in the same single link as a chained task, pointing at the task itself. That
  // link is now taken, which is why the next request raises.
  EXPECT_EQ(task.NextTask(), &task);
  // A second rerun request while one is pending.
  EXPECT_THROW(pool_.Submit(&task, 0, true), ZException);

  LogTask high(&log, "high"), sameQueue(&log, "queue2"), low(&log, "low");
  // Queued while the task is still held, so all three are waiting before its rerun enters queue 2.
  ASSERT_TRUE(pool_.Submit(&low, 0, false));
  ASSERT_TRUE(pool_.Submit(&sameQueue, 2, false));
  ASSERT_TRUE(pool_.Submit(&high, 4, false));
  task.hold = false;
  task.Wait(false);
  EXPECT_EQ(task.runs.load(), 2);
  EXPECT_EQ(task.NextTask(), nullptr);
  low.Wait(false);
  // After the first run come high from queue 4, then queue2, which was in queue 2 before the
  // rerun, then the rerun, then low. The rerun was submitted with queue 0 and still passes low,
  // which waits there.
  EXPECT_EQ(log.Names(), (std::vector<std::string>{"task", "high", "queue2", "task", "low"}));
  ReleaseAll(blockers);
}

TEST_F(PoolTest, ChainedTaskIsQueuedWhenTheFirstHasRun) {
  RunLog log;
  LogTask first(&log, "first"), second(&log, "second");
  first.SetNextTask(&second);
  try {
    // The link holds one task, and setting it again raises even when the task is the same.
    first.SetNextTask(&second);
    FAIL();
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message().ToU16(), u"Next task already set.");
  }
  ASSERT_TRUE(pool_.Submit(&first, 0, false));
  first.Wait(false);
  // The chained task was queued before the first turned idle.
  second.Wait(false);
  EXPECT_EQ(log.Names(), (std::vector<std::string>{"first", "second"}));
  // The link is used up by the run, so submitting first again would not queue second again.
  EXPECT_EQ(first.NextTask(), nullptr);
}

TEST_F(PoolTest, CancelledTaskSkipsItsWorkAndDropsItsChain) {
  auto blockers = BlockAll();
  RunLog log;
  LogTask first(&log, "first"), second(&log, "second");
  first.SetNextTask(&second);
  first.Cancel();
  ASSERT_TRUE(pool_.Submit(&first, 0, false));
  EXPECT_FALSE(first.IsCancelled());  // submitting clears the flag
  // Cancelling counts only after Submit, here while the task waits in its queue.
  first.Cancel();
  // Frees one worker to take the cancelled task and turn it idle; the others stay held.
  blockers[0]->release = true;
  first.Wait(false);
  EXPECT_EQ(first.runs.load(), 0);
  EXPECT_EQ(first.NextTask(), nullptr);
  EXPECT_EQ(second.State(), ZWorkerTask::kIdle);
  EXPECT_EQ(log.Size(), 0u);
  ReleaseAll(blockers);
  // Submitted again it runs.
  ASSERT_TRUE(pool_.Submit(&first, 0, false));
  first.Wait(false);
  EXPECT_EQ(first.runs.load(), 1);
  EXPECT_EQ(second.runs.load(), 0);
}

// Catches reports for the lifetime of the object. The observer is a static function without an
// object, so the storage is static too and shared by all instances; keep only one alive at a time.
class ReportCollector {
 public:
  ReportCollector() {
    // Reports of an earlier test would otherwise still be in the static vector.
    Reports().clear();
    ZSetReportObserver(&Collect);
  }
  ~ReportCollector() { ZSetReportObserver(nullptr); }
  // Returns a copy and leaves the reports in place; the constructor is what empties them.
  static std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(Mutex());
    return Reports();
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex m;
    return m;
  }
  static std::vector<std::string>& Reports() {
    static std::vector<std::string> r;
    return r;
  }
  static void Collect(const ZString& report) {
    std::string text;
    // Narrowing each UTF-16 unit keeps ASCII text intact, which is enough for the expected report.
    for (char16_t c : report.ToU16()) text += static_cast<char>(c);
    std::lock_guard<std::mutex> lock(Mutex());
    Reports().push_back(text);
  }
};

TEST_F(PoolTest, ZExceptionsOfTheWorkAreCollectedInTheErrorText) {
  ReportCollector reports;
  ThrowingTask task(ThrowingTask::kZException);
  RunLog log;
  LogTask next(&log, "next");
  task.SetNextTask(&next);
  ASSERT_TRUE(pool_.Submit(&task, 0, false));
  task.Wait(false);
  EXPECT_EQ(task.ErrorText().ToU16(), u"first failure");
  // The task ended normally: its chain went on.
  next.Wait(false);
  EXPECT_EQ(next.runs.load(), 1);
  ASSERT_TRUE(pool_.Submit(&task, 1, false));
  task.Wait(false);
  // The text survives a new Submit: each failure is added after a line break until ClearErrorText
  // is called.
  EXPECT_EQ(task.ErrorText().ToU16(), u"first failure\nsecond failure");
  EXPECT_TRUE(ReportCollector::Take().empty());
  task.ClearErrorText();
  EXPECT_TRUE(task.ErrorText().IsEmpty());
}

// Whatever a task throws, it ends (Wait returns, it can run again) and its
// worker survives: more failing tasks than workers, then normal ones.
TEST_F(PoolTest, TaskThrowingAnythingElseIsReportedAndItsWorkerSurvives) {
  ReportCollector reports;
  std::vector<std::unique_ptr<ThrowingTask>> failing;
  // 16 failing tasks for 8 workers: if each throw cost a worker, the second half would never run
  // and the waits below would hang.
  for (int i = 0; i < 2 * kWorkers; ++i) {
    failing.push_back(std::make_unique<ThrowingTask>(i % 2 ? ThrowingTask::kStd : ThrowingTask::kInt));
    ASSERT_TRUE(pool_.Submit(failing.back().get(), 0, false));
  }
  for (auto& t : failing) {
    t->Wait(false);
    EXPECT_EQ(t->State(), ZWorkerTask::kIdle);
    EXPECT_EQ(t->runs.load(), 1);
    EXPECT_TRUE(t->ErrorText().IsEmpty());
  }
  const std::vector<std::string> seen = ReportCollector::Take();
  // One report for each task, already there when Wait returns, so reporting has to come before the
  // task turns idle.
  ASSERT_EQ(seen.size(), failing.size());
  for (const std::string& r : seen) EXPECT_EQ(r, "SYSTEM EXCEPTION! ZThreadProc");

  // Every worker is still there: all of them can be occupied at once.
  auto blockers = BlockAll();
  EXPECT_EQ(blockers.size(), size_t(kWorkers));
  ReleaseAll(blockers);
  ASSERT_TRUE(pool_.Submit(failing[0].get(), 0, false));
  failing[0]->Wait(false);
  EXPECT_EQ(failing[0]->runs.load(), 2);
}

// Stop waits for the running tasks; what is still queued stays queued, is
// not run, and runs once there are workers again.
TEST_F(PoolTest, StopLeavesQueuedTasksForLaterWorkers) {
  // These blockers end when their worker is asked to stop. Ordinary ones would keep Stop waiting,
  // as nobody releases them here.
  auto blockers = BlockAll(true);
  RunLog log;
  LogTask a(&log, "a"), b(&log, "b"), c(&log, "c");
  ASSERT_TRUE(pool_.Submit(&a, 0, false));
  ASSERT_TRUE(pool_.Submit(&b, 0, false));
  ASSERT_TRUE(pool_.Submit(&c, 3, false));
  pool_.Stop();
  EXPECT_EQ(pool_.ThreadCount(), 0);
  for (auto& blocker : blockers) EXPECT_EQ(blocker->State(), ZWorkerTask::kIdle);
  EXPECT_EQ(log.Size(), 0u);
  EXPECT_EQ(a.State(), ZWorkerTask::kQueued);
  EXPECT_EQ(pool_.QueuedCount(0), 2);
  EXPECT_EQ(pool_.QueuedCount(3), 1);

  // Submitting to a pool without workers queues too.
  LogTask d(&log, "d");
  ASSERT_TRUE(pool_.Submit(&d, 0, false));
  // A single worker makes the order certain: c from queue 3, then a, b and d from queue 0. As d is
  // last, waiting for it covers the others.
  pool_.SetThreadCount(1);
  d.Wait(false);
  EXPECT_EQ(log.Names(), (std::vector<std::string>{"c", "a", "b", "d"}));
}

TEST_F(PoolTest, UnlinkedTasksAreNotRunAndReturnToIdle) {
  // Without workers nothing can take the tasks before they are unlinked.
  pool_.Stop();
  RunLog log;
  LogTask a(&log, "a"), b(&log, "b");
  ASSERT_TRUE(pool_.Submit(&a, 0, false));
  ASSERT_TRUE(pool_.Submit(&b, 4, false));
  EXPECT_EQ(pool_.UnlinkQueuedTasks(), 2);
  EXPECT_EQ(pool_.QueuedCount(0), 0);
  EXPECT_EQ(pool_.QueuedCount(4), 0);
  // Would block if unlinking had left the task marked as queued.
  a.Wait(false);
  b.Wait(false);
  EXPECT_EQ(pool_.UnlinkQueuedTasks(), 0);
  pool_.SetThreadCount(2);
  // Nothing is left over from the unlinked tasks; they can run again.
  ASSERT_TRUE(pool_.Submit(&a, 0, false));
  a.Wait(false);
  EXPECT_EQ(log.Names(), (std::vector<std::string>{"a"}));
}

TEST_F(PoolTest, DestroyingAPoolWithQueuedTasksLeavesThemUnrun) {
  RunLog log;
  LogTask task(&log, "t");
  {
    // No count is set, so this pool has no workers and the task is still queued when the
    // destructor runs.
    ZWorkerPool pool;
    ASSERT_TRUE(pool.Submit(&task, 2, false));
  }
  EXPECT_EQ(task.State(), ZWorkerTask::kIdle);
  EXPECT_EQ(task.runs.load(), 0);
  {
    // The same task works in another pool, so it keeps no tie to the destroyed one.
    ZWorkerPool pool;
    pool.SetThreadCount(kWorkers);
    ASSERT_TRUE(pool.Submit(&task, 2, false));
    task.Wait(false);
  }
  EXPECT_EQ(task.runs.load(), 1);
}

class NiceTask : public ZWorkerTask {
 public:
  // On Linux this reads the nice value of the calling thread, here the worker.
  void Execute(ZWorkerPool*, ZWorkerThread*) override { nice = getpriority(PRIO_PROCESS, 0); }
  // Outside the nice range of -20 to 19, so a value that was never written cannot pass for a
  // result.
  std::atomic<int> nice{1000};
};

TEST_F(PoolTest, PoolPriorityReachesPresentAndLaterWorkers) {
  EXPECT_NO_THROW(pool_.SetPriority(ZThread::kPriorityHighest));  // refused quietly without privileges
  EXPECT_EQ(pool_.Priority(), ZThread::kPriorityHighest);
  pool_.SetPriority(0);
  NiceTask task;
  ASSERT_TRUE(pool_.Submit(&task, 0, false));
  task.Wait(false);
  // Pool priority 0 corresponds to nice 19, the weakest. This run is on a worker that existed
  // before the priority was set.
  EXPECT_EQ(task.nice.load(), 19);
  // A different count brings in new workers, which have to take the priority from the pool.
  pool_.SetThreadCount(2);
  ASSERT_TRUE(pool_.Submit(&task, 0, false));
  task.Wait(false);
  EXPECT_EQ(task.nice.load(), 19);
  EXPECT_THROW(pool_.SetPriority(7), ZException);
  // The rejected value did not replace the stored one.
  EXPECT_EQ(pool_.Priority(), 0);
}

// Many submitters at once, over all queues: every task ends idle and every
// accepted submission is run exactly once.
TEST_F(PoolTest, ConcurrentSubmittersAllGetTheirRuns) {
  constexpr int kSubmitters = 4, kTasks = 16, kRounds = 50;
  std::vector<std::unique_ptr<LogTask>> tasks;
  for (int i = 0; i < kSubmitters * kTasks; ++i) tasks.push_back(std::make_unique<LogTask>(nullptr, ""));
  std::atomic<int> accepted{0};
  std::vector<std::thread> submitters;
  for (int s = 0; s < kSubmitters; ++s) {
    submitters.emplace_back([&, s] {
      for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kTasks; ++i) {
          // Each submitter has its own slice of 16 tasks: submitter 2 with i = 3 uses task 35. No
          // task is ever submitted by two threads.
          LogTask* task = tasks[s * kTasks + i].get();
          // The queue shifts with each round: i = 4 in round 3 goes to queue 2.
          if (pool_.Submit(task, (i + round) % ZWorkerPool::kQueueCount, false)) accepted.fetch_add(1);
        }
        // All tasks of the slice are idle again before the next round, so no submission meets a
        // queued or running task and each one is accepted: 4 * 16 * 50 = 3200.
        for (int i = 0; i < kTasks; ++i) tasks[s * kTasks + i]->Wait(false);
      }
    });
  }
  for (std::thread& t : submitters) t.join();
  int runs = 0;
  for (auto& t : tasks) {
    EXPECT_EQ(t->State(), ZWorkerTask::kIdle);
    runs += t->runs.load();
  }
  EXPECT_EQ(runs, accepted.load());
  EXPECT_EQ(accepted.load(), kSubmitters * kTasks * kRounds);
}

TEST(FrameworkWorkerPoolsTest, TwoPoolsWithoutWorkersUntilACountIsSet) {
  ZWorkerPool& first = ZFrameworkWorkerPools::First();
  ZWorkerPool& second = ZFrameworkWorkerPools::Second();
  EXPECT_NE(&first, &second);
  EXPECT_EQ(&first, &ZFrameworkWorkerPools::First());
  // The pools are shared by the whole process, so this holds only if tests that ran before have
  // left them without workers.
  EXPECT_EQ(first.ThreadCount(), 0);
  EXPECT_EQ(second.ThreadCount(), 0);
  ZFrameworkWorkerPools::InitializeOnce();
  EXPECT_EQ(second.Priority(), ZThread::kPriorityHighest);
  EXPECT_EQ(first.Priority(), ZThread::kPriorityNormal);
}

TEST(FrameworkWorkerPoolsTest, ReleaseStopsWorkersAndUnlinksQueuedTasks) {
  ZWorkerPool& pool = ZFrameworkWorkerPools::First();
  pool.SetThreadCount(kWorkers);
  std::vector<std::unique_ptr<BlockerTask>> blockers;
  for (int i = 0; i < kWorkers; ++i) {
    blockers.push_back(std::make_unique<BlockerTask>());
    // Nobody sets release in this test; the stop request from ReleaseShared is what ends the
    // blockers.
    blockers.back()->untilStopped = true;
    ASSERT_TRUE(pool.Submit(blockers.back().get(), 4, false));
  }
  // A blocker still in its queue would be unlinked by the release instead of being stopped while
  // it runs.
  for (auto& b : blockers) YieldUntil([&] { return b->started.load(); });
  RunLog log;
  LogTask queued(&log, "queued");
  ASSERT_TRUE(pool.Submit(&queued, 0, false));

  ZFrameworkWorkerPools::ReleaseShared();
  EXPECT_EQ(pool.ThreadCount(), 0);
  EXPECT_EQ(pool.QueuedCount(0), 0);
  // Stop alone would leave the task queued; the release also unlinks it and so turns it idle
  // without running it.
  EXPECT_EQ(queued.State(), ZWorkerTask::kIdle);
  EXPECT_EQ(log.Size(), 0u);
  ZFrameworkWorkerPools::ReleaseShared();  // again: nothing to do

  // The pool starts again when a count is set.
  pool.SetThreadCount(2);
  ASSERT_TRUE(pool.Submit(&queued, 0, false));
  queued.Wait(false);
  EXPECT_EQ(log.Names(), (std::vector<std::string>{"queued"}));
  // Leaves the shared pool without workers for whatever test uses it next.
  ZFrameworkWorkerPools::ReleaseShared();
  EXPECT_EQ(pool.ThreadCount(), 0);
}

}  // namespace

}  // namespace worker_pool_test
