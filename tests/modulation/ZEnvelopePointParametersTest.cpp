// The point parameters of an envelope driven through their proxies as a
// host drives them: values onto points, texts, the gate that makes and
// deletes the proxies, and the processing side that never waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/ZLock.h"
#include "core/ZStringSet.h"
#include "modulation/ZEnvelopePointParameters.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZParameterHost.h"
#include "plugin/ZPluginConfiguration.h"
#include "tests/support/ZAllocationCounter.h"

namespace ZEnvelopePointParametersTest {

// The owner plug-in as far as the set reaches it: the registered rows.
class Owner : public ZParameterHost {
 public:
  void AddToParameterList(ZParameterBase*) override {}
  void MarkStateChanged() override {}
  const char* InternParameterName(const ZString& fullName) override { return names.Add(fullName); }
  ZHostParameterEntry* AppendHostParameter(ZParameter*, const char* fullName) override {
    rows.push_back(fullName);
    return nullptr;
  }
  ZStringSet names;
  std::vector<std::string> rows;
};

std::u16string Text(const ZString& s) { return s.ToU16(); }

// An envelope with points at the given x (y 0.5) and its point set.
struct Shape {
  explicit Shape(std::vector<double> xs, bool hostVisible = true) {
    for (double x : xs) envelope.AddPoint(ZEnvelopePoint(x, 0.5, 0.0));
    envelope.Lock = &lock;
    envelope.EnvelopeFlags = 0;  // the processing copy follows edits
    envelope.SyncParameterPoints();
    set.HostVisible = hostVisible;
    set.Attach(&owner, &envelope, ZString("Shape"));
  }
  ZIndexedParameter& Slot(int32_t point, int32_t component) { return *set.Object(point * 4 + component); }

  ZCriticalSection lock;
  ZEnvelope envelope;
  Owner owner;
  ZEnvelopePointParameters set;
};

TEST(ZEnvelopePointParameters, PointFlagsKeepTheirComponents) {
  struct Row {
    uint8_t flags;
    bool x, y, curvature, smoothness;  // whether each component moves
  };
  const Row rows[] = {
      {0x00, true, true, true, true},
      {ZEnvelopePoint::kLocked, false, false, false, false},
      {ZEnvelopePoint::kFixedX, false, true, true, true},
      {ZEnvelopePoint::kFixedY, true, false, true, true},
  };
  for (const Row& r : rows) {
    Shape s({0.0, 0.5, 1.0});
    ZEnvelopePoint& point = s.envelope.Point(1);
    point.Flags = r.flags;
    for (int32_t c = 0; c < 4; ++c) s.Slot(1, c).SetNormalized(0.75);
    EXPECT_EQ(point.x != 0.5, r.x) << int(r.flags);
    EXPECT_EQ(point.y != 0.5, r.y) << int(r.flags);
    EXPECT_EQ(point.c != 0.0, r.curvature) << int(r.flags);
    EXPECT_EQ(point.SmoothX1 != 0.0 && point.SmoothX2 != 0.0, r.smoothness) << int(r.flags);
    // The processing copy follows the edit.
    EXPECT_EQ(s.envelope.ParameterPoints[1].x, point.x);
    EXPECT_EQ(s.envelope.ParameterPoints[1].c, point.c);
  }
}

TEST(ZEnvelopePointParameters, ValuesMapOntoThePointAndBack) {
  struct Row {
    int32_t component;
    double v;
    double ZEnvelopePoint::*field;
    double expected;
  };
  const Row rows[] = {
      {ZEnvelopePointParameters::kX, 0.9, &ZEnvelopePoint::x, 0.5 - 1e-10},  // below the next point
      {ZEnvelopePointParameters::kX, 0.0, &ZEnvelopePoint::x, 0.3 + 1e-10},  // above the previous one
      {ZEnvelopePointParameters::kX, 0.4, &ZEnvelopePoint::x, 0.4},
      {ZEnvelopePointParameters::kY, 0.25, &ZEnvelopePoint::y, 0.25},
      {ZEnvelopePointParameters::kCurvature, 0.0, &ZEnvelopePoint::c, -1.0},
      {ZEnvelopePointParameters::kCurvature, 1.0, &ZEnvelopePoint::c, 1.0},
      {ZEnvelopePointParameters::kSmoothness, 0.3, &ZEnvelopePoint::SmoothX2, 0.3},
  };
  for (const Row& r : rows) {
    Shape s({0.0, 0.3, 0.45, 0.5, 1.0});
    ZIndexedParameter& p = s.Slot(2, r.component);
    EXPECT_TRUE(p.SetNormalized(r.v));
    EXPECT_DOUBLE_EQ(s.envelope.Point(2).*r.field, r.expected) << r.component << " " << r.v;
    const double back = r.component == ZEnvelopePointParameters::kX ? r.expected : r.v;
    EXPECT_NEAR(p.GetNormalized(), back, 1e-9) << r.component;
    EXPECT_NEAR(p.GetProcessingNormalized(), back, 1e-9) << r.component;
  }
}

TEST(ZEnvelopePointParameters, NamesTextsAndParsing) {
  Shape s({0.0, 0.5, 1.0});
  s.envelope.Point(1).SmoothX1 = 0.005;
  s.envelope.Point(1).c = -0.5;
  struct Row {
    int32_t index;
    std::u16string name;
    std::u16string value;
  };
  const Row rows[] = {
      {0, u"Point 1 X", u"0.00%"},
      {13, u"Point 4 Y", u""},  // the fourth point does not exist
      {6, u"Point 2 curvature", u"-50.0%"},
      {7, u"Point 2 smoothness", u"0.50%"},
      {127, u"Point 32 smoothness", u""},
      {128, u"", u""},
      {-4, u"", u""},
      {-1, u"", u""},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Text(s.set.GetParameterName(r.index)), r.name) << r.index;
    EXPECT_EQ(Text(s.set.GetValueText(r.index)), r.value) << r.index;
  }
  EXPECT_DOUBLE_EQ(s.Slot(0, 2).ParseNormalized(ZString("50")), 0.75);
  EXPECT_DOUBLE_EQ(s.Slot(0, 1).ParseNormalized(ZString("50")), 0.5);
  EXPECT_EQ(Text(s.Slot(0, 2).GetNormalizedText(0.75)), u"50.0%");
  EXPECT_EQ(Text(s.Slot(0, 3).GetNormalizedText(0.005)), u"0.50%");
  EXPECT_EQ(s.Slot(0, 0).GetKind(), 1);
}

TEST(ZEnvelopePointParameters, IndicesOutsideThePointsChangeNothing) {
  Shape s({0.2, 0.5, 0.8});
  const ZEnvelopePoint last = s.envelope.Point(2);
  const int32_t counter = s.envelope.ChangeCounter;
  // -4 would otherwise be read as point -1; 12 and above address points
  // that the envelope does not have.
  for (int32_t index : {-4, -8, -1, 12, 13, 127, 128, 1000}) {
    EXPECT_FALSE(s.set.SetNormalized(index, 0.9)) << index;
    s.set.SetProcessingNormalized(index, 0.9);
    EXPECT_EQ(s.set.GetNormalized(index), 0.0) << index;
    EXPECT_EQ(s.set.ParseText(index, ZString("50")), index >= 0 && index < 128 ? 0.5 : 0.0) << index;
  }
  EXPECT_EQ(s.envelope.Point(2).x, last.x);
  EXPECT_EQ(s.envelope.ChangeCounter, counter);
}

TEST(ZEnvelopePointParameters, GateMakesAndDeletesTheProxies) {
  Shape s({0.0, 1.0});
  auto visiblePattern = [&] {
    std::vector<bool> visible;
    for (int32_t i = 0; i < s.set.ObjectCount(); ++i) {
      visible.push_back(s.set.Object(i)->HasHostFlag(ZParameterBase::kHostVisible));
    }
    return visible;
  };
  ASSERT_EQ(s.set.ObjectCount(), 128);
  const std::vector<bool> before = visiblePattern();
  EXPECT_EQ(std::count(before.begin(), before.end(), true), 20);
  EXPECT_TRUE(before[19] && !before[20]);

  s.envelope.Assignable = false;
  EXPECT_TRUE(s.set.UpdateParameterObjects());
  EXPECT_EQ(s.set.ObjectCount(), 0);
  EXPECT_FALSE(s.set.UpdateParameterObjects());
  // Without proxies the texts are empty and nothing is reached.
  EXPECT_EQ(Text(s.set.GetParameterName(0)), u"");
  EXPECT_FALSE(s.set.SetNormalized(0, 0.5));

  // The ACM flag opens the gate of an envelope that is not assignable.
  const uint8_t acm = zconfig::ACM;
  zconfig::ACM = 1;
  EXPECT_TRUE(s.set.UpdateParameterObjects());
  EXPECT_EQ(s.set.ObjectCount(), 128);
  zconfig::ACM = acm;

  s.envelope.Assignable = true;
  EXPECT_TRUE(s.set.UpdateParameterObjects());
  EXPECT_EQ(visiblePattern(), before);

  Shape hidden({0.0, 1.0}, false);
  EXPECT_EQ(hidden.set.Object(0)->HasHostFlag(ZParameterBase::kHostVisible), false);
}

TEST(ZEnvelopePointParameters, RegistersEveryProxyUnderTheGroup) {
  Shape s({0.0, 1.0});
  s.set.RegisterParameters(s.owner);
  ASSERT_EQ(s.owner.rows.size(), 128u);
  EXPECT_EQ(s.owner.rows[0], "Shape - Point 1 X");
  EXPECT_EQ(s.owner.rows[127], "Shape - Point 32 smoothness");
  EXPECT_TRUE(s.envelope.EnvelopeFlags & ZEnvelope::kPointsPublished);
}

TEST(ZEnvelopePointParameters, ProcessingSideWritesTheCopyOnly) {
  Shape s({0.0, 0.5, 1.0});
  const int32_t counter = s.envelope.ChangeCounter;
  ZIndexedParameter& y = s.Slot(1, 1);
  {
    ZAllocationScope scope;
    y.SetProcessingNormalized(0.25);
    EXPECT_DOUBLE_EQ(y.GetProcessingNormalized(), 0.25);
    EXPECT_EQ(scope.Count(), 0);
  }
  EXPECT_DOUBLE_EQ(s.envelope.ParameterPoints[1].y, 0.25);
  EXPECT_DOUBLE_EQ(s.envelope.Point(1).y, 0.5);
  EXPECT_NE(s.envelope.ChangeCounter, counter);
  // A commit brings the copy back to the points.
  y.CommitValue();
  EXPECT_DOUBLE_EQ(y.GetProcessingNormalized(), 0.5);
}

TEST(ZEnvelopePointParameters, ProcessingSideNeverWaitsForAnEdit) {
  Shape s({0.0, 0.5, 1.0});
  std::atomic<bool> held{false};
  std::atomic<bool> release{false};
  std::thread editor([&] {
    s.lock.Lock(true, 1, false);
    held = true;
    while (!release) std::this_thread::yield();
    s.lock.Unlock(1);
  });
  while (!held) std::this_thread::yield();
  // Returns at once although the editor holds the lock; the value is not
  // written under the edit's feet.
  s.Slot(1, 1).SetProcessingNormalized(0.25);
  EXPECT_DOUBLE_EQ(s.envelope.ParameterPoints[1].y, 0.5);
  release = true;
  editor.join();
  s.Slot(1, 1).SetProcessingNormalized(0.25);
  EXPECT_DOUBLE_EQ(s.envelope.ParameterPoints[1].y, 0.25);
}

TEST(ZEnvelopePointParameters, PointChangesRefreshTheCopy) {
  Shape s({0.0, 0.5, 1.0});
  s.envelope.Point(1).y = 0.75;
  ZEnvelopeChangedPayload one{nullptr, nullptr, 1};
  s.envelope.ChangedEvent.ExecuteImmediately(&one);
  EXPECT_DOUBLE_EQ(s.envelope.ParameterPoints[1].y, 0.75);
  // All points: every existing point's proxies republish their values.
  s.envelope.Point(2).x = 0.9;
  ZEnvelopeChangedPayload all{nullptr, nullptr, -1};
  s.envelope.ChangedEvent.ExecuteImmediately(&all);
  EXPECT_DOUBLE_EQ(s.envelope.ParameterPoints[2].x, 0.9);
}

// Counts the envelope's deferred change notifications.
class DeferredListener : public ZEventReceiver {
 public:
  void Handle(ZEnvelopeDeferredPayload* payload) {
    ++count;
    sender = payload->sender;
  }
  int count = 0;
  void* sender = nullptr;
};

TEST(ZEnvelopePointParameters, EditsBeforeATickPostOneNotification) {
  Shape s({0.0, 0.5, 1.0});
  DeferredListener listener;
  s.envelope.DeferredEvent.AddListener(&listener, &DeferredListener::Handle);
  EXPECT_TRUE(s.Slot(1, 1).SetNormalized(0.2));
  EXPECT_TRUE(s.Slot(1, 0).SetNormalized(0.3));
  EXPECT_EQ(s.envelope.DeferredEvent.PendingCount(), 1);
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(listener.count, 1);
  EXPECT_EQ(listener.sender, &s.envelope);
}

// A plug-in whose users are the parameters it is told of.
class UsingPlugin : public ZAudioPlugin {
 public:
  UsingPlugin() : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("Points"), ZString()}) {}
  bool IsParameterUsed(const ZParameterBase& parameter) const override {
    return std::find(used.begin(), used.end(), &parameter) != used.end();
  }
  std::vector<const ZParameterBase*> used;
};

TEST(ZEnvelopePointParameters, UseIsAskedOnlyOfAnAssignableEnvelope) {
  Shape s({0.0, 1.0});
  UsingPlugin plugin;
  EXPECT_FALSE(s.set.IsAnyParameterUsed(plugin));
  plugin.used.push_back(s.set.Object(77));
  EXPECT_TRUE(s.set.IsAnyParameterUsed(plugin));
  // With the ACM flag the proxies outlive Assignable, but no longer count.
  const uint8_t acm = zconfig::ACM;
  zconfig::ACM = 1;
  s.envelope.Assignable = false;
  s.set.UpdateParameterObjects();
  EXPECT_EQ(s.set.ObjectCount(), 128);
  EXPECT_FALSE(s.set.IsAnyParameterUsed(plugin));
  zconfig::ACM = acm;
  // The base plug-in knows of no user.
  EXPECT_FALSE(static_cast<const ZAudioPlugin&>(plugin).ZAudioPlugin::IsParameterUsed(*s.set.Object(77)));
}

}  // namespace ZEnvelopePointParametersTest
