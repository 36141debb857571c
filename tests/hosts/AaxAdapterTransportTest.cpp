// The AAX host's transport as the plug-in's transport record: ticks to
// quarter notes, bar starts from the truncated position and the meter,
// and the fields that stay not given.
#include <gtest/gtest.h>

#include <cstdint>

#include "AaxTestHost.h"
#include "hosts/aax/AaxConstants.h"
#include "hosts/aax/ZAaxTransport.h"

namespace aax_adapter_transport_test {

namespace {

using namespace aaxtest;

ZTransportInfo Read(const TestTransport& host) {
  aax::HostTransport handle;
  handle.Bind(const_cast<TestTransport*>(&host));
  ZTransportInfo t;
  t.TransportFlags = 0xF0 | ZTransportInfo::kPositionJumped;  // stale bits
  ZFillAaxTransport(handle, t);
  return t;
}

int64_t Ticks(double quarters) { return static_cast<int64_t>(quarters * static_cast<double>(aax::kTicksPerQuarter)); }

TEST(AaxAdapterTransport, TicksBecomeQuarterNotesAndBars) {
  struct Case {
    double quarters;
    int32_t numerator, denominator;
    double barStart;
    int32_t numeratorSeen;
  } cases[] = {
      {6.5, 4, 4, 4.0, 4},
      {6.5, 3, 4, 6.0, 3},
      {6.5, 0, 8, 4.0, 4},  // a meter of 0/8 is no meter
      {-1.5, 4, 4, 0.0, 4},  // truncation toward zero, remainder with t's sign
      {-5.5, 4, 4, -4.0, 4},
      {0.0, 7, 8, 0.0, 7},
  };
  for (const Case& c : cases) {
    TestTransport host;
    host.ticks = Ticks(c.quarters);
    host.numerator = c.numerator;
    host.denominator = c.denominator;
    const ZTransportInfo t = Read(host);
    EXPECT_DOUBLE_EQ(t.PPQPosition, c.quarters);
    EXPECT_DOUBLE_EQ(t.BarStartPPQ, c.barStart) << c.quarters << " in " << c.numerator << "/" << c.denominator;
    EXPECT_EQ(t.TimeSigNumerator, c.numeratorSeen);
    EXPECT_EQ(t.TimeSigDenominator, c.numerator < 1 ? 4 : c.denominator);
  }
}

TEST(AaxAdapterTransport, LoopAndPlayStateComeFromTheHost) {
  TestTransport host;
  host.tempo = 97.0;
  host.sample = 123456;
  host.playing = true;
  host.looping = true;
  host.loopStart = Ticks(2.0);
  host.loopEnd = Ticks(10.5);
  const ZTransportInfo t = Read(host);
  EXPECT_DOUBLE_EQ(t.Tempo, 97.0);
  EXPECT_EQ(t.SamplePosition, 123456);
  EXPECT_DOUBLE_EQ(t.CycleStartPPQ, 2.0);
  EXPECT_DOUBLE_EQ(t.CycleEndPPQ, 10.5);
  EXPECT_EQ(t.TransportFlags, 0xF0 | ZTransportInfo::kPlaying);
}

TEST(AaxAdapterTransport, FailedQueriesLeaveTheirFieldsNotGiven) {
  TestTransport host;
  host.failSampleLocation = true;
  host.loopStart = Ticks(2.0);
  host.loopEnd = Ticks(4.0);  // set, but looping is off
  const ZTransportInfo t = Read(host);
  EXPECT_EQ(t.SamplePosition, -1);
  EXPECT_EQ(t.CycleStartPPQ, -1.0);
  EXPECT_EQ(t.CycleEndPPQ, -1.0);
  EXPECT_FALSE(t.IsPlaying());

  aax::HostTransport unbound;
  ZTransportInfo none;
  ZFillAaxTransport(unbound, none);
  EXPECT_EQ(none.Tempo, -1.0);
  EXPECT_EQ(none.PPQPosition, -1.0);
  EXPECT_EQ(none.BarStartPPQ, -1.0);
  EXPECT_EQ(none.TimeSigNumerator, 4);
}

}  // namespace

}  // namespace aax_adapter_transport_test
