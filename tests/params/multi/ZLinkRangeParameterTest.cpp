/*
 * Checks that a range table entry looks up its link by index at the time of the call, so an entry
 * starts and stops forwarding as the owner's link list grows and shrinks. A second test checks
 * what initialising a macro control's value parameter does to its committed value and host flags.
 */
#include <gtest/gtest.h>

#include "params/ZMultiParameterValueParameter.h"
#include "params/multi/ZLinkRangeParameter.h"
#include "tests/params/multi/ZLinkTestSupport.h"

namespace link_range_parameter_test {

namespace {

TEST(ZLinkRangeParameter, ARangeFollowsWhateverLinkSitsAtItsIndex) {
  ZLinkTestPlugin plugin;
  ZTestMacroControl owner(plugin);
  ZLinkRangeTable table;
  EXPECT_EQ(table.At(5, ZLinkRangeParameter::kValue).GetTarget(), nullptr) << "no owner yet";

  table.SetOwner(&owner);
  owner.AddLinks(3);
  ZLinkRangeParameter& range = table.At(5, ZLinkRangeParameter::kRange);
  EXPECT_EQ(range.GetTarget(), nullptr);
  EXPECT_EQ(range.GetNormalized(), 0.0) << "forwards nothing";
  // Index 5 is now the last of six links, and the reference taken before that link existed starts
  // to resolve.
  owner.AddLinks(3);
  EXPECT_EQ(range.GetTarget(), &owner.Link(5).Range);
  EXPECT_EQ(table.At(5, ZLinkRangeParameter::kValue).GetTarget(), &owner.Link(5).Value);
  EXPECT_EQ(table.At(0, ZLinkRangeParameter::kMaxValue).GetTarget(), &owner.Link(0).MaxValue);
  EXPECT_EQ(range.GetTargetLock(), &owner.GroupLock());

  EXPECT_TRUE(range.SetNormalized(0.25));
  EXPECT_EQ(owner.Link(5).Range.Value().Value(), 0.25);
  owner.Links().erase(owner.Links().begin());
  EXPECT_EQ(range.GetTarget(), nullptr) << "the sixth link is gone";
}

TEST(ZLinkRangeParameter, TheMacroControlsValueStartsWithItsDefaultCommitted) {
  ZMultiParameterValueParameter value;
  value.Value().SetDefault(0.5);
  // The raw 0.2 differs from the default, so the 0.5 expected below can only come from the
  // default.
  value.Value().StoreRaw(0.2);
  value.ChangeHostFlag(ZParameter::kHostStepped, true);
  value.InitContinuous(nullptr, ZString("Value"), ZString("~"), ZString());
  EXPECT_EQ(value.Processing(), 0.5);
  EXPECT_EQ(value.Mirror(), 0.5);
  EXPECT_TRUE(value.ProcessingChanged());
  EXPECT_FALSE(value.HasHostFlag(ZParameter::kHostStepped));
}

}  // namespace

}  // namespace link_range_parameter_test
