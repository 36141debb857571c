/*
 * Exercises a container of effect slots: naming, waking and sleeping, block size limits, meters,
 * parameter rows, stored settings and teardown. Tests that prepare the host add their slots first,
 * and those that want meters set the option before adding any. Meter tests send a block through
 * ProcessThroughSlot, which feeds the slot's meters around the module's own processing. What
 * happened inside a module is read back through GainModuleOf or through the log that the modules
 * share.
 */
#include "plugin/modular/ZAudioPluginWithFX.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ZModularTestModules.h"
#include "settings/ZSettingsNode.h"
#include "tests/support/ZSignal.h"

namespace audio_plugin_with_fx_test {

namespace {

using FXSlot = ZAudioPluginWithFX::FXSlot;

class FXHost : public ZAudioPluginWithFX {
 public:
  FXHost() : ZAudioPluginWithFX(ZPluginCreationRecord{nullptr, ZString("FXHost"), ZString()}) {}
  // Constructing the slot with the host is what enters it there, and the host then owns it, so
  // nothing here deletes it. The returned reference is good until the host is cleared or
  // destroyed. The name is assigned afterwards as given, without a check for duplicates.
  FXSlot& Add(const char* fullName, ZModuleCreator creator = &CreateGainModule) {
    auto* slot = new FXSlot(*this, ZString("GainModule"), ZString("GainModule"), creator);
    slot->FullName = ZString(fullName);
    return *slot;
  }
  int32_t RowNamed(const char* name) const {
    // A linear search that ignores case and returns the first match. Row 0 is a valid result, so
    // callers compare against -1 or test for at least 0.
    for (int32_t i = 0; i < TableSize(); ++i)
      if (GetParameterFullName(i).CompareNoCase(0, ZString(name), 0, ZString::kWhole) == 0) return i;
    return -1;
  }
};

// One block of a stereo sine through the module's own host block, with the
// slot's meters fed before and after as the modular host does.
void ProcessThroughSlot(FXSlot& slot, const std::vector<float>& signal) {
  const int32_t n = static_cast<int32_t>(signal.size());
  // Both channels carry the same signal. The inputs are copies, so a module that writes to its
  // input buffers cannot change the caller's signal.
  std::vector<float> inL(signal), inR(signal), outL(signal.size()), outR(signal.size());
  float* inputs[2] = {inL.data(), inR.data()};
  float* outputs[2] = {outL.data(), outR.data()};
  // The input is metered before the module runs, in case it alters those buffers; the output
  // buffers hold only zeros until ProcessHostBlock has filled them.
  slot.UpdateInputMeters(inputs, n, 2);
  slot.Module->ProcessHostBlock(inputs, outputs, n, nullptr);
  slot.UpdateOutputMeters(outputs, n, 2);
}

TEST(ZAudioPluginWithFX, UniqueNamesCountOnFromTheFirstFreeNumber) {
  FXHost host;
  EXPECT_EQ(host.MakeUniqueName(ZString("Gain")), ZString("Gain 1"));
  host.Add("Gain 1");
  // The lower case name still occupies number 2, so the next free name is "Gain 3".
  host.Add("gain 2");
  EXPECT_EQ(host.MakeUniqueName(ZString("Gain")), ZString("Gain 3"));
  EXPECT_EQ(host.MakeUniqueName(ZString("Level & Balance")), ZString("Level & Balance 1"));
}

TEST(ZAudioPluginWithFX, WakingStopsAfterTheFirstModuleThatMayNotSleep) {
  FXHost host;
  FXSlot* slots[3] = {&host.Add("A 1"), &host.Add("B 1"), &host.Add("C 1")};
  GainModuleOf(*slots[1]).MaySleep = false;
  PrepareHost(host);
  // Starts the counters at zero after preparation, so that only the explicit WakeUp calls below
  // are counted.
  for (FXSlot* slot : slots) GainModuleOf(*slot).wakeUps = 0;

  host.WakeUp();
  EXPECT_EQ(GainModuleOf(*slots[0]).wakeUps, 1);
  EXPECT_EQ(GainModuleOf(*slots[1]).wakeUps, 1);
  // The walk goes A, B, C: B is still woken, but because it may not sleep the walk ends there and
  // C stays at 0.
  EXPECT_EQ(GainModuleOf(*slots[2]).wakeUps, 0);
  EXPECT_FALSE(host.SleepArmed);

  // A container that may not sleep itself wakes none of them.
  host.MaySleep = false;
  host.WakeUp();
  // Still 1 from the first call, so the second WakeUp did not reach even the first slot.
  EXPECT_EQ(GainModuleOf(*slots[0]).wakeUps, 1);
}

TEST(ZAudioPluginWithFX, TheSmallestModuleBlockLimitsTheContainer) {
  FXHost host;
  FXSlot& a = host.Add("A 1");
  FXSlot& b = host.Add("B 1");
  PrepareHost(host);
  // Set after preparation, so the container learns of the new sizes only through the explicit
  // update. The smaller of 512 and 256 gives 256.
  a.Module->ConfiguredMaxBlockSize = 512;
  b.Module->ConfiguredMaxBlockSize = 256;
  host.UpdateMaxBlockSize();
  EXPECT_EQ(host.EffectiveMaxBlockSize, 256);
  b.Module->ConfiguredMaxBlockSize = 0;
  host.UpdateMaxBlockSize();
  // The minimum of 512 and 0 would be 0, but the result is held at 1 or more, so a block always
  // has at least one sample.
  EXPECT_EQ(host.EffectiveMaxBlockSize, 1);
}

TEST(ZAudioPluginWithFX, SleepFollowsTheActiveModules) {
  FXHost host;
  FXSlot& a = host.Add("A 1");
  FXSlot& b = host.Add("B 1");
  PrepareHost(host);
  GainModuleOf(a).sleepTail = 300;
  GainModuleOf(b).sleepTail = 700;
  // The longest tail counts, here 700 out of 300 and 700; sleeping after the shorter one would cut
  // off the other module's ending.
  EXPECT_EQ(host.GetSleepTail(), 700);
  EXPECT_TRUE(host.CanSleep());
  GainModuleOf(b).canSleep = false;
  // One active module that refuses is enough to keep the whole container awake.
  EXPECT_FALSE(host.CanSleep());
  // A bypassed module is not asked.
  b.Module->Bypass.SetNormalized(1.0);
  EXPECT_TRUE(host.CanSleep());
  // A module of a voice instance is not active.
  b.Module->VoiceInstance = true;
  EXPECT_EQ(host.GetSleepTail(), 300);
}

TEST(ZAudioPluginWithFX, SlotMetersReadTheBlockPeaksInDecibels) {
  FXHost host;
  host.FXOptions |= ZAudioPluginWithFX::kMetersOn;
  FXSlot& slot = host.Add("Gain 1");
  GainModuleOf(slot).gain = 0.25f;
  PrepareHost(host);
  // The linear meters start at full scale; from silence they read the block.
  slot.MeterIn.Part().StoreRaw(0.0);
  slot.MeterOut.Part().StoreRaw(0.0);

  // At 48 kHz a 1000 Hz sine has a period of 48 samples, so the block spans about 85 periods and
  // its peak is the full amplitude. Input 0.5 is about -6.02 dB; the gain of 0.25 makes the output
  // 0.125, about -18.06 dB.
  ProcessThroughSlot(slot, testsupport::Sine(4096, 1000.0, 48000.0, 0.5));
  EXPECT_NEAR(slot.MeterInDB.Part().Value(), testsupport::AmplitudeToDb(0.5), 0.01);
  EXPECT_NEAR(slot.MeterOutDB.Part().Value(), testsupport::AmplitudeToDb(0.125), 0.01);
  // The linear meter holds the square root: its square is the peak.
  EXPECT_NEAR(std::pow(slot.MeterIn.Part().Value(), 2.0), 0.5, 1e-3);
  // The stored value is about 0.354, the square root of 0.125.
  EXPECT_NEAR(std::pow(slot.MeterOut.Part().Value(), 2.0), 0.125, 1e-3);

  // A block of no samples leaves every meter as it was.
  const double held[4] = {slot.MeterIn.Part().Value(), slot.MeterInDB.Part().Value(), slot.MeterOut.Part().Value(),
                          slot.MeterOutDB.Part().Value()};
  // The sample count is 0 and data() of an empty vector may be null. The meters must hold here, as
  // reading an empty block as silence would make them drop.
  ProcessThroughSlot(slot, std::vector<float>());
  EXPECT_EQ(slot.MeterIn.Part().Value(), held[0]);
  EXPECT_EQ(slot.MeterInDB.Part().Value(), held[1]);
  EXPECT_EQ(slot.MeterOut.Part().Value(), held[2]);
  EXPECT_EQ(slot.MeterOutDB.Part().Value(), held[3]);
}

TEST(ZAudioPluginWithFX, AGainReductionFeedOfOneHalfShowsSixDecibels) {
  FXHost host;
  host.FXOptions |= ZAudioPluginWithFX::kMetersOn;
  FXSlot& plain = host.Add("Gain 1");
  FXSlot& reducing = host.Add("Gain 2", &CreateReducingModule);
  PrepareHost(host);

  const std::vector<float> sine = testsupport::Sine(2048, 500.0, 48000.0, 0.8);
  ProcessThroughSlot(reducing, sine);
  // A factor of one half is 20 * log10(0.5), about -6.0206 dB; reduction is shown as a negative
  // value.
  EXPECT_NEAR(reducing.MeterGainReduction.Part().Value(), -6.0206, 1e-3);
  // The module also halves the audio itself: a peak of 0.8 (about -1.94 dB) leaves as 0.4 (about
  // -7.96 dB), so the two meters differ by the same amount.
  EXPECT_NEAR(reducing.MeterOutDB.Part().Value() - reducing.MeterInDB.Part().Value(), -6.0206, 1e-2);
  // The feed reached the reporter's own slot only.
  EXPECT_EQ(plain.MeterGainReduction.Part().Value(), 0.0);

  // A feed without values is no reduction: the hold decays towards 0 dB.
  host.FeedGainReductionMeter(reducing.Module.get(), nullptr, 48000, 2);
  // The value was about -6.02 before this feed, so exceeding -6.0 shows that it rose; how far it
  // rises is left open.
  EXPECT_GT(reducing.MeterGainReduction.Part().Value(), -6.0);
}

TEST(ZAudioPluginWithFX, MetersAreRegisteredOnlyWhenOn) {
  FXHost off;
  FXSlot& quiet = off.Add("Gain 1");
  PrepareHost(off);
  EXPECT_EQ(off.RowNamed("Gain 1 - Meters - In"), -1);
  // The meter object exists even with the option off, so its value can be read; it just must not
  // move when a block passes.
  const double before = quiet.MeterInDB.Part().Value();
  ProcessThroughSlot(quiet, testsupport::Sine(512, 1000.0, 48000.0, 0.5));
  EXPECT_EQ(quiet.MeterInDB.Part().Value(), before);

  FXHost on;
  on.FXOptions |= ZAudioPluginWithFX::kMetersOn;
  on.Add("Gain 1");
  on.Add("Gain 2", &CreateReducingModule);
  PrepareHost(on);
  for (const char* name : {"Gain 1 - Meters - In", "Gain 1 - Meters - In dB", "Gain 1 - Meters - Out",
                           "Gain 1 - Meters - Out dB", "Gain 2 - Meters - Gain reduction"})
    EXPECT_GE(on.RowNamed(name), 0) << name;
  // The gain reduction row depends on the slot's module: "Gain 2" reports reduction and has one,
  // while the plain gain does not.
  EXPECT_EQ(on.RowNamed("Gain 1 - Meters - Gain reduction"), -1);
  EXPECT_EQ(on.RowNamed("Gain 1 - Meters - Level detector"), -1);
  // The module's own rows join under the slot's name.
  EXPECT_GE(on.RowNamed("Gain 1 - Bypass"), 0);
}

TEST(ZAudioPluginWithFX, PluginSettingsKeepTheModuleAndTheRenamedFlag) {
  FXHost host;
  FXSlot& slot = host.Add("Gain 1");
  PrepareHost(host);
  GainModuleOf(slot).gain = 0.75f;

  ZDataNode saved(ZString("Plugin"));
  slot.StorePluginSettings(ZStoreContext{ZStoreContext::kSaving, &saved});
  // The attribute is written only for an edited name, so its absence is what stands for "not
  // renamed".
  EXPECT_FALSE(saved.HasAttribute(ZHashedName("Renamed")));
  ASSERT_TRUE(saved.HasSubItem(ZString("PluginSettings")));

  // The module's rename notification marks the name as edited.
  slot.Module->NotifyRenamed();
  EXPECT_EQ(slot.NameEdited, 1);
  // A fresh node keeps the first one free of the flag, since that one is loaded again below.
  ZDataNode renamed(ZString("Plugin"));
  slot.StorePluginSettings(ZStoreContext{ZStoreContext::kSaving, &renamed});
  EXPECT_TRUE(renamed.HasAttribute(ZHashedName("Renamed")));

  // Loading the first node clears the flag and brings the module's gain back.
  GainModuleOf(slot).gain = 1.0f;
  slot.StorePluginSettings(ZStoreContext{0, &saved});
  EXPECT_EQ(slot.NameEdited, 0);
  // 0.75 is exact in binary floating point, so equality needs no tolerance as long as the stored
  // text or value keeps it whole.
  EXPECT_EQ(GainModuleOf(slot).gain, 0.75f);
}

TEST(ZAudioPluginWithFX, AnEmptyPluginSettingsItemIsNeverLeft) {
  FXHost host;
  FXSlot& slot = host.Add("Gain 1");
  PrepareHost(host);
  GainModuleOf(slot).storesNothing = true;
  // Runs once for saving and once for loading (flags 0). Neither an empty save nor a load from a
  // node without the item may leave an empty item behind.
  for (const uint8_t flags : {uint8_t{ZStoreContext::kSaving}, uint8_t{0}}) {
    ZDataNode node(ZString("Plugin"));
    slot.StorePluginSettings(ZStoreContext{flags, &node});
    EXPECT_FALSE(node.HasSubItem(ZString("PluginSettings"))) << int{flags};
  }
}

TEST(ZAudioPluginWithFX, ATornDownSlotClearsItsModuleFirstAndDeletesItLast) {
  // The log is shared by all modules and outlives a test, so entries from earlier tests have to go
  // first.
  ZModuleLog().clear();
  {
    FXHost host;
    FXSlot& slot = host.Add("Gain 1");
    GainModuleOf(slot).watchedSlot = &slot;
    PrepareHost(host);
    host.Clear();
    EXPECT_EQ(host.SlotCount(), 0);
  }
  // Read after the host's scope has ended: exactly two entries means that destroying the host did
  // not clear or delete the module a second time. The assertion also guards the two index accesses
  // below.
  ASSERT_EQ(ZModuleLog().size(), 2u);
  EXPECT_EQ(ZModuleLog()[0], "clear Gain with Enabled");
  EXPECT_EQ(ZModuleLog()[1], "delete Gain");
}

TEST(ZAudioPluginWithFX, SetupNumbersTheModulesAndReachesEachOne) {
  FXHost host;
  FXSlot& a = host.Add("A 1");
  FXSlot& b = host.Add("B 1");
  PrepareHost(host, 44100.0);
  EXPECT_EQ(a.Module->SlotIndex, 0);
  EXPECT_EQ(b.Module->SlotIndex, 1);
  EXPECT_DOUBLE_EQ(b.Module->HostSampleRate, 44100.0);
  std::vector<ZAudioPlugin*> plugins;
  host.CollectPlugins(plugins);
  // The container lists itself first, then its modules in slot order.
  EXPECT_EQ(plugins, (std::vector<ZAudioPlugin*>{&host, a.Module.get(), b.Module.get()}));
}

}  // namespace

}  // namespace audio_plugin_with_fx_test
