/*
 * Checks three kinds of parameter that get their answers from another object: a link that takes
 * its texts from a row of a parameter table, a proxy that passes its operations to a target, and a
 * value that asks a macro control. Small fakes play the table, the lock, the target and the macro
 * control. Link and proxy reach their target under a lock but treat a refusal differently: the
 * link throws, the proxy returns neutral results. A target that leads back to its asker must end
 * the chain instead of recursing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "gui/ZValueControlOwner.h"
#include "params/ZMultiParameterValueOwner.h"
#include "params/ZMultiParameterValueParameter.h"
#include "params/ZProxyParameter.h"
#include "params/ZTargetValueLinkParameter.h"
#include "params/ZUnitParameters.h"
#include "plugin/ZHostParameterRows.h"
#include "tests/params/ZKindTestSupport.h"
#include "tests/params/ZTestParameterHost.h"

namespace forwarding_kinds_test {

namespace {

// The rows are plain pointers that the table does not own. HostParameterAt does not check the row,
// so the caller must keep it from 0 to the count less one.
class ZTable : public ZHostParameterRows {
 public:
  int32_t HostParameterCount() const override { return static_cast<int32_t>(rows.size()); }
  ZParameterBase* HostParameterAt(int32_t row) const override { return rows[static_cast<size_t>(row)]; }
  std::vector<ZParameterBase*> rows;
};

// A lock that counts its uses and can refuse.
class ZCountingLock : public ZLock {
 public:
  // A refused call still records the wait argument but leaves held alone, so the caller must not
  // unlock after it. A held of 0 after an operation shows that each lock taken was given back.
  bool Lock(bool wait, int32_t, bool) override {
    lastWait = wait;
    if (refuse) return false;
    ++held;
    ++taken;
    return true;
  }
  void Unlock(int32_t) override { --held; }
  bool refuse = false;
  bool lastWait = false;
  int held = 0;
  int taken = 0;
};

TEST(ZTargetValueLinkParameterTest, TextsComeFromTheTargetRow) {
  ZHertzParameter target;
  kindtest::Define(target, 20.0, 20020.0, 20.0, "Freq");
  ZTable table;
  table.rows = {&target};
  ZCountingLock lock;
  int32_t index = 0;
  ZTargetValueLinkParameter link;
  kindtest::Define(link, 0.0, 1.0, 0.5, "Value");
  // The link gets the address of the index, not its value: the changes to index below take effect
  // without a new BindTarget, and the variable must outlive the link's use of it.
  link.BindTarget(&table, &index, &lock);

  EXPECT_EQ(link.GetTargetParameter(), &target);
  // 20 + 0.5 * 20000 = 10020 Hz, shown as 10.0 kHz. The way back for 1 kHz is (1000 - 20) / 20000
  // = 0.049.
  EXPECT_EQ(link.GetValueText().ToU16(), u"10.0 kHz");  // position 0.5 in the target's range
  EXPECT_EQ(link.GetNormalizedText(0.0).ToU16(), u"20.00 Hz");
  EXPECT_DOUBLE_EQ(link.ParseNormalized(ZString("1 kHz")), 980.0 / 20000.0);
  EXPECT_EQ(lock.held, 0);
  EXPECT_GE(lock.taken, 3);
  EXPECT_TRUE(lock.lastWait);

  // No row: the value part's percent texts.
  const int32_t outside[] = {-1, 1, 7};
  // One row below the table, the first one past its end, and one well beyond it.
  for (int32_t i : outside) {
    index = i;
    EXPECT_EQ(link.GetTargetParameter(), nullptr) << i;
    EXPECT_EQ(link.GetValueText().ToU16(), u"50.0%") << i;
    EXPECT_DOUBLE_EQ(link.ParseNormalized(ZString("25")), 0.25) << i;
  }
  ZTargetValueLinkParameter unbound;
  EXPECT_EQ(unbound.GetTargetParameter(), nullptr);

  lock.refuse = true;
  // The row is valid again, so the exceptions come from the refused lock and not from a missing
  // target.
  index = 0;
  EXPECT_THROW(link.GetValueText(), ZException);
  EXPECT_THROW(link.ParseNormalized(ZString("1")), ZException);
}

TEST(ZTargetValueLinkParameterTest, ALinkThatTargetsItselfDoesNotRecurse) {
  ZTable table;
  ZTargetValueLinkParameter link;
  kindtest::Define(link, 0.0, 1.0, 0.5, "Value");
  table.rows = {&link};
  int32_t index = 0;
  // Binding without a lock is allowed; the link then reads its target unlocked.
  link.BindTarget(&table, &index, nullptr);
  EXPECT_TRUE(link.GetNormalizedText(0.5).IsEmpty());
  // The link's own percent reading would give 0.4. The 0 shows that the inner call returns a
  // neutral result and does not fall back to the value part.
  EXPECT_EQ(link.ParseNormalized(ZString("40")), 0.0);
  // The count must be back at 0, or later calls would be taken for re-entered ones.
  EXPECT_EQ(link.TargetValue().ReentryCount(), 0);
}

// The least a proxy needs: a target, which it does not own, and the choice between waiting for the
// lock and only trying it.
class ZProxyTo : public ZProxyParameter {
 public:
  explicit ZProxyTo(ZParameterBase* target) : ZProxyParameter(ZString("Macro 1 - Value")), target_(target) {}
  ZParameterBase* GetTarget() const override { return target_; }
  bool IsTryLock() const override { return tryLock; }
  void Retarget(ZParameterBase* target) { target_ = target; }
  bool tryLock = false;

 private:
  ZParameterBase* target_;
};

TEST(ZProxyParameterTest, ForwardsUnderTheLock) {
  ZTestParameterHost host;
  ZTimeParameter target;
  kindtest::Define(target, 0.0, 1.0, 0.25, "Time");
  ZProxyTo proxy(&target);
  ZCountingLock lock;
  proxy.SetTargetLock(&lock);
  proxy.SetOwner(&host);
  ZEventCounter processing;
  processing.Listen(proxy.OnProcessingValue);
  ZEventCounter change;
  change.Listen(proxy.OnChange);

  EXPECT_EQ(proxy.GetName(false).ToU16(), u"Macro 1 - Value");
  EXPECT_EQ(proxy.GetKind(), 1);
  EXPECT_DOUBLE_EQ(proxy.GetDefaultNormalized(), 0.25);
  EXPECT_TRUE(proxy.SetNormalized(0.5));
  // The change is posted on the proxy's own event, where its listeners are, and waits there for
  // the next tick.
  EXPECT_EQ(proxy.OnChange.PendingCount(), 1);
  EXPECT_DOUBLE_EQ(proxy.GetNormalized(), 0.5);
  EXPECT_EQ(proxy.GetValueText().ToU16(), u"500 ms");
  EXPECT_EQ(proxy.GetNormalizedText(0.1).ToU16(), u"100 ms");
  // The bare number is read in milliseconds, the unit of the texts above: 250 ms is 0.25 s.
  EXPECT_DOUBLE_EQ(proxy.ParseNormalized(ZString("250")), 0.25);
  // Only the target's processing value moves, and the proxy notifies its own listeners at once.
  // The target's set value stays at 0.5, as checked further down.
  proxy.SetProcessingNormalized(0.75);
  EXPECT_EQ(target.Processing(), 0.75);
  EXPECT_EQ(processing.count, 1);
  EXPECT_EQ(lock.held, 0);
  EXPECT_TRUE(lock.lastWait);
  // With tryLock set the proxy passes wait as false, so it may be refused instead of blocking.
  proxy.tryLock = true;
  proxy.CommitValue();
  EXPECT_FALSE(lock.lastWait);

  // Refused lock: neutral results, the target untouched.
  lock.refuse = true;
  EXPECT_FALSE(proxy.SetNormalized(0.9));
  EXPECT_EQ(proxy.GetNormalized(), 0.0);
  // The neutral default is 0.5, not the target's 0.25. The processing count also stays at 1, so a
  // refusal sends no notification.
  EXPECT_EQ(proxy.GetDefaultNormalized(), 0.5);
  EXPECT_TRUE(proxy.GetValueText().IsEmpty());
  proxy.SetProcessingNormalized(0.1);
  EXPECT_EQ(processing.count, 1);
  EXPECT_EQ(target.Part().Value(), 0.5);
  lock.refuse = false;

  // No target: neutral results, but the processing notification still runs.
  proxy.Retarget(nullptr);
  EXPECT_EQ(proxy.GetDefaultNormalized(), 0.5);
  EXPECT_TRUE(proxy.GetValueText().IsEmpty());
  EXPECT_FALSE(proxy.ApplyFactor(2.0));
  proxy.SetProcessingNormalized(0.1);
  EXPECT_EQ(processing.count, 2);
}

// A target that asks the proxy back from inside its own operations.
class ZEchoTarget : public ZParameterBase {
 public:
  double GetNormalized() const override { return proxy->GetNormalized() + 0.25; }
  ZString GetNormalizedText(double n) const override {
    ZString s(proxy->GetNormalizedText(n));
    s.Append(ZString("echo"));
    return s;
  }
  double GetDefaultNormalized() const override { return proxy->GetDefaultNormalized() + 0.125; }
  ZProxyParameter* proxy = nullptr;
};

TEST(ZProxyParameterTest, ReentryEndsAtTheSecondLevel) {
  ZEchoTarget target;
  ZProxyTo proxy(&target);
  // The pointer back starts as null and must be set before the first call, since each operation of
  // the target follows it.
  target.proxy = &proxy;
  // The proxy asks the target, which asks the proxy again; that inner call answers 0, and the
  // target adds its 0.25. The text works alike: an empty inner text plus "echo".
  EXPECT_EQ(proxy.GetNormalized(), 0.25);
  EXPECT_EQ(proxy.GetNormalizedText(0.5).ToU16(), u"echo");
  EXPECT_EQ(proxy.GetDefaultNormalized(), 0.125);  // re-entered: 0
}

// Maps positions to two names, split at 0.5, and keeps the last position set, so a test can see
// what was passed on. The count is open to change between queries.
class ZFakeMacro : public ZMultiParameterValueOwner {
 public:
  ZMultiParameter* AsMultiParameter() override { return nullptr; }
  ZString GetNormalizedText(double n) const override { return n >= 0.5 ? ZString("Wide") : ZString("Narrow"); }
  double ParseNormalized(const ZString& text) const override { return text == "Wide" ? 1.0 : 0.0; }
  void CreateControl(ZValueControlOwner&) override { ++controls; }
  ZString GetHelp() const override { return ZString("Stereo width"); }
  bool SetNormalized(double n) override {
    last = n;
    return true;
  }
  double GetNormalized() const override { return last; }
  int32_t GetValueCount() const override { return count; }
  bool HasCustomName() const override { return true; }
  ZString GetCustomName(bool fullForm) const override { return ZString(fullForm ? "Width (macro)" : "Width"); }
  int controls = 0;
  int32_t count = 0;
  double last = 0.0;
};

TEST(ZMultiParameterValueParameterTest, ForwardsToTheMacroControl) {
  ZMultiParameterValueParameter p;
  kindtest::Define(p, 0.0, 1.0, 0.0, "Value");
  EXPECT_EQ(p.GetMultiParameter(), nullptr);
  EXPECT_EQ(p.GetValueText().ToU16(), u"0.00%");  // no macro control yet
  EXPECT_EQ(p.GetValueCount(), 0);

  ZFakeMacro macro;
  // From here on the texts, help and names come from the macro control; before this call the
  // parameter used its own percent text.
  p.SetMultiParameter(&macro);
  EXPECT_EQ(p.Owner(), &macro);
  EXPECT_EQ(p.GetMultiParameter(), nullptr);  // a face that is no macro control
  EXPECT_EQ(p.GetNormalizedText(0.7).ToU16(), u"Wide");
  EXPECT_EQ(p.ParseNormalized(ZString("Wide")), 1.0);
  EXPECT_EQ(p.GetHelp().ToU16(), u"Stereo width");
  EXPECT_TRUE(p.HasCustomName());
  EXPECT_EQ(p.GetCustomName(true).ToU16(), u"Width (macro)");
  EXPECT_TRUE(p.SetNormalized(0.3));
  EXPECT_EQ(macro.last, 0.3);

  ZMultiParameterValue& v = p.MultiValue();
  // The macro control parses "Wide" as 1.0, which differs from the value held, so the text is
  // taken and reported as a change.
  EXPECT_TRUE(v.SetFromTextChecked(ZString("Wide")));
  EXPECT_EQ(v.Value(), 1.0);
  EXPECT_FALSE(v.SetFromTextChecked(ZString("Wide")));  // within 1e-10: no change
  EXPECT_EQ(v.GetText().ToU16(), u"Wide");

  struct Snap {
    int32_t count;
    double value, normalized;
  };
  // From three values on, the position snaps to the nearest of count - 1 equal intervals: 0.3 * 2
  // = 0.6 goes to 1, giving 0.5; 0.3 * 4 = 1.2 goes to 1, giving 0.25; 0.375 * 4 = 1.5 goes to 2,
  // giving 0.5. Counts of 0 and 2 leave 0.3 as it is.
  const Snap snaps[] = {{0, 0.3, 0.3}, {2, 0.3, 0.3}, {3, 0.3, 0.5}, {5, 0.3, 0.25}, {5, 0.375, 0.5}};
  for (const Snap& s : snaps) {
    // The count is changed with the macro control already attached, so GetNormalized has to ask
    // for it anew each time.
    macro.count = s.count;
    v.StoreRaw(s.value);
    EXPECT_DOUBLE_EQ(p.GetNormalized(), s.normalized) << s.count << " " << s.value;
  }
}

}  // namespace

}  // namespace forwarding_kinds_test
