// A bypassed hosted module whose bypass has settled takes the bypass copy
// without the held block's road. Two hosts run the same script of blocks:
// one whose child shares its locks (the short road where it applies), one
// whose child has its own (always the whole road). Every block's output and
// the child's state after it must be the same bit for bit, in place and
// out of place, with and without the smart bypass's fade; the short road
// must never be taken while the fade runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "ZAudioPluginRoadTestPlugin.h"

namespace audio_plugin_child_bypass_test {

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 32;

// Runs its child in its own processing, in place or from its inputs into
// its outputs.
class ZBypassHost : public ZRoadPlugin {
 public:
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    float* in[2] = {inputs[0], inputs[1]};
    float* out[2] = {outputs[0], outputs[1]};
    if (inPlace) {
      for (int32_t c = 0; c < 2; ++c) std::memcpy(out[c], in[c], sizeof(float) * static_cast<size_t>(n));
      child->ProcessChildBlock(out, out, n, &Transport);
    } else {
      child->ProcessChildBlock(in, out, n, &Transport);
    }
    passed.push_back(childPassed);
    // What the child left, before the host's own output clamp.
    childOut.assign(out[0], out[0] + n);
    childOut.insert(childOut.end(), out[1], out[1] + n);
  }
  std::vector<float> childOut;
  ZRoadPlugin* child = nullptr;
  bool inPlace = true;
  bool childPassed = false;
  std::vector<bool> passed;
};

struct Pair {
  Pair(bool ownLocks, bool inPlace, bool smart) {
    host.ChildrenOwnLocks = ownLocks;
    host.AttachChild(child, false);
    host.child = &child;
    host.inPlace = inPlace;
    child.Settings.SmartBypass = smart ? 1 : 0;
    host.Prepare(kRate, 2);
    child.Prepare(kRate, 2);
    child.gain = 0.5f;
  }
  ~Pair() { child.Clear(); }

  // One host block of the script's signal (a tone, with a sample above the
  // output clamp's limit and a NaN in some blocks); the output's channels.
  std::vector<float> Block(int32_t index, bool bypass, const ZTransportInfo& transport) {
    if (child.Bypass.IsOn() != bypass) child.SetBypass(bypass);
    ZRoadBuffers in(host, 1, kBlock), out(host, 1, kBlock);
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < kBlock; ++i)
        in.At(0, c, i) = 0.8f * std::sin(0.05f * static_cast<float>(index * kBlock + i) + static_cast<float>(c));
    if (index % 7 == 3) {
      in.At(0, 0, 5) = 3.0e5f;
      in.At(0, 1, 9) = std::numeric_limits<float>::quiet_NaN();
    }
    // The child's predicate, read just before the block as its host reads
    // it (the host's block does not move the child's state before the call).
    host.childPassed = child.PassesChildBlock(in.Pointers(), out.Pointers());
    host.ProcessHostBlock(in.Pointers(), out.Pointers(), kBlock, &transport);
    std::vector<float> result = out.Channel(0, 0);
    result.insert(result.end(), out.Channel(0, 1).begin(), out.Channel(0, 1).end());
    return result;
  }

  ZBypassHost host;
  ZRoadPlugin child;
};

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(float) * a.size()) == 0;
}

struct BypassCase {
  const char* name;
  bool inPlace;
  bool smart;
};

class ZChildBypassTest : public ::testing::TestWithParam<BypassCase> {};

TEST_P(ZChildBypassTest, TheShortRoadLeavesEveryBlockAndTheChildsStateAsTheWholeRoadDoes) {
  const BypassCase& k = GetParam();
  Pair shortRoad(false, k.inPlace, k.smart);
  Pair wholeRoad(true, k.inPlace, k.smart);
  // Processed, bypassed into and through the fade (2400 samples: 75
  // blocks), settled, processed again in the middle of a settled stretch,
  // bypassed again and released within the fade.
  std::vector<bool> bypass;
  for (int32_t i = 0; i < 4; ++i) bypass.push_back(false);
  for (int32_t i = 0; i < 90; ++i) bypass.push_back(true);
  for (int32_t i = 0; i < 6; ++i) bypass.push_back(false);
  for (int32_t i = 0; i < 85; ++i) bypass.push_back(true);
  for (int32_t i = 0; i < 20; ++i) bypass.push_back(i < 10);
  for (int32_t i = 0; i < 6; ++i) bypass.push_back(false);

  ZTransportInfo transport;
  transport.Tempo = 120.0;
  transport.TransportFlags = ZTransportInfo::kPlaying;
  int32_t shortBlocks = 0;
  for (int32_t b = 0; b < static_cast<int32_t>(bypass.size()); ++b) {
    transport.SamplePosition = static_cast<int64_t>(b) * kBlock;
    transport.PPQPosition = transport.SamplePosition * 2.0 / kRate;
    // A jump now and then: the child's transport copy flags it from its own
    // previous block, so a copy left stale would show in its flags.
    if (b % 50 == 49) transport.SamplePosition += 4800;
    const std::vector<float> a = shortRoad.Block(b, bypass[static_cast<size_t>(b)], transport);
    const std::vector<float> w = wholeRoad.Block(b, bypass[static_cast<size_t>(b)], transport);
    ASSERT_TRUE(SameBits(a, w)) << "block " << b;
    ASSERT_TRUE(SameBits(shortRoad.host.childOut, wholeRoad.host.childOut)) << "block " << b;
    ASSERT_EQ(shortRoad.child.processCalls, wholeRoad.child.processCalls) << "block " << b;
    ASSERT_EQ(shortRoad.child.BypassFade, wholeRoad.child.BypassFade) << "block " << b;
    ASSERT_EQ(shortRoad.child.BypassState, wholeRoad.child.BypassState) << "block " << b;
    ASSERT_EQ(shortRoad.child.PreviousBlockLength, wholeRoad.child.PreviousBlockLength) << "block " << b;
    ASSERT_EQ(shortRoad.child.Transport.SamplePosition, wholeRoad.child.Transport.SamplePosition) << "block " << b;
    ASSERT_EQ(shortRoad.child.Transport.TransportFlags, wholeRoad.child.Transport.TransportFlags) << "block " << b;
    const bool passed = shortRoad.host.passed.back();
    // Never while the fade runs, nor on the block that switches.
    if (passed) {
      EXPECT_TRUE(bypass[static_cast<size_t>(b)]) << "block " << b;
      EXPECT_TRUE(b > 0 && bypass[static_cast<size_t>(b - 1)]) << "block " << b;
      EXPECT_GE(shortRoad.child.BypassFade, 1.0f) << "block " << b;
      ++shortBlocks;
    }
  }
  // The settled stretches took it (the last two bypassed stretches join,
  // 95 blocks): without the fade every bypassed block but the switching
  // one; with it none until the fade has reached 1, which the fade's
  // 2400 samples (75 blocks) do in rounding only after a 76th.
  EXPECT_EQ(shortBlocks, k.smart ? (90 - 76) + (95 - 76) : 89 + 94);
}

INSTANTIATE_TEST_SUITE_P(Roads, ZChildBypassTest,
                         ::testing::Values(BypassCase{"InPlacePlain", true, false}, BypassCase{"InPlaceSmart", true, true},
                                           BypassCase{"SeparatePlain", false, false},
                                           BypassCase{"SeparateSmart", false, true}),
                         [](const ::testing::TestParamInfo<BypassCase>& info) { return info.param.name; });

}  // namespace

}  // namespace audio_plugin_child_bypass_test
