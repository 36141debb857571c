#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZException.h"
#include "core/ZLock.h"

namespace event_test {

namespace {

struct TestPayload {
  ZPendingEventList* list;
  void* sender;
  int64_t tag;
  int64_t thread;
};
using TestEvent = ZEvent<TestPayload>;

std::vector<std::u16string> gReports;
void CaptureReport(const ZString& report) { gReports.push_back(report.ToU16()); }

// Logs name + tag for every payload it receives; the hook lets a test act
// from inside a delivery.
class Recorder : public ZEventReceiver {
 public:
  Recorder(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}

  void OnEvent(TestPayload* p) {
    log_->push_back(name_ + std::to_string(p->tag));
    lastPayload = p;
    lastList = p->list;
    if (hook) hook(p);
  }
  void OnZException(TestPayload* p) {
    OnEvent(p);
    throw ZException(ZString("listener failed"));
  }
  void OnOtherException(TestPayload* p) {
    OnEvent(p);
    throw std::runtime_error("listener failed");
  }

  std::function<void(TestPayload*)> hook;
  TestPayload* lastPayload = nullptr;
  ZPendingEventList* lastList = nullptr;

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

class EventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZGlobalLock::SetActive(true);
    gReports.clear();
    ZSetReportObserver(&CaptureReport);
  }
  void TearDown() override {
    ZSetReportObserver(nullptr);
    ZGlobalLock::SetActive(false);
  }

  bool Post(TestEvent& event, int64_t tag) {
    TestPayload p{nullptr, &event, tag, 0};
    return event.ExecuteDeferred(&list_, &p);
  }

  ZPendingEventList list_;
  std::vector<std::string> log_;
};

using Strings = std::vector<std::string>;

TEST_F(EventTest, DeferredWithoutListenersLeavesEverythingUntouched) {
  ZPendingEventList other;
  TestEvent event;
  TestPayload p{&other, &event, 1, 0};
  EXPECT_FALSE(event.ExecuteDeferred(&list_, &p));
  EXPECT_EQ(p.list, &other);
  EXPECT_EQ(event.PendingCount(), 0);
  EXPECT_EQ(list_.Count(), 0);

  // A listener that came and went leaves the event without listeners again.
  Recorder x(&log_, "x");
  event.AddListener(&x, &Recorder::OnEvent);
  event.DisconnectReceiver(&x);
  EXPECT_FALSE(event.ExecuteDeferred(&list_, &p));
  EXPECT_EQ(p.list, &other);
  EXPECT_EQ(list_.Count(), 0);
}

TEST_F(EventTest, ImmediateResultCountsListenersThatReturnNormally) {
  enum Kind { kReturns, kRaisesZException, kRaisesOther };
  struct Case {
    std::vector<Kind> listeners;
    bool result;
    size_t reports;
  };
  const Case cases[] = {
      {{}, false, 0},
      {{kRaisesZException}, false, 0},
      {{kRaisesZException, kReturns}, true, 0},
      {{kRaisesOther}, false, 1},
      {{kRaisesOther, kRaisesZException, kReturns}, true, 1},
      {{kReturns, kRaisesOther}, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listeners.size());
    log_.clear();
    gReports.clear();
    std::vector<std::unique_ptr<Recorder>> recorders;
    TestEvent event;
    Strings expected;
    for (Kind kind : c.listeners) {
      const std::string name(1, static_cast<char>('a' + recorders.size()));
      recorders.push_back(std::make_unique<Recorder>(&log_, name));
      Recorder* r = recorders.back().get();
      event.AddListener(r, kind == kReturns            ? &Recorder::OnEvent
                           : kind == kRaisesZException ? &Recorder::OnZException
                                                       : &Recorder::OnOtherException);
      expected.push_back(name + "7");
    }
    TestPayload p{nullptr, &event, 7, 0};
    EXPECT_EQ(event.ExecuteImmediately(&p), c.result);
    EXPECT_EQ(log_, expected);  // every listener ran, raising or not
    for (const auto& r : recorders) EXPECT_EQ(r->lastPayload, &p);  // the caller's own record
    EXPECT_EQ(gReports.size(), c.reports);
    for (const auto& report : gReports) EXPECT_EQ(report, u"SYSTEM EXCEPTION! ZEvent::ExecuteImmediately");
    EXPECT_EQ(event.PendingCount(), 0);
  }
}

TEST_F(EventTest, RunDeliversFirstInFirstOutAcrossEvents) {
  Recorder x(&log_, "x"), y(&log_, "y");
  TestEvent a, b;
  a.AddListener(&x, &Recorder::OnEvent);
  a.AddListener(&y, &Recorder::OnEvent);
  b.AddListener(&x, &Recorder::OnEvent);

  TestPayload p{nullptr, &a, 1, 0};
  ASSERT_TRUE(a.ExecuteDeferred(&list_, &p));
  EXPECT_EQ(p.list, &list_);  // written into the caller's record too
  ASSERT_TRUE(Post(b, 101));
  ASSERT_TRUE(Post(a, 2));
  ASSERT_TRUE(Post(a, 3));
  EXPECT_EQ(list_.Count(), 4);
  EXPECT_EQ(a.PendingCount(), 3);
  EXPECT_TRUE(log_.empty());

  list_.ExecuteAll();
  EXPECT_EQ(log_, (Strings{"x1", "y1", "x101", "x2", "y2", "x3", "y3"}));
  EXPECT_EQ(x.lastList, &list_);
  EXPECT_EQ(list_.Count(), 0);
  EXPECT_EQ(a.PendingCount(), 0);
}

// A chained event re-fires a deferred payload deferred on the same list
// (its listener waits for the next run) and an immediate one at once.
TEST_F(EventTest, ForwardEventListenerKeepsTheSendersTiming) {
  Recorder x(&log_, "x");
  TestEvent source, target;
  source.AddListener(&target, &TestEvent::ForwardEventListener);
  target.AddListener(&x, &Recorder::OnEvent);

  TestPayload now{nullptr, &source, 1, 0};
  source.ExecuteImmediately(&now);
  EXPECT_EQ(log_, (Strings{"x1"}));
  EXPECT_EQ(x.lastList, nullptr);

  ASSERT_TRUE(Post(source, 2));
  list_.ExecuteAll();
  EXPECT_EQ(log_, (Strings{"x1"}));
  EXPECT_EQ(target.PendingCount(), 1);
  list_.ExecuteAll();
  EXPECT_EQ(log_, (Strings{"x1", "x2"}));
  EXPECT_EQ(x.lastList, &list_);
}

TEST_F(EventTest, PayloadQueuedDuringARunWaitsForTheNextRun) {
  Recorder x(&log_, "x");
  TestEvent event, other;
  event.AddListener(&x, &Recorder::OnEvent);
  other.AddListener(&x, &Recorder::OnEvent);
  x.hook = [&](TestPayload* p) {
    if (p->tag == 1) {
      Post(event, 2);
      Post(other, 102);
    }
  };
  Post(event, 1);
  list_.ExecuteAll();
  EXPECT_EQ(log_, (Strings{"x1"}));
  EXPECT_EQ(list_.Count(), 2);
  list_.ExecuteAll();
  EXPECT_EQ(log_, (Strings{"x1", "x2", "x102"}));
}

TEST_F(EventTest, ReceiverAddedTwiceRunsTwiceAndDisconnectsAtOnce) {
  Recorder x(&log_, "x"), y(&log_, "y");
  TestEvent event;
  event.AddListener(&x, &Recorder::OnEvent);
  event.AddListener(&y, &Recorder::OnEvent);
  event.AddListener(&x, &Recorder::OnEvent);
  EXPECT_EQ(x.EventCount(), 1);  // the event is recorded once

  Post(event, 1);
  list_.ExecuteAll();
  EXPECT_EQ(log_, (Strings{"x1", "y1", "x1"}));

  event.DisconnectReceiver(&x);
  EXPECT_EQ(event.ListenerCount(), 1);
  EXPECT_FALSE(x.IsConnectedTo(&event));
  EXPECT_TRUE(y.IsConnectedTo(&event));
  TestPayload p{nullptr, &event, 2, 0};
  EXPECT_TRUE(event.ExecuteImmediately(&p));
  EXPECT_EQ(log_, (Strings{"x1", "y1", "x1", "y2"}));
}

TEST_F(EventTest, DisconnectAllLeavesEveryEvent) {
  Recorder x(&log_, "x"), y(&log_, "y");
  TestEvent a, b;
  a.AddListener(&x, &Recorder::OnEvent);
  a.AddListener(&y, &Recorder::OnEvent);
  a.AddListener(&x, &Recorder::OnZException);
  b.AddListener(&x, &Recorder::OnEvent);
  EXPECT_EQ(x.EventCount(), 2);

  x.DisconnectAll();
  EXPECT_EQ(x.EventCount(), 0);
  EXPECT_EQ(a.ListenerCount(), 1);
  EXPECT_EQ(b.ListenerCount(), 0);
  EXPECT_TRUE(y.IsConnectedTo(&a));
}

TEST_F(EventTest, ReceiverDestroyedBeforeTheRunIsNotCalled) {
  auto doomed = std::make_unique<Recorder>(&log_, "d");
  Recorder x(&log_, "x");
  TestEvent event;
  event.AddListener(doomed.get(), &Recorder::OnEvent);
  event.AddListener(&x, &Recorder::OnEvent);
  Post(event, 1);
  Post(event, 2);
  doomed.reset();
  EXPECT_EQ(event.ListenerCount(), 1);
  EXPECT_EQ(event.PendingCount(), 2);  // the payloads stay for the others

  list_.ExecuteAll();
  EXPECT_EQ(log_, (Strings{"x1", "x2"}));
}

TEST_F(EventTest, ClearPendingDropsOnlyThatEventsPayloads) {
  Recorder x(&log_, "x");
  TestEvent a, b;
  a.AddListener(&x, &Recorder::OnEvent);
  b.AddListener(&x, &Recorder::OnEvent);
  Post(a, 1);
  Post(b, 101);
  Post(a, 2);

  a.ClearPending();
  EXPECT_EQ(a.PendingCount(), 0);
  EXPECT_EQ(list_.Count(), 1);
  list_.ExecuteAll();
  EXPECT_EQ(log_, (Strings{"x101"}));

  // The event queues and delivers again afterwards.
  Post(a, 3);
  list_.ExecuteAll();
  EXPECT_EQ(log_, (Strings{"x101", "x3"}));
}

TEST_F(EventTest, DestroyedEventLeavesThePendingListAndItsReceivers) {
  Recorder x(&log_, "x");
  auto a = std::make_unique<TestEvent>();
  TestEvent b;
  a->AddListener(&x, &Recorder::OnEvent);
  a->AddListener(&x, &Recorder::OnEvent);
  b.AddListener(&x, &Recorder::OnEvent);
  Post(*a, 1);
  Post(b, 101);
  Post(*a, 2);

  a.reset();
  EXPECT_EQ(list_.Count(), 1);
  EXPECT_EQ(x.EventCount(), 1);
  list_.ExecuteAll();
  EXPECT_EQ(log_, (Strings{"x101"}));
}

TEST_F(EventTest, OwnerDeliveringItsOldestPayloadLeavesAnEmptyEntryBehind) {
  Recorder x(&log_, "x");
  TestEvent event;
  event.AddListener(&x, &Recorder::OnEvent);
  Post(event, 1);
  Post(event, 2);

  event.ExecutePendingEvent();
  EXPECT_EQ(log_, (Strings{"x1"}));
  EXPECT_EQ(list_.Count(), 2);
  list_.ExecuteAll();
  EXPECT_EQ(log_, (Strings{"x1", "x2"}));
  EXPECT_EQ(list_.Count(), 0);
  event.ExecutePendingEvent();  // empty queue: nothing
  EXPECT_EQ(log_, (Strings{"x1", "x2"}));
}

TEST_F(EventTest, ListenerExceptionsDuringARunAreContained) {
  Recorder a(&log_, "a"), b(&log_, "b"), c(&log_, "c");
  TestEvent event;
  event.AddListener(&a, &Recorder::OnOtherException);
  event.AddListener(&b, &Recorder::OnZException);
  event.AddListener(&c, &Recorder::OnEvent);
  Post(event, 1);
  Post(event, 2);

  list_.ExecuteAll();
  EXPECT_EQ(log_, (Strings{"a1", "b1", "c1", "a2", "b2", "c2"}));
  // Only the foreign exceptions are reported; a ZException passes silently.
  EXPECT_EQ(gReports, (std::vector<std::u16string>{u"SYSTEM EXCEPTION! ZEvent::ExecutePendingEvent",
                                                   u"SYSTEM EXCEPTION! ZEvent::ExecutePendingEvent"}));
}

// Listeners [a, b, c] with a acting on the list while the first payload is
// delivered: no record is passed over, repeated, or called after removal.
TEST_F(EventTest, ListenerChangesDuringADeferredDelivery) {
  struct Case {
    const char* action;
    Strings expected;
  };
  const Case cases[] = {
      {"a leaves", {"a1", "b1", "c1", "b2", "c2"}},
      {"b dies", {"a1", "c1", "a2", "c2"}},
      {"c dies", {"a1", "b1", "a2", "b2"}},
      {"d joins", {"a1", "b1", "c1", "a2", "b2", "c2", "d2"}},
      {"a rejoins", {"a1", "b1", "c1", "b2", "c2", "a2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    log_.clear();
    Recorder a(&log_, "a"), d(&log_, "d");
    auto b = std::make_unique<Recorder>(&log_, "b");
    auto cc = std::make_unique<Recorder>(&log_, "c");
    TestEvent event;
    event.AddListener(&a, &Recorder::OnEvent);
    event.AddListener(b.get(), &Recorder::OnEvent);
    event.AddListener(cc.get(), &Recorder::OnEvent);
    const std::string action = c.action;
    a.hook = [&](TestPayload* p) {
      if (p->tag != 1) return;
      if (action == "a leaves") event.DisconnectReceiver(&a);
      if (action == "b dies") b.reset();
      if (action == "c dies") cc.reset();
      if (action == "d joins") event.AddListener(&d, &Recorder::OnEvent);
      if (action == "a rejoins") {
        event.DisconnectReceiver(&a);
        event.AddListener(&a, &Recorder::OnEvent);
      }
    };
    Post(event, 1);
    Post(event, 2);
    list_.ExecuteAll();
    EXPECT_EQ(log_, c.expected);
  }
}

TEST_F(EventTest, ReceiverDestroyedDuringAnImmediateDeliveryIsNotCalled) {
  Recorder a(&log_, "a");
  auto b = std::make_unique<Recorder>(&log_, "b");
  auto c = std::make_unique<Recorder>(&log_, "c");
  TestEvent event;
  event.AddListener(&a, &Recorder::OnEvent);
  event.AddListener(b.get(), &Recorder::OnEvent);
  event.AddListener(c.get(), &Recorder::OnEvent);
  a.hook = [&](TestPayload*) {
    b.reset();
    c.reset();
  };
  TestPayload p{nullptr, &event, 1, 0};
  EXPECT_TRUE(event.ExecuteImmediately(&p));
  EXPECT_EQ(log_, (Strings{"a1"}));
}

TEST_F(EventTest, ListenerDestroyingTheEventEndsTheDeliverySafely) {
  Recorder a(&log_, "a"), b(&log_, "b");
  auto event = std::make_unique<TestEvent>();
  TestEvent other;
  event->AddListener(&a, &Recorder::OnEvent);
  event->AddListener(&b, &Recorder::OnEvent);
  other.AddListener(&b, &Recorder::OnEvent);
  a.hook = [&](TestPayload* p) {
    if (p->tag == 1) event.reset();
  };
  Post(*event, 1);
  Post(*event, 2);
  Post(other, 101);

  list_.ExecuteAll();
  EXPECT_EQ(log_, (Strings{"a1", "b101"}));
  EXPECT_EQ(list_.Count(), 0);
  EXPECT_EQ(a.EventCount(), 0);
  EXPECT_EQ(b.EventCount(), 1);
}

TEST(EventUnlocked, WorksWhileTheGlobalLockIsInert) {
  ASSERT_FALSE(ZGlobalLock::IsActive());
  std::vector<std::string> log;
  ZPendingEventList list;
  Recorder x(&log, "x");
  TestEvent event;
  event.AddListener(&x, &Recorder::OnEvent);
  TestPayload p{nullptr, &event, 1, 0};
  EXPECT_TRUE(event.ExecuteDeferred(&list, &p));
  list.ExecuteAll();
  event.DisconnectReceiver(&x);
  EXPECT_EQ(log, (Strings{"x1"}));
  EXPECT_EQ(x.EventCount(), 0);
}

TEST(EventGlobalList, IsOneListForTheProcess) {
  EXPECT_EQ(&ZGlobalPendingEvents(), &ZGlobalPendingEvents());
}

// ---- threads ----

constexpr int kPosters = 4;
constexpr int64_t kPerPoster = 2000;

// Checks that every poster's payloads arrive once each and in order. Runs on
// one delivering thread at a time.
class SequenceChecker : public ZEventReceiver {
 public:
  void OnPayload(TestPayload* p) {
    const auto t = static_cast<size_t>(p->thread);
    if (p->tag != next[t]) ++outOfOrder;
    next[t] = p->tag + 1;
    if (++delivered == kPosters * kPerPoster / 2 && atHalf) atHalf();
  }

  int64_t next[kPosters] = {};
  int64_t delivered = 0;
  int64_t outOfOrder = 0;
  std::function<void()> atHalf;
};

std::atomic<bool> gMortalDied{false};
std::atomic<int64_t> gMortalCalls{0};
std::atomic<int64_t> gMortalCallsAfterDeath{0};

// Touches no member in its handler, so a call after its death is counted
// rather than crashing first.
class Mortal : public ZEventReceiver {
 public:
  ~Mortal() override {
    DisconnectAll();
    gMortalDied = true;
  }
  void OnPayload(TestPayload*) { (gMortalDied ? gMortalCallsAfterDeath : gMortalCalls)++; }
};

class Churner : public ZEventReceiver {
 public:
  void OnPayload(TestPayload*) { ++calls; }
  std::atomic<int64_t> calls{0};
};

TEST_F(EventTest, PayloadsFromManyThreadsArriveOnceAndInOrder) {
  gMortalDied = false;
  gMortalCalls = 0;
  gMortalCallsAfterDeath = 0;

  SequenceChecker checker;
  auto mortal = std::make_unique<Mortal>();
  Churner churner;
  TestEvent a, b;
  a.AddListener(&checker, &SequenceChecker::OnPayload);
  a.AddListener(mortal.get(), &Mortal::OnPayload);
  b.AddListener(&checker, &SequenceChecker::OnPayload);
  // Dies inside a delivery, while its own record for that payload is pending.
  checker.atHalf = [&] { mortal.reset(); };

  std::atomic<bool> postersDone{false};
  std::atomic<int64_t> refused{0};
  std::vector<std::thread> posters;
  for (int t = 0; t < kPosters; ++t) {
    posters.emplace_back([&, t] {
      for (int64_t seq = 0; seq < kPerPoster; ++seq) {
        TestEvent& event = (seq % 2) ? a : b;
        TestPayload p{nullptr, &event, seq, t};
        if (!event.ExecuteDeferred(&list_, &p)) ++refused;
      }
    });
  }
  std::thread runner([&] {
    while (!postersDone) {
      list_.ExecuteAll();
      std::this_thread::yield();
    }
  });
  std::thread churn([&] {
    for (int i = 0; i < 500; ++i) {
      a.AddListener(&churner, &Churner::OnPayload);
      std::this_thread::yield();
      a.DisconnectReceiver(&churner);
    }
  });

  for (std::thread& t : posters) t.join();
  postersDone = true;
  runner.join();
  churn.join();
  list_.ExecuteAll();

  EXPECT_EQ(refused, 0);
  EXPECT_EQ(checker.delivered, kPosters * kPerPoster);
  EXPECT_EQ(checker.outOfOrder, 0);
  for (int64_t n : checker.next) EXPECT_EQ(n, kPerPoster);
  EXPECT_TRUE(gMortalDied);
  EXPECT_GT(gMortalCalls, 0);
  EXPECT_EQ(gMortalCallsAfterDeath, 0);
  EXPECT_EQ(list_.Count(), 0);
  EXPECT_EQ(a.PendingCount() + b.PendingCount(), 0);
  EXPECT_EQ(a.ListenerCount(), 1);
}

// Events queued and destroyed on one thread while another runs the list:
// the list takes an entry and begins its delivery in one hold of the lock,
// so it never calls an event destroyed in between (the address sanitizer
// saw a freed event called when the two were apart).
TEST_F(EventTest, EventsDestroyedWhileAnotherThreadRunsTheListAreNeverTouched) {
  constexpr int kRounds = 3000;
  std::atomic<bool> done{false};
  std::atomic<int64_t> delivered{0};
  struct Counter : ZEventReceiver {
    std::atomic<int64_t>* count;
    void OnPayload(TestPayload*) { ++*count; }
  } counter;
  counter.count = &delivered;
  std::thread runner([&] {
    while (!done) list_.ExecuteAll();
  });
  int64_t queued = 0;
  for (int i = 0; i < kRounds; ++i) {
    auto event = std::make_unique<TestEvent>();
    event->AddListener(&counter, &Counter::OnPayload);
    for (int k = 0; k < 3; ++k) queued += Post(*event, k) ? 1 : 0;
    if (i % 2) std::this_thread::yield();
    event.reset();
  }
  done = true;
  runner.join();
  list_.ExecuteAll();
  EXPECT_EQ(queued, 3 * kRounds);
  EXPECT_LE(delivered, queued);
  EXPECT_EQ(list_.Count(), 0);
}

}  // namespace

}  // namespace event_test
