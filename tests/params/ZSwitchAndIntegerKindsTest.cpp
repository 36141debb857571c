/*
 * Exercises the switch parameter and the integer kinds directly: positions become texts and typed
 * texts become positions, and the tests check what initialising, storing and randomising leave
 * behind. Each test builds its own parameters, mostly without a host, so a null owner is a normal
 * input here. Two things outlive a single test: the framework's pending event list, which
 * RunGuiTick empties, and the global random state. Stores go through SaveParameters and
 * LoadParameters, whose "#" marker decides whether keys carry the prefix.
 */
#include <gtest/gtest.h>

#include "params/ZIntegerKinds.h"
#include "params/ZSwitchParameter.h"
#include "settings/ZSettingsTree.h"
#include "tests/params/ZKindTestSupport.h"
#include "tests/params/ZTestParameterHost.h"

namespace switch_and_integer_kinds_test {

using kindtest::CheckParses;
using kindtest::CheckTexts;

namespace {

TEST(ZSwitchParameterTest, TextsAndParsing) {
  ZSwitchParameter p;
  p.InitSwitch(nullptr, ZString("Bypass"), ZString(""), ZString(""), false);
  EXPECT_EQ(p.GetKind(), 4);
  EXPECT_EQ(p.GetValueCount(), 2);
  EXPECT_TRUE(p.HasHostFlag(ZParameter::kHostStepped));
  // Only "0" means off; the word "Off" is any other text.
  CheckTexts(p, {{0.0, u"Off", 1.0}, {0.49, u"Off", 1.0}, {0.5, u"On", 1.0}, {1.0, u"On", 1.0}});
  CheckParses(p, {{u"0", 0.0}, {u"1", 1.0}, {u"", 1.0}, {u"00", 1.0}});
  EXPECT_EQ(p.GetValueText().ToU16(), u"Off");
}

TEST(ZSwitchParameterTest, SetNormalizedNotifiesOnlyOnChange) {
  ZTestParameterHost host;
  ZSwitchParameter p;
  p.InitSwitch(&host, ZString("Bypass"), ZString(""), ZString(""), false);
  ZEventCounter change, processing;
  change.Listen(p.OnChange);
  processing.Listen(p.OnProcessingValue);
  // The midpoint already counts as on, and the value snaps to the end of the range: 0.5 goes in,
  // 1.0 is read back.
  EXPECT_TRUE(p.SetNormalized(0.5));
  EXPECT_TRUE(p.IsOn());
  EXPECT_EQ(p.GetNormalized(), 1.0);
  EXPECT_EQ(p.GetProcessingNormalized(), 1.0);
  EXPECT_EQ(processing.count, 1);
  // The processing listener has already run at this point, while OnChange holds one waiting notice
  // until RunGuiTick delivers it.
  EXPECT_EQ(p.OnChange.PendingCount(), 1);
  // 0.7 also snaps to 1.0, which is the current value, so the call reports no change and fires
  // nothing.
  EXPECT_FALSE(p.SetNormalized(0.7));
  EXPECT_EQ(processing.count, 1);
  RunGuiTick();
  EXPECT_EQ(change.count, 1);
  EXPECT_EQ(host.stateFlags & 0x02, 0x02);
}

TEST(ZSwitchParameterTest, StoresItsStateAgainstTheDefault) {
  ZSwitchParameter p;
  p.InitSwitch(nullptr, ZString("Enable"), ZString(""), ZString(""), true);
  ZDataNode atDefault;
  SaveParameters(atDefault, p);
  EXPECT_FALSE(atDefault.HasAttribute(ZHashedName("#Enable")));
  // The default is on, so only the off state differs from it and gets a key.
  p.SetNormalized(0.0);
  ZDataNode off;
  SaveParameters(off, p);
  ASSERT_TRUE(off.HasAttribute(ZHashedName("#Enable")));
  // GetAttribute takes no key; it reads the attribute that the HasAttribute call just before it
  // found, so the two must stay in this order.
  EXPECT_EQ(off.GetAttribute().GetInt32(), 0);

  ZDataNode five;
  five.SetAttribute(ZHashedName("#"), ZVariant("1"));
  // Any non-zero number loads as on. The switch is off before this load, so the result can't be
  // left over from earlier.
  five.SetAttribute(ZHashedName("#Enable"), ZVariant(int32_t{5}));
  LoadParameters(five, p);
  EXPECT_TRUE(p.IsOn());
  p.SetNormalized(0.0);
  ZDataNode missing;
  LoadParameters(missing, p);  // no key: the default, which is on
  EXPECT_TRUE(p.IsOn());
}

TEST(ZSwitchParameterTest, InitSwitchSetsItsOptionsAndLeavesTheUpperBits) {
  struct Case {
    int32_t option;
    int32_t style;
    uint8_t options;
  };
  // 0x08 always, 0x04 for a style whose low byte is 0, 0x01 from bit 0.
  const Case cases[] = {{0, 0, 0xFC}, {1, 0, 0xFC}, {0, 1, 0xF9}, {0, 0x100, 0xFC}, {0, 3, 0xF9}};
  for (const Case& c : cases) {
    ZSwitchParameter p;
    // 0xF7 has bit 0x08 clear and the other low bits set, so both setting and clearing show. Style
    // 1 gives 0xF0 kept, plus 0x08, plus 0x01, which is 0xF9; style 0x100 has a zero low byte and
    // gives 0xF0 + 0x08 + 0x04 = 0xFC.
    p.SetSwitchOptions(0xF7);
    // A non-null group beforehand proves that InitSwitch clears it.
    p.SetGroup(&p);
    p.InitSwitch(nullptr, ZString("Enabled"), ZString("~"), ZString(), false, c.option, c.style);
    EXPECT_EQ(p.SwitchOptions(), c.options) << c.style;
    EXPECT_EQ(p.IntegerOption(), c.option);
    EXPECT_EQ(p.Group(), nullptr);
    EXPECT_FALSE(p.IsOn());
    EXPECT_TRUE(p.IsChanged());
    EXPECT_TRUE(p.HasHostFlag(ZParameter::kHostStepped));
    EXPECT_FALSE(p.IsStored()) << "the ID \"~\" gives no key";
    EXPECT_EQ(p.Owner(), nullptr);
  }
}

TEST(ZIntegerKindsTest, TheOffPositionReadsOffAndShortRangesAreMenus) {
  ZMinTextIntegerParameter stepCount;
  stepCount.Init(nullptr, ZString("Step count"), ZString("~"), ZString(), 1, 1000, 1);
  EXPECT_FALSE(stepCount.IsMenu());
  EXPECT_EQ(stepCount.Options(), ZIntegerParameter::kInitialised);
  EXPECT_EQ(stepCount.GetValueText().ToU16(), u"Off");
  // The range 1 to 1000 has 999 steps, so 1/999 is exactly one step above the minimum: 1 + 1 = 2.
  stepCount.SetNormalized(1.0 / 999.0);
  EXPECT_EQ(stepCount.Get(), 2);
  EXPECT_EQ(stepCount.GetValueText().ToU16(), u"2");
  // The text depends on the position passed in, not on the current value, which is 2 here.
  EXPECT_EQ(stepCount.GetNormalizedText(0.0).ToU16(), u"Off");

  ZMinTextIntegerParameter few;
  // With all bits set beforehand, the result shows that Init keeps only the kKept bits and then
  // adds its own.
  few.SetOptions(0xFF);
  few.Init(nullptr, ZString("Voices"), ZString("~"), ZString(), 0, 10, 0);
  EXPECT_TRUE(few.IsMenu());
  EXPECT_EQ(few.Options(), ZIntegerParameter::kKept | ZIntegerParameter::kInitialised | ZIntegerParameter::kMenu);
}

TEST(ZIntegerKindsTest, OneBasedTable) {
  ZOneBasedIntegerParameter p;
  p.Init(nullptr, ZString("Band"), ZString(""), ZString(""), 0, 7, 0);
  // Values run from 0 to 7 and texts show one more: 3/7 is value 3, shown as "4". Parsing
  // subtracts one and clamps, so "12ab" reads 12, becomes 11 and ends at 7, position 1.0.
  CheckTexts(p, {{0.0, u"1", 0.0}, {1.0, u"8", 1.0}, {3.0 / 7.0, u"4", 3.0 / 7.0}});
  // An optional '-' first, then digits; no blanks skipped.
  CheckParses(p, {{u"3", 2.0 / 7.0}, {u"-2", 0.0}, {u" 4", 0.0}, {u"12ab", 1.0}, {u"", 0.0}});
  auto& v = static_cast<ZOneBasedIntegerValue&>(p.Value());
  EXPECT_EQ(v.GetText().ToU16(), u"1");
  struct Typed {
    const char* text;
    int32_t value;
  };
  const Typed typed[] = {{"3", 2}, {"-2", 0}, {" 4", 0}, {"12ab", 7}, {"6", 5}};
  for (const Typed& t : typed) {
    v.SetFromTextChecked(ZString(t.text));
    EXPECT_EQ(v.Value(), t.value) << t.text;
  }
  // The last typed text was "6", which stored 5; the full text shows that stored number without
  // adding one.
  EXPECT_EQ(v.GetFullText().ToU16(), u"5");  // stored zero-based
  EXPECT_EQ(p.GetKind(), 2);
  ZOneBasedIntegerValue formatted;
  formatted.SetRange(0, 9);
  formatted.SetFormat(ZTinyString("Voice {0}"));
  formatted.SetValue(2);
  EXPECT_EQ(formatted.GetText().ToU16(), u"Voice 3");
}

TEST(ZIntegerKindsTest, MinTextAndPowerOfTwo) {
  ZMinTextIntegerParameter steps;
  steps.MinTextValue().SetMinText(ZString("Off"));
  steps.Init(nullptr, ZString("Steps"), ZString(""), ZString(""), 0, 8, 0);
  // 1e-10 of a range of 8 rounds to value 0, so it still reads as the minimum text.
  CheckTexts(steps, {{0.0, u"Off", 0.0}, {1e-10, u"Off", 0.0}, {0.5, u"4", 0.5}});
  EXPECT_EQ(steps.GetValueText().ToU16(), u"Off");

  ZPowerOfTwoParameter size;
  size.Init(nullptr, ZString("Size"), ZString(""), ZString(""), 0, 12, 10);
  EXPECT_EQ(size.GetValueText().ToU16(), u"1024");
  CheckTexts(size, {{0.75, u"512", 0.75}, {0.0, u"1", 0.0}});
  // The parameter holds the exponent, and parsing rounds it down: 1000 lies between 512 and 1024,
  // so it gives 9 of 12. Numbers below 1 end at exponent 0.
  CheckParses(size, {{u"1000", 9.0 / 12.0}, {u"1", 0.0}, {u"-4", 0.0}, {u"4096", 1.0}});
}

TEST(ZIntegerKindsTest, MinTextRandomizeHonoursItsOption) {
  ZMinTextIntegerParameter p;
  p.Init(nullptr, ZString("Steps"), ZString(""), ZString(""), 0, 0, 0);
  p.SetOptions(p.Options() | ZIntegerParameter::kRandomizable);
  for (int i = 0; i < 8; ++i) {
    p.Randomize();
    EXPECT_EQ(p.Get(), 0);
  }
  ZMinTextIntegerParameter wide;
  wide.Init(nullptr, ZString("Steps"), ZString(""), ZString(""), 0, 1000, 3);
  // An unchanged random state proves that no number was drawn, which an unchanged value alone
  // could not show.
  const uint64_t before = ZRandomState::Get();
  wide.Randomize();  // option bit clear
  EXPECT_EQ(wide.Get(), 3);
  EXPECT_EQ(ZRandomState::Get(), before);
}

TEST(ZIntegerKindsTest, SignedIntegerValue) {
  auto v = ConstructSignedIntegerValue();
  EXPECT_EQ(v->Min(), 0);
  EXPECT_EQ(v->Max(), 1);
  EXPECT_EQ(v->Inc(), 1);
  EXPECT_EQ(v->MaxInc(), 10);
  EXPECT_TRUE(v->IsChanged());
  EXPECT_EQ(v->GetText().ToU16(), u"0");
  v->SetValue(1);
  // Only a positive value gets a sign; zero above reads plain "0".
  EXPECT_EQ(v->GetText().ToU16(), u"+1");
}

}  // namespace

}  // namespace switch_and_integer_kinds_test
