// A real modulator (ZLFO) with ArpReset, linked to the test plug-in's Gain,
// under the arpeggiator: measured on the audio (input 1.0, so the output is
// the gain of each 32-sample sub-block), its sine restarts from the
// trigger's phase at every step 0. The arpeggiator runs after the
// modulators in the block preparation, so the restarted curve starts at the
// first sub-block after the one that holds step 0, to the sample.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "modulation/ZLFO.h"
#include "params/multi/ZParameterLink.h"
#include "tests/arp/ZArpTestRig.h"

namespace zarp_modulator_reset_test {

using namespace zarptest;

constexpr int32_t kSubBlock = 32;
constexpr double kHz = 5.0;  // 9600 samples a cycle
constexpr int64_t kPattern = 4 * 1500;  // four steps of Rate item 8 at 120 bpm

// The rig's real modulator, on, at kHz, linked to Gain over its whole range.
ZLFO& LinkedModulator(Rig& rig, bool arpReset, double phase) {
  ZLFO& lfo = static_cast<ZLFO&>(*rig.plugin.ModulatorList[0]);
  const double n = lfo.Frequency.Value().ToNormalized(kHz);
  lfo.Frequency.SetNormalized(n);
  lfo.Frequency.SetProcessingNormalized(n);
  lfo.ArpReset = arpReset ? 1 : 0;
  lfo.ZMIDITrigger::Phase = phase;
  auto link = std::make_unique<ZParameterLink>(&rig.plugin);
  link->TargetIndex = rig.plugin.FindRowOfParameter(&rig.plugin.Gain);
  lfo.Links().push_back(std::move(link));
  lfo.AttachLinks();
  lfo.Enabled.SetNormalized(1.0);
  return lfo;
}

// The gain the sine gives `samples` after a restart from `phase`.
double GainAfter(double phase, int64_t samples) {
  return (std::sin(2.0 * std::numbers::pi * (phase + kHz * static_cast<double>(samples) / kRate)) + 1.0) / 2.0;
}

// How many of the pattern starts (step 0 at 4 + 6000 k) are followed by the
// restarted curve: the gain of the 40 sub-blocks from the first sub-block
// after step 0 on is the sine from `phase`, each within 5e-5 (a curve one
// sample early or late is 3.3e-4 off at these phases).
int32_t RestartsHeard(bool arpReset, double phase) {
  Rig rig(true);
  rig.On(8);
  Rig::SetInt(rig.Arp().Steps, 4);
  LinkedModulator(rig, arpReset, phase);
  std::vector<float> gain;
  rig.Block({NoteOn(60)});
  for (int32_t b = 0; b < 140; ++b) {
    gain.insert(gain.end(), rig.out[0].begin(), rig.out[0].end());
    rig.Block();
  }
  int32_t heard = 0;
  for (int64_t k = 0; k < 11; ++k) {
    const int64_t step0 = 4 + kPattern * k;
    const int64_t origin = (step0 / kSubBlock + 1) * kSubBlock;
    bool restarted = true;
    for (int64_t m = 0; m < 40; ++m) {
      const int64_t at = origin + kSubBlock * m;
      if (std::fabs(gain[static_cast<size_t>(at)] - GainAfter(phase, at - origin)) > 5e-5) restarted = false;
    }
    heard += restarted ? 1 : 0;
  }
  return heard;
}

TEST(ZArpModulatorReset, AModulatorWithArpResetRestartsItsCurveFromTheTriggersPhaseAtEveryStepZero) {
  struct Case {
    bool arpReset;
    double phase;
    int32_t restarts;  // of 11 pattern starts
  };
  // Without ArpReset the 5 Hz curve runs on from the set-up: 6000 samples
  // are 0.625 of its cycle, and no pattern start meets it.
  const Case cases[] = {{true, 0.0, 11}, {true, 0.5, 11}, {false, 0.0, 0}, {false, 0.5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ArpReset " << c.arpReset << " phase " << c.phase);
    EXPECT_EQ(RestartsHeard(c.arpReset, c.phase), c.restarts);
  }
}

}  // namespace zarp_modulator_reset_test
