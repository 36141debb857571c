// The parameter lock as the owner of its own presets: saved through the
// name dialog it carries its list, loaded elsewhere it locks the same rows
// and answers true; Cancel writes nothing.
#include <gtest/gtest.h>

#include "gui/ZEditDialogWithInfo.h"
#include "plugin/ZParameterLock.h"
#include "settings/ZSettingsNode.h"
#include "tests/midi/ZMidiTestRig.h"

namespace parameter_lock_preset_owner_test {
namespace {

bool confirm = true;
bool Dialog(ZPluginEditorWindow*, const ZString&, ZString& name, const ZString&, ZString&) {
  if (!confirm) return false;
  name = ZString("Held");
  return true;
}

TEST(ParameterLockPresets, SavedThroughTheDialogAndLoadedElsewhere) {
  ZEditDialogWithInfo::Install(&Dialog);
  zmiditest::Rig rig;
  ZParameterLock& lock = *rig.plugin.GetParameterLock();
  lock.Enabled = true;
  ASSERT_TRUE(lock.AddLink(rig.plugin.FindRowOfParameter(&rig.plugin.Gain)));
  ZPresetOwner& owner = lock;
  ZDataNode preset(ZString("preset"));
  ASSERT_TRUE(owner.SavePreset(preset, 0, nullptr, false, ZString()));
  EXPECT_EQ(preset.GetAttributeText(ZHashedName("name"), ZString()), ZString("Held"));
  EXPECT_EQ(std::string(ZParameterLock::kPresetSetName), "ZParameterLock");

  zmiditest::Rig other;
  ZParameterLock& target = *other.plugin.GetParameterLock();
  ASSERT_TRUE(static_cast<ZPresetOwner&>(target).LoadPreset(preset, nullptr));
  ASSERT_EQ(target.Links().size(), 1u);
  EXPECT_EQ(target.Links()[0].targetIndex, other.plugin.FindRowOfParameter(&other.plugin.Gain));
  EXPECT_TRUE(target.Enabled);

  confirm = false;
  ZDataNode cancelled(ZString("preset"));
  EXPECT_FALSE(owner.SavePreset(cancelled, 0, nullptr, false, ZString()));
  EXPECT_EQ(cancelled.SubItems().Count(), 0);
  ZEditDialogWithInfo::Install(nullptr);
  confirm = true;
}

}  // namespace
}  // namespace parameter_lock_preset_owner_test
