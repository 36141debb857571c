// Every road that moves a parameter reaches a module that rests neutral:
// the product's In and Out stages copy their input while their neutral
// mark holds, so a road that moved their values without counting a move
// would leave them silent to it. Each road moves the In and Out macros
// from their neutral defaults; the product plays the same blocks beside a
// twin that takes the same road but whose neutral stages never keep a mark
// (it is dropped before each of its blocks), and every block after the
// road must be the twin's, bit for bit. The move must be heard, and the
// value read back and the one saved must be the one played.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/ZBuffer.h"
#include "core/ZLock.h"
#include "params/ZParameter.h"
#include "system/ZBlockStream.h"
#include "tests/product/ZProductPresetFixture.h"
#include "tests/support/ZSignal.h"

namespace product_neutral_roads_test {

namespace {

constexpr int32_t kBlock = 256;
constexpr double kRate = 48000.0;
constexpr int32_t kHostBlockEnd = 0x7FFFFFFF;
constexpr int32_t kInRow = 6;
constexpr int32_t kOutRow = 7;
constexpr double kNeutral = 0.5;
constexpr double kInMoved = 0.75;
constexpr double kOutMoved = 0.3;
constexpr int32_t kBlocksBefore = 6;
constexpr int32_t kBlocksAfter = 24;
// Past the time within which edits of a row merge into one undo step.
constexpr uint32_t kPastUndoMergeMs = 2100;

// One product and its host; the twin's neutral stages are processed every
// block.
struct Instance {
  CustomPlugin* product = nullptr;
  ZRecordingHost* host = nullptr;
  bool markDisabled = false;

  ZAudioPlugin& Stage(const char* name) const { return *product->FindProcessor(ZString(name)).Module; }
  void EditorEdit(int32_t row, double v) const {
    ZParameter& p = *product->Row(row).parameter;
    p.SetNormalized(v);
    p.NotifyChanged(true, false, true);
  }
  void EditBoth(double in, double out) const {
    EditorEdit(kInRow, in);
    EditorEdit(kOutRow, out);
  }
  // A block on an audio thread of its own, marked as the adapters mark
  // theirs; before runs there right before the block (a VST2 host's
  // automation call).
  void Play(const float* left, const float* right, std::vector<float>& outLeft, std::vector<float>& outRight,
            const std::function<void()>& before = {}) const {
    std::thread audio([&] {
      product->MarkAudioThread();
      if (markDisabled)
        for (const char* name : {"In", "Dry", "Out"}) Stage(name).NoteProcessingMove();
      if (before) before();
      std::vector<float> inLeft(left, left + kBlock), inRight(right, right + kBlock);
      float* inputs[2] = {inLeft.data(), inRight.data()};
      float* outputs[2] = {outLeft.data(), outRight.data()};
      host->ProcessAudio(inputs, outputs, kBlock);
    });
    audio.join();
  }
};

// The product on a clock the test moves: the system's tick plus a shift,
// so that a case steps past the time that merges edits of a row into one
// undo step at once, and every other reader of the clock still sees time
// pass.
class ClockedProduct final : public CustomPlugin {
 public:
  using CustomPlugin::CustomPlugin;
  uint32_t CurrentTick() const override { return MonotonicTick() + shift_.load(std::memory_order_relaxed); }
  void Advance(uint32_t ms) { shift_.fetch_add(ms, std::memory_order_relaxed); }

 private:
  std::atomic<uint32_t> shift_{0};
};

class NeutralRoadsTest : public PresetFixture {
 protected:
  CustomPlugin* NewProduct(const ZPluginDescription& description) override { return new ClockedProduct(description); }
  void SetUp() override {
    PresetFixture::SetUp();
    Prepare(host);
    ZPluginDescription description;
    description.name = ZString("Solmerion");
    twin_ = new ClockedProduct(description);
    twinHost_.AttachPlugin(twin_, ZString("VST3"));
    twin_->SetUndoRecording(true);
    Prepare(twinHost_);
    reader_ = new CustomPlugin(description);
    readerHost_.AttachPlugin(reader_, ZString("VST3"));
  }
  void TearDown() override {
    readerHost_.ReleasePlugin();
    twinHost_.ReleasePlugin();
    PresetFixture::TearDown();
  }
  static void Prepare(ZRecordingHost& h) {
    h.SetSampleRate(kRate);
    h.SetMaxBlockSize(kBlock);
    h.UpdateSetup(false);
  }
  // The save loaded into a third instance, read there.
  double Saved(int32_t row) const {
    ZBlockStream out;
    if (!plugin->SaveChunk(out, {})) return -1.0;
    ZBuffer bytes;
    out.TakeBuffer(bytes);
    if (!reader_->LoadChunk(bytes)) return -1.0;
    return reader_->Row(row).parameter->GetNormalized();
  }

  ClockedProduct* twin_ = nullptr;
  ZRecordingHost twinHost_;
  CustomPlugin* reader_ = nullptr;
  ZRecordingHost readerHost_;
};

double Rms(const std::vector<float>& a, const std::vector<float>& b) {
  double sum = 0.0;
  for (size_t i = 0; i < a.size(); ++i) sum += double{a[i]} * a[i] + double{b[i]} * b[i];
  return std::sqrt(sum / static_cast<double>(2 * a.size()));
}

// Each road brings In to 0.75 and Out to 0.3 from their neutral 0.5, on
// the product and on its twin alike. A road with a table held runs its
// block while another thread holds the product's parameter table, as a
// save does (the twin's block finds it free).
TEST_F(NeutralRoadsTest, EveryRoadThatMovesAMacroReachesANeutralStage) {
  ASSERT_EQ(zplatform::ToUtf8(plugin->QueryName(kInRow)).rfind("In", 0), 0u);
  ASSERT_EQ(zplatform::ToUtf8(plugin->QueryName(kOutRow)).rfind("Out", 0), 0u);
  ASSERT_NEAR(plugin->QueryNormalized(kInRow), kNeutral, 1e-9);
  ASSERT_NEAR(plugin->QueryNormalized(kOutRow), kNeutral, 1e-9);
  struct Road {
    const char* name;
    std::function<void(Instance&)> prepare;  // leaves both at their neutral value
    std::function<void(Instance&)> run;      // moves them, between blocks
    std::function<void(Instance&)> before;   // or on the audio thread, right before a block
    bool tableHeld = false;
    std::function<void(Instance&)> afterPause = {};  // more of the preparation, the clock moved on past the undo merge
  };
  std::vector<ZBuffer> states(2);
  const auto index = [this](const Instance& i) { return i.product == plugin ? 0 : 1; };
  const auto hostSets = [](Instance& i) {
    i.product->SetParameterFromHost(kHostBlockEnd, kInRow, kInMoved);
    i.product->SetParameterFromHost(kHostBlockEnd, kOutRow, kOutMoved);
  };
  const std::vector<Road> roads = {
      {"a VST2 host value on the audio thread, the table held by a save", {}, {}, hostSets, true},
      {"a VST2 host value on the audio thread", {}, {}, hostSets, false},
      {"a VST2 host value on the user-interface thread", {}, hostSets, {}, false},
      {"a state load",
       [&](Instance& i) {
         i.EditBoth(kInMoved, kOutMoved);
         ZBlockStream out;
         ASSERT_TRUE(i.product->SaveChunk(out, {}));
         out.TakeBuffer(states[static_cast<size_t>(index(i))]);
         i.EditBoth(kNeutral, kNeutral);
       },
       [&](Instance& i) { ASSERT_TRUE(i.product->LoadChunk(states[static_cast<size_t>(index(i))])); }, {}, false},
      {"the editor's edit", {}, [](Instance& i) { i.EditBoth(kInMoved, kOutMoved); }, {}, false},
      {"a preset load",
       [](Instance& i) {
         i.EditBoth(kInMoved, kOutMoved);
         i.product->SavePreset(ZString(), Z("Moved"), ZString());
         i.EditBoth(kNeutral, kNeutral);
       },
       [](Instance& i) { i.product->LoadPreset(ZString()); }, {}, false},
      {"undo",
       // The return to neutral an edit of its own, apart from the move by
       // more than the time that merges edits of a row into one step.
       [](Instance& i) { i.EditBoth(kInMoved, kOutMoved); }, [](Instance& i) { i.product->Undo(); }, {}, false,
       [](Instance& i) { i.EditBoth(kNeutral, kNeutral); }},
      {"the A/B switch",
       [](Instance& i) {
         i.EditBoth(kInMoved, kOutMoved);
         i.product->ToggleABSlot();
         i.EditBoth(kNeutral, kNeutral);
       },
       [](Instance& i) { i.product->ToggleABSlot(); }, {}, false},
  };
  const std::vector<float> left = testsupport::Noise(kBlock * (kBlocksBefore + kBlocksAfter), 5, 0.25);
  const std::vector<float> right = testsupport::Noise(kBlock * (kBlocksBefore + kBlocksAfter), 6, 0.25);
  bool first = true;
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    if (!first) {
      // A fresh pair for each road, the twin made the same way.
      Make(nullptr);
      Prepare(host);
      twinHost_.ReleasePlugin();
      ZPluginDescription description;
      description.name = ZString("Solmerion");
      twin_ = new ClockedProduct(description);
      twinHost_.AttachPlugin(twin_, ZString("VST3"));
      twin_->SetUndoRecording(true);
      Prepare(twinHost_);
    }
    first = false;
    Instance subject{plugin, &host, false}, twin{twin_, &twinHost_, true};
    if (road.prepare) {
      road.prepare(subject);
      road.prepare(twin);
    }
    if (road.afterPause) {
      for (const Instance& i : {subject, twin}) static_cast<ClockedProduct*>(i.product)->Advance(kPastUndoMergeMs);
      road.afterPause(subject);
      road.afterPause(twin);
    }
    ASSERT_NEAR(plugin->QueryNormalized(kInRow), kNeutral, 1e-9);
    std::vector<float> a(kBlock), b(kBlock), c(kBlock), d(kBlock);
    double before = 0.0, after = 0.0;
    int32_t differing = 0;
    for (int32_t k = 0; k < kBlocksBefore + kBlocksAfter; ++k) {
      const float* l = left.data() + k * kBlock;
      const float* r = right.data() + k * kBlock;
      std::function<void()> subjectBefore, twinBefore;
      if (k == kBlocksBefore) {
        // The stages rest neutral and copy: the road must reach them.
        EXPECT_TRUE(subject.Stage("In").NeutralMarkHolds());
        EXPECT_TRUE(subject.Stage("Out").NeutralMarkHolds());
        if (road.run) {
          road.run(subject);
          road.run(twin);
        }
        if (road.before) {
          subjectBefore = [&] { road.before(subject); };
          twinBefore = [&] { road.before(twin); };
        }
      }
      if (k == kBlocksBefore && road.tableHeld) {
        ZLockRefGuard table(plugin->ParameterLock());
        subject.Play(l, r, a, b, subjectBefore);
      } else {
        subject.Play(l, r, a, b, subjectBefore);
      }
      twin.Play(l, r, c, d, twinBefore);
      if (a != c || b != d) ++differing;
      if (k == kBlocksBefore - 1) before = Rms(a, b);
      if (k == kBlocksBefore + kBlocksAfter - 1) after = Rms(a, b);
    }
    std::printf("[ neutral ] %s: %d of %d blocks differ from the twin's; level %.2f dB to %.2f dB\n", road.name,
                differing, kBlocksBefore + kBlocksAfter, 20.0 * std::log10(before), 20.0 * std::log10(after));
    EXPECT_EQ(differing, 0);
    // Heard: the two moves change the level by several decibels.
    EXPECT_GT(std::fabs(20.0 * std::log10(after / before)), 1.0);
    EXPECT_NEAR(plugin->QueryNormalized(kInRow), kInMoved, 1e-6);
    EXPECT_NEAR(plugin->QueryNormalized(kOutRow), kOutMoved, 1e-6);
    EXPECT_NEAR(Saved(kInRow), kInMoved, 1e-6);
    EXPECT_NEAR(Saved(kOutRow), kOutMoved, 1e-6);
  }
}

}  // namespace

}  // namespace product_neutral_roads_test
