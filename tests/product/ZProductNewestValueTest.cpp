// The newest value of a host row wins whatever road brought it: a host
// value set off the audio thread waits for the next block, and an editor
// edit, a preset load, an undo or an A/B switch made right after it is
// never overwritten by it, and the slot an A/B switch leaves keeps it. The
// product plays blocks in real time on an audio thread of its own beside
// the test's thread (the host's and the editor's); each try reads the
// value back, saves it into a second instance, and three blocks later
// reads it back and takes the processing value the blocks play.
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
#include "system/ZTickService.h"
#include "tests/product/ZProductPresetFixture.h"
#include "tests/support/ZAwaitCount.h"
#include "tests/support/ZSanitizer.h"
#include "tests/support/ZSignal.h"

namespace product_newest_value_test {

namespace {

constexpr int32_t kBlock = 512;
constexpr double kRate = 48000.0;
constexpr int32_t kHostBlockEnd = 0x7FFFFFFF;
constexpr int32_t kTries = testsupport::kThreadSanitized ? 10 : testsupport::kSanitized ? 25 : 100;

class NewestValueTest : public PresetFixture {
 protected:
  void SetUp() override {
    PresetFixture::SetUp();
    host.SetSampleRate(kRate);
    host.SetMaxBlockSize(kBlock);
    host.UpdateSetup(false);
    ZPluginDescription description;
    description.name = ZString("Solmerion");
    second_ = new CustomPlugin(description);
    secondHost_.AttachPlugin(second_, ZString("VST3"));
  }
  void TearDown() override {
    StopAudio();
    secondHost_.ReleasePlugin();
    PresetFixture::TearDown();
  }

  // Blocks of noise every block period until stopped, the thread marked as
  // the adapters mark theirs.
  void StartAudio() {
    audio_ = std::thread([this] {
      std::vector<float> left = testsupport::Noise(kBlock, 5, 0.25), right = testsupport::Noise(kBlock, 6, 0.25);
      std::vector<float> outLeft(kBlock), outRight(kBlock);
      const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(kBlock / kRate));
      auto next = std::chrono::steady_clock::now();
      while (!stop_.load()) {
        next += period;
        std::this_thread::sleep_until(next);
        float* inputs[2] = {left.data(), right.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        plugin->MarkAudioThread();
        // A host value handed in with this block (a VST3 point, a VST2
        // value set in the audio callback), before the block runs.
        const double handed = inBlock_.exchange(-1.0);
        if (handed >= 0.0) {
          plugin->SetParameterFromHost(0, kRow, handed);
          handedIn_.fetch_add(1);
        }
        host.ProcessAudio(inputs, outputs, kBlock);
        blocks_.fetch_add(1);
      }
    });
  }
  void StopAudio() {
    if (!audio_.joinable()) return;
    stop_.store(true);
    audio_.join();
  }
  bool Await(int64_t n) const { return testsupport::AwaitMore(blocks_, n); }

  // The editor's own edit: the control sets the value, its binding
  // announces it as every edit made in code; both under the user-interface
  // lock, as the editor's input runs.
  void EditorEdit(double v) const {
    ZUserInterfaceGuard ui;
    ZParameter& p = *plugin->Row(kRow).parameter;
    p.SetNormalized(v);
    p.NotifyChanged(true, false, true);
  }
  // The save loaded into the second instance, read there.
  double Saved() const {
    ZBlockStream out;
    if (!plugin->SaveChunk(out, {})) return -1.0;
    ZBuffer bytes;
    out.TakeBuffer(bytes);
    if (!second_->LoadChunk(bytes)) return -1.0;
    return second_->Row(kRow).parameter->GetNormalized();
  }

  static constexpr int32_t kRow = 0;  // Width
  CustomPlugin* second_ = nullptr;
  ZRecordingHost secondHost_;
  std::thread audio_;
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> blocks_{0};
  std::atomic<double> inBlock_{-1.0};
  std::atomic<int64_t> handedIn_{0};
};

// Each road, prepared so that it brings Width to 0.8 from 0.5: the host
// sets 0.2 off the audio thread (it waits for the next block), then the
// road runs at once. The value read back, the value saved and, three
// blocks later, the value read back and the processing value all are 0.8.
TEST_F(NewestValueTest, ARoadRightAfterAHostValueIsNeverOverwrittenByIt) {
  ASSERT_EQ(zplatform::ToUtf8(plugin->QueryName(kRow)).rfind("Width", 0), 0u);
  // A preset "High" with Width at 0.8, the current one of the slot.
  EditorEdit(0.8);
  plugin->SavePreset(ZString(), Z("High"), ZString());
  struct Road {
    const char* name;
    std::function<void()> prepare;  // leaves Width at 0.5
    std::function<void()> run;      // brings it to 0.8
  };
  const std::vector<Road> roads = {
      {"an editor edit", [&] { EditorEdit(0.5); }, [&] { EditorEdit(0.8); }},
      {"a preset load", [&] { EditorEdit(0.5); }, [&] { plugin->LoadPreset(ZString()); }},
      {"undo",
       [&] {
         EditorEdit(0.8);
         host.tick += 10000;  // a step of its own, not merged with the last
         EditorEdit(0.5);
         host.tick += 10000;
       },
       [&] { plugin->Undo(); }},
      {"the A/B switch",
       [&] {
         // The other slot holds 0.8, the active one 0.5.
         EditorEdit(0.8);
         plugin->ToggleABSlot();
         EditorEdit(0.5);
       },
       [&] { plugin->ToggleABSlot(); }},
  };
  StartAudio();
  ASSERT_TRUE(Await(4));
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    int32_t readWrong = 0, savedWrong = 0, laterWrong = 0, playedWrong = 0, stalled = 0;
    for (int32_t t = 0; t < kTries; ++t) {
      road.prepare();
      if (!Await(2)) ++stalled;
      plugin->SetParameterFromHost(kHostBlockEnd, kRow, 0.2);
      road.run();
      if (std::fabs(plugin->QueryNormalized(kRow) - 0.8) > 1e-9) ++readWrong;
      if (std::fabs(Saved() - 0.8) > 1e-9) ++savedWrong;
      if (!Await(3)) ++stalled;
      if (std::fabs(plugin->QueryNormalized(kRow) - 0.8) > 1e-9) ++laterWrong;
      if (std::fabs(plugin->Row(kRow).parameter->GetProcessingNormalized() - 0.8) > 1e-6) ++playedWrong;
    }
    std::printf("[ newest  ] %s after a host value: %d tries: read back wrong %d, saved wrong %d, "
                "after 3 blocks read wrong %d, played wrong %d\n",
                road.name, kTries, readWrong, savedWrong, laterWrong, playedWrong);
    EXPECT_EQ(stalled, 0);
    EXPECT_EQ(readWrong, 0);
    EXPECT_EQ(savedWrong, 0);
    EXPECT_EQ(laterWrong, 0);
    EXPECT_EQ(playedWrong, 0);
  }
}

// Width at 0.5 in slot A, 0.8 in slot B; the host sets 0.2 and the switch
// to B comes at once, before a block has set the host's value into its
// row. Slot A keeps the host's value: back on A, Width reads 0.2, and B
// read its own 0.8 meanwhile. The host's value comes by either face's
// road: set off the audio thread (it waits for the next block), or handed
// in with a block while the table was busy elsewhere (it waits there too).
TEST_F(NewestValueTest, TheABSwitchRightAfterAHostValueKeepsItInTheSlotItLeaves) {
  struct Road {
    const char* name;
    std::function<void()> set;  // the host sets Width to 0.2
  };
  const std::vector<Road> roads = {
      {"off the audio thread", [&] { plugin->SetParameterFromHost(kHostBlockEnd, kRow, 0.2); }},
      {"in a block that met the table busy",
       [&] {
         // A query or a save holds the table while the block comes.
         ZLockRefGuard table(plugin->ParameterLock());
         inBlock_.store(0.2);
         testsupport::AwaitMore(handedIn_, 1);
       }},
  };
  StartAudio();
  ASSERT_TRUE(Await(4));
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    int32_t leftWrong = 0, otherWrong = 0, laterWrong = 0, stalled = 0;
    for (int32_t t = 0; t < kTries; ++t) {
      // B at 0.8, A at 0.5; A active.
      plugin->ToggleABSlot();
      EditorEdit(0.8);
      plugin->ToggleABSlot();
      EditorEdit(0.5);
      if (!Await(2)) ++stalled;
      road.set();
      plugin->ToggleABSlot();
      if (std::fabs(plugin->QueryNormalized(kRow) - 0.8) > 1e-9) ++otherWrong;
      plugin->ToggleABSlot();
      if (std::fabs(plugin->QueryNormalized(kRow) - 0.2) > 1e-9) ++leftWrong;
      if (!Await(3)) ++stalled;
      if (std::fabs(plugin->QueryNormalized(kRow) - 0.2) > 1e-9) ++laterWrong;
    }
    std::printf("[ newest  ] A/B right after a host value %s: %d tries: the slot left wrong %d, "
                "the other slot wrong %d, 3 blocks later wrong %d\n",
                road.name, kTries, leftWrong, otherWrong, laterWrong);
    EXPECT_EQ(stalled, 0);
    EXPECT_EQ(leftWrong, 0);
    EXPECT_EQ(otherWrong, 0);
    EXPECT_EQ(laterWrong, 0);
  }
}

// The slot copy right after a host value set off the audio thread copies
// the host's value: on the other slot, Width reads 0.2.
TEST_F(NewestValueTest, TheSlotCopyRightAfterAHostValueCopiesIt) {
  StartAudio();
  ASSERT_TRUE(Await(4));
  int32_t wrong = 0, stalled = 0;
  for (int32_t t = 0; t < kTries; ++t) {
    EditorEdit(0.5);
    if (!Await(2)) ++stalled;
    plugin->SetParameterFromHost(kHostBlockEnd, kRow, 0.2);
    plugin->CopyABSlot();
    plugin->ToggleABSlot();
    if (std::fabs(plugin->QueryNormalized(kRow) - 0.2) > 1e-9) ++wrong;
    plugin->ToggleABSlot();
  }
  std::printf("[ newest  ] the slot copy right after a host value: %d tries: the copy wrong %d\n", kTries, wrong);
  EXPECT_EQ(stalled, 0);
  EXPECT_EQ(wrong, 0);
}

}  // namespace

}  // namespace product_newest_value_test
