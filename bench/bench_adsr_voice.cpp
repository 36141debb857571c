// The envelope voice step with its modulation against the curve evaluation
// it is built on: both walk the same compiled curve at 48 kHz with the
// curve's cursor, so the difference is the step's own work (states, hold,
// the table read and the phase). The step is meant to stay within twice
// the bare evaluation; compare the two in one run.
#include <benchmark/benchmark.h>

#include <vector>

#include "dsp/envelope/ZEnvelope.h"
#include "dsp/envelope/ZEnvelopeCurve.h"
#include "modulation/ZADSR.h"

namespace {

constexpr int32_t kSteps = 4800;  // 100 ms at 48 kHz
constexpr double kDt = 1.0 / 48000.0;

// Attack, decay and a long sustain approach of eight straight segments.
void BuildAdsr(ZEnvelope& envelope) {
  envelope.MaxX = 2.0;
  const double points[][2] = {{0.0, 0.0},   {0.01, 1.0},  {0.02, 0.8},  {0.04, 0.9}, {0.06, 0.6},
                              {0.08, 0.7},  {0.1, 0.65},  {1.0, 0.5},   {1.5, 0.0}};
  for (const auto& p : points) envelope.AddPoint(ZEnvelopePoint(p[0], p[1], 0.0));
  envelope.Changed();
}

void BM_CurveEvaluate(benchmark::State& state) {
  ZEnvelope envelope;
  BuildAdsr(envelope);
  ZEnvelopeCurve curve;
  curve.Compile(envelope, false, true);
  for (auto _ : state) {
    double sum = 0.0;
    double x = 0.0;
    for (int32_t i = 0; i < kSteps; ++i, x += kDt) sum += curve.Evaluate(x);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_CurveEvaluate);

void BM_AdvanceModulated(benchmark::State& state) {
  ZEnvelope envelope;
  BuildAdsr(envelope);
  std::vector<float> table(ZADSRVoiceOwner::kTableSize + 1);
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<float>(i % 97) / 97.0f;
  ZADSRVoiceOwner owner;
  owner.TremoloInDecayStage = true;
  owner.TremoloInReleaseStage = true;
  owner.Table = table.data();
  ZADSRVoice voice;
  voice.Curve.Compile(envelope, false, true);
  voice.DecayEnd = 1.0;
  voice.ReleaseStart = 1.0;
  voice.TremoloActive = state.range(0) != 0;
  voice.TremoloStep = 5.3;
  voice.TremoloDepth = 0.2;
  voice.FadeInStep = 4.0;
  voice.NoteOffPending = true;
  for (auto _ : state) {
    voice.Position = 0.0;
    voice.ReleaseCountdown = 10.0;
    double sum = 0.0;
    for (int32_t i = 0; i < kSteps; ++i) sum += ZADSR::Advance(owner, voice, kDt);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_AdvanceModulated)->Arg(1)->Arg(0);

}  // namespace
