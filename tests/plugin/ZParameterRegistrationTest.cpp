/*
 * Builds the store test plugin with chosen options, initializes it and reads its parameter table
 * back as name and visibility rows to compare with an expected list. Options are set before
 * Initialize, since the table is checked right after it. Later tests rebuild the table through a
 * parent, or hold a rebuild open in an onRebuild hook while a second thread probes locks or runs
 * audio blocks. The rest follow what depends on the table: the replacement log, links found by
 * name, and the path of an edit to listeners, host and undo history.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ZRecordingHost.h"
#include "ZStoreTestPlugin.h"
#include "gui/ZPluginEditorWindow.h"

namespace parameter_registration_test {

using storetest::Object;
using storetest::ZStoreTestFactory;
using storetest::ZStoreTestPlugin;

namespace {

struct Row {
  std::u16string name;
  bool visible;
  bool operator==(const Row& o) const { return name == o.name && visible == o.visible; }
};

// Lets a failed comparison print readable rows. Each UTF-16 unit is cut down to one char, which is
// enough for the ASCII names used here; equality works on the full names, so the cut affects
// messages only.
std::ostream& operator<<(std::ostream& out, const Row& r) {
  std::string n;
  for (char16_t c : r.name) n += static_cast<char>(c);
  return out << n << (r.visible ? " (host)" : " (hidden)");
}

// Visibility is taken from the position, not from a flag on the row: indices below
// GetHostParameterCount() count as host rows. With 12 host rows, index 11 is visible and index 12
// is hidden, so a wrong order and a wrong count both show up in the comparison.
std::vector<Row> Rows(ZAudioPlugin& plugin) {
  std::vector<Row> rows;
  for (int32_t i = 0; i < plugin.TableSize(); ++i)
    rows.push_back({plugin.GetParameterFullName(i).ToU16(), i < plugin.GetHostParameterCount()});
  return rows;
}

// The rows the test plugin has under any options, in registration order. The vectors are compared
// element by element, so a parameter added to or moved in the plugin has to be added or moved here
// too.
const std::vector<Row> kOwnRows = {{u"Gain", true},   {u"Attack", true}, {u"Step", true}, {u"Voices", true},
                                   {u"Mode", true},   {u"Invert", true}, {u"Extra - Extra", true}};

// The first list is taken by value, so the shared constant stays unchanged when rows are appended.
std::vector<Row> Join(std::vector<Row> a, const std::vector<Row>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class ZRegistration : public ::testing::Test {
 protected:
  ZStoreTestFactory factory;
};

TEST_F(ZRegistration, OwnParametersComeFirstThenTheBuiltInsAndTheSubObjectGroups) {
  ZStoreTestPlugin plugin;
  plugin.MultiParameterCount = 2;
  plugin.ModulatorCount = 2;
  // One controller count yields two rows, one in the MIDI group and one in the MIDI note group.
  plugin.MIDIControllerCount = 1;
  plugin.ArpeggiatorEnabled = true;
  plugin.Initialize();
  // Registered: own rows, Bypass, the oversampling rows, the modulators (all
  // hidden), then the macro controls, the controllers and the arpeggiator.
  // The re-indexing swaps the host-visible rows to the front in their
  // registration order; the hidden ones stay where the swaps leave them.
  const std::vector<Row> expected = Join(kOwnRows, {{u"MultiParameters - Amount 0", true},
                                                    {u"MultiParameters - Amount 1", true},
                                                    {u"MIDI controllers - Amount 0", true},
                                                    {u"MIDI note controllers - Amount 0", true},
                                                    {u"Arpeggiator - Amount 0", true},
                                                    {u"Modulators - Amount 1", false},
                                                    {u"Bypass", false},
                                                    {u"Oversampling (normal)", false},
                                                    {u"Oversampling (offline)", false},
                                                    {u"HQ oversampling", false},
                                                    {u"Modulators - Amount 0", false}});
  // Registration indices 0 to 6 are the own rows, 7 to 10 the built-ins, 11 and 12 the modulators
  // and 13 to 17 the visible groups. Swapping 13 to 17 into 7 to 11 sends Bypass to 13, the
  // oversampling rows to 14 to 16 and Amount 0 of the modulators to 17. Amount 1 stays at 12 and
  // so ends up ahead of Amount 0.
  EXPECT_EQ(Rows(plugin), expected);
}

// The built-in rows are hidden and follow the visible own rows, so no swap takes place and the
// expected order is plain registration order.
TEST_F(ZRegistration, TheBuiltInParametersFollowTheOptions) {
  struct Case {
    const char* name;
    bool bypass;
    bool oversampling;
    bool inherited;
    std::vector<Row> builtIns;
  };
  const std::vector<Row> all = {{u"Bypass", false},
                                {u"Oversampling (normal)", false},
                                {u"Oversampling (offline)", false},
                                {u"HQ oversampling", false}};
  const Case cases[] = {
      {"everything", true, true, false, all},
      {"no bypass", false, true, false, {all[1], all[2], all[3]}},
      {"no oversampling", true, false, false, {all[0]}},
      {"inherited option bit", true, true, true, {all[0]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZStoreTestPlugin plugin;
    plugin.BypassParameterRegistered = c.bypass;
    plugin.OversamplingParametersRegistered = c.oversampling;
    // Adds the inherited bit to the flags already set. The expected rows show that it removes the
    // three oversampling rows even with their option on, while Bypass stays. The cast is needed
    // because the bitwise or yields an int.
    if (c.inherited) plugin.SetRootFlags(static_cast<uint8_t>(plugin.RootFlags() | ZPresetable::kRootInherited));
    plugin.Initialize();
    EXPECT_EQ(Rows(plugin), Join(kOwnRows, c.builtIns));
  }
}

TEST_F(ZRegistration, TheArpeggiatorOfAZKITPluginRegistersWithItsNumber) {
  struct Case {
    std::u16string name;
    int32_t variant;
  };
  for (const Case& c : {Case{u"ZKIT", 91100}, Case{u"zKit", 91100}, Case{u"ZK\u00CFT", 91100}, Case{u"ZKITS", 0},
                        Case{u"Store Test", 0}}) {
    ZStoreTestPlugin plugin;
    // The name is replaced before Initialize, because the variant is read from the arpeggiator as
    // soon as Initialize returns.
    plugin.Description().name = ZString(c.name.data(), static_cast<int32_t>(c.name.size()));
    plugin.ArpeggiatorEnabled = true;
    plugin.Initialize();
    // On failure the length of the settings tag is printed, a plain number that needs no
    // conversion from UTF-16.
    EXPECT_EQ(Object(plugin.OwnArpeggiator).variant, c.variant) << plugin.SettingsTag().ToU16().size();
  }
}

// The macro controls take the first three rows although the own parameters register ahead of them.
// The own parameters lose their host flag, as the check on gain shows, and the controller rows are
// not counted either.
TEST_F(ZRegistration, WithMultiParametersOnlyForHostTheHostSeesExactlyTheMacroControls) {
  ZStoreTestPlugin plugin;
  plugin.MultiParameterCount = 3;
  plugin.MIDIControllerCount = 1;
  plugin.MultiParametersOnlyForHost = true;
  plugin.Initialize();
  // A fatal check, since the loop below reads rows 0 to 2 and list entries 0 to 2.
  ASSERT_EQ(plugin.GetHostParameterCount(), 3);
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(plugin.Row(i).parameter, &Object(plugin.MultiParameterList[static_cast<size_t>(i)]).amount);
  EXPECT_FALSE(plugin.gain.HasHostFlag(ZParameterBase::kHostVisible));
}

// A parent that takes its child's rows under a group name.
class ZGroupParent : public ZStoreTestPlugin {
 public:
  ZGroupParent() : ZStoreTestPlugin("Parent") {}
  // The base registration runs first and the child's rows are added after it. Nothing is taken
  // until adopted is set, so the table built by Initialize holds the parent's rows alone.
  void RegisterParameters() override {
    ZStoreTestPlugin::RegisterParameters();
    if (adopted) AddParametersToGroup(child, ZString("Band 2"), hide);
  }
  ZStoreTestPlugin child{"Child"};
  bool adopted = false;
  // Passed on with the group: true takes the host flag from the child's rows that the parent takes
  // over, false leaves them host-visible.
  bool hide = true;
};

// In the macro control case only three rows are taken, and their names lose the inner group: "Band
// 2 - Amount 0" instead of "Band 2 - MultiParameters - Amount 0". The child's Gain is not among
// them, so it keeps its host flag although hide is true.
TEST_F(ZRegistration, AParentTakesItsChildsRowsUnderAGroupName) {
  struct Case {
    const char* name;
    bool groupsEnabled;
    bool byMultiParameters;
    bool hide;
    std::vector<std::u16string> taken;  // the parent's rows of the child
    bool childHidden;                   // the child's Gain after the parent's build
  };
  // An embedded child keeps its rows in registration order.
  const Case cases[] = {
      {"every row, hidden in the child",
       true,
       false,
       true,
       {u"Band 2 - Gain", u"Band 2 - Attack", u"Band 2 - Step", u"Band 2 - Voices", u"Band 2 - Mode",
        u"Band 2 - Invert", u"Band 2 - Extra - Extra", u"Band 2 - Bypass", u"Band 2 - Oversampling (normal)",
        u"Band 2 - Oversampling (offline)", u"Band 2 - HQ oversampling", u"Band 2 - MultiParameters - Amount 0",
        u"Band 2 - MultiParameters - Amount 1"},
       true},
      // Still host-visible, the child's rows move to the front of the
      // parent's table.
      {"every row, kept in the child",
       true,
       false,
       false,
       {u"Band 2 - Gain", u"Band 2 - Attack", u"Band 2 - Step", u"Band 2 - Voices", u"Band 2 - Mode",
        u"Band 2 - Invert", u"Band 2 - Extra - Extra", u"Band 2 - MultiParameters - Amount 0",
        u"Band 2 - MultiParameters - Amount 1", u"Band 2 - Bypass", u"Band 2 - Oversampling (normal)",
        u"Band 2 - Oversampling (offline)", u"Band 2 - HQ oversampling"},
       false},
      {"the macro controls and Bypass stand for the child",
       true,
       true,
       true,
       {u"Band 2 - Amount 0", u"Band 2 - Amount 1", u"Band 2 - Bypass"},
       false},
      {"groups off", false, false, true, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZGroupParent parent;
    parent.ParameterGroupsEnabled = c.groupsEnabled;
    parent.hide = c.hide;
    parent.child.MultiParameterCount = 2;
    parent.child.GroupByMultiParameters = c.byMultiParameters;
    parent.Initialize();
    parent.AttachChild(parent.child, false);
    // Emptying the child's table first gives the last check its meaning: a size of 0 afterwards
    // proves that nothing rebuilt it, and any other size proves that the parent's build did.
    parent.child.ClearParameters();
    parent.adopted = true;
    parent.ClearParameters();
    // The parent's table is built again here, this time with adopted set. The child has to be
    // attached and both tables cleared before this call.
    parent.ReindexParameters(true);

    std::vector<std::u16string> taken;
    // Only forwarded rows are collected, which leaves out the parent's own rows and built-ins and
    // keeps the order the child's rows have in the parent's table.
    for (int32_t i = 0; i < parent.TableSize(); ++i)
      if (parent.Row(i).forwarded) taken.push_back(parent.GetParameterFullName(i).ToU16());
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(!parent.child.gain.HasHostFlag(ZParameterBase::kHostVisible), c.childHidden);
    // Without groups the child's table is not even rebuilt.
    EXPECT_EQ(parent.child.TableSize() == 0, !c.groupsEnabled);
  }
}

// A hang guard for the hand-over between the threads, not a measure of speed.
constexpr auto kHangGuard = std::chrono::seconds(60);

// The rebuild runs on the test thread and stops in the hook of the macro control, with its locks
// held. The audio thread then fails to get the processing lock, probes the other two locks and the
// counter, and wakes the hook so that the rebuild can finish.
TEST_F(ZRegistration, ARebuildHoldsTheThreeLocksWhileTheAudioThreadPassesBlocksThrough) {
  ZStoreTestPlugin plugin;
  plugin.MultiParameterCount = 1;
  plugin.Initialize();
  const std::vector<Row> before = Rows(plugin);

  std::mutex mutex;
  std::condition_variable changed;
  bool inside = false;
  bool audioSawBusy = false;
  std::atomic<bool> stop{false};
  std::atomic<int32_t> passedThrough{0};
  // Plain variables are enough for the probe results: the audio thread writes them under the
  // mutex, and the test reads them after join().
  bool tableBusy = false;
  bool settingsBusy = false;
  int32_t counter = -1;
  // The hook is set after Initialize. A build that ran it before the audio thread existed would
  // wait out the whole hang guard.
  Object(plugin.MultiParameterList[0]).onRebuild = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    inside = true;
    changed.notify_all();
    // The wait releases the mutex, which the audio thread needs to report back. If no report
    // comes, the wait ends after 60 seconds and the test fails on audioSawBusy instead of hanging.
    changed.wait_for(lock, kHangGuard, [&] { return audioSawBusy; });
  };
  std::thread audio([&] {
    while (!stop.load()) {
      // An attempt whose failure is the expected result: it returns false while the rebuild holds
      // the lock, and that branch counts as a block passed through. A successful attempt is paired
      // with Unlock(1) at once, so the loop does not keep the rebuild out.
      if (plugin.ProcessingLock().Lock(false, 1, false)) {
        plugin.ProcessingLock().Unlock(1);
      } else {
        passedThrough.fetch_add(1);
        std::unique_lock<std::mutex> lock(mutex);
        // Probes once, and only while the hook is waiting. The processing lock can already be busy
        // before the hook is reached, when the other results would say nothing about the middle of
        // a rebuild.
        if (inside && !audioSawBusy) {
          // What a host parameter change and a set-up would find meanwhile.
          tableBusy = !plugin.ParameterLock().Lock(false, 1, false);
          if (!tableBusy) plugin.ParameterLock().Unlock(1);
          settingsBusy = !plugin.SettingsLock().Lock(false, 1, false);
          if (!settingsBusy) plugin.SettingsLock().Unlock(1);
          counter = plugin.AutomationSendingCount();
          audioSawBusy = true;
          changed.notify_all();
        }
      }
      std::this_thread::yield();
    }
  });
  plugin.RebuildParameters(true);
  // Stopped only after the rebuild has returned, because the hook depends on the audio thread
  // still running.
  stop.store(true);
  audio.join();
  EXPECT_TRUE(audioSawBusy);
  EXPECT_GE(passedThrough.load(), 1);
  EXPECT_TRUE(tableBusy);
  EXPECT_TRUE(settingsBusy);
  // The counter is 1 during the rebuild and back at 0 after it, so the raise and the lowering are
  // balanced.
  EXPECT_EQ(counter, 1);
  EXPECT_EQ(plugin.AutomationSendingCount(), 0);
  EXPECT_EQ(Rows(plugin), before);
  EXPECT_TRUE(plugin.ProcessingLock().Lock(false, 1, false));
  plugin.ProcessingLock().Unlock(1);
}

// The log is shown only if all four conditions hold: the caller asks, an editor window exists, the
// editor is open and the option is on. Each later case turns off exactly one of them, and the log
// is emptied in every case.
TEST_F(ZRegistration, TheReplacementLogIsOfferedOnceAndAlwaysEmptied) {
  struct Case {
    const char* name;
    bool show;
    bool editor;
    bool editorOpen;
    bool wanted;
    bool shown;
  };
  const Case cases[] = {
      {"shown", true, true, true, true, true},          {"not asked to show", false, true, true, true, false},
      {"no editor", true, false, true, true, false},    {"editor closed", true, true, false, true, false},
      {"switched off", true, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZStoreTestPlugin plugin;
    plugin.Initialize();
    if (c.editor) plugin.EditorWindow = std::make_unique<ZPluginEditorWindow>();
    plugin.SharedState->editorOpen = c.editorOpen;
    plugin.ShowReplacementLog = c.wanted;
    // A line added earlier by a name mapping, then one more with the offer.
    plugin.SharedState->replacementLog = ZString("Level >>> Gain\n");
    const ZString text("Width >>> Attack\n");
    plugin.AddToParameterReplacementLog(c.show, &text);
    if (c.shown) {
      // The text passed with the call goes in front of the lines already collected.
      EXPECT_EQ(plugin.shownLogs, std::vector<std::u16string>{u"Width >>> Attack\nLevel >>> Gain\n"});
    } else {
      EXPECT_TRUE(plugin.shownLogs.empty());
    }
    EXPECT_TRUE(plugin.SharedState->replacementLog.IsEmpty());
    // An empty log offers nothing.
    plugin.AddToParameterReplacementLog(true, nullptr);
    // The count stays at 1 in the shown case, so the second call with an empty log added no
    // further display.
    EXPECT_EQ(plugin.shownLogs.size(), c.shown ? 1u : 0u);
  }
}

// The stale line is missing from the shown text, so the rebuild clears the log before it collects.
// The quiet rebuild runs the same hook but leaves the collected line in the log and the number of
// displays at 1.
TEST_F(ZRegistration, ARebuildWithTheLogShowsWhatItCollectedAndAQuietOneKeepsIt) {
  ZStoreTestPlugin plugin;
  plugin.MultiParameterCount = 1;
  plugin.Initialize();
  plugin.EditorWindow = std::make_unique<ZPluginEditorWindow>();
  plugin.SharedState->editorOpen = true;
  Object(plugin.MultiParameterList[0]).onRebuild = [&] {
    plugin.SharedState->replacementLog.Append(ZString("Old >>> New\n"));
  };
  plugin.SharedState->replacementLog = ZString("stale\n");
  plugin.RebuildParameters(true);
  EXPECT_EQ(plugin.shownLogs, std::vector<std::u16string>{u"Old >>> New\n"});
  EXPECT_TRUE(plugin.SharedState->replacementLog.IsEmpty());
  plugin.RebuildParametersQuietly();
  EXPECT_EQ(plugin.shownLogs.size(), 1u);
  EXPECT_EQ(plugin.SharedState->replacementLog.ToU16(), u"Old >>> New\n");
}

// Links are given by name and turned into rows by ResolveLinks. A name without a match leaves -1
// in its own slot, here index 1, and does not stop "Gain" in the same list from being found. Step
// and Invert are the counter-check, as nothing links to them.
TEST_F(ZRegistration, LinksFindTheirTargetsByNameAndMarkThemAsLinkTargets) {
  ZStoreTestPlugin plugin;
  plugin.MultiParameterCount = 1;
  plugin.ModulatorCount = 1;
  plugin.MIDIControllerCount = 1;
  plugin.Initialize();
  Object(plugin.MultiParameterList[0]).LinkTo({"Gain", "No such parameter"});
  Object(plugin.ModulatorList[0]).LinkTo({"Attack"});
  Object(plugin.NoteControllers[0]).LinkTo({"Voices"});
  ZParameterLock& lock = *plugin.GetParameterLock();
  // The parameter lock adds its link by row, so the name is looked up first. Mode then counts as a
  // link target like those named by the other objects.
  ASSERT_TRUE(lock.AddLink(plugin.LookupParameterName(ZString("Mode"))));
  plugin.ResolveLinks();
  EXPECT_EQ(Object(plugin.MultiParameterList[0]).targets[1], -1);
  struct Case {
    const ZParameterBase* parameter;
    bool linked;
  };
  for (const Case& c : {Case{&plugin.gain, true}, Case{&plugin.attack, true}, Case{&plugin.voices, true},
                        Case{&plugin.mode, true}, Case{&plugin.step, false}, Case{&plugin.invert, false}})
    EXPECT_EQ(plugin.IsLinkTarget(c.parameter), c.linked) << c.parameter->GetName(false).ToU16().size();
}

TEST_F(ZRegistration, AnEditWithoutAHostOnlyReachesTheEditListeners) {
  ZStoreTestPlugin plugin;
  plugin.Initialize();
  struct ZEditListener : ZEventReceiver {
    // Copies the row and value out, so the checks after the edit do not depend on the payload
    // still existing.
    void Edited(ZParameterEditPayload* payload) { edits.emplace_back(payload->row, payload->normalized); }
    std::vector<std::pair<int32_t, double>> edits;
  } listener;
  plugin.OnParameterEditEvent.AddListener(&listener, &ZEditListener::Edited);
  plugin.gain.SetNormalized(0.75);
  plugin.gain.NotifyChanged();
  const int32_t row = plugin.FindRowOfParameter(&plugin.gain);
  ASSERT_EQ(listener.edits.size(), 1u);
  EXPECT_EQ(listener.edits[0].first, row);
  EXPECT_DOUBLE_EQ(listener.edits[0].second, 0.75);
  EXPECT_TRUE(plugin.undo.empty());
  // A nonzero tick is planted first, so that the 0 read after the end of the edit proves a reset.
  plugin.UndoHistory().SetLastEditTick(1234);
  plugin.OnParameterEditEnd(row, 0.75);
  EXPECT_EQ(plugin.UndoHistory().LastEditTick(), 0u);
}

}  // namespace

namespace {

// The new value is compared with the row's lastSent, planted as 0.5. A move to 0.75 is sent and
// recorded. A move of 5e-9 lies under the 1e-8 limit and does neither. A hidden row skips the host
// but still gets its undo entry, and a raised counter suppresses both.
TEST_F(ZRegistration, AnEditReachesTheHostAndTheUndoHistoryOnlyWhenItMoved) {
  struct Case {
    const char* name;
    const char* parameter;
    double value;
    bool raised;  // the automation-sending counter above 0
    bool sent;
    bool undone;
  };
  const Case cases[] = {
      {"a host-visible row that moved", "Gain", 0.75, false, true, true},
      {"a move below 1e-8", "Gain", 0.5 + 5e-9, false, false, false},
      {"a hidden row", "Bypass", 1.0, false, false, true},
      {"while values go to the host", "Gain", 0.75, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZStoreTestPlugin plugin;
    ZRecordingHost host;
    host.LinkPlugin(&plugin);
    plugin.Initialize();
    const int32_t row = plugin.LookupParameterName(ZString(c.parameter));
    // A fatal check, because a negative index from a failed lookup must not reach Row().
    ASSERT_GE(row, 0);
    plugin.Row(row).lastSent = 0.5;
    int32_t events = 0;
    struct ZCounter : ZEventReceiver {
      void Edited(ZParameterEditPayload*) { ++*count; }
      int32_t* count;
    } counter;
    counter.count = &events;
    plugin.OnParameterEditEvent.AddListener(&counter, &ZCounter::Edited);
    // Raised and lowered around this one call, so the counter is back at its former value before
    // the checks.
    if (c.raised) plugin.RaiseAutomationSending();
    plugin.SendAutomationAndUndo(row, c.value);
    if (c.raised) plugin.LowerAutomationSending();
    EXPECT_EQ(host.CallsOf(ZRecordingHost::kValue).size(), c.sent ? 1u : 0u);
    if (c.undone) {
      ASSERT_EQ(plugin.undo.size(), 1u);
      EXPECT_EQ(plugin.undo[0].first, row);
      EXPECT_DOUBLE_EQ(plugin.undo[0].second, 0.5);  // the value before the edit
      EXPECT_DOUBLE_EQ(plugin.Row(row).lastSent, c.value);
    } else {
      EXPECT_TRUE(plugin.undo.empty());
      // Also catches a small move that was stored silently: 0.5 + 5e-9 is far outside the few
      // rounding steps EXPECT_DOUBLE_EQ allows. Keeping the old value means that small moves can
      // add up until they pass the limit.
      EXPECT_DOUBLE_EQ(plugin.Row(row).lastSent, 0.5);
    }
    EXPECT_EQ(events, 1);  // the edit listeners hear of every edit
  }
}

}  // namespace

namespace {

// The audio thread runs real host blocks while the table is rebuilt; a
// block that meets the rebuild's locks passes its input through or is
// silent, and never sees a half-built table.
TEST_F(ZRegistration, HostBlocksRunningBesideARebuildPassTheirInputOrSilence) {
  ZStoreTestPlugin plugin;
  plugin.MultiParameterCount = 1;
  plugin.Initialize();
  plugin.HostSampleRate = 48000.0;
  plugin.Setup();
  constexpr int32_t kSamples = 64;
  // The channels differ and neither is zero, so passed-through input cannot be mistaken for
  // silence or for swapped channels.
  std::vector<float> left(kSamples, 0.5f), right(kSamples, -0.25f);
  std::vector<float> outLeft(kSamples), outRight(kSamples);
  float* inputs[2] = {left.data(), right.data()};
  float* outputs[2] = {outLeft.data(), outRight.data()};

  std::mutex mutex;
  std::condition_variable changed;
  bool inside = false;
  bool blockDone = false;
  bool blockSound = false;
  Object(plugin.MultiParameterList[0]).onRebuild = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    inside = true;
    changed.notify_all();
    changed.wait_for(lock, kHangGuard, [&] { return blockDone; });
  };
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    while (!stop.load()) {
      bool during;
      {
        std::lock_guard<std::mutex> lock(mutex);
        // Sampled before the block starts. Only this thread sets blockDone, so once this is true
        // the rebuild stays in the hook for the whole block, as long as the hang guard does not
        // expire.
        during = inside && !blockDone;
      }
      // Runs without the test's mutex. The block has to cope with the rebuild through the plugin's
      // own locks.
      plugin.ProcessHostBlock(inputs, outputs, kSamples, nullptr);
      if (during) {
        // Each condition has to hold for all 64 samples of both channels. A block that starts as
        // input and turns silent halfway meets neither and fails. Exact comparison works because
        // 0.5 and -0.25 have exact float values.
        bool passed = true, silent = true;
        for (int32_t i = 0; i < kSamples; ++i) {
          passed = passed && outLeft[i] == left[i] && outRight[i] == right[i];
          silent = silent && outLeft[i] == 0.0f && outRight[i] == 0.0f;
        }
        std::lock_guard<std::mutex> lock(mutex);
        blockSound = passed || silent;
        blockDone = true;
        changed.notify_all();
      }
      std::this_thread::yield();
    }
  });
  plugin.RebuildParameters(true);
  stop.store(true);
  audio.join();
  EXPECT_TRUE(blockDone);
  EXPECT_TRUE(blockSound);
  EXPECT_EQ(plugin.AutomationSendingCount(), 0);
  // The rebuilt table must contain the macro control again, since a lookup by pointer finds its
  // row only if it was registered anew.
  EXPECT_GE(plugin.FindRowOfParameter(&Object(plugin.MultiParameterList[0]).amount), 0);
}

}  // namespace

}  // namespace parameter_registration_test
