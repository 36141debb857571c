// A host value that waits in the modular host's mailbox while another
// thread processes, when a graph change rebuilds the table in another
// order: it stays with its parameter (a slot's switch) at the row that
// parameter has now, read back and saved there; the row it waited at, which
// names another parameter now, does not inherit it.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ZModularHostSupport.h"
#include "params/ZSavedValues.h"

namespace modular_host_values_test {

namespace {

constexpr int32_t kEnd = 0x7FFFFFFF;

int32_t RowOf(ZAudioPluginBase& host, const ZParameterBase& parameter) {
  for (int32_t r = 0; r < host.TableSize(); ++r)
    if (host.Row(r).parameter == &parameter) return r;
  return -1;
}

TEST(ZModularHostValues, AGraphChangeMovesWaitingValuesWithTheirSlots) {
  ZTestModularHost host;
  PrepareHost(host);
  host.PutGain(0, 0, 0.5f);
  ZModuleSlot& later = host.PutGain(0, 1, 0.9f);
  host.BuildRunList(true);
  host.ClearParameters();
  host.RebuildParameters(false);
  const int32_t before = RowOf(host, later.Enabled);
  ASSERT_GE(before, 0);
  ASSERT_LT(before, host.GetHostParameterCount());
  ASSERT_TRUE(later.Enabled.IsOn());
  // Another thread processes: the host's value waits for the next block.
  std::thread([&] { host.MarkAudioThread(); }).join();
  host.SetParameterFromHost(kEnd, before, 0.0);
  ASSERT_EQ(host.QueryNormalized(before), 0.0);

  // The slot before it replaced by another module: the old slot's rows go,
  // the new one's come after, and the later slot's rows move up.
  // In a graph load's order: the table is rebuilt before the run list's
  // set-up, which reads the parameters the table names.
  host.SetProcessor({0, 0}, host.Delay(), false);
  host.ClearParameters();
  host.RebuildParameters(false);
  host.BuildRunList(true);
  const int32_t after = RowOf(host, later.Enabled);
  ASSERT_GE(after, 0);
  ASSERT_NE(after, before);
  ASSERT_LT(after, host.GetHostParameterCount());
  EXPECT_EQ(host.QueryNormalized(after), 0.0);
  EXPECT_EQ(host.QueryNormalized(before), host.Row(before).parameter->GetNormalized())
      << "the row the value waited at names another parameter now";
  std::vector<ZSavedValues::Entry> saved;
  host.CollectWaitingHostValues(saved);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].parameter, &later.Enabled);
  EXPECT_EQ(saved[0].normalized, 0.0);
}

}  // namespace

}  // namespace modular_host_values_test
