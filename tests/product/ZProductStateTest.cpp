// The product's own state store: the keys it writes, what reading them
// does to damaged and short values, and the A/B slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "params/multi/ZMultiParameter.h"
#include "plugin/ZPluginDescription.h"
#include "presets/ZDataDocument.h"
#include "product/CustomPlugin.h"
#include "product/ZProductState.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZBlockStream.h"
#include "tests/product/ZProductFixture.h"

namespace product_state_test {

namespace {

// Saving and loading both go through the plug-in's one Store call, told apart by the kSaving flag,
// with a ZDataNode in between. A test can therefore save, change the live plug-in and load the
// same node back.
class ProductStateTest : public ProductFixture {
 protected:
  void Save(ZDataNode& node) { plugin->Store(ZStoreContext{ZStoreContext::kSaving, &node}); }
  void Load(ZDataNode& node) { plugin->Store(ZStoreContext{0, &node}); }
  // Reads the live control, not the document's slot arrays, so a test can tell a value that was
  // only read into a slot from one recalled into the controls.
  double MacroValue(int32_t i) const { return plugin->MultiParameterList[static_cast<size_t>(i)]->GetValue(); }
  static bool Has(const ZDataNode& node, const char* key) { return node.HasAttribute(ZHashedName(key)); }
};

TEST_F(ProductStateTest, ADefaultSaveWritesTheSlotsAndTheEditorSizeOnly) {
  // Entry 0 has a name in the fixture's product: WithoutPresetFoldersOnlyTheNamesAreStored finds
  // PresetNameA without setting one. Both names are emptied here so that their keys are left out.
  plugin->Document().NamesA[0] = ZString();
  plugin->Document().NamesB[0] = ZString();
  ZDataNode node;
  Save(node);
  for (const char* key : {"Bypass", "Oversampling", "AB", "PresetNameA", "PresetNameB", "PresetFolderA"})
    EXPECT_FALSE(Has(node, key)) << key;
  EXPECT_TRUE(Has(node, "EditorSize2"));
  ASSERT_NE(node.FindSubItem(ZString("a")), nullptr);
  ASSERT_NE(node.FindSubItem(ZString("b")), nullptr);
  // The graph is no part of the product's state.
  EXPECT_EQ(node.FindSubItem(ZString("Plugins")), nullptr);
  EXPECT_EQ(node.FindSubItem(ZString("MultiParameters")), nullptr);
  double a[8] = {};
  // The slot is one binary block of eight doubles, 8 * 8 = 64 bytes, in the order of the macro
  // controls. The values must come back exactly, so the comparison allows no tolerance.
  EXPECT_EQ(node.FindSubItem(ZString("a"))->GetBinaryValue(a, sizeof a, true, 0), 64);
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(a[i], MacroValue(i)) << i;
}

TEST_F(ProductStateTest, StoredKeysRoundTrip) {
  ZDataDocument& document = plugin->Document();
  // The new id takes index 1 of the name and folder lists, and its text ends the keys: FoldersA[1]
  // is stored as PresetFolderADrums, NamesB[1] as PresetNameBDrums. FoldersB[1] stays empty, so it
  // gets no key.
  document.AddPresetID(ZString("Drums"));
  document.FoldersA[1] = ZString("Kits");
  document.NamesB[1] = ZString("Tight");
  document.Oversampling.SetValue(2);
  document.ActiveSlot = 1;
  plugin->StoredEditorSize = {900, 500};
  plugin->Bypass.SetNormalized(1.0);
  ZDataNode node;
  Save(node);
  EXPECT_EQ(node.GetAttributeText(ZHashedName("EditorSize2"), ZString()), ZString("900,500"));
  EXPECT_TRUE(Has(node, "PresetFolderADrums"));
  EXPECT_TRUE(Has(node, "PresetNameBDrums"));
  EXPECT_FALSE(Has(node, "PresetFolderBDrums"));

  // Everything saved is overwritten with something else first; otherwise the checks below would
  // also pass for a load that did nothing.
  document.FoldersA[1] = ZString();
  document.NamesB[1] = ZString();
  document.Oversampling.SetValue(0);
  document.ActiveSlot = 0;
  plugin->StoredEditorSize = {1, 1};
  plugin->Bypass.SetNormalized(0.0);
  Load(node);
  EXPECT_TRUE(document.FoldersA[1] == ZString("Kits"));
  EXPECT_TRUE(document.NamesB[1] == ZString("Tight"));
  EXPECT_EQ(document.Oversampling.Value(), 2);
  // The stored number is a choice, not the factor: choice 2 gives 1 << 2 = 4.
  EXPECT_EQ(plugin->GetOversamplingFactor(), 4);
  EXPECT_EQ(document.ActiveSlot, 1);
  // The test never sets BToggle itself; after the load it has to agree with the active slot, 1.
  EXPECT_TRUE(document.BToggle.Value());
  EXPECT_EQ(plugin->StoredEditorSize.width, 900);
  EXPECT_EQ(plugin->StoredEditorSize.height, 500);
  EXPECT_TRUE(plugin->Bypass.IsOn());
  EXPECT_TRUE(document.OtherSlotInitialised);
}

TEST_F(ProductStateTest, WithoutPresetFoldersOnlyTheNamesAreStored) {
  // With this document attribute at 0 the folder key is left out even though FoldersA[0] holds a
  // text, while the name key is still written.
  plugin->Document().SetAttribute(ZHashedName("presetfolders"), ZVariant(int32_t{0}));
  plugin->Document().FoldersA[0] = ZString("Kits");
  ZDataNode node;
  Save(node);
  EXPECT_FALSE(Has(node, "PresetFolderA"));
  EXPECT_TRUE(Has(node, "PresetNameA"));
}

// Loaded values that are out of range or malformed.
TEST_F(ProductStateTest, OversamplingAndEditorSizeReadSafely) {
  struct OversamplingCase {
    int32_t stored;
    int32_t choice;
  };
  // Stored choices are clamped to 0..3: 99 and the largest int32 become 3, a factor of 8, and -5
  // becomes 0, a factor of 1.
  for (const OversamplingCase& c : {OversamplingCase{99, 3}, OversamplingCase{-5, 0}, OversamplingCase{1, 1},
                                    OversamplingCase{2147483647, 3}}) {
    ZDataNode node;
    node.SetAttribute(ZHashedName("Oversampling"), ZVariant(c.stored));
    Load(node);
    EXPECT_EQ(plugin->Document().Oversampling.Value(), c.choice) << c.stored;
    EXPECT_EQ(plugin->GetOversamplingFactor(), 1 << c.choice) << c.stored;
  }
  struct SizeCase {
    const char* text;
    int32_t width, height;
  };
  plugin->StoredEditorSize = {300, 200};
  // The rows build on each other, so their order matters. A comma and a semicolon both separate
  // the numbers; the three malformed texts then leave the size at the 640 x 480 of the second row,
  // and neither half is taken from "7" alone.
  for (const SizeCase& c : {SizeCase{"800,600", 800, 600}, SizeCase{"640;480", 640, 480}, SizeCase{"abc", 640, 480},
                            SizeCase{"7", 640, 480}, SizeCase{"", 640, 480}}) {
    ZDataNode node;
    node.SetAttribute(ZHashedName("EditorSize2"), ZVariant(ZString(c.text)));
    Load(node);
    EXPECT_EQ(plugin->StoredEditorSize.width, c.width) << c.text;
    EXPECT_EQ(plugin->StoredEditorSize.height, c.height) << c.text;
  }
  // A node without the key also leaves the size as it was.
  ZDataNode without;
  Load(without);
  EXPECT_EQ(plugin->StoredEditorSize.width, 640);
}

// A short array keeps the present values for the rest; a value that is no
// finite number takes the present value too.
TEST_F(ProductStateTest, ShortAndNonFiniteSlotValuesKeepThePresentValues) {
  // Taken before the load, because the load recalls the slot into the controls and the earlier
  // values could not be read afterwards.
  std::vector<double> present(8);
  for (int32_t i = 0; i < 8; ++i) present[static_cast<size_t>(i)] = MacroValue(i);
  // Three of eight values, 24 bytes: index 0 and 2 are taken from the store, index 1 is not a
  // number and falls back to the present value, and 3 to 7 are missing and do the same.
  const double stored[3] = {0.25, std::numeric_limits<double>::quiet_NaN(), 0.75};
  ZDataNode node;
  node.ProvideSubItem(ZString("a"))->SetBinaryValue(stored, sizeof stored, true);
  Load(node);
  const std::vector<double>& a = plugin->Document().SlotValuesA;
  ASSERT_EQ(a.size(), 8u);
  EXPECT_EQ(a[0], 0.25);
  EXPECT_EQ(a[1], present[1]);
  EXPECT_EQ(a[2], 0.75);
  for (size_t i = 3; i < 8; ++i) EXPECT_EQ(a[i], present[i]) << i;
  // Recalled into the macro controls.
  EXPECT_DOUBLE_EQ(MacroValue(0), 0.25);
  EXPECT_DOUBLE_EQ(MacroValue(2), 0.75);
  EXPECT_TRUE(std::isfinite(MacroValue(1)));
}

// A compressed slot array whose zlib stream is damaged, as a binary state
// carries it.
TEST_F(ProductStateTest, ADamagedSlotArrayRaisesToTheCaller) {
  ZDataNode written(ZString("state"));
  const double values[8] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8};
  written.ProvideSubItem(ZString("a"))->SetBinaryValue(values, sizeof values, true);
  ZBlockStream bytes;
  written.SaveZbx(bytes, false);
  std::vector<uint8_t> damaged(bytes.Data(), bytes.Data() + bytes.GetSize());
  // The compressed bytes are found in the document and their middle
  // overwritten.
  const ZBuffer& compressed = *written.FindSubItem(ZString("a"))->Value().GetBuffer();
  const auto* first = static_cast<const uint8_t*>(compressed.Data());
  const auto found = std::search(damaged.begin(), damaged.end(), first, first + compressed.Size());
  // The search must have succeeded before the fill, which would otherwise write past the end of
  // the vector.
  ASSERT_NE(found, damaged.end());
  // The length and the two bytes at each end stay as written, so the document around the array
  // still loads. The damage shows only when Store unpacks the value.
  std::fill(found + 2, found + compressed.Size() - 2, uint8_t{0xFF});
  ZBlockStream source;
  source.Attach(damaged.data(), static_cast<int64_t>(damaged.size()));
  ZDataNode node;
  node.LoadFromStream(source);
  // Cleared first, so that the check after the throw proves the failed load never got as far as
  // marking the slots as filled.
  plugin->Document().OtherSlotInitialised = false;
  EXPECT_THROW(Load(node), ZException);
  EXPECT_FALSE(plugin->Document().OtherSlotInitialised);
}

TEST_F(ProductStateTest, TheFirstCaptureFillsBothSlots) {
  ZDataDocument& document = plugin->Document();
  ASSERT_FALSE(document.OtherSlotInitialised);
  StoreABSlot(*plugin, document);
  EXPECT_EQ(document.SlotValuesA, document.SlotValuesB);
  EXPECT_TRUE(document.OtherSlotInitialised);
  // The marker goes into the array only, not into the control. A capture with slot 1 active must
  // write B alone; if it touched A, the control's value would replace 0.9.
  document.SlotValuesA[0] = 0.9;
  document.ActiveSlot = 1;
  StoreABSlot(*plugin, document);
  EXPECT_EQ(document.SlotValuesA[0], 0.9);
  document.ActiveSlot = 0;
  // Slot A is active again, so its marker now reaches macro control 0.
  RecallABSlot(*plugin, document, false);
  EXPECT_DOUBLE_EQ(MacroValue(0), 0.9);
}

}  // namespace

namespace {

// Macro controls past "publicmulti" (Link, Auto, Limiter ...) are not part
// of the state: a new instance given it starts them at the graph's values.
TEST_F(ProductStateTest, OnlyThePublicMacroControlsAreStored) {
  plugin->MultiParameterList[0]->LoadValue(0.9);
  plugin->MultiParameterList[9]->LoadValue(1.0);
  ZDataNode node;
  Save(node);
  // A second product is needed: the first would still show 1.0 at index 9 after a load, whether or
  // not the state carried it.
  const std::unique_ptr<CustomPlugin> other = MakeProduct();
  other->Store(ZStoreContext{0, &node});
  EXPECT_DOUBLE_EQ(other->MultiParameterList[0]->GetValue(), 0.9);
  EXPECT_DOUBLE_EQ(other->MultiParameterList[9]->GetValue(), 0.0);
}

// A "storemodule" entry stores its processor's own state in a sub-item
// named by its id; one kept out of presets is skipped in a preset. The
// entries are read when the graph loads, at initialisation.
TEST_F(ProductStateTest, StoreModuleEntriesCarryTheirProcessorsState) {
  ZPluginDescription description;
  description.name = ZString("Solmerion");
  // The fixture's own plug-in is not used here, since the entries must be in the document before
  // Initialize runs.
  CustomPlugin product(description);
  ZDataNode* entry = product.Document().AppendSubItem(ZString("storemodule"));
  // The entry's value names the processor to look up, and the id attribute names the sub-item: the
  // state of Out is stored under OutStage.
  entry->Value() = ZVariant(ZString("Out"));
  entry->SetAttribute(ZHashedName("id"), ZVariant(ZString("OutStage")));
  entry->SetAttribute(ZHashedName("presets"), ZVariant(int32_t{0}));
  // Without an id the processor's own name is used, and without a presets attribute the entry is
  // stored in presets too.
  product.Document().AppendSubItem(ZString("storemodule"))->Value() = ZVariant(ZString("In"));
  product.Initialize();
  ASSERT_EQ(product.StoreModules.size(), 2u);
  EXPECT_TRUE(product.StoreModules[0].name == ZString("OutStage"));
  EXPECT_FALSE(product.StoreModules[0].inPresets);
  EXPECT_TRUE(product.StoreModules[1].name == ZString("In"));
  EXPECT_EQ(product.StoreModules[1].plugin, product.FindProcessor(ZString("In")).Module.get());
  ZDataNode node;
  product.Store(ZStoreContext{ZStoreContext::kSaving, &node});
  EXPECT_NE(node.FindSubItem(ZString("OutStage")), nullptr);
  EXPECT_NE(node.FindSubItem(ZString("In")), nullptr);
  ZDataNode preset;
  // The preset flag is added to the flags the node already has; Store reads it from the node, as
  // the context passed is the same as for a plain save.
  preset.SetFlags(static_cast<uint8_t>(preset.Flags() | ZDataNode::kPresetFlag));
  product.Store(ZStoreContext{ZStoreContext::kSaving, &preset});
  EXPECT_EQ(preset.FindSubItem(ZString("OutStage")), nullptr);
  EXPECT_NE(preset.FindSubItem(ZString("In")), nullptr);
}

TEST_F(ProductStateTest, AStoreModuleOfNoProcessorFailsTheInitialisation) {
  ZPluginDescription description;
  description.name = ZString("Solmerion");
  CustomPlugin product(description);
  product.Document().AppendSubItem(ZString("storemodule"))->Value() = ZVariant(ZString("In"));
  product.Document().AppendSubItem(ZString("storemodule"))->Value() = ZVariant(ZString("Nowhere"));
  // Caught by hand because the message is checked as well as the type.
  try {
    product.Initialize();
    ADD_FAILURE() << "no exception";
  } catch (const ZException& e) {
    EXPECT_TRUE(e.Message() == ZString("Module with id Nowhere has not been found."));
  }
  // Entries are resolved in document order, so In was already added when Nowhere failed, and it
  // stays in the list after the exception.
  EXPECT_EQ(product.StoreModules.size(), 1u);
}

}  // namespace

}  // namespace product_state_test
