/*
 * Exercises a plug-in's StoreLock and StoreLocked calls by saving one plug-in into a settings tree
 * and loading that tree into another. A load is watched from a second thread while it is still
 * inside the store, to see the processing, settings and table locks busy and the automation
 * counter raised, and is probed again afterwards to see them given back. Further tests follow what
 * surrounds a load: locked parameters, undo history, after-load calls of parents and children,
 * failing or refused stores, the pending editor size, and what the host is told. Most tests share
 * Save, LoadLocked and Probe, and a plug-in is initialised before it is saved or loaded.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "SettingsXmlSupport.h"
#include "ZRecordingHost.h"
#include "ZStoreTestPlugin.h"
#include "gui/ZEditorSizing.h"
#include "gui/ZPluginEditorWindow.h"
#include "system/ZBlockStream.h"

namespace store_lock_test {

using storetest::Object;
using storetest::ZStoreTestFactory;
using storetest::ZStoreTestPlugin;

namespace {

// A hang guard for the hand-overs between the threads, not a measure of
// speed: a broken lock shows as a failed wait instead of a test that never
// ends.
constexpr auto kHangGuard = std::chrono::seconds(60);

// One thread tells another that a step has happened.
class ZSignal {
 public:
  // The flag is never cleared, so one object serves one hand-over, and a Set that comes before the
  // Wait is not lost.
  void Set() {
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = true;
    changed_.notify_all();
  }
  // Returns false when the guard time runs out. The predicate looks at the flag before sleeping
  // and again after each wake-up, so an early Set returns at once and a spurious wake-up does not
  // count as the step.
  bool Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, kHangGuard, [this] { return set_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool set_ = false;
};

// Writes the plug-in's state under a new root and hands that root to the caller. The preset flag
// has to be on the root before StoreLock runs, because the store gets the node with its flags as
// they are then.
std::unique_ptr<ZDataNode> Save(ZAudioPlugin& plugin, bool preset = false) {
  auto root = std::make_unique<ZDataNode>(plugin.SettingsTag());
  if (preset) root->SetFlags(ZDataNode::kPresetFlag);
  plugin.StoreLock(settingsxml::Writing(*root), true, true);
  return root;
}

// Reads root into the plug-in. The caller keeps the document, so one saved state can be loaded
// several times. A refused document can leave this call as a ZException.
void LoadLocked(ZAudioPlugin& plugin, ZDataNode& root) { plugin.StoreLock(settingsxml::Reading(root), true, true); }

// What a thread other than the storing one finds of the plug-in's locks.
struct ZLockProbe {
  bool processingFree = false;
  bool settingsFree = false;
  bool tableFree = false;
  // Starts at -1, a value no check expects, so a probe that never ran cannot pass for a counter of
  // 0 or 1.
  int32_t counter = -1;
};

// Tries the three locks without waiting and gives back at once each one it gets, so it leaves the
// plug-in as it found it. It can therefore run in the middle of a load: the new thread never
// blocks on a lock that the loading thread holds, and the join below comes back.
ZLockProbe Probe(ZAudioPlugin& plugin) {
  ZLockProbe probe;
  // The tries need a thread of their own, since the caller may be the one holding the locks, and
  // its own try would not show what others find.
  std::thread other([&] {
    probe.processingFree = plugin.ProcessingLock().Lock(false, 1, false);
    if (probe.processingFree) plugin.ProcessingLock().Unlock(1);
    probe.settingsFree = plugin.SettingsLock().Lock(false, 1, false);
    if (probe.settingsFree) plugin.SettingsLock().Unlock(1);
    probe.tableFree = plugin.ParameterLock().Lock(false, 1, false);
    if (probe.tableFree) plugin.ParameterLock().Unlock(1);
    probe.counter = plugin.AutomationSendingCount();
  });
  // The join comes before probe is read, so the other thread's writes are complete and visible.
  other.join();
  return probe;
}

// Runs a probe from another thread while the load is inside the store.
class ZProbingPlugin : public ZStoreTestPlugin {
 public:
  // Runs on the loading thread, inside the store, and only notes what it finds; the test compares
  // the notes once the load has returned.
  void LoadHook() override {
    ZStoreTestPlugin::LoadHook();
    during = Probe(*this);
    storeInProgress = StoreInProgress;
    suspended = UpdatesSuspended();
  }
  ZLockProbe during;
  bool storeInProgress = false;
  bool suspended = false;
};

// The first group of checks reads what LoadHook noted during the load, the second a fresh probe
// after it. The counter has to go from 1 back to 0, and each lock from busy to free.
TEST(ZStoreLock, AReadHoldsEveryLockAndTheCounterWhileAnotherThreadTriesThem) {
  ZProbingPlugin source;
  source.Initialize();
  source.gain.SetNormalized(0.8);
  const std::unique_ptr<ZDataNode> saved = Save(source);

  ZProbingPlugin plugin;
  plugin.Initialize();
  LoadLocked(plugin, *saved);
  EXPECT_FALSE(plugin.during.processingFree);
  EXPECT_FALSE(plugin.during.settingsFree);
  EXPECT_FALSE(plugin.during.tableFree);
  EXPECT_EQ(plugin.during.counter, 1);
  EXPECT_TRUE(plugin.storeInProgress);
  EXPECT_TRUE(plugin.suspended);
  EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), 0.8);

  const ZLockProbe after = Probe(plugin);
  EXPECT_TRUE(after.processingFree);
  EXPECT_TRUE(after.settingsFree);
  EXPECT_TRUE(after.tableFree);
  EXPECT_EQ(after.counter, 0);
  EXPECT_FALSE(plugin.StoreInProgress);
  EXPECT_FALSE(plugin.UpdatesSuspended());
}

// A thread stands for the audio thread: it tries the processing lock block
// after block and passes the block through whenever the lock is busy.
TEST(ZStoreLock, TheAudioThreadPassesBlocksThroughWhileALoadRuns) {
  ZStoreTestPlugin source;
  source.Initialize();
  source.gain.SetNormalized(0.3);
  const std::unique_ptr<ZDataNode> saved = Save(source);

  // Its LoadHook holds the load open until the audio thread reports a failed try. That forces the
  // two threads to overlap, so the result does not hang on how fast the load is.
  class ZWaitingPlugin : public ZStoreTestPlugin {
   public:
    void LoadHook() override {
      inside.Set();
      sawBusy = audioSawBusy.Wait();
    }
    ZSignal inside;
    ZSignal audioSawBusy;
    bool sawBusy = false;
  } plugin;
  plugin.Initialize();

  std::atomic<bool> stop{false};
  std::atomic<int32_t> passedThrough{0};
  std::atomic<int32_t> processed{0};
  std::thread audio([&] {
    // Only the first busy try sends the signal; later ones are just counted.
    bool told = false;
    while (!stop.load()) {
      if (plugin.ProcessingLock().Lock(false, 1, false)) {
        processed.fetch_add(1);
        plugin.ProcessingLock().Unlock(1);
      } else {
        passedThrough.fetch_add(1);
        if (!told) {
          told = true;
          plugin.audioSawBusy.Set();
        }
      }
      std::this_thread::yield();
    }
  });
  std::thread ui([&] { LoadLocked(plugin, *saved); });
  // A failed wait is noted without leaving the test, because returning here would destroy two
  // threads that are still joinable, and that ends the process.
  EXPECT_TRUE(plugin.inside.Wait());
  ui.join();
  // The audio loop runs until stop is set, so the order is fixed: the load finishes first, then
  // stop is set, then the audio thread is joined. Stopping it earlier could leave LoadHook waiting
  // for a signal that never comes.
  stop.store(true);
  audio.join();
  EXPECT_TRUE(plugin.sawBusy);
  EXPECT_GE(passedThrough.load(), 1);
  EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), 0.3);
  EXPECT_TRUE(Probe(plugin).processingFree);
}

TEST(ZStoreLock, WritingTakesNoLock) {
  ZStoreTestPlugin plugin;
  plugin.Initialize();
  plugin.gain.SetNormalized(0.6);
  ZSignal held;
  ZSignal release;
  // This thread takes the processing lock, waiting for it if need be, and keeps it until release
  // is set, so the save below runs entirely while the lock is busy elsewhere.
  std::thread audio([&] {
    plugin.ProcessingLock().Lock(true, 1, false);
    held.Set();
    release.Wait();
    plugin.ProcessingLock().Unlock(1);
  });
  ASSERT_TRUE(held.Wait());
  const std::unique_ptr<ZDataNode> saved = Save(plugin);  // would wait forever if it took the lock
  release.Set();
  audio.join();
  EXPECT_TRUE(settingsxml::Has(*saved, "#gain"));
  EXPECT_EQ(plugin.AutomationSendingCount(), 0);
}

// The factory is a member so that it exists before a test body creates its plug-ins and outlives
// them: the fixture is built before the body and destroyed after it.
class ZLockedParameters : public ::testing::Test {
 protected:
  ZStoreTestFactory factory;
};

// A lock holds a value against a preset, not against a chunk. With Gain locked at 0.3 and a state
// holding 0.9, a preset leaves Gain at 0.3 while the unlocked Attack goes from 0.2 to 0.9; a chunk
// brings both to 0.9.
TEST_F(ZLockedParameters, ALockedParameterKeepsItsValueAcrossALoad) {
  struct Case {
    const char* name;
    bool enabled;
    const char* locked;
    // Saves the state with the preset flag on its root; without it the state counts as a chunk.
    bool preset;
    double gain;    // after the load
    double attack;  // after the load
  };
  const Case cases[] = {
      {"chunk, Gain locked: the state's own value", true, "Gain", false, 0.9, 0.9},
      {"preset, Gain locked", true, "Gain", true, 0.3, 0.9},
      {"chunk, lock off", false, "Gain", false, 0.9, 0.9},
      {"preset, Attack locked", true, "Attack", true, 0.9, 0.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A state with other values, from a plug-in that locks nothing.
    ZStoreTestPlugin other;
    other.Initialize();
    other.gain.SetNormalized(0.9);
    other.attack.SetNormalized(0.9);
    std::unique_ptr<ZDataNode> doc = Save(other, c.preset);

    ZStoreTestPlugin plugin;
    plugin.Initialize();
    plugin.gain.SetNormalized(0.3);
    plugin.attack.SetNormalized(0.2);
    ZParameterLock& lock = *plugin.GetParameterLock();
    lock.Enabled = c.enabled;
    // Links are made by table row, so the name is turned into a row first. A refused link ends the
    // test here, since the values below would then say nothing about locking.
    ASSERT_TRUE(lock.AddLink(plugin.LookupParameterName(ZString(c.locked))));
    LoadLocked(plugin, *doc);
    EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), c.gain);
    EXPECT_DOUBLE_EQ(plugin.attack.GetNormalized(), c.attack);
    // Zero shows that the load ended as many captures as it began, also where the lock was off.
    EXPECT_EQ(lock.CaptureCount(), 0);
  }
}

TEST_F(ZLockedParameters, ALockCapturesWithinItsRangeAndNestedStoresWriteBackOnce) {
  ZStoreTestPlugin plugin;
  plugin.Initialize();
  ZParameterLock& lock = *plugin.GetParameterLock();
  lock.Enabled = true;
  ASSERT_TRUE(lock.AddLink(plugin.LookupParameterName(ZString("Gain"))));
  plugin.gain.SetNormalized(0.4);
  lock.BeginStore();
  lock.BeginStore();
  EXPECT_EQ(lock.CaptureCount(), 2);
  EXPECT_DOUBLE_EQ(lock.Links()[0].value, 0.4);
  plugin.gain.SetNormalized(0.7);
  lock.EndStore();
  EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), 0.7);  // the inner end writes nothing
  lock.EndStore();
  EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), 0.4);
  EXPECT_EQ(lock.CaptureCount(), 0);

  // A lock that is off neither counts nor writes.
  lock.Enabled = false;
  lock.BeginStore();
  EXPECT_EQ(lock.CaptureCount(), 0);
  plugin.gain.SetNormalized(0.1);
  lock.EndStore();
  EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), 0.1);
}

TEST_F(ZLockedParameters, TheLockStoresItsSwitchAndLinksByName) {
  ZStoreTestPlugin plugin;
  plugin.Initialize();
  ZParameterLock& lock = *plugin.GetParameterLock();
  lock.Enabled = true;
  ASSERT_TRUE(lock.AddLink(plugin.LookupParameterName(ZString("Voices"))));
  // Rows count from 0, so the table size is the first index past the end, and a link to it is
  // turned down.
  EXPECT_FALSE(lock.AddLink(plugin.TableSize()));
  const std::unique_ptr<ZDataNode> saved = Save(plugin);
  ZDataNode* item = saved->FindSubItem(ZString("ParamLock"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(settingsxml::Text(*item, "Enabled"), "1");
  ZDataNode* link = item->FindSubItem(ZString("Parameter"));
  ASSERT_NE(link, nullptr);
  // The link is stored under the parameter's name, not its row number, so it does not depend on
  // the order of the table.
  EXPECT_EQ(settingsxml::Text(*link, "Name"), "Voices");

  ZStoreTestPlugin target;
  target.Initialize();
  // The document goes through XML text and back before it is loaded, so the switch and the link
  // have to survive as text, and the name has to be found again in a plug-in that never had this
  // link.
  LoadLocked(target, *settingsxml::FromXml(settingsxml::ToXml(*saved)));
  ZParameterLock& loaded = *target.GetParameterLock();
  EXPECT_TRUE(loaded.Enabled);
  ASSERT_EQ(loaded.Links().size(), 1u);
  EXPECT_TRUE(loaded.IsLinkTarget(&target.voices));
  // The plug-in gives the same answer as its lock object; voices is linked and gain is not.
  EXPECT_TRUE(target.IsLinkTarget(&target.voices));
  EXPECT_FALSE(target.IsLinkTarget(&target.gain));
}

// A load drops steps that were there before it and adds none of its own, so the count goes from 2
// to 0. A save leaves it at 1.
TEST(ZStoreLock, ALoadEmptiesTheUndoHistoryAndRecordsNoStep) {
  ZStoreTestPlugin source;
  source.Initialize();
  source.gain.SetNormalized(0.9);
  const std::unique_ptr<ZDataNode> saved = Save(source);

  ZStoreTestPlugin plugin;
  plugin.Initialize();
  plugin.UndoHistory().Add(new ZUndoStep);
  plugin.UndoHistory().Add(new ZUndoStep);
  LoadLocked(plugin, *saved);
  EXPECT_EQ(plugin.UndoHistory().Count(), 0);
  EXPECT_TRUE(plugin.undo.empty());
  EXPECT_TRUE(plugin.IsRoot);
  // Saving leaves the history alone.
  plugin.UndoHistory().Add(new ZUndoStep);
  // The returned document is dropped at once; only the effect of saving on the history matters
  // here.
  Save(plugin);
  EXPECT_EQ(plugin.UndoHistory().Count(), 1);
}

// The Initialised flag decides about the after-load call alone. With the flag cleared, the count
// stays 0, yet the gain of 0.9 still arrives.
TEST(ZStoreLock, OnlyAnInitialisedPluginRunsItsAfterLoad) {
  ZStoreTestPlugin source;
  source.Initialize();
  source.gain.SetNormalized(0.9);
  const std::unique_ptr<ZDataNode> saved = Save(source);
  EXPECT_EQ(source.afterLoads, 0);  // saving runs none

  ZStoreTestPlugin initialised;
  initialised.Initialize();
  LoadLocked(initialised, *saved);
  EXPECT_EQ(initialised.afterLoads, 1);

  // Still initialising: the parameters exist, the flag is not set yet.
  ZStoreTestPlugin fresh;
  fresh.Initialize();
  fresh.Initialised = false;
  LoadLocked(fresh, *saved);
  EXPECT_EQ(fresh.afterLoads, 0);
  EXPECT_DOUBLE_EQ(fresh.gain.GetNormalized(), 0.9);
}

// A parent that stores one child inside its own document.
class ZParentPlugin : public ZStoreTestPlugin {
 public:
  ZParentPlugin() : ZStoreTestPlugin("Parent") {}
  // Serves saving and loading alike. The parent's own part goes first, then the child works on the
  // sub-item "Child" of the same document.
  void Store(const ZStoreContext& context) override {
    ZStoreTestPlugin::Store(context);
    // The copy keeps the direction and other settings of the parent's context; only the node
    // differs, so the child's data cannot mix with the parent's.
    ZStoreContext sub = context;
    sub.node = context.node->ProvideSubItem(ZString("Child"));
    child.StoreLocked(sub);
  }
  ZStoreTestPlugin child{"Child"};
};

// The after-load runs once, for the outermost load: the parent counts 1 and the child 0, although
// the child's gain of 0.7 and mode of 4 have arrived. Loading the child by itself from the same
// sub-item then brings its own count to 1.
TEST(ZStoreLock, AChildLoadedInsideItsParentLeavesTheAfterLoadToTheParent) {
  ZParentPlugin source;
  source.Initialize();
  source.AttachChild(source.child, false);
  source.child.gain.SetNormalized(0.7);
  source.child.Settings.ChannelMode = 4;
  const std::unique_ptr<ZDataNode> saved = Save(source);

  ZParentPlugin parent;
  parent.Initialize();
  parent.AttachChild(parent.child, false);
  LoadLocked(parent, *saved);
  EXPECT_EQ(parent.afterLoads, 1);
  EXPECT_EQ(parent.child.afterLoads, 0);
  EXPECT_DOUBLE_EQ(parent.child.gain.GetNormalized(), 0.7);
  EXPECT_EQ(parent.child.Settings.ChannelMode, 4);

  // Alone, the child runs its own after-load.
  ZDataNode* item = saved->FindSubItem(ZString("Child"));
  ASSERT_NE(item, nullptr);
  parent.child.StoreLocked(settingsxml::Reading(*item));
  EXPECT_EQ(parent.child.afterLoads, 1);
}

// With the preset flag alone the child reads its stored mode, 4. With the mode flag added the
// child leaves the stored 4 aside and ends with 11.
TEST(ZStoreLock, AChildInsideAPresetStoresItsWholeStateUnlessThePresetFlagIsKept) {
  struct Case {
    uint8_t flags;
    int32_t channelMode;  // the child's after loading
  };
  for (const Case& c : {Case{ZDataNode::kPresetFlag, 4},
                        Case{static_cast<uint8_t>(ZDataNode::kPresetFlag | ZDataNode::kModeFlag), 11}}) {
    SCOPED_TRACE(c.flags);
    ZParentPlugin source;
    source.Initialize();
    source.AttachChild(source.child, false);
    source.child.Settings.ChannelMode = 4;
    ZDataNode doc(source.SettingsTag());
    // Written without flags, so both cases read the same full document and differ only in the
    // flags set before the load.
    source.Store(settingsxml::Writing(doc));

    ZParentPlugin parent;
    parent.Initialize();
    parent.AttachChild(parent.child, false);
    doc.SetFlags(c.flags);
    parent.Store(settingsxml::Reading(doc));
    EXPECT_EQ(parent.child.Settings.ChannelMode, c.channelMode);
    EXPECT_EQ(doc.Flags(), c.flags);  // put back afterwards
  }
}

// A store that fails half-way through the load.
class ZFailingPlugin : public ZStoreTestPlugin {
 public:
  // The base store runs first, so the parameters are already loaded when the throw comes. Saving
  // returns before it, which lets the plug-in still produce a state.
  void Store(const ZStoreContext& context) override {
    ZStoreTestPlugin::Store(context);
    if (context.IsSaving()) return;
    // Leaves text in the shared log, so that the test can see it emptied although the store did
    // not finish.
    SharedState->replacementLog = ZString("Gain >>> Level\n");
    if (systemError) throw std::runtime_error("broken");
    throw ZException(ZString("broken"));
  }
  bool systemError = false;
};

// Both kinds of exception are stopped inside StoreLock and undo the same things: locks, counter,
// depth, suspended updates and the log. They differ in reporting, where a ZException leaves no
// report and a std::runtime_error leaves one that names StoreLock.
TEST(ZStoreLock, AFailingStoreLeavesThePluginUnlockedAndRestored) {
  std::vector<std::u16string> reports;
  // The observer below captures nothing, so it reaches the list through this static pointer, which
  // is aimed at the current list before the observer is installed.
  static std::vector<std::u16string>* sink;
  sink = &reports;
  ZSetReportObserver([](const ZString& text) { sink->push_back(text.ToU16()); });
  for (bool systemError : {false, true}) {
    SCOPED_TRACE(systemError);
    reports.clear();
    ZStoreTestPlugin source;
    source.Initialize();
    source.gain.SetNormalized(0.9);
    const std::unique_ptr<ZDataNode> saved = Save(source);

    ZFailingPlugin plugin;
    plugin.systemError = systemError;
    plugin.Initialize();
    EXPECT_NO_THROW(LoadLocked(plugin, *saved));
    EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), 0.9);  // what was loaded stays
    // The after-load still runs for a load that broke off part way.
    EXPECT_EQ(plugin.afterLoads, 1);
    EXPECT_FALSE(plugin.StoreInProgress);
    EXPECT_FALSE(plugin.UpdatesSuspended());
    EXPECT_EQ(plugin.StoreDepth, 0);
    EXPECT_TRUE(plugin.SharedState->replacementLog.IsEmpty());
    const ZLockProbe after = Probe(plugin);
    EXPECT_TRUE(after.processingFree && after.settingsFree && after.tableFree);
    EXPECT_EQ(after.counter, 0);
    ASSERT_EQ(reports.size(), systemError ? 1u : 0u);
    if (systemError) {
      EXPECT_NE(reports[0].find(u"StoreLock"), std::u16string::npos);
    }
  }
  // The observer is taken off before reports goes out of scope; a later report would otherwise be
  // written into a destroyed list.
  ZSetReportObserver(nullptr);
}

// A plug-in whose state holds a document of its own (as a processing graph
// does), read with the settings loader.
class ZGraphPlugin : public ZStoreTestPlugin {
 public:
  // On loading, the inner document is parsed only to find out whether the reader accepts it; the
  // parsed tree is dropped and the text itself is kept. The base class has read its part by then,
  // so when the parse throws, keeping the old state is up to the caller of Store.
  void Store(const ZStoreContext& context) override {
    ZStoreTestPlugin::Store(context);
    ZDataNode& node = *context.node;
    const ZHashedName key("Graph");
    if (context.IsSaving()) {
      node.SetAttribute(key, ZVariant(graph));
      return;
    }
    // A state without the attribute keeps the current graph. GetAttribute below takes no key and
    // relies on this lookup having picked the attribute, so no other lookup should come between
    // them.
    if (!node.HasAttribute(key)) return;
    // The stream is given a bare pointer and a size, so the bytes stay in a local that lives until
    // the parse is over.
    const ZBuffer bytes = node.GetAttribute().GetString().ToAnsiBuffer(false);
    ZBlockStream stream;
    stream.Attach(bytes.Data(), bytes.Size());
    ZDataNode loaded;
    loaded.LoadXml(stream);
    // Assigned after LoadXml, so a refused document leaves the old graph in place.
    graph = node.GetAttribute().GetString();
  }
  ZString graph{"<Graph/>"};
};

// Opens all the elements before closing them: a depth of 2 gives <a><a></a></a>, and 0 gives an
// empty text.
std::string Nested(int32_t depth) {
  std::string text;
  for (int32_t i = 0; i < depth; ++i) text += "<a>";
  for (int32_t i = 0; i < depth; ++i) text += "</a>";
  return text;
}

// Unlike a store that fails with another error, where the loaded values stay, a refused inner
// document leaves StoreLock as an exception, and the plug-in keeps its gain of 0.2, mode 3, graph
// and undo step, with no after-load call.
TEST(ZStoreLock, AStateHoldingARefusedDocumentIsRefusedWholeAndTheStateStays) {
  struct Case {
    const char* name;
    std::string graph;
    int64_t maxBytes;  // the loader's limit during the load (0: default)
    const char* message;
  };
  // The first text nests 300 levels where 256 are allowed. The second is 5013 bytes long, 5000 of
  // them the attribute's value, against a limit of 1024.
  const Case cases[] = {
      {"deep", Nested(300), 0, "Invalid file contents. The document is nested deeper than 256 levels."},
      {"large", "<Graph a=\"" + std::string(5000, 'x') + "\"/>", 1024, "Invalid file contents. The document is larger"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZGraphPlugin source;
    source.Initialize();
    source.gain.SetNormalized(0.9);
    source.graph = ZOwnedText(c.graph.c_str());
    const std::unique_ptr<ZDataNode> saved = Save(source);

    ZGraphPlugin plugin;
    plugin.Initialize();
    plugin.gain.SetNormalized(0.2);
    plugin.Settings.ChannelMode = 3;
    plugin.UndoHistory().Add(new ZUndoStep);
    // Set after the save and just before the load, so that the small limit applies to the reading
    // alone.
    ZDocumentLimits::Set(c.maxBytes, 0);
    bool refused = false;
    try {
      LoadLocked(plugin, *saved);
    } catch (const ZException& e) {
      refused = true;
      EXPECT_EQ(e.Code(), 256);
      // Finding the text at position 0 means that the message begins with it; the rest is free, as
      // in the second case, which gives only the beginning.
      EXPECT_EQ(settingsxml::Utf8(e.Message()).rfind(c.message, 0), 0u) << settingsxml::Utf8(e.Message());
    }
    // The limits belong to no object and would carry over into later tests. The exception is
    // caught above, so this line is reached whether or not the load was refused.
    ZDocumentLimits::Set(0, 0);
    EXPECT_TRUE(refused);
    EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), 0.2);
    EXPECT_EQ(plugin.Settings.ChannelMode, 3);
    EXPECT_EQ(plugin.graph.ToU16(), u"<Graph/>");
    EXPECT_EQ(plugin.UndoHistory().Count(), 1);
    EXPECT_EQ(plugin.afterLoads, 0);
    const ZLockProbe after = Probe(plugin);
    EXPECT_TRUE(after.processingFree && after.settingsFree && after.tableFree);
    EXPECT_EQ(after.counter, 0);
    EXPECT_FALSE(plugin.StoreInProgress);
  }
}

}  // namespace

namespace {

// An editor window with settable scale, minimum and work area. It changes no real window, but
// keeps the last size asked for and counts the requests.
class ZSizedWindow : public ZPluginEditorWindow, public ZEditorSizing {
 public:
  double GuiScale() const override { return scale; }
  int32_t MinimumWidth() const override { return minimumWidth; }
  int32_t MinimumHeight() const override { return minimumHeight; }
  ZScreenArea WorkArea() const override { return area; }
  void RequestSize(int32_t w, int32_t h) override {
    width = w;
    height = h;
    ++requests;
  }
  double scale = 1.0;
  int32_t minimumWidth = 0;
  int32_t minimumHeight = 0;
  // The right and bottom edges belong to the area, so this one is 1919 - 0 + 1 = 1920 wide and
  // 1080 high.
  ZScreenArea area{0, 0, 1919, 1079};
  int32_t width = 0;
  int32_t height = 0;
  int32_t requests = 0;
};

TEST(ZStoreLock, TheStoredEditorSizeIsScaledAndLimitedToTheScreen) {
  struct Case {
    int32_t width, height;
    double scale;
    // Whether the window's minimum applies: 300 by 200 grows to 640 by 400 with it and stays as it
    // is without.
    bool clamp;
    int32_t minimumWidth, minimumHeight;
    int32_t expectedWidth, expectedHeight;
  };
  // The stored size is multiplied by the scale, then rounded and limited. 1500 by 900 at 1.5 gives
  // 2250 by 1350, which is cut to 1920 by 1080; 803 by 601 gives 1204.5 by 901.5, which rounds to
  // 1204 by 902.
  const Case cases[] = {
      {800, 500, 1.5, false, 0, 0, 1200, 750},
      {1500, 900, 1.5, false, 0, 0, 1920, 1080},     // the work area, edges inclusive
      {803, 601, 1.5, false, 0, 0, 1204, 902},       // halves to the even neighbour
      {300, 200, 1.0, true, 640, 400, 640, 400},     // the window's minimum when asked
      {300, 200, 1.0, false, 640, 400, 300, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    ZStoreTestPlugin plugin;
    auto window = std::make_unique<ZSizedWindow>();
    // Taken before the pointer moves into the plug-in. The move passes on ownership and leaves the
    // window at its address, so the reference stays good while the plug-in keeps the window.
    ZSizedWindow& w = *window;
    w.scale = c.scale;
    w.minimumWidth = c.minimumWidth;
    w.minimumHeight = c.minimumHeight;
    plugin.EditorWindow = std::move(window);
    plugin.StoredEditorSize = {c.width, c.height};
    plugin.EditorSizePending = true;
    plugin.ApplyEditorSize(c.clamp);
    EXPECT_EQ(w.width, c.expectedWidth);
    EXPECT_EQ(w.height, c.expectedHeight);
    EXPECT_FALSE(plugin.EditorSizePending);
  }
}

// With the editor closed the load makes no request and the size stays pending; with it open there
// is one request and the pending flag is cleared.
TEST(ZStoreLock, AfterALoadAPendingEditorSizeReachesAnOpenEditorOnly) {
  ZStoreTestPlugin source;
  source.Initialize();
  const std::unique_ptr<ZDataNode> saved = Save(source);
  for (bool open : {false, true}) {
    SCOPED_TRACE(open);
    ZStoreTestPlugin plugin;
    plugin.Initialize();
    auto window = std::make_unique<ZSizedWindow>();
    ZSizedWindow& w = *window;
    plugin.EditorWindow = std::move(window);
    plugin.SharedState->editorOpen = open;
    plugin.StoredEditorSize = {800, 500};
    plugin.EditorSizePending = true;
    LoadLocked(plugin, *saved);
    EXPECT_EQ(w.requests, open ? 1 : 0);
    EXPECT_EQ(plugin.EditorSizePending, !open);
    // Nothing stored: nothing asked.
    plugin.StoredEditorSize = {0, 500};
    // A width of 0 is enough to stop the request. In the closed case the pending flag is still set
    // here, so it is the size that decides.
    plugin.ApplyEditorSize(true);
    EXPECT_EQ(w.requests, open ? 1 : 0);
  }
}

}  // namespace

namespace {

// The state differs from what the host knows in one value only: attack is 0.4 on both sides, gain
// is 0.8 in the state. The load therefore resends a single row, the one of gain.
TEST(ZStoreLock, AfterALoadTheHostHearsWhatChangedOnceAndNothingIsRecordedForUndo) {
  ZStoreTestPlugin source;
  source.Initialize();
  source.gain.SetNormalized(0.8);
  source.attack.SetNormalized(0.4);
  const std::unique_ptr<ZDataNode> saved = Save(source);

  ZStoreTestPlugin plugin;
  ZRecordingHost host;
  host.LinkPlugin(&plugin);
  plugin.Initialize();
  plugin.attack.SetNormalized(0.4);
  plugin.attack.NotifyChanged();  // the host knows this one already
  plugin.undo.clear();
  // Initialising and the notification above may have left calls in the record, so it is emptied
  // right before the load; what is counted below comes from the load alone.
  host.Forget();
  LoadLocked(plugin, *saved);

  const int32_t gainRow = plugin.FindRowOfParameter(&plugin.gain);
  const std::vector<ZRecordingHost::Call> resent = host.CallsOf(ZRecordingHost::kResend);
  // Stops the test if the count is wrong, because the next lines read the first element.
  ASSERT_EQ(resent.size(), 1u);
  EXPECT_EQ(resent[0].row, gainRow);
  EXPECT_DOUBLE_EQ(resent[0].value, 0.8);
  EXPECT_GE(resent[0].counter, 1);  // the host's echo is ignored
  EXPECT_EQ(host.sent.size(), 1u);  // nothing besides the resent value
  EXPECT_TRUE(plugin.undo.empty());
  EXPECT_EQ(host.LatencyCheckPending.load(), 2);
  EXPECT_DOUBLE_EQ(plugin.Row(gainRow).lastSent, 0.8);
  EXPECT_EQ(plugin.AutomationSendingCount(), 0);
}

}  // namespace

}  // namespace store_lock_test
