// The change notices of values set on the audio thread: one waits per
// parameter however often it changes, the delivery hears them oldest first,
// a change after the delivery queues a new one, a rebuild of the table drops
// what waits without silencing the parameters that stay, and a full ring
// asks for a republish instead of losing a change.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "ZRampTestSupport.h"
#include "core/ZEvent.h"
#include "plugin/ZChangeNoticeQueue.h"

namespace change_notice_queue_test {

namespace {

class ZHeardOrder : public ZEventReceiver {
 public:
  void Heard(ZParameterEventPayload* payload) { senders.push_back(payload->sender); }
  std::vector<const ZParameterBase*> senders;
};

// Values set and notified on a thread marked as the plug-in's audio thread.
void ChangeOnAudioThread(ZRampPlugin& plugin, const std::vector<ZRampProbe*>& changes) {
  std::thread audio([&] {
    plugin.MarkAudioThread();
    for (ZRampProbe* p : changes) {
      p->SetNormalized(p->value + 0.01);
      p->NotifyValueChanged();
    }
  });
  audio.join();
}

// The editor's tick: the queued notices to OnChange, then OnChange's
// deferred payloads to the listeners.
void Tick(ZRampPlugin& plugin) {
  plugin.DeliverChangeNotices();
  ZGlobalPendingEvents().ExecuteAll();
}

TEST(ZChangeNotices, OneNoticeWaitsPerParameterAndTheDeliveryHearsThemOldestFirst) {
  ZRampPlugin plugin;
  ZHeardOrder heard;
  plugin.a.OnChange.AddListener(&heard, &ZHeardOrder::Heard);
  plugin.b.OnChange.AddListener(&heard, &ZHeardOrder::Heard);

  ChangeOnAudioThread(plugin, {&plugin.b, &plugin.a, &plugin.b, &plugin.a, &plugin.b});
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_TRUE(heard.senders.empty()) << "nothing is heard before the tick";
  EXPECT_TRUE(plugin.ChangeNoticesWaiting());
  Tick(plugin);
  EXPECT_FALSE(plugin.ChangeNoticesWaiting());
  EXPECT_EQ(heard.senders, (std::vector<const ZParameterBase*>{&plugin.b, &plugin.a}));

  // A change after the delivery is heard at the next one.
  heard.senders.clear();
  ChangeOnAudioThread(plugin, {&plugin.a});
  Tick(plugin);
  EXPECT_EQ(heard.senders, (std::vector<const ZParameterBase*>{&plugin.a}));
  Tick(plugin);
  EXPECT_EQ(heard.senders.size(), 1u) << "a delivered notice is not heard twice";
}

// The rebuild drops the waiting notices (their parameters may be gone); the
// parameters that are registered again are heard at their next change.
TEST(ZChangeNotices, ARebuildDropsTheWaitingNoticesAndTheParametersThatStayAreHeardAgain) {
  ZRampPlugin plugin;
  ChangeOnAudioThread(plugin, {&plugin.a, &plugin.b});
  ASSERT_TRUE(plugin.ChangeNoticesWaiting());
  plugin.ClearParameters();
  EXPECT_FALSE(plugin.ChangeNoticesWaiting());
  plugin.Initialize();
  ASSERT_GT(plugin.TableSize(), 0);

  ZHeardOrder heard;
  plugin.a.OnChange.AddListener(&heard, &ZHeardOrder::Heard);
  plugin.b.OnChange.AddListener(&heard, &ZHeardOrder::Heard);
  ChangeOnAudioThread(plugin, {&plugin.a, &plugin.b});
  EXPECT_TRUE(plugin.ChangeNoticesWaiting());
  Tick(plugin);
  EXPECT_EQ(heard.senders, (std::vector<const ZParameterBase*>{&plugin.a, &plugin.b}));
}

// The queue alone, with parameters that are only named: a parameter whose
// ticket points into another queue is not taken for waiting here; a full
// ring drops the notice and asks for one republish.
TEST(ZChangeNoticeQueue, TicketsBelongToTheirQueueAndAFullRingAsksForARepublish) {
  constexpr uint32_t kCapacity = ZChangeNoticeQueue::kCapacity;
  auto parameters = std::make_unique<ZTestParameter[]>(kCapacity + 1);
  auto queue = std::make_unique<ZChangeNoticeQueue>();
  auto other = std::make_unique<ZChangeNoticeQueue>();

  ZTestParameter& first = parameters[0];
  other->Post(&first, first.ChangeNoticeTicket());
  queue->Post(&parameters[1], parameters[1].ChangeNoticeTicket());
  // first's ticket (0) lies in this queue's window too, where another
  // parameter waits: it is still posted here.
  queue->Post(&first, first.ChangeNoticeTicket());
  std::vector<ZParameterBase*> drained;
  int32_t republished = 0;
  auto drain = [&] {
    drained.clear();
    queue->Drain([&](ZParameterBase* p) { drained.push_back(p); }, [&] { ++republished; });
  };
  drain();
  EXPECT_EQ(drained, (std::vector<ZParameterBase*>{&parameters[1], &first}));
  EXPECT_EQ(republished, 0);

  for (uint32_t i = 0; i <= kCapacity; ++i) queue->Post(&parameters[i], parameters[i].ChangeNoticeTicket());
  // Posted again while waiting: nothing more.
  for (uint32_t i = 0; i < kCapacity; ++i) queue->Post(&parameters[i], parameters[i].ChangeNoticeTicket());
  EXPECT_TRUE(queue->AnyWaiting());
  drain();
  EXPECT_EQ(drained.size(), kCapacity);
  EXPECT_EQ(drained.front(), &parameters[0]);
  EXPECT_EQ(drained.back(), &parameters[kCapacity - 1]);
  EXPECT_EQ(republished, 1) << "the notice that found the ring full";
  EXPECT_FALSE(queue->AnyWaiting());

  // The one that found the ring full is posted at its next change.
  queue->Post(&parameters[kCapacity], parameters[kCapacity].ChangeNoticeTicket());
  drain();
  EXPECT_EQ(drained, (std::vector<ZParameterBase*>{&parameters[kCapacity]}));
}

}  // namespace

}  // namespace change_notice_queue_test
