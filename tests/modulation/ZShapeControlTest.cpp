// A modulator's shape control and its block of generator-bound parameters,
// driven as the modulator and the host drive them: registration in host
// groups, bindings onto the generator's numbers, the gate that makes and
// deletes the block, the use query and the generator's indexed changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ZStringSet.h"
#include "modulation/ZShapeControl.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZParameterHost.h"
#include "plugin/ZPluginConfiguration.h"

namespace ZShapeControlTest {

// The owner plug-in as far as registration reaches it: the rows' names.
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

// A plug-in whose users are the parameters it is told of.
class UsingPlugin : public ZAudioPlugin {
 public:
  UsingPlugin() : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("Shapes"), ZString()}) {}
  bool IsParameterUsed(const ZParameterBase& parameter) const override {
    return std::find(used.begin(), used.end(), &parameter) != used.end();
  }
  std::vector<const ZParameterBase*> used;
};

// Counts the deliveries of one generator event.
class Listener : public ZEventReceiver {
 public:
  void Handle(ZSignalGeneratorPayload*) { ++count; }
  int count = 0;
};

// The ACM flag as the test sets it, restored afterwards.
class AcmFlag {
 public:
  explicit AcmFlag(uint8_t value) : saved_(zconfig::ACM) { zconfig::ACM = value; }
  ~AcmFlag() { zconfig::ACM = saved_; }

 private:
  uint8_t saved_;
};

// A generator with its shape control attached, as a modulator sets it up.
struct Modulator {
  explicit Modulator(const ZAutomationOptions& options = ZAutomationOptions(), const char* name = "",
                     bool assignable = true, uint8_t featureBits = 0) {
    generator.Assignable = assignable;
    control.FeatureBits = featureBits;
    control.Attach(&owner, &generator, ZString(name), options);
  }
  ZShapeParameters& Block() { return *control.Block(); }

  AcmFlag acm{0};
  ZSignalGenerator generator;
  Owner owner;
  ZShapeControl control;
};

ZAutomationOptions AllOptions() {
  ZAutomationOptions o;
  o.OscAutomateStepSequencer = o.OscAutomateCustomShape = o.OscAutomateTransform = true;
  o.OscAutomateShapeHarmonics = o.OscAutomateHarmonics = true;
  return o;
}

TEST(ZShapeControl, RegistrationFollowsTheBlockTheSwitchesAndTheBits) {
  const std::vector<std::string> plain = {"Shape", "Custom morph", "Step sequencer", "Smoothness", "Custom sample",
                                          "Transformations - Phase", "Transformations - Skew",
                                          "Transformations - Full skew", "Transformations - Halve",
                                          "Transformations - Invert", "Shape post-processing - Scale",
                                          "Shape post-processing - Offset"};
  {
    Modulator m;
    m.control.RegisterParameters(m.owner);
    EXPECT_EQ(m.owner.rows, plain);
  }
  {
    Modulator m(ZAutomationOptions(), "", false);
    EXPECT_EQ(m.control.Block(), nullptr);
    m.control.RegisterParameters(m.owner);
    EXPECT_EQ(m.owner.rows, std::vector<std::string>(plain.begin(), plain.begin() + 4));
  }
  {
    // Everything on: 4 + 1 + 64 steps + 5 + 3 point sets of 128 + 14 + 2
    // + 10 + 128 table entries.
    Modulator m(AllOptions(), "LFO 1", true, 0x0F);
    m.control.RegisterParameters(m.owner);
    const std::vector<std::string>& rows = m.owner.rows;
    EXPECT_EQ(rows.size(), size_t{4 + 1 + 64 + 5 + 3 * 128 + 14 + 2 + 10 + 128});
    EXPECT_EQ(rows[0], "LFO 1 - Shape");
    EXPECT_EQ(rows[5], "LFO 1 - Step sequencer - Value 1");
    EXPECT_EQ(rows[37], "LFO 1 - Step sequencer - Shape 1");
    EXPECT_EQ(rows[74], "LFO 1 - Custom shape - Point 1 X");
    EXPECT_EQ(rows[74 + 128], "LFO 1 - Shape transformation - Point 1 X");
    EXPECT_EQ(rows[74 + 256], "LFO 1 - Shape amplitude transformation - Point 1 X");
    EXPECT_EQ(rows[458], "LFO 1 - Shape harmonics - Level 1");
    EXPECT_EQ(rows[459], "LFO 1 - Shape harmonics - Phase 1");
    EXPECT_EQ(rows[474], "LFO 1 - Generator - Harmonicity");
    EXPECT_EQ(rows[479], "LFO 1 - Post-processor - Sharpen");
    EXPECT_EQ(rows.back(), "LFO 1 - Harmonics - Phase 64");
  }
}

TEST(ZShapeControl, BindingsReachTheGeneratorsEditedAndRenderedNumbers) {
  Modulator m;
  ZShapeParameters& b = m.Block();
  // A ranged binding takes its range in either order and the number's
  // current value as its default.
  ZShapeValueParameter scaled;
  m.generator.Settings.PostScale = 2.5;
  m.control.BindRangedParameter(scaled, "Scaled", &m.generator.Settings.PostScale,
                                &m.generator.RenderSettings.PostScale, ZShapeControl::kNoEvent,
                                ZSignalGenerator::kShapeTransformGroupEvent, false, 10.0, 0.0);
  EXPECT_EQ(scaled.Part().Min(), 0.0);
  EXPECT_EQ(scaled.Part().Max(), 10.0);
  EXPECT_EQ(scaled.Part().Default(), 2.5);
  EXPECT_DOUBLE_EQ(scaled.GetNormalized(), 0.25);

  // A value edit writes the edited copy, a host move the rendered copy and
  // asks for a render.
  EXPECT_TRUE(b.Skew.SetNormalized(0.75));
  EXPECT_DOUBLE_EQ(m.generator.Settings.Skew, 0.5);
  m.generator.RenderRequested = false;
  b.Skew.SetProcessingNormalized(0.25);
  EXPECT_DOUBLE_EQ(m.generator.RenderSettings.Skew, -0.5);
  EXPECT_TRUE(m.generator.RenderRequested.load());
  m.control.Shape.SetNormalized(1.0);
  EXPECT_DOUBLE_EQ(m.generator.Settings.Shape, 15.0);
  EXPECT_TRUE(b.Invert.SetNormalized(1.0));
  EXPECT_TRUE(m.generator.Invert);
}

TEST(ZShapeControl, BlockMembersKeepTheirRulesWhateverTheFlags) {
  for (const bool visible : {false, true}) {
    ZSignalGenerator g;
    g.Settings.Steps[4] = 0.75;
    g.Types[0] = 40;
    g.Types[1] = -3;
    g.Types[2] = 17;
    Owner owner;
    AcmFlag acm(0);
    ZShapeControl control;
    control.BlockHostVisible = visible;
    ZAutomationOptions options;
    options.OscAutomateStepSequencer = true;
    control.Attach(&owner, &g, ZString(), options);
    ZShapeParameters& b = *control.Block();
    EXPECT_FALSE(b.CustomSample.HasHostFlag(ZParameterBase::kHostVisible)) << visible;
    EXPECT_EQ(b.Skew.HasHostFlag(ZParameterBase::kHostVisible), visible);
    // Value 5 shows the step's level but falls back to 0.
    EXPECT_EQ(b.StepValues[4].Part().Value(), 0.75);
    EXPECT_EQ(b.StepValues[4].Part().Default(), 0.0);
    EXPECT_EQ(b.StepValues[4].GetValueText().ToU16(), u"75.0%");
    // Stored step types outside the 37 items load clamped.
    EXPECT_EQ(b.StepTypes[0].Get(), 36);
    EXPECT_EQ(b.StepTypes[1].Get(), 0);
    EXPECT_EQ(b.StepTypes[2].Get(), 17);
    EXPECT_EQ(g.Types[0], 36);
    EXPECT_EQ(b.StepTypes[2].GetValueText().ToU16(), u"Saw");
    for (const auto& [n, item] : {std::pair{0.5, 18}, std::pair{1.0, 36}, std::pair{0.0, 0}}) {
      b.StepTypes[5].SetNormalized(n);
      EXPECT_EQ(g.Types[5], item) << n;
    }
    EXPECT_EQ(b.StepValues[31].GetName(false).ToU16(), u"Value 32");
  }
}

TEST(ZShapeControl, GateMakesAndDeletesTheBlock) {
  struct Row {
    bool assignable;
    uint8_t acm;
    bool block;
  };
  for (const Row& r : {Row{true, 0, true}, Row{false, 1, true}, Row{false, 0, false}, Row{false, 255, false}}) {
    ZSignalGenerator g;
    g.Assignable = r.assignable;
    Owner owner;
    AcmFlag acm(r.acm);
    ZShapeControl control;
    control.Attach(&owner, &g, ZString(), ZAutomationOptions());
    EXPECT_EQ(control.Block() != nullptr, r.block) << r.assignable << int(r.acm);
    ZShapeParameters* first = control.Block();
    EXPECT_EQ(control.UpdateShapeParameters(), r.block);
    EXPECT_EQ(control.Block(), first) << "an open gate keeps the block";
  }
  // Closing deletes the block once, and the use query closes the gate.
  Modulator m;
  UsingPlugin plugin;
  plugin.used.push_back(&m.Block().Offset);
  EXPECT_TRUE(m.control.IsAnyParameterUsed(plugin));
  EXPECT_TRUE(m.generator.Assignable);
  plugin.used.clear();
  EXPECT_FALSE(m.control.IsAnyParameterUsed(plugin));
  EXPECT_FALSE(m.generator.Assignable);
  EXPECT_TRUE(m.control.UpdateShapeParameters());
  EXPECT_EQ(m.control.Block(), nullptr);
  EXPECT_FALSE(m.control.UpdateShapeParameters());
  // A new block takes its defaults from the generator's numbers now.
  m.generator.Settings.Skew = 0.25;
  m.generator.Assignable = true;
  EXPECT_TRUE(m.control.UpdateShapeParameters());
  EXPECT_EQ(m.Block().Skew.Part().Default(), 0.25);
}

TEST(ZShapeControl, HarmonicTableChangesOutsideTheBlockUpdateTheGenerator) {
  Modulator m(AllOptions(), "", true, ZShapeControl::kFeatureSynthesis);
  ZSignalGenerator& g = m.generator;
  Listener listener;
  g.Event(ZSignalGenerator::kHarmonicParametersGroupEvent).AddListener(&listener, &Listener::Handle);
  // Each row starts after the ticks that deliver what waits.
  const auto tick = [&g] {
    g.PostPendingEvents();
    ZGlobalPendingEvents().ExecuteAll();
    ZGlobalPendingEvents().ExecuteAll();
  };
  struct Row {
    int32_t index;
    bool live;  // the live level takes the edited one and a render follows
  };
  // Index 5 is a block member: republishing it moves the live level too.
  for (const Row& r : {Row{70, true}, Row{255, true}, Row{5, true}, Row{300, false}, Row{-1, false}}) {
    const int32_t k = std::clamp(r.index, 0, 255);
    tick();
    g.EditedHarmonics.Magnitudes[k] = 0.625f;
    g.CurrentHarmonics.Magnitudes[k] = 0.0f;
    g.RenderRequested = false;
    listener.count = 0;
    m.control.OnHarmonicLevelChanged(r.index);
    tick();
    EXPECT_EQ(g.CurrentHarmonics.Magnitudes[k], r.live ? 0.625f : 0.0f) << r.index;
    EXPECT_EQ(g.RenderRequested.load(), r.live) << r.index;
    EXPECT_EQ(listener.count > 0, r.live) << r.index;
  }
  // Indices outside a family are ignored, inside republish the member.
  for (const int32_t k : {-1, 7, 32, 300}) {
    m.control.OnStepValueChanged(k);
    m.control.OnStepShapeChanged(k);
    m.control.OnShapeHarmonicLevelChanged(k);
    m.control.OnShapeHarmonicPhaseChanged(k);
    m.control.OnHarmonicPhaseChanged(k);
  }
}

TEST(ZShapeControl, EditsReachTheGeneratorsGroupEventsOncePerTick) {
  Modulator m(AllOptions(), "", true, ZShapeControl::kFeatureSynthesis);
  Listener shape;
  Listener steps;
  m.generator.Event(ZSignalGenerator::kShapeTransformGroupEvent).AddListener(&shape, &Listener::Handle);
  m.generator.Event(ZSignalGenerator::kStepSequenceGroupEvent).AddListener(&steps, &Listener::Handle);
  ZShapeParameters& b = m.Block();
  b.Skew.SetNormalized(0.2);
  b.Skew.SetNormalized(0.3);
  b.StepTypes[3].SetNormalized(1.0);
  // The parameters' change reaches the generator's group event one tick
  // later, as a deferred change of its own.
  ZGlobalPendingEvents().ExecuteAll();
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(shape.count, 1);
  EXPECT_EQ(steps.count, 1);

  // The generator's own change of a number republishes its parameter
  // once; the republished move does not post that change again.
  Listener skew;
  m.generator.Event(ZSignalGenerator::kSkewEvent).AddListener(&skew, &Listener::Handle);
  m.generator.Settings.Skew = -0.5;
  ZSignalGeneratorPayload payload{nullptr, &m.generator, 0};
  m.generator.Event(ZSignalGenerator::kSkewEvent).ExecuteImmediately(&payload);
  EXPECT_DOUBLE_EQ(m.generator.RenderSettings.Skew, -0.5);
  for (int tick = 0; tick < 4; ++tick) {
    m.generator.PostPendingEvents();
    ZGlobalPendingEvents().ExecuteAll();
  }
  EXPECT_EQ(skew.count, 1);

  // A harmonics edit then a shape edit before the render keeps the
  // harmonics rebuild pending.
  m.generator.HarmonicsChanged = false;
  b.Synthesis[ZShapeParameters::kHarmonicity].SetProcessingNormalized(0.9);
  b.Skew.SetProcessingNormalized(0.7);
  EXPECT_TRUE(m.generator.HarmonicsChanged);
}

}  // namespace ZShapeControlTest

namespace ZShapeControlIndexedTest {

using ZShapeControlTest::AllOptions;
using ZShapeControlTest::Modulator;

// Counts a parameter's change notices.
class Heard : public ZEventReceiver {
 public:
  void On(ZParameterEventPayload*) { ++count; }
  int count = 0;
};

// What an editor window does after writing a number: its indexed event
// with the index. The bound parameter is republished (the host reads the
// new value back), and the audio side's next try renders it.
TEST(ZShapeControl, AnEditorsIndexedEventRepublishesTheBoundParameter) {
  Modulator m(AllOptions(), "", true, ZShapeControl::kFeatureSynthesis);
  ZSignalGenerator& g = m.generator;
  ZShapeParameters& b = m.Block();
  struct Row {
    ZSignalGenerator::EventId event;
    intptr_t index;
    ZParameterBase* parameter;
    double* field;
    double value;
  } rows[] = {
      {ZSignalGenerator::kHarmonicAmplitudeEvent, 1, &b.HarmonicLevels[1], &g.Settings.Harmonic[1], 0.5},
      {ZSignalGenerator::kHarmonicPhaseEvent, 6, &b.HarmonicPhases[6], &g.Settings.HarmonicPhase[6], 0.25},
      {ZSignalGenerator::kStepValueEvent, 31, &b.StepValues[31], &g.Settings.Steps[31], -0.75},
  };
  for (const Row& r : rows) {
    Heard heard;
    r.parameter->OnChange.AddListener(&heard, &Heard::On);
    const double before = r.parameter->GetNormalized();
    *r.field = r.value;
    ZSignalGeneratorPayload payload{nullptr, &g, r.index};
    g.Event(r.event).ExecuteImmediately(&payload);
    ZGlobalPendingEvents().ExecuteAll();  // the republished notice is deferred
    EXPECT_GE(heard.count, 1) << r.event;
    // The host reads the new value back.
    EXPECT_NE(r.parameter->GetNormalized(), before) << r.event;
    EXPECT_EQ(r.parameter->GetProcessingNormalized(), r.parameter->GetNormalized()) << r.event;
  }
  // The steps' type and the table's numbers go through the same road.
  Heard types;
  b.StepTypes[4].OnChange.AddListener(&types, &Heard::On);
  ZSignalGeneratorPayload four{nullptr, &g, 4};
  g.Event(ZSignalGenerator::kStepTypeEvent).ExecuteImmediately(&four);
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_GE(types.count, 1);
  // Out of a family: nothing, and nothing breaks.
  for (const intptr_t k : {intptr_t{-1}, intptr_t{7}, intptr_t{1} << 40}) {
    ZSignalGeneratorPayload outside{nullptr, &g, k};
    g.Event(ZSignalGenerator::kHarmonicAmplitudeEvent).ExecuteImmediately(&outside);
  }

  // The harmonic's move reaches the render copy through the parameter's
  // processing side; the next try renders a table with it.
  std::vector<float> before(g.Table(), g.Table() + ZSignalGenerator::kTableSize);
  for (int tick = 0; tick < 3; ++tick) {
    g.PostPendingEvents();
    ZGlobalPendingEvents().ExecuteAll();
  }
  EXPECT_DOUBLE_EQ(g.RenderSettings.Harmonic[1], 0.5);
  g.RenderRequested = true;
  EXPECT_TRUE(g.TryRenderTable());
  const std::vector<float> after(g.Table(), g.Table() + ZSignalGenerator::kTableSize);
  EXPECT_NE(before, after) << "harmonic 3 at 50 % changes the table";
}

}  // namespace ZShapeControlIndexedTest
