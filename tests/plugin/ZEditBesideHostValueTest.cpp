// An edit announced through NotifyChanged (the editor's binding, a macro's
// link) beside a host value that waits for the same row: the one set last
// wins. The host value comes from a real audio thread that meets the
// table's lock held (as a save or a query holds it), so it waits in the
// mailbox and the tick sets it into the row later: one posted before the
// edit goes with the edit, one posted while the edit runs its listeners
// stays and ends in the row, and an edit back to the value the row already
// holds still wins over the older host value and is sent to the host.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <thread>

#include "ZPluginTestSupport.h"
#include "core/ZEvent.h"
#include "core/ZLock.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZParameterRamp.h"

namespace edit_beside_host_value_test {

namespace {

constexpr int32_t kEnd = ZParameterRamp::kEndOfBlock;

class ZEditedPlugin : public ZAudioPlugin {
 public:
  ZEditedPlugin() : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("Edited"), ZString()}) {}
  void DefineParameters() override {
    level.Define(this, "Level");
    ZAudioPlugin::DefineParameters();
  }
  ZTestParameter level;
};

// Runs what it is given from the parameter's OnProcessingUpdate: inside the
// edit, after its write and before OnEdited.
class ZEditHook : public ZEventReceiver {
 public:
  void Fire(ZParameterEventPayload*) {
    if (run) run();
  }
  std::function<void()> run;
};

// One instance with its host; Level stands at 0.5, as last sent.
struct ZEditedInstance {
  ZEditedInstance() : plugin(new ZEditedPlugin()) {
    host.AttachPlugin(plugin, ZString("VST"));
    row = plugin->FindRowOfParameter(&plugin->level);
    Edit(0.5);
    host.sent.clear();
    plugin->level.OnProcessingUpdate.AddListener(&hook, &ZEditHook::Fire);
  }
  // The host's value on an audio thread of its own, while this thread holds
  // the table's lock: it waits for the row.
  void PostFromTheAudioThread(double v) {
    ZLockRefGuard table(plugin->ParameterLock());
    std::thread audio([&] {
      plugin->MarkAudioThread();
      plugin->SetParameterFromHost(kEnd, row, v);
    });
    audio.join();
  }
  void Edit(double v) {
    plugin->level.value = v;
    plugin->level.NotifyChanged(true, false, true);
  }
  bool Sent(double v) const {
    for (const auto& [r, value] : host.sent)
      if (r == row && value == v) return true;
    return false;
  }

  ZEditHook hook;
  ZRecordingHost host;
  ZEditedPlugin* plugin;  // the host's
  int32_t row = -1;
};

TEST(ZEditBesideHostValue, TheValueSetLastEndsInTheRow) {
  enum When { kBeforeTheEdit, kWhileTheEditRuns };
  const struct {
    const char* name;
    When when;
    double edit;
    double expected;  // the row's value once the tick has run
  } cases[] = {{"a host value posted before the edit", kBeforeTheEdit, 0.3, 0.3},
               {"a host value posted while the edit runs", kWhileTheEditRuns, 0.3, 0.8},
               {"an edit back to the row's own value, after the host's", kBeforeTheEdit, 0.5, 0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZEditedInstance instance;
    ASSERT_EQ(instance.row, 0);
    if (c.when == kBeforeTheEdit) {
      instance.PostFromTheAudioThread(0.8);
      EXPECT_DOUBLE_EQ(instance.plugin->QueryNormalized(instance.row), 0.8);
    } else {
      instance.hook.run = [&instance] { instance.PostFromTheAudioThread(0.8); };
    }
    instance.Edit(c.edit);
    instance.hook.run = nullptr;
    // The tick sets what still waits into the row.
    instance.plugin->SetStalledHostValues();
    EXPECT_DOUBLE_EQ(instance.plugin->level.value, c.expected);
    EXPECT_DOUBLE_EQ(instance.plugin->QueryNormalized(instance.row), c.expected);
    // An edit that won is the host's newest too: it was sent, also where it
    // equals what the plug-in sent last (the host's own value replaced that).
    if (c.expected == c.edit) {
      EXPECT_TRUE(instance.Sent(c.edit)) << "the edit never reached the host";
    }
  }
}

}  // namespace

}  // namespace edit_beside_host_value_test
