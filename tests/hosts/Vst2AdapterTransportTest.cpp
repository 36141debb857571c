// The host's VST2 time information as the plug-in's transport record sees
// it: what counts as given, the rounding of sample and bar positions, and
// the offline rules.
#include <gtest/gtest.h>

#include <cstdint>

#include "hosts/vst2/ZVst2Transport.h"

namespace vst2_adapter_transport_test {

namespace {

using namespace vst2;

// The playing flag is not part of this set, so a time built from it alone describes a stopped
// host.
constexpr VstInt32 kAllValid = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;

// Zero initialisation leaves both cycle positions equal, which counts as no cycle. The 4/4
// signature is always stored; whether it counts as given depends on the flags passed in.
VstTimeInfo HostTime(double samplePos, double ppq, double tempo, double bar, VstInt32 flags) {
  VstTimeInfo t{};
  t.samplePos = samplePos;
  t.sampleRate = 48000.0;
  t.ppqPos = ppq;
  t.tempo = tempo;
  t.barStartPos = bar;
  t.timeSigNumerator = 4;
  t.timeSigDenominator = 4;
  t.flags = flags;
  return t;
}

// The order matters: the extra bit is set first, so both Reset and the fill have to leave it
// alone. Fields the fill does not set then show the state after Reset, which is -1 for positions
// and tempo.
ZTransportInfo Fill(const VstTimeInfo& host, bool offline) {
  ZTransportInfo t;
  t.TransportFlags = 0x80;  // an owner bit that must survive
  t.Reset();
  ZFillVst2Transport(host, offline, t);
  return t;
}

TEST(Vst2AdapterTransport, PlayingHostFillsEveryGivenField) {
  VstTimeInfo host = HostTime(96000.4, 8.25, 120.0, 8.0, kAllValid | kVstTransportPlaying);
  // No cycle flag is passed along, so the positions themselves must be enough for the cycle to be
  // taken over.
  host.cycleStartPos = 4.0;
  host.cycleEndPos = 12.0;
  const ZTransportInfo t = Fill(host, false);
  EXPECT_EQ(t.SamplePosition, 96000);
  EXPECT_DOUBLE_EQ(t.PPQPosition, 8.25);
  EXPECT_DOUBLE_EQ(t.Tempo, 120.0);
  EXPECT_DOUBLE_EQ(t.BarStartPPQ, 8.0);
  EXPECT_EQ(t.TimeSigNumerator, 4);
  EXPECT_DOUBLE_EQ(t.CycleStartPPQ, 4.0);
  EXPECT_DOUBLE_EQ(t.CycleEndPPQ, 12.0);
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_EQ(t.TransportFlags & 0x80, 0x80);
}

// The host record holds plausible values here, so only the missing flags can keep them out.
TEST(Vst2AdapterTransport, ValuesWithoutTheirFlagStayNotGiven) {
  const ZTransportInfo t = Fill(HostTime(100.0, 8.0, 120.0, 8.0, 0), false);
  EXPECT_EQ(t.SamplePosition, 100);  // the sample position needs no flag
  EXPECT_EQ(t.PPQPosition, -1.0);
  EXPECT_EQ(t.Tempo, -1.0);
  EXPECT_EQ(t.BarStartPPQ, -1.0);
  EXPECT_FALSE(t.IsPlaying());
}

// The limit itself is excluded: 1.0 is dropped although its flag is set, and 1.01 is taken
// unchanged.
TEST(Vst2AdapterTransport, TempoOfOneOrLessIsNotATempo) {
  EXPECT_EQ(Fill(HostTime(0, 0, 1.0, 0, kVstTempoValid), false).Tempo, -1.0);
  EXPECT_EQ(Fill(HostTime(0, 0, 1.01, 0, kVstTempoValid), false).Tempo, 1.01);
}

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. 1e30 does not fit into 64 bits
// and becomes -1, "not given"; converting such a double to an integer is undefined in C++, so the
// range has to be checked first.
TEST(Vst2AdapterTransport, SamplePositionRoundsHalfwayToEven) {
  struct Case {
    double host;
    int64_t expected;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-0.5, 0}, {1e30, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(Fill(HostTime(c.host, 0, 0, 0, 0), false).SamplePosition, c.expected) << c.host;
  }
}

TEST(Vst2AdapterTransport, BarStartRoundsToTheDenominatorStep) {
  struct Case {
    int32_t numerator, denominator;
    double host, expected;
  } cases[] = {
      {6, 8, 3.2, 3.0}, {6, 8, 3.3, 3.5}, {4, 4, 3.2, 3.0}, {4, 4, 3.6, 4.0}, {7, 16, 3.3, 3.25},
      {3, 2, 3.6, 4.0},  // a half-note denominator still rounds to whole quarters
  };
  for (const Case& c : cases) {
    VstTimeInfo host = HostTime(0, 0, 0, c.host, kVstBarsValid | kVstTimeSigValid);
    host.timeSigNumerator = c.numerator;
    host.timeSigDenominator = c.denominator;
    const ZTransportInfo t = Fill(host, false);
    EXPECT_DOUBLE_EQ(t.BarStartPPQ, c.expected) << c.numerator << "/" << c.denominator << " at " << c.host;
    EXPECT_EQ(t.TimeSigDenominator, c.denominator);
  }
}

// An unusable numerator discards the whole signature, including its denominator. The bar start
// shows it: 3.3 rounds to 3.0 in quarter steps, whereas eighth steps would have given 3.5.
TEST(Vst2AdapterTransport, ZeroNumeratorKeepsFourFour) {
  VstTimeInfo host = HostTime(0, 0, 0, 3.3, kVstBarsValid | kVstTimeSigValid);
  host.timeSigNumerator = 0;
  host.timeSigDenominator = 8;
  const ZTransportInfo t = Fill(host, false);
  EXPECT_EQ(t.TimeSigNumerator, 4);
  EXPECT_EQ(t.TimeSigDenominator, 4);
  EXPECT_DOUBLE_EQ(t.BarStartPPQ, 3.0);
}

TEST(Vst2AdapterTransport, EmptyCycleIsNoCycle) {
  VstTimeInfo host = HostTime(0, 0, 0, 0, 0);
  host.cycleStartPos = 4.0;
  host.cycleEndPos = 4.0;
  EXPECT_EQ(Fill(host, false).CycleStartPPQ, -1.0);
  // The comparison has no tolerance: an end later by a billionth of a quarter already makes a
  // cycle.
  host.cycleEndPos = 4.0 + 1e-9;
  EXPECT_EQ(Fill(host, false).CycleEndPPQ, 4.0 + 1e-9);
}

TEST(Vst2AdapterTransport, OfflineRenderFromTheStartPlaysWithoutPositions) {
  // The host does not set its playing flag here, yet an offline render counts as playing. Only the
  // positions are withheld at the start; the tempo is still taken over.
  const ZTransportInfo start = Fill(HostTime(0.0, 0.0, 120.0, 0.0, kAllValid), true);
  EXPECT_EQ(start.SamplePosition, -1);
  EXPECT_EQ(start.PPQPosition, -1.0);
  EXPECT_TRUE(start.IsPlaying());
  EXPECT_DOUBLE_EQ(start.Tempo, 120.0);

  // Past the start, offline positions are kept. The numbers agree: 4800 samples at 48000 Hz are
  // 0.1 s, which is 0.2 quarters at 120 BPM.
  const ZTransportInfo later = Fill(HostTime(4800.0, 0.2, 120.0, 0.0, kAllValid), true);
  EXPECT_EQ(later.SamplePosition, 4800);
  EXPECT_DOUBLE_EQ(later.PPQPosition, 0.2);

  // The same start while playing in real time keeps its positions.
  const ZTransportInfo live = Fill(HostTime(0.0, 0.0, 120.0, 0.0, kAllValid), false);
  // Zero is a real position here, distinct from the -1 of "not given". Without offline mode the
  // missing playing flag means stopped.
  EXPECT_EQ(live.SamplePosition, 0);
  EXPECT_EQ(live.PPQPosition, 0.0);
  EXPECT_FALSE(live.IsPlaying());
}

}  // namespace

}  // namespace vst2_adapter_transport_test
