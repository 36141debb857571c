// The A/B compare slots and the rest of the preset list that touches no
// file: the toggle and the copy, random macros, the oversampling choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "params/multi/ZMultiParameter.h"
#include "product/ZProductDescriptor.h"
#include "settings/ZSettingsTree.h"
#include "settings/ZStoreContext.h"
#include "tests/product/ZProductPresetFixture.h"
#include "tests/support/ZSignal.h"

namespace product_ab_slots_test {

namespace {

// Drives the product through the fixture's plug-in and host: SetMacros writes values into the
// active slot, ToggleABSlot switches slots, and MacroValues with the document's ActiveSlot shows
// the outcome. Order matters in the slot tests, since a value belongs to whichever slot is active
// when it is written, and the toggle carries it away or brings it back. The random test predicts
// results by replaying the shared generator, and the oversampling test reads what the host
// recorded. The two value sets differ at each index (0.1 against 0.8, 0.4 against 0.5), so a macro
// left in the wrong slot shows up.
class ABSlotsTest : public PresetFixture {
 protected:
  const std::vector<double> kA{0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8};
  const std::vector<double> kB{0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1};
};

TEST_F(ABSlotsTest, RightAfterCreationBSoundsLikeA) {
  SetMacros(kA);
  // Read back rather than compared with kA, so the exact comparison after the toggle is between
  // two readings of the same macros.
  const std::vector<double> before = MacroValues();
  plugin->ToggleABSlot();
  EXPECT_EQ(plugin->Document().ActiveSlot, 1);
  EXPECT_EQ(plugin->Document().AToggle.Value(), 0);
  EXPECT_EQ(plugin->Document().BToggle.Value(), 1);
  EXPECT_EQ(MacroValues(), before);
}

// The same noise through a product that switched to B and through a twin
// that stayed in A: the outputs are the same, sample for sample.
TEST_F(ABSlotsTest, RightAfterCreationBSoundsLikeAInTheAudio) {
  constexpr int32_t kBlock = 512;
  constexpr int32_t kBlocks = 48;
  ZRecordingHost twinHost;
  ZPluginDescription description;
  description.name = ZString("Solmerion");
  auto* twin = new CustomPlugin(description);
  twinHost.AttachPlugin(twin, ZString("VST3"));
  using testsupport::MaxAbsDifference;
  using testsupport::Rms;
  // 512 * 48 gives 24576 samples, about half a second at 48 kHz; the product is formed in 64 bits.
  const std::vector<float> noise = testsupport::Noise(int64_t{kBlock} * kBlocks, 7, 0.5);
  // Both hosts go through this same set-up and block sequence, so the slot switch is the one
  // intended difference. Only the left output is returned and compared.
  const auto render = [&](ZRecordingHost& h) {
    h.SetSampleRate(48000.0);
    h.SetMaxBlockSize(kBlock);
    h.UpdateSetup(false);
    std::vector<float> left(noise.size()), right(noise.size());
    for (int32_t b = 0; b < kBlocks; ++b) {
      // The host takes writable pointers, so each block is copied; the shared noise stays intact
      // for the second render.
      std::vector<float> inLeft(noise.begin() + b * kBlock, noise.begin() + (b + 1) * kBlock), inRight = inLeft;
      float* inputs[2] = {inLeft.data(), inRight.data()};
      float* outputs[2] = {left.data() + b * kBlock, right.data() + b * kBlock};
      h.ProcessAudio(inputs, outputs, kBlock);
    }
    return left;
  };
  // Both at A's values, applied to their links as an edit applies them.
  for (CustomPlugin* product : {plugin, static_cast<CustomPlugin*>(twin)})
    for (size_t i = 0; i < kA.size(); ++i) {
      product->MultiParameterList[i]->LoadValue(kA[i]);
      product->MultiParameterList[i]->ApplyToLinks(false, true);
    }
  plugin->ToggleABSlot();
  const std::vector<float> b = render(host);
  const std::vector<float> a = render(twinHost);
  // Two silent outputs would also differ by 0.0, so the comparison below means something only once
  // the signal is known to be audible.
  ASSERT_GT(Rms(a.data(), static_cast<int64_t>(a.size())), 1e-3);
  EXPECT_EQ(MaxAbsDifference(a.data(), b.data(), static_cast<int64_t>(a.size())), 0.0);
}

TEST_F(ABSlotsTest, ABAReturnsEveryStorableMacroAndLeavesTheOthers) {
  // Macro 3 is not storable: the slots never move it.
  Macro(3).Storable = false;
  SetMacros(kA);
  plugin->ToggleABSlot();
  SetMacros(kB);
  plugin->ToggleABSlot();
  std::vector<double> expectA = kA;
  // Macro 3 was 0.4 in A, then SetMacros(kB) made it 0.5, and the toggle back to A left it there.
  // For the same reason the last toggle finds all of kB, macro 3 included.
  expectA[3] = kB[3];
  EXPECT_EQ(MacroValues(), expectA);
  EXPECT_EQ(plugin->Document().ActiveSlot, 0);
  EXPECT_EQ(plugin->Document().AToggle.Value(), 1);
  plugin->ToggleABSlot();
  EXPECT_EQ(MacroValues(), kB);
}

TEST_F(ABSlotsTest, CopyMakesBTheSameAsA) {
  plugin->Document().AddPresetID(Z("Drums"));
  plugin->ToggleABSlot();  // B gets its own values, folders and names
  SetMacros(kB);
  // These differ from the names given to A below, so a copy that skipped the names would leave
  // "InB" or "DrumsB" to be found in B.
  plugin->Document().NamesB = {Z("InB"), Z("DrumsB")};
  plugin->ToggleABSlot();
  SetMacros(kA);
  ZDataDocument& d = plugin->Document();
  d.FoldersA = {Z("Pads"), Z("Kits")};
  d.NamesA = {Z("Warm"), Z("Tight")};
  // Copied while A is active: A is the source, B is overwritten, and the active slot stays 0.
  plugin->CopyABSlot();
  EXPECT_EQ(d.ActiveSlot, 0);
  EXPECT_EQ(MacroValues(), kA);
  plugin->ToggleABSlot();
  EXPECT_EQ(MacroValues(), kA);
  for (const char* id : {"", "Drums"}) {
    // B is active here, so the current name matching NamesA shows that the names were copied along
    // with the macros.
    EXPECT_TRUE(plugin->GetCurrentPresetName(ZString(id)) == d.NamesA[static_cast<size_t>(d.FindPresetID(ZString(id)))]);
    EXPECT_TRUE(d.FoldersB[static_cast<size_t>(d.FindPresetID(ZString(id)))] ==
                d.FoldersA[static_cast<size_t>(d.FindPresetID(ZString(id)))]);
  }
}

TEST_F(ABSlotsTest, AStateWithTwoSlotsRecallsBOnTheToggle) {
  SetMacros(kA);
  plugin->ToggleABSlot();
  SetMacros(kB);
  plugin->ToggleABSlot();
  ZDataNode state;
  plugin->Store(ZStoreContext{ZStoreContext::kSaving, &state});

  // The state is loaded into a newly made product, so B's values can come only from the stored
  // state and not from the earlier toggles.
  Make(nullptr);
  plugin->Store(ZStoreContext{0, &state});
  EXPECT_EQ(MacroValues(), kA);
  plugin->ToggleABSlot();
  EXPECT_EQ(MacroValues(), kB);
}

// The draws follow the framework's random state: the expected values come
// from the same generator set to the same state.
TEST_F(ABSlotsTest, RandomMacrosMoveBySmallStepsFromTheRandomState) {
  // Values at and near both ends make the clamp matter: from 0.05 a small step falls below 0 when
  // u is under 0.25, and from 0.95 it passes 1 when u is over 0.75.
  SetMacros({0.05, 0.5, 0.95, 0.5, 0.0, 1.0, 0.5, 0.5});
  Macro(6).Randomizable = false;
  const std::vector<double> before = MacroValues();
  for (const bool small : {true, false}) {
    SCOPED_TRACE(small);
    // Read again in each round, because the second round starts from the macros the first one
    // moved; macro 6 is held against the reading taken before both.
    const std::vector<double> old = MacroValues();
    constexpr uint64_t kSeed = 0x123456789ABCull;
    ZRandomState::Set(kSeed);
    std::vector<uint32_t> draws;
    for (int32_t i = 0; i < 8; ++i) draws.push_back(ZRandomState::Draw());
    // Drawing the expected numbers advanced the generator, so it is set back for the product to
    // draw the same sequence.
    ZRandomState::Set(kSeed);
    const int32_t snapshots = UndoSnapshots();
    plugin->RandomizePresetMacros(ZString(), small);
    // One undo snapshot covers the whole call, not one per macro.
    EXPECT_EQ(UndoSnapshots(), snapshots + 1);
    size_t next = 0;
    for (int32_t i = 0; i < 8; ++i) {
      // The skipped macro uses up no draw: next stays at 6, and macro 7 takes draws[6].
      if (i == 6) {
        EXPECT_EQ(MacroValue(i), before[6]);
        continue;
      }
      const uint32_t r = draws[next++];
      // The largest draw maps to 0, which keeps u below 1.
      const double u = r == 0xFFFFFFFFu ? 0.0 : r / 4294967295.0;
      // A small step spans 0.1 either way: old 0.5 with u 0.75 gives 0.5 - 0.1 + 0.15 = 0.55.
      // Otherwise u itself is the new value.
      const double expected = small ? std::clamp(old[static_cast<size_t>(i)] - 0.1 + 0.2 * u, 0.0, 1.0) : u;
      EXPECT_NEAR(MacroValue(i), expected, 1e-9) << i;
      if (small) {
        EXPECT_LE(std::fabs(MacroValue(i) - old[static_cast<size_t>(i)]), 0.1 + 1e-12) << i;
      }
      EXPECT_GE(MacroValue(i), 0.0);
      EXPECT_LE(MacroValue(i), 1.0);
    }
  }
}

TEST_F(ABSlotsTest, OversamplingReportsTheNewLatency) {
  Make([](ZDataDocument& d) { d.SetAttribute(ZHashedName("maxoversampling"), ZVariant(int32_t{16})); });
  // The choice is a power of two: a maximum of 16 gives the range 0 to 4, and choice 2 below means
  // a factor of 4.
  EXPECT_EQ(plugin->Document().Oversampling.Min(), 0);
  EXPECT_EQ(plugin->Document().Oversampling.Max(), 4);
  host.SetSampleRate(48000.0);
  host.UpdateSetup(false);
  const int32_t before = plugin->GetLatency();
  // Placed after the set-up, so that the latency checked below is one reported by
  // ApplyOversampling.
  host.Forget();
  plugin->Document().Oversampling.SetValue(2);
  plugin->ApplyOversampling(true);
  EXPECT_EQ(plugin->GetOversamplingFactor(), 4);
  ASSERT_FALSE(host.latencies.empty());
  EXPECT_EQ(host.latencies.back(), plugin->GetLatency());
  EXPECT_NE(host.latencies.back(), before);
  plugin->Document().Oversampling.SetValue(1);
  plugin->ApplyOversampling(false);
  EXPECT_EQ(plugin->GetOversamplingFactor(), 2);
}

TEST_F(ABSlotsTest, TheFolderShowSwitchDefaultsToOff) {
  EXPECT_EQ(GetPresetFoldersShowAttribute(plugin->Document()), 0);
  plugin->Document().SetAttribute(ZHashedName("presetfoldersshow"), ZVariant(int32_t{1}));
  EXPECT_EQ(GetPresetFoldersShowAttribute(plugin->Document()), 1);
}

}  // namespace

}  // namespace product_ab_slots_test
