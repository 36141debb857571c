// The tuner's two analysers: the frame-size rule, the monophonic note and
// deviation, the string analyser on chords, and its two spectrum helpers
// against models of their rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dsp/pitch/ZSpectralPeaks.h"
#include "dsp/pitch/ZStringTunerAnalyser.h"
#include "dsp/pitch/ZTunerPitchDetector.h"
#include "system/ZPlatformText.h"
#include "tests/dsp/pitch/ZTunerSignals.h"
#include "tests/support/ZAllocationCounter.h"

namespace tuner_analysers_test {
namespace {

using tunersignals::NoteHz;

// Blocks of 512 make the detector assemble its frames across calls. The last block takes what
// remains, 256 samples of 96000.
void FeedInBlocks(ZTunerPitchDetector& d, const std::vector<float>& x) {
  for (size_t at = 0; at < x.size(); at += 512) d.TryFeed(x.data() + at, static_cast<int32_t>(std::min<size_t>(512, x.size() - at)));
}
void FeedInBlocks(ZStringTunerAnalyser& s, const std::vector<float>& x) {
  for (size_t at = 0; at < x.size(); at += 512) s.FeedBlock(x.data() + at, static_cast<int32_t>(std::min<size_t>(512, x.size() - at)));
}

// The string analyser's frame is four times the detector's at each rate listed. 44100 and 48000
// share a size because lengths go to the nearest power of two; 96000 doubles it and 22050 halves
// it.
TEST(TunerAnalysers, FrameSizesFollowTheRateAndARateOfZeroChangesNothing) {
  struct Case {
    double rate;
    int32_t detector, strings;
  } cases[] = {{44100.0, 4096, 16384}, {48000.0, 4096, 16384}, {96000.0, 8192, 32768}, {22050.0, 2048, 8192}};
  for (const Case& c : cases) {
    ZTunerPitchDetector d;
    ZStringTunerAnalyser s;
    d.Setup(c.rate, ZTunerPitchDetector::kBaseFrameSize);
    s.Setup(c.rate);
    EXPECT_EQ(d.Size(), c.detector) << c.rate;
    EXPECT_EQ(s.Size(), c.strings) << c.rate;
    // A rate of 0 has to leave a working set-up alone, including the rate the string analyser
    // reports.
    d.Setup(0.0, ZTunerPitchDetector::kBaseFrameSize);
    s.Setup(0.0);
    EXPECT_EQ(d.Size(), c.detector) << "rate 0 after " << c.rate;
    EXPECT_EQ(s.Size(), c.strings);
    EXPECT_EQ(s.SampleRate(), c.rate);
  }
  // The rule itself: ties take the smaller, small lengths stand.
  EXPECT_EQ(TunerFrameSize(3072.0), 2048) << "3072 lies as far from 2048 as from 4096";
  // 3073 is 1025 above 2048 but 1023 below 4096, so one sample past the tie takes the larger.
  EXPECT_EQ(TunerFrameSize(3073.0), 4096);
  EXPECT_EQ(TunerFrameSize(2.0), 2);
  EXPECT_EQ(TunerFrameSize(0.0), 0);
}

// The deviation is in semitones from the nearest tempered note: 452 Hz lies 12 * log2(452 / 440) =
// 0.466 above A4, listed as 47 cents.
TEST(TunerAnalysers, ASteadyToneGivesItsNoteDeviationAndFrequency) {
  struct Case {
    double rate, f;
    const char* name;
    int32_t cents;
  } cases[] = {{48000.0, 440.0, "A4", 0},   {48000.0, 452.0, "A4", 47}, {48000.0, 261.63, "C4", 0},
               {44100.0, 440.0, "A4", 0},   {44100.0, 452.0, "A4", 47}, {96000.0, 440.0, "A4", 0},
               {96000.0, 261.63, "C4", 0},  {48000.0, 82.41, "E2", 0}};
  for (const Case& c : cases) {
    ZTunerPitchDetector d;
    d.Setup(c.rate, ZTunerPitchDetector::kBaseFrameSize);
    FeedInBlocks(d, tunersignals::Sine(c.rate, c.f, 2.0, 0.5));
    double f = 0.0, e = 0.0;
    ZString name;
    ASSERT_TRUE(d.GetNote(f, e, name)) << c.f << " Hz at " << c.rate;
    EXPECT_EQ(zplatform::ToUtf8(name), c.name) << c.f << " Hz at " << c.rate;
    EXPECT_EQ(static_cast<int32_t>(std::nearbyint(100.0 * e)), c.cents) << c.f << " Hz at " << c.rate;
    EXPECT_NEAR(f, c.f, c.f * 1e-3) << c.rate;
    if (c.cents == 0 && c.f == 440.0) {
      EXPECT_LT(std::fabs(e), 0.005);
    }
  }
}

TEST(TunerAnalysers, SilenceAndAFreshDetectorNameNoNote) {
  ZTunerPitchDetector d;
  double f = 0.0, e = 0.0;
  ZString name;
  // Asked before any Setup, GetNote has to answer without a frame to look at. The two seconds of
  // zeros below then fill many frames, which must not name a note either.
  EXPECT_FALSE(d.GetNote(f, e, name));
  d.Setup(48000.0, ZTunerPitchDetector::kBaseFrameSize);
  FeedInBlocks(d, std::vector<float>(96000, 0.0f));
  EXPECT_FALSE(d.GetNote(f, e, name));
}

TEST(TunerAnalysers, TheSixStringChordIsDetectedWithItsOneSharpString) {
  for (const double rate : {48000.0, 44100.0}) {
    ZStringTunerAnalyser s;
    s.Setup(rate);
    s.UpdateNoteFrequencies();
    FeedInBlocks(s, tunersignals::Chord(rate, 3.0));
    EXPECT_EQ(s.SlotsDetected(), 6) << rate;
    for (int32_t k = 1; k <= 6; ++k) {
      const ZStringTunerAnalyser::Slot& slot = s.SlotAt(k);
      EXPECT_EQ(slot.detected.load(), 1) << "slot " << k << " at " << rate;
      // Chord raises note 55 by 30 cents, which is 0.30 in the semitones of shown; the other
      // strings are in tune.
      const double expected = slot.note == 55 ? 0.30 : 0.0;
      EXPECT_NEAR(slot.shown.load(), expected, slot.note == 55 ? 0.02 : 0.01) << "slot " << k << " at " << rate;
      std::printf("chord at %.0f Hz: note %d shown %+.4f semitone\n", rate, slot.note, slot.shown.load());
    }
    EXPECT_EQ(s.SlotAt(0).detected.load(), 0) << "slots 0 and 7 are empty";
    EXPECT_EQ(s.SlotAt(7).detected.load(), 0);
  }
}

// A used analyser restarted (as the editor's rebuild hands it on) is a
// fresh one again, block by block, to the last bit of what it shows, with
// its set-up at the same rate allocating nothing; at another rate it sets
// up anew. It last heard the same chord, so a result it kept would show.
TEST(TunerAnalysers, ARestartedAnalyserShowsWhatAFreshOneShows) {
  const std::vector<float> chord = tunersignals::Chord(48000.0, 2.0);
  // The first rate equals that of the later Setup, so the buffers can stay. The second leaves
  // frames of twice the size behind.
  for (const double usedRate : {48000.0, 96000.0}) {
    ZStringTunerAnalyser used;
    used.Setup(usedRate);
    // Settings unlike the defaults: an extra note in slot 0, slot 3 emptied and a lower reference.
    // The comparisons below fail if Restart keeps one of them.
    used.SlotAt(0).note = 30;
    used.SlotAt(3).note = -1;
    used.ReferencePitch = 415.0;
    used.UpdateNoteFrequencies();
    FeedInBlocks(used, tunersignals::Chord(usedRate, 2.0));
    ASSERT_GT(used.SlotsDetected(), 0) << usedRate;
    used.Restart();
    ZStringTunerAnalyser fresh;
    EXPECT_EQ(used.SampleRate(), fresh.SampleRate());
    // Counted, not analysed, as before a first set-up.
    FeedInBlocks(used, chord);
    FeedInBlocks(fresh, chord);
    EXPECT_EQ(used.FramesProcessed(), 0);
    {
      // The scope encloses Setup alone. Its count is checked just for the matching rate, since
      // coming from 96000 changes the frame size.
      ZAllocationScope scope;
      used.Setup(48000.0);
      if (usedRate == 48000.0) {
        EXPECT_EQ(scope.Count(), 0) << "the arrays and plans kept";
      }
    }
    fresh.Setup(48000.0);
    used.UpdateNoteFrequencies();
    fresh.UpdateNoteFrequencies();
    EXPECT_EQ(used.ReferencePitch, 440.0);
    for (size_t at = 0; at < chord.size(); at += 512) {
      const auto count = static_cast<int32_t>(std::min<size_t>(512, chord.size() - at));
      used.FeedBlock(chord.data() + at, count);
      fresh.FeedBlock(chord.data() + at, count);
      // Compared after each block, so a failure names the sample position where the two first
      // part.
      ASSERT_EQ(used.FramesProcessed(), fresh.FramesProcessed()) << at;
      for (int32_t k = 0; k < ZStringTunerAnalyser::kSlots; ++k) {
        ASSERT_EQ(used.SlotAt(k).note, fresh.SlotAt(k).note) << k;
        ASSERT_EQ(used.SlotAt(k).target, fresh.SlotAt(k).target) << k;
        ASSERT_EQ(used.SlotAt(k).detected.load(), fresh.SlotAt(k).detected.load()) << k << " at " << at;
        ASSERT_EQ(used.SlotAt(k).shown.load(), fresh.SlotAt(k).shown.load()) << k << " at " << at;
      }
    }
    // Two analysers that showed nothing would agree as well, so the chord has to be found.
    EXPECT_EQ(fresh.SlotsDetected(), 6);
    EXPECT_EQ(used.SamplesFed(), fresh.SamplesFed()) << usedRate;
    const int32_t h = used.Tracker().Size() / 2;
    ASSERT_EQ(h, fresh.Tracker().Size() / 2);
    // The smoothed spectrum is compared too, because a remainder of the earlier chord could sit
    // there without changing a slot.
    for (int32_t i = 0; i < h; ++i) ASSERT_EQ(used.Smoothed()[i], fresh.Smoothed()[i]) << i;
  }
}

TEST(TunerAnalysers, ThreeStringsOfFewPartialsDetectThreeSlots) {
  constexpr double kRate = 48000.0;
  std::vector<float> x(static_cast<size_t>(3 * kRate));
  // AddString adds to x, so the strings sum. E2's third partial, 247.2 Hz, falls almost on B3, and
  // A2's, 330 Hz, almost on E4; the count of 3 demands that such partials light no further slot.
  tunersignals::AddString(x, kRate, NoteHz(40), 0.1, 12);
  tunersignals::AddString(x, kRate, NoteHz(45), 0.1, 10);
  tunersignals::AddString(x, kRate, NoteHz(50), 0.1, 8);
  ZStringTunerAnalyser s;
  s.Setup(kRate);
  s.UpdateNoteFrequencies();
  FeedInBlocks(s, x);
  EXPECT_EQ(s.SlotsDetected(), 3);
  for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(s.SlotAt(k).detected.load(), 1) << k;
}

TEST(TunerAnalysers, AFrameAllocatesNothingAndNoiseOrSilenceDetectsNoString) {
  constexpr double kRate = 48000.0;
  ZStringTunerAnalyser s;
  s.Setup(kRate);
  s.UpdateNoteFrequencies();
  // Built ahead of the scope, which would otherwise count the vector's own allocation.
  const std::vector<float> chord = tunersignals::Chord(kRate, 1.0);
  {
    ZAllocationScope scope;
    FeedInBlocks(s, chord);
    EXPECT_EQ(scope.Count(), 0);
  }
  // Without a finished frame the allocation check would prove nothing. One second at 48 kHz is
  // enough to fill the 16384 samples of a frame.
  EXPECT_GT(s.FramesProcessed(), 0);
  // The same analyser goes on, so the chord's detections have to go out within a second of zeros.
  FeedInBlocks(s, std::vector<float>(static_cast<size_t>(kRate), 0.0f));
  EXPECT_EQ(s.SlotsDetected(), 0) << "silence";
}

TEST(TunerAnalysers, NoteFrequenciesFollowTheNotesAndTheReference) {
  ZStringTunerAnalyser s;
  s.ReferencePitch = 442.0;
  s.UpdateNoteFrequencies();
  // Note 40 is 29 semitones below 69, which gives about 82.8 Hz. No Setup has run: the targets
  // need the notes and the reference, not a sample rate.
  EXPECT_DOUBLE_EQ(s.SlotAt(1).target, 442.0 * std::exp2((40 - 69) / 12.0));
  // A target of -1 marks a slot without a note.
  EXPECT_EQ(s.SlotAt(0).target, -1.0);
  EXPECT_EQ(s.SlotsInUse(), 6);
  s.SlotAt(0).note = 69;
  s.UpdateNoteFrequencies();
  EXPECT_DOUBLE_EQ(s.SlotAt(0).target, 442.0);
}

// --- the helpers

struct PeakCase {
  const char* what;
  std::vector<float> m;
  // bounds has one entry more than peaks: entries i and i + 1 enclose peak i, and the last one is
  // n. Without a peak, n is the single entry.
  std::vector<int32_t> peaks, bounds;
};

TEST(TunerAnalysers, SpectralPeaksAndBoundsFollowTheirRule) {
  const PeakCase cases[] = {
      {"n < 5: none, bound 0 = n", {0, 1, 5, 1}, {}, {4}},
      {"one peak", {0, 1, 5, 1, 0, 0}, {2}, {1, 6}},
      {"equal to a neighbour two away: no peak", {5, 1, 5, 1, 0, 0}, {}, {6}},
      {"two peaks, the first of equal minima bounds them", {0, 1, 5, 1, 0, 1, 0, 6, 2, 0, 0}, {2, 7}, {1, 4, 11}},
      {"a plateau is no peak", {0, 0, 3, 3, 0, 0}, {}, {6}},
      {"the edges are not searched", {9, 1, 1, 1, 9}, {}, {5}},
  };
  for (const PeakCase& c : cases) {
    const auto n = static_cast<int32_t>(c.m.size());
    // Prefilled with -7, which is no valid index, so an entry left unwritten cannot match an
    // expected one.
    std::vector<int32_t> peaks(c.m.size() + 1, -7), bounds(c.m.size() + 2, -7);
    const int32_t count = FindSpectralPeaks(c.m.data(), n, peaks.data(), bounds.data(), n);
    EXPECT_EQ(std::vector<int32_t>(peaks.begin(), peaks.begin() + count), c.peaks) << c.what;
    EXPECT_EQ(std::vector<int32_t>(bounds.begin(), bounds.begin() + count + 1), c.bounds) << c.what;
  }
  // The maximum caps the list.
  const float m[] = {0, 1, 5, 1, 0, 1, 0, 6, 2, 0, 0};
  int32_t peaks[2], bounds[3];
  EXPECT_EQ(FindSpectralPeaks(m, 11, peaks, bounds, 1), 1);
  // With the peak at 7 cut off, the range of the peak at 2 runs on to n = 11 instead of ending at
  // the minimum at 4.
  EXPECT_EQ(bounds[1], 11);
}

// The three stages written out plainly in single precision.
std::vector<float> SmoothModel(const std::vector<float>& m, double rate) {
  std::vector<float> y = m;
  const auto n = static_cast<int32_t>(m.size());
  // 1024 bins at 48000 give c = 1, so the stage with k = 1 has f = 0.5. More bins bring f nearer
  // to 1 and spread each value over more bins.
  const double c = rate * 0.021333333333333333 / n;
  for (const double k : {0.5145731728297583, 1.0, 1.7369655941662063}) {
    const auto f = static_cast<float>(std::pow(2.0, -k * c));
    // From the top bin down, each value leaks into the bins below it. With f = 0.5, {0, 0, 1, 0,
    // 0} becomes {0.125, 0.25, 0.5, 0, 0}.
    float p = 0.0f;
    for (int32_t i = n - 1; i >= 0; --i) {
      // The comparison with this model is exact, so a regrouped expression that rounds differently
      // could break it.
      y[i] = y[i] + f * (p - y[i]);
      p = y[i];
    }
    // Upwards again, for the other side: the example becomes about {0.063, 0.156, 0.328, 0.164,
    // 0.082}. The next stage works on this result.
    float acc = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
      acc = f * (acc + y[i]);
      y[i] = acc;
    }
  }
  return y;
}

TEST(TunerAnalysers, SmoothingEqualsTheSinglePrecisionModelExactly) {
  const std::vector<std::vector<float>> inputs = {
      {1.0f}, {0, 0, 1, 0, 0}, {3.5f, 0.25f, 7.0f, 1e-3f, 2.0f, 9.0f, 0.0f, 4.0f}};
  for (const auto& m : inputs) {
    for (const double rate : {48000.0, 44100.0, 96000.0}) {
      std::vector<float> out(m.size(), -1.0f);
      SmoothSpectrum(out.data(), m.data(), static_cast<int32_t>(m.size()), rate);
      EXPECT_EQ(out, SmoothModel(m, rate)) << m.size() << " bins at " << rate;
      std::vector<float> inPlace = m;
      // Source and destination may be the same array, and the result must not depend on it.
      SmoothSpectrum(inPlace.data(), inPlace.data(), static_cast<int32_t>(m.size()), rate);
      EXPECT_EQ(inPlace, out);
    }
  }
}

}  // namespace
}  // namespace tuner_analysers_test
