/*
 * Copies VST2 time fields into the transport record where the host's flags or the values
 * themselves qualify them, and leaves the other fields as the caller reset them. The time
 * signature has to come before the bar start, whose rounding uses the record's denominator.
 */
#include "hosts/vst2/ZVst2Transport.h"

#include <cmath>

namespace {

constexpr double kPositionEpsilon = 1e-10;

// The default rounding mode rounds ties to even. A host value outside the
// 64-bit range (or not a number) is no position at all.
bool RoundToInt64(double value, int64_t& out) {
  // Comparisons with NaN are false, so the negated test rejects it as well. 9.0e18 lies below
  // 2^63, so the cast cannot overflow.
  if (!(std::fabs(value) < 9.0e18)) return false;
  out = static_cast<int64_t>(std::nearbyint(value));
  return true;
}

}  // namespace

void ZFillVst2Transport(const vst2::VstTimeInfo& host, bool offline, ZTransportInfo& t) {
  const int32_t flags = host.flags;
  if (!(offline && host.samplePos <= kPositionEpsilon)) {
    int64_t sample = 0;
    if (RoundToInt64(host.samplePos, sample)) t.SamplePosition = sample;
  }
  if ((flags & vst2::kVstTempoValid) != 0 && host.tempo > 1.0) t.Tempo = host.tempo;
  if ((flags & vst2::kVstPpqPosValid) != 0 && !(offline && host.ppqPos <= kPositionEpsilon)) {
    t.PPQPosition = host.ppqPos;
  }
  if ((flags & vst2::kVstTimeSigValid) != 0 && host.timeSigNumerator != 0) {
    t.TimeSigNumerator = host.timeSigNumerator;
    t.TimeSigDenominator = host.timeSigDenominator;
  }
  if ((flags & vst2::kVstBarsValid) != 0) {
    // q is the number of denominator steps per quarter note. In 6/8 it is 2, so 2.9999 becomes
    // nearbyint(5.9998) / 2 = 3.0; a denominator of 2 would give 0 and is raised to 1.
    int32_t q = t.TimeSigDenominator / 4;
    if (q < 1) q = 1;
    t.BarStartPPQ = std::nearbyint(host.barStartPos * q) / q;
  }
  if (host.cycleStartPos < host.cycleEndPos - kPositionEpsilon) {
    t.CycleStartPPQ = host.cycleStartPos;
    t.CycleEndPPQ = host.cycleEndPos;
  }
  if (offline || (flags & vst2::kVstTransportPlaying) != 0) t.TransportFlags |= ZTransportInfo::kPlaying;
}
