// The product's modulators: the product hands modulator requests to the
// modulators' factory. Its nested "Depth" host makes none; a ModHostEx in a
// graph gets its idle modulator, which leaves the output untouched.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "modulation/ZLFO.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/modular/ZAudioPluginModular.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZBlockStream.h"
#include "tests/product/ZProductFixture.h"
#include "tests/support/ZSignal.h"

namespace product_modulators_test {

namespace {

// A ModHostEx holding one level stage.
const char kGraph[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ZKITsettings #=\"1\"><Plugins>"
    "<Plugin Name=\"ModHostEx\" FullName=\"Modulated\" Renamed=\"1\" X=\"0\" Y=\"0\" BankCount=\"1\"><Bank0/>"
    "<PluginSettings #=\"1\"><Plugins>"
    "<Plugin Name=\"LvlBal\" FullName=\"Gain\" Renamed=\"1\" X=\"0\" Y=\"0\" BankCount=\"1\"><Bank0/>"
    "<PluginSettings #=\"1\"/></Plugin>"
    "</Plugins></PluginSettings></Plugin>"
    "</Plugins></ZKITsettings>";

// Restores the process-wide factory, which later tests of this program use.
struct FactoryRestore {
  ZPluginSubObjectFactory* saved = ZAudioPlugin::SubObjectFactory();
  ~FactoryRestore() { ZAudioPlugin::SetSubObjectFactory(saved); }
};

using ProductModulatorsTest = ProductFixture;

ZAudioPlugin* Slot(CustomPlugin& product, const char* name) {
  return dynamic_cast<ZAudioPlugin*>(product.FindProcessor(ZString(name)).Module.get());
}

TEST_F(ProductModulatorsTest, TheNestedDepthHostMakesNoModulators) {
  ZAudioPlugin* depth = Slot(*plugin, "Depth");
  ASSERT_NE(depth, nullptr);
  EXPECT_TRUE(depth->ModulatorList.empty());
  EXPECT_TRUE(plugin->ModulatorList.empty());
}

// The test graph rendered with the factory as the product installs it, and
// with none: the ModHostEx's modulator is idle, so the two agree bit for bit.
TEST_F(ProductModulatorsTest, AnIdleModulatorLeavesTheOutputAsItWas) {
  FactoryRestore restore;
  const std::vector<float> input = testsupport::Noise(8 * 256, 7, 0.5);
  std::vector<float> rendered[2];
  for (int32_t withFactory = 0; withFactory < 2; ++withFactory) {
    ZAudioPlugin::SetSubObjectFactory(withFactory != 0 ? restore.saved : nullptr);
    std::unique_ptr<CustomPlugin> product = MakeProduct();
    ZBlockStream stream;
    stream.Attach(kGraph, sizeof kGraph - 1);
    ZDataNode graph;
    graph.LoadFromStream(stream);
    product->ZAudioPluginModular::Store(ZStoreContext{0, &graph});
    ZAudioPlugin* ex = Slot(*product, "Modulated");
    ASSERT_NE(ex, nullptr);
    ASSERT_EQ(ex->ModulatorList.size(), withFactory != 0 ? 1u : 0u);
    if (withFactory != 0) {
      auto& lfo = static_cast<ZLFO&>(*ex->ModulatorList[0]);
      EXPECT_FALSE(lfo.Enabled.IsOn());
      EXPECT_EQ(lfo.LinkCount(), 0);
      bool listed = false;
      for (int32_t i = 0; i < ex->ReceiverCount(); ++i) listed = listed || ex->Receiver(i) == lfo.MIDIPart();
      EXPECT_TRUE(listed);
    }
    product->HostSampleRate = 48000.0;
    product->HostChannelCount = 2;
    product->Setup();
    std::vector<float>& out = rendered[withFactory];
    for (int32_t block = 0; block < 8; ++block) {
      std::vector<float> left(input.begin() + block * 256, input.begin() + (block + 1) * 256);
      std::vector<float> right = left;
      float* channels[2] = {left.data(), right.data()};
      product->ProcessHostBlock(channels, channels, 256, nullptr);
      out.insert(out.end(), left.begin(), left.end());
      out.insert(out.end(), right.begin(), right.end());
    }
  }
  ASSERT_EQ(rendered[0].size(), rendered[1].size());
  EXPECT_EQ(std::memcmp(rendered[0].data(), rendered[1].data(), rendered[0].size() * sizeof(float)), 0);
  EXPECT_GT(testsupport::Rms(rendered[1].data(), static_cast<int64_t>(rendered[1].size())), 0.0);
}

}  // namespace

}  // namespace product_modulators_test
