// The parameter lock list of the test plug-in (made by the MIDI learn
// kinds' factory): a locked parameter keeps its value, heard on the audio,
// across a preset, while a state restores the value it stored; its link
// list travels as a preset of its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ZBuffer.h"
#include "plugin/ZParameterLock.h"
#include "system/ZBlockStream.h"
#include "tests/midi/ZMidiTestRig.h"

namespace zparameter_lock_list_test {

using namespace zmiditest;

ZBuffer Chunk(Rig& rig) {
  ZBlockStream stream;
  EXPECT_TRUE(rig.plugin.SaveChunk(stream));
  stream.Seek(0, 0);
  ZBuffer bytes;
  stream.TakeBuffer(bytes);
  return bytes;
}

TEST(ZParameterLockList, ALockedGainHoldsAcrossAPresetAndAStateRestoresItsOwn) {
  Rig rig;
  ZParameterLock* lock = rig.plugin.GetParameterLock();
  ASSERT_NE(lock, nullptr) << "the factory makes the list";
  lock->Enabled = true;
  ASSERT_TRUE(lock->AddLink(rig.plugin.FindRowOfParameter(&rig.plugin.Gain)));

  rig.plugin.Gain.SetNormalized(0.25);
  rig.plugin.Gain.SetProcessingNormalized(0.25);
  const ZBuffer state = Chunk(rig);  // stores Gain 0.25 and the lock
  rig.plugin.Gain.SetNormalized(0.5);
  rig.plugin.Gain.SetProcessingNormalized(0.5);
  ASSERT_FLOAT_EQ(rig.Settle(), 0.5f);

  // A preset with another Gain and another Level, which is not locked.
  Rig other;
  other.plugin.Gain.SetNormalized(0.9);
  other.plugin.Level.SetNormalized(0.7);
  std::unique_ptr<ZDataNode> preset = settingsxml::Through(*other.Save(true), settingsxml::Form::kZbx);
  preset->SetFlags(ZDataNode::kPresetFlag);
  rig.plugin.StoreLock(settingsxml::Reading(*preset), true, true);
  EXPECT_FLOAT_EQ(rig.Settle(), 0.5f) << "the locked gain holds";
  EXPECT_DOUBLE_EQ(rig.plugin.Level.GetNormalized(), 0.7) << "the rest of the preset loads";
  EXPECT_EQ(lock->CaptureCount(), 0);

  ASSERT_TRUE(rig.plugin.LoadChunk(state));
  EXPECT_FLOAT_EQ(rig.Settle(), 0.25f) << "a state brings back its stored gain";
  ASSERT_NE(rig.plugin.GetParameterLock(), nullptr);
  EXPECT_EQ(rig.plugin.GetParameterLock()->Links().size(), 1u);
}

TEST(ZParameterLockList, TheLinkListTravelsAsAPresetOfItsOwn) {
  Rig rig;
  ZParameterLock& lock = *rig.plugin.GetParameterLock();
  lock.Enabled = true;
  ASSERT_TRUE(lock.AddLink(rig.plugin.FindRowOfParameter(&rig.plugin.Gain)));
  ASSERT_TRUE(lock.AddLink(rig.plugin.FindRowOfParameter(&rig.plugin.Switch)));
  ZDataNode saved(ZString(u"Preset"));
  lock.SavePreset(saved);
  ASSERT_NE(saved.FindSubItem(ZString(u"ParameterListPreset")), nullptr);

  Rig other;
  ZParameterLock& target = *other.plugin.GetParameterLock();
  ASSERT_TRUE(target.AddLink(other.plugin.FindRowOfParameter(&other.plugin.Level)));
  ASSERT_TRUE(target.LoadPreset(*settingsxml::Through(saved, settingsxml::Form::kZbx)));
  EXPECT_TRUE(target.Enabled);
  ASSERT_EQ(target.Links().size(), 2u);
  EXPECT_EQ(target.Links()[0].targetIndex, other.plugin.FindRowOfParameter(&other.plugin.Gain));
  EXPECT_EQ(target.Links()[1].targetIndex, other.plugin.FindRowOfParameter(&other.plugin.Switch));
  EXPECT_TRUE(target.IsLinkTarget(&other.plugin.Switch));
  EXPECT_FALSE(target.IsLinkTarget(&other.plugin.Level));
  EXPECT_TRUE(other.plugin.IsLinkTarget(&other.plugin.Gain));

  ZDataNode empty(ZString(u"Preset"));
  EXPECT_TRUE(target.LoadPreset(empty));
  EXPECT_EQ(target.Links().size(), 2u) << "a preset without the list leaves it";

  target.InitParameters();
  EXPECT_TRUE(target.Links().empty());
  EXPECT_EQ(target.CaptureCount(), 0);
  EXPECT_FALSE(target.Changed);
}

}  // namespace zparameter_lock_list_test
