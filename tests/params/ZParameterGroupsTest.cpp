// The ADSR group of 21 notifying parameters and the offset group.
#include <gtest/gtest.h>

#include <cmath>

#include "core/ZValueText.h"
#include "modulation/ZNotifyingOwner.h"
#include "params/ZADSRParameterGroup.h"
#include "params/ZOffsetParameterGroup.h"

namespace ZParameterGroupsTest {

// The envelope generator as the group sees it: counts the marks and
// commits, and keeps a staged block that a commit makes live.
class TestOwner : public ZNotifyingOwner {
 public:
  void MarkChanged() override { ++marks; }
  // Copies at the moment of the commit, so live shows which staged value was handed over.
  void CommitStagedSettings() override {
    live = staged;
    ++commits;
  }
  int32_t marks = 0;
  int32_t commits = 0;
  double staged = 0.0;
  double live = 0.0;
};

class TestGroup : public ZADSRParameterGroup {
 public:
  using ZADSRParameterGroup::ZADSRParameterGroup;
  // The tests reach the parameters through the group itself and need no host, so registration is
  // left empty.
  void RegisterParameters(ZParameterHost&) override {}
};

TEST(ZADSRParameterGroup, HoldsItsTwentyOneParametersInOrderWithTheirRangesAndTexts) {
  TestOwner owner;
  TestGroup group(owner);
  struct Row {
    int32_t first;
    int32_t count;
    double min, max, value;
    double inc;
  };
  const double lo = std::log10(20.0);
  const double hi = std::log10(20000.0);
  // The rows must follow one another without gaps, since the index runs on from row to row: 6 + 2
  // + 5 + 1 + 7 = 21. The frequency is held as a base-10 logarithm, so its range spans 3.0 and its
  // increment is 3 * 0.00025 = 0.00075, the same fraction of the range as for the others.
  const Row rows[] = {
      {0, 6, 0.0, 1.0, 0.0, 0.00025},            // times
      {6, 2, 0.0, 1.0, 1.0, 0.00025},            // levels
      {8, 5, 0.0, 1.0, 0.0, 0.00025},            // amounts
      {13, 1, lo, hi, std::log10(440.0), 0.00075},  // frequency
      {14, 7, 0.0, 1.0, 0.0, 0.00025},           // the further seven
  };
  int32_t seen = 0;
  for (const Row& row : rows) {
    for (int32_t i = row.first; i < row.first + row.count; ++i, ++seen) {
      ZPercentParameter* p = group.At(i);
      ASSERT_NE(p, nullptr) << i;
      EXPECT_DOUBLE_EQ(p->Part().Min(), row.min) << i;
      EXPECT_DOUBLE_EQ(p->Part().Max(), row.max) << i;
      EXPECT_DOUBLE_EQ(p->Part().Value(), row.value) << i;
      EXPECT_DOUBLE_EQ(p->Part().Default(), row.value) << i;
      // The processing value has to agree with the edited value from construction on, before any
      // commit.
      EXPECT_DOUBLE_EQ(p->Processing(), row.value) << i;
      EXPECT_NEAR(p->Part().Inc(), row.inc, 1e-15) << i;
      EXPECT_NEAR(p->Part().MaxInc(), 10.0 * row.inc, 1e-14) << i;
      EXPECT_EQ(p->GetLimit(), 1.7e308) << i;
    }
  }
  EXPECT_EQ(seen, ZADSRParameterGroup::kCount);
  EXPECT_EQ(group.At(21), nullptr);
  EXPECT_EQ(group.At(-1), nullptr);
  // Comparing addresses shows that the named accessors and At reach the same objects, not copies.
  EXPECT_EQ(group.At(0), &group.Time(0));
  EXPECT_EQ(group.At(7), &group.Level(1));
  EXPECT_EQ(group.At(13), &group.Frequency());
  EXPECT_EQ(group.At(20), &group.FurtherAmount(6));

  EXPECT_EQ(group.Frequency().GetValueText().ToU16(), FormatFrequency(440.0).ToU16());
  // Levels start at 1.0, which is unity gain and so reads as 0 dB.
  EXPECT_EQ(group.Level(0).GetValueText().ToU16(), u"0.00 dB");
  EXPECT_EQ(group.Level(1).GetValueText().ToU16(), u"0.00 dB");
  EXPECT_EQ(group.Amount(2).GetValueText().ToU16(), FormatPercent(0.0).ToU16());
  // The times follow the quartic curve: half way is 1/16 of the range.
  EXPECT_DOUBLE_EQ(group.Time(3).Part().FromNormalized(0.5), 0.0625);

  EXPECT_EQ(group.Options(), ZADSRParameterGroup::kOptional);
  EXPECT_EQ(&group.Owner(), &owner);
  // Neither count can be negative, so a sum of zero means that both are zero.
  EXPECT_EQ(owner.marks + owner.commits, 0) << "building the group tells the owner nothing";
}

TEST(ZADSRParameterGroup, EveryMemberMarksItsOwnerOnAMoveAndHandsOverTheStagedBlockOnACommit) {
  TestOwner owner;
  TestGroup group(owner);
  for (int32_t i = 0; i < ZADSRParameterGroup::kCount; ++i) {
    // Read anew in each round, so marks from the previous round's edit and commit don't count.
    const int32_t marks = owner.marks;
    group.At(i)->SetProcessingNormalized(0.25);
    EXPECT_EQ(owner.marks, marks + 1) << i;
    // A different nonzero value each round, so a live value left from an earlier commit can't
    // match.
    owner.staged = i + 1.0;
    // The edited value moves to 0.75 while processing was set from 0.25; after CommitValue,
    // processing must hold the edited value. For a time that is 0.75 to the fourth power, about
    // 0.316.
    group.At(i)->Part().SetNormalized(0.75);
    group.At(i)->CommitValue();
    EXPECT_EQ(owner.live, i + 1.0) << i;
    EXPECT_DOUBLE_EQ(group.At(i)->Processing(), group.At(i)->Part().FromNormalized(0.75)) << i;
  }
  // Each round has shown a commit after staging, so a total of kCount leaves exactly one per
  // parameter and none from SetProcessingNormalized.
  EXPECT_EQ(owner.commits, ZADSRParameterGroup::kCount);
}

TEST(ZOffsetParameterGroup, ShowsItsValuesWithTheirSign) {
  ZOffsetParameterGroup group;
  // The range is set first so that the values 3 and -2 lie within it.
  group.First().Value().SetRange(-24, 24);
  group.Second().Value().SetRange(-24, 24);
  struct Row {
    int64_t value;
    const char16_t* text;
  };
  for (const Row& row : {Row{3, u"+3"}, Row{0, u"0"}, Row{-2, u"-2"}}) {
    group.First().Value().SetValue(row.value);
    group.Second().Value().SetValue(row.value);
    EXPECT_EQ(group.First().GetValueText().ToU16(), row.text);
    EXPECT_EQ(group.Second().GetValueText().ToU16(), row.text);
  }
  ZSignedParameter& fine = group.Fine();
  EXPECT_EQ(fine.Part().Min(), -12.0);
  EXPECT_EQ(fine.Part().Max(), 12.0);
  EXPECT_EQ(fine.Part().Value(), 0.0);
  EXPECT_EQ(fine.GetValueText().ToU16(), u"0");
  fine.Part().SetValue(1.5);
  // Fractions show two decimals and a sign, while zero stays a bare "0".
  EXPECT_EQ(fine.GetValueText().ToU16(), u"+1.50");
  fine.Part().SetValue(-0.25);
  EXPECT_EQ(fine.GetValueText().ToU16(), u"-0.25");
  // Formats the given position, not the held -0.25: half way from -12 to 12 is 0.
  EXPECT_EQ(fine.GetNormalizedText(0.5).ToU16(), u"0");
}
}  // namespace ZParameterGroupsTest
