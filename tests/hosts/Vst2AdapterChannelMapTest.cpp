// The host's flat channel list mapped onto the plug-in's buses: missing
// buses get null slots, a short bus repeats the host's last channel, and
// the slots a plug-in processes beyond what it takes repeat the bus's last
// pointer.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "hosts/vst2/ZVst2ChannelMap.h"

namespace vst2_adapter_channel_map_test {

namespace {

struct HostChannels {
  explicit HostChannels(int n) : samples(static_cast<size_t>(n)), pointers(static_cast<size_t>(n)) {
    for (int i = 0; i < n; ++i) pointers[static_cast<size_t>(i)] = &samples[static_cast<size_t>(i)];
  }
  float* At(int i) { return pointers[static_cast<size_t>(i)]; }
  std::vector<float> samples;
  std::vector<float*> pointers;
};

std::vector<float*> Map(HostChannels& host, int hostCount, int buses, int taken, int stride) {
  std::array<float*, kZVst2MaxPointerSlots> slots;
  slots.fill(reinterpret_cast<float*>(0x1));  // anything not written shows
  EXPECT_TRUE(ZMapVst2Channels(host.pointers.data(), hostCount, buses, taken, stride, slots.data()));
  return std::vector<float*>(slots.begin(), slots.begin() + buses * stride);
}

TEST(Vst2AdapterChannelMap, MonoHostFeedsBothChannelsOfAStereoBus) {
  HostChannels host(1);
  EXPECT_EQ(Map(host, 1, 1, 2, 2), (std::vector<float*>{host.At(0), host.At(0)}));
  // Taking one channel and processing two repeats it too.
  EXPECT_EQ(Map(host, 1, 1, 1, 2), (std::vector<float*>{host.At(0), host.At(0)}));
}

TEST(Vst2AdapterChannelMap, SideChainBusBeyondTheHostChannelsGetsNullSlots) {
  HostChannels host(2);
  EXPECT_EQ(Map(host, 2, 2, 2, 2), (std::vector<float*>{host.At(0), host.At(1), nullptr, nullptr}));
}

TEST(Vst2AdapterChannelMap, NullHostPointerSkipsItsWholeBus) {
  HostChannels host(6);
  host.pointers[2] = nullptr;
  EXPECT_EQ(Map(host, 6, 3, 2, 2),
            (std::vector<float*>{host.At(0), host.At(1), nullptr, nullptr, host.At(4), host.At(5)}));
}

TEST(Vst2AdapterChannelMap, BusRunningPastTheHostRepeatsItsLastChannel) {
  HostChannels host(3);
  EXPECT_EQ(Map(host, 3, 2, 2, 3),
            (std::vector<float*>{host.At(0), host.At(1), host.At(1), host.At(2), host.At(2), host.At(2)}));
}

TEST(Vst2AdapterChannelMap, ImpossibleLayoutsWriteNothing) {
  HostChannels host(2);
  float* slots[4] = {};
  EXPECT_FALSE(ZMapVst2Channels(host.pointers.data(), 2, kZVst2MaxPointerSlots, 2, 2, slots));
  EXPECT_FALSE(ZMapVst2Channels(host.pointers.data(), 2, -1, 2, 2, slots));
  EXPECT_EQ(slots[0], nullptr);
  // No host array at all: every bus is missing.
  float* out[4];
  ASSERT_TRUE(ZMapVst2Channels(nullptr, 2, 2, 2, 2, out));
  for (float* p : out) EXPECT_EQ(p, nullptr);
}

}  // namespace

}  // namespace vst2_adapter_channel_map_test
