/*
 * Checks the framing, overlap-add and table layout of a spectral filter bank by giving it a
 * subclass that copies spectra unchanged, so that an output can differ from its input only by the
 * frame delay. Configure applies a Shape to a bank, Signals owns the noise inputs and the outputs,
 * and its Run feeds any stretch of them as one block. The buffers inside the bank carry over from
 * one Run to the next, so consecutive calls must continue where the last one stopped. The
 * remaining tests pin down partial hops, a null output table, repeated Setup, stride correction,
 * the synthesis window and a bank without a size.
 */
#include "dsp/spectral/ZSpectralFilterBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/support/ZSignal.h"

namespace spectral_filter_bank_test {

namespace {

// Copies input spectrum [set (output % sets), channel] to every output.
class PassThroughBank : public ZSpectralFilterBank {
 public:
  // Goes up once per completed frame, not per channel or output: one ProcessSpectra call covers
  // the whole table.
  int32_t frames = 0;

 protected:
  void ProcessSpectra(const float* const* in, float* const* out, int32_t size) override {
    ++frames;
    for (int32_t o = 0; o < Outputs(); ++o) {
      for (int32_t c = 0; c < Channels(); ++c) {
        // The modulo lets outputs outnumber input sets: with one set, outputs 0 to 2 all read set
        // 0; with two sets, output 1 reads set 1.
        const float* src = in[(o % InputSets()) * Stride() + c];
        std::copy(src, src + size, out[o * Stride() + c]);
      }
    }
  }
};

// The stride is the distance between sets, and between outputs, in the pointer tables. It may
// exceed the channel count, which leaves unused entries.
struct Shape {
  int32_t size;
  double overlap;
  int32_t channels, stride, sets, outputs;
};

void Configure(ZSpectralFilterBank& bank, const Shape& s) {
  bank.SetSize(s.size);
  bank.SetOverlap(s.overlap);
  bank.SetChannels(s.channels);
  bank.SetStride(s.stride);
  bank.SetInputSets(s.sets);
  bank.SetOutputs(s.outputs);
  bank.Setup();
}

// Signals for every [set * stride + channel] and [output * stride + channel]
// entry, with the tables that point into them.
struct Signals {
  // Each used input gets its own seed, for example 10 and 11 for set 0 and 17 and 18 for set 1, so
  // a mixed-up channel or set shows as a mismatch. Entries in the stride gap stay empty vectors.
  Signals(const Shape& s, int64_t length) : stride(s.stride) {
    in.resize(size_t(s.sets * s.stride));
    out.resize(size_t(s.outputs * s.stride));
    for (int32_t set = 0; set < s.sets; ++set) {
      for (int32_t c = 0; c < s.channels; ++c) in[set * s.stride + c] = testsupport::Noise(length, uint32_t(10 + set * 7 + c));
    }
    for (int32_t o = 0; o < s.outputs; ++o) {
      // The 99 marks samples the bank has not written, which a fill of zeros would hide among the
      // silent first frame.
      for (int32_t c = 0; c < s.channels; ++c) out[o * s.stride + c].assign(size_t(length), 99.0f);
    }
  }
  // The tables are rebuilt for each block because their pointers move with the position. Gap
  // entries become null, and the caller must keep at + count within the length.
  void Run(ZSpectralFilterBank& bank, int64_t at, int32_t count) {
    std::vector<const float*> inTable;
    std::vector<float*> outTable;
    for (auto& v : in) inTable.push_back(v.empty() ? nullptr : v.data() + at);
    for (auto& v : out) outTable.push_back(v.empty() ? nullptr : v.data() + at);
    bank.Process(inTable.data(), outTable.data(), count);
  }
  int32_t stride;
  std::vector<std::vector<float>> in, out;
};

TEST(SpectralFilterBank, PassThroughDelaysEveryOutputByTheFrameSize) {
  const Shape shapes[] = {
      {16, 0.75, 2, 2, 1, 3},   // stereo, three outputs
      {8, 0.5, 2, 3, 1, 3},     // a stride beyond the channels
      {16, 0.75, 1, 1, 1, 1},   // mono, one output
      {32, 0.875, 2, 2, 2, 2},  // two input sets
      {8, 1.0, 1, 1, 1, 2},     // d = N - 1: a hop of one sample
  };
  for (const Shape& s : shapes) {
    PassThroughBank bank;
    Configure(bank, s);
    const int64_t length = 3000;
    Signals sig(s, length);
    std::mt19937 rng(uint32_t(s.size * 10 + s.outputs));
    for (int64_t at = 0; at < length;) {
      // Block lengths run from 0 to three frames, so empty blocks, partial hops and blocks that
      // complete many frames all occur. The seed depends on the shape only, which makes a failure
      // repeatable.
      const int32_t n = int32_t(std::min<int64_t>(length - at, std::uniform_int_distribution<int32_t>(0, 3 * s.size)(rng)));
      sig.Run(bank, at, n);
      at += n;
      // Holds after any block, even in the middle of a hop: the output samples already read equal
      // the input samples collected beyond the overlap.
      ASSERT_EQ(bank.ReadPos(), bank.Fill() - bank.OverlapSamples());
    }
    for (int32_t o = 0; o < s.outputs; ++o) {
      for (int32_t c = 0; c < s.channels; ++c) {
        const std::vector<float>& x = sig.in[(o % s.sets) * s.stride + c];
        const std::vector<float>& y = sig.out[o * s.stride + c];
        for (int32_t i = 0; i < s.size; ++i) ASSERT_NEAR(y[i], 0.0f, 1e-6) << s.size << " " << i;
        for (int64_t i = s.size; i < length; ++i) {
          ASSERT_NEAR(y[i], x[i - s.size], 1e-5) << "N " << s.size << " overlap " << s.overlap << " output " << o
                                                  << " channel " << c << " sample " << i;
        }
      }
    }
  }
}

TEST(SpectralFilterBank, ABlockShorterThanTheHopCompletesNoFrame) {
  PassThroughBank bank;
  const Shape s{16, 0.75, 1, 1, 1, 1};
  Configure(bank, s);
  Signals sig(s, 100);
  // The bank starts with its 12 overlap samples counted as filled, so a hop of 4 completes the
  // first frame. Three samples reach 15 of 16, yet three output samples are still written.
  sig.Run(bank, 0, 3);
  EXPECT_EQ(bank.frames, 0);
  EXPECT_EQ(sig.out[0][0], 0.0f);
  EXPECT_EQ(sig.out[0][2], 0.0f);
  EXPECT_EQ(sig.out[0][3], 99.0f);
  sig.Run(bank, 3, 1);
  EXPECT_EQ(bank.frames, 1);
  EXPECT_EQ(bank.ReadPos(), 0);
}

TEST(SpectralFilterBank, NullOutputTableStillAnalysesAndAdvances) {
  PassThroughBank bank;
  const Shape s{16, 0.75, 2, 2, 1, 2};
  Configure(bank, s);
  Signals sig(s, 100);
  std::vector<const float*> inTable = {sig.in[0].data(), sig.in[1].data()};
  bank.Process(inTable.data(), nullptr, 10);
  // Ten samples at a hop of 4 complete frames at 4 and 8 and leave 2 over, hence a read position
  // of 2 and a fill of 12 + 2.
  EXPECT_EQ(bank.frames, 2);
  EXPECT_EQ(bank.ReadPos(), 2);
  EXPECT_EQ(bank.Fill(), 14);
}

TEST(SpectralFilterBank, SetupKeepsBufferedSamplesUnlessTheGeometryChanges) {
  const Shape s{16, 0.75, 1, 1, 1, 1};
  const int64_t length = 200;
  PassThroughBank steady, resetup;
  Configure(steady, s);
  Configure(resetup, s);
  Signals a(s, length), b(s, length);
  // 37 is nine hops of 4 plus one sample, so Setup is called again in the middle of a hop, where a
  // lost sample would shift or damage the later output.
  a.Run(steady, 0, 37);
  b.Run(resetup, 0, 37);
  resetup.Setup();  // same size and overlap: nothing is lost
  EXPECT_EQ(resetup.Fill(), steady.Fill());
  a.Run(steady, 37, int32_t(length - 37));
  b.Run(resetup, 37, int32_t(length - 37));
  EXPECT_EQ(a.out[0], b.out[0]);

  // A new size clears the frames and the overlap-add buffers.
  resetup.SetSize(8);
  resetup.SetOverlap(0.5);
  resetup.Setup();
  EXPECT_EQ(resetup.Fill(), 4);
  EXPECT_EQ(resetup.ReadPos(), 0);
  Signals c(s, 8);
  // With silent input, anything nonzero in the output could only be left over from the frames of
  // the old size.
  std::fill(c.in[0].begin(), c.in[0].end(), 0.0f);
  c.Run(resetup, 0, 8);
  EXPECT_EQ(c.out[0], std::vector<float>(8, 0.0f));
}

TEST(SpectralFilterBank, AStrideBelowTheChannelsIsRaised) {
  PassThroughBank bank;
  // With a stride of 1, output 0 channel 1 and output 1 channel 0 would share table entry 1, so
  // the stride grows to the 3 channels.
  Configure(bank, {16, 0.75, 3, 1, 1, 2});
  EXPECT_EQ(bank.Stride(), 3);
  // One set and one output: the stride is the channel count.
  Configure(bank, {16, 0.75, 2, 5, 1, 1});
  EXPECT_EQ(bank.Stride(), 2);
}

TEST(SpectralFilterBank, SynthesisWindowKeepsTheLevel) {
  PassThroughBank bank;
  const Shape s{64, 0.75, 1, 1, 1, 1};
  bank.SetSynthesisWindow(true);
  Configure(bank, s);
  const std::vector<float> x = testsupport::Sine(4096, 1000.0, 48000.0);
  std::vector<float> y(x.size());
  const float* in[] = {x.data()};
  float* out[] = {y.data()};
  bank.Process(in, out, int32_t(x.size()));
  // Hann squared at a quarter hop sums to a constant only approximately.
  EXPECT_NEAR(testsupport::Rms(y.data() + 1024, 2048) / testsupport::Rms(x.data() + 1024 - 64, 2048), 1.0, 0.02);
  // The level ratio alone would not notice a wrong delay. The correlation does, since it compares
  // against the input 64 samples earlier, one frame.
  EXPECT_GT(testsupport::Correlation(y.data() + 1024, x.data() + 1024 - 64, 2048), 0.999);
}

TEST(SpectralFilterBank, AnUnconfiguredBankDoesNothing) {
  PassThroughBank bank;
  bank.Setup();
  std::vector<float> x(10, 1.0f), y(10, 3.0f);
  const float* in[] = {x.data()};
  float* out[] = {y.data()};
  bank.Process(in, out, 10);
  EXPECT_EQ(bank.frames, 0);
  // The output is left as it was, not zeroed, so a caller cannot count on silence from a bank
  // without a size.
  EXPECT_EQ(y, std::vector<float>(10, 3.0f));
}

}  // namespace

}  // namespace spectral_filter_bank_test
