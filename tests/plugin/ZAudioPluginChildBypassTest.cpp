// A bypassed hosted module whose bypass has settled takes the bypass copy
// without the held block's road, and a processed one whose block needs
// none of the chain's other steps takes the plain chain. Two hosts run the
// same script of blocks:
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
#include "plugin/ZPlainChain.h"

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
  Pair(bool ownLocks, bool inPlace, bool smart, int32_t latency = 0, bool limiter = false, int32_t mode = 0) {
    host.ChildrenOwnLocks = ownLocks;
    host.AttachChild(child, false);
    host.child = &child;
    host.inPlace = inPlace;
    child.Settings.SmartBypass = smart ? 1 : 0;
    child.Settings.Limiter = limiter ? 1 : 0;
    child.latency = latency;
    host.Prepare(kRate, 2);
    child.Prepare(kRate, 2, mode);
    child.gain = 0.5f;
  }
  ~Pair() { child.Clear(); }

  // One host block of the script's signal (a tone, with a sample above the
  // output clamp's limit and a NaN in some blocks); the output's channels.
  std::vector<float> Block(int32_t index, bool bypass, const ZTransportInfo& transport, int32_t length = kBlock) {
    if (child.Bypass.IsOn() != bypass) child.SetBypass(bypass);
    ZRoadBuffers in(host, 1, length), out(host, 1, length);
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < length; ++i)
        in.At(0, c, i) = 0.8f * std::sin(0.05f * static_cast<float>(index * kBlock + i) + static_cast<float>(c));
    if (index % 7 == 3 && length > 9) {
      in.At(0, 0, 5) = 3.0e5f;
      in.At(0, 1, 9) = std::numeric_limits<float>::quiet_NaN();
    }
    // The child's predicate, read just before the block as its host reads
    // it (the host's block does not move the child's state before the call).
    host.childPassed = child.PassesChildBlock(in.Pointers(), out.Pointers());
    float** childIn = host.inPlace ? out.Pointers() : in.Pointers();
    plain = !host.childPassed && zplugin::ChainIsPlain(child, childIn, out.Pointers());
    host.ProcessHostBlock(in.Pointers(), out.Pointers(), length, &transport);
    std::vector<float> result = out.Channel(0, 0);
    result.insert(result.end(), out.Channel(0, 1).begin(), out.Channel(0, 1).end());
    return result;
  }

  ZBypassHost host;
  ZRoadPlugin child;
  bool plain = false;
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
    ASSERT_EQ(shortRoad.child.Rare.BypassState, wholeRoad.child.Rare.BypassState) << "block " << b;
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

struct PlainCase {
  const char* name;
  bool inPlace;
  bool smart;
  int32_t latency;
  bool limiter;
  int32_t channelMode = 0;  // the child's: 1 left only, 4 side first, 9 mid and silence
};

class ZChildPlainChainTest : public ::testing::TestWithParam<PlainCase> {};

// Blocks of 32 samples, of 1 and of 1500 (beyond the sub-block limit),
// notes queued inside blocks (before the block and by the block-start
// hook), processing resets asked for, a stretch with the difference
// audition, a bypass stretch and its release (with the smart fade: 75
// blocks of fade-in that the plain chain must leave to the whole one), a
// latency re-check counting down, a block whose processing throws, and a
// tone with a sample beyond the clamp (and the limiter); the child in a
// channel mode, whose blocks take the loop's whole road inside the plain
// chain.
TEST_P(ZChildPlainChainTest, ThePlainChainLeavesEveryBlockAndTheChildsStateAsTheWholeRoadDoes) {
  const PlainCase& k = GetParam();
  Pair plainRoad(false, k.inPlace, k.smart, k.latency, k.limiter, k.channelMode);
  Pair wholeRoad(true, k.inPlace, k.smart, k.latency, k.limiter, k.channelMode);
  ZTransportInfo transport;
  transport.Tempo = 120.0;
  transport.TransportFlags = ZTransportInfo::kPlaying;
  int32_t plainBlocks = 0;
  int32_t processedBlocks = 0;
  int64_t position = 0;
  for (int32_t b = 0; b < 240; ++b) {
    const bool bypass = b >= 30 && b < 40;
    const int32_t length = b % 13 == 5 ? 1500 : b % 11 == 4 ? 1 : kBlock;
    transport.SamplePosition = position;
    transport.PPQPosition = static_cast<double>(position) * 2.0 / kRate;
    position += length;
    for (Pair* pair : {&plainRoad, &wholeRoad}) {
      if (b % 9 == 2) QueueNote(pair->child, std::min(7, length - 1), static_cast<uint8_t>(40 + b % 40));
      if (b % 40 == 20) pair->child.LatencyRecheckCountdown.store(50);
      pair->child.throwInProcessing = b == 17;
      pair->child.queueInHook = b % 17 == 8;
      if (b % 23 == 11) pair->child.RequestProcessingReset();
      pair->child.Settings.AuditionDifference = b >= 60 && b < 66 ? 1 : 0;
    }
    const int32_t callsBefore = plainRoad.child.processCalls;
    const std::vector<float> a = plainRoad.Block(b, bypass, transport, length);
    const std::vector<float> w = wholeRoad.Block(b, bypass, transport, length);
    if (plainRoad.child.processCalls != callsBefore) ++processedBlocks;
    ASSERT_TRUE(SameBits(a, w)) << "block " << b;
    ASSERT_TRUE(SameBits(plainRoad.host.childOut, wholeRoad.host.childOut)) << "block " << b;
    const ZRoadPlugin& p = plainRoad.child;
    const ZRoadPlugin& q = wholeRoad.child;
    ASSERT_EQ(p.processCalls, q.processCalls) << "block " << b;
    ASSERT_EQ(p.subBlocks, q.subBlocks) << "block " << b;
    ASSERT_EQ(p.hookCalls, q.hookCalls) << "block " << b;
    ASSERT_EQ(p.resets, q.resets) << "block " << b;
    ASSERT_EQ(p.notes.size(), q.notes.size()) << "block " << b;
    for (size_t i = 0; i < p.notes.size(); ++i) {
      ASSERT_EQ(p.notes[i].position, q.notes[i].position) << "block " << b;
      ASSERT_EQ(p.notes[i].number, q.notes[i].number) << "block " << b;
    }
    ASSERT_EQ(p.BypassFade, q.BypassFade) << "block " << b;
    ASSERT_EQ(p.Rare.BypassState, q.Rare.BypassState) << "block " << b;
    ASSERT_EQ(p.PreviousBlockLength, q.PreviousBlockLength) << "block " << b;
    ASSERT_EQ(p.Transport.SamplePosition, q.Transport.SamplePosition) << "block " << b;
    ASSERT_EQ(p.Transport.TransportFlags, q.Transport.TransportFlags) << "block " << b;
    ASSERT_EQ(p.LatencyRecheckCountdown.load(), q.LatencyRecheckCountdown.load()) << "block " << b;
    ASSERT_EQ(p.LatencyLinesMoved.load(), q.LatencyLinesMoved.load()) << "block " << b;
    ASSERT_EQ(p.Loop.PublishedWritten.load(), q.Loop.PublishedWritten.load()) << "block " << b;
    if (plainRoad.plain) {
      EXPECT_FALSE(bypass) << "block " << b;
      EXPECT_FALSE(k.inPlace) << "block " << b;
      ++plainBlocks;
    }
  }
  // A class with a block-start hook of its own has it run on every block
  // that reaches its processing, on either road (a block beyond the host's
  // piece length runs as two, each with its hook).
  EXPECT_GE(plainRoad.child.hookCalls, processedBlocks);
  EXPECT_GT(processedBlocks, 200);
  // Out of place, every processed block but those of the re-check's count
  // and, with the smart bypass, of the fade-in after the release.
  if (k.inPlace)
    EXPECT_EQ(plainBlocks, 0);
  else
    EXPECT_GT(plainBlocks, k.smart ? 100 : 180);
}

INSTANTIATE_TEST_SUITE_P(Roads, ZChildPlainChainTest,
                         ::testing::Values(PlainCase{"Separate", false, false, 0, false},
                                           PlainCase{"SeparateSmartWithLatency", false, true, 24, false},
                                           PlainCase{"SeparateLimited", false, false, 0, true},
                                           PlainCase{"InPlace", true, false, 0, false},
                                           PlainCase{"SeparateLeftMode", false, false, 0, false, 1},
                                           PlainCase{"SeparateSideFirstWithLatency", false, true, 24, false, 4},
                                           PlainCase{"SeparateMidZeroMode", false, false, 0, true, 9},
                                           PlainCase{"InPlaceSideFirst", true, false, 0, false, 4}),
                         [](const ::testing::TestParamInfo<PlainCase>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(Roads, ZChildBypassTest,
                         ::testing::Values(BypassCase{"InPlacePlain", true, false}, BypassCase{"InPlaceSmart", true, true},
                                           BypassCase{"SeparatePlain", false, false},
                                           BypassCase{"SeparateSmart", false, true}),
                         [](const ::testing::TestParamInfo<BypassCase>& info) { return info.param.name; });

}  // namespace

}  // namespace audio_plugin_child_bypass_test
