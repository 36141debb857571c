// The run list's note that a module's inputs are lanes other modules
// clamped lets a bypassed module's copy skip the clamp check. A host
// sample beyond the output limit, NaN or infinite that reaches such a copy
// by another road (a latency stage's delay of the host input left in a
// half whose writer skipped its block while bypassed) must still be
// clamped there: the same chain with the note cleared on every entry (each
// copy clamps, as before the note) gives the same bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "ZModularHostSupport.h"

namespace modular_inputs_clamped_test {

namespace {

constexpr int32_t kBlock = 256;
constexpr int32_t kBlocks = 8;

// Lane 1: a muted delay module (512 samples), so the latency stage delays
// the host input into lane 0. Lane 0: a unity gain reading that delay; a
// gain that skips its blocks while bypassed (DWB), which leaves the delayed
// host input in the half it is recorded as writing; the module under test,
// bypassed; a gain of 0.5, so a clamp taken
// before it differs from the host's final one.
std::vector<float> RunChain(bool noted, bool skipping, float bad) {
  auto host = std::make_unique<ZTestModularHost>();
  PrepareHost(*host);
  ZModuleSlot& delayed = *host->SetProcessor({1, 0}, host->Delay(), false);
  delayed.Mute = 1;
  host->PutGain(0, 1, 1.0f);
  ZModuleSlot& skipped = host->PutGain(0, 2, 1.0f);
  skipped.SkipWhenBypassed = skipping ? 1 : 0;
  skipped.Module->Bypass.SetNormalized(1.0);
  ZModuleSlot& copy = host->PutGain(0, 3, 1.0f);
  copy.Module->Settings.SmartBypass = 0;  // the bypass copy from the first block, no fade
  copy.Module->Bypass.SetNormalized(1.0);
  host->PutGain(0, 4, 0.5f);
  host->BuildRunList(true);
  EXPECT_EQ(host->GetLatency(), 512);
  // The copy keeps the cut where the half it reads is clamped every block.
  if (noted) {
    EXPECT_EQ(host->RunListEntry(3).InputsClamped, !skipping);
  }
  // The reference: no entry is noted, so every copy runs its clamp check.
  if (!noted)
    for (int32_t i = 0; i < host->RunListLength(); ++i)
      const_cast<ZAudioPluginModular::Processor&>(host->RunListEntry(i)).InputsClamped = false;

  const int32_t total = kBlock * kBlocks;
  std::vector<float> inputs[2] = {testsupport::Noise(total, 1, 0.5), testsupport::Noise(total, 2, 0.5)};
  for (int32_t i = 0; i < total; i += 97) inputs[0][static_cast<size_t>(i)] = bad, inputs[1][static_cast<size_t>(i + 5)] = -bad;
  std::vector<float> outputs[2] = {std::vector<float>(total), std::vector<float>(total)};
  const int32_t stride = host->BusChannelStride;
  std::vector<float*> in(static_cast<size_t>(stride), nullptr), out(static_cast<size_t>(stride), nullptr);
  for (int32_t b = 0; b < kBlocks; ++b) {
    for (int32_t k = 0; k < 2; ++k) {
      in[static_cast<size_t>(k)] = inputs[k].data() + b * kBlock;
      out[static_cast<size_t>(k)] = outputs[k].data() + b * kBlock;
    }
    host->ProcessHostBlock(in.data(), out.data(), kBlock, nullptr);
  }
  std::vector<float> both = outputs[0];
  both.insert(both.end(), outputs[1].begin(), outputs[1].end());
  return both;
}

TEST(ModularInputsClamped, AHostSampleLeftInASkippedHalfIsClampedByTheBypassCopy) {
  const float kBad[3] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1.0e6f};
  for (const bool skipping : {true, false})
    for (const float bad : kBad) {
      SCOPED_TRACE(testing::Message() << "skipping " << skipping << " sample " << bad);
      const std::vector<float> noted = RunChain(true, skipping, bad);
      const std::vector<float> clamped = RunChain(false, skipping, bad);
      int32_t differing = 0;
      for (size_t i = 0; i < noted.size(); ++i)
        differing += std::memcmp(&noted[i], &clamped[i], sizeof(float)) != 0 ? 1 : 0;
      EXPECT_EQ(differing, 0);
      // The bad samples reach the output (else the row shows nothing).
      EXPECT_NE(clamped, RunChain(false, skipping, 0.25f));
    }
}

}  // namespace

}  // namespace modular_inputs_clamped_test
