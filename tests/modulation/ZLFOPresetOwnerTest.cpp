// A modulator as the owner of its own presets: a preset saved through the
// name dialog and loaded onto another modulator gives it the same links;
// Cancel writes nothing; a preset without links leaves none.
#include <gtest/gtest.h>

#include "gui/ZEditDialogWithInfo.h"
#include "modulation/ZLFO.h"
#include "params/multi/ZParameterLink.h"
#include "settings/ZSettingsNode.h"
#include "tests/modulation/ZModulatorTestPlugin.h"

namespace lfo_preset_owner_test {
namespace {

bool confirm = true;
// Confirming writes the preset name through the reference; cancelling returns before touching it.
bool Dialog(ZPluginEditorWindow*, const ZString&, ZString& name, const ZString&, ZString&) {
  if (!confirm) return false;
  name = ZString("Wobble");
  return true;
}

TEST(LFOPresets, ASavedPresetGivesAnotherModulatorTheSameLinksAndCancelWritesNothing) {
  ZEditDialogWithInfo::Install(&Dialog);
  ZModulatorTestPlugin plugin(ZModulatorPluginOptions{2, 2, false});
  ZLFO& source = plugin.Modulator(0);
  plugin.Link(source, plugin.mix).ParameterName = ZString("Mix");
  plugin.Link(source, plugin.depth).ParameterName = ZString("Depth");
  EXPECT_EQ(std::string(source.PresetSetName()), "ZLFO");
  ZDataNode preset(ZString("preset"));
  ASSERT_TRUE(static_cast<ZPresetOwner&>(source).SavePreset(preset, 0, nullptr, false, ZString()));
  ZLFO& target = plugin.Modulator(1);
  ASSERT_TRUE(static_cast<ZPresetOwner&>(target).LoadPreset(preset, nullptr));
  // The size is asserted first because the next two lines index the links, whose order must
  // survive the round trip.
  ASSERT_EQ(target.Links().size(), 2u);
  EXPECT_EQ(target.Links()[0]->Target(), &plugin.mix);
  EXPECT_EQ(target.Links()[1]->Target(), &plugin.depth);
  // Both nodes get the same name, so the saved texts can differ only by what the modulators write
  // into them.
  ZDataNode mine(ZString("links"));
  ZDataNode theirs(ZString("links"));
  source.SaveLinkPreset(mine);
  target.SaveLinkPreset(theirs);
  EXPECT_EQ(mine.SaveToText(), theirs.SaveToText());

  confirm = false;
  // A fresh node, so that zero items and attributes prove the cancelled save wrote nothing.
  ZDataNode cancelled(ZString("preset"));
  EXPECT_FALSE(static_cast<ZPresetOwner&>(source).SavePreset(cancelled, 0, nullptr, false, ZString()));
  EXPECT_EQ(cancelled.SubItems().Count(), 0);
  EXPECT_EQ(cancelled.Attributes().Count(), 0);
  // The target still holds two links here, so loading a preset without any must remove them and
  // still succeed.
  ZDataNode empty(ZString("preset"));
  EXPECT_TRUE(static_cast<ZPresetOwner&>(target).LoadPreset(empty, nullptr));
  EXPECT_TRUE(target.Links().empty());
  // The installed dialog and the flag outlive this test, so both are put back.
  ZEditDialogWithInfo::Install(nullptr);
  confirm = true;
}

}  // namespace
}  // namespace lfo_preset_owner_test
