/*
 * Exercises the parameter base class through its public calls, pinning its construction defaults,
 * naming rules, event delivery, control binding, extension ownership, host registration and
 * storage keys. Two kinds of event behave differently here: a change is posted to a pending list
 * and reaches its listener when RunGuiTick runs that list, while processing events fire inside the
 * call that causes them. Tests that count changes therefore have to tick before they look at the
 * counter. The last test turns the global lock on and posts from a second thread, so it saves and
 * restores that shared setting around its work.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "gui/ZParameterControl.h"
#include "params/ZOwnedObject.h"
#include "params/ZParameter.h"
#include "params/ZParameterRegistration.h"
#include "tests/params/ZTestParameterHost.h"

namespace parameter_test {

namespace {

// Records the processing value pushes that NotifyChanged makes.
class ZRecordingParameter : public ZParameter {
 public:
  // Counts and keeps the value first, then forwards it, so the base class still does its own work
  // and the test sees the normal side effects.
  void SetProcessingNormalized(double n) override {
    ++processingSets;
    lastProcessing = n;
    ZParameter::SetProcessingNormalized(n);
  }
  // A fixed value that differs from the default of 0.5, so a push that carries 0.75 must have read
  // it through this override.
  double GetNormalized() const override { return 0.75; }

  int processingSets = 0;
  // Starts outside the normalized range, so it cannot be mistaken for a pushed value.
  double lastProcessing = -1.0;
};

// The flag bytes are compared whole, so a change to any single default bit shows up here.
TEST(ZParameterTest, ConstructionDefaults) {
  ZParameter p;
  EXPECT_EQ(p.HostFlags(), 0xD8);
  EXPECT_EQ(p.StateFlags(), 0x85);
  EXPECT_EQ(p.OptionFlags(), 0x27);
  EXPECT_EQ(p.GuiFlags(), 0x5E);
  EXPECT_EQ(p.Owner(), nullptr);
  EXPECT_EQ(p.Index(), 0);
  EXPECT_TRUE(p.Id().IsEmpty());
  EXPECT_EQ(p.PresentationByte(), 1);
  EXPECT_EQ(p.PresentationSize(), 100);
  EXPECT_EQ(p.Colour(), 0x00808080u);
  EXPECT_EQ(p.GetKind(), 1);
  EXPECT_EQ(p.GetValuePart(), nullptr);
  EXPECT_DOUBLE_EQ(p.GetDefaultNormalized(), 0.5);
  EXPECT_FALSE(p.ApplyFactor(2.0));
  EXPECT_DOUBLE_EQ(p.GetLimit(), 1.7e308);
  EXPECT_TRUE(p.GetValueText().IsEmpty());
  EXPECT_EQ(p.FindExtension(-1), nullptr);
}

// One call of Init with the name and ID that must be there afterwards. The parameter is already
// called "Old" with the ID "old" when Init runs.
struct InitCase {
  const char* name;
  const char* id;
  const char* wantName;
  const char* wantId;
  bool stored;
};

TEST(ZParameterTest, InitNamesAndIds) {
  const InitCase cases[] = {
      {"Gain", "", "Gain", "Gain", true},   // empty ID takes the name
      {"Gain", "gn", "Gain", "gn", true},
      {"Gain", "~", "Gain", "", false},     // kept out of storage
      {"", "gn", "Old", "old", true},       // empty name: both stay
  };
  for (const InitCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "/" + c.id);
    ZParameter p;
    // Seeded with old values so that the empty-name row can tell "left alone" from "cleared":
    // there the ID "gn" must be ignored as well, and "old" stays.
    p.SetName(ZTinyString("Old"));
    p.SetId(ZTinyString("old"));
    p.Init(nullptr, ZString(c.name), ZString(c.id), ZString("help"));
    EXPECT_TRUE(ZString(p.Name()) == c.wantName);
    EXPECT_TRUE(ZString(p.Id()) == c.wantId);
    EXPECT_EQ(p.IsStored(), c.stored);
    EXPECT_TRUE(p.GetHelp() == "help");
    EXPECT_EQ(p.HostFlags(), 0xD8);  // Init touches no other flag
  }
}

// The host keeps plain pointers to its parameters. It is declared first and so is destroyed after
// them.
TEST(ZParameterTest, InitAppendsToOwnerList) {
  ZTestParameterHost host;
  ZParameter a, b;
  a.Init(&host, ZString("A"), ZString(""), ZString(""));
  b.Init(nullptr, ZString("B"), ZString(""), ZString(""));
  ASSERT_EQ(host.parameters.size(), 1u);
  EXPECT_EQ(host.parameters[0], &a);
  EXPECT_EQ(a.Owner(), &host);
  EXPECT_EQ(b.Owner(), nullptr);
}

TEST(ZParameterTest, ShortNameOnlyWithItsOptionFlag) {
  ZParameter p;
  p.Init(nullptr, ZString("Frequency"), ZString(""), ZString(""));
  // With no short name given yet, asking for the short one falls back to the full name.
  EXPECT_TRUE(p.GetName(true) == "Frequency");
  p.SetShortName(ZTinyString("Freq"));
  EXPECT_TRUE(p.GetName(true) == "Freq");
  EXPECT_TRUE(p.GetName(false) == "Frequency");
  // The short text itself is not removed; clearing the flag is enough to bring the full name back.
  p.ChangeOptionFlag(ZParameter::kOptionHasShortName, false);
  EXPECT_TRUE(p.GetName(true) == "Frequency");
}

// Two sets before a tick share one pending payload, so the listener hears one change. The tick
// empties the queue, which lets the third set post again and brings the count to 2.
TEST(ZParameterTest, SetNormalizedPostsOneChangePerTick) {
  ZParameter p;
  ZEventCounter listener;
  listener.Listen(p.OnChange);
  EXPECT_TRUE(p.SetNormalized(0.3));  // nothing changed, still posted
  EXPECT_TRUE(p.SetNormalized(0.4));
  EXPECT_EQ(p.OnChange.PendingCount(), 1);
  EXPECT_EQ(listener.count, 0);  // deferred
  RunGuiTick();
  EXPECT_EQ(listener.count, 1);
  EXPECT_EQ(listener.lastSender, &p);
  EXPECT_TRUE(p.SetNormalized(0.5));
  RunGuiTick();
  EXPECT_EQ(listener.count, 2);
}

TEST(ZParameterTest, NoChangeIsQueuedWithoutListeners) {
  ZParameter p;
  // The pending list is global and may already hold entries, so the test compares with the count
  // before the call and not with zero.
  const int32_t before = ZGlobalPendingEvents().Count();
  p.SetNormalized(0.3);
  EXPECT_EQ(p.OnChange.PendingCount(), 0);
  EXPECT_EQ(ZGlobalPendingEvents().Count(), before);
}

TEST(ZParameterTest, ProcessingValueMarksOwnerOnlyWithHostFlag) {
  ZParameter orphan;
  ZEventCounter fired;
  fired.Listen(orphan.OnProcessingValue);
  orphan.SetProcessingNormalized(0.5);  // no owner: nothing to mark
  EXPECT_EQ(fired.count, 1);             // fired at once

  ZTestParameterHost host;
  ZParameter p;
  p.Init(&host, ZString("P"), ZString(""), ZString(""));
  // Cleared explicitly so that the first half does not depend on the default host flags. The
  // owner's state must then stay 0 until the flag is set again.
  p.ChangeHostFlag(ZParameter::kHostMarksOwnerChanged, false);
  p.SetProcessingNormalized(0.5);
  EXPECT_EQ(host.stateFlags, 0);
  p.ChangeHostFlag(ZParameter::kHostMarksOwnerChanged, true);
  p.SetProcessingNormalized(0.5);
  EXPECT_EQ(host.stateFlags, 0x02);
}

// The masks are applied in turn, first the bits to set and then the bits to clear, so a bit named
// in both would end up clear. Bits in neither mask keep their defaults.
struct NotifyCase {
  const char* what;
  uint8_t hostFlagsOn;
  uint8_t hostFlagsOff;
  bool throughTable;
};

// NotifyChanged has two routes. A registered parameter that is not stepped raises
// OnProcessingUpdate before OnEdited and leaves the processing value alone; a stepped or
// unregistered one gets SetProcessingNormalized with its current value instead. Both routes post
// one OnChange.
TEST(ZParameterTest, NotifyChangedBringsProcessingValueAlong) {
  const NotifyCase cases[] = {
      {"registered continuous", ZParameter::kHostRegistered, ZParameter::kHostStepped, true},
      {"registered stepped", ZParameter::kHostRegistered | ZParameter::kHostStepped, 0, false},
      {"unregistered", 0, ZParameter::kHostRegistered | ZParameter::kHostStepped, false},
  };
  for (const NotifyCase& c : cases) {
    SCOPED_TRACE(c.what);
    ZRecordingParameter p;
    p.ChangeHostFlag(c.hostFlagsOn, true);
    p.ChangeHostFlag(c.hostFlagsOff, false);
    std::vector<std::string> log;
    ZEventCounter update, edited, change;
    // Both counters write to one vector, so the order between the two events can be checked and
    // not just their number. The change counter stays out because its event is deferred.
    update.log = edited.log = &log;
    update.name = "update";
    edited.name = "edited";
    update.Listen(p.OnProcessingUpdate);
    edited.Listen(p.OnEdited);
    change.Listen(p.OnChange);

    p.NotifyChanged();
    if (c.throughTable) {
      EXPECT_EQ(log, (std::vector<std::string>{"update", "edited"}));
      EXPECT_EQ(p.processingSets, 0);
    } else {
      EXPECT_EQ(log, (std::vector<std::string>{"edited"}));
      EXPECT_EQ(p.processingSets, 1);
      EXPECT_DOUBLE_EQ(p.lastProcessing, 0.75);
    }
    EXPECT_EQ(p.OnChange.PendingCount(), 1);
    RunGuiTick();
    EXPECT_EQ(change.count, 1);
  }
}

// Stands in for an editor control and records what the parameter pushes. Its answer field is what
// SetVisible returns, which lets a test follow that result back through UpdateControlState.
class ZFakeControl : public ZParameterControl {
 public:
  void SetEnabled(bool on) override { enabled = on; }
  bool SetVisible(bool on) override {
    visible = on;
    return answer;
  }
  bool enabled = false, visible = false, answer = true;
};

TEST(ZParameterTest, ControlStateIsPushedToTheBoundControl) {
  ZParameter p;
  // Without a bound control there is nothing to push to, and the result is false.
  EXPECT_FALSE(p.UpdateControlState());
  ZFakeControl control;
  p.BindControl(&control);
  p.SetEnabled(false);
  EXPECT_TRUE(p.RefreshControl());
  EXPECT_FALSE(control.enabled);
  EXPECT_TRUE(control.visible);
  // From here the control answers false and both states are reversed. The false result below is
  // the control's own answer, and both pushes must still have arrived.
  control.answer = false;
  p.SetEnabled(true);
  p.SetVisible(false);
  EXPECT_FALSE(p.UpdateControlState());
  EXPECT_TRUE(control.enabled);
  EXPECT_FALSE(control.visible);
  // The control is declared after the parameter and is destroyed before it, so the parameter drops
  // its pointer while the control still exists.
  p.ForgetControl();
  EXPECT_EQ(p.BoundControl(), nullptr);
  EXPECT_EQ(p.CreateEditorControl(nullptr, nullptr, nullptr), nullptr);
}

// Reports its own destruction through a counter owned by the test, which must outlive the object.
class ZCountedObject : public ZOwnedObject {
 public:
  explicit ZCountedObject(int& deaths) : deaths_(deaths) {}
  ~ZCountedObject() override { ++deaths_; }

 private:
  int& deaths_;
};

TEST(ZParameterTest, OwnedExtensionsDieWithTheParameter) {
  // Declared outside the inner block because the parameter's destructor still adds to it when that
  // block ends.
  int deaths = 0;
  int borrowed = 0;
  {
    ZParameter p;
    EXPECT_TRUE(p.AdoptExtension(7, new ZCountedObject(deaths)));
    EXPECT_TRUE(p.SetExtension(8, &borrowed));
    // Keys 7 and 8 hold two slots already; this loop takes all the others, so the next key finds
    // no room.
    for (int32_t k = 0; k < ZParameter::kExtensionSlots - 2; ++k) EXPECT_TRUE(p.SetExtension(100 + k, &borrowed));
    // Adopting hands over the object even when the call fails, so a caller must not delete it
    // after a false result.
    EXPECT_FALSE(p.AdoptExtension(9, new ZCountedObject(deaths)));  // full: deleted at once
    EXPECT_EQ(deaths, 1);
    ASSERT_NE(p.FindExtension(8), nullptr);
    EXPECT_EQ(p.FindExtension(8)->object, &borrowed);
    EXPECT_EQ(p.FindExtension(7)->kind, 2);
  }
  // One death is the refused object, the other is the one under key 7, deleted with the parameter.
  // The borrowed integer is a local variable and must not be deleted.
  EXPECT_EQ(deaths, 2);
}

struct JoinCase {
  const char* prefix;
  const char* name;
  const char* joined;
};

// The separator " - " is left out when either side is empty or the prefix already ends in all
// three characters. "Band 2 -" lacks the final space, so it gets a full separator and shows two
// dashes.
TEST(ZParameterTest, JoinWithDash) {
  const JoinCase cases[] = {
      {"", "Gain", "Gain"},
      {"Band 2", "Gain", "Band 2 - Gain"},
      {"Band 2 - ", "Gain", "Band 2 - Gain"},
      {"Band 2 -", "Gain", "Band 2 - - Gain"},
      {"MultiParameters", "", "MultiParameters"},
  };
  for (const JoinCase& c : cases) EXPECT_TRUE(JoinWithDash(ZString(c.prefix), ZString(c.name)) == c.joined) << c.prefix;
}

TEST(ZParameterTest, RegistrationUsesShortNameAndSuppliesOwner) {
  ZTestParameterHost host;
  ZParameter p;
  p.Init(nullptr, ZString("Frequency"), ZString(""), ZString(""));
  p.SetShortName(ZTinyString("Freq"));
  ZHostParameterEntry* row = RegisterParameter(host, p, ZString("Band 2"));
  ASSERT_EQ(host.rows.size(), 1u);
  // The returned pointer refers to the row held in the host's own table; the caller does not own
  // it.
  EXPECT_EQ(row, host.rows[0].get());
  EXPECT_STREQ(row->fullName, "Band 2 - Freq");
  EXPECT_EQ(row->parameter, &p);
  EXPECT_EQ(row->lastSent, 0.0);
  EXPECT_EQ(p.Owner(), &host);
  EXPECT_TRUE(host.parameters.empty());  // registration does not add to the list

  ZTestParameterHost other;
  // A second host gets a row of its own, although the parameter still belongs to the first. An
  // empty prefix leaves the bare short name.
  RegisterParameter(other, p, ZString(""));
  EXPECT_EQ(p.Owner(), &host);  // an owner is kept
  EXPECT_STREQ(other.rows[0]->fullName, "Freq");
}

struct KeyCase {
  const char* id;
  uint8_t options;
  bool trimmedFlag;
  bool hashPrefix;
  bool trimmed;
  const char* key;
};

// Trimming needs both the argument and the GUI flag. With options 0, "Gain 2" loses its space and
// digit; with 0x40 just the space goes, and with 0xC0 nothing does. With 0x80, "Gain 12" loses the
// space and its last digit. The prefix is not trimmed, so an ID of digits alone leaves
// "parameter".
TEST(ZParameterTest, StoreKeys) {
  const KeyCase cases[] = {
      {"Gain", 0, false, true, false, "#Gain"},
      {"Gain", 0, false, false, false, "parameterGain"},
      {"Gain 2", 0, true, true, false, "#Gain 2"},   // not asked to trim
      {"Gain 2", 0, false, true, true, "#Gain 2"},   // GUI flag 0x10 clear
      {"Gain 2", 0, true, true, true, "#Gain"},
      {"Gain 2", 0x40, true, true, true, "#Gain2"},
      {"Gain 2", 0xC0, true, true, true, "#Gain 2"},
      {"Gain 12", 0x80, true, true, true, "#Gain1"},
      {"12", 0, true, false, true, "parameter"},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.key);
    ZParameter p;
    // The ID argument is empty, so Init copies the name into the ID, and the key is built from
    // that.
    p.Init(nullptr, ZString(c.id), ZString(""), ZString(""));
    p.SetOptionFlags(c.options);
    // 0x4E is the construction default 0x5E with bit 0x10 removed, so the two settings differ in
    // that one bit.
    p.SetGuiFlags(c.trimmedFlag ? 0x5E | ZParameter::kGuiTrimmedKey : 0x4E);
    EXPECT_TRUE(p.MakeStoreKey(c.hashPrefix, c.trimmed) == c.key) << std::string(c.id);
  }
}

}  // namespace

namespace {

// Changes made on another thread reach the listener on the thread that runs
// the pending list, with never more than one payload waiting.
TEST(ZParameterTest, ChangesFromAnotherThreadWaitAsOnePayload) {
  const bool wasActive = ZGlobalLock::IsActive();
  ZGlobalLock::SetActive(true);
  {
    ZParameter p;
    ZEventCounter listener;
    listener.Listen(p.OnChange);
    // Atomic because the writer sets it while the main thread polls it in the loop below.
    std::atomic<bool> done{false};
    constexpr int kChanges = 20000;
    std::thread writer([&] {
      for (int i = 0; i < kChanges; ++i) p.SetNormalized(i / double(kChanges));
      done = true;
    });
    int32_t most = 0;
    while (!done) {
      // Sampled before the tick, when a payload is most likely to be waiting, because the tick
      // empties the list.
      most = std::max(most, p.OnChange.PendingCount());
      RunGuiTick();
    }
    writer.join();
    // The writer may post after the loop's last tick. Once it is joined nothing more can arrive,
    // so this tick delivers any remaining payload and leaves the pending count at 0.
    RunGuiTick();
    EXPECT_LE(most, 1);
    EXPECT_GE(listener.count, 1);
    // Many sets can merge into one delivery, so the exact count depends on thread timing; just its
    // bounds are fixed.
    EXPECT_LE(listener.count, kChanges);
    EXPECT_EQ(p.OnChange.PendingCount(), 0);
    EXPECT_EQ(listener.lastSender, &p);
  }
  // The checks above use EXPECT, which carries on after a failure. An ASSERT would return early
  // and leave the lock active for later tests.
  ZGlobalLock::SetActive(wasActive);
}

}  // namespace

}  // namespace parameter_test
