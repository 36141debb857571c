/*
 * Checks integer parameters from definition to storage: how a normalized position becomes a whole
 * number, what initialising changes, when a change is reported, and which values reach a settings
 * document. Most tests build a parameter on the stack, give it a range and default through Init,
 * plant a starting number with StoreRawValue and then read back through Get. A null host is enough
 * unless registration itself is being checked. The storage tests save into a ZDataNode and load
 * into freshly defined twins, so a value can only arrive through the document.
 */
#include <gtest/gtest.h>

#include <string>

#include "params/ZIntegerParameter.h"
#include "settings/ZSettingsTree.h"
#include "tests/params/ZStoreTestSupport.h"
#include "tests/params/ZTestParameterHost.h"

namespace integer_parameter_test {

namespace {

// Keeps the low byte of each 16-bit unit, so the result is right only for ASCII text, which is
// what these tests compare.
std::string Utf8(const ZString& s) {
  std::string out;
  for (char16_t c : s.ToU16()) out += static_cast<char>(c);
  return out;
}

// One conversion: position n in min..max should give want. For example -12 + 0.25 * 24 = -6.
struct NormalizedCase {
  int32_t min, max;
  double n;
  int32_t want;
};

TEST(ZIntegerParameterTest, SetNormalizedRoundsTiesToEven) {
  const NormalizedCase cases[] = {
      {0, 5, 0.5, 2},   // 2.5 -> 2
      {0, 1, 0.5, 0},   // 0.5 -> 0
      {0, 3, 0.5, 2},   // 1.5 -> 2
      {0, 7, 0.5, 4},   // 3.5 -> 4
      {0, 10, 1.2, 10}, // limited to the range
      {0, 10, -0.5, 0},
      {-12, 12, 0.25, -6},
  };
  for (const NormalizedCase& c : cases) {
    ZIntegerParameter p;
    p.Init(nullptr, ZString("Steps"), ZString(""), ZString(""), c.min, c.max, c.min == 0 ? 9 : 0);
    // The starting number differs from the wanted one in each row, so a SetNormalized that did
    // nothing would fail.
    p.Value().StoreRawValue(c.min == 0 ? 9 : 0);
    p.SetNormalized(c.n);
    EXPECT_EQ(p.Get(), c.want) << c.min << ".." << c.max << " at " << c.n;
  }
  // The value part itself adds a half and truncates.
  ZIntegerValue v;
  v.SetRange(0, 5);
  // 0.5 * 5 = 2.5, and adding a half and truncating gives 3, where the parameter above rounds the
  // same position to 2.
  v.SetNormalized(0.5);
  EXPECT_EQ(v.Value(), 3);
}

TEST(ZIntegerParameterTest, SameIntegerIsNoChange) {
  ZIntegerParameter p;
  p.Init(nullptr, ZString("Steps"), ZString(""), ZString(""), 0, 10, 5);
  ZEventCounter change;
  change.Listen(p.OnChange);
  // Takes any flag raised so far, so that IsChanged below speaks for SetNormalized alone.
  p.Value().TakeChanged();
  // 0.52 * 10 = 5.2 rounds to the 5 already held, so neither the flag nor the event may be raised.
  EXPECT_FALSE(p.SetNormalized(0.52));
  EXPECT_FALSE(p.Value().IsChanged());
  EXPECT_EQ(p.OnChange.PendingCount(), 0);
  EXPECT_TRUE(p.SetNormalized(0.6));
  EXPECT_EQ(p.OnChange.PendingCount(), 1);
  // The event stays pending after the change; the listener is counted once the GUI tick delivers
  // it.
  RunGuiTick();
  EXPECT_EQ(change.count, 1);
}

// The count is max - min + 1, so -12..12 has 25 values. The rows put the menu limit between 20
// values, which make a menu, and 21, which do not.
struct InitCase {
  int32_t min, max;
  int32_t count;
  bool menu;
};

TEST(ZIntegerParameterTest, InitRangesAndMenus) {
  const InitCase cases[] = {{-12, 12, 25, false}, {0, 19, 20, true}, {0, 20, 21, false}, {1, 4, 4, true}};
  for (const InitCase& c : cases) {
    ZTestParameterHost host;
    ZIntegerParameter p;
    // Starting with eight bits set shows which ones Init clears: apart from kMenu, which depends
    // on the range, 0xA0 is left.
    p.SetOptions(0xFF);
    p.Value().StoreRawValue(77);
    p.Init(&host, ZString("Mode"), ZString(""), ZString(""), c.min, c.max, c.min + 1);
    EXPECT_EQ(p.GetValueCount(), c.count);
    EXPECT_EQ(p.IsMenu(), c.menu);
    EXPECT_EQ(p.Options() & ~ZIntegerParameter::kMenu, 0xA0);
    EXPECT_EQ(p.Get(), c.min + 1);  // the default, whatever was held before
    EXPECT_TRUE(p.HasHostFlag(ZParameter::kHostStepped));
    EXPECT_EQ(p.GetKind(), 2);
    EXPECT_EQ(host.parameters.size(), 1u);
  }
}

// The core init leaves range, default and value as the caller wrote them;
// only the stepped flag and the integer marker change (no menu bit, kKept
// kept).
TEST(ZIntegerParameterTest, InitCoreKeepsTheCallersRangeAndValue) {
  ZTestParameterHost host;
  ZIntegerParameter p;
  p.SetOptions(0xFF);
  // The range must be in place before InitCore, which does not set one; 8..14 then counts as 7
  // values.
  p.Value().SetMin(8);
  p.Value().SetMax(14);
  p.Value().SetDefault(12);
  p.Value().StoreRawValue(12);
  p.InitCore(&host, ZString("FFT size"), ZString("~"), ZString("help"));
  EXPECT_EQ(p.Options(), ZIntegerParameter::kKept | ZIntegerParameter::kInitialised);
  EXPECT_FALSE(p.IsMenu());
  EXPECT_EQ(p.Get(), 12);
  EXPECT_EQ(p.GetValueCount(), 7);
  EXPECT_TRUE(p.HasHostFlag(ZParameter::kHostStepped));
  EXPECT_EQ(Utf8(ZString(p.HelpText())), "help");
  EXPECT_EQ(host.parameters.size(), 1u);
}

TEST(ZIntegerParameterTest, NormalizedPositionsAndTexts) {
  ZIntegerParameter p;
  p.Init(nullptr, ZString("Steps"), ZString(""), ZString(""), 0, 10, 2);
  p.Value().StoreRawValue(5);
  EXPECT_DOUBLE_EQ(p.GetNormalized(), 0.5);
  EXPECT_DOUBLE_EQ(p.GetProcessingNormalized(), 0.5);
  EXPECT_DOUBLE_EQ(p.GetDefaultNormalized(), 0.2);
  EXPECT_EQ(Utf8(p.GetValueText()), "5");
  EXPECT_EQ(Utf8(p.GetNormalizedText(0.3)), "3");
  EXPECT_DOUBLE_EQ(p.ParseNormalized(ZString("7")), 0.7);
  p.Value().SetFormat(ZTinyString("{0} st"));
  EXPECT_EQ(Utf8(p.GetValueText()), "5 st");
  // The raw store places 40 beyond the range 0..10, and Clamp brings it back to the maximum.
  p.Value().StoreRawValue(40);
  p.Clamp();
  EXPECT_EQ(p.Get(), 10);
}

TEST(ZIntegerParameterTest, RandomizeOnlyWhenAllowed) {
  ZIntegerParameter p;
  p.Init(nullptr, ZString("Seed"), ZString(""), ZString(""), -3, 3, 0);
  // A known state makes the draws predictable and lets the test see that a refused Randomize does
  // not advance it.
  ZRandomState::Set(12345);
  p.Randomize();
  EXPECT_EQ(p.Get(), 0);
  EXPECT_EQ(ZRandomState::Get(), 12345u);  // no draw either

  p.SetOptions(p.Options() | ZIntegerParameter::kRandomizable);
  for (int i = 0; i < 20; ++i) {
    // Repeats the generator's 48-bit step ahead of the call, because Randomize moves the shared
    // state on. The upper 32 bits of the new state, modulo the 7 values of -3..3, are the offset
    // from the minimum: remainder 0 gives -3 and 6 gives 3.
    const uint64_t next = (ZRandomState::Get() * 0x5DEECE66Dull + 11) & ((uint64_t{1} << 48) - 1);
    const uint32_t r = static_cast<uint32_t>(next >> 16);
    p.Randomize();
    EXPECT_EQ(p.Get(), -3 + static_cast<int32_t>(r % 7));
  }
}

TEST(ZIntegerParameterTest, StorageRoundTrip) {
  ZIntegerParameter a, b, c;
  a.Init(nullptr, ZString("Voices"), ZString(""), ZString(""), 1, 16, 4);
  b.Init(nullptr, ZString("Octave"), ZString(""), ZString(""), -2, 2, 0);
  c.Init(nullptr, ZString("Mode"), ZString("~"), ZString(""), 0, 3, 0);
  a.Value().StoreRawValue(9);
  c.Value().StoreRawValue(2);
  ZDataNode saved;
  SaveParameters(saved, a, b, c);
  ASSERT_TRUE(saved.HasAttribute(ZHashedName("#Voices")));
  // GetAttribute takes no key and reads what the HasAttribute call before it found, so this check
  // has to come before the next lookup.
  EXPECT_EQ(saved.GetAttribute().GetType(), ZVariant::kInt32);
  EXPECT_FALSE(saved.HasAttribute(ZHashedName("#Octave")));
  EXPECT_EQ(saved.Attributes().Count(), 2);

  ZDataNode loaded;
  ThroughBinaryForm(saved, loaded);
  ZIntegerParameter a2, b2, c2;
  a2.Init(nullptr, ZString("Voices"), ZString(""), ZString(""), 1, 16, 4);
  b2.Init(nullptr, ZString("Octave"), ZString(""), ZString(""), -2, 2, 0);
  c2.Init(nullptr, ZString("Mode"), ZString("~"), ZString(""), 0, 3, 0);
  // Both twins start away from their defaults. Loading must pull b2 back to 0, while c2 must keep
  // its 3 rather than take the default 0 or the 2 that c held.
  b2.Value().StoreRawValue(2);
  c2.Value().StoreRawValue(3);
  LoadParameters(loaded, a2, b2, c2);
  EXPECT_EQ(a2.Get(), 9);
  EXPECT_EQ(b2.Get(), 0);  // missing: default
  EXPECT_EQ(c2.Get(), 3);  // not stored: untouched
}

TEST(ZIntegerParameterTest, DamagedStoredValues) {
  // Each stored variant is paired with the value expected in 1..16. Numbers are rounded and
  // limited, so 1000 gives 16 and 8.6 gives 9. Text without a number gives the minimum 1, not the
  // default 4. The low 32 bits of 2^40 are zero, which is limited to 1.
  const std::pair<ZVariant, int32_t> cases[] = {
      {ZVariant(int32_t{1000}), 16}, {ZVariant(int32_t{-5}), 1},  {ZVariant("7"), 7},
      {ZVariant("many"), 1},         {ZVariant(8.6), 9},          {ZVariant(int64_t{1} << 40), 1},  // cut to its low 32 bits
  };
  for (const auto& c : cases) {
    ZDataNode node;
    node.SetAttribute(ZHashedName("#"), ZVariant("1"));
    node.SetAttribute(ZHashedName("#Voices"), c.first);
    ZIntegerParameter p;
    p.Init(nullptr, ZString("Voices"), ZString(""), ZString(""), 1, 16, 4);
    LoadParameters(node, p);
    EXPECT_EQ(p.Get(), c.second) << Utf8(c.first.GetString());
  }
}

}  // namespace

}  // namespace integer_parameter_test
