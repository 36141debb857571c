// The panel's "tuner" element on a product instance, headless: what the
// builder reads into the view and its slot, the slot's ownership across a
// GUI switch and an editor close, and the view's analysers fed by the
// plug-in's blocks on a real audio thread (nothing allocated, a held lock
// skipped rather than waited for).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZLock.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZColorFilter.h"
#include "graphics/ZControlDrawer.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZImageRegistry.h"
#include "gui/ZEditorViews.h"
#include "gui/editor/ZPluginEditor.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/editor/ZTunerView.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "system/ZPlatformText.h"
#include "tests/dsp/pitch/ZTunerSignals.h"
#include "tests/product/ZProductPresetFixture.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZAudioTools.h"

namespace tuner_element_test {
namespace {

// Builds tuner controls from small XML layouts on a real plug-in instance and checks them from
// both sides: what the builder put into a source's slot, and what reaches the view's two analysers
// when audio blocks run. A test calls Build, looks the view up by source, then plays a signal
// through ProcessHostBlock on a separate thread marked as the audio thread. The slots, their lock
// and the counter of skipped blocks belong to the plug-in, while the views are children of the
// editor, so several tests check that both sides agree after a deletion.
constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

// Tests reach the view through the plug-in's slots and not through a pointer kept from the build,
// because a GUI switch or an editor close deletes the view.
class TunerElement : public PresetFixture {
 protected:
  // The host's rate, channel count and block size are set before Setup runs, since the analyser
  // sizes the tests expect depend on the rate. The panel picture is written as a PNG into the
  // fixture's folder and read back, so the layout finds an entry under the name that its
  // Background attribute gives.
  void SetUp() override {
    PresetFixture::SetUp();
    plugin->HostSampleRate = kRate;
    plugin->HostChannelCount = 2;
    plugin->HostMaxBlockSize = kBlock;
    plugin->Setup();
    ZBitmap bitmap(420, 200);
    bitmap.Fill(ZColor(0xFF303030u));
    const ZString path = zplatform::FromUtf8(folder.Path("panel.png"));
    bitmap.SavePNGFile(path);
    auto* entry = new ZImageEntry;
    entry->InitFromFile(path, ZColorFilter());
    registry.Add(ZString("panel"), entry);
    editor = std::make_unique<ZPluginEditor>(nullptr, ZString("Editor"), *plugin);
  }
  // The editor was constructed with a reference to the plug-in, so it goes before the base fixture
  // takes its own state down. A test that has already reset the editor is fine, as resetting an
  // empty unique_ptr does nothing.
  void TearDown() override {
    editor.reset();
    PresetFixture::TearDown();
  }
  // Returns an empty string on success and the exception's text on a refused layout, so a test can
  // compare the result directly. Only the build sits inside the try: an exception while the XML
  // loads ends the test as an error of its own.
  std::string Build(const std::string& controls) {
    const std::string xml = "<layout Background=\"panel\">" + controls + "</layout>";
    // The tree is a member because the editor gets a raw pointer to it; a local would be gone once
    // Build returns. The next Build replaces it.
    layout = std::make_unique<ZDataNode>();
    ZBlockStream stream;
    // The stream is attached to the bytes of the local string, which is declared earlier and so
    // outlives it.
    stream.Attach(reinterpret_cast<const uint8_t*>(xml.data()), static_cast<int64_t>(xml.size()));
    layout->LoadFromStream(stream);
    try {
      editor->BuildFromLayout(layout.get(), &registry);
    } catch (const ZException& e) {
      return zplatform::ToUtf8(e.Message());
    }
    return "";
  }
  // Sources count from 1 and slots from 0, so source 16 is slot 15. An empty slot gives null, as
  // does a view of another type; the index itself is not checked, so source 0 must not be passed.
  ZTunerView* Tuner(int32_t source) {
    ZEditorView* view = plugin->EditorViews->Tuners[source - 1].get();
    return dynamic_cast<ZTunerView*>(view);
  }
  std::vector<int32_t> Notes(ZTunerView& view) {
    std::vector<int32_t> notes;
    for (int32_t k = 0; k < ZStringTunerAnalyser::kSlots; ++k) notes.push_back(view.StringAnalyser()->SlotAt(k).note);
    return notes;
  }
  // The signal through the plug-in in blocks of 512 on a thread of its
  // own, as a host's audio thread; the allocations it made.
  int64_t Play(const std::vector<float>& x, const std::function<void(int32_t)>& everyBlock = nullptr) {
    // Written by the audio thread and read here after the join.
    std::atomic<int64_t> allocations{0};
    std::thread audio([&] {
      plugin->MarkAudioThread();
      // The buffers are allocated before a counting scope opens, so they don't appear in the
      // result.
      std::vector<float> left(kBlock), right(kBlock);
      float* channels[2] = {left.data(), right.data()};
      int32_t block = 0;
      // Only whole blocks are played and a shorter rest is dropped: 96000 samples give 187 blocks,
      // or 95744 samples.
      for (size_t at = 0; at + kBlock <= x.size(); at += kBlock, ++block) {
        std::copy(x.begin() + static_cast<ptrdiff_t>(at), x.begin() + static_cast<ptrdiff_t>(at + kBlock), left.begin());
        std::copy(left.begin(), left.end(), right.begin());
        if (everyBlock) everyBlock(block);
        // Opened anew for each block and after the copies, so it counts what ProcessHostBlock
        // allocates and nothing of the test's own work.
        ZAllocationScope scope;
        // Input and output are the same buffers, so the plug-in may overwrite them; that is why
        // both channels are filled again before each block.
        plugin->ProcessHostBlock(channels, channels, kBlock, nullptr);
        allocations += scope.Count();
      }
    });
    audio.join();
    return allocations.load();
  }

  // Members are destroyed in reverse order, so the editor goes before the layout and the registry
  // whose raw pointers it was given.
  ZImageRegistry registry;
  std::unique_ptr<ZDataNode> layout;
  std::unique_ptr<ZPluginEditor> editor;
};

TEST_F(TunerElement, TheBuilderReadsNotesAndFlagsIntoTheSlotOfItsSource) {
  ASSERT_EQ(Build(R"(<control type="tuner" target="t" source="3" pos="10,20" size="400,160" notes="28,33,38,43"/>)"
                  R"(<control type="tuner" target="u" source="4" notes="28,33,38,43,47,52,57" polytuner="0"/>)"),
            "");
  ZTunerView* view = Tuner(3);
  ASSERT_NE(view, nullptr);
  // Four values replace slots 0 to 3; the remaining slots keep their defaults 55, 59, 64 and -1.
  EXPECT_EQ(Notes(*view), (std::vector<int32_t>{28, 33, 38, 43, 55, 59, 64, -1}));
  // Note 69 is 440 Hz, so note 28 lies 41 semitones below it, at about 41.2 Hz.
  EXPECT_DOUBLE_EQ(view->StringAnalyser()->SlotAt(0).target, 440.0 * std::exp2((28 - 69) / 12.0)) << "E1";
  EXPECT_EQ(view->Flags(), ZTunerView::kOwnFonts | ZTunerView::kClickSwitches | ZTunerView::kRunning |
                               ZTunerView::kAutomatic);
  EXPECT_EQ(view->ControlType, 1) << "nobackground";
  EXPECT_EQ(view->Parent(), editor.get());
  ZTunerView* second = Tuner(4);
  ASSERT_NE(second, nullptr);
  // The sixth value, 52, lands in slot 5. The seventh, 57, is dropped, so slot 6 still holds the
  // default 64.
  EXPECT_EQ(Notes(*second), (std::vector<int32_t>{28, 33, 38, 43, 47, 52, 64, -1})) << "seven values keep six";
  EXPECT_TRUE(second->MonophonicOnly());
  ASSERT_EQ(editor->Placements().size(), 2u);
  EXPECT_EQ(editor->Placements()[0].scaleX, nullptr) << "no scale pair";
  // The right edge is inclusive: 10 + 400 - 1 = 409.
  EXPECT_EQ(editor->Placements()[0].rect.right, 409);
  EXPECT_TRUE(plugin->EditorViews->ViewsChanged);
  EXPECT_EQ(view->PitchDetector()->Size(), 4096) << "prepared for the rate";
  EXPECT_EQ(view->StringAnalyser()->Size(), 16384);
}

// Sources run from 1 to 16, so 0 and 17 are the nearest values refused. Note lists fail on text,
// on an empty entry and on a number that is too large. In the last case the first element builds
// and the second is refused because slot 5 is taken.
TEST_F(TunerElement, BadElementsGetTheElementsError) {
  const struct {
    const char* xml;
    const char* error;
  } cases[] = {
      {R"(<control type="tuner" target="t" source="0"/>)", "Tuner has invalid source."},
      {R"(<control type="tuner" target="t" source="17"/>)", "Tuner has invalid source."},
      {R"(<control type="tuner" target="t" source="2" notes="40,x"/>)", "Tuner has invalid notes."},
      {R"(<control type="tuner" target="t" source="2" notes="40,,45"/>)", "Tuner has invalid notes."},
      {R"(<control type="tuner" target="t" source="2" notes="40,300"/>)", "Tuner has invalid notes."},
      {R"(<control type="tuner" target="t" source="5"/><control type="tuner" target="t" source="5"/>)",
       "Tuner has duplicate source."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Build(c.xml), std::string("Error loading control t of type tuner.\n\nError: ") + c.error) << c.xml;
    // Clears what a partly built layout left behind, such as the first of the two views for source
    // 5, so the next case starts from an empty editor.
    editor->DestroyChildren(0);
  }
  // Source 2 is the one the bad note lists aim at; its slot must not keep a pointer to the view
  // that was refused.
  for (int32_t s = 1; s <= 4; ++s) EXPECT_EQ(plugin->EditorViews->Tuners[s - 1], nullptr) << "a refused view is gone";
}

// Covers both orders of deletion. A view may go with its parent, which must empty the slot, or
// through DeleteViews, which must remove it from the editor's children; if either side kept its
// pointer, the view would be deleted twice.
TEST_F(TunerElement, TheSlotLetsGoOfAViewItsParentDeletesAndAnEditorCloseDeletesEachOnce) {
  ASSERT_EQ(Build(R"(<control type="tuner" target="t" source="1"/>)"), "");
  ASSERT_NE(Tuner(1), nullptr);
  editor->SwitchToNextGUI();
  ZTunerView* rebuilt = Tuner(1);
  ASSERT_NE(rebuilt, nullptr) << "the new variant's view";
  // One child means that the old view left the editor as the new one came in.
  EXPECT_EQ(editor->Children().size(), 1u);
  // The editor's close: the slots go first, then the window.
  plugin->EditorViews->DeleteViews();
  EXPECT_EQ(Tuner(1), nullptr);
  EXPECT_TRUE(editor->Children().empty());
  // Builds again so that the second order can be tried: here the editor goes while the slot is
  // still filled.
  ASSERT_EQ(Build(R"(<control type="tuner" target="t" source="1"/>)"), "");
  editor.reset();
  EXPECT_EQ(plugin->EditorViews->Tuners[0], nullptr) << "deleted with its parent";
}

TEST_F(TunerElement, ASineOnTheInputGivesItsNoteWithoutAllocatingOnTheAudioThread) {
  ASSERT_EQ(Build(R"(<control type="tuner" target="t" source="1" size="400,160"/>)"), "");
  ZTunerView* view = Tuner(1);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Play(tunersignals::Sine(kRate, 440.0, 2.0, 0.5)), 0);
  double f = 0.0, e = 0.0;
  ZString name;
  ASSERT_TRUE(view->PitchDetector()->GetNote(f, e, name));
  EXPECT_EQ(zplatform::ToUtf8(name), "A4");
  // The deviation is in semitones, so 0.005 is half a cent.
  EXPECT_LT(std::fabs(e), 0.005);
  // Evaluated from left to right in integers: 96000 / 512 = 187 whole blocks, times 512 gives
  // 95744 samples.
  EXPECT_EQ(view->PitchDetector()->SamplesFed(), 2 * 48000 / kBlock * kBlock);
  EXPECT_EQ(view->StringAnalyser()->SamplesFed(), view->PitchDetector()->SamplesFed());
  EXPECT_FALSE(view->ShowsStrings()) << "no string detected: the note display";
}

TEST_F(TunerElement, TheChordOnTheInputShowsTheStrings) {
  ASSERT_EQ(Build(R"(<control type="tuner" target="t" source="1" size="400,160"/>)"), "");
  ZTunerView* view = Tuner(1);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Play(tunersignals::Chord(kRate, 3.0)), 0);
  EXPECT_EQ(view->StringAnalyser()->SlotsDetected(), 6);
  // Slot 4 holds note 55 by default, as this element gives no notes of its own.
  EXPECT_NEAR(view->StringAnalyser()->SlotAt(4).shown.load(), 0.30, 0.02) << "G3";
  EXPECT_TRUE(view->ShowsStrings());
}

// Source 1 is fed from the input and source 2 from the output, while 3 and 16 can hold a view but
// get no samples. Two switches are checked on top: polytuner="0" keeps the string analyser unfed,
// and a cleared running flag keeps both analysers unfed.
TEST_F(TunerElement, SourcesTwoToSixteenAndAStoppedOrMonophonicTunerFeedWhatTheySay) {
  ASSERT_EQ(Build(R"(<control type="tuner" target="a" source="1" polytuner="0"/>)"
                  R"(<control type="tuner" target="b" source="2"/>)"
                  R"(<control type="tuner" target="c" source="3"/>)"
                  R"(<control type="tuner" target="d" source="16"/>)"),
            "");
  // Clears just the running bit and leaves the others. The cast is needed because the bit
  // operators promote to int.
  Tuner(2)->SetFlags(static_cast<uint8_t>(Tuner(2)->Flags() & ~ZTunerView::kRunning));
  EXPECT_EQ(Play(tunersignals::Sine(kRate, 440.0, 0.5, 0.5)), 0);
  EXPECT_GT(Tuner(1)->PitchDetector()->SamplesFed(), 0);
  EXPECT_EQ(Tuner(1)->StringAnalyser()->SamplesFed(), 0) << "monophonic only";
  EXPECT_EQ(Tuner(2)->PitchDetector()->SamplesFed(), 0) << "switched off";
  EXPECT_EQ(Tuner(2)->StringAnalyser()->SamplesFed(), 0);
  EXPECT_EQ(Tuner(3)->PitchDetector()->SamplesFed(), 0) << "source 3 carries nothing";
  EXPECT_EQ(Tuner(16)->PitchDetector()->SamplesFed(), 0);
  // Setting the bit again is enough to resume the feed; the view is neither rebuilt nor prepared
  // anew.
  Tuner(2)->SetFlags(static_cast<uint8_t>(Tuner(2)->Flags() | ZTunerView::kRunning));
  EXPECT_EQ(Play(tunersignals::Sine(kRate, 440.0, 0.5, 0.5)), 0);
  EXPECT_GT(Tuner(2)->PitchDetector()->SamplesFed(), 0) << "the output";
}

TEST_F(TunerElement, AHeldLockSkipsTheBlockAndIsCountedRatherThanWaitedFor) {
  ASSERT_EQ(Build(R"(<control type="tuner" target="t" source="1"/>)"), "");
  ZTunerView* view = Tuner(1);
  // The counter belongs to the plug-in and keeps running, so the test compares differences.
  const int64_t before = plugin->TunerSkippedBlocks.load();
  {
    // Held by the test's thread while Play runs the blocks on another. If the feed waited for the
    // lock, the join inside Play would never return and the test would hang here.
    ZLockRefGuard detector(view->PitchDetector()->Lock());
    EXPECT_EQ(Play(std::vector<float>(10 * kBlock, 0.1f)), 0) << "the blocks ran while the lock was held";
  }
  // Ten blocks, ten counts: a block is counted once even though only the detector's lock is held.
  EXPECT_EQ(plugin->TunerSkippedBlocks.load() - before, 10);
  EXPECT_EQ(view->PitchDetector()->SamplesFed(), 0);
  {
    // The lock over the slots is treated the same way, and its four blocks bring the difference to
    // 14.
    ZLockRefGuard views(plugin->EditorViews->Lock);
    Play(std::vector<float>(4 * kBlock, 0.1f));
  }
  EXPECT_EQ(plugin->TunerSkippedBlocks.load() - before, 14);
  Play(std::vector<float>(4 * kBlock, 0.1f));
  // Exactly the last four blocks, 2048 samples: what was skipped earlier is lost and not fed
  // later.
  EXPECT_EQ(view->PitchDetector()->SamplesFed(), 4 * kBlock);
}

// With no tuner view in the two slots the blocks feed (the input's and the
// output's; one of source 3 feeds from nothing) a block tries no tuner
// lock: one held elsewhere neither skips nor counts a block.
TEST_F(TunerElement, WithoutAFedTunerABlockTriesNoTunerLock) {
  ASSERT_EQ(Build(R"(<control type="tuner" target="t" source="3"/>)"), "");
  const int64_t before = plugin->TunerSkippedBlocks.load();
  {
    // The same lock that costs four counts in the previous test; here the difference must stay at
    // 0.
    ZLockRefGuard views(plugin->EditorViews->Lock);
    EXPECT_EQ(Play(std::vector<float>(4 * kBlock, 0.1f)), 0);
  }
  EXPECT_EQ(plugin->TunerSkippedBlocks.load() - before, 0);
  EXPECT_EQ(Tuner(3)->PitchDetector()->SamplesFed(), 0);
}

// An audio thread that meets a new rate may only raise TunerSetupPending; ProcessUpdate, called
// here from the test's thread, then resizes the analysers. The sizes follow the rate, so 4096 at
// 48000 and 8192 at 96000 cover the same time, about 85 ms.
TEST_F(TunerElement, ASetupOnTheAudioThreadLeavesThePreparationToTheTick) {
  ASSERT_EQ(Build(R"(<control type="tuner" target="t" source="1"/>)"), "");
  ZTunerView* view = Tuner(1);
  // Changed without a call to Setup, so the only route to the new rate is the update on the audio
  // thread.
  plugin->HostSampleRate = 96000.0;
  std::thread audio([&] {
    plugin->MarkAudioThread();
    plugin->UpdateEditorAnalyzers(false);
  });
  audio.join();
  EXPECT_EQ(view->PitchDetector()->Size(), 4096) << "only recorded";
  EXPECT_TRUE(plugin->TunerSetupPending.load());
  plugin->ProcessUpdate();
  EXPECT_EQ(view->PitchDetector()->Size(), 8192);
  EXPECT_EQ(view->StringAnalyser()->Size(), 32768);
}

// Sines that sox writes, read by the audio file loader and played through
// the product at the file's rate: note, cents and frequency texts.
TEST_F(TunerElement, SoxTonesAtEachRateGiveTheirNotes) {
  // Built once for all rates, so the same live view has to follow each change.
  ASSERT_EQ(Build(R"(<control type="tuner" target="t" source="1"/>)"), "");
  const struct {
    int32_t rate;
    const char* hz;
    const char* note;
    int32_t cents;
    const char* text;
  } cases[] = {{48000, "440", "A4", 0, "440.0"},  {48000, "452", "A4", 47, "452.0"},
               {48000, "261.63", "C4", 0, "261.6"}, {44100, "440", "A4", 0, "440.0"},
               {44100, "452", "A4", 47, "452.0"}, {96000, "440", "A4", 0, "440.0"},
               {96000, "261.63", "C4", 0, "261.6"}};
  for (const auto& c : cases) {
    // Rate and frequency are both part of the name, so no case reads another's file.
    const std::string file = folder.Path(std::string("tone-") + std::to_string(c.rate) + "-" + c.hz + ".wav");
    // Generates two seconds of a sine at half volume in 24 bits; the tool's helper returns an
    // empty string on success.
    ASSERT_EQ(testsupport::RunAudioTool({"sox", "-n", "-r", std::to_string(c.rate), "-b", "24", file, "synth", "2",
                                         "sine", c.hz, "vol", "0.5"},
                                        "sox"),
              "");
    ZSampleBuffer wav;
    wav.LoadFile(zplatform::FromUtf8(file));
    ASSERT_EQ(wav.SampleRate(), c.rate);
    // The host's rate: the set-up prepares the live tuner for it.
    plugin->HostSampleRate = c.rate;
    plugin->Setup();
    ZTunerView* view = Tuner(1);
    // Checked without a ProcessUpdate in between: Setup runs on the test's thread here, so the
    // preparation happens at once.
    EXPECT_EQ(view->PitchDetector()->Size(), c.rate == 96000 ? 8192 : 4096);
    Play(std::vector<float>(wav.Channel(0), wav.Channel(0) + wav.Length()));
    double f = 0.0, e = 0.0;
    ZString name;
    ASSERT_TRUE(view->PitchDetector()->GetNote(f, e, name)) << c.hz << " Hz at " << c.rate;
    EXPECT_EQ(zplatform::ToUtf8(name), c.note) << c.hz << " Hz at " << c.rate;
    // The deviation is in semitones, so times 100 gives cents. 452 Hz is 1200 x log2(452 / 440) =
    // 46.6 cents above A4, which rounds to 47.
    EXPECT_EQ(static_cast<int32_t>(std::nearbyint(100.0 * e)), c.cents) << c.hz << " Hz at " << c.rate;
    EXPECT_EQ(zplatform::ToUtf8(FormatDouble(f, 1)), c.text) << c.rate;
  }
}

TEST_F(TunerElement, ThreeStringsOfFewPartialsKeepTheNoteDisplay) {
  ASSERT_EQ(Build(R"(<control type="tuner" target="t" source="1"/>)"), "");
  // Starts as three seconds of silence into which the strings are mixed one after another.
  std::vector<float> x(static_cast<size_t>(3 * kRate));
  tunersignals::AddString(x, kRate, tunersignals::NoteHz(40), 0.1, 12);
  tunersignals::AddString(x, kRate, tunersignals::NoteHz(45), 0.1, 10);
  tunersignals::AddString(x, kRate, tunersignals::NoteHz(50), 0.1, 8);
  Play(x);
  // All three are found, so the note display that follows comes from the automatic choice and not
  // from a failed detection.
  EXPECT_EQ(Tuner(1)->StringAnalyser()->SlotsDetected(), 3);
  EXPECT_FALSE(Tuner(1)->ShowsStrings()) << "automatic: fewer than five strings";
}

// A minute of the chord on the audio thread while the user-interface
// thread paints, clicks and switches GUI variants (each switch deletes
// the view and builds a new one): the feed allocates nothing and never
// waits; what met a held lock is counted.
TEST_F(TunerElement, AMinuteOfTheChordBesidePaintsClicksAndSwitches) {
  ASSERT_EQ(Build(R"(<control type="tuner" target="t" source="1" size="400,160"/>)"), "");
  const std::vector<float> chord = tunersignals::Chord(kRate, 3.0);
  std::atomic<bool> done{false};
  std::atomic<int64_t> allocations{0}, blocks{0};
  // Play can't be used here because it joins its thread before returning, and the painting has to
  // run beside the audio.
  std::thread audio([&] {
    plugin->MarkAudioThread();
    std::vector<float> left(kBlock), right(kBlock);
    float* channels[2] = {left.data(), right.data()};
    // The chord's 144000 samples are cut to 281 whole blocks, 143872 samples, so the looped reads
    // start on a block boundary and never run past the end.
    const size_t period = chord.size() / kBlock * kBlock;
    for (size_t at = 0; at < static_cast<size_t>(60 * kRate); at += kBlock) {
      const size_t from = at % period;
      std::copy(chord.begin() + static_cast<ptrdiff_t>(from), chord.begin() + static_cast<ptrdiff_t>(from + kBlock),
                left.begin());
      std::copy(left.begin(), left.end(), right.begin());
      ZAllocationScope scope;
      plugin->ProcessHostBlock(channels, channels, kBlock, nullptr);
      allocations += scope.Count();
      ++blocks;
    }
    done = true;
  });
  ZBitmap picture(400, 160);
  int32_t round = 0;
  while (!done.load()) {
    // Looked up again in each round, because the switch at the end of a round deletes the view.
    ZTunerView* view = Tuner(1);
    ASSERT_NE(view, nullptr);
    ZDrawerToZBitmap bitmap(&picture);
    ZControlDrawer drawer(&bitmap, ZPoint{0, 0});
    view->PaintContent(drawer);
    if (round % 4 == 1) {
      ZControlEvent click;
      click.type = ZControlEvent::kLeftDown;
      view->OnEvent(click);
      view->OnEvent(click);
    }
    // Runs in rounds 15, 31 and so on, after the paint and the clicks, since the view pointer is
    // dead from here on.
    if (round % 16 == 15) editor->SwitchToNextGUI();
    ++round;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Both counters are final only after the join.
  audio.join();
  EXPECT_EQ(allocations.load(), 0);
  // 60 x 48000 / 512 is exactly 5625 blocks.
  EXPECT_EQ(blocks.load(), static_cast<int64_t>(60 * kRate) / kBlock);
  std::printf("%d paints beside %lld blocks; %lld blocks skipped at a held lock\n", round,
              static_cast<long long>(blocks.load()), static_cast<long long>(plugin->TunerSkippedBlocks.load()));
  // The first switch comes in round 15, so more than 16 rounds guarantee one.
  EXPECT_GT(round, 16) << "at least one switch";
  // The view standing at the end heard the chord since it was built.
  Play(chord);
  // The last switch may have come just before the audio ended, so the chord is played once more to
  // give the standing view a full signal.
  EXPECT_EQ(Tuner(1)->StringAnalyser()->SlotsDetected(), 6);
}

}  // namespace
}  // namespace tuner_element_test
