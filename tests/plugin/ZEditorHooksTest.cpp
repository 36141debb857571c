// The editor hooks of the plug-in object, against a recording editor window
// and window maker: making and preparing the window, its platform window,
// the editor-open flag, the GUI refresh, the teardown of the editor's
// contents, and the signal blocks that children hand to their parent.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ZPluginTestSupport.h"
#include "ZRecordingEditorWindow.h"
#include "gui/ZEditorViews.h"
#include "gui/ZEnableableControl.h"
#include "modulation/ZPluginSubObjects.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZPluginConfiguration.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZSignal.h"

namespace editor_hooks_test {

namespace {

using Log = std::vector<std::string>;

// Adds one "refresh" to the shared log for each refresh of its control. The plug-in below has a
// single parameter, so one pass of SetupGUI shows as exactly one such entry.
class ZLoggedParameter : public ZTestParameter {
 public:
  bool RefreshControl() override {
    ZEditorLog().push_back("refresh");
    return true;
  }
};

// Puts its name before the state in the log, so that "undo off" and "redo off" can be told apart
// and their order checked.
class ZLoggedButton : public ZEnableableControl {
 public:
  explicit ZLoggedButton(const char* name) : name_(name) {}
  void SetEnabled(bool enabled) override { ZEditorLog().push_back(name_ + (enabled ? " on" : " off")); }

 private:
  std::string name_;
};

// A plug-in with an editor (unless told otherwise) and one parameter.
class ZEditorPlugin : public ZAudioPlugin {
 public:
  explicit ZEditorPlugin(const char* name = "Editor")
      : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZOwnedText(name), ZString()}) {}
  void DefineParameters() override {
    gain.Define(this, "Gain");
    ZAudioPlugin::DefineParameters();
  }
  // The entry is written before the answer, so a test can see that the plug-in was asked even
  // where no window follows.
  bool PrepareEditor() override {
    ZEditorLog().push_back("prepare");
    return hasEditor;
  }
  void OnEditorClosing() override { ZEditorLog().push_back("closing hook"); }
  // Logs first and raises afterwards, so the log of a failed refresh still shows how far it came.
  void SetupGUIHook() override {
    ZEditorLog().push_back("gui hook");
    if (hookThrows) throw ZException(ZString("refresh failed"));
  }

  ZLoggedParameter gain;
  bool hasEditor = true;
  bool hookThrows = false;
};

// The log is shared by the plug-in, its controls and the recording windows. Objects local to a
// test body are destroyed before TearDown, so whatever they log on their way out is cleared there
// and does not reach the next test.
class ZEditorHooks : public ::testing::Test {
 protected:
  void SetUp() override { ZEditorLog().clear(); }
  void TearDown() override { ZEditorLog().clear(); }
  ZRecordingWindowMaker maker;
};

// The base class without overrides offers no editor. With no window there is also nothing to show,
// so SetEditorVisible answers false and leaves the log empty.
TEST_F(ZEditorHooks, APlainPluginHasNoEditor) {
  ZAudioPlugin plugin(ZPluginCreationRecord{nullptr, ZString("Plain"), ZString()});
  plugin.Initialize();
  EXPECT_FALSE(plugin.CreateEditor());
  EXPECT_EQ(plugin.EditorWindow, nullptr);
  EXPECT_FALSE(plugin.SetEditorVisible(false));
  EXPECT_TRUE(ZEditorLog().empty());  // the maker was not asked
}

// Stands outside the fixture, which would bring a window maker along, and therefore clears the log
// itself. The lone "prepare" shows that the plug-in agreed to an editor and that only the maker
// was lacking.
TEST(ZEditorHooksWithoutMaker, NoMakerMeansNoEditor) {
  ZEditorLog().clear();
  ZEditorPlugin plugin;
  plugin.Initialize();
  EXPECT_FALSE(plugin.CreateEditor());
  EXPECT_EQ(plugin.EditorWindow, nullptr);
  EXPECT_EQ(ZEditorLog(), (Log{"prepare"}));
}

// Each case lists the whole log of one CreateEditor call. The suffix " locked" marks steps that
// ran while the plug-in's GUILock was held: everything from the flags to the layout, with the
// fitting in between. The entries for making and sizing carry no such mark.
TEST_F(ZEditorHooks, CreateEditorPreparesTheWindowOnceUnderTheGUILock) {
  struct Case {
    const char* what;
    bool child;
    bool fitting;
    uint8_t allowStyleChange;
    ZAudioPlugin::EditorSize stored;
    Log log;
  };
  // The stored size is multiplied by the window's scale of 1.5: 400 x 300 becomes 600 x 450. 40 x
  // 30 gives 60 x 45, which is below the minimum, so 100 x 80 is used. The first number after
  // "fit" follows allowStyleChange. A child gets neither a fit nor a size, although its case has
  // fitting switched on.
  const Case cases[] = {
      {"root with fitting and style change", false, true, 1, {400, 300},
       {"prepare", "make Editor", "flags locked", "focus locked", "fit 1 0 50 locked", "focus ring locked",
        "layout locked", "size 600 450"}},
      {"root with fitting only", false, true, 0, {400, 300},
       {"prepare", "make Editor", "flags locked", "focus locked", "fit 0 0 50 locked", "focus ring locked",
        "layout locked", "size 600 450"}},
      // The stored size scaled, then raised to the window's minimum.
      {"root without fitting, small size", false, false, 1, {40, 30},
       {"prepare", "make Editor", "flags locked", "focus locked", "focus ring locked", "layout locked",
        "size 100 80"}},
      {"child", true, true, 1, {0, 0},
       {"prepare", "make Editor", "flags locked", "focus locked", "focus ring locked", "layout locked"}},
  };
  // This setting is global to the process, so its value is kept here and put back at the end for
  // the tests that run later.
  const uint8_t allowBefore = zconfig::AllowStyleChangeToFit;
  for (const Case& c : cases) {
    ZEditorLog().clear();
    ZAudioPlugin parent(ZPluginCreationRecord{nullptr, ZString("Parent"), ZString()});
    ZEditorPlugin plugin;
    // A child is set up by being attached to its parent, a root by Initialize. The parent is
    // declared first and so outlives the child.
    if (c.child)
      parent.AttachChild(plugin, false);
    else
      plugin.Initialize();
    zconfig::AllowStyleChangeToFit = c.allowStyleChange;
    maker.screenFitting = c.fitting;
    maker.scale = 1.5;
    // The probe points at the lock of this pass's plug-in, so it has to be set anew for each case
    // and before the window is made.
    maker.lockProbe = &plugin.GUILock;
    plugin.StoredEditorSize = c.stored;

    ASSERT_TRUE(plugin.CreateEditor()) << c.what;
    ZPluginEditorWindow* window = plugin.EditorWindow.get();
    EXPECT_EQ(window, maker.made) << c.what;
    EXPECT_EQ(ZEditorLog(), c.log) << c.what;
    // A second call keeps the window and asks nothing.
    EXPECT_TRUE(plugin.CreateEditor()) << c.what;
    EXPECT_EQ(plugin.EditorWindow.get(), window) << c.what;
    EXPECT_EQ(ZEditorLog().size(), c.log.size()) << c.what;
    // The window stays with the plug-in until the end of the pass. Without its probe it no longer
    // looks at the lock while the plug-in is being destroyed.
    maker.made->lockProbe = nullptr;
  }
  zconfig::AllowStyleChangeToFit = allowBefore;
}

// Both kinds of exception stay inside CreateEditor and end in false with a null window. They
// differ in the report: kind 1 passes silently, kind 2 is reported under the method's name.
TEST_F(ZEditorHooks, AFailingMakerGivesNoEditor) {
  struct Case {
    int32_t throwKind;
    std::vector<std::u16string> reports;
  };
  for (const Case& c : {Case{1, {}}, Case{2, {u"SYSTEM EXCEPTION! ZAudioPlugin::CreateEditor"}}}) {
    ZEditorPlugin plugin;
    plugin.Initialize();
    maker.throwKind = c.throwKind;
    // Made anew in each pass, before the call that raises, so that the reports compared belong to
    // this case.
    ZReportCapture reports;
    EXPECT_FALSE(plugin.CreateEditor()) << c.throwKind;
    EXPECT_EQ(plugin.EditorWindow, nullptr) << c.throwKind;
    EXPECT_EQ(ZReportCapture::Reports(), c.reports) << c.throwKind;
  }
}

// The two calls differ in their result, not in what the window is asked: both reach it with the
// same request, but only the first one makes the platform window and returns true.
TEST_F(ZEditorHooks, TheHostedWindowIsMadeOnceForEmbedding) {
  ZEditorPlugin plugin;
  plugin.Initialize();
  ASSERT_TRUE(plugin.CreateEditor());
  ZEditorLog().clear();
  EXPECT_TRUE(plugin.SetEditorVisible(false));
  EXPECT_FALSE(plugin.SetEditorVisible(false));
  EXPECT_EQ(ZEditorLog(), (Log{"hosted hidden embedded", "hosted hidden embedded"}));
  EXPECT_TRUE(maker.made->platform);
}

// Walks through three states: no window, a window without a platform window, and a window with
// one. Only the last has anything to tear down, and there the closing hook runs before the window
// is closed, released and unregistered.
TEST_F(ZEditorHooks, ClosingReleasesThePlatformWindowAndKeepsTheWindow) {
  ZEditorPlugin plugin;
  plugin.Initialize();
  // No window at all, then a window without its platform window: only the
  // flag changes.
  plugin.SetEditorOpen(true);
  EXPECT_TRUE(plugin.SharedState->editorOpen);
  plugin.SetEditorOpen(false);
  EXPECT_FALSE(plugin.SharedState->editorOpen);
  ASSERT_TRUE(plugin.CreateEditor());
  plugin.SetEditorOpen(true);
  // Drops the entries of making and opening the window, so that the check below sees the closing
  // alone. An empty log means that not even the closing hook ran.
  ZEditorLog().clear();
  plugin.SetEditorOpen(false);
  EXPECT_FALSE(plugin.SharedState->editorOpen);
  EXPECT_TRUE(ZEditorLog().empty());

  // This makes the platform window, which gives the next closing something to release.
  plugin.SetEditorVisible(false);
  plugin.SetEditorOpen(true);
  EXPECT_TRUE(plugin.SharedState->editorOpen);
  ZPluginEditorWindow* window = plugin.EditorWindow.get();
  ZEditorLog().clear();
  plugin.SetEditorOpen(false);
  EXPECT_FALSE(plugin.SharedState->editorOpen);
  EXPECT_EQ(ZEditorLog(), (Log{"closing hook", "close", "release", "unregister"}));
  // The same window object is still in place, so the editor can be opened again without being made
  // again.
  EXPECT_EQ(plugin.EditorWindow.get(), window);
}

// SetupGUI switches the target's content bit off, refreshes the parameters, runs the hook, sets
// the undo and redo buttons, switches the bit back on and lays the target out last. Without a
// target the bit and layout steps fall away and the rest keeps its order.
TEST_F(ZEditorHooks, SetupGUIRefreshesInOrderAndLaysTheTargetOut) {
  ZEditorPlugin plugin;
  plugin.Initialize();
  ZLoggedButton undo("undo"), redo("redo");
  plugin.SetUndoControls(&undo, &redo);

  // No target: the refresh alone.
  ZEditorLog().clear();
  plugin.SetupGUI();
  EXPECT_EQ(ZEditorLog(), (Log{"refresh", "gui hook", "undo off", "redo off"}));

  // An embedded editor is the target while there is no editor window.
  ZRecordingEditorWindow embedded("embedded");
  // The bit starts on, so that switching it off and on again leaves two entries around the
  // refresh.
  embedded.contentBit = true;
  plugin.EmbeddedEditor = &embedded;
  ZEditorLog().clear();
  plugin.SetupGUI();
  EXPECT_EQ(ZEditorLog(), (Log{"embedded bit off", "refresh", "gui hook", "undo off", "redo off", "embedded bit on",
                               "embedded layout"}));

  // The editor window goes first; the buttons follow the history.
  ASSERT_TRUE(plugin.CreateEditor());
  maker.made->contentBit = true;
  const int32_t row = plugin.FindRowOfParameter(&plugin.gain);
  plugin.gain.value = 0.4;
  // Stores 0.1 as the value to go back to while the parameter stands at 0.4. The history now has
  // one step to undo and none to redo, hence "undo on" and "redo off".
  plugin.UndoStore(row, 0.1);
  ZEditorLog().clear();
  plugin.SetupGUI();
  // EmbeddedEditor is still set here. The entries without the "embedded" prefix show that the
  // editor window was chosen over it.
  EXPECT_EQ(ZEditorLog(), (Log{"bit off", "refresh", "gui hook", "undo on", "redo off", "bit on", "layout"}));
  // Takes the parameter from 0.4 back to 0.1 and moves the only step to the redo side, so the next
  // refresh shows the two buttons the other way round.
  plugin.Undo();
  EXPECT_EQ(plugin.gain.value, 0.1);
  ZEditorLog().clear();
  plugin.SetupGUI();
  EXPECT_EQ(ZEditorLog(), (Log{"bit off", "refresh", "gui hook", "undo off", "redo on", "bit on", "layout"}));
  // The buttons are declared after the plug-in and destroyed before it, so they are detached while
  // they still exist.
  plugin.SetUndoControls(nullptr, nullptr);
}

// The exception reaches the caller, but only after the content bit has been restored; otherwise
// the window would keep it off after one failed refresh. The buttons and the layout come after the
// hook and are skipped.
TEST_F(ZEditorHooks, TheContentBitComesBackWhenTheRefreshRaises) {
  ZEditorPlugin plugin;
  plugin.Initialize();
  ASSERT_TRUE(plugin.CreateEditor());
  maker.made->contentBit = true;
  plugin.hookThrows = true;
  ZEditorLog().clear();
  EXPECT_THROW(plugin.SetupGUI(), ZException);
  EXPECT_TRUE(maker.made->contentBit);
  EXPECT_EQ(ZEditorLog(), (Log{"bit off", "refresh", "gui hook", "bit on"}));
}

// --- teardown of the editor's contents

class ZLoggedView : public ZEditorView {
 public:
  explicit ZLoggedView(std::string name) : name_(std::move(name)) {}
  // The deletion itself is logged, since the teardown test checks the order in which the owned
  // views go.
  ~ZLoggedView() override { ZEditorLog().push_back(name_ + " deleted"); }

 private:
  std::string name_;
};

// Macro controls that log the release of their controls; the one at
// failingIndex raises (kind 1: ZException, 2: another exception).
class ZReleasingMacro : public ZPluginSubObject {
 public:
  ZReleasingMacro(int32_t index, int32_t failingIndex, int32_t kind)
      : index_(index), failing_(failingIndex), kind_(kind) {}
  // Logs before raising, so the failing control appears in the log and the ones after it do not.
  void ReleaseControls() override {
    ZEditorLog().push_back("release " + std::to_string(index_));
    if (index_ != failing_) return;
    if (kind_ == 1) throw ZException(ZString("busy"));
    throw std::runtime_error("broken");
  }

 private:
  int32_t index_, failing_, kind_;
};

// Installs itself as the factory for all plug-ins while it lives. It must exist before a plug-in
// initializes, and a test declares it before the plug-in so that it also goes after it.
class ZMacroFactory : public ZPluginSubObjectFactory {
 public:
  ZMacroFactory() { ZAudioPlugin::SetSubObjectFactory(this); }
  ~ZMacroFactory() { ZAudioPlugin::SetSubObjectFactory(nullptr); }
  // The failing index and kind are copied into each macro here, so changing them after the plug-in
  // has been initialized has no effect on macros already made. Kinds other than multi-parameters
  // get no object.
  ZPluginSubObject* Create(Kind kind, ZAudioPlugin&, int32_t index, int32_t) override {
    return kind == kMultiParameter ? new ZReleasingMacro(index, failingIndex, failingKind) : nullptr;
  }
  // No macro has the index -1, so by default none of them raises.
  int32_t failingIndex = -1;
  int32_t failingKind = 1;
};

// The teardown runs the closing hook, then deletes the analyzer views, the tuners and the presets
// popup, and finally releases the macro controls. An exception from macro 1 ends that last loop,
// so macro 2 is not released, but it does not leave DestroyEditorContents. A ZException passes
// silently, another exception is reported.
TEST_F(ZEditorHooks, DestroyEditorContentsTearsDownInOrderUnderTheGUILock) {
  struct Case {
    int32_t failingIndex;
    int32_t failingKind;
    Log tail;
    std::vector<std::u16string> reports;
  };
  const Case cases[] = {
      {-1, 1, {"release 0", "release 1", "release 2"}, {}},
      {1, 1, {"release 0", "release 1"}, {}},
      {1, 2, {"release 0", "release 1"}, {u"SYSTEM EXCEPTION! ZAudioPlugin::DestroyEditorContents"}},
  };
  for (const Case& c : cases) {
    ZMacroFactory factory;
    factory.failingIndex = c.failingIndex;
    factory.failingKind = c.failingKind;
    ZEditorPlugin plugin;
    // Has to be set before Initialize, which builds the list of macros from it.
    plugin.MultiParameterCount = 3;
    plugin.Initialize();
    ASSERT_EQ(plugin.MultiParameterList.size(), 3u);

    ZEditorViews views;
    views.ViewsChanged = true;
    // Only the slots 0 and 15 and one tuner are filled, so the teardown also has to pass over
    // empty slots.
    views.AnalyzerViews[0] = std::make_unique<ZLoggedView>("analyzer 0");
    views.AnalyzerViews[15] = std::make_unique<ZLoggedView>("analyzer 15");
    views.Tuners[3] = std::make_unique<ZLoggedView>("tuner 3");
    plugin.EditorViews = &views;
    ZRecordingEditorWindow embedded("embedded");
    plugin.EmbeddedEditor = &embedded;
    auto presets = std::make_unique<ZRecordingEditorWindow>("presets");
    // Lets the popup's deletion log whether the GUILock is held at that moment.
    presets->lockProbe = &plugin.GUILock;
    plugin.PresetsPopup = std::move(presets);

    ZEditorLog().clear();
    ZReportCapture reports;
    plugin.DestroyEditorContents();
    Log expected{"closing hook", "analyzer 0 deleted", "analyzer 15 deleted", "tuner 3 deleted",
                 "presets deleted locked"};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(ZEditorLog(), expected) << c.failingIndex << " " << c.failingKind;
    EXPECT_EQ(ZReportCapture::Reports(), c.reports);
    // The flag and both pointers are reset in the failing cases too, because the macro controls
    // come last.
    EXPECT_FALSE(views.ViewsChanged);
    EXPECT_EQ(plugin.EmbeddedEditor, nullptr);
    EXPECT_EQ(plugin.PresetsPopup, nullptr);
    // The views are declared after the plug-in and are destroyed first, so the plug-in must not
    // keep a pointer to them.
    plugin.EditorViews = nullptr;
  }
}

// --- signal blocks from child to parent

// Records what children report, without allocating.
class ZDisplayParent : public ZAudioPlugin {
 public:
  ZDisplayParent() : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("Host"), ZString()}) {}
  // Keeps the first sample of the first channel instead of a copy of the block, so it needs at
  // least one channel and one sample. The fields are atomic because the call may come from another
  // thread.
  void ReportChildBlock(ZAudioPlugin* source, const float* const* channels, int32_t n, int32_t extra) override {
    lastSource.store(source);
    lastFirst.store(channels[0][0]);
    lastLength.store(n);
    lastExtra.store(extra);
    reports.fetch_add(1);
  }
  std::atomic<ZAudioPlugin*> lastSource{nullptr};
  std::atomic<float> lastFirst{0.0f};
  std::atomic<int32_t> lastLength{0};
  std::atomic<int32_t> lastExtra{0};
  std::atomic<int32_t> reports{0};
};

class ZSignalHooks : public ::testing::Test {
 protected:
  // The two channels differ in frequency and level, so swapped or doubled channels would show in
  // the comparisons.
  void SetUp() override {
    parent.AttachChild(child, false);
    left = testsupport::Sine(kBlock, 1000.0, 48000.0, 0.5);
    right = testsupport::Sine(kBlock, 300.0, 48000.0, 0.25);
    channels[0] = left.data();
    channels[1] = right.data();
  }
  // Copies the first n samples of a trace buffer. The buffer must have been prepared for at least
  // n.
  static std::vector<float> Trace(const ZAudioPlugin& plugin, int32_t c, int32_t n) {
    const float* buffer = plugin.TraceBuffers.Channel(c);
    return std::vector<float>(buffer, buffer + n);
  }

  static constexpr int32_t kBlock = 64;
  ZDisplayParent parent;
  ZAudioPlugin child{ZPluginCreationRecord{nullptr, ZString("Child"), ZString()}};
  std::vector<float> left, right;
  const float* channels[2] = {nullptr, nullptr};
};

TEST_F(ZSignalHooks, MeterInputWithoutDataIsOneInEveryBuffer) {
  child.TraceBuffers.Prepare(2, kBlock);
  child.SetMeterInput(nullptr, nullptr, kBlock);
  for (int32_t c = 0; c < 2; ++c) EXPECT_EQ(Trace(child, c, kBlock), std::vector<float>(kBlock, 1.0f)) << c;
  // A missing channel pointer fills that channel alone.
  const float* onlyLeft[2] = {left.data(), nullptr};
  // The second argument carries the channels. Here the array exists but its second entry is null,
  // so only that channel is filled with ones.
  child.SetMeterInput(nullptr, onlyLeft, kBlock);
  EXPECT_EQ(Trace(child, 0, kBlock), left);
  EXPECT_EQ(Trace(child, 1, kBlock), std::vector<float>(kBlock, 1.0f));
}

TEST_F(ZSignalHooks, MeterInputReachesTheParentsBuffersUnlessABufferIsShort) {
  parent.TraceBuffers.Prepare(2, kBlock);
  // 32 samples against a block of 64: the block is dropped whole, not cut to the length that fits.
  child.TraceBuffers.Prepare(2, kBlock / 2);
  // The child's buffers are too short: nothing written, nothing forwarded.
  child.SetMeterInput(nullptr, channels, kBlock);
  for (int32_t c = 0; c < 2; ++c) {
    EXPECT_EQ(testsupport::PeakAbs(child.TraceBuffers.Channel(c), kBlock / 2), 0.0) << c;
    EXPECT_EQ(testsupport::PeakAbs(parent.TraceBuffers.Channel(c), kBlock), 0.0) << c;
  }
  child.TraceBuffers.Prepare(2, kBlock);
  child.SetMeterInput(nullptr, channels, kBlock);
  EXPECT_EQ(Trace(child, 0, kBlock), left);
  EXPECT_EQ(Trace(child, 1, kBlock), right);
  EXPECT_EQ(Trace(parent, 0, kBlock), left);
  EXPECT_EQ(Trace(parent, 1, kBlock), right);

  // At most TraceChannelCount channels take part.
  parent.TraceChannelCount = 1;
  // Fills with ones again, but the parent now takes part with one channel. Its channel 0 turns to
  // ones while channel 1 still holds the samples of the call before.
  child.SetMeterInput(nullptr, nullptr, kBlock);
  EXPECT_EQ(Trace(parent, 0, kBlock), std::vector<float>(kBlock, 1.0f));
  EXPECT_EQ(Trace(parent, 1, kBlock), right);
}

TEST_F(ZSignalHooks, ChildBlocksReachTheParentFromAnAudioThreadUnlessTheGUIHoldsTheLock) {
  // The source is null, and the parent is handed the child: a child that is given no source names
  // itself.
  std::thread audio([&] { child.ReportChildBlock(nullptr, channels, kBlock, 7); });
  audio.join();
  EXPECT_EQ(parent.reports.load(), 1);
  EXPECT_EQ(parent.lastSource.load(), &child);
  EXPECT_EQ(parent.lastFirst.load(), left[0]);
  EXPECT_EQ(parent.lastLength.load(), kBlock);
  EXPECT_EQ(parent.lastExtra.load(), 7);

  // The GUI thread holds the child's lock: the audio thread drops the block
  // and returns (the join would hang if it waited).
  {
    // Held by this thread for the whole life of the other one. Extra is 8 this time, so the 7
    // still standing afterwards shows that nothing of the second block got through.
    ZLockRefGuard gui(child.GUILock);
    std::thread blocked([&] { child.ReportChildBlock(nullptr, channels, kBlock, 8); });
    blocked.join();
  }
  EXPECT_EQ(parent.reports.load(), 1);
  EXPECT_EQ(parent.lastExtra.load(), 7);
}

TEST_F(ZSignalHooks, NeitherHookAllocates) {
  parent.TraceBuffers.Prepare(2, kBlock);
  child.TraceBuffers.Prepare(2, kBlock);
  // Counting starts after the buffers have been prepared, so only the hooks themselves are
  // measured, with data and without.
  const ZAllocationScope scope;
  child.SetMeterInput(nullptr, channels, kBlock);
  child.SetMeterInput(nullptr, nullptr, kBlock);
  child.ReportChildBlock(nullptr, channels, kBlock, 1);
  EXPECT_EQ(scope.Count(), 0);
  // Shows that the block really reached the parent, so the count of 0 does not come from a call
  // that returned early.
  EXPECT_EQ(parent.reports.load(), 1);
}

}  // namespace

}  // namespace editor_hooks_test
