// Automation to the host: values and gestures through the interface object,
// the touch list and its expiry, the send-all step, and a control's gestures
// on the plug-in side.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ZPluginTestSupport.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZAudioPluginInterface.h"
#include "plugin/ZParameterTouchInfo.h"
#include "plugin/ZTouchList.h"

namespace automation_test {

namespace {

using Kind = ZRecordingHost::Kind;

// Three host-visible parameters and one the host does not see; records the
// context requests it is asked to open.
class ZAutomationPlugin : public ZAudioPlugin {
 public:
  ZAutomationPlugin() : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("Automation"), ZString()}) {}
  // Rows follow the order of definition, so gain, width and depth land on 0, 1 and 2. The false
  // argument keeps hidden out of the host's count.
  void DefineParameters() override {
    gain.Define(this, "Gain");
    width.Define(this, "Width");
    depth.Define(this, "Depth");
    hidden.Define(this, "Hidden", false);
    ZAudioPlugin::DefineParameters();
  }
  // The answer travels back into the gesture: true turns its state into -1, false leaves it for
  // the control to handle.
  bool OpenParameterMenu(int32_t row, void* source) override {
    menus.emplace_back(row, source);
    return menuTaken;
  }

  ZTestParameter gain;
  ZTestParameter width;
  ZTestParameter depth;
  ZTestParameter hidden;
  std::vector<std::pair<int32_t, void*>> menus;
  bool menuTaken = true;
};

class ZAutomationFixture : public ::testing::Test {
 protected:
  // The tests use literal row numbers, so the asserts here stop a test early if the table is laid
  // out differently. The hidden row is only known to lie past the host-visible ones, hence the
  // lookup.
  void SetUp() override {
    plugin = new ZAutomationPlugin();
    host.AttachPlugin(plugin, ZString("VST"));
    ASSERT_EQ(plugin->GetHostParameterCount(), 3);
    ASSERT_EQ(plugin->FindRowOfParameter(&plugin->gain), 0);
    ASSERT_EQ(plugin->FindRowOfParameter(&plugin->width), 1);
    ASSERT_EQ(plugin->FindRowOfParameter(&plugin->depth), 2);
    hiddenRow = plugin->FindRowOfParameter(&plugin->hidden);
    ASSERT_GE(hiddenRow, 3);
  }
  // Runs the 100 ms timer until the clock has moved by ms.
  void RunTimer(uint32_t ms) {
    // Each step moves the clock before the tick, so OnTimer sees the new time. A span that is not
    // a multiple of 100 is rounded up: 250 gives three ticks and moves the clock by 300.
    for (uint32_t t = 0; t < ms; t += 100) {
      host.Advance(100);
      host.OnTimer();
    }
  }
  // The value has to be stored first, because NotifyChanged carries none and the send that it
  // triggers reads the parameter.
  void Edit(ZTestParameter& p, double v) {
    p.value = v;
    p.NotifyChanged();
  }

  ZRecordingHost host;
  ZAutomationPlugin* plugin = nullptr;
  int32_t hiddenRow = -1;
};

TEST_F(ZAutomationFixture, AnEditReachesTheHostAsAGestureAndAValueAndTheEchoIsIgnored) {
  // The host reports every value straight back, as hosts do; like the
  // adapters, it drops what arrives while the plug-in is sending.
  int32_t echoes = 0;
  int32_t taken = 0;
  host.onValue = [&](int32_t row, double v) {
    ++echoes;
    // The callback runs inside the send, while the counter is still 1, so it returns here and
    // taken stays 0.
    if (plugin->AutomationSendingCount() > 0) return;
    ++taken;
    plugin->SetParameterFromHost(0, row, v);
  };
  Edit(plugin->width, 0.3);
  ASSERT_EQ(host.Kinds(), (std::vector<Kind>{ZRecordingHost::kBegin, ZRecordingHost::kValue}));
  const ZRecordingHost::Call value = host.calls[1];
  EXPECT_EQ(value.row, 1);
  EXPECT_DOUBLE_EQ(value.value, 0.3);
  // Both the begin and the value are recorded with a counter of 1: it is raised before the gesture
  // opens and drops back to 0 only after the value is out.
  EXPECT_EQ(value.counter, 1);
  EXPECT_EQ(host.calls[0].counter, 1);
  EXPECT_EQ(echoes, 1);
  EXPECT_EQ(taken, 0);
  EXPECT_EQ(plugin->AutomationSendingCount(), 0);
  EXPECT_DOUBLE_EQ(plugin->Row(1).lastSent, 0.3);
  // The touch outlives the edit because no timer tick has run; expiry or an explicit end closes
  // it.
  ASSERT_EQ(host.Touches().Count(), 1);
  EXPECT_EQ(host.Touches().At(0).row, 1);

  // An edit of a parameter the host does not see sends nothing.
  Edit(plugin->hidden, 0.9);
  EXPECT_EQ(host.calls.size(), 2u);
}

TEST_F(ZAutomationFixture, TwoSendsHalfASecondApartAreOneGestureEndedAboutASecondAfterTheLast) {
  host.SendAutomation(2, 0.2);
  RunTimer(500);
  // The touch is 500 ms old, so it is still open and this send only refreshes its time. That is
  // why a single begin precedes both values.
  host.SendAutomation(2, 0.4);
  const uint32_t second = host.tick;
  RunTimer(2000);
  EXPECT_EQ(host.Kinds(), (std::vector<Kind>{ZRecordingHost::kBegin, ZRecordingHost::kValue, ZRecordingHost::kValue,
                                             ZRecordingHost::kEnd}));
  const std::vector<ZRecordingHost::Call> ends = host.CallsOf(ZRecordingHost::kEnd);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].row, 2);
  // The first tick that finds the touch more than 1000 ms old.
  EXPECT_GT(ends[0].tick - second, 1000u);
  // At 1000 ms after the second send the touch is not yet over the limit, so the end comes with
  // the next tick, at 1100.
  EXPECT_LE(ends[0].tick - second, 1100u);
  EXPECT_TRUE(host.Touches().IsEmpty());
}

TEST_F(ZAutomationFixture, ExpiryLooksAtTheDistanceEitherWayAndAcrossTheClockWrap) {
  struct Case {
    uint32_t start;
    int64_t move;  // clock change before the tick
    bool ends;
  };
  const Case cases[] = {
      {100000, 1000, false}, {100000, 1001, true},      {100000, -1000, false},
      {100000, -1001, true}, {0xFFFFFF00u, 900, false}, {0xFFFFFF00u, 1200, true},
  };
  for (const Case& c : cases) {
    host.Forget();
    host.tick = c.start;
    host.BeginTouch(0);
    // The sum is formed in 64 bits and then cut to 32, which produces the wrap: 0xFFFFFF00 plus
    // 900 becomes 644. The unsigned value is far below the start, yet the distance still counts as
    // 900 and the touch stays.
    host.tick = static_cast<uint32_t>(static_cast<int64_t>(c.start) + c.move);
    host.OnTimer();
    EXPECT_EQ(host.CallsOf(ZRecordingHost::kEnd).size(), c.ends ? 1u : 0u) << c.start << " " << c.move;
    // Closes the touch in the cases where it did not expire, so the next case starts with an empty
    // list; Forget then drops the recorded calls.
    host.EndAllTouches();
  }
}

TEST_F(ZAutomationFixture, ExpiryEndsEveryStaleTouchAndKeepsTheOthersInOrder) {
  host.BeginTouch(0);
  host.BeginTouch(1);
  host.Advance(600);
  host.BeginTouch(2);
  host.BeginTouch(0);  // refreshed, not begun again
  // The clock now stands 1100 ms after the start: row 1 is 1100 old, while rows 0 and 2 were last
  // touched 500 ms ago.
  host.Advance(500);
  host.OnTimer();
  // Only row 1 is older than 1000 ms.
  EXPECT_EQ(host.CallsOf(ZRecordingHost::kBegin).size(), 3u);
  const std::vector<ZRecordingHost::Call> ends = host.CallsOf(ZRecordingHost::kEnd);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].row, 1);
  ASSERT_EQ(host.Touches().Count(), 2);
  // Refreshing a touch does not move it to the back, so row 0 still comes before row 2.
  EXPECT_EQ(host.Touches().At(0).row, 0);
  EXPECT_EQ(host.Touches().At(1).row, 2);
}

TEST_F(ZAutomationFixture, SendAutomationOutsideTheHostVisibleRowsDoesNothing) {
  // Covers the first row past the visible ones, the hidden parameter's own row, one far beyond the
  // table and a negative one.
  for (int32_t row : {3, hiddenRow, 1000, -1}) host.SendAutomation(row, 0.5);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_TRUE(host.Touches().IsEmpty());
  EXPECT_EQ(plugin->AutomationSendingCount(), 0);
}

TEST_F(ZAutomationFixture, EndTouchClosesOnlyAnOpenGesture) {
  host.EndTouch(1);
  EXPECT_TRUE(host.calls.empty());
  host.BeginTouch(0);
  host.BeginTouch(1);
  host.BeginTouch(2);
  host.EndTouch(1);
  // The first call removed the touch, so this repeat finds none and sends no second end.
  host.EndTouch(1);
  EXPECT_EQ(host.CallsOf(ZRecordingHost::kEnd).size(), 1u);
  ASSERT_EQ(host.Touches().Count(), 2);
  EXPECT_EQ(host.Touches().At(0).row, 0);
  EXPECT_EQ(host.Touches().At(1).row, 2);
  host.EndAllTouches();
  const std::vector<ZRecordingHost::Call> ends = host.CallsOf(ZRecordingHost::kEnd);
  ASSERT_EQ(ends.size(), 3u);
  EXPECT_EQ(ends[1].row, 0);
  EXPECT_EQ(ends[2].row, 2);
  EXPECT_TRUE(host.Touches().IsEmpty());
  EXPECT_EQ(host.Touches().Capacity(), 0);  // storage freed
}

TEST_F(ZAutomationFixture, SendAllSendsWhatMovedByAtLeastTheThresholdAndClosesEveryGesture) {
  // lastSent is what the step compares with. The two moves, 5e-9 and 2e-8, lie on either side of
  // the threshold.
  plugin->Row(0).lastSent = 0.5;
  plugin->gain.value = 0.5 + 5e-9;  // too small a move
  plugin->Row(1).lastSent = 0.5;
  plugin->width.value = 0.5 + 2e-8;
  plugin->Row(2).lastSent = 0.1;
  plugin->depth.value = 0.9;
  plugin->depth.ChangeOptionFlag(ZParameterBase::kOptionSendAll, false);  // left out of the step
  plugin->Row(hiddenRow).lastSent = 0.0;
  plugin->hidden.value = 1.0;  // not host-visible
  // Opened in the order 2, 0 so that the ends below show list order and not row order.
  host.BeginTouch(2);
  host.BeginTouch(0);
  // Drops only the recorded begins; the touches themselves stay open and are closed by the
  // send-all step.
  host.Forget();

  ZAudioPluginInterface::SendAllAutomation(*plugin);
  const std::vector<ZRecordingHost::Call> resent = host.CallsOf(ZRecordingHost::kResend);
  ASSERT_EQ(resent.size(), 1u);
  EXPECT_EQ(resent[0].row, 1);
  EXPECT_DOUBLE_EQ(resent[0].value, 0.5 + 2e-8);
  EXPECT_EQ(resent[0].counter, 1);
  EXPECT_DOUBLE_EQ(plugin->Row(1).lastSent, 0.5 + 2e-8);
  // A skipped row keeps its old lastSent, so small moves add up against the last value sent until
  // together they reach the threshold.
  EXPECT_DOUBLE_EQ(plugin->Row(0).lastSent, 0.5);
  EXPECT_DOUBLE_EQ(plugin->Row(2).lastSent, 0.1);
  // Resent values open no gesture; the open ones are all closed, in order.
  EXPECT_TRUE(host.CallsOf(ZRecordingHost::kBegin).empty());
  const std::vector<ZRecordingHost::Call> ends = host.CallsOf(ZRecordingHost::kEnd);
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(ends[0].row, 2);
  EXPECT_EQ(ends[1].row, 0);
  EXPECT_EQ(plugin->AutomationSendingCount(), 0);

  // Nothing moved: nothing sent, and still every gesture closed.
  host.BeginTouch(1);
  host.Forget();
  ZAudioPluginInterface::SendAllAutomation(*plugin);
  EXPECT_EQ(host.Kinds(), (std::vector<Kind>{ZRecordingHost::kEnd}));
}

TEST(ZAutomation, SendAllOfAPluginInsideAnotherFiresItsParametersSendAllEvents) {
  // No interface of its own: the rows' OnSendAll reach whoever listens (the
  // enclosing plug-in's table).
  ZTestPluginBase child;
  ZTestParameter a(&child, "A");
  ZTestParameter b(&child, "B");
  ZTestParameter c(&child, "C", false);
  // The rows have to be indexed before the count below can be read; c is defined with false and is
  // not counted.
  child.ReindexParameters(true);
  ASSERT_EQ(child.GetHostParameterCount(), 2);
  struct Listener : ZEventReceiver {
    void Heard(ZParameterEventPayload* p) {
      senders.push_back(p->sender);
      counters.push_back(child->AutomationSendingCount());
    }
    ZTestPluginBase* child = nullptr;
    std::vector<ZParameterBase*> senders;
    std::vector<int32_t> counters;
  } listener;
  listener.child = &child;
  // c gets the listener as well, so its absence from the senders shows that the step skipped it
  // rather than that nobody was listening.
  for (ZTestParameter* p : {&a, &b, &c}) p->OnSendAll.AddListener(&listener, &Listener::Heard);
  ZAudioPluginInterface::SendAllAutomation(child);
  EXPECT_EQ(listener.senders, (std::vector<ZParameterBase*>{&a, &b}));
  // The counter reads 1 at both events, so it does not climb from row to row.
  EXPECT_EQ(listener.counters, (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(child.AutomationSendingCount(), 0);
}

// A host whose value call fails in one of two ways.
class ZFailingHost : public ZRecordingHost {
 public:
  // The call is recorded before the throw, so a refused value still appears in the host's list.
  void SendParameterValue(int32_t row, double v) override {
    ZRecordingHost::SendParameterValue(row, v);
    if (failure == 1) throw ZException(ZString("Host refused."));
    if (failure == 2) throw std::runtime_error("host crashed");
  }
  // Routed through the value call so that one failure setting serves both single sends and the
  // send-all step.
  void ResendParameterValue(int32_t row, double v) override { SendParameterValue(row, v); }
  // 0 lets calls succeed, 1 throws the library's own ZException, 2 throws a standard exception,
  // which counts as foreign.
  int32_t failure = 0;
};

std::vector<std::u16string>& Reports() {
  // The observer is a plain function pointer and cannot capture, so the reports live in a static
  // shared by the tests. Each test that uses it clears it first.
  static std::vector<std::u16string> reports;
  return reports;
}
void CaptureReport(const ZString& text) { Reports().push_back(text.ToU16()); }

TEST(ZAutomation, AFailingHostLeavesTheCounterRestoredAndReportsOnlyForeignExceptions) {
  ZFailingHost host;
  auto* plugin = new ZAutomationPlugin();
  host.AttachPlugin(plugin, ZString("VST"));
  Reports().clear();
  ZSetReportObserver(&CaptureReport);
  struct Case {
    int32_t failure;
    const char16_t* report;
  };
  // A null report means that the failure must pass silently: ZException is swallowed, while the
  // runtime_error is reported under the name of the sending method.
  for (const Case& c : {Case{1, nullptr}, Case{2, u"SYSTEM EXCEPTION! ZAudioPluginInterface::SendAutomation"}}) {
    Reports().clear();
    host.failure = c.failure;
    host.SendAutomation(0, 0.7);
    EXPECT_EQ(plugin->AutomationSendingCount(), 0) << c.failure;
    if (c.report == nullptr)
      EXPECT_TRUE(Reports().empty());
    else
      EXPECT_EQ(Reports(), (std::vector<std::u16string>{c.report}));
  }
  Reports().clear();
  // Gives the step a moved value to send. The failure setting is still 2 from the last case, so
  // the resend throws and the whole step yields one report.
  plugin->width.value = 0.9;
  ZAudioPluginInterface::SendAllAutomation(*plugin);
  EXPECT_EQ(plugin->AutomationSendingCount(), 0);
  EXPECT_EQ(Reports(), (std::vector<std::u16string>{u"SYSTEM EXCEPTION! ZAudioPluginInterface::SendAllAutomation"}));
  // The observer stays installed across tests until it is replaced, so it is taken out again here.
  ZSetReportObserver(nullptr);
}

// --- a control's gestures on the plug-in side

// Fires a control's gesture at a parameter as its bound control does.
int32_t Gesture(ZTestParameter& p, int32_t state, uint8_t modifiers, void* source = nullptr) {
  // Listeners receive the payload by pointer and may rewrite the gesture's state; reading it back
  // after the event shows the control what became of its request.
  ZParameterTouchPayload payload{nullptr, &p, nullptr, {source, state, modifiers}};
  p.OnTouch.ExecuteImmediately(&payload);
  return payload.gesture.state;
}

struct ZTouchedListener : ZEventReceiver {
  // The info is copied out of the event, so the tests can inspect it after the call has returned.
  void Heard(ZPluginEventPayload* p) { touched.push_back(*static_cast<ZParameterTouchInfo*>(p->extra)); }
  std::vector<ZParameterTouchInfo> touched;
};

TEST_F(ZAutomationFixture, BeginAndEndOfAControlsGestureOpenAndCloseTheHostGesture) {
  ZTouchedListener listener;
  plugin->OnParameterTouched.AddListener(&listener, &ZTouchedListener::Heard);
  plugin->width.value = 0.625;
  // A nonzero marker: the begin must leave it alone and the end must reset it to 0.
  plugin->UndoHistory().SetLastEditTick(1234);
  EXPECT_EQ(Gesture(plugin->width, ZTouchGesture::kBegin, 0), ZTouchGesture::kBegin);
  ASSERT_EQ(listener.touched.size(), 1u);
  EXPECT_EQ(listener.touched[0].row, 1);
  EXPECT_EQ(listener.touched[0].normalized, 0.625);
  EXPECT_EQ(host.Kinds(), (std::vector<Kind>{ZRecordingHost::kBegin}));
  EXPECT_EQ(plugin->UndoHistory().LastEditTick(), 1234u);

  EXPECT_EQ(Gesture(plugin->width, ZTouchGesture::kEnd, 0), ZTouchGesture::kEnd);
  EXPECT_EQ(host.Kinds(), (std::vector<Kind>{ZRecordingHost::kBegin, ZRecordingHost::kEnd}));
  EXPECT_EQ(plugin->UndoHistory().LastEditTick(), 0u);  // the next edit opens a new undo step
  EXPECT_TRUE(host.Touches().IsEmpty());

  // Other states reach nobody.
  for (int32_t state : {1, 2, 5, 9, -1}) EXPECT_EQ(Gesture(plugin->width, state, 0), state);
  EXPECT_EQ(host.calls.size(), 2u);
  EXPECT_EQ(listener.touched.size(), 1u);
  EXPECT_TRUE(plugin->menus.empty());

  // A row outside the table begins with the value 0.
  ZTouchGesture outside{nullptr, ZTouchGesture::kBegin, 0};
  // Called directly, since a gesture fired through a parameter could not name a row that has no
  // parameter.
  plugin->TouchAutomation(99, outside);
  ASSERT_EQ(listener.touched.size(), 2u);
  EXPECT_EQ(listener.touched[1].row, 99);
  EXPECT_EQ(listener.touched[1].normalized, 0.0);
}

TEST_F(ZAutomationFixture, AContextRequestOpensTheMenuUnlessAModifierOf0x70IsHeld) {
  int source = 0;
  struct Case {
    uint8_t modifiers;
    bool taken;  // what the menu answers
    bool opens;
    int32_t state;  // the gesture state the control sees afterwards
  };
  // The mask covers the bits 0x10, 0x20 and 0x40, so 0x01, 0x04 and 0x80 do not block the menu.
  // State 4 is the request unchanged; -1 means that the menu took it.
  const Case cases[] = {
      {0x00, true, true, -1}, {0x01, true, true, -1}, {0x04, true, true, -1}, {0x80, true, true, -1},
      {0x10, true, false, 4}, {0x20, true, false, 4}, {0x40, true, false, 4}, {0x70, true, false, 4},
      {0x00, false, true, 4},  // the menu did not take it: the control may
  };
  for (const Case& c : cases) {
    plugin->menus.clear();
    plugin->menuTaken = c.taken;
    EXPECT_EQ(Gesture(plugin->depth, ZTouchGesture::kOther, c.modifiers, &source), c.state) << int(c.modifiers);
    ASSERT_EQ(plugin->menus.size(), c.opens ? 1u : 0u) << int(c.modifiers);
    if (c.opens) {
      EXPECT_EQ(plugin->menus[0].first, 2);
      EXPECT_EQ(plugin->menus[0].second, &source);
    }
  }
  EXPECT_TRUE(host.calls.empty());  // no gesture at the host
}

TEST(ZAutomation, APluginWithoutParentOrEditorOpensNoMenu) {
  ZRecordingHost host;
  ZAudioPlugin* plugin = new ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("Plain"), ZString()});
  host.AttachPlugin(plugin, ZString("VST"));
  ZTouchGesture request{nullptr, ZTouchGesture::kOther, 0};
  plugin->TouchAutomation(0, request);
  // With nobody to open a menu the request comes back unchanged, so the control may still act on
  // it.
  EXPECT_EQ(request.state, ZTouchGesture::kOther);
}

// A host whose gesture calls fail with a foreign exception.
class ZThrowingGestureHost : public ZRecordingHost {
 public:
  void TouchAutomation(int32_t, ZTouchGesture&) override { throw std::logic_error("broken host"); }
};

TEST(ZAutomation, AFailingGestureIsReportedUnderThePluginSideName) {
  ZThrowingGestureHost host;
  auto* plugin = new ZAutomationPlugin();
  host.AttachPlugin(plugin, ZString("VST3"));
  Reports().clear();
  ZSetReportObserver(&CaptureReport);
  // The exception stops on the plug-in side: the control gets its state back as sent, and only the
  // report tells of the failure.
  EXPECT_EQ(Gesture(plugin->gain, ZTouchGesture::kBegin, 0), ZTouchGesture::kBegin);
  ZSetReportObserver(nullptr);
  EXPECT_EQ(Reports(), (std::vector<std::u16string>{u"SYSTEM EXCEPTION! ZAudioPluginBase::Parameter::TouchAutomation"}));
}

TEST(ZTouchList, StartsWithRoomForSixteenAndDoubles) {
  ZTouchList list;
  EXPECT_EQ(list.Capacity(), 0);
  // Storage is first allocated by an append, and the seventeenth entry is the one that outgrows
  // it.
  for (int32_t i = 0; i < 16; ++i) list.Append(i, i);
  EXPECT_EQ(list.Capacity(), 16);
  list.Append(16, 16);
  EXPECT_EQ(list.Capacity(), 32);
  EXPECT_EQ(list.Find(16), 16);
  EXPECT_EQ(list.Find(17), -1);
  list.RemoveAt(0);
  EXPECT_EQ(list.At(0).row, 1);
  // Removing the first entry shifts the rest down by one, so row 16 moves from index 16 to 15.
  EXPECT_EQ(list.Find(16), 15);
  list.Clear();
  EXPECT_EQ(list.Capacity(), 0);
}

// Counts gestures per row from several threads. Begin and end run under the
// interface lock, so each row must alternate begin, end, begin...
class ZCountingHost : public ZAudioPluginInterface {
 public:
  // Matches the plug-in's three host-visible rows. The arrays are indexed without a range check,
  // so senders must stay below it.
  static constexpr int32_t kRows = 3;
  void BeginParameterGesture(int32_t row) override {
    if (open[row]) ++faults;
    open[row] = true;
    ++begins[row];
  }
  void SendParameterValue(int32_t row, double) override {
    values.fetch_add(1);
    // Tests for at least 1, not exactly 1, because both sender threads may be inside a send at the
    // same moment.
    if (LinkedPlugin()->AutomationSendingCount() < 1) faults.fetch_add(1);
    (void)row;
  }
  void EndParameterGesture(int32_t row) override {
    if (!open[row]) ++faults;
    open[row] = false;
    ++ends[row];
  }
  int32_t GenerateMIDIEvent(int32_t, const uint8_t*) override { return 0; }
  uint32_t CurrentTick() const override { return clock.load(); }

  bool open[kRows] = {};
  int32_t begins[kRows] = {};
  int32_t ends[kRows] = {};
  std::atomic<int32_t> values{0};
  std::atomic<int32_t> faults{0};
  // Atomic because the timer thread advances it while the senders read it through CurrentTick.
  std::atomic<uint32_t> clock{1000};
};

TEST(ZAutomation, SendsFromTwoThreadsAndTheTimerKeepEveryGestureBalanced) {
  ZCountingHost host;
  auto* plugin = new ZAutomationPlugin();
  host.AttachPlugin(plugin, ZString("VST"));
  constexpr int32_t kSends = 4000;
  std::atomic<bool> done{false};
  auto sender = [&](int32_t first) {
    // The two threads start one row apart and cycle through all three, so they keep meeting on the
    // same rows. Values run from 0.00 to 0.99.
    for (int32_t i = 0; i < kSends; ++i) host.SendAutomation((first + i) % ZCountingHost::kRows, (i % 100) / 100.0);
  };
  std::thread a(sender, 0);
  std::thread b(sender, 1);
  std::thread timer([&] {
    // The clock jumps past the expiry now and then, so gestures end while
    // sends keep opening them.
    while (!done.load()) {
      // A touch that is not refreshed is 800 old after two passes and 1200 after three, so the
      // third one ends it.
      host.clock.fetch_add(400);
      host.OnTimer();
      std::this_thread::yield();
    }
  });
  a.join();
  b.join();
  // Set only after both senders have finished, so the timer competes with them for the whole run.
  done.store(true);
  timer.join();
  // Gestures still open when the threads stop would leave begins one ahead of ends, so they are
  // closed before counting.
  host.EndAllTouches();
  EXPECT_EQ(host.faults.load(), 0);
  // Each send delivers exactly one value, whether it opens a gesture or refreshes one: 8000 in
  // total.
  EXPECT_EQ(host.values.load(), 2 * kSends);
  for (int32_t r = 0; r < ZCountingHost::kRows; ++r) {
    // Rules out a row that was never touched, for which 0 begins and 0 ends would also compare
    // equal.
    EXPECT_GE(host.begins[r], 1) << r;
    EXPECT_EQ(host.begins[r], host.ends[r]) << r;
  }
  EXPECT_TRUE(host.Touches().IsEmpty());
  EXPECT_EQ(plugin->AutomationSendingCount(), 0);
}

}  // namespace

}  // namespace automation_test
