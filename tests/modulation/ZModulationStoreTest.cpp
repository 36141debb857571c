// The stored form of a parameter's modulation, through real XML and binary
// documents: what is written, what missing keys load to, and what loading
// resets of the parts a document leaves out.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "modulation/ZModulationSourceList.h"
#include "modulation/ZModulationState.h"
#include "params/ZParameterModulation.h"
#include "params/ZPercentParameter.h"
#include "tests/plugin/SettingsXmlSupport.h"
#include "tests/support/ZAllocationCounter.h"

namespace ZModulationStoreTest {

using settingsxml::Form;
using settingsxml::Has;
using settingsxml::Keys;
using settingsxml::Reading;
using settingsxml::Text;
using settingsxml::Through;
using settingsxml::Utf8;
using settingsxml::Writing;

// Created on first use and deliberately never deleted, so the list outlives each state that refers
// to it, even at program exit. The tests rely on the order: Envelope is 0, Lfo 1, Velocity 2, and
// any other index has no name.
ZModulationSourceList& Sources() {
  static ZModulationSourceList* list = [] {
    auto* l = new ZModulationSourceList;
    l->Add(ZString("Envelope"));
    l->Add(ZString("Lfo"));
    l->Add(ZString("Velocity"));
    return l;
  }();
  return *list;
}

// The modulators' object as far as the store goes: it owns the state and
// forwards its Store.
class StateModulation : public ZParameterModulation {
 public:
  explicit StateModulation(const ZParameterBase* parameter) : state(parameter, Sources()) {}
  void Store(const ZStoreContext& context) override { state.Store(context); }
  void ApplyToBlock(const ZProcessingContext*, float*, int32_t) override {}

  ZModulationState state;
};

// Lets a real parameter create the store-only modulation, so that its own Store can be tested
// together with the state's. The object is allocated with new and handed to the caller.
class StateSource : public ZModulationSource {
 public:
  ZParameterModulation* CreateModulation(ZValueParameter& parameter, ZParameterHost*) override {
    return new StateModulation(&parameter);
  }
};

// Replaces the points instead of adding to them, so the default line of a new envelope does not
// mix with the given ones.
void SetPoints(ZEnvelope& e, std::initializer_list<std::pair<double, double>> points) {
  e.DeletePoints();
  for (const auto& [x, y] : points) e.AddPoint(ZEnvelopePoint(x, y, 0.0));
}

// std::to_string writes six decimals, so two envelopes with equal strings agree to that precision
// only. In return a failure prints readable points.
std::string PointsOf(const ZEnvelope& e) {
  std::string s;
  for (int32_t i = 0; i < e.Count(); ++i)
    s += "(" + std::to_string(e.Point(i).x) + "," + std::to_string(e.Point(i).y) + ")";
  return s;
}

// The line runs from y 0 to y 1 across the envelope's own x range. It does not start at MinY,
// which is -1 for the output curve.
bool IsIdentityLine(const ZEnvelope& e) {
  return e.Count() == 2 && e.Point(0).x == e.MinX && e.Point(0).y == 0.0 && e.Point(1).x == e.MaxX &&
         e.Point(1).y == 1.0;
}

// Defines what a reset entry is: no source, multiplication, amount 1 and no curve, neither the
// editable nor the compiled one. A new field of an entry that loading must reset belongs here and
// in Dirty.
void ExpectReset(ZModulationState& s, int32_t row, int32_t i) {
  SCOPED_TRACE("entry " + std::to_string(i) + " of row " + std::to_string(row));
  ZModulationEntry& e = s.Entry(row, i);
  EXPECT_EQ(e.SourceIndex, -1);
  EXPECT_EQ(e.Mode, 0);
  EXPECT_FALSE(e.Invert);
  EXPECT_DOUBLE_EQ(e.Amount.Value().Value(), 1.0);
  EXPECT_FALSE(e.ShapeEnabled);
  EXPECT_EQ(e.Transformation, nullptr);
  EXPECT_EQ(e.Compiled, nullptr);
}

// Every entry away from its reset state, with a curve, so that a load must
// put each back.
void Dirty(ZModulationState& s) {
  // All counts are set to their maximum of four, so a load that only lowers some of them shows up
  // as well.
  s.RowCount = 4;
  for (int32_t row = 0; row < 4; ++row) {
    s.EntryCounts[row] = 4;
    for (int32_t i = 0; i < 4; ++i) {
      ZModulationEntry& e = s.Entry(row, i);
      e.SourceIndex = 2;
      e.Mode = 3;
      e.Invert = true;
      e.Amount.Value().StoreRaw(0.5);
      e.ProvideTransformation();
      e.Compiled = std::make_unique<ZEnvelopeCurve>();
      e.ShapeEnabled = true;
    }
  }
}

TEST(ZModulationStore, AModulationAtItsDefaultsLeavesNothingAndDisabledWritesEnabledZero) {
  StateSource source;
  ZPercentParameter p;
  p.InitContinuous(nullptr, ZString("Gain"), ZString(), ZString());
  p.CreateModulation(source);
  // The cast relies on StateSource creating nothing but StateModulation.
  ZModulationState& state = static_cast<StateModulation*>(p.GetModulation())->state;

  ZDataNode node(ZString("MODGain"));
  p.Store(Writing(node), false);
  EXPECT_EQ(node.SubItems().Count(), 0) << "the parameter drops the empty modulation item";

  state.Enabled = false;
  p.Store(Writing(node), false);
  ASSERT_EQ(node.SubItems().Count(), 1);
  ZDataNode& mod = *node.SubItems().First();
  EXPECT_EQ(Utf8(mod.Name()).substr(0, 3), "MOD");
  EXPECT_EQ(Keys(mod), "Enabled");
  EXPECT_EQ(Text(mod, "Enabled"), "0");
  EXPECT_EQ(mod.SubItems().Count(), 0);

  // The state is still disabled at this point, so the empty document has to switch it on actively;
  // leaving the field untouched would fail.
  ZDataNode empty;
  state.Store(Reading(empty));
  EXPECT_TRUE(state.Enabled) << "a document without \"Enabled\" loads an enabled modulation";
}

TEST(ZModulationStore, EveryFieldRoundTripsUnderItsKeysInBothForms) {
  ZModulationState saved(nullptr, Sources());
  saved.Circular = true;
  saved.Matrix->Depth.Part().StoreRaw(-0.5);
  saved.Matrix->AnalogDrift.Value().StoreRaw(0.25);
  saved.RowCount = 2;
  // Row 0 uses one entry and row 1 three, which leaves entries on both sides of a count to check
  // after loading.
  saved.EntryCounts = {1, 3, 0, 0};
  saved.Matrix->UpAndDown[1] = true;
  saved.Entry(0, 0).SourceIndex = 0;
  saved.Entry(0, 0).Amount.Value().StoreRaw(-0.25);
  saved.Entry(1, 0).SourceIndex = 1;
  ZModulationEntry& second = saved.Entry(1, 1);
  second.SourceIndex = 2;
  second.Mode = ZModulationEntry::kSub;
  second.ProvideTransformation();
  // This curve is filled in but not enabled, the next one is enabled. Together they show that a
  // disabled curve is kept and not thrown away on saving.
  SetPoints(*second.Transformation, {{0.0, -1.0}, {1.0, 0.5}});
  ZModulationEntry& third = saved.Entry(1, 2);
  third.SourceIndex = 1;
  third.Mode = ZModulationEntry::kAdd;
  third.Invert = true;
  third.Amount.Value().StoreRaw(0.5);
  third.ProvideTransformation();
  third.ShapeEnabled = true;
  SetPoints(*third.Transformation, {{0.0, 1.0}, {0.5, -0.25}, {1.0, 0.0}});
  saved.OutputShapeEnabled = true;
  SetPoints(saved.Output, {{0.0, 0.0}, {0.25, 0.75}, {1.0, -1.0}});

  ZDataNode node(ZString("MODGain"));
  saved.Store(Writing(node));
  // Only what differs from the defaults gets a key, so "Enabled" is absent here while the
  // modulation is on.
  EXPECT_EQ(Keys(node), "Circular Depth Analog Count TransformationEnabled");
  // GetAttribute returns the attribute that the preceding HasAttribute found, so the two calls
  // must stay paired and in this order. HasSubItem and GetSubItem work the same way below.
  EXPECT_DOUBLE_EQ(node.HasAttribute(ZHashedName("Depth")) ? node.GetAttribute().GetDouble() : 0.0, -0.5);
  EXPECT_DOUBLE_EQ(node.HasAttribute(ZHashedName("Analog")) ? node.GetAttribute().GetDouble() : 0.0, 0.25);
  ASSERT_TRUE(node.HasSubItem(ZString("R1")));
  ZDataNode& r1 = *node.GetSubItem();
  // Entry 2 alone has an x key and an invert key, as the other amounts are still 1 and not
  // inverted. Entry 0 has no op key because it multiplies.
  EXPECT_EQ(Keys(r1), "Count UpAndDown src0 src1 op1 src2 x2 op2 invert2") << "Mul is never written";
  EXPECT_EQ(Text(r1, "src2"), "Lfo");
  EXPECT_EQ(Text(r1, "op1"), "Sub");
  EXPECT_EQ(Text(r1, "op2"), "Add");
  ASSERT_TRUE(r1.HasSubItem(ZString("Transformation1")));
  EXPECT_FALSE(Has(*r1.GetSubItem(), "Enabled")) << "a disabled curve keeps its envelope without \"Enabled\"";
  ASSERT_TRUE(r1.HasSubItem(ZString("Transformation2")));
  EXPECT_EQ(Text(*r1.GetSubItem(), "Enabled"), "1");
  EXPECT_FALSE(r1.HasSubItem(ZString("Transformation0"))) << "an entry without a curve writes none";
  EXPECT_TRUE(node.HasSubItem(ZString("Transformation")));

  for (Form form : {Form::kXml, Form::kZbx}) {
    SCOPED_TRACE(form == Form::kXml ? "XML" : "binary");
    const std::unique_ptr<ZDataNode> copy = Through(node, form);
    ZModulationState loaded(nullptr, Sources());
    // Each field starts at a wrong value, so anything the load forgets to write is seen. A new
    // state would hide that behind its defaults.
    Dirty(loaded);
    loaded.Store(Reading(*copy));
    EXPECT_TRUE(loaded.Enabled);
    EXPECT_TRUE(loaded.Circular);
    EXPECT_DOUBLE_EQ(loaded.Matrix->Depth.Part().Value(), -0.5);
    EXPECT_DOUBLE_EQ(loaded.Matrix->AnalogDrift.Processing(), 0.25);
    EXPECT_EQ(loaded.RowCount, 2);
    EXPECT_EQ(loaded.EntryCounts[0], 1);
    EXPECT_EQ(loaded.EntryCounts[1], 3);
    EXPECT_FALSE(loaded.Matrix->UpAndDown[0]);
    EXPECT_TRUE(loaded.Matrix->UpAndDown[1]);
    EXPECT_DOUBLE_EQ(loaded.Entry(0, 0).Amount.Value().Value(), -0.25);
    // The document has no curve for this entry, but Dirty gave it one together with a compiled
    // form. Both must go, or the entry would keep shaping with a curve from the previous settings.
    EXPECT_EQ(loaded.Entry(0, 0).Transformation, nullptr) << "a missing curve item deletes the entry's curve";
    EXPECT_EQ(loaded.Entry(0, 0).Compiled, nullptr);
    EXPECT_EQ(loaded.Entry(1, 0).SourceIndex, 1);
    EXPECT_EQ(loaded.Entry(1, 1).SourceIndex, 2);
    EXPECT_EQ(loaded.Entry(1, 1).Mode, ZModulationEntry::kSub);
    EXPECT_FALSE(loaded.Entry(1, 1).ShapeEnabled);
    ASSERT_NE(loaded.Entry(1, 1).Transformation, nullptr);
    EXPECT_EQ(PointsOf(*loaded.Entry(1, 1).Transformation), PointsOf(*second.Transformation));
    const ZModulationEntry& t = loaded.Entry(1, 2);
    EXPECT_EQ(t.SourceIndex, 1);
    EXPECT_EQ(t.Mode, ZModulationEntry::kAdd);
    EXPECT_TRUE(t.Invert);
    EXPECT_DOUBLE_EQ(t.Amount.Value().Value(), 0.5);
    EXPECT_TRUE(t.ShapeEnabled);
    ASSERT_NE(t.Transformation, nullptr);
    EXPECT_EQ(t.Transformation->Lock, &t.Lock) << "an entry's curve is guarded by the entry lock";
    EXPECT_EQ(PointsOf(*t.Transformation), PointsOf(*third.Transformation));
    EXPECT_TRUE(loaded.OutputShapeEnabled);
    EXPECT_EQ(PointsOf(loaded.Output), PointsOf(saved.Output));
    // Entry 1 of row 0 and entry 3 of row 1 are the first ones beyond the loaded counts of 1 and
    // 3.
    ExpectReset(loaded, 0, 1);
    ExpectReset(loaded, 1, 3);
    // The comma joins both checks into one loop body, so rows 2 and 3 are each checked for all
    // four entries.
    for (int32_t i = 0; i < 4; ++i) ExpectReset(loaded, 2, i), ExpectReset(loaded, 3, i);
  }
}

TEST(ZModulationStore, OperationAndSourceNamesLoadByTheirRules) {
  struct Case {
    const char* src;  // null: no key
    const char* op;
    int32_t source;
    int32_t mode;
  };
  // Operation names ignore case, and an unknown, empty or missing one loads as 0, multiplication.
  // An unknown, empty or missing source loads as index 0 and not as -1, so "Unknown" selects
  // Envelope.
  const Case cases[] = {
      {"Lfo", "add", 1, 1},     {"Lfo", "ADD", 1, 1},    {"Lfo", "Div", 1, 0},  {"Lfo", "", 1, 0},
      {"Lfo", nullptr, 1, 0},   {"Velocity", "min", 2, 4}, {"Unknown", "Max", 0, 3},
      {"", "Sub", 0, 2},        {nullptr, "Mul", 0, 0},   {"Note lfo", "mAx", 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.src ? c.src : "(none)") + " / " + (c.op ? c.op : "(none)"));
    ZDataNode node(ZString("MODGain"));
    node.SetAttribute(ZHashedName("Count"), ZVariant(int32_t{1}));
    ZDataNode* row = node.ProvideSubItem(ZString("R0"));
    row->SetAttribute(ZHashedName("Count"), ZVariant(int32_t{1}));
    // A null pointer leaves the key out, while an empty string writes a key with an empty value;
    // both forms have to load alike.
    if (c.src) row->SetAttribute(ZHashedName("src0"), ZVariant(ZString(c.src)));
    if (c.op) row->SetAttribute(ZHashedName("op0"), ZVariant(ZString(c.op)));
    ZModulationState s(nullptr, Sources());
    // The document returned by Through is a temporary that lives until the end of this statement,
    // which is long enough for the load. The state may not keep references into it.
    s.Store(Reading(*Through(node, Form::kXml)));
    EXPECT_EQ(s.Entry(0, 0).SourceIndex, c.source);
    EXPECT_EQ(s.Entry(0, 0).Mode, c.mode);
  }

  ZModulationState s(nullptr, Sources());
  s.RowCount = 1;
  s.EntryCounts[0] = 2;
  s.Entry(0, 0).SourceIndex = -1;
  // 7 lies past the three sources and is saved like -1, as an empty name.
  s.Entry(0, 1).SourceIndex = 7;
  ZDataNode node(ZString("MODGain"));
  s.Store(Writing(node));
  ASSERT_TRUE(node.HasSubItem(ZString("R0")));
  ZDataNode& r0 = *node.GetSubItem();
  EXPECT_EQ(Text(r0, "src0"), "") << "an entry without a source saves an empty name";
  EXPECT_EQ(Text(r0, "src1"), "");
  s.Store(Reading(node));
  // An entry without a source therefore does not survive a round trip: -1 goes out as an empty
  // name and comes back as 0.
  EXPECT_EQ(s.Entry(0, 0).SourceIndex, 0) << "and loads as the first source";
}

TEST(ZModulationStore, CountsLoadClampedAndResetEverythingBeyondThem) {
  struct Case {
    const char* what;
    int32_t rows;
    int32_t entries;  // every present row
    int32_t loadedRows;
    int32_t loadedEntries;
  };
  // Rows and entries are both limited to 0..4: seven rows become four, nine entries four, and
  // negative counts zero. With minus three entries the three rows still count, but each is empty.
  const Case cases[] = {
      {"two rows of two", 2, 2, 2, 2},
      {"seven rows", 7, 1, 4, 1},
      {"minus one row", -1, 1, 0, 0},
      {"nine entries", 1, 9, 1, 4},
      {"minus three entries", 3, -3, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZDataNode node(ZString("MODGain"));
    node.SetAttribute(ZHashedName("Count"), ZVariant(c.rows));
    // All four rows with four named sources are written whatever the counts say, so the counts
    // alone decide what is loaded and what is reset.
    for (int32_t row = 0; row < 4; ++row) {
      ZDataNode* item = node.ProvideSubItem(ZString::FromCString(("R" + std::to_string(row)).c_str()));
      item->SetAttribute(ZHashedName("Count"), ZVariant(c.entries));
      for (int32_t i = 0; i < 4; ++i)
        item->SetAttribute(ZHashedName(ZString::FromCString(("src" + std::to_string(i)).c_str())), ZVariant(ZString("Lfo")));
    }
    ZModulationState s(nullptr, Sources());
    Dirty(s);
    s.Store(Reading(node));
    EXPECT_EQ(s.RowCount, c.loadedRows);
    for (int32_t row = 0; row < 4; ++row) {
      EXPECT_EQ(s.EntryCounts[row], row < c.loadedRows ? c.loadedEntries : 0);
      for (int32_t i = 0; i < 4; ++i) {
        if (row < c.loadedRows && i < c.loadedEntries)
          EXPECT_EQ(s.Entry(row, i).SourceIndex, 1);
        else
          ExpectReset(s, row, i);
      }
    }
  }

  ZDataNode node(ZString("MODGain"));
  node.SetAttribute(ZHashedName("Count"), ZVariant(int32_t{2}));
  ZModulationState s(nullptr, Sources());
  Dirty(s);
  s.Store(Reading(node));
  EXPECT_EQ(s.EntryCounts[1], 0) << "a counted row without an item has no entries";
  // Loading adds the missing row item to the document, so a node that is read from does not
  // necessarily stay as it was.
  EXPECT_TRUE(node.HasSubItem(ZString("R1")));
}

TEST(ZModulationStore, TheOutputCurveLoadsOrFallsBackToTheIdentityLine) {
  struct Case {
    const char* what;
    bool enabled;
    bool withPoints;
  };
  // Each case lacks one of the two things a curve needs, the flag or the points, and both end at
  // the identity line.
  const Case cases[] = {
      {"no TransformationEnabled", false, true},
      {"enabled over an item without points", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZDataNode node(ZString("MODGain"));
    if (c.enabled) node.SetAttribute(ZHashedName("TransformationEnabled"), ZVariant(int8_t{1}));
    ZDataNode* curve = node.ProvideSubItem(ZString("Transformation"));
    if (c.withPoints) {
      ZModulationState source(nullptr, Sources());
      // Two points share x = 1.0, and none of them lies on the identity line, so a curve loaded by
      // mistake is recognised.
      SetPoints(source.Output, {{0.0, 0.5}, {1.0, 0.5}, {1.0, -1.0}});
      source.Output.Store(Writing(*curve), true);
    }
    ZModulationState s(nullptr, Sources());
    // The flag starts as the opposite of what is expected, so the load has to set it.
    s.OutputShapeEnabled = !c.enabled;
    // A range that starts at -2 shows that the fallback line is laid over the envelope's current
    // range, from x = -2, and that this range is not reset with the points.
    s.Output.MinX = -2.0;
    SetPoints(s.Output, {{-2.0, 0.25}, {0.5, 0.75}});
    s.Store(Reading(*Through(node, Form::kZbx)));
    EXPECT_EQ(s.OutputShapeEnabled, c.enabled);
    EXPECT_TRUE(IsIdentityLine(s.Output)) << PointsOf(s.Output);
    EXPECT_EQ(s.Output.MinX, -2.0) << "the ranges stay";
    EXPECT_EQ(s.Output.MinY, -1.0);
  }
}

TEST(ZModulationStore, TheEntryLockIsReentrantAndReleasedWhenANestedStoreRaises) {
  ZModulationState s(nullptr, Sources());
  s.RowCount = 1;
  s.EntryCounts[0] = 1;
  ZModulationEntry& entry = s.Entry(0, 0);
  entry.SourceIndex = 1;
  entry.ShapeEnabled = true;
  entry.ProvideTransformation();
  SetPoints(*entry.Transformation, {{0.0, 0.0}, {0.5, 1.0}, {1.0, 0.0}});
  ZDataNode node(ZString("MODGain"));
  {
    // Held by this thread across both directions: the store and the
    // envelope's own store take it again.
    const ZLockRefGuard held(entry.Lock, true, 1);
    s.Store(Writing(node));
    // Reading back into the locked entry must neither block nor lose points: the curve still has
    // its three afterwards.
    s.Store(Reading(node));
  }
  ASSERT_NE(entry.Transformation, nullptr);
  EXPECT_EQ(entry.Transformation->Count(), 3);

  // A tool that brings its own allocator (valgrind) takes over operator new.
  bool injected = false;
  // A trial allocation shows whether the failing scope takes effect in this run. Without it the
  // test below would find no exception and fail for the wrong reason, so it is skipped instead.
  try {
    const ZFailingNewScope failing;
    ::operator delete(::operator new(16));
  } catch (const std::bad_alloc&) {
    injected = true;
  }
  if (!injected) GTEST_SKIP() << "operator new is not ours in this run";

  // The document says enabled, so clearing the flag here makes it a marker: it is set again only
  // if the load got as far as this entry's curve item before the allocation failed.
  entry.ShapeEnabled = false;
  bool raised = false;
  try {
    const ZFailingNewScope failing;
    s.Store(Reading(node));
  } catch (const std::bad_alloc&) {
    raised = true;
  }
  ASSERT_TRUE(raised);
  EXPECT_TRUE(entry.ShapeEnabled) << "the curve item was being read when the envelope's store raised";
  std::atomic<bool> taken{false};
  // The attempt needs a second thread. The lock is reentrant, so this thread could take it even if
  // the failed load had left it held.
  std::thread other([&] {
    if (entry.Lock.Lock(false, 1, false)) {
      taken = true;
      entry.Lock.Unlock(1);
    }
  });
  other.join();
  EXPECT_TRUE(taken) << "the entry lock is free again after the raise";
}

}  // namespace ZModulationStoreTest
