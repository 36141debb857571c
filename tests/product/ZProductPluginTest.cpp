// The product object before its graph: identity, the counts and switches
// its descriptor sets, the host-visible selection, the ignored
// multiparameters, and the inputs of the product and of a nested host.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "params/multi/ZMultiParameter.h"
#include "plugin/ZPluginDescription.h"
#include "product/CustomPlugin.h"
#include "tests/support/TempFolder.h"

namespace product_plugin_test {

namespace {

// Each test starts with a product that is constructed but not initialised, so it can check the
// constructor's values or edit the document before it calls Initialize itself.
class ProductPluginTest : public ::testing::Test {
 protected:
  static ZPluginDescription ProductDescription() {
    ZPluginDescription description;
    description.name = ZString("Solmerion");
    return description;
  }
  // Counts from zero, while the settings text counts from one: Macro(1) is the multiparameter
  // written as 2. Neither the index nor the cast is checked, so i must lie inside the list.
  ZMultiParameter& Macro(int32_t i) {
    return static_cast<ZMultiParameter&>(*plugin->MultiParameterList[static_cast<size_t>(i)]);
  }

  // The order of these three members matters: the user folders are set up from the temporary
  // folder before the product is built, and destruction runs in reverse, so the product goes
  // first.
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users{folder};
  std::unique_ptr<CustomPlugin> plugin = std::make_unique<CustomPlugin>(ProductDescription());
};

TEST_F(ProductPluginTest, ConstructionNamesTheProductAndReadsTheAutomationOptions) {
  EXPECT_TRUE(plugin->ClassId == "Solmerion");
  EXPECT_TRUE(plugin->SettingsTag() == "Solmerionsettings");
  EXPECT_TRUE(plugin->Document().Name() == "plugin");
  // ZKIT1Plugin's counts stand until the descriptor is applied.
  EXPECT_EQ(plugin->MultiParameterCount, 100);
  EXPECT_EQ(plugin->PublicMultiParameterCount, 128);
  EXPECT_EQ(plugin->MIDIControllerCount, 128);
  // Slot 0 is A, which agrees with the A toggle being on and the B toggle off.
  EXPECT_EQ(plugin->Document().ActiveSlot, 0);
  EXPECT_EQ(plugin->Document().AToggle.Value(), true);
  EXPECT_EQ(plugin->Document().BToggle.Value(), false);
  // The last two options are compared with a default-constructed object, not with fixed numbers,
  // so this test still holds if those defaults change.
  const ZAutomationOptions defaults;
  const ZAutomationOptions& read = plugin->Description().automation;
  EXPECT_EQ(read.ModHostExMods, 1);
  EXPECT_EQ(read.ModHostExMPs, 0);
  EXPECT_EQ(read.PresmontModulators, 0);
  EXPECT_EQ(read.HalvicorModulators, 0);
  EXPECT_EQ(read.OscAutomateStepSequencer, defaults.OscAutomateStepSequencer);
  EXPECT_EQ(read.MorvellAutomateShapes, defaults.MorvellAutomateShapes);
}

TEST_F(ProductPluginTest, InitialisationAppliesTheDescriptor) {
  plugin->Initialize();
  EXPECT_EQ(plugin->MultiParameterCount, 14);
  EXPECT_EQ(static_cast<int32_t>(plugin->MultiParameterList.size()), 14);
  // Zero replaces the constructor's count, and the lists below must be empty too, not just the
  // counts.
  EXPECT_EQ(plugin->ModulatorCount, 0);
  EXPECT_EQ(plugin->MIDIControllerCount, 0);
  EXPECT_TRUE(plugin->ModulatorList.empty());
  EXPECT_TRUE(plugin->MIDIControllers.empty());
  EXPECT_EQ(plugin->InputBuses(), 1);
  ASSERT_EQ(plugin->InputBusNames.size(), 1u);
  EXPECT_TRUE(plugin->InputBusNames[0] == "Input");
  EXPECT_TRUE(plugin->MultiParameterSameRowDefault);
  // Tests the meters bit alone; other option bits may be set or clear.
  EXPECT_NE(plugin->FXOptions & ZAudioPluginWithFX::kMetersOn, 0);
  EXPECT_TRUE(plugin->MultiParametersOnlyForHost);
  EXPECT_EQ(plugin->MinChannels, 1);
  EXPECT_EQ(plugin->MaxChannels, 2);
  EXPECT_FALSE(plugin->ResetOnPreset);
  EXPECT_TRUE(plugin->EditorResizable);
  EXPECT_EQ(plugin->Description().smartInterpolationSize, 256);
  EXPECT_EQ(plugin->Description().smartInterpolationSecondSize, 256);
  EXPECT_EQ(plugin->Document().PublicMulti, 8);
  // Both slots hold one value for each of the 8 public multiparameters, not for all 14.
  EXPECT_EQ(plugin->Document().SlotValuesA.size(), 8u);
  EXPECT_EQ(plugin->Document().SlotValuesB.size(), 8u);
  EXPECT_EQ(plugin->Document().Oversampling.Min(), 0);
  EXPECT_EQ(plugin->Document().Oversampling.Max(), 3);
  // One entry exists although this test adds no "presetid" item.
  EXPECT_EQ(plugin->Document().PresetIDs.size(), 1u);
  // The host sees the first eight multiparameters and nothing else.
  for (int32_t i = 0; i < 14; ++i)
    EXPECT_EQ(Macro(i).ValueParameter()->HasHostFlag(ZParameterBase::kHostVisible), i < 8) << i;
}

TEST_F(ProductPluginTest, IgnoredMultiparametersLoseTheirStorableFlagsAndABadNumberRaises) {
  // Must be added before Initialize, which reads it. The valid 2 comes first so that the test can
  // see it applied before the 0 raises.
  plugin->Document().AppendSubItem(ZString("ignoremultiparameters"))->Value() = ZVariant(ZString("2,0"));
  try {
    plugin->Initialize();
    // Reached only if nothing was raised; FAIL then leaves the test at once.
    FAIL() << "the 0 raises";
  } catch (const ZException& e) {
    EXPECT_TRUE(e.Message() == "Incorrect ignore multiparameters settings.");
  }
  // The exception leaves the full list in place, and the entry handled before the bad one keeps
  // its effect: index 1 has lost its flags, its neighbours have not.
  ASSERT_EQ(plugin->MultiParameterList.size(), 14u);
  EXPECT_FALSE(Macro(1).Storable);
  EXPECT_FALSE(Macro(1).StorableInPresets);
  EXPECT_TRUE(Macro(0).Storable);
  EXPECT_TRUE(Macro(2).StorableInPresets);
}

TEST_F(ProductPluginTest, ANestedHostHasAMainAndASideChainInput) {
  std::unique_ptr<ZAudioPlugin> nested = NewZKITHostX(plugin->Description());
  auto& host = static_cast<ZKITHost&>(*nested);
  host.Initialize();
  EXPECT_EQ(host.InputBuses(), 2);
  ASSERT_EQ(host.InputBusNames.size(), 2u);
  EXPECT_TRUE(host.InputBusNames[0] == "Input");
  EXPECT_TRUE(host.InputBusNames[1] == "Sidechain");
  // With no container the automation options don't set this count: ModHostExMPs is 0 here, yet 32
  // are made.
  EXPECT_EQ(static_cast<int32_t>(host.MultiParameterList.size()), 32);
}

// Hosts make instances on several threads at once.
TEST_F(ProductPluginTest, InstancesAreMadeOnSeveralThreadsAtOnce) {
  std::vector<std::thread> threads;
  int32_t counts[4] = {};
  for (int32_t t = 0; t < 4; ++t) {
    // t is captured by value because the loop goes on changing it. Each thread writes only its own
    // element of counts, so no lock is needed.
    threads.emplace_back([&counts, t] {
      CustomPlugin product(ProductDescription());
      product.Initialize();
      counts[t] = static_cast<int32_t>(product.MultiParameterList.size());
    });
  }
  // Joining first makes the counts complete before they are read.
  for (std::thread& thread : threads) thread.join();
  for (int32_t count : counts) EXPECT_EQ(count, 14);
}

// A nested host's initialisation registers no rows in the host parameter
// table; ModHostEx's registers its own.
TEST_F(ProductPluginTest, OnlyTheExHostRegistersHostParameters) {
  std::unique_ptr<ZAudioPlugin> nested = NewZKITHost6(plugin->Description());
  std::unique_ptr<ZAudioPlugin> ex = NewZKITHostX(plugin->Description());
  nested->Initialize();
  ex->Initialize();
  EXPECT_EQ(nested->TableSize(), 0);
  EXPECT_GT(ex->TableSize(), 0);
}

// Inside a container a ModHostEx takes its counts from the automation
// options.
TEST_F(ProductPluginTest, ANestedHostInsideAContainerTakesTheAutomationCounts) {
  ZPluginDescription description = ProductDescription();
  // 2 and 3 differ from each other and from the 1 and 0 read at construction, so swapped or
  // ignored options would show.
  description.automation.ModHostExMods = 2;
  description.automation.ModHostExMPs = 3;
  ZKITHost container(ZPluginCreationRecord{nullptr, ZString("ZKIT"), ZString()}, 6);
  std::unique_ptr<ZAudioPlugin> nested = NewZKITHostX(description);
  // Initialize isn't called here: the counts and the list are expected as soon as the child is
  // attached. The unique_ptr still owns the child and, declared after the container, destroys it
  // first.
  container.AttachChild(*nested, false);
  EXPECT_EQ(nested->ModulatorCount, 2);
  EXPECT_EQ(nested->MultiParameterCount, 3);
  EXPECT_EQ(static_cast<int32_t>(nested->MultiParameterList.size()), 3);
}

}  // namespace

}  // namespace product_plugin_test
