/*
 * Exercises the plug-in base class through small test subclasses: default state, bus names,
 * set-up, undo controls, the parameter table, locks and extension slots. Most table tests follow
 * one path: ReindexParameters fills the table, a cleared event or Clear empties it, and a
 * registered event rebuilds it unless updates are suspended. Events are fired by hand with
 * ExecuteImmediately, so their effects can be checked on the next line, while the GUI set-up waits
 * in the global pending list until ExecuteAll. Threads appear only where a lock has to be tried by
 * someone other than its holder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>

#include "ZPluginTestSupport.h"
#include "gui/ZEnableableControl.h"
#include "params/ZOwnedObject.h"
#include "params/ZParameterRegistration.h"

namespace audio_plugin_base_test {

namespace {

// The parameters are members, so they are constructed after the base they are handed and destroyed
// before it. A full build therefore gives a table of two rows, the number the tests below count
// on.
class ZTwoParameterPlugin : public ZTestPluginBase {
 public:
  ZTestParameter a{this, "A"};
  ZTestParameter b{this, "B", false};
};

TEST(ZAudioPluginBase, NewObjectStartsEmptyWithItsDefaults) {
  ZTestPluginBase plugin("My Plug-in 2");
  EXPECT_EQ(plugin.TableSize(), 0);
  EXPECT_EQ(plugin.GetHostParameterCount(), 0);
  EXPECT_TRUE(plugin.StoredNamesDigest().IsEmpty());
  EXPECT_EQ(plugin.AutomationSendingCount(), 0);
  EXPECT_EQ(plugin.ProcessingChannels(), 1);
  EXPECT_EQ(plugin.ProcessingRate(), 0.0);
  EXPECT_EQ(plugin.InputBuses(), 1);
  EXPECT_EQ(plugin.OutputBuses(), 1);
  EXPECT_EQ(plugin.ChannelsPerBus(), 2);
  EXPECT_EQ(plugin.RootFlags(), 0x10);
  EXPECT_EQ(plugin.StateBits(), 0);
  EXPECT_TRUE(plugin.TableEnabled());
  EXPECT_FALSE(plugin.UpdatesSuspended());
  // The tag comes from the name given above: blanks and the hyphen drop out and a suffix follows,
  // so "My Plug-in 2" becomes "MyPlugin2settings".
  EXPECT_EQ(plugin.SettingsTag().ToU16(), u"MyPlugin2settings");
  EXPECT_EQ(plugin.Description().name.ToU16(), u"My Plug-in 2");
  EXPECT_EQ(plugin.HostConnection(), nullptr);
}

TEST(ZAudioPluginBase, BusNames) {
  struct Case {
    int32_t inputs, outputs, bus;
    const char16_t* in;
    const char16_t* out;
  };
  // Outputs are numbered from 1 once there are two or more, without clamping to the count: bus 5
  // of 2 gives "Out 6". Two inputs are special, with only bus 1 called "Sidechain" and bus 5
  // falling back to "In". Zero inputs are numbered like three, giving "In 1", whereas zero outputs
  // read plain "Out".
  const Case cases[] = {
      {1, 1, 0, u"In", u"Out"},       {1, 1, 3, u"In", u"Out"},       {2, 2, 0, u"In", u"Out 1"},
      {2, 2, 1, u"Sidechain", u"Out 2"}, {2, 2, 5, u"In", u"Out 6"}, {3, 0, 0, u"In 1", u"Out"},
      {3, 3, 2, u"In 3", u"Out 3"},   {0, 1, 0, u"In 1", u"Out"},
  };
  for (const Case& c : cases) {
    ZTestPluginBase plugin;
    plugin.SetBusCounts(c.inputs, c.outputs);
    EXPECT_EQ(plugin.GetInputBusName(c.bus).ToU16(), c.in) << c.inputs << " " << c.bus;
    EXPECT_EQ(plugin.GetOutputBusName(c.bus).ToU16(), c.out) << c.outputs << " " << c.bus;
  }
}

TEST(ZAudioPluginBase, SetupSetsMeterConstantsCommitsAndPostsTheGUISetup) {
  struct Case {
    double rate, decay, fall;
  };
  // A rate of 0 must give zero constants instead of dividing by it. At 48000 the decay multiplies
  // up to exp(-1) over one second of samples, and the fall adds up to 40 over the same second.
  for (const Case& c : {Case{0.0, 0.0, 0.0}, Case{48000.0, std::exp(-1.0 / 48000.0), 40.0 / 48000.0}}) {
    ZTwoParameterPlugin plugin;
    plugin.ReindexParameters(true);
    // Taken after the build, so that only the commit made by Setup_Locked is counted.
    const int32_t commits = plugin.a.commits;
    plugin.SetProcessingRate(c.rate);
    plugin.Setup_Locked();
    EXPECT_DOUBLE_EQ(plugin.MeterDecayPerSample(), c.decay);
    EXPECT_DOUBLE_EQ(plugin.MeterFallPerSample(), c.fall);
    EXPECT_EQ(plugin.a.commits, commits + 1);
    EXPECT_EQ(plugin.b.mirrorSyncs, 1);
    EXPECT_NE(plugin.StateBits() & ZPresetable::kStateChanged, 0);
    // The GUI set-up runs on the next tick of the pending list.
    EXPECT_EQ(plugin.OnGUISetupRequest.PendingCount(), 1);
    EXPECT_EQ(plugin.guiHooks, 0);
    ZGlobalPendingEvents().ExecuteAll();
    EXPECT_EQ(plugin.guiHooks, 1);
    EXPECT_EQ(plugin.a.refreshes, 1);
  }
}

class ZRecordingControl : public ZEnableableControl {
 public:
  void SetEnabled(bool on) override { enabled = on; }
  // Neither true nor false, so a SetupGUI that never calls SetEnabled fails even where 0 is
  // expected.
  int enabled = -1;
};

TEST(ZAudioPluginBase, SetupGUIEnablesUndoAndRedoByThePosition) {
  struct Case {
    int32_t position, entries;
    bool undo, redo;
  };
  // Redo is on whenever the position is below the number of entries. Undo at position 1 depends on
  // the entries: on with 1 of 1, off with 1 of 2, and on again at 2 of 3.
  const Case cases[] = {{0, 0, false, false}, {1, 1, true, false}, {1, 2, false, true},
                        {2, 2, true, false},  {2, 3, true, true}};
  for (const Case& c : cases) {
    ZTestPluginBase plugin;
    ZRecordingControl undo;
    ZRecordingControl redo;
    plugin.SetUndoControls(&undo, &redo);
    for (int32_t i = 0; i < c.entries; ++i) plugin.UndoHistory().Add(new ZUndoStep());
    // Set after the steps are added, so the case's position holds whatever Add did to it.
    plugin.UndoHistory().SetPosition(c.position);
    plugin.SetupGUI();
    EXPECT_EQ(undo.enabled, c.undo ? 1 : 0) << c.position << "/" << c.entries;
    EXPECT_EQ(redo.enabled, c.redo ? 1 : 0) << c.position << "/" << c.entries;
  }
}

TEST(ZAudioPluginBase, ParameterEventsClearAndRebuildTheTable) {
  ZTwoParameterPlugin plugin;
  plugin.ReindexParameters(true);
  ZPluginEventPayload payload{nullptr, &plugin, nullptr, nullptr};
  plugin.OnParametersCleared.ExecuteImmediately(&payload);
  EXPECT_EQ(plugin.TableSize(), 0);
  EXPECT_EQ(plugin.afterCleared, 1);

  // The table is already empty here, so a size of 0 after the next event shows that the rebuild
  // was skipped. The same event gives 2 once the suspension is lifted.
  plugin.SetUpdatesSuspended(true);
  plugin.OnParametersRegistered.ExecuteImmediately(&payload);
  EXPECT_EQ(plugin.TableSize(), 0);
  plugin.SetUpdatesSuspended(false);
  plugin.OnParametersRegistered.ExecuteImmediately(&payload);
  EXPECT_EQ(plugin.TableSize(), 2);
}

TEST(ZAudioPluginBase, AChildsClearAndRebuildReachItsParent) {
  ZTwoParameterPlugin parent;
  ZTwoParameterPlugin child;
  // The child's events call into the parent, which is declared first and so is destroyed after the
  // child.
  child.OnParametersCleared.AddListener(&parent, &ZAudioPluginBase::ForwardParametersCleared);
  child.OnParametersRegistered.AddListener(&parent, &ZAudioPluginBase::ChildParametersListener);
  parent.ReindexParameters(true);
  child.ReindexParameters(true);

  ZPluginEventPayload payload{nullptr, &child, nullptr, nullptr};
  child.OnParametersCleared.ExecuteImmediately(&payload);
  EXPECT_EQ(child.TableSize(), 0);
  EXPECT_EQ(parent.TableSize(), 0);
  child.OnParametersRegistered.ExecuteImmediately(&payload);
  EXPECT_EQ(child.TableSize(), 2);
  EXPECT_EQ(parent.TableSize(), 2);

  // A suspended parent waits for the end of its suspension.
  child.OnParametersCleared.ExecuteImmediately(&payload);
  // Suspended only after the clear has reached the parent, so its table is empty and a forwarded
  // rebuild would show up as 2.
  parent.SetUpdatesSuspended(true);
  child.OnParametersRegistered.ExecuteImmediately(&payload);
  EXPECT_EQ(parent.TableSize(), 0);
}

TEST(ZAudioPluginBase, RampResetRequestSetsTheJumpRequest) {
  ZTestPluginBase plugin;
  ZPluginEventPayload payload{nullptr, &plugin, nullptr, nullptr};
  plugin.OnRampResetRequest.ExecuteImmediately(&payload);
  EXPECT_TRUE(plugin.JumpRequested());
  plugin.ClearJumpRequest();
  EXPECT_FALSE(plugin.JumpRequested());
}

TEST(ZAudioPluginBase, ClearEmptiesListAndTableButKeepsTheParameters) {
  ZTwoParameterPlugin plugin;
  plugin.ReindexParameters(true);
  plugin.Clear();
  EXPECT_TRUE(plugin.OwnParameters().empty());
  EXPECT_EQ(plugin.TableSize(), 0);
  EXPECT_EQ(plugin.a.OnEdited.ListenerCount(), 0);
  // The registered flag and index stay until the next build.
  EXPECT_TRUE(plugin.a.HasHostFlag(ZParameterBase::kHostRegistered));
  plugin.ReindexParameters(true);
  EXPECT_EQ(plugin.TableSize(), 0);  // nothing left to collect
}

TEST(ZAudioPluginBase, ParametersThatOutliveOrPrecedeThePluginStaySafe) {
  ZTestParameter outside(nullptr, "Outside");
  class Plugin : public ZTestPluginBase {
   public:
    // Replaces the usual collection and dereferences extra, which must therefore be set before
    // ReindexParameters.
    void CollectParameters() override { RegisterParameter(*this, *extra, ZString("G")); }
    ZTestParameter* extra = nullptr;
  };
  {
    Plugin plugin;
    plugin.extra = &outside;
    plugin.ReindexParameters(true);
    EXPECT_EQ(outside.OnEdited.ListenerCount(), 1);
  }
  // The parameter outlives the plug-in, so a listener left behind would call into a destroyed
  // object.
  EXPECT_EQ(outside.OnEdited.ListenerCount(), 0);
  {
    ZTestPluginBase plugin;
    auto inside = std::make_unique<ZTestParameter>(&plugin, "Inside");
    plugin.ReindexParameters(true);
    inside.reset();  // its events leave the row
    // Has no expectation of its own: the point is that clearing works after a registered parameter
    // has already been destroyed.
    plugin.Clear();
  }
}

TEST(ZAudioPluginBase, ScratchSetIsMadeOnceAndOwnLocksReplaceShared) {
  ZTestPluginBase root;
  ZTestPluginBase child;
  root.EnsureScratchBufferSet();
  ZScratchBufferSet* set = root.Description().scratch.get();
  ASSERT_NE(set, nullptr);
  root.EnsureScratchBufferSet();
  // The same pointer proves that the second call kept the existing set, so pointers taken from it
  // earlier stay valid.
  EXPECT_EQ(root.Description().scratch.get(), set);
  float* buffer = set->Acquire(14, 2, 100);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer) % 32, 0u);
  EXPECT_EQ(buffer[99], 0.0f);

  // The locks move as a pair: the block's road asks SharesLocksWith for
  // both.
  EXPECT_FALSE(child.SharesLocksWith(root));
  child.UseLocksOf(root);
  EXPECT_EQ(&child.ProcessingLock(), &root.ProcessingLock());
  EXPECT_EQ(&child.SettingsLock(), &root.SettingsLock());
  EXPECT_TRUE(child.SharesLocksWith(root));
  EXPECT_FALSE(child.HasOwnLocks());
  child.CreateOwnLocks();
  EXPECT_NE(&child.ProcessingLock(), &root.ProcessingLock());
  EXPECT_NE(&child.SettingsLock(), &root.SettingsLock());
  EXPECT_FALSE(child.SharesLocksWith(root));
  EXPECT_TRUE(child.HasOwnLocks());
  // Re-entrant for the holder, tries and shared reads included.
  ZLockRefGuard outer(child.ProcessingLock());
  EXPECT_TRUE(child.ProcessingLock().Lock(false, 1, false));
  child.ProcessingLock().Unlock(1);
  EXPECT_TRUE(child.SettingsLock().Lock(false, 0, false));
  child.SettingsLock().Unlock(0);
}

TEST(ZAudioPluginBase, TheAudioThreadCannotEnterWhileTheTableIsReplaced) {
  class Plugin : public ZTwoParameterPlugin {
   public:
    void AfterParametersCleared() override {
      // The lock is re-entrant, so a try from this thread would succeed and prove nothing. The try
      // must also not wait, because the join below runs while the table's lock is held and would
      // deadlock.
      std::thread audio([this] {
        processingFree = ProcessingLock().Lock(false, 1, false);
        if (processingFree) ProcessingLock().Unlock(1);
      });
      audio.join();
    }
    // Starts true so that the test also fails if the hook never runs. Each join comes before the
    // value is read, so a plain bool is enough.
    bool processingFree = true;
  } plugin;
  plugin.ReindexParameters(true);
  ZPluginEventPayload payload{nullptr, &plugin, nullptr, nullptr};
  plugin.OnParametersCleared.ExecuteImmediately(&payload);
  EXPECT_FALSE(plugin.processingFree);
  // Afterwards the audio thread gets its lock again.
  std::thread audio([&plugin] {
    plugin.processingFree = plugin.ProcessingLock().Lock(false, 1, false);
    if (plugin.processingFree) plugin.ProcessingLock().Unlock(1);
  });
  audio.join();
  EXPECT_TRUE(plugin.processingFree);
}

TEST(ZAudioPluginBase, ExtensionSlotsOwnTheirObjects) {
  // Static because member functions of a local class cannot use the automatic variables of the
  // enclosing function.
  static int alive = 0;
  class Owned : public ZOwnedObject {
   public:
    Owned() { ++alive; }
    ~Owned() override { --alive; }
  };
  {
    ZTestPluginBase plugin;
    for (int32_t i = 0; i < ZPresetable::kExtensionSlots; ++i) EXPECT_TRUE(plugin.AdoptExtension(i, new Owned()));
    EXPECT_EQ(alive, 8);
    // Ownership passes even when the slot is refused: the count rises to 9 in the constructor and
    // is back at 8 on return, so the caller must not delete the object.
    EXPECT_FALSE(plugin.AdoptExtension(99, new Owned()));  // no slot: deleted at once
    EXPECT_EQ(alive, 8);
    EXPECT_EQ(plugin.Extension(7).key, 7);
  }
  EXPECT_EQ(alive, 0);
}

}  // namespace

}  // namespace audio_plugin_base_test
