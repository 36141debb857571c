#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "plugin/ZMIDIProcessor.h"
#include "plugin/ZQueuedMIDIEvent.h"
#include "plugin/ZTransportInfo.h"

namespace transport_info_test {

namespace {

constexpr double kRate = 48000.0;

// The plug-in object's copy right after a set-up.
struct Copy {
  Copy() {
    processor.SampleRate = kRate;
    processor.ResetTransport();
  }
  // One host block through the copy, as the chain runs it.
  const ZTransportInfo& Block(const ZTransportInfo& host, int32_t length) {
    processor.UpdateTransportInfo(host, kRate);
    snapshot = processor.Transport;
    processor.PreviousBlockLength = length;
    return snapshot;
  }
  ZMIDIProcessor processor;
  ZTransportInfo snapshot;
};

ZTransportInfo HostRecord() {
  ZTransportInfo h;
  h.Reset();
  return h;
}

ZTransportInfo AtBeat(double ppq, uint8_t flags = 0) {
  ZTransportInfo h = HostRecord();
  h.PPQPosition = ppq;
  h.TransportFlags = flags;
  return h;
}

TEST(ZTransportInfoTest, ResetLeavesTheOwnersBits) {
  ZTransportInfo t;
  t.Tempo = 90;
  t.TimeSigNumerator = 7;
  t.TransportFlags = 0xFF;
  t.Reset();
  EXPECT_EQ(t.Tempo, -1.0);
  EXPECT_EQ(t.PPQPosition, -1.0);
  EXPECT_EQ(t.SamplePosition, -1);
  EXPECT_EQ(t.TimeSigNumerator, 4);
  EXPECT_EQ(t.TimeSigDenominator, 4);
  EXPECT_EQ(t.CycleStartPPQ, -1.0);
  EXPECT_EQ(t.TransportFlags, 0xF8);
}

TEST(ZTransportInfoTest, StandaloneProcessorStartsAt120FromBeatZero) {
  ZMIDIProcessor p;
  EXPECT_EQ(p.Transport.Tempo, 120.0);
  EXPECT_EQ(p.Transport.PPQPosition, 0.0);
  EXPECT_EQ(p.Transport.BarStartPPQ, 0.0);
  EXPECT_EQ(p.Transport.SamplePosition, -1);
  EXPECT_EQ(p.SampleRate, 48000.0);
}

TEST(ZTransportInfoTest, HostWithoutPositionsIsContinuedBlockByBlock) {
  Copy c;
  ZTransportInfo host = HostRecord();
  host.Tempo = 120.0;
  std::vector<int64_t> samples;
  std::vector<double> beats;
  for (int block = 0; block < 4; ++block) {
    const ZTransportInfo& t = c.Block(host, 512);
    samples.push_back(t.SamplePosition);
    beats.push_back(t.PPQPosition);
    // The block loop cuts the block into sub-blocks and moves the copy on;
    // the next copy still continues from where this block started.
    c.processor.AdvanceTransport(100);
    c.processor.AdvanceTransport(412);
  }
  const double perBlock = 120.0 * 512 / (60.0 * kRate);
  EXPECT_NEAR(perBlock, 0.0213333, 1e-7);
  for (int block = 0; block < 4; ++block) {
    EXPECT_EQ(samples[block], 512 * block);
    EXPECT_NEAR(beats[block], perBlock * block, 1e-12);
  }
  EXPECT_FALSE(c.snapshot.HasJumped());
}

TEST(ZTransportInfoTest, TempoDefaultsAndZeroTempo) {
  Copy c;
  const ZTransportInfo none = HostRecord();
  EXPECT_EQ(c.Block(none, 512).Tempo, 120.0);
  EXPECT_EQ(c.Block(none, 512).Tempo, 120.0);

  ZTransportInfo zero = HostRecord();
  zero.Tempo = 0.0;
  Copy d;
  const double first = d.Block(zero, 512).PPQPosition;
  const double second = d.Block(zero, 512).PPQPosition;
  EXPECT_EQ(d.snapshot.Tempo, 0.0);
  EXPECT_EQ(first, second);

  // A given tempo stays in force after the host stops giving one.
  ZTransportInfo ninety = HostRecord();
  ninety.Tempo = 90.0;
  Copy e;
  e.Block(ninety, 512);
  EXPECT_EQ(e.Block(none, 512).Tempo, 90.0);
}

TEST(ZTransportInfoTest, JumpsBetweenConsecutiveBlocks) {
  struct Case {
    double from, to;
    bool jump;
  };
  const Case cases[] = {
      {10.0, 12.0, false}, {10.0, 12.01, true}, {12.0, 9.0, true}, {12.0, 10.0, false}, {0.0, 0.5, false},
  };
  for (const Case& k : cases) {
    Copy c;
    c.Block(AtBeat(k.from), 512);
    EXPECT_EQ(c.Block(AtBeat(k.to), 512).HasJumped(), k.jump) << k.from << " -> " << k.to;
  }
  // The first block after a set-up at beat 0 is no jump (difference 1).
  Copy first;
  EXPECT_FALSE(first.Block(AtBeat(0.0), 512).HasJumped());
  Copy far;
  EXPECT_TRUE(far.Block(AtBeat(8.0), 512).HasJumped());
}

TEST(ZTransportInfoTest, BarStarts) {
  struct Case {
    double ppq;
    double hostBar;
    int32_t numerator;
    double bar;
    int32_t numeratorAfter;
  };
  const Case cases[] = {
      {7.5, -1.0, 3, 6.0, 3},  {7.5, -1.0, 0, 4.0, 4}, {9.7, -1.0, 4, 8.0, 4},
      {3.99, -1.0, 4, 0.0, 4}, {9.7, 6.5, 4, 6.5, 4},  {12.0, -1.0, 6, 12.0, 6},
  };
  for (const Case& k : cases) {
    Copy c;
    // A numerator of 0 from the host keeps the copy's own; the copy's own
    // is made 0 here to reach the fallback.
    c.processor.Transport.TimeSigNumerator = k.numerator;
    ZTransportInfo host = AtBeat(k.ppq);
    host.TimeSigNumerator = k.numerator;
    host.BarStartPPQ = k.hostBar;
    const ZTransportInfo& t = c.Block(host, 512);
    EXPECT_DOUBLE_EQ(t.BarStartPPQ, k.bar) << k.ppq << " in " << k.numerator;
    EXPECT_EQ(t.TimeSigNumerator, k.numeratorAfter);
  }
}

// The bar start a host leaves out, bit for bit the whole beat less its
// floating remainder: the sign of a zero, positions beyond 2^53 and beyond
// a 64-bit integer's reach, numerators that do and do not divide.
TEST(ZTransportInfoTest, BarStartsAreTheRemaindersToTheBit) {
  const double positions[] = {0.0, -0.0, 0.75, 3.0, 4.0, 4097.5, 0x1p53 + 2.0, 0x1p62 - 1024.0, 0x1p62, 1e19};
  const int32_t numerators[] = {1, 3, 4, 7, 13};
  for (const double ppq : positions)
    for (const int32_t numerator : numerators) {
      Copy c;
      ZTransportInfo host = AtBeat(ppq);
      host.TimeSigNumerator = numerator;
      const ZTransportInfo& t = c.Block(host, 512);
      const double beat = std::trunc(ppq);
      const double expected = beat - std::fmod(beat, static_cast<double>(numerator));
      EXPECT_EQ(std::bit_cast<uint64_t>(t.BarStartPPQ), std::bit_cast<uint64_t>(expected))
          << ppq << " in " << numerator << ": " << t.BarStartPPQ << " for " << expected;
    }
}

TEST(ZTransportInfoTest, TimeSignatureHalvesAreTakenIndependently) {
  Copy c;
  ZTransportInfo host = HostRecord();
  host.TimeSigNumerator = 7;
  host.TimeSigDenominator = 8;
  c.Block(host, 512);
  host.TimeSigNumerator = 5;
  host.TimeSigDenominator = 0;
  const ZTransportInfo& t = c.Block(host, 512);
  EXPECT_EQ(t.TimeSigNumerator, 5);
  EXPECT_EQ(t.TimeSigDenominator, 8);
}

TEST(ZTransportInfoTest, PlayStateAndHostFlags) {
  struct Case {
    uint8_t previousHostFlags;
    uint8_t hostFlags;
    uint8_t expected;
  };
  using F = ZTransportInfo;
  const Case cases[] = {
      {0, F::kPlaying, F::kPlaying | F::kPlayStateChanged},
      {F::kPlaying, F::kPlaying, F::kPlaying},
      {F::kPlaying, 0, F::kPlayStateChanged},
      {0, 0, 0},
      {0, F::kPositionJumped, F::kPositionJumped},
      {F::kPlaying, F::kPlaying | F::kPlayStateChanged, F::kPlaying | F::kPlayStateChanged},
  };
  // The same with every field given, as a hosting module hands its copy on
  // (the copy then takes the record whole) and a move beyond two beats.
  const auto record = [](double ppq, uint8_t flags, bool complete) {
    ZTransportInfo h = AtBeat(ppq, flags);
    if (complete) h.Tempo = 90.0, h.SamplePosition = 4800, h.BarStartPPQ = 0.0;
    return h;
  };
  for (const bool complete : {false, true}) {
    for (const Case& k : cases) {
      Copy c;
      c.Block(record(1.0, k.previousHostFlags, complete), 512);
      const ZTransportInfo& t = c.Block(record(1.0, k.hostFlags, complete), 512);
      EXPECT_EQ(t.TransportFlags & F::kTransportBits, k.expected)
          << int(k.previousHostFlags) << " -> " << int(k.hostFlags) << (complete ? " complete" : "");
      if (complete) {
        EXPECT_EQ(t.Tempo, 90.0);
        EXPECT_EQ(t.SamplePosition, 4800);
        EXPECT_EQ(t.BarStartPPQ, 0.0);
      }
    }
    Copy moved;
    moved.Block(record(1.0, F::kPlaying, complete), 512);
    EXPECT_EQ(moved.Block(record(3.5, F::kPlaying, complete), 512).TransportFlags & F::kTransportBits,
              F::kPlaying | F::kPositionJumped);
  }
  // The first block after a set-up with the host playing reports a change.
  Copy first;
  EXPECT_TRUE(first.Block(AtBeat(0.0, F::kPlaying), 512).PlayStateChanged());
}

TEST(ZTransportInfoTest, OwnersFlagBitsSurviveEveryCopy) {
  Copy c;
  c.processor.Transport.TransportFlags = 0xA8;
  ZTransportInfo host = AtBeat(0.0, ZTransportInfo::kPlaying);
  host.TransportFlags |= 0x50;  // the host's own upper bits are not taken
  EXPECT_EQ(c.Block(host, 512).TransportFlags & 0xF8, 0xA8);
  c.processor.ResetTransport();
  EXPECT_EQ(c.processor.Transport.TransportFlags, 0xA8);
  EXPECT_EQ(c.Block(AtBeat(50.0), 512).TransportFlags & 0xF8, 0xA8);
}

TEST(ZTransportInfoTest, CycleAndGivenValuesAreCopiedAsTheyCome) {
  Copy c;
  ZTransportInfo host = AtBeat(3.25);
  host.Tempo = 140.5;
  host.SamplePosition = 123456789012;
  host.CycleStartPPQ = 4.0;
  host.CycleEndPPQ = -7.0;
  const ZTransportInfo& t = c.Block(host, 512);
  EXPECT_EQ(t.Tempo, 140.5);
  EXPECT_EQ(t.PPQPosition, 3.25);
  EXPECT_EQ(t.SamplePosition, 123456789012);
  EXPECT_EQ(t.CycleStartPPQ, 4.0);
  EXPECT_EQ(t.CycleEndPPQ, -7.0);
  EXPECT_EQ(c.processor.PreviousPPQPosition, 3.25);
  // The next block without positions continues from this block's start.
  const ZTransportInfo& next = c.Block(HostRecord(), 512);
  EXPECT_EQ(next.SamplePosition, 123456789012 + 512);
  EXPECT_DOUBLE_EQ(next.PPQPosition, 3.25 + 140.5 * 512 / (60.0 * kRate));
}

TEST(ZTransportInfoTest, QueuedEventIsOneEightByteWord) {
  const ZQueuedMIDIEvent e = ZQueuedMIDIEvent::Make(-3, 0x90, 60, 100, 7);
  const uint64_t word = e.ToWord();
  EXPECT_EQ(static_cast<uint32_t>(word), 0xFFFFFFFDu);
  EXPECT_EQ(word >> 32, 0x07643C90u);
  const ZQueuedMIDIEvent back = ZQueuedMIDIEvent::FromWord(word);
  EXPECT_EQ(back.SampleOffset, -3);
  EXPECT_EQ(back.Message[0], 0x90);
  EXPECT_EQ(back.Message[3], 7);
  EXPECT_TRUE(back.IsDue());
  EXPECT_FALSE(ZQueuedMIDIEvent::Make(1, 0x80).IsDue());
}

}  // namespace

}  // namespace transport_info_test
