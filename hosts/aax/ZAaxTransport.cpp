#include "hosts/aax/ZAaxTransport.h"

#include <cstdint>

#include "hosts/aax/AaxConstants.h"

namespace {

constexpr double kQuartersPerTick = 1.0 / static_cast<double>(aax::kTicksPerQuarter);

// Truncation toward zero into 32 bits; a position beyond that range (or
// not a number) is held at its end rather than left undefined.
int32_t TruncateToInt32(double value) {
  if (!(value > -2147483648.0)) return INT32_MIN;
  if (!(value < 2147483647.0)) return INT32_MAX;
  return static_cast<int32_t>(value);
}

}  // namespace

void ZFillAaxTransport(const aax::HostTransport& host, ZTransportInfo& t) {
  t.Reset();
  int64_t sample = -1;
  if (host.GetSampleLocation(&sample) == aax::kResultOk) t.SamplePosition = sample;

  double tempo = -1.0;
  if (host.GetTempo(&tempo) == aax::kResultOk) t.Tempo = tempo;

  int64_t ticks = 0;
  const bool haveTicks = host.GetTickPosition(&ticks) == aax::kResultOk;

  int32_t numerator = 4;
  int32_t denominator = 4;
  if (host.GetMeter(&numerator, &denominator) != aax::kResultOk || numerator < 1 || denominator < 1) {
    numerator = 4;
    denominator = 4;
  }
  t.TimeSigNumerator = numerator;
  t.TimeSigDenominator = denominator;

  if (haveTicks) {
    t.PPQPosition = static_cast<double>(ticks) * kQuartersPerTick;
    const int32_t whole = TruncateToInt32(t.PPQPosition);
    // The remainder keeps the sign of the dividend, as the bar rule wants.
    t.BarStartPPQ = static_cast<double>(static_cast<int64_t>(whole) - whole % numerator);
  }

  bool looping = false;
  int64_t loopStart = 0;
  int64_t loopEnd = 0;
  if (host.GetLoopPosition(&looping, &loopStart, &loopEnd) == aax::kResultOk && looping) {
    t.CycleStartPPQ = static_cast<double>(loopStart) * kQuartersPerTick;
    t.CycleEndPPQ = static_cast<double>(loopEnd) * kQuartersPerTick;
  }

  bool playing = false;
  if (host.IsPlaying(&playing) == aax::kResultOk && playing) t.TransportFlags |= ZTransportInfo::kPlaying;
}
