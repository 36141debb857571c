/*
 * Checks how a ZSignalGenerator writes itself to a ZDataNode and reads itself back, in memory and
 * through files. Save and Load both go through Store, and Load turns a thrown ZException into text
 * that a test can compare. ChangeEverything supplies a generator far from its defaults, and
 * FieldSnapshot shows whether a refused load left a trace. WatchingLock takes the place of the
 * generator's lock to see when a load takes it and lets it go. ShowHighlightPosition is shared by
 * the whole process, so the fixture sets it back to true after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"
#include "core/ZLock.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "presets/ZPresetManager.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZBlockStream.h"
#include "system/ZReadWriteLock.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZFlacStreams.h"
#include "tests/support/ZResidentMemory.h"
#include "tests/support/ZSignal.h"
#include "tests/support/ZNodeKeys.h"

namespace ZSignalGeneratorStoreTest {

using testsupport::FileBytes;
using testsupport::Narrow;
using testsupport::Wide;

// One Store call serves both directions: the kSaving flag makes it write into the node, while Load
// below passes 0 to read from it.
void Save(ZSignalGenerator& g, ZDataNode& node) { g.Store({ZStoreContext::kSaving, &node}); }
// The message of a refused load, or "".
std::string Load(ZSignalGenerator& g, ZDataNode& node) {
  try {
    g.Store({0, &node});
  } catch (const ZException& e) {
    return Narrow(e.Message());
  }
  return "";
}


// The flag is one for the process: every test leaves it as it found it.
class StoreTest : public ::testing::Test {
 protected:
  void TearDown() override { ZSignalGenerator::ShowHighlightPosition.store(true); }
};

TEST_F(StoreTest, AFreshGeneratorWritesOnlyTheStepPresetMark) {
  ZSignalGenerator g;
  ZDataNode node;
  Save(g, node);
  // Steps that still match the built-in pattern are stored as this mark alone, without a Step
  // node. Comparing the full key list also proves that no other default is written.
  EXPECT_EQ(testsupport::NodeKeys(node), std::vector<std::string>{"STEPPRESET"});
  EXPECT_EQ(node.GetAttributeText("STEPPRESET", ZString()), ZString("0"));
}

TEST_F(StoreTest, AnEmptyNodeLoadsTheDefaults) {
  // Each field set here differs from its default, so a missing attribute has to reset the field
  // actively. A load that only skipped absent keys would leave these values standing.
  ZSignalGenerator g;
  g.Normalize = false;
  g.Invert = true;
  g.Settings.Shape = 9.0;
  g.StepItemCount = 20;
  g.StepBaseLowest = false;
  g.StepQuantization = 4;
  g.CustomSample = true;
  g.Settings.CustomDepth = 0.7;
  g.Settings.Steps[0] = 0.3;
  g.Settings.Steps[10] = 0.3;
  g.Types[2] = 5;
  g.Envelope.DeletePoints();
  ZSignalGenerator::ShowHighlightPosition.store(false);
  ZDataNode node;
  ASSERT_EQ(Load(g, node), "");
  EXPECT_EQ(g.Mode, 0);
  EXPECT_TRUE(g.Normalize && g.Interpolate10 && g.Assignable && g.InterpolateShapeChanges);
  EXPECT_TRUE(ZSignalGenerator::ShowHighlightPosition.load());
  EXPECT_FALSE(g.Invert);
  EXPECT_EQ(g.Settings.Shape, 5.0);
  // DeletePoints emptied the envelope, so these four points can only come from the load, which
  // builds the default curve when the node has no Envelope child.
  ASSERT_EQ(g.Envelope.Count(), 4);
  EXPECT_EQ(g.Envelope.Point(1).y, 1.0);
  EXPECT_EQ(g.Envelope.Point(2).y, -1.0);
  EXPECT_EQ(g.StepItemCount, 8);
  EXPECT_EQ(g.Settings.StepDepth, 0.0);
  EXPECT_TRUE(g.StepBaseLowest);
  EXPECT_EQ(g.StepQuantization, 1);
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(g.Settings.Steps[i], 1.0) << i;
    EXPECT_EQ(g.Types[i], 0) << i;
  }
  EXPECT_EQ(g.Settings.Steps[10], 0.3);  // beyond the count: kept
  EXPECT_FALSE(g.CustomSample);
  EXPECT_EQ(g.Settings.CustomDepth, 0.0);
  // A load also brings RenderSettings into line with Settings. Without that the table would go on
  // being rendered from the old shape.
  EXPECT_EQ(g.RenderSettings.Shape, 5.0);
}

TEST_F(StoreTest, LoadingConvertsNamesRangesAndTheOlderStepForm) {
  struct Case {
    std::function<void(ZDataNode&)> fill;
    std::function<void(const ZSignalGenerator&)> check;
  };
  // Mode names ignore case and an unknown name falls back to 0. Smoothness is limited to 0..1, so
  // 1.7 gives 1.0 and -0.2 gives 0.0. A decimal comma is accepted, so "0,5" reads as 0.5, and
  // Item3 is the zero-based Steps[3]. The step count is limited to 1..32, so 1000 gives 32 and -4
  // gives 1.
  const Case cases[] = {
      {[](ZDataNode& n) { n.SetAttribute("Mode", ZVariant("harmonics")); },
       [](const ZSignalGenerator& g) { EXPECT_EQ(g.Mode, 1); }},
      {[](ZDataNode& n) { n.SetAttribute("Mode", ZVariant("Sine")); },
       [](const ZSignalGenerator& g) { EXPECT_EQ(g.Mode, 0); }},
      {[](ZDataNode& n) { n.SetAttribute("Smoothness", ZVariant(1.7)); },
       [](const ZSignalGenerator& g) { EXPECT_EQ(g.Settings.Smoothness, 1.0); }},
      {[](ZDataNode& n) { n.SetAttribute("Smoothness", ZVariant(-0.2)); },
       [](const ZSignalGenerator& g) { EXPECT_EQ(g.Settings.Smoothness, 0.0); }},
      {[](ZDataNode& n) { n.ProvideSubItem(ZString("Step"))->AppendSubItem(ZString("Item3"))->SetAttribute("value", ZVariant("0,5")); },
       [](const ZSignalGenerator& g) { EXPECT_EQ(g.Settings.Steps[3], 0.5); }},
      {[](ZDataNode& n) { n.ProvideSubItem(ZString("Step"))->SetAttribute("StepItemCount", ZVariant(int32_t{1000})); },
       [](const ZSignalGenerator& g) { EXPECT_EQ(g.StepItemCount, 32); }},
      {[](ZDataNode& n) { n.ProvideSubItem(ZString("Step"))->SetAttribute("StepItemCount", ZVariant(int32_t{-4})); },
       [](const ZSignalGenerator& g) { EXPECT_EQ(g.StepItemCount, 1); }},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    ZSignalGenerator g;
    ZDataNode node;
    cases[i].fill(node);
    ASSERT_EQ(Load(g, node), "");
    cases[i].check(g);
  }
}

// Every field a test compares after a load that must change nothing.
struct FieldSnapshot {
  // The two tables are copied as floats and the remaining fields are streamed into one string, so
  // a single comparison covers them. The snapshot owns its copies and stays valid while the
  // generator changes.
  explicit FieldSnapshot(const ZSignalGenerator& g)
      : table(g.Table(), g.Table() + ZSignalGenerator::kTableSize),
        custom(g.CustomSampleTable, g.CustomSampleTable + ZSignalGenerator::kTableSize) {
    std::ostringstream s;
    s << g.Mode << g.Normalize << g.Invert << g.InterpolateShapeChanges << g.Interpolate10 << g.Assignable
      << g.CustomSample << g.StepItemCount << g.StepBaseLowest << g.StepQuantization << g.Fundamental
      << g.TransformEnable << g.AmplitudeTransformEnable << g.Count << g.Seed << g.SamplePosition
      << g.SampleAveraging << g.DetectionMode << g.SampleAvailable << ZSignalGenerator::ShowHighlightPosition.load();
    for (const ZShapeSettings* s2 : {&g.Settings, &g.RenderSettings}) {
      s << s2->Shape << s2->EnvelopeDepth << s2->StepDepth << s2->Smoothness << s2->CustomDepth << s2->Phase
        << s2->Skew << s2->FullSkew << s2->Halve << s2->PostEnable << s2->PostWrap << s2->PostScale << s2->PostAdd;
      for (double v : s2->Harmonic) s << v;
      for (double v : s2->Steps) s << v;
    }
    for (int32_t t : g.Types) s << t;
    for (const ZEnvelope* e : {&g.Envelope, &g.Transform, &g.AmplitudeTransform}) {
      // The change counter is recorded beside the points, so an envelope that was rebuilt with
      // equal points still shows up if its counter moved.
      s << "|" << e->Count() << e->ChangeCounter;
      for (int32_t i = 0; i < e->Count(); ++i) s << e->Point(i).x << e->Point(i).y;
    }
    for (float v : g.EditedHarmonics.Magnitudes) s << v;
    fields = s.str();
  }
  bool operator==(const FieldSnapshot&) const = default;

  std::vector<float> table;
  std::vector<float> custom;
  std::string fields;
};

// A generator changed in every stored field but the custom sample's values.
void ChangeEverything(ZSignalGenerator& g, int32_t mode) {
  g.Mode = mode;
  g.Normalize = false;
  g.Invert = true;
  g.InterpolateShapeChanges = false;
  g.Interpolate10 = false;
  g.Assignable = false;
  ZSignalGenerator::ShowHighlightPosition.store(false);
  // The edits go to Settings, the set that a store writes, and not straight to RenderSettings.
  ZShapeSettings& s = g.Settings;
  s.Shape = 7.25;
  s.Smoothness = 0.375;
  s.EnvelopeDepth = 0.5;
  s.StepDepth = 0.625;
  s.CustomDepth = 0.3;
  s.Phase = 0.125;
  s.Skew = -0.25;
  s.FullSkew = 0.2;
  s.Halve = -0.1;
  s.PostEnable = true;
  s.PostWrap = true;
  s.PostScale = 1.5;
  s.PostAdd = -0.2;
  for (int32_t i = 0; i < ZShapeSettings::kAddedHarmonics; ++i) {
    // Each index gets a value of its own, such as 0.1, 0.2 and 0.3, so a harmonic stored under its
    // neighbour's number would change the result.
    s.Harmonic[i] = 0.1 * (i + 1);
    s.HarmonicPhase[i] = 0.05 * i;
  }
  for (int32_t i = 0; i < ZShapeSettings::kMaxSteps; ++i) s.Steps[i] = std::sin(i * 0.7);
  g.StepItemCount = 13;
  g.StepBaseLowest = false;
  g.StepQuantization = 3;
  for (int32_t i = 0; i < 13; ++i) g.Types[i] = i % 3;
  g.Envelope.AddPoint(ZEnvelopePoint(0.5, 0.25, 0.3));
  g.Envelope.Changed();
  g.Fundamental = 0.5;
  g.TransformEnable = true;
  g.AmplitudeTransformEnable = true;
  g.Transform.AddPoint(ZEnvelopePoint(0.3, 0.6, 0.0));
  g.Transform.Changed();
  g.AmplitudeTransform.AddPoint(ZEnvelopePoint(0.2, -0.4, 0.5));
  g.AmplitudeTransform.Changed();
  // Silence is the one custom table that a store and a load keep bit for
  // bit (each 24-bit trip scales by 8388605 / 8388608).
  g.CustomSample = true;
  g.Count = 40;
  for (int32_t i = 0; i < ZHarmonicsRecord::kCount; ++i) {
    // Entries from index 40 on are zero to agree with Count. A loaded generator can then match
    // this one even though only 40 harmonics carry data.
    g.EditedHarmonics.Magnitudes[i] = i < 40 ? 1.0f / (i + 1) : 0.0f;
    g.EditedHarmonics.Phases[i] = i < 40 ? 0.01f * i : 0.0f;
  }
  ZHarmonicsRecord& h = g.EditedHarmonics;
  h.Harmonicity = -0.3;
  h.Slope = 0.2;
  h.Fullness = 0.9;
  h.FundamentalMinimum = 0.4;
  h.SampleRatio = 0.6;
  h.Sharpen = 0.1;
  h.Noise = 0.2;
  h.Clean = 0.3;
  h.Compress = 0.4;
  h.Harmonize = 0.5;
  // This seed is larger than 32 bits can hold, so a store or load that narrowed it would change
  // the value.
  g.Seed = 123456789012;
  g.SamplePosition = 0.7;
  g.SampleAveraging = 0.5;
  g.DetectionMode = 1;
  g.SampleFilePath = ZString("/samples/voice.wav");
  g.SampleAvailable = true;
  for (int32_t i = 0; i < 40; ++i) {
    g.SampleMagnitudes[i] = 0.5f / (i + 1);
    g.SamplePhases[i] = 0.02f * i;
  }
  g.SaveAsHostState();
  // The render comes after the edits because the round-trip test compares this table with the one
  // the loaded generator shows. An earlier render would leave the table behind the fields.
  g.RenderTable();
}

TEST_F(StoreTest, EveryFieldRoundTripsThroughXmlAndZbxFilesByteForByte) {
  testsupport::TempFolder folder;
  for (int32_t mode : {0, 1}) {
    for (bool xml : {true, false}) {
      // The trace number encodes the case: 0 and 1 are mode 0 as zbx and xml, 10 and 11 are mode 1
      // as zbx and xml.
      SCOPED_TRACE(mode * 10 + xml);
      try {
      ZSignalGenerator first;
      ChangeEverything(first, mode);
      ZDataNode doc(ZString("State"));
      Save(first, *doc.AppendSubItem(ZString("Signal")));
      const std::string path = folder.Path(xml ? "a.xml" : "a.zbx");
      if (xml) doc.SaveXmlToFile(Wide(path), false); else doc.SaveToFile(Wide(path), false);

      ZSignalGenerator second;
      ZDataNode read;
      read.LoadFromFile(Wide(path));
      ASSERT_EQ(Load(second, *read.GetRequiredSubItem(ZString("Signal"))), "");
      // The second generator is never rendered by the test itself, so equal tables show that Load
      // renders from the fields it has just read, bit for bit.
      EXPECT_EQ(0, std::memcmp(first.Table(), second.Table(), sizeof(float) * ZSignalGenerator::kTableSize));

      ZDataNode again(ZString("State"));
      Save(second, *again.AppendSubItem(ZString("Signal")));
      const std::string path2 = folder.Path(xml ? "b.xml" : "b.zbx");
      if (xml) again.SaveXmlToFile(Wide(path2), false); else again.SaveToFile(Wide(path2), false);
      // Saving the loaded generator again catches a field that is written but not read back: it
      // would return to its default, and the second file would differ from the first.
      EXPECT_EQ(FileBytes(path), FileBytes(path2));
      EXPECT_EQ(second.Mode, mode);
      // ChangeEverything turned this flag off, and a load without its attribute turns it on again,
      // so false here means it was stored and read.
      EXPECT_FALSE(ZSignalGenerator::ShowHighlightPosition.load());
      } catch (const ZException& e) {
        FAIL() << Narrow(e.Message());
      }
    }
  }
}

TEST_F(StoreTest, TheCustomSampleIsAStandardFlacStreamOfTheTable) {
  ZSignalGenerator g;
  g.CustomSample = true;
  // The frequency is 3 * 48000 / 8192 = 17.578125 Hz, which puts exactly three cycles into the
  // 8192 samples of the table.
  const std::vector<float> tone = testsupport::Sine(ZSignalGenerator::kTableSize, 3.0 * 48000.0 / 8192.0, 48000.0, 0.95);
  std::copy(tone.begin(), tone.end(), g.CustomSampleTable);
  g.CustomSampleTable[100] = 1.5f;  // clamped
  ZDataNode node;
  Save(g, node);
  ZDataNode* sample = node.FindSubItem(ZString("CustomSample"));
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(sample->GetAttributeText("flac", ZString()), ZString("1"));
  ZBlockStream bytes;
  sample->CopyValueToStream(bytes, false);
  const testsupport::DecodedFlac d =
      testsupport::DecodeFlac(std::vector<uint8_t>(bytes.Data(), bytes.Data() + bytes.GetSize()));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.channels, 1u);
  EXPECT_EQ(d.rate, 48000u);
  EXPECT_EQ(d.bits, 24u);
  ASSERT_EQ(d.samples[0].size(), 8192u);
  for (int32_t i = 0; i < 8192; ++i) {
    // Only the upper bound needs limiting here, because the sine peaks at 0.95 and the one sample
    // out of range is the 1.5 at index 100.
    const float v = std::min(g.CustomSampleTable[i], 1.0f);
    // The cast cuts towards zero and does not round: 0.5 * 8388605 = 4194302.5 is stored as
    // 4194302, and the limited 1.0 as 8388605.
    ASSERT_EQ(d.samples[0][i], static_cast<int32_t>(static_cast<double>(v) * 8388605.0)) << i;
  }

  ZSignalGenerator back;
  ASSERT_EQ(Load(back, node), "");
  EXPECT_TRUE(back.CustomSample);
  g.CustomSampleTable[100] = 1.0f;
  // The scale loses at most 3 / 8388608, about 3.6e-7, at full level, and cutting to an integer
  // less than 1 / 8388608, about 1.2e-7. Together they stay below 5e-7.
  EXPECT_LT(testsupport::MaxAbsDifference(g.CustomSampleTable, back.CustomSampleTable, 8192), 5e-7);
  // "0" still marks a FLAC value.
  sample->SetAttribute("flac", ZVariant("0"));
  ZSignalGenerator zero;
  ASSERT_EQ(Load(zero, node), "");
  // The presence of the flac attribute decides the format, not its value. Read as raw floats, the
  // same bytes could not give the same table.
  EXPECT_EQ(0, std::memcmp(zero.CustomSampleTable, back.CustomSampleTable, sizeof(back.CustomSampleTable)));
}

// A node holding only a custom sample whose value is these bytes.
void PutCustomSample(ZDataNode& node, const std::vector<uint8_t>& bytes, bool flac) {
  ZDataNode* s = node.ProvideSubItem(ZString("CustomSample"));
  s->Value().SetBuffer(bytes.data(), static_cast<int64_t>(bytes.size()), false);
  // Without this attribute the load takes the bytes as raw 32-bit floats, so the flag has to match
  // the kind of bytes passed in.
  if (flac) s->SetAttribute("flac", ZVariant("1"));
}

std::vector<uint8_t> MonoStream(uint64_t frames, uint32_t rate, int32_t value) {
  testsupport::FlacStreamFormat f;
  f.frames = frames;
  f.rate = rate;
  f.bits = 24;
  return testsupport::EncodeFlac(f, [&](uint32_t, uint64_t) { return value; });
}

TEST_F(StoreTest, OtherCustomSampleFormsLoadAsTheyShould) {
  // Raw form is one 4-byte float for each table entry, 8192 * 4 = 32768 bytes. Entry 100 holds
  // 0.001 * 100 = 0.1, the value the first case expects.
  std::vector<uint8_t> raw(32768);
  for (int32_t i = 0; i < 8192; ++i) {
    const float v = 0.001f * (i % 1000);
    std::memcpy(raw.data() + i * 4, &v, 4);
  }
  struct Case {
    std::vector<uint8_t> bytes;
    bool flac;
    float expected100;
  };
  // A FLAC stream of the wrong length, 8191 or 20000 frames, is not an error: it loads as silence,
  // although its samples are about 0.12. A rate of 44100 is accepted when the length is right, and
  // the sample is scaled as a 32-bit value, hence the factor 256.
  const Case cases[] = {
      {raw, false, 0.1f},
      {MonoStream(8191, 48000, 1000000), true, 0.0f},
      {MonoStream(20000, 48000, 1000000), true, 0.0f},
      {MonoStream(8192, 44100, 4194304), true, static_cast<float>(4194304.0 * 256.0 / 2147483647.0)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.bytes.size());
    ZSignalGenerator g;
    // The table starts at 0.5 so that the silence of the two wrong lengths has to be written by
    // the load and cannot be left over.
    std::fill(std::begin(g.CustomSampleTable), std::end(g.CustomSampleTable), 0.5f);
    ZDataNode node;
    PutCustomSample(node, k.bytes, k.flac);
    ASSERT_EQ(Load(g, node), "");
    EXPECT_TRUE(g.CustomSample);
    EXPECT_EQ(g.CustomSampleTable[100], k.expected100);
  }
}

TEST_F(StoreTest, BadCustomSamplesAreRefusedAndChangeNothing) {
  testsupport::FlacStreamFormat f;
  f.frames = 8192;
  const std::vector<uint8_t> whole = testsupport::EncodeFlac(f, [](uint32_t, uint64_t i) { return int32_t(i); });
  struct Case {
    std::vector<uint8_t> bytes;
    bool flac;
    const char* message;
  };
  // 32764 bytes is one float short of a raw table, which is refused, unlike a FLAC stream of the
  // wrong length. The last stream has the right length, so its rate of 8000 is what gets it
  // refused.
  const Case cases[] = {
      {std::vector<uint8_t>(32764, 7), false, "Value doesn't have correct format."},
      {testsupport::BareFlacFrames(whole), true, "Could not load FLAC file."},
      {MonoStream(8192, 8000, 1000), true, "Could not load FLAC file."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.message);
    ZSignalGenerator g;
    ChangeEverything(g, 0);
    for (int32_t i = 0; i < 8192; ++i) g.CustomSampleTable[i] = 0.25f;
    // ChangeEverything left this flag on. It is turned off before the snapshot so that a load
    // which switched it on before failing would be noticed.
    g.CustomSample = false;
    const FieldSnapshot before(g);
    ZDataNode node;
    // The document changes every other field before the sample fails.
    node.SetAttribute("Invert", ZVariant(int8_t{0}));
    node.SetAttribute("value", ZVariant(2.0));
    node.AppendSubItem(ZString("Envelope"));
    node.ProvideSubItem(ZString("Operations"))->SetAttribute("Phase", ZVariant(0.9));
    PutCustomSample(node, k.bytes, k.flac);
    EXPECT_EQ(Load(g, node), k.message);
    // A load is all or nothing: the node also asks for a new shape, envelope and phase, and none
    // of these may remain once the sample has failed.
    EXPECT_TRUE(FieldSnapshot(g) == before);
  }
  // The older step form without its value is refused the same way.
  ZSignalGenerator g;
  ChangeEverything(g, 0);
  const FieldSnapshot before(g);
  ZDataNode node;
  node.SetAttribute("value", ZVariant(2.0));
  // Item3 is there but has no value attribute. Leaving the whole item out would be fine, but an
  // item without its value stops the load.
  node.ProvideSubItem(ZString("Step"))->AppendSubItem(ZString("Item3"));
  EXPECT_EQ(Load(g, node), "Could not find required attribute (value).");
  EXPECT_TRUE(FieldSnapshot(g) == before);
}

TEST_F(StoreTest, AnHourOfSilenceInAFewKilobytesLoadsSilentInLittleMemory) {
  testsupport::FlacStreamFormat f;
  f.rate = 11025;
  // This is 39,690,000 frames, which would take about 159 MB as floats. A load that decoded the
  // whole stream into memory would far exceed the limit checked below.
  f.frames = uint64_t{11025} * 3600;
  f.blockSize = 65535;
  f.level = 0;
  f.bits = 16;
  const std::vector<uint8_t> bytes = testsupport::EncodeFlac(f);
  EXPECT_LT(bytes.size(), 64u * 1024);
  ZSignalGenerator g;
  std::fill(std::begin(g.CustomSampleTable), std::end(g.CustomSampleTable), 0.5f);
  ZDataNode node;
  PutCustomSample(node, bytes, true);
  // The peak is reset before the starting size is read, so the difference covers the load alone.
  // Where the platform cannot show this, the memory limit is skipped but the loaded result is
  // still checked.
  const bool measured = testsupport::kResidentMemoryShowsReleases && testsupport::ResetPeakResident();
  const int64_t start = testsupport::ResidentBytes();
  ASSERT_EQ(Load(g, node), "");
  if (measured) {
    // The limit is 2 << 20 bytes, or 2 MiB, above the size before the load.
    EXPECT_LT(testsupport::PeakResidentBytes() - start, int64_t{2} << 20);
  }
  EXPECT_TRUE(g.CustomSample);
  EXPECT_EQ(testsupport::PeakAbs(g.CustomSampleTable, 8192), 0.0);
}

TEST_F(StoreTest, ShapeTransformKeysLoadIntoTheirFieldsAndLeaveTheRestAlone) {
  struct Case {
    const char* name;
    std::function<void(ZDataNode&)> fill;
    std::function<void(const ZSignalGenerator&)> check;
  };
  // Cases call this more than once and rely on getting the same Operations node each time. The
  // case lambdas hold it by reference, so it has to be declared before the array and outlive it.
  auto operations = [](ZDataNode& n) { return n.ProvideSubItem(ZString("Operations")); };
  const Case cases[] = {
      {"numbered harmonic", [&](ZDataNode& n) {
         operations(n)->SetAttribute("Harmonic5", ZVariant(0.25));
         operations(n)->SetAttribute("Harmonic1", ZVariant(0.5));
         operations(n)->SetAttribute("Harmonic9", ZVariant(0.5));
         operations(n)->SetAttribute("HarmonicPhase8", ZVariant(0.125));
       },
       [](const ZSignalGenerator& g) {
         // The number in the key counts harmonics from the fundamental, and the arrays begin at
         // the second, so the index is the number minus 2: Harmonic5 is [3] and HarmonicPhase8 is
         // [6]. Harmonic1 and Harmonic9 lie outside the array and are ignored, which the zero sum
         // below confirms.
         EXPECT_EQ(g.Settings.Harmonic[3], 0.25);
         EXPECT_EQ(g.Settings.HarmonicPhase[6], 0.125);
         double others = 0.0;
         for (int32_t i = 0; i < ZShapeSettings::kAddedHarmonics; ++i) others += i == 3 ? 0.0 : g.Settings.Harmonic[i];
         EXPECT_EQ(others, 0.0);
       }},
      {"enabled transform without its envelope", [&](ZDataNode& n) {
         operations(n)->SetAttribute("TransformEnable", ZVariant(int8_t{1}));
       },
       [](const ZSignalGenerator& g) {
         EXPECT_TRUE(g.TransformEnable);
         // Switching the transform on does not create a curve, while an empty Transform child, as
         // in the next case, yields a two-point one without switching it on.
         EXPECT_EQ(g.Transform.Count(), 0);
       }},
      {"envelope without its enable", [&](ZDataNode& n) {
         operations(n)->AppendSubItem(ZString("Transform"));
       },
       [](const ZSignalGenerator& g) {
         EXPECT_FALSE(g.TransformEnable);
         EXPECT_EQ(g.Transform.Count(), 2);
       }},
      {"custom sample without depth", [&](ZDataNode& n) {
         std::vector<uint8_t> raw(32768, 0);
         PutCustomSample(n, raw, false);
         // The value is cleared again so that the node exists but is empty. Its presence alone
         // turns CustomSample on, and with no bytes to read the table keeps its 0.5.
         n.FindSubItem(ZString("CustomSample"))->Value() = ZVariant();
       },
       [](const ZSignalGenerator& g) {
         EXPECT_TRUE(g.CustomSample);
         EXPECT_EQ(g.Settings.CustomDepth, 0.4);  // kept
         EXPECT_EQ(g.CustomSampleTable[7], 0.5f);  // no value: the table stays
       }},
      {"harmonics document", [&](ZDataNode& n) {
         n.SetAttribute("Mode", ZVariant("Harmonics"));
         n.SetAttribute("value", ZVariant(1.0));
         operations(n)->SetAttribute("Phase", ZVariant(0.5));
       },
       [](const ZSignalGenerator& g) {
         EXPECT_EQ(g.Mode, 1);
         // In harmonics mode the shape fields are not read, so neither the stored 1.0 nor the
         // default 5.0 replaces the 9.0 set before the load.
         EXPECT_EQ(g.Settings.Shape, 9.0);
         EXPECT_EQ(g.Settings.Phase, 0.0);
         EXPECT_EQ(g.Settings.CustomDepth, 0.4);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ZSignalGenerator g;
    // None of these starting values is a default, so a check can tell a field that was kept from
    // one that was reset.
    g.Settings.Shape = 9.0;
    g.Settings.CustomDepth = 0.4;
    std::fill(std::begin(g.CustomSampleTable), std::end(g.CustomSampleTable), 0.5f);
    ZDataNode node;
    k.fill(node);
    ASSERT_EQ(Load(g, node), "");
    k.check(g);
  }
}

TEST_F(StoreTest, StepsBeyondTheCountAreNeitherWrittenNorRead) {
  ZSignalGenerator g;
  g.Settings.Steps[20] = 0.5;  // the only change, beyond the 8 stored steps
  ZDataNode node;
  Save(g, node);
  // The changed step is never written, yet it is enough to make the steps count as different from
  // the preset, so the store writes single items and not the mark.
  EXPECT_FALSE(node.HasAttribute("STEPPRESET"));
  // The pattern's odd steps differ from the array default 1 and are written.
  EXPECT_EQ(testsupport::NodeKeys(*node.FindSubItem(ZString("Step"))),
            (std::vector<std::string>{"Item1", "Item3", "Item5", "Item7"}));
  ZSignalGenerator back;
  back.Settings.Steps[20] = 0.75;
  ASSERT_EQ(Load(back, node), "");
  // Steps[20] keeps its own 0.75, so the load neither read the other generator's 0.5 nor reset the
  // entry. Steps[1] comes from Item1, while Steps[2] has no item and takes the default 1.
  EXPECT_EQ(back.Settings.Steps[20], 0.75);
  EXPECT_EQ(back.Settings.Steps[1], -1.0);
  EXPECT_EQ(back.Settings.Steps[2], 1.0);
}

// The owner's lock, watching what the generator's fields hold when the
// outermost exclusive hold begins and ends.
class WatchingLock : public ZLock {
 public:
  // Only a reference is kept, so the generator has to outlive this lock.
  explicit WatchingLock(const ZSignalGenerator& g) : g_(g) {}
  bool Lock(bool wait, int32_t mode, bool keepSpinning) override {
    const bool held = inner_.Lock(wait, mode, keepSpinning);
    // Only an exclusive hold that was really obtained is counted, and only the outermost one opens
    // a span. Two nested holds take depth_ through 1, 2, 1, 0 and give one span. depth_ changes
    // only under that hold, so a plain integer is enough.
    if (held && mode == 1 && depth_++ == 0) {
      ++spans;
      shapeAtStart = g_.Settings.Shape;
    }
    return held;
  }
  void Unlock(int32_t mode) override {
    // The shape is read before the inner lock is released, because afterwards another thread could
    // already be changing it.
    if (mode == 1 && --depth_ == 0) shapeAtEnd = g_.Settings.Shape;
    inner_.Unlock(mode);
  }
  int32_t spans = 0;
  double shapeAtStart = 0.0;
  double shapeAtEnd = 0.0;

 private:
  const ZSignalGenerator& g_;
  ZReadWriteLock inner_;
  int32_t depth_ = 0;
};

TEST_F(StoreTest, ALoadHoldsTheGeneratorsLockFromBeforeItsFirstChangeToItsRender) {
  ZSignalGenerator g;
  g.Settings.Shape = 9.0;
  WatchingLock lock(g);
  g.Lock = &lock;
  ZDataNode node;
  node.SetAttribute("value", ZVariant(2.0));
  ASSERT_EQ(Load(g, node), "");
  // The generator's own lock goes back in before the watching lock, declared later, is destroyed.
  // Otherwise the generator would be left pointing at a dead object.
  g.Lock = &g.OwnLock;
  EXPECT_EQ(lock.spans, 1);  // one hold, the render inside it
  // Seeing the old 9.0 at the start and the new 2.0 at the end means that the change happened
  // inside the hold. Separate holds for the fields and the render would have counted two spans.
  EXPECT_EQ(lock.shapeAtStart, 9.0);
  EXPECT_EQ(lock.shapeAtEnd, 2.0);
}

TEST_F(StoreTest, TheCurrentPresetGoesOnTheGeneratorsOwnNodeThroughItsManager) {
  ZSignalGenerator g;
  auto presets = std::make_unique<ZPresetManager>();
  // The plain pointer is taken before the move, since the unique_ptr is empty afterwards and the
  // generator owns the manager.
  ZPresetManager* p = presets.get();
  g.AdoptPresetManager(std::move(presets));
  p->CurrentPreset().Path = ZString("Folder~Lead");
  ZDataNode node;
  Save(g, node);
  EXPECT_EQ(node.GetAttributeText("CurrentPresetID", ZString()), ZString("Folder~Lead"));
  p->CurrentPreset().Clear();
  ASSERT_EQ(Load(g, node), "");
  // The preset was cleared just before, so the path has to come from the node. Its name is not
  // stored separately here but follows from the part after the "~".
  EXPECT_EQ(p->CurrentPreset().Path, ZString("Folder~Lead"));
  EXPECT_EQ(p->CurrentPreset().Name, ZString("Lead"));

  EXPECT_TRUE(g.SaveToPreset(*node.AppendSubItem(ZString("Preset"))));
  // With false as the second argument nothing is saved: the call returns false and the node stays
  // without keys.
  EXPECT_FALSE(g.SaveToPreset(*node.AppendSubItem(ZString("Asked")), false));
  EXPECT_EQ(testsupport::NodeKeys(*node.FindSubItem(ZString("Asked"))).size(), 0u);
  EXPECT_EQ(ZSignalGenerator::PresetName(*node.FindSubItem(ZString("Preset"))), ZString("Unnamed preset"));
  node.FindSubItem(ZString("Preset"))->SetAttribute("name", ZVariant("Wobble"));
  EXPECT_EQ(ZSignalGenerator::PresetName(*node.FindSubItem(ZString("Preset"))), ZString("Wobble"));
}

}  // namespace ZSignalGeneratorStoreTest
