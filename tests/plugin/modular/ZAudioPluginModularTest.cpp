/*
 * Checks how a modular host reacts when its grid cells are filled, replaced, looked up and
 * cleared. SetProcessor runs once as an interactive change and otherwise quietly, and the tests
 * compare the undo history, the fired events, GraphGeneration and the latency around those calls.
 * EventLog subscribes to three host events and stores them as strings in arrival order, so one
 * vector comparison covers both which events fired and in what sequence.
 */
#include "plugin/modular/ZAudioPluginModular.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ZModularHostSupport.h"
#include "core/ZException.h"

namespace audio_plugin_modular_test {

namespace {

struct EventLog : ZEventReceiver {
  std::vector<std::string> entries;
  void Before(ZPluginEventPayload*) { entries.push_back("before"); }
  void After(ZPluginEventPayload*) { entries.push_back("after"); }
  void Latency(ZPluginEventPayload*) { entries.push_back("latency"); }
  void Listen(ZAudioPluginModular& host) {
    host.OnBeforeGraphChange.AddListener(this, &EventLog::Before);
    host.OnAfterGraphChange.AddListener(this, &EventLog::After);
    host.OnLatencyChanged.AddListener(this, &EventLog::Latency);
  }
};

TEST(ZAudioPluginModular, AnInteractiveChangeTakesOneSnapshotFiresBothEventsAndReportsTheLatency) {
  ZTestModularHost host;
  PrepareHost(host);
  EventLog log;
  log.Listen(host);
  // Read after PrepareHost, so whatever preparing adds is left out and the checks below measure
  // the change alone.
  const int32_t steps = host.UndoHistory().Count();
  const int32_t generation = host.GraphGeneration;
  host.SetProcessor({0, 0}, host.Delay(), true);
  EXPECT_EQ(host.UndoHistory().Count(), steps + 1);
  EXPECT_TRUE(host.UndoRecording());
  EXPECT_EQ(log.entries, (std::vector<std::string>{"before", "after", "latency"}));
  EXPECT_GT(host.GraphGeneration, generation);
  EXPECT_EQ(host.GetLatency(), 512);

  // Loading changes the grid quietly: no snapshot, no event, no build.
  log.entries.clear();
  // Read again because the interactive change has already raised the generation; equality below
  // means that no further build ran.
  const int32_t built = host.GraphGeneration;
  host.SetProcessor({1, 0}, host.Gain(), false);
  EXPECT_TRUE(log.entries.empty());
  EXPECT_EQ(host.UndoHistory().Count(), steps + 1);
  EXPECT_EQ(host.GraphGeneration, built);
}

TEST(ZAudioPluginModular, AnOccupiedCellIsReplacedAndNamesCountUp) {
  ZTestModularHost host;
  PrepareHost(host);
  host.PutGain(0, 0, 1.0f);
  host.PutGain(1, 0, 1.0f);
  EXPECT_EQ(host.Slot(1).FullName, ZString("Gain 2"));
  // The gain in cell (0, 0) leaves the slot list, "Gain 2" moves down to index 0 and the delay is
  // appended at index 1, so the count stays 2. The delay gets number 1 because numbers count per
  // base name.
  ZModuleSlot* replaced = host.SetProcessor({0, 0}, host.Delay(), false);
  ASSERT_EQ(host.SlotCount(), 2);
  EXPECT_EQ(&host.Slot(1), replaced);
  EXPECT_EQ(host.Cell(0, 0), replaced);
  EXPECT_EQ(replaced->FullName, ZString("Delay 1"));
}

TEST(ZAudioPluginModular, FindProcessorIgnoresCaseElseRaises) {
  ZTestModularHost host;
  PrepareHost(host);
  ZModuleSlot& slot = host.PutGain(2, 4, 1.0f);
  EXPECT_EQ(&host.FindProcessor(ZString("GAIN 1")), &slot);
  try {
    host.FindProcessor(ZString("Gain 9"));
    FAIL() << "no exception";
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message(), ZString("Module with id Gain 9 has not been found."));
  }
  // Clearing has to empty the cells along with the slot list; a cell that kept its pointer would
  // refer to a deleted slot.
  host.ClearProcessors();
  EXPECT_EQ(host.SlotCount(), 0);
  EXPECT_EQ(host.Cell(2, 4), nullptr);
}

}  // namespace

}  // namespace audio_plugin_modular_test
