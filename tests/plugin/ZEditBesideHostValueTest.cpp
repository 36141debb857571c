// An edit announced through NotifyChanged (the editor's binding, a macro's
// link) beside a host value that waits for the same row: the one set last
// wins. The host value comes from a real audio thread that meets the
// table's lock held (as a save or a query holds it), so it waits in the
// mailbox and the tick sets it into the row later: one posted before the
// edit goes with the edit, one posted while the edit runs its listeners
// stays and ends in the row, and an edit back to the value the row already
// holds still wins over the older host value and is sent to the host. A
// block that serves the older host value while the edit runs never moves
// the processing value away from the edit's ramp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <thread>

#include "ZPluginTestSupport.h"
#include "ZRampTestSupport.h"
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

// One block of 512 on the calling thread, as the block loop runs it.
void RunBlock(ZAudioPluginBase& plugin) {
  int32_t maxSub = 128;
  int32_t left = 512;
  int32_t next = plugin.InterpolationPrepare(512, maxSub, 64);
  while (left > 0) {
    const int32_t length = std::max(1, std::min(next, left));
    next = plugin.InterpolationProcess(length, maxSub);
    left -= length;
  }
  plugin.InterpolationFinish();
}

TEST(ZEditBesideHostValue, ABlockServedWhileTheEditRunsKeepsTheEditsRamp) {
  ZRampPlugin plugin;
  ZRampPlugin::Start(plugin.a, 0.5);
  const int32_t row = plugin.a.Index();
  const auto onTheAudioThread = [&plugin](int32_t blocks) {
    std::thread audio([&plugin, blocks] {
      plugin.MarkAudioThread();
      for (int32_t b = 0; b < blocks; ++b) RunBlock(plugin);
    });
    audio.join();
  };
  onTheAudioThread(1);
  // Off the audio thread: it waits for the row.
  plugin.SetParameterFromHost(kEnd, row, 0.2);
  ZEditHook hook;
  hook.run = [&] { onTheAudioThread(1); };
  plugin.a.OnProcessingUpdate.AddListener(&hook, &ZEditHook::Fire);
  plugin.a.value = 0.8;
  plugin.a.NotifyChanged(true, false, true);
  hook.run = nullptr;
  // The edit's ramp (960 samples) ends within two more blocks.
  onTheAudioThread(3);
  plugin.SetStalledHostValues();
  EXPECT_DOUBLE_EQ(plugin.a.processing, 0.8) << "the older host value moved the processing value";
  EXPECT_DOUBLE_EQ(plugin.a.value, 0.8);
  EXPECT_DOUBLE_EQ(plugin.QueryNormalized(row), 0.8);
}

}  // namespace

}  // namespace edit_beside_host_value_test
