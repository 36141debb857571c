// A macro control as the owner of its own presets (the presets window's
// and the preset bar's owner): a preset saved through the name dialog and
// loaded onto another macro control gives it the same links, Cancel
// writes nothing, and a preset without links leaves none.
#include <gtest/gtest.h>

#include "gui/ZEditDialogWithInfo.h"
#include "params/multi/ZMultiParameter.h"
#include "params/multi/ZParameterLink.h"
#include "settings/ZSettingsNode.h"
#include "tests/params/multi/ZMacroTestPlugin.h"

namespace macro_preset_owner_test {
namespace {

bool confirm = true;
bool Dialog(ZPluginEditorWindow*, const ZString&, ZString& name, const ZString&, ZString& info) {
  if (!confirm) return false;
  name = ZString("Wide");
  info = ZString("both mixes");
  return true;
}

class MacroPresets : public ::testing::Test {
 protected:
  void SetUp() override { ZEditDialogWithInfo::Install(&Dialog); }
  void TearDown() override {
    ZEditDialogWithInfo::Install(nullptr);
    confirm = true;
  }
};

TEST_F(MacroPresets, ASavedPresetGivesAnotherMacroTheSameLinks) {
  ZMacroPlugin plugin;
  ZMultiParameter& source = plugin.Macro(0);
  // Stored links name their targets by the rows' full names.
  plugin.Link(source, plugin.mix, 0.1, 0.9).ParameterName = ZString("Mix");
  plugin.Link(source, plugin.depth, 0.2, 0.8).ParameterName = ZString("Depth");
  EXPECT_EQ(std::string(source.PresetSetName()), "ZMultiParameter");
  ZPresetOwner& owner = source;
  ZDataNode preset(ZString("preset"));
  ASSERT_TRUE(owner.SavePreset(preset, 0, nullptr, false, ZString()));
  EXPECT_EQ(preset.GetAttributeText(ZHashedName("name"), ZString()), ZString("Wide"));
  EXPECT_EQ(preset.GetAttributeText(ZHashedName("info"), ZString()), ZString("both mixes"));

  ZMultiParameter& target = plugin.Macro(1);
  plugin.Link(target, plugin.depth, 0.0, 1.0);
  ZPresetOwner& loader = target;
  ASSERT_TRUE(loader.LoadPreset(preset, nullptr));
  ASSERT_EQ(target.Links().size(), 2u);
  EXPECT_EQ(target.Links()[0]->Target(), &plugin.mix);
  EXPECT_EQ(target.Links()[1]->Target(), &plugin.depth);
  // Targets and ranges alike: the two lists save the same document.
  ZDataNode mine(ZString("links"));
  ZDataNode theirs(ZString("links"));
  source.SaveLinkPreset(mine);
  target.SaveLinkPreset(theirs);
  EXPECT_EQ(mine.SaveToText(), theirs.SaveToText());
}

TEST_F(MacroPresets, CancelWritesNothingAndAPresetWithoutLinksLeavesNone) {
  ZMacroPlugin plugin;
  ZMultiParameter& source = plugin.Macro(0);
  plugin.Link(source, plugin.mix, 0.1, 0.9);
  confirm = false;
  ZDataNode preset(ZString("preset"));
  EXPECT_FALSE(static_cast<ZPresetOwner&>(source).SavePreset(preset, 0, nullptr, false, ZString()));
  EXPECT_EQ(preset.Attributes().Count(), 0);
  EXPECT_EQ(preset.SubItems().Count(), 0);

  ZDataNode empty(ZString("preset"));
  EXPECT_TRUE(static_cast<ZPresetOwner&>(source).LoadPreset(empty, nullptr));
  EXPECT_TRUE(source.Links().empty());
}

}  // namespace
}  // namespace macro_preset_owner_test
