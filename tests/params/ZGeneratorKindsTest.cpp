// The shape-morph grid and texts, and the parameters bound to a real signal
// generator: what a move and a commit do to it, its change notice, and no
// allocation on the audio thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "core/ZEvent.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "params/ZShapeMorphParameter.h"
#include "params/ZShapeValue.h"
#include "params/ZShapeValueParameter.h"
#include "tests/support/ZAllocationCounter.h"

namespace ZGeneratorKindsTest {

// Counts the deliveries of one generator event.
class Listener : public ZEventReceiver {
 public:
  // Runs on whichever thread executes the pending events. In these tests that is the test's own
  // thread, so the counter needs no atomic even while another thread moves the parameter.
  void OnEvent(ZSignalGeneratorPayload* payload) {
    ++calls;
    generator = payload->Generator;
  }
  int32_t calls = 0;
  ZSignalGenerator* generator = nullptr;
};

// Copies the 8192 table samples, so two generators can be compared by content and not by address.
std::vector<float> TableOf(const ZSignalGenerator& g) { return std::vector<float>(g.Table(), g.Table() + 8192); }

TEST(ZShapeMorph, WritesSnapToTheHundredthsGridInsideTheRange) {
  struct Row {
    double set;
    double stored;
  };
  // Rounding goes to the nearest hundredth: 2.006 becomes 2.01 and 2.004999 becomes 2.0. NaN has
  // no place on the grid and is stored as 0, infinity as the maximum.
  for (const Row& row : {Row{3.14159, 3.14}, Row{15.004, 15.0}, Row{-0.004, 0.0}, Row{2.006, 2.01},
                         Row{2.004999, 2.0}, Row{40.0, 15.0}, Row{-3.0, 0.0}, Row{NAN, 0.0}, Row{INFINITY, 15.0}}) {
    ZShapeMorphParameter p;
    // Called before the write, so that the mark checked below stems from SetValue and not from
    // construction.
    p.Part().TakeChanged();
    p.Part().SetValue(row.set);
    EXPECT_EQ(p.Part().Value(), row.stored) << row.set;
    EXPECT_TRUE(p.Part().IsChanged()) << row.set;
  }
}

TEST(ZShapeMorph, ShowsTheShapeBlendAndStepsByHundredths) {
  ZSignalGenerator::InitShapeTables();
  ZShapeMorphParameter p;
  // 0.35 * 15 = 5.25, a quarter of the way from shape 5 to shape 6, hence 75% of the first and 25%
  // of the second. A whole number such as 5.0 shows the plain shape name.
  EXPECT_EQ(p.GetNormalizedText(0.35).ToU16(), u"75% Sine, 25% Harmonics");
  EXPECT_EQ(p.GetNormalizedText(5.0 / 15.0).ToU16(), ZSignalGenerator::GetShapeName(5.0).ToU16());
  p.Part().SetValue(5.25);
  EXPECT_EQ(p.GetValueText().ToU16(), u"75% Sine, 25% Harmonics");
  EXPECT_EQ(p.Part().Inc(), 0.01);
  EXPECT_EQ(p.Part().MaxInc(), 0.1);
  EXPECT_EQ(p.Part().Max(), 15.0);
}

// The generator-bound kinds behave alike; each row binds one to the
// generator's settings and moves it.
struct BoundCase {
  const char* name;
  double* (*field)(ZSignalGenerator&);
  // The maker returns a new object that the caller owns; the tests put it into a unique_ptr.
  ZPercentParameter* (*make)(ZSignalGenerator&);
  double value;  // a value to commit
};

// The parameter keeps a reference into the generator's settings and a pointer to the generator, so
// the generator must outlive it. The tests declare the generator first, which destroys the
// parameter first.
ZPercentParameter* MakeMorph(ZSignalGenerator& g) {
  auto* p = new ZGeneratorShapeMorphParameter(ZValueReference(&g.Settings.Shape));
  p->BindGenerator(&g, ZSignalGenerator::kShapeEvent);
  return p;
}
ZPercentParameter* MakeSmoothness(ZSignalGenerator& g) {
  auto* p = new ZShapeValueParameter(ZValueReference(&g.Settings.Smoothness));
  p->BindGenerator(&g, ZSignalGenerator::kSmoothnessEvent);
  return p;
}
ZSignalGenerator::EventId EventOf(ZPercentParameter* p) {
  // The cast is to a reference, so a parameter without the binding throws std::bad_cast instead of
  // yielding a null pointer.
  return dynamic_cast<ZGeneratorBinding&>(*p).ChangeEvent();
}

const BoundCase kBound[] = {
    {"shape morph", [](ZSignalGenerator& g) { return &g.Settings.Shape; }, MakeMorph, 2.5},
    {"shape value", [](ZSignalGenerator& g) { return &g.Settings.Smoothness; }, MakeSmoothness, 0.4},
};

TEST(ZGeneratorBoundKinds, AMoveRequestsARenderAndKeepsAPendingHarmonicsRebuild) {
  for (const BoundCase& c : kBound) {
    ZSignalGenerator g;
    std::unique_ptr<ZPercentParameter> p(c.make(g));
    // Cleared after binding, so the request seen below can only come from the move. The harmonics
    // flag is set by hand to show that the move leaves it alone.
    g.RenderRequested = false;
    g.HarmonicsChanged = true;  // a harmonics edit waits for the next render
    p->SetProcessingNormalized(0.5);
    EXPECT_TRUE(g.RenderRequested.load()) << c.name;
    EXPECT_TRUE(g.HarmonicsChanged) << c.name;
    // The processing value maps linearly over the part's range: 0.5 gives 7.5 for the morph's 0 ..
    // 15.
    EXPECT_DOUBLE_EQ(p->Processing(), p->Part().Min() + 0.5 * (p->Part().Max() - p->Part().Min())) << c.name;
  }
}

// A move only leaves a notice in the generator; PostPendingEvents turns it into one queued
// payload, and ExecuteAll delivers that. A thousand moves between two notice steps therefore cost
// one delivery.
TEST(ZGeneratorBoundKinds, ManyMovesBeforeTheNoticeStepPostOnePayloadAndNoneWithoutListeners) {
  for (const BoundCase& c : kBound) {
    ZSignalGenerator g;
    std::unique_ptr<ZPercentParameter> p(c.make(g));
    ZEvent<ZSignalGeneratorPayload>& event = g.Event(EventOf(p.get()));

    // Nobody listens yet, so the notice step queues nothing for this move.
    p->SetProcessingNormalized(0.2);
    g.PostPendingEvents();
    EXPECT_EQ(event.PendingCount(), 0) << c.name;

    Listener listener;
    event.AddListener(&listener, &Listener::OnEvent);
    for (int32_t i = 0; i < 1000; ++i) p->SetProcessingNormalized(i / 1000.0);
    EXPECT_EQ(event.PendingCount(), 0) << c.name << ": nothing posted from the moving thread";
    g.PostPendingEvents();
    // The second call finds the notice already taken, so the count stays at 1.
    g.PostPendingEvents();
    EXPECT_EQ(event.PendingCount(), 1) << c.name;
    ZGlobalPendingEvents().ExecuteAll();
    EXPECT_EQ(listener.calls, 1) << c.name;
    EXPECT_EQ(listener.generator, &g) << c.name;
    g.PostPendingEvents();  // the notice went with the post
    EXPECT_EQ(event.PendingCount(), 0) << c.name;
  }
}

TEST(ZGeneratorBoundKinds, MovesOnAnotherThreadReachTheListenerThroughTheNoticeStep) {
  ZSignalGenerator g;
  std::unique_ptr<ZPercentParameter> p(MakeMorph(g));
  Listener listener;
  g.Event(ZSignalGenerator::kShapeEvent).AddListener(&listener, &Listener::OnEvent);
  std::atomic<bool> done{false};
  std::thread audio([&] {
    for (int32_t i = 0; i < 200000; ++i) p->SetProcessingNormalized((i % 1000) / 1000.0);
    done.store(true);
  });
  int32_t ticks = 0;
  // This thread plays the notice step while the other one moves the parameter; each round can
  // deliver at most one payload.
  while (!done.load()) {
    g.PostPendingEvents();
    ZGlobalPendingEvents().ExecuteAll();
    ++ticks;
  }
  audio.join();
  // Moves made after the loop's last round still have a notice waiting. One more step after the
  // join collects it, which is the extra 1 in the upper bound below.
  g.PostPendingEvents();
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_GE(listener.calls, 1);
  EXPECT_LE(listener.calls, ticks + 1) << "one payload per tick at most";
  EXPECT_TRUE(g.RenderRequested.load());
  g.PostPendingEvents();
  EXPECT_EQ(g.Event(ZSignalGenerator::kShapeEvent).PendingCount(), 0) << "no notice left behind";
}

TEST(ZGeneratorBoundKinds, TheAudioThreadMoveAllocatesNothing) {
  for (const BoundCase& c : kBound) {
    ZSignalGenerator g;
    std::unique_ptr<ZPercentParameter> p(c.make(g));
    Listener listener;
    // With a listener attached, the counted moves cover the case in which a notice has someone to
    // reach.
    g.Event(EventOf(p.get())).AddListener(&listener, &Listener::OnEvent);
    p->SetProcessingNormalized(0.1);  // first use of every path outside the count
    ZAllocationScope scope;
    for (int32_t i = 0; i < 256; ++i) p->SetProcessingNormalized(i / 256.0);
    EXPECT_EQ(scope.Count(), 0) << c.name;
  }
}

TEST(ZGeneratorBoundKinds, ACommitPublishesTheSettingsTheTableRenders) {
  for (const BoundCase& c : kBound) {
    ZSignalGenerator g;
    std::unique_ptr<ZPercentParameter> p(c.make(g));
    p->Part().SetValue(c.value);
    // SetValue alone writes through the reference into the generator's settings; CommitValue then
    // carries the value to the processing side and makes it count for the next render.
    EXPECT_EQ(*c.field(g), c.value) << c.name << ": the value lives in the generator's edit";
    p->CommitValue();
    EXPECT_EQ(p->Processing(), c.value) << c.name;
    g.RenderTable();

    // The comparison generator gets the same setting written directly and published with
    // SaveAsHostState. Equal tables show that a commit through the parameter has the same effect
    // on the sound.
    ZSignalGenerator fresh;
    *c.field(fresh) = c.value;
    fresh.SaveAsHostState();
    fresh.RenderTable();
    EXPECT_EQ(TableOf(g), TableOf(fresh)) << c.name;
  }
}

TEST(ZGeneratorBoundKinds, WithoutAGeneratorTheyActAsTheirBase) {
  ZGeneratorShapeMorphParameter morph;
  ZShapeValueParameter value;
  morph.SetProcessingNormalized(1.0);
  value.SetProcessingNormalized(0.5);
  // The commits take the edited value, still 0 in both, over the processing values just set, so
  // the earlier moves leave no trace.
  morph.CommitValue();
  value.CommitValue();
  EXPECT_EQ(morph.Processing(), 0.0);
  EXPECT_EQ(value.Processing(), 0.0);
  EXPECT_EQ(value.GetNormalizedText(0.5).ToU16(), u"50.0%");
}

}  // namespace ZGeneratorKindsTest
