/*
 * Saves and loads a modular host's graph through data nodes and checks both the node contents and
 * the rebuilt host. One Store call serves both directions, chosen by the flag in its context, on
 * the whole host or on a single slot. Values at their default are left out when saving, so loading
 * has to restore the default for a missing key. The fixture collects the messages a load reports,
 * and the tests compare these along with slots, routing and processed audio.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ZModularHostSupport.h"
#include "core/ZException.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"

namespace modular_graph_store_test {

namespace {

// A function-local static, so the message sink can reach the list without capturing anything. It
// outlives a single test, which is why SetUp clears it.
std::vector<ZString>& Messages() {
  static std::vector<ZString> messages;
  return messages;
}

class GraphStore : public ::testing::Test {
 protected:
  void SetUp() override {
    Messages().clear();
    ZSetMessageSink([](const ZString& text) { Messages().push_back(text); });
  }
  // Removes the sink, so messages sent after the test no longer land in the list.
  void TearDown() override { ZSetMessageSink(nullptr); }

  static std::unique_ptr<ZTestModularHost> NewHost() {
    auto host = std::make_unique<ZTestModularHost>();
    PrepareHost(*host);
    return host;
  }
  static void Save(ZAudioPluginModular& host, ZDataNode& node) {
    host.Store(ZStoreContext{ZStoreContext::kSaving, &node});
  }
  static void Load(ZAudioPluginModular& host, ZDataNode& node) { host.Store(ZStoreContext{0, &node}); }
  // X is the lane and Y the slot within it. The returned item belongs to root, and callers use it
  // to add or remove attributes before loading.
  static ZDataNode& AddPlugin(ZDataNode& root, int32_t x, int32_t y, const char* name) {
    ZDataNode& item = *root.ProvideSubItem(ZString("Plugins"))->AppendSubItem(ZString("Plugin"));
    item.SetAttribute(ZHashedName("X"), ZVariant(x));
    item.SetAttribute(ZHashedName("Y"), ZVariant(y));
    item.SetAttribute(ZHashedName("Name"), ZVariant(ZString(name)));
    return item;
  }
};

TEST_F(GraphStore, OnlySwitchedOffLanesGetAnOutputItem) {
  auto host = NewHost();
  ZDataNode all(ZString("Graph"));
  Save(*host, all);
  for (const char* name : {"Output0", "Output1", "Output2", "Output3", "Output4", "Output5"})
    EXPECT_FALSE(all.HasSubItem(ZString(name))) << name;

  host->OutputEnabled[2] = 0;
  host->OutputEnabled[5] = 0;
  ZDataNode some(ZString("Graph"));
  Save(*host, some);
  for (const char* name : {"Output2", "Output5"}) {
    ZDataNode* item = some.FindSubItem(ZString(name));
    ASSERT_NE(item, nullptr) << name;
    ASSERT_TRUE(item->HasAttribute(ZHashedName("Enabled")));
    // GetAttribute without a name reads the attribute that the preceding HasAttribute found, so no
    // other lookup on this item may come between the two.
    EXPECT_FALSE(item->GetAttribute().GetBool());
  }
  EXPECT_FALSE(some.HasSubItem(ZString("Output1")));

  // A fresh host starts with its six lanes on, so the zeros at 2 and 5 can come from the node
  // alone, and the lanes without an item must stay on.
  auto loaded = NewHost();
  Load(*loaded, some);
  EXPECT_EQ(loaded->OutputEnabled, (std::vector<uint8_t>{1, 1, 0, 1, 1, 0}));
}

TEST_F(GraphStore, SaveLoadProcessIsBitIdentical) {
  auto host = NewHost();
  host->PutGain(0, 1, 0.5f);
  ZModuleSlot& reader = host->PutGain(2, 3, 3.0f);
  // Makes the slot in lane 2 read lane 0, so the comparison also depends on the stored routing.
  reader.InputIndices[0] = 0;
  host->SetProcessor({1, 0}, host->Delay(), false);
  host->OutputEnabled[4] = 0;
  host->BuildRunList(true);
  ZDataNode node(ZString("Graph"));
  Save(*host, node);

  auto loaded = NewHost();
  Load(*loaded, node);
  ASSERT_EQ(loaded->SlotCount(), 3);
  EXPECT_EQ(loaded->Cell(2, 3)->FullName, ZString("Gain 2"));
  EXPECT_EQ(GainModuleOf(*loaded->Cell(2, 3)).gain, 3.0f);
  EXPECT_EQ(loaded->GetLatency(), 512);
  // Eight blocks of 256 are 2048 samples, well past the latency of 512, so delayed signal is
  // compared and not just leading silence. Equality is exact, without tolerance.
  const ZModularRun a = RunModularHost(*host, 8, 256);
  const ZModularRun b = RunModularHost(*loaded, 8, 256);
  EXPECT_EQ(a.outputs[0], b.outputs[0]);
  EXPECT_EQ(a.outputs[1], b.outputs[1]);
}

TEST_F(GraphStore, OlderFormsLoad) {
  // A multiband document's graph under "band0".
  {
    auto host = NewHost();
    ZDataNode node(ZString("Graph"));
    AddPlugin(*node.AppendSubItem(ZString("band0")), 3, 2, "Gain");
    Load(*host, node);
    EXPECT_NE(host->Cell(3, 2), nullptr);
  }
  // One module's settings: the root's name without Z, MultiBand, settings.
  {
    auto host = NewHost();
    ZDataNode node(ZString("ZGainMultiBandsettings"));
    node.SetAttribute(ZHashedName("TestGain"), ZVariant(0.25));
    Load(*host, node);
    // A lone module lands in lane 0, slot 1. Its settings sit directly on the root node, and the
    // load reports a message although it succeeds.
    ASSERT_NE(host->Cell(0, 1), nullptr);
    EXPECT_EQ(GainModuleOf(*host->Cell(0, 1)).gain, 0.25f);
    EXPECT_EQ(Messages().back(), ZString("Modular with incorrect settings."));
  }
  // A legacy name maps onto a module id.
  {
    auto host = NewHost();
    host->LegacyNames.Add(ZString("Echo"), ZString("Delay"));
    // Without the leading Z and the trailing MB the name is Echo, which the table added above
    // turns into Delay.
    ZDataNode node(ZString("ZEchoMB"));
    Load(*host, node);
    ASSERT_NE(host->Cell(0, 1), nullptr);
    EXPECT_EQ(host->Cell(0, 1)->Name, ZString("Delay"));
  }
}

TEST_F(GraphStore, DuplicatesAreRenamedAndUnknownModulesSkipped) {
  auto host = NewHost();
  ZDataNode node(ZString("Graph"));
  AddPlugin(node, 0, 0, "Gain").SetAttribute(ZHashedName("FullName"), ZVariant(ZString("Same")));
  AddPlugin(node, 1, 0, "Nothing");
  AddPlugin(node, 2, 0, "Gain").SetAttribute(ZHashedName("FullName"), ZVariant(ZString("same")));
  // Lane 7 is dropped without a message, so the single message expected below belongs to the
  // unknown module. Of four items two become slots.
  AddPlugin(node, 7, 0, "Gain");  // outside the grid
  Load(*host, node);
  ASSERT_EQ(host->SlotCount(), 2);
  EXPECT_EQ(host->Cell(0, 0)->FullName, ZString("Same"));
  // Names are compared without regard to case, so "same" collides with "Same" and gets a number,
  // while its own spelling is kept.
  EXPECT_EQ(host->Cell(2, 0)->FullName, ZString("same 1"));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], ZString("Module not found: Nothing"));
}

TEST_F(GraphStore, ALoadThatRaisesStillBuildsWhatItMade) {
  auto host = NewHost();
  ZDataNode node(ZString("Graph"));
  AddPlugin(node, 0, 0, "Gain");
  // The missing Y makes the load throw at the second item. The intact item has to come first, so
  // that a slot already exists by then and the run list must still be built with it.
  AddPlugin(node, 1, 0, "Gain").RemoveAttribute(ZHashedName("Y"));
  EXPECT_THROW(Load(*host, node), ZException);
  ASSERT_EQ(host->SlotCount(), 1);
  EXPECT_EQ(host->RunListLength(), 1);
}

TEST_F(GraphStore, SlotKeysFollowTheirDefaults) {
  auto host = NewHost();
  ZModuleSlot& slot = host->PutGain(0, 0, 1.0f);
  slot.TriggerNoteOn = 0;
  // Differs from the default of 1 by less than the store's tolerance, so no key is written; 1.001
  // further down is far enough away to be saved.
  slot.FeedbackGain = 1.0000000001;
  slot.TriggerVelocitySource = 2;
  ZDataNode a(ZString("Plugin"));
  slot.Store(ZStoreContext{ZStoreContext::kSaving, &a});
  ASSERT_TRUE(a.HasAttribute(ZHashedName("TNoteOn")));
  EXPECT_FALSE(a.GetAttribute().GetBool());
  EXPECT_FALSE(a.HasAttribute(ZHashedName("FeedbackGain")));
  EXPECT_EQ(a.GetAttributeText(ZHashedName("TVOBy"), ZString()), ZString("Length"));
  EXPECT_TRUE(a.HasAttribute(ZHashedName("Name")));
  EXPECT_TRUE(a.HasAttribute(ZHashedName("FullName")));
  slot.FeedbackGain = 1.001;
  ZDataNode b(ZString("Plugin"));
  slot.Store(ZStoreContext{ZStoreContext::kSaving, &b});
  EXPECT_TRUE(b.HasAttribute(ZHashedName("FeedbackGain")));

  // Loading: a legacy bypass, a velocity source in other letters.
  ZDataNode c(ZString("Plugin"));
  c.SetAttribute(ZHashedName("Bypass"), ZVariant(int32_t{1}));
  c.SetAttribute(ZHashedName("TVOBy"), ZVariant(ZString("cONSTANT")));
  slot.Store(ZStoreContext{0, &c});
  EXPECT_TRUE(slot.Module->Bypass.IsOn());
  EXPECT_EQ(slot.TriggerVelocitySource, 1);
  // The slot still had 0 here and the node has no TNoteOn, so the 1 shows that loading resets a
  // missing key to its default.
  EXPECT_EQ(slot.TriggerNoteOn, 1);
  ZDataNode d(ZString("Plugin"));
  slot.Store(ZStoreContext{ZStoreContext::kSaving, &d});
  EXPECT_FALSE(d.HasAttribute(ZHashedName("Bypass")));
  // An unknown source name falls back to 0 instead of keeping the 1 loaded before.
  c.SetAttribute(ZHashedName("TVOBy"), ZVariant(ZString("Loud")));
  slot.Store(ZStoreContext{0, &c});
  EXPECT_EQ(slot.TriggerVelocitySource, 0);
}

TEST_F(GraphStore, AVoiceInstanceStoresItsVoiceFilters) {
  auto host = NewHost();
  host->VoiceInstance = true;
  ZModuleSlot& slot = host->PutGain(0, 0, 1.0f);
  // In a voice instance the key TSustainOn carries this filter. Its default is 1, so the 0 is
  // written as false, while the untouched pedal-up filter leaves TSustainOff out.
  slot.VoiceWithPedalDown = 0;
  slot.TriggerSustainOn = 1;  // the trigger field of a normal host: not stored here
  ZDataNode node(ZString("Plugin"));
  slot.Store(ZStoreContext{ZStoreContext::kSaving, &node});
  ASSERT_TRUE(node.HasAttribute(ZHashedName("TSustainOn")));
  EXPECT_FALSE(node.GetAttribute().GetBool());
  EXPECT_FALSE(node.HasAttribute(ZHashedName("TSustainOff")));
  EXPECT_FALSE(node.HasAttribute(ZHashedName("TNoteOn")));
  // An empty node must bring both filters back to 1, including the one set to 0 above.
  ZDataNode empty(ZString("Plugin"));
  slot.Store(ZStoreContext{0, &empty});
  EXPECT_EQ(slot.VoiceWithPedalDown, 1);
  EXPECT_EQ(slot.VoiceWithPedalUp, 1);
}

TEST_F(GraphStore, LoadedRoutingIsKeptInsideTheLists) {
  auto host = NewHost();
  ZModuleSlot& slot = host->PutGain(0, 0, 1.0f);
  ZDataNode node(ZString("Plugin"));
  // Lane indices outside the list become -1 on either side, for 99 as well as for -5, whereas the
  // numbers below move to the nearest limit: 40 to 16, -3 to 0 and 300 to 127.
  node.SetAttribute(ZHashedName("InputIndex0"), ZVariant(int32_t{99}));
  node.SetAttribute(ZHashedName("OutputIndex0"), ZVariant(int32_t{-5}));
  node.SetAttribute(ZHashedName("MIDIChannel"), ZVariant(int32_t{40}));
  node.SetAttribute(ZHashedName("NoteMin"), ZVariant(int32_t{-3}));
  node.SetAttribute(ZHashedName("NoteMax"), ZVariant(int32_t{300}));
  node.SetAttribute(ZHashedName("BankCount"), ZVariant(int32_t{5000000}));
  slot.Store(ZStoreContext{0, &node});
  EXPECT_EQ(slot.InputIndices[0], -1);
  EXPECT_EQ(slot.OutputIndices[0], -1);
  EXPECT_EQ(slot.MIDIChannel, 16);
  EXPECT_EQ(slot.NoteMin, 0);
  EXPECT_EQ(slot.NoteMax, 127);
  EXPECT_EQ(slot.BankCount, 128);
  // The node list is sized from the limited count, so a stored 5000000 must not lead to that many
  // entries.
  EXPECT_EQ(static_cast<int32_t>(slot.BankNodes.size()), 128);
}

}  // namespace

}  // namespace modular_graph_store_test
