/*
 * Builds host parameter tables from small test plug-ins and checks their row order, names,
 * listeners and names digest. Initialize or ReindexParameters builds a table, and a table that is
 * already built stays as it is until ClearParameters empties it. An edit then runs from a
 * parameter's NotifyChanged through the listeners of its row to the recording host and to the undo
 * and ramp lists of the test base. The later tests add rows from child plug-ins and providers, and
 * host values that wait while the table is rebuilt.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ZPluginTestSupport.h"
#include "params/ZParameterRegistration.h"
#include "plugin/ZParameterProvider.h"

namespace host_parameter_table_test {

namespace {

// Two bands, the first with a filter sub-group; the filter frequency is not
// host-visible and sits between the two gains in registration order.
class ZGroupedPlugin : public ZTestPluginBase {
 public:
  ZGroupedPlugin() = default;

  // The members register in the order they are declared, and a switch gives its group to the
  // parameters after it. The band switches, passed true, start at the top level; the filter
  // switch, passed false, goes below the band before it. So freq1 belongs to "Band 1 - Filter" and
  // gain2 to "Band 2" alone.
  ZTestGroupSwitch band1{this, "Band 1", true};
  ZTestParameter gain1{this, "Gain"};
  ZTestGroupSwitch filter1{this, "Filter", false};
  ZTestParameter freq1{this, "Freq", false};
  ZTestGroupSwitch band2{this, "Band 2", true};
  ZTestParameter gain2{this, "Gain"};
};

// With full set the group path comes first, as in "Band 2 - Gain"; without it the parameter's own
// name leads, as in "Gain (Band 2)".
std::u16string Name(const ZAudioPluginBase& plugin, int32_t row, bool full) {
  return plugin.GetParameterName(row, full).ToU16();
}

TEST(ZHostParameterTable, GroupedPluginShowsDisplayNamesWithVisibleRowsFirst) {
  ZGroupedPlugin plugin;
  ZRecordingHost host;
  plugin.SetHostConnection(&host);
  plugin.Initialize();

  ASSERT_EQ(plugin.TableSize(), 3);
  EXPECT_EQ(plugin.GetHostParameterCount(), 2);
  EXPECT_EQ(Name(plugin, 0, false), u"Gain (Band 1)");
  EXPECT_EQ(Name(plugin, 1, false), u"Gain (Band 2)");
  EXPECT_EQ(Name(plugin, 2, false), u"Freq (Band 1 - Filter)");
  EXPECT_EQ(Name(plugin, 1, true), u"Band 2 - Gain");
  EXPECT_EQ(Name(plugin, 2, true), u"Band 1 - Filter - Freq");
  // Rows are numbered, and the owner's parameters learn their row.
  EXPECT_EQ(plugin.gain2.Index(), 1);
  EXPECT_EQ(plugin.freq1.Index(), 2);
  EXPECT_TRUE(plugin.gain1.HasHostFlag(ZParameterBase::kHostRegistered));
  // The unregistrable group switches have no row.
  EXPECT_EQ(plugin.FindRowOfParameter(&plugin.band1), -1);
  EXPECT_EQ(plugin.FindRowOfParameter(&plugin.freq1), 2);
  // An MD5 digest written as hexadecimal text: 16 bytes, two characters each.
  EXPECT_EQ(plugin.StoredNamesDigest().Length(), 32);
}

// The host is connected before Initialize, since the listener for OnSendAll is there only for a
// connected plug-in. A second reindexing must not add listeners, or each edit would be handled
// twice.
TEST(ZHostParameterTable, EachRowListensToFourEventsOnce) {
  ZGroupedPlugin plugin;
  ZRecordingHost host;
  plugin.SetHostConnection(&host);
  plugin.Initialize();
  plugin.ReindexParameters(true);  // a built table is left as it is

  for (ZTestParameter* p : {&plugin.gain1, &plugin.freq1, &plugin.gain2}) {
    EXPECT_EQ(p->OnEdited.ListenerCount(), 1);
    EXPECT_EQ(p->OnTouch.ListenerCount(), 1);
    EXPECT_EQ(p->OnSendAll.ListenerCount(), 1);
    EXPECT_EQ(p->OnProcessingUpdate.ListenerCount(), 1);
  }
  // Emptying the table also takes its listeners off the parameters, which live on and would
  // otherwise call into rows that are gone.
  plugin.ClearParameters();
  EXPECT_EQ(plugin.TableSize(), 0);
  EXPECT_EQ(plugin.gain1.OnEdited.ListenerCount(), 0);
  EXPECT_EQ(plugin.gain1.OnProcessingUpdate.ListenerCount(), 0);
}

// Without a host an edit is still listened to, but there is nobody to send all values to and no
// names digest to compare.
TEST(ZHostParameterTable, UnattachedPluginHasNoSendAllListenersAndNoDigest) {
  ZGroupedPlugin plugin;
  plugin.Initialize();
  EXPECT_EQ(plugin.gain1.OnSendAll.ListenerCount(), 0);
  EXPECT_EQ(plugin.gain1.OnEdited.ListenerCount(), 1);
  EXPECT_TRUE(plugin.GetParameterNamesDigest().IsEmpty());
}

// Hidden and visible parameters alternate, so moving the visible rows to the front has to change
// the order.
class ZFourPlugin : public ZTestPluginBase {
 public:
  ZTestParameter p1{this, "p1", false};
  ZTestParameter p2{this, "p2", true};
  ZTestParameter p3{this, "p3", false};
  ZTestParameter p4{this, "p4", true};
};

TEST(ZHostParameterTable, VisibleRowsMoveToTheFrontUnlessEmbedded) {
  struct Case {
    bool embedded;
    std::u16string order;
  };
  // The visible rows keep their order, the hidden ones do not. The result is the one that swapping
  // gives: p2 changes places with p1, then p4 with p1 again, which leaves p2 p4 p3 p1. An embedded
  // plug-in keeps the declared order, yet its count of visible rows is still 2.
  for (const Case& c : {Case{false, u"p2 p4 p3 p1 "}, Case{true, u"p1 p2 p3 p4 "}}) {
    ZFourPlugin plugin;
    // The flag must be set before the table is built, because the rows are ordered at that point.
    if (c.embedded) plugin.SetRootFlags(plugin.RootFlags() | ZPresetable::kRootEmbedded);
    plugin.ReindexParameters(true);
    std::u16string order;
    for (int32_t r = 0; r < plugin.TableSize(); ++r) order += Name(plugin, r, true) + u" ";
    EXPECT_EQ(order, c.order) << "embedded " << c.embedded;
    EXPECT_EQ(plugin.GetHostParameterCount(), 2);
  }
}

class ZEditFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    plugin.SetHostConnection(&host);
    plugin.Initialize();
  }
  ZFourPlugin plugin;
  ZRecordingHost host;
};

// p4 is row 1 and p1 is row 3. Both edits store the value before the edit, 0.0, for undo, but only
// the visible p4 goes to the host.
TEST_F(ZEditFixture, VisibleEditIsSentAndRecordedHiddenEditOnlyRecorded) {
  // Table: p2, p4, p3, p1.
  plugin.p4.value = 0.25;
  plugin.p4.NotifyChanged();
  plugin.p1.value = 0.75;
  plugin.p1.NotifyChanged();

  ASSERT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(host.sent[0], std::make_pair(1, 0.25));
  ASSERT_EQ(plugin.undo.size(), 2u);
  EXPECT_EQ(plugin.undo[0], std::make_pair(1, 0.0));
  EXPECT_EQ(plugin.undo[1], std::make_pair(3, 0.0));
  // The last sent value follows the edit of a hidden row too, although the host was sent nothing.
  EXPECT_DOUBLE_EQ(plugin.Row(3).lastSent, 0.75);
}

TEST_F(ZEditFixture, TinyMovesAndEchoesAreNeitherSentNorRecorded) {
  // A move of 5e-9 away from 0 is too small to count as an edit.
  plugin.p2.value = 5e-9;
  plugin.p2.NotifyChanged();
  // While this count is above 0, a change is taken as coming from the host, so it is neither sent
  // back nor stored for undo.
  plugin.RaiseAutomationSending();
  plugin.p2.value = 0.5;
  plugin.p2.NotifyChanged();
  plugin.LowerAutomationSending();
  plugin.LowerAutomationSending();  // never below 0
  EXPECT_EQ(plugin.AutomationSendingCount(), 0);
  EXPECT_TRUE(host.sent.empty());
  EXPECT_TRUE(plugin.undo.empty());

  ZParameterEventPayload payload{nullptr, &plugin.p2, nullptr};
  // Sending all values does not ask whether the value has moved: the 0.5 held back above now goes
  // out for row 0.
  plugin.p2.OnSendAll.ExecuteImmediately(&payload);
  ASSERT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(host.sent[0], std::make_pair(0, 0.5));
}

TEST_F(ZEditFixture, EditRampsWhileAudioRunsAndTakesEffectAtOnceOtherwise) {
  plugin.SetEditRampLength(960);
  struct Case {
    uint32_t sinceLastBlock;
    bool ramps;
  };
  // The limit lies at 1024 ticks since the last block: at 1024 the edit still ramps, at 1025 the
  // audio counts as stopped.
  for (const Case& c : {Case{0, true}, Case{1024, true}, Case{1025, false}, Case{60000, false}}) {
    plugin.ramps.clear();
    plugin.removedRamps.clear();
    plugin.p4.immediateSets = 0;
    plugin.SetLastBlockTick(plugin.tick - c.sinceLastBlock);
    // The value moves in each pass, so the edit is never dropped as too small.
    plugin.p4.value += 0.1;
    plugin.p4.NotifyChanged();
    if (c.ramps) {
      ASSERT_EQ(plugin.ramps.size(), 1u) << c.sinceLastBlock;
      EXPECT_EQ(plugin.ramps[0].position, 960);
      EXPECT_EQ(plugin.ramps[0].row, 1);
      EXPECT_EQ(plugin.p4.immediateSets, 0);
    } else {
      EXPECT_TRUE(plugin.ramps.empty()) << c.sinceLastBlock;
      // With no audio running nothing would carry a ramp to its end, so the row's pending ramp is
      // removed and the processing value is set directly.
      EXPECT_EQ(plugin.removedRamps, std::vector<int32_t>{1});
      EXPECT_EQ(plugin.p4.immediateSets, 1);
      EXPECT_DOUBLE_EQ(plugin.p4.processing, plugin.p4.value);
    }
  }
  // Under oversampling the edit ramp still ends after the edit-ramp length
  // of processing samples, not the oversampling factor times it.
  plugin.SetEventPosition(4, 8);
  plugin.ramps.clear();
  plugin.SetLastBlockTick(plugin.tick);
  plugin.p4.value += 0.1;
  plugin.p4.NotifyChanged();
  ASSERT_EQ(plugin.ramps.size(), 1u);
  // With a factor of 4 and an offset of 8 the position has to be 238, since 238 * 4 + 8 = 960.
  EXPECT_EQ(plugin.ramps[0].position * 4 + 8, 960);
  plugin.SetEventPosition(1, 0);
  // A last-block tick ahead of the clock counts by its distance.
  plugin.ramps.clear();
  // Taken as a plain unsigned difference, 10 ticks ahead would look like a very long pause, and
  // the edit would not ramp.
  plugin.SetLastBlockTick(plugin.tick + 10);
  plugin.p4.NotifyChanged();
  EXPECT_EQ(plugin.ramps.size(), 1u);
}

// p1 is hidden and stands in row 3, so touches are passed on for hidden rows as well.
TEST_F(ZEditFixture, TouchesReachTheHostByRow) {
  ZParameterTouchPayload payload{nullptr, &plugin.p1, nullptr, {nullptr, ZTouchGesture::kBegin, 0}};
  plugin.p1.OnTouch.ExecuteImmediately(&payload);
  ASSERT_EQ(host.touches.size(), 1u);
  EXPECT_EQ(host.touches[0], std::make_pair(3, static_cast<int32_t>(ZTouchGesture::kBegin)));
}

TEST(ZHostParameterTable, RenamingChangesTheNamesDigestAndTellsTheHost) {
  ZGroupedPlugin plugin;
  ZRecordingHost host;
  plugin.SetHostConnection(&host);
  plugin.Initialize();
  const std::u16string before = plugin.StoredNamesDigest().ToU16();

  // With false the host is told only if the names have changed since the stored digest, and here
  // they have not.
  plugin.CheckParameterNames(false);
  EXPECT_EQ(host.nameUpdates, 0);

  plugin.gain2.SetName(ZTinyString(ZString("Level")));
  // A built table would be left alone by ReindexParameters, so it is emptied first to let the new
  // name in.
  plugin.ClearParameters();
  EXPECT_EQ(plugin.StoredNamesDigest().ToU16(), before);  // kept until checked
  plugin.ReindexParameters(true);
  EXPECT_EQ(Name(plugin, 1, false), u"Level (Band 2)");
  plugin.CheckParameterNames(false);
  EXPECT_EQ(host.nameUpdates, 1);
  EXPECT_NE(plugin.StoredNamesDigest().ToU16(), before);
  // With true the host is told even though the names are the same as at the last check.
  plugin.CheckParameterNames(true);
  EXPECT_EQ(host.nameUpdates, 2);

  // A hidden parameter's name is not part of the digest.
  const std::u16string withLevel = plugin.StoredNamesDigest().ToU16();
  plugin.freq1.SetName(ZTinyString(ZString("Cutoff")));
  plugin.ClearParameters();
  plugin.ReindexParameters(true);
  EXPECT_EQ(plugin.GetParameterNamesDigest().ToU16(), withLevel);
}

// The names "a" and "bc" have no group and are joined without a separator, which gives "abc". The
// digest is written in upper case.
TEST(ZHostParameterTable, DigestIsTheMD5OfTheConcatenatedFullNames) {
  class One : public ZTestPluginBase {
   public:
    ZTestParameter a{this, "a"};
    ZTestParameter b{this, "bc"};
  } plugin;
  ZRecordingHost host;
  plugin.SetHostConnection(&host);
  plugin.Initialize();
  // MD5("abc"), RFC 1321 test suite.
  EXPECT_EQ(plugin.GetParameterNamesDigest().ToU16(), u"900150983CD24FB0D6963F7D28E17F72");
}

// The last argument makes the switch registrable, so it gets a row of its own. It belongs to the
// group it opens, hence "Drive - Drive", and here its row comes after that of the group's
// parameter.
TEST(ZHostParameterTable, GroupSwitchThatIsRegistrableGetsItsOwnGroupName) {
  class Plugin : public ZTestPluginBase {
   public:
    ZTestGroupSwitch section{this, "Drive", true, true};
    ZTestParameter amount{this, "Amount"};
  } plugin;
  plugin.ReindexParameters(true);
  ASSERT_EQ(plugin.TableSize(), 2);
  EXPECT_EQ(Name(plugin, 0, true), u"Drive - Amount");
  EXPECT_EQ(Name(plugin, 1, true), u"Drive - Drive");
}

TEST(ZHostParameterTable, RegisterParameterAsSetsOrderAndVisibility) {
  struct Case {
    int32_t current, order, visibility;
    bool keepHigher;
    int32_t expectedOrder;
    bool expectedVisible;
  };
  // A visibility of -1 leaves the flag as it was, 0 hides and 1 shows. With keepHigher the larger
  // order number stays: 80501 against 73 remains 80501, and 73 against 100200 becomes 100200.
  // Without it the new number is taken even if it is smaller, as with 120000 and 100.
  const Case cases[] = {
      {0, 71, -1, false, 71, true},
      {80501, 73, 0, true, 80501, false},
      {73, 100200, 1, true, 100200, true},
      {120000, 100, 0, false, 100, false},
  };
  for (const Case& c : cases) {
    ZTestPluginBase plugin;
    // The parameter starts without an owner and visible; registering it makes the plug-in its
    // owner.
    ZTestParameter p(nullptr, "P", true);
    p.SetOrderNumber(c.current);
    ZHostParameterEntry* row = plugin.RegisterParameterAs(p, ZString("Group"), c.order, c.visibility, c.keepHigher);
    EXPECT_EQ(p.OrderNumber(), c.expectedOrder);
    EXPECT_EQ(p.HasHostFlag(ZParameterBase::kHostVisible), c.expectedVisible);
    EXPECT_STREQ(row->fullName, "Group - P");
    EXPECT_EQ(p.Owner(), static_cast<ZParameterHost*>(&plugin));
  }
}

TEST(ZHostParameterTable, ChildRowsAreForwardedUnderAPrefixWithoutProcessingListener) {
  ZGroupedPlugin child;
  // The child's table must exist before the parent collects, since the parent goes through the
  // child's rows and an empty table would give it none.
  child.Initialize();
  class Parent : public ZTestPluginBase {
   public:
    ZAudioPluginBase* child = nullptr;
    void CollectParameters() override {
      ZTestPluginBase::CollectParameters();
      for (int32_t r = 0; r < child->TableSize(); ++r) RegisterChildParameter(child->Row(r), ZString("Module 3"));
    }
  } parent;
  parent.child = &child;
  parent.ReindexParameters(true);

  ASSERT_EQ(parent.TableSize(), 3);
  EXPECT_EQ(Name(parent, 1, true), u"Module 3 - Band 2 - Gain");
  EXPECT_EQ(Name(parent, 1, false), u"Gain (Module 3 - Band 2)");
  EXPECT_TRUE(parent.Row(1).forwarded);
  // An edit is heard by both tables, but the processing update by the child's alone, which does
  // the processing for its own parameters.
  EXPECT_EQ(child.gain2.OnProcessingUpdate.ListenerCount(), 1);  // the child's own
  EXPECT_EQ(child.gain2.OnEdited.ListenerCount(), 2);
  EXPECT_EQ(child.gain2.Index(), 1);  // the child stays the owner

  // A user-named forwarded row: the group path, then the user's name.
  child.gain2.customName = ZString("Drive");
  EXPECT_EQ(Name(parent, 1, false), u"Module 3 Band 2 Drive");
  EXPECT_EQ(Name(parent, 1, true), u"Drive");
  EXPECT_EQ(Name(child, 1, false), u"Drive");

  // The child's pool may go; the parent keeps its own copies of the names.
  child.ClearParameters();
  EXPECT_EQ(parent.GetParameterFullName(2), ZString("Module 3 - Band 1 - Filter - Freq"));
}

TEST(ZHostParameterTable, ProvidersRegisterSecondListFirstAndGetPrefixes) {
  class Provider : public ZParameterProvider {
   public:
    explicit Provider(const char* name) : parameter(nullptr, name) {}
    // The provider names its own group; a prefix given by the plug-in is put before it, which
    // turns "Mod 1 - Phase" into "Modulators - Mod 1 - Phase".
    void RegisterParametersInto(ZAudioPluginBase& plugin) override {
      RegisterParameter(plugin, parameter, ZString("Mod 1"));
    }
    ZTestParameter parameter;
  };
  Provider first("Rate");
  Provider second("Depth");
  class Plugin : public ZTestPluginBase {
   public:
    // The base call registers the two provider lists, the second before the first. The extra
    // provider is added after it and so takes the last row.
    void CollectParameters() override {
      ZTestPluginBase::CollectParameters();
      std::vector<ZParameterProvider*> extra = {provider};
      RegisterProviderParameters(extra, ZString("Modulators"));
    }
    ZParameterProvider* provider = nullptr;
  } plugin;
  Provider third("Phase");
  plugin.provider = &third;
  plugin.FirstProviders().push_back(&first);
  plugin.SecondProviders().push_back(&second);
  plugin.ReindexParameters(true);
  ASSERT_EQ(plugin.TableSize(), 3);
  EXPECT_EQ(Name(plugin, 0, true), u"Mod 1 - Depth");
  EXPECT_EQ(Name(plugin, 1, true), u"Mod 1 - Rate");
  EXPECT_EQ(Name(plugin, 2, true), u"Modulators - Mod 1 - Phase");
  EXPECT_EQ(Name(plugin, 2, false), u"Phase (Modulators - Mod 1)");
}

TEST(ZHostParameterTable, LinksSeeEveryRowThroughTheRowsView) {
  ZFourPlugin plugin;
  plugin.ReindexParameters(true);
  const ZHostParameterRows& rows = plugin;
  // The view counts the hidden rows too, so it gives 4 here, while GetHostParameterCount gives 2
  // for the same plug-in.
  ASSERT_EQ(rows.HostParameterCount(), 4);
  EXPECT_EQ(rows.HostParameterAt(0), &plugin.p2);
  EXPECT_EQ(rows.HostParameterAt(3), &plugin.p1);
}

TEST(ZHostParameterTable, DisabledTableIsNeverBuilt) {
  ZFourPlugin plugin;
  plugin.SetTableEnabled(false);
  plugin.ReindexParameters(true);
  EXPECT_EQ(plugin.TableSize(), 0);
}

// Building the table commits each value to processing, takes it as the last sent one and drops
// ramps still pending, which could refer to rows of an earlier order.
TEST(ZHostParameterTable, ReindexCommitsValuesAndRefreshesLastSent) {
  ZFourPlugin plugin;
  plugin.p2.value = 0.4;
  plugin.ReindexParameters(true);
  EXPECT_DOUBLE_EQ(plugin.Row(0).lastSent, 0.4);
  EXPECT_EQ(plugin.p2.commits, 1);
  EXPECT_DOUBLE_EQ(plugin.p2.processing, 0.4);
  EXPECT_GE(plugin.discards, 1);
}

// A plug-in whose mailbox is real (the test base keeps no ramps).
class ZMailboxPlugin : public ZFourPlugin {
 public:
  // Goes past the test base to the real method, so that a rebuild treats the waiting values as it
  // does in a real plug-in.
  void DiscardPendingRamps() override { ZAudioPluginBase::DiscardPendingRamps(); }
};

// Host values that wait (another thread processes) when the table is
// rebuilt in another order, or without one of their parameters: each stays
// with its parameter at its new row, read back and saved there, and one
// whose parameter left the table goes; no row inherits another's value.
TEST(ZHostParameterTable, ARebuildMovesWaitingHostValuesWithTheirParameters) {
  ZMailboxPlugin plugin;
  // With all four visible, no row moves to the front and the table has the order of declaration:
  // p1 to p4 in rows 0 to 3.
  for (ZTestParameter* p : {&plugin.p1, &plugin.p2, &plugin.p3, &plugin.p4})
    p->ChangeHostFlag(ZParameterBase::kHostVisible, true);
  plugin.Initialize();
  ASSERT_EQ(Name(plugin, 0, true) + Name(plugin, 2, true) + Name(plugin, 3, true), u"p1p3p4");
  // Makes another thread the audio thread. The host values set below then come from outside it and
  // wait in the mailbox.
  std::thread([&] { plugin.MarkAudioThread(); }).join();
  constexpr int32_t kEnd = 0x7FFFFFFF;
  plugin.SetParameterFromHost(kEnd, 0, 0.25);  // p1, which the rebuild leaves out
  plugin.SetParameterFromHost(kEnd, 2, 0.75);  // p3
  plugin.SetParameterFromHost(kEnd, 3, 0.5);   // p4

  // p1 hidden and no longer registrable: p2 p3 p4 move up a row.
  plugin.ClearParameters();
  plugin.p1.ChangeHostFlag(ZParameterBase::kHostVisible, false);
  plugin.p1.ChangeHostFlag(ZParameterBase::kHostRegistrable, false);
  plugin.RebuildParameters();
  ASSERT_EQ(plugin.TableSize(), 3);
  ASSERT_EQ(Name(plugin, 1, true) + Name(plugin, 2, true), u"p3p4");
  // p3 has moved from row 2 to row 1 and p4 from row 3 to row 2, each with its waiting value. Row
  // 0 now belongs to p2 and must read p2's own value, not the 0.25 that waited there for p1.
  EXPECT_DOUBLE_EQ(plugin.QueryNormalized(1), 0.75);
  EXPECT_DOUBLE_EQ(plugin.QueryNormalized(2), 0.5);
  EXPECT_DOUBLE_EQ(plugin.QueryNormalized(0), plugin.p2.value);
  std::vector<ZSavedValues::Entry> saved;
  // A save collects the waiting values by parameter, not by row. Two entries are left, as p1's
  // value went with its row; the loop accepts them in either order.
  plugin.CollectWaitingHostValues(saved);
  ASSERT_EQ(saved.size(), 2u);
  for (const ZSavedValues::Entry& entry : saved) {
    EXPECT_TRUE(entry.parameter == &plugin.p3 || entry.parameter == &plugin.p4);
    EXPECT_DOUBLE_EQ(entry.normalized, entry.parameter == &plugin.p3 ? 0.75 : 0.5);
  }
}

}  // namespace

}  // namespace host_parameter_table_test
