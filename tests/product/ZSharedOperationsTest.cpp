// What the plug-in family shares: the MIDI dispatch to child processors by
// channel and enable switch, the pending reset, and the editor calls that
// need an editor and the description's GUI switch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ZLock.h"
#include "gui/ZPluginEditorWindow.h"
#include "plugin/ZMIDINote.h"
#include "plugin/ZMIDIProcessorBase.h"
#include "plugin/ZPluginDescription.h"
#include "product/ZKITPlugin.h"

namespace shared_operations_test {

namespace {

// Puts counters in place of a child processor, a host and an editor, then checks which calls get
// through to them. The child raises its count before handing the call on to the base class, so
// base behaviour still runs, while the host and editor replace theirs. Tests compare exact counts
// or the ordered list of calls, so one delivered twice fails just as one lost does.
class CountingChild : public ZMIDIProcessorBase {
 public:
  void ProcessAllNotesOffEvent(int32_t offset, double beat, int32_t channel) override {
    ++received;
    ZMIDIProcessorBase::ProcessAllNotesOffEvent(offset, beat, channel);
  }
  void ProcessSostenutoEvent(int32_t offset, double beat, int32_t channel, bool down, double value) override {
    ++received;
    ZMIDIProcessorBase::ProcessSostenutoEvent(offset, beat, channel, down, value);
  }
  void ProcessAftertouch(ZMIDINote& note) override {
    ++received;
    ZMIDIProcessorBase::ProcessAftertouch(note);
  }
  void ProcessPitchBend(int32_t offset, double beat, int32_t channel, double value) override {
    ++received;
    ZMIDIProcessorBase::ProcessPitchBend(offset, beat, channel, value);
  }
  void Reset() override {
    ++resets;
    ZMIDIProcessorBase::Reset();
  }
  int received = 0;
  int resets = 0;
};

TEST(SharedOperations, MidiOnChannelThreeReachesOnlyEnabledChildrenListeningOnIt) {
  ZCriticalSection lock;
  ZMIDIProcessorBase parent;
  parent.SetLock(&lock);
  CountingChild listening, otherChannels, disabled;
  listening.SetChannelMask(1u << 3);
  // Bit n of the mask stands for channel n, counted from 0. Clearing bit 3 of the sixteen gives
  // 0xFFF7, every channel but the one the events use.
  otherChannels.SetChannelMask(~(1u << 3) & 0xFFFFu);
  disabled.SetChannelMask(0xFFFFu);
  // Its mask takes every channel, so the switch alone can keep the events away.
  disabled.SetEnabled(false);
  for (CountingChild* child : {&listening, &otherChannels, &disabled}) parent.AddReceiver(child);

  ZMIDINote pressure;
  pressure.Channel = 3;
  pressure.Note = ZMIDINote::kChannelPressure;
  pressure.Kind = ZMIDINote::kPressure;
  pressure.Value = 0.5;
  parent.ProcessAllNotesOffEvent(0, 0.0, 3);
  parent.ProcessSostenutoEvent(4, 1.0, 3, true, 1.0);
  parent.ProcessAftertouch(pressure);
  parent.ProcessPitchBend(8, 1.0, 3, 0.25);
  EXPECT_EQ(listening.received, 4);
  EXPECT_EQ(otherChannels.received, 0);
  EXPECT_EQ(disabled.received, 0);

  // A reset reaches every enabled child, whatever its channels.
  for (CountingChild* child : {&listening, &otherChannels, &disabled}) child->resets = 0;
  parent.Reset();
  EXPECT_EQ(listening.resets, 1);
  EXPECT_EQ(otherChannels.resets, 1);
  EXPECT_EQ(disabled.resets, 0);
}

class ResetCountingHost : public ZKITHost {
 public:
  ResetCountingHost() : ZKITHost(ZPluginCreationRecord{nullptr, ZString("ZKIT"), ZString()}, 6) {}
  // The base reset is not called, so a run leaves only the count.
  void ResetProcessing() override { ++resets; }
  int resets = 0;
};

TEST(SharedOperations, APendingResetRunsOnce) {
  ResetCountingHost host;
  host.RunPendingReset();
  EXPECT_EQ(host.resets, 0);
  host.RequestProcessingReset();
  host.RunPendingReset();
  // The first run uses up the request, so this second one must find nothing pending and leave the
  // count at 1.
  host.RunPendingReset();
  EXPECT_EQ(host.resets, 1);
}

class CountingEditor : public ZPluginEditorWindow {
 public:
  explicit CountingEditor(std::vector<std::string>& calls) : calls_(calls) {}
  void Refresh() override { calls_.push_back("refresh"); }
  void Relayout() override { calls_.push_back("relayout"); }
  void ApplyStyle() override { calls_.push_back("style"); }

 private:
  std::vector<std::string>& calls_;
};

TEST(SharedOperations, EditorCallsNeedAnEditorAndTheGuiSwitch) {
  ResetCountingHost host;
  // Without an editor nothing happens.
  host.RefreshEditor();
  host.RelayoutEditor();
  host.RestyleEditor();
  std::vector<std::string> calls;
  host.EditorWindow = std::make_unique<CountingEditor>(calls);
  // An editor exists from here on, so the switch alone must hold the three calls back.
  host.Description().guiEnabled = false;
  host.RefreshEditor();
  host.RelayoutEditor();
  host.RestyleEditor();
  EXPECT_TRUE(calls.empty());
  host.Description().guiEnabled = true;
  host.RefreshEditor();
  host.RelayoutEditor();
  host.RestyleEditor();
  // Three calls make four entries: RestyleEditor applies the style and then lays out again, in
  // that order.
  EXPECT_EQ(calls, (std::vector<std::string>{"refresh", "relayout", "style", "relayout"}));
  // The editor holds a reference to calls, which is declared after host and so destroyed before
  // it. Releasing the editor here keeps it from outliving the vector.
  host.EditorWindow.reset();
}

}  // namespace

}  // namespace shared_operations_test
