// The saturation module renders the same audio whichever kernel build the
// processor level picks: every mode at the SSE level (7) against the AVX2
// (8) and AVX-512 (9) levels, each where the processor runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "dsp/kernels/ZCpuFeatureLevel.h"
#include "dsp/kernels/ZVectorKernelTable.h"
#include "modules/saturation/ZDriveStage.h"
#include "tests/modules/ZModuleTestSupport.h"
#include "tests/support/ZSignal.h"

namespace drive_stage_levels_test {

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 480;
constexpr int32_t kBlocks = 12;

// While it lives the kernel slots choose their builds for `level`; the
// detected level and fresh choices return after it.
class KernelLevel {
 public:
  explicit KernelLevel(int32_t level) {
    ForceCpuFeatureLevel(level);
    zkernel::ResetAllKernelSlots();
  }
  ~KernelLevel() {
    ForceCpuFeatureLevel(-1);
    zkernel::ResetAllKernelSlots();
  }
  KernelLevel(const KernelLevel&) = delete;
  KernelLevel& operator=(const KernelLevel&) = delete;
};

// Two tones and a little noise peaking near 2: across the knee, full scale
// and the folds, with slow and fast stretches.
std::vector<float> Signal() {
  const int64_t n = static_cast<int64_t>(kBlock) * kBlocks;
  std::vector<float> x = testsupport::Sine(n, 110.0, kRate, 1.5);
  const std::vector<float> high = testsupport::Sine(n, 3100.0, kRate, 0.4);
  const std::vector<float> noise = testsupport::Noise(n, 65u, 0.05);
  for (int64_t i = 0; i < n; ++i) x[i] += high[i] + noise[i];
  return x;
}

// The module made at the level in force, with a mode and threshold, even
// harmonics and a dry/wet of 80 % (so the output stages' fused and unfused
// roundings show), the signal run through both channels block by block; channel 0 collected.
std::vector<float> Render(int32_t mode, double threshold, const std::vector<float>& signal) {
  std::unique_ptr<ZDriveStage> module = moduletest::Make<ZDriveStage>(kRate, 2);
  module->Mode.SetNormalized(module->Mode.Value().PositionOf(mode));
  moduletest::Jump(module->Threshold, threshold);
  moduletest::Jump(module->EvenHarmonics, 0.3);
  moduletest::Jump(module->DryWet, 0.8);
  module->Antialiasing.SetNormalized(1.0);
  module->Antialiasing.SetProcessingNormalized(1.0);
  module->Setup();
  moduletest::Buffers in(*module, 1, kBlock), out(*module, 1, kBlock);
  std::vector<float> output;
  for (int32_t b = 0; b < kBlocks; ++b) {
    const std::vector<float> part(signal.begin() + b * kBlock, signal.begin() + (b + 1) * kBlock);
    for (int32_t c = 0; c < 2; ++c) in.Set(c, part);
    moduletest::Run(*module, in, out);
    output.insert(output.end(), out.Data(0), out.Data(0) + kBlock);
  }
  return output;
}

// Threshold 0.5 (the waveshaper's knee at 0.25, the threshold forms), and
// 0 with antialiasing (the antiderivative forms of modes 0 to 6, the
// plain and folded forms of 7 and 8): each wide level's output within
// -100 dB of the SSE level's, as residual power against the output's.
TEST(SaturationLevels, EveryModeRendersTheSameAudioAtEachLevel) {
  const int32_t processor = ZCpuFeatures::Current().Level();
  if (processor < 8) GTEST_SKIP() << "processor level " << processor << ": only the SSE build runs";
  const std::vector<float> signal = Signal();
  for (const double threshold : {0.5, 0.0}) {
    for (int32_t mode = 0; mode <= 8; ++mode) {
      std::vector<float> reference;
      {
        KernelLevel sse(7);
        reference = Render(mode, threshold, signal);
      }
      const double power = testsupport::Rms(reference.data(), static_cast<int64_t>(reference.size()));
      ASSERT_GT(power, 0.1) << "mode " << mode;
      for (const int32_t level : {8, 9}) {
        if (level > processor) {
          std::printf("level %d not run: processor level %d\n", level, processor);
          continue;
        }
        KernelLevel wide(level);
        const std::vector<float> output = Render(mode, threshold, signal);
        ASSERT_EQ(output.size(), reference.size());
        std::vector<float> residual(output.size());
        for (size_t i = 0; i < output.size(); ++i) residual[i] = output[i] - reference[i];
        const double rms = testsupport::Rms(residual.data(), static_cast<int64_t>(residual.size()));
        const double decibels = 20.0 * std::log10(std::max(rms, 1e-30) / power);
        std::printf("mode %d threshold %.1f level %d: residual %.1f dB\n", mode, threshold, level, decibels);
        EXPECT_LT(decibels, -100.0) << "mode " << mode << " threshold " << threshold << " level " << level;
      }
    }
  }
}

}  // namespace
}  // namespace drive_stage_levels_test
