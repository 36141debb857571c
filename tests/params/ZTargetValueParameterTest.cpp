/*
 * Tests a parameter that borrows its texts and parsing from a target parameter and falls back to
 * percent when it has none. The doubles below supply a target with recognisable texts, a lock that
 * counts and can refuse, and a link that returns whatever target and lock the test sets. A text
 * request goes from the link through the lock to the target, while a re-entry count stops targets
 * that lead back to the link. The tests check that both the lock and that count are released on
 * normal and failing paths.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "params/ZPercentParameter.h"
#include "params/ZTargetValueParameter.h"
#include "tests/params/ZStoreTestSupport.h"

namespace target_value_parameter_test {

namespace {

// Cuts each UTF-16 unit to one char, which is correct only for ASCII; the texts compared here are
// all ASCII.
std::string Utf8(const ZString& s) {
  std::string out;
  for (char16_t c : s.ToU16()) out += static_cast<char>(c);
  return out;
}

// Counts acquisitions and can refuse them.
class ZCountingLock : public ZLock {
 public:
  bool Lock(bool wait, int32_t, bool) override {
    waited = waited || wait;
    // A refusal leaves held and taken untouched, so taken counts successes only and held returns
    // to 0 when each success has one Unlock.
    if (refuse) return false;
    ++held;
    ++taken;
    return true;
  }
  void Unlock(int32_t) override { --held; }
  int held = 0, taken = 0;
  bool refuse = false, waited = false;
};

// A target parameter that shows decibels of its normalized position.
class ZDecibelTarget : public ZPercentParameter {
 public:
  ZString GetNormalizedText(double n) const override {
    ++texts;
    return ZString(n >= 0.5 ? "loud" : "quiet");
  }
  double ParseNormalized(const ZString& text) const override { return text == "loud" ? 0.75 : 0.25; }
  // Mutable because the const text method counts its calls here.
  mutable int texts = 0;
};

// The link parameter stand-in: a settable target and lock.
class ZLinkParameter : public ZTargetValueParameter {
 public:
  ZParameterBase* GetTargetParameter() const override { return target; }
  ZLock* GetTargetLock() const override { return lock; }
  ZParameterBase* target = nullptr;
  ZLock* lock = nullptr;
};

TEST(ZTargetValueParameterTest, WithoutTargetItIsAPercentValue) {
  ZTargetValueParameter p;
  p.InitContinuous(nullptr, ZString("Value"), ZString(""), ZString(""));
  EXPECT_EQ(Utf8(p.GetNormalizedText(0.5)), "50.0%");
  EXPECT_DOUBLE_EQ(p.ParseNormalized(ZString("50")), 0.5);
  p.SetNormalized(0.25);
  EXPECT_EQ(Utf8(p.GetValueText()), "25.0%");
  EXPECT_TRUE(p.TargetValue().SetFromTextChecked(ZString("80")));
  EXPECT_DOUBLE_EQ(p.Value().Value(), 0.8);
  // The value is already 0.8, so the same text is no change and returns false.
  EXPECT_FALSE(p.TargetValue().SetFromTextChecked(ZString("80")));

  ZTargetValueParameter empty;
  empty.Value().SetRange(0.5, 0.5);
  EXPECT_EQ(Utf8(empty.GetValueText()), "50.0%");  // position 0 of an empty range
}

TEST(ZTargetValueParameterTest, TextsComeFromTheTargetUnderItsLock) {
  ZDecibelTarget target;
  ZCountingLock lock;
  ZLinkParameter link;
  link.target = &target;
  link.lock = &lock;
  link.InitContinuous(nullptr, ZString("Value"), ZString(""), ZString(""));
  EXPECT_EQ(Utf8(link.GetNormalizedText(0.9)), "loud");
  EXPECT_DOUBLE_EQ(link.ParseNormalized(ZString("loud")), 0.75);
  // One acquisition for the text and one for the parse, each released before the call returns.
  EXPECT_EQ(lock.taken, 2);
  EXPECT_EQ(lock.held, 0);
  EXPECT_TRUE(lock.waited);
  link.Value().SetValue(0.2);
  EXPECT_EQ(Utf8(link.GetValueText()), "quiet");
  EXPECT_TRUE(link.TargetValue().SetFromTextChecked(ZString("loud")));
  EXPECT_DOUBLE_EQ(link.Value().Value(), 0.75);
}

TEST(ZTargetValueParameterTest, DelegationBackToItselfStopsAtTheSecondLevel) {
  ZLinkParameter a, b;
  a.target = &b;
  b.target = &a;
  a.InitContinuous(nullptr, ZString("A"), ZString(""), ZString(""));
  b.InitContinuous(nullptr, ZString("B"), ZString(""), ZString(""));
  // The request runs from a to b and back to a, where the second entry gives up with an empty
  // text; parsing gives 0.0 in the same way.
  EXPECT_TRUE(a.GetNormalizedText(0.5).IsEmpty());
  EXPECT_EQ(a.ParseNormalized(ZString("50")), 0.0);
  // The counts must be back at 0, or the next ordinary request would be taken for a re-entry.
  EXPECT_EQ(a.TargetValue().ReentryCount(), 0);
  EXPECT_EQ(b.TargetValue().ReentryCount(), 0);

  ZLinkParameter self;
  self.target = &self;
  EXPECT_TRUE(self.GetNormalizedText(0.5).IsEmpty());
}

TEST(ZTargetValueParameterTest, RefusedLockRaisesAndReleasesTheGuard) {
  ZDecibelTarget target;
  ZCountingLock lock;
  ZLinkParameter link;
  link.target = &target;
  link.lock = &lock;
  lock.refuse = true;
  try {
    link.GetNormalizedText(0.5);
    FAIL() << "no exception";
  } catch (const ZException& e) {
    EXPECT_TRUE(e.Message() == "Could not acquire lock.");
  }
  EXPECT_THROW(link.ParseNormalized(ZString("loud")), ZException);
  // The exception must also undo the count. If it stayed raised, the request below would return an
  // empty text instead of "loud".
  EXPECT_EQ(link.TargetValue().ReentryCount(), 0);
  lock.refuse = false;
  EXPECT_EQ(Utf8(link.GetNormalizedText(0.5)), "loud");
  // Only the last request reached the target; the refused ones threw before asking it.
  EXPECT_EQ(target.texts, 1);
}

TEST(ZTargetValueParameterTest, StoresLikeTheStandardKind) {
  ZTargetValueParameter p;
  // Default and value are made equal before the first save, so that save has nothing to write
  // besides the marker.
  p.Value().SetDefault(0.5);
  p.Value().StoreRaw(0.5);
  p.InitContinuous(nullptr, ZString("Value"), ZString(""), ZString(""));
  ZDataNode node;
  SaveParameters(node, p);
  EXPECT_EQ(node.Attributes().Count(), 1);  // only the marker
  p.SetNormalized(0.125);
  SaveParameters(node, p);
  ZTargetValueParameter back;
  back.InitContinuous(nullptr, ZString("Value"), ZString(""), ZString(""));
  LoadParameters(node, back);
  EXPECT_DOUBLE_EQ(back.Value().Value(), 0.125);
  // Loading must update the processing copy as well as the value.
  EXPECT_DOUBLE_EQ(back.Processing(), 0.125);
}

}  // namespace

}  // namespace target_value_parameter_test
