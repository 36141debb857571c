/*
 * Checks a parameter whose value is an index into a table of names: conversion between normalized
 * value, index and text, then stepping and clamping, then saving and loading. Most setups go
 * through Define, where InitList comes first and SetItems second, so the default index is given
 * before there is a table. Several tests call TakeChanged just before the action under test, so
 * that a change mark left from setup can't pass for a new one. The storage tests pass a ZDataNode
 * from save to load and look at both the attribute names and the resulting index.
 */
#include <gtest/gtest.h>

#include <string>

#include "params/ZListParameter.h"
#include "tests/params/ZStoreTestSupport.h"
#include "tests/params/ZTestParameterHost.h"

namespace list_parameter_test {

namespace {

// Narrows each UTF-16 unit to one char, so the result is faithful for ASCII text only, which is
// all the item names here contain.
std::string Utf8(const ZString& s) {
  std::string out;
  for (char16_t c : s.ToU16()) out += static_cast<char>(c);
  return out;
}

const char* const kTwo[] = {"Off", "On"};
const char* const kThree[] = {"Low", "Mid", "High"};
const char* const kFive[] = {"Sine", "Triangle", "Saw", "Square", "Noise"};
// Differs from kFive only at index 2, so a saved "Saw" finds no match although the index itself
// would still be valid.
const char* const kShapesLater[] = {"Sine", "Triangle", "Ramp", "Square", "Noise"};

void Define(ZListParameter& p, const char* const* items, int32_t count, int32_t def, ZParameterHost* owner = nullptr) {
  p.InitList(owner, ZString("Shape"), ZString(""), ZString("help"), def);
  p.Value().SetItems(items, count);
}

struct IndexCase {
  const char* const* items;
  int32_t count;
  double n;
  int32_t index;
};

// The index is n * (count - 1) rounded with ties to even and held within the table. Two items at
// 0.5 give 0.5, which goes to 0, while three items at 0.84 give 1.68, which goes to 2. Five items
// at 1.7 end at 4 and at -0.4 end at 0.
TEST(ZListParameterTest, NormalizedToIndexTiesToEven) {
  const IndexCase cases[] = {
      {kTwo, 2, 0.0, 0},   {kTwo, 2, 0.5, 0},    {kTwo, 2, 0.51, 1},  {kTwo, 2, 1.0, 1},
      {kThree, 3, 1.0, 2}, {kThree, 3, 0.25, 0}, {kThree, 3, 0.5, 1}, {kThree, 3, 0.84, 2},
      {kFive, 5, 0.3, 1},  {kFive, 5, 1.7, 4},   {kFive, 5, -0.4, 0},
  };
  for (const IndexCase& c : cases) {
    ZListParameter p;
    Define(p, c.items, c.count, 0);
    // SetNormalized returns true only when the index moves, so the start must differ from the
    // expected index.
    p.Value().StoreRaw(c.index == 0 ? 1 : 0);
    EXPECT_TRUE(p.SetNormalized(c.n));
    EXPECT_EQ(p.Get(), c.index) << c.count << " items at " << c.n;
    // index -> normalized -> text -> normalized
    const double back = p.GetNormalized();
    // The way back yields the position of the item, not the input: five items at 0.3 select index
    // 1, which reads back as 1 / 4 = 0.25.
    EXPECT_DOUBLE_EQ(back, static_cast<double>(c.index) / (c.count - 1));
    const ZString text = p.GetNormalizedText(back);
    EXPECT_TRUE(text == c.items[c.index]);
    EXPECT_DOUBLE_EQ(p.ParseNormalized(text), back);
    EXPECT_TRUE(p.GetValueText() == c.items[c.index]);
  }
}

TEST(ZListParameterTest, InitListDefinesAStoredByNameList) {
  ZTestParameterHost host;
  ZListParameter p;
  // All bits are set beforehand to show which ones InitList touches: 0xFF becomes 0xF5, so it
  // clears 0x0A and keeps the rest.
  p.Value().SetOptions(0xFF);
  Define(p, kFive, 5, 3, &host);
  EXPECT_EQ(p.GetKind(), 3);
  EXPECT_TRUE(p.HasHostFlag(ZParameter::kHostStepped));
  EXPECT_EQ(p.Value().Options(), 0xF5);
  EXPECT_EQ(p.Value().DefaultIndex(), 3);
  EXPECT_EQ(p.Get(), 3);  // items given after InitList still start at the default
  EXPECT_EQ(p.GetValueCount(), 5);
  EXPECT_DOUBLE_EQ(p.GetDefaultNormalized(), 0.75);
  EXPECT_EQ(host.parameters.size(), 1u);
}

TEST(ZListParameterTest, SameItemIsNoChange) {
  ZListParameter p;
  Define(p, kThree, 3, 1);
  ZEventCounter change;
  change.Listen(p.OnChange);
  p.Value().TakeChanged();
  // Three items at 0.5 give index 1, which is already selected, so nothing is marked and no event
  // is queued.
  EXPECT_FALSE(p.SetNormalized(0.5));
  EXPECT_FALSE(p.Value().IsChanged());
  EXPECT_EQ(p.OnChange.PendingCount(), 0);
  EXPECT_TRUE(p.SetNormalized(1.0));
  RunGuiTick();
  EXPECT_EQ(change.count, 1);
}

// The whole name must match, so "Sa" and "Saws" find nothing, and the first of two equal names
// wins, here index 2. A precomposed accented letter matches its base letter, while a separate
// combining accent gives -1. Empty text finds item 0 only because that item is itself empty.
TEST(ZListParameterTest, FindItemIgnoresCaseAndAccents) {
  ZListParameter p;
  const char* const items[] = {"", "Tri", "Saw", "Saw"};
  Define(p, items, 4, 0);
  const std::pair<const char16_t*, int32_t> cases[] = {
      {u"saw", 2}, {u"SAW", 2}, {u"Sa\u0301w", -1}, {u"S\u00e0w", 2}, {u"", 0}, {u"Sa", -1}, {u"Saws", -1}, {u"tri", 1}};
  for (const auto& c : cases) EXPECT_EQ(p.Value().FindItem(ZString(std::u16string_view(c.first))), c.second);
  EXPECT_DOUBLE_EQ(p.ParseNormalized(ZString("nothing")), 0.0);
}

TEST(ZListParameterTest, Steps) {
  // Pairs of step amount and expected move. The move is about a quarter of the amount, but at
  // least one item unless the amount is zero: 9 moves 2, and 3 still moves 1. Starting at index 2
  // leaves room for two items either way, so clamping doesn't affect these rows.
  const std::pair<int32_t, int32_t> fine[] = {{9, 2}, {-3, -1}, {0, 0}, {4, 1}, {3, 1}, {-8, -2}};
  for (const auto& c : fine) {
    ZListParameter p;
    Define(p, kFive, 5, 2);
    EXPECT_EQ(p.Value().StepFine(c.first), c.second != 0);
    EXPECT_EQ(p.Get(), 2 + c.second) << c.first;
  }
  ZListParameter p;
  Define(p, kFive, 5, 0);
  EXPECT_TRUE(p.Value().StepCoarse(3, 0));
  EXPECT_EQ(p.Get(), 3);
  EXPECT_TRUE(p.Value().StepCoarse(3, 0));
  EXPECT_EQ(p.Get(), 4);  // clamped
  EXPECT_FALSE(p.Value().StepCoarse(1, 0));
}

TEST(ZListParameterTest, MenuStepsStopAtTheEndsAndMarkOnlyAMove) {
  // {start, k, expected index}: StepBy moves k items, WheelStep one item up
  // to three notches and a quarter of them beyond.
  struct Case {
    // From 0 with k = 8, StepBy is clamped to 4 while WheelStep moves 8 / 4 = 2 items; from 4 with
    // k = -12 the wheel goes down three items to 1.
    int32_t start, k, by, wheel;
  } const cases[] = {{2, 1, 3, 3},  {2, -1, 1, 1}, {2, 2, 4, 3},  {2, 3, 4, 3},   {0, 8, 4, 2},
                     {4, 1, 4, 4},  {0, -1, 0, 0}, {2, 0, 2, 2},  {4, -12, 0, 1}, {1, -2, 0, 0}};
  for (const Case& c : cases) {
    for (const bool wheel : {false, true}) {
      ZListParameter p;
      // A new parameter starts at its default, so the default serves as the start index.
      Define(p, kFive, 5, c.start);
      p.Value().TakeChanged();
      const int32_t expected = wheel ? c.wheel : c.by;
      EXPECT_EQ(wheel ? p.Value().WheelStep(c.k) : p.Value().StepBy(c.k), expected != c.start) << c.start << " " << c.k;
      EXPECT_EQ(p.Get(), expected) << c.start << " " << c.k << (wheel ? " wheel" : " by");
      EXPECT_EQ(p.Value().TakeChanged(), expected != c.start) << c.start << " " << c.k << (wheel ? " wheel" : " by");
    }
  }
  // With no items there is nothing to move to, and both steps report no move.
  ZListValue empty;
  EXPECT_FALSE(empty.StepBy(1));
  EXPECT_FALSE(empty.WheelStep(-5));
}

TEST(ZListParameterTest, ClampAndValuePartOperations) {
  ZListParameter p;
  Define(p, kThree, 3, 0);
  // StoreRaw accepts an index outside the table, which lets the test show Clamp bringing 7 down to
  // 2 and -4 up to 0.
  p.Value().StoreRaw(7);
  p.Value().TakeChanged();
  p.Clamp();
  EXPECT_EQ(p.Get(), 2);
  EXPECT_TRUE(p.Value().IsChanged());
  p.Value().StoreRaw(-4);
  p.Clamp();
  EXPECT_EQ(p.Get(), 0);
  p.Value().TakeChanged();
  p.Clamp();
  EXPECT_FALSE(p.Value().IsChanged());  // in range: left alone

  // Unlike loading, the checked setter refuses an unknown name instead of falling back to the
  // default.
  EXPECT_FALSE(p.Value().SetFromTextChecked(ZString("Ultra")));
  EXPECT_TRUE(p.Value().SetFromTextChecked(ZString("high")));
  EXPECT_EQ(p.Get(), 2);
  EXPECT_TRUE(p.Value().ResetToDefault());
  EXPECT_TRUE(p.Value().IsDefault());
  EXPECT_TRUE(p.Value().SelectItem(1));
  EXPECT_TRUE(p.Value().GetItemText(1) == "Mid");
  EXPECT_TRUE(p.Value().GetItemText(9).IsEmpty());
  p.Value().StoreRaw(-1);
  EXPECT_TRUE(p.GetValueText().IsEmpty());  // a stray index never reads outside the table

  ZListValue none;
  EXPECT_TRUE(none.GetText().IsEmpty());
  EXPECT_EQ(none.GetNormalized(), 0.0);
}

TEST(ZListParameterTest, StorageRoundTripByNameAndByIndex) {
  ZListParameter shape, mode, quality;
  Define(shape, kFive, 5, 0);
  mode.InitList(nullptr, ZString("Mode"), ZString(""), ZString(""), 1);
  mode.Value().SetItems(kThree, 3);
  mode.Value().SetOptions(0);  // by index
  quality.InitList(nullptr, ZString("Quality"), ZString(""), ZString(""), 1);
  quality.Value().SetItems(kThree, 3);
  shape.SetNormalized(0.5);  // Saw
  mode.SetNormalized(1.0);   // High, index 2

  ZDataNode saved;
  SaveParameters(saved, shape, mode, quality);
  // GetAttribute takes no name and reads the attribute that HasAttribute last found, so each read
  // must directly follow its own successful lookup.
  ASSERT_TRUE(saved.HasAttribute(ZHashedName("#Shape")));
  EXPECT_EQ(Utf8(saved.GetAttribute().GetString()), "Saw");
  EXPECT_FALSE(saved.HasAttribute(ZHashedName("#ShapeEnum")));
  ASSERT_TRUE(saved.HasAttribute(ZHashedName("#Mode")));
  EXPECT_EQ(saved.GetAttribute().GetType(), ZVariant::kInt32);
  EXPECT_FALSE(saved.HasAttribute(ZHashedName("#Quality")));  // at its default

  ZDataNode loaded;
  ThroughBinaryForm(saved, loaded);
  ZListParameter shape2, mode2, quality2;
  shape2.InitList(nullptr, ZString("Shape"), ZString(""), ZString(""), 0);
  shape2.Value().SetItems(kShapesLater, 5);  // "Saw" was renamed: falls back
  mode2.InitList(nullptr, ZString("Mode"), ZString(""), ZString(""), 1);
  mode2.Value().SetItems(kThree, 3);
  mode2.Value().SetOptions(0);
  quality2.InitList(nullptr, ZString("Quality"), ZString(""), ZString(""), 1);
  quality2.Value().SetItems(kThree, 3);
  // Moves quality2 off its default, so that ending at 1 proves that loading resets a parameter
  // whose key is absent.
  quality2.SetNormalized(0.0);
  LoadParameters(loaded, shape2, mode2, quality2);
  EXPECT_EQ(shape2.Get(), 0);
  EXPECT_EQ(mode2.Get(), 2);
  EXPECT_EQ(quality2.Get(), 1);

  ZListParameter shape3;
  Define(shape3, kFive, 5, 0);
  LoadParameters(loaded, shape3);
  EXPECT_EQ(shape3.Get(), 2);
}

// Describes a document with one value under key. With marked set it also carries the "#"
// attribute, which makes loading read the "#" keys; without it the parameterShape keys are read
// instead.
struct LoadCase {
  const char* what;
  const char* key;
  ZVariant value;
  bool marked;
  int32_t want;
};

TEST(ZListParameterTest, LoadingDamagedAndOlderDocuments) {
  const LoadCase cases[] = {
      {"unknown name: default, never -1", "#Shape", ZVariant("Pulse"), true, 3},
      {"empty name: default", "#Shape", ZVariant(""), true, 3},
      {"name in another case", "#Shape", ZVariant("sAW"), true, 2},
      {"name", "#Shape", ZVariant("Triangle"), true, 1},
      {"missing key: default", "#Other", ZVariant("Saw"), true, 3},
      {"older form: Enum name first", "parameterShapeEnum", ZVariant("Saw"), false, 2},
      {"older form: unknown Enum name", "parameterShapeEnum", ZVariant("Pulse"), false, 3},
      {"older form: index", "parameterShape", ZVariant(int32_t{1}), false, 1},
      {"older form: index too high", "parameterShape", ZVariant(int32_t{1000}), false, 4},
      {"older form: negative index", "parameterShape", ZVariant(int32_t{-3}), false, 0},
      {"older form ignores # key", "#Shape", ZVariant("Saw"), false, 3},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    ZDataNode node;
    if (c.marked) node.SetAttribute(ZHashedName("#"), ZVariant("1"));
    node.SetAttribute(ZHashedName(c.key), c.value);
    ZListParameter p;
    Define(p, kFive, 5, 3);
    // Starts at 0 rather than the default 3, so a result of 3 must come from the load.
    p.SetNormalized(0.0);
    p.Value().TakeChanged();
    LoadParameters(node, p);
    EXPECT_EQ(p.Get(), c.want);
    // Loading marks the value even when the index stays the same: the row with index -3 starts at
    // 0 and ends at 0.
    EXPECT_TRUE(p.Value().IsChanged());
  }

  // When stored by index, numbers are clamped and numeric text is converted, but a name yields 0,
  // not the default 3.
  const std::pair<ZVariant, int32_t> byIndex[] = {
      {ZVariant(int32_t{1000}), 4}, {ZVariant(int32_t{-3}), 0}, {ZVariant("2"), 2}, {ZVariant("Saw"), 0}};
  for (const auto& c : byIndex) {
    ZDataNode node;
    node.SetAttribute(ZHashedName("#"), ZVariant("1"));
    node.SetAttribute(ZHashedName("#Shape"), c.first);
    ZListParameter p;
    Define(p, kFive, 5, 3);
    p.Value().SetOptions(0);
    LoadParameters(node, p);
    EXPECT_EQ(p.Get(), c.second) << Utf8(c.first.GetString());
  }
}

TEST(ZListParameterTest, ForcedStoreWritesTheDefault) {
  ZListParameter p;
  Define(p, kFive, 5, 3);
  ZDataNode node;
  // At the default, an unforced save leaves the node without a single attribute; forcing it writes
  // the name of item 3.
  p.Store(ZStoreContext{ZStoreContext::kSaving, &node}, false);
  EXPECT_EQ(node.Attributes().Count(), 0);
  p.Store(ZStoreContext{ZStoreContext::kSaving, &node}, true);
  ASSERT_TRUE(node.HasAttribute(ZHashedName("#Shape")));
  EXPECT_EQ(Utf8(node.GetAttribute().GetString()), "Square");
}

}  // namespace

}  // namespace list_parameter_test
