// The embedded product descriptor as the program carries it (a zlib stream
// of the ZBX form), what it says, and the preset set-up that reads it.
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "core/ZException.h"
#include "plugin/ZPluginDescription.h"
#include "presets/ZDataDocument.h"
#include "presets/ZProductPresetSetup.h"
#include "product/ZEmbeddedDocument.h"
#include "product/ZProductDescriptor.h"
#include "system/ZBlockStream.h"
#include "system/ZPlatformText.h"
#include "tests/product/ZProductFixture.h"

namespace product_descriptor_test {

namespace {

// Checks the embedded descriptor first as raw bytes, then as a parsed tree, then through the
// set-up code that reads such a tree. Inflate unpacks the bytes with zlib into a fixed 64 KiB
// buffer and returns an empty vector on any zlib error, output too large for the buffer included.
// Parse goes through the product's own loader instead. Each test fills its own root or document,
// so attributes one test sets cannot reach another. The preset set-up tests build small documents
// by hand rather than parsing the embedded one.
std::vector<uint8_t> Inflate(const ZEmbeddedDocument& document) {
  std::vector<uint8_t> out(1 << 16);
  uLongf size = static_cast<uLongf>(out.size());
  if (uncompress(out.data(), &size, document.Data, static_cast<uLong>(document.Size)) != Z_OK) return {};
  out.resize(size);
  return out;
}

void Parse(ZDataNode& root) { ParseEmbedded(ProductDescriptorDocument(), root); }

std::string Text(const ZString& text) { return zplatform::ToUtf8(text); }

TEST(ProductDescriptor, EmbeddedBytesAreAZlibStreamOfTheBinaryForm) {
  const ZEmbeddedDocument embedded = ProductDescriptorDocument();
  ASSERT_GT(embedded.Size, 2);
  // In a zlib header, 0x78 means deflate with a 32 KiB window, and the first two bytes read as one
  // big-endian number must divide by 31: 0x78 0x9C is 30876, or 31 * 996.
  EXPECT_EQ(embedded.Data[0], 0x78);
  EXPECT_EQ((embedded.Data[0] * 256 + embedded.Data[1]) % 31, 0);
  const std::vector<uint8_t> zbx = Inflate(embedded);
  // A failed Inflate gives an empty vector and stops here, before the four-byte range below could
  // run past its end.
  ASSERT_GE(zbx.size(), 4u);
  // The explicit length 4 is needed because the literal begins with a zero byte; without it the
  // expected string would be empty.
  EXPECT_EQ(std::string(zbx.begin(), zbx.begin() + 4), std::string("\0ZBX", 4));
  EXPECT_GT(zbx.size(), static_cast<size_t>(embedded.Size));
}

TEST(ProductDescriptor, RootAttributesInDocumentOrder) {
  ZDataNode root;
  Parse(root);
  EXPECT_TRUE(root.Name() == "plugin");
  const char* const expected[][2] = {
      {"name", "Solmerion"},   {"company", "Dravenko"},          {"publicmulti", "8"},    {"multi", "14"},
      {"mod", "0"},            {"midi", "0"},                    {"sidechain", "0"},      {"maxoversampling", "8"},
      {"smartinterpolation", "256"}, {"presetfolders", "1"},     {"color0", "666666FF"},  {"color1", "CCCCCCFF"},
      {"color2", "333333FF"},  {"color3", "999999FF"},
  };
  const ZAttribute* attribute = root.Attributes().First();
  // The table and the attribute chain advance in step, so order counts as well as content. The
  // null check after the loop makes the list exact: an extra attribute at the end fails too.
  for (const auto& want : expected) {
    ASSERT_NE(attribute, nullptr) << want[0];
    EXPECT_TRUE(attribute->key.name == want[0]) << want[0];
    EXPECT_EQ(Text(attribute->value.GetString()), want[1]);
    attribute = attribute->Next();
  }
  EXPECT_EQ(attribute, nullptr);
  EXPECT_EQ(GetPublicMultiAttribute(root), 8);
  EXPECT_TRUE(GetPresetFoldersAttribute(root));
  // The exact list above has no "resizable", so the 1 read here is the fallback passed as the last
  // argument.
  EXPECT_EQ(ReadDescriptorInt(root, "resizable", 1), 1);
  EXPECT_FALSE(root.HasAttribute(ZHashedName("latencyreporting")));
}

TEST(ProductDescriptor, LayoutHoldsFourMenusThenTwentyEightControls) {
  ZDataNode root;
  Parse(root);
  std::vector<std::string> names;
  for (const ZDataNode* item = root.SubItems().First(); item != nullptr; item = item->Next())
    names.push_back(Text(item->Name()));
  ASSERT_EQ(names.size(), 32u);
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], i < 4 ? "menu" : "control") << i;
  // Four steps from the first item reach index 4, the first control after the menus. The size
  // check above ensures that these steps meet no null.
  const ZDataNode* presets = root.SubItems().First()->Next()->Next()->Next()->Next();
  EXPECT_EQ(Text(presets->GetAttributeText(ZHashedName("target"), ZString())), "presets");
  EXPECT_EQ(Text(presets->GetAttributeText(ZHashedName("size"), ZString())), "354,35");
  EXPECT_EQ(Text(presets->GetAttributeText(ZHashedName("fontheight"), ZString())), "24");
  const ZDataNode* last = root.SubItems().Last();
  EXPECT_EQ(Text(last->GetAttributeText(ZHashedName("target"), ZString())), "14");
  EXPECT_EQ(Text(last->GetAttributeText(ZHashedName("imagehighlight"), ZString())), "Meter");
  EXPECT_EQ(Text(last->GetAttributeText(ZHashedName("hideonbypass"), ZString())), "1");
}

TEST(ProductDescriptor, AutomationOptionsReadTheirDefaultsAndTheLowByteOfSwitches) {
  ZDataNode root;
  Parse(root);
  ZAutomationOptions options;
  // Both options start away from their defaults, which shows that reading a root without these
  // attributes overwrites them instead of leaving them as they were.
  options.ModHostExMods = 7;
  options.DynamicsAutomateEq = true;
  ReadAutomationOptions(options, root);
  EXPECT_EQ(options.ModHostExMods, 1);
  EXPECT_FALSE(options.DynamicsAutomateEq);
  root.SetAttribute(ZHashedName("ModHostExMPs"), ZVariant(ZString("5")));
  // A switch keeps only the low byte of its number: 256 is 0x100, low byte 0, so off; 257 is
  // 0x101, low byte 1, so on.
  root.SetAttribute(ZHashedName("OscAutomateHarmonics"), ZVariant(ZString("256")));
  root.SetAttribute(ZHashedName("BinvaraAutomateShapes"), ZVariant(ZString("257")));
  ReadAutomationOptions(options, root);
  EXPECT_EQ(options.ModHostExMPs, 5);
  EXPECT_FALSE(options.OscAutomateHarmonics);
  EXPECT_TRUE(options.BinvaraAutomateShapes);
}

TEST(ProductPresetSetup, OversamplingChoiceFollowsTheLargestFactor) {
  struct Case {
    const char* value;
    int32_t max;
  };
  // The highest choice is the base-2 logarithm of the factor, rounded down: 6 lies between 4 and 8
  // and gives 2. A factor of 0 counts as 1, and a missing attribute gives the same 3 as "8".
  const Case cases[] = {{nullptr, 3}, {"1", 0}, {"0", 0}, {"2", 1}, {"3", 1}, {"6", 2}, {"8", 3}, {"16", 4}};
  for (const Case& c : cases) {
    ZDataDocument document;
    if (c.value != nullptr) document.SetAttribute(ZHashedName("maxoversampling"), ZVariant(ZString(c.value)));
    SetupProductPresets(document);
    EXPECT_EQ(document.Oversampling.Min(), 0) << (c.value ? c.value : "absent");
    EXPECT_EQ(document.Oversampling.Max(), c.max) << (c.value ? c.value : "absent");
  }
}

TEST(ProductPresetSetup, PresetIDsSlotsAndTheResizableSwitch) {
  ZDataDocument document;
  // The result follows "resizable": true when it is absent, false for "0" below. Even a bare
  // document gets one preset ID with an empty name, so declared IDs start at index 1.
  EXPECT_TRUE(SetupProductPresets(document));
  EXPECT_TRUE(document.SlotValuesA.empty());
  ASSERT_EQ(document.PresetIDs.size(), 1u);
  EXPECT_TRUE(document.PresetIDs[0].IsEmpty());

  ZDataDocument declared;
  // This count sets the length of both slot value lists and is also the upper bound for the macro
  // numbers below.
  declared.SetAttribute(ZHashedName("publicmulti"), ZVariant(ZString("6")));
  declared.SetAttribute(ZHashedName("resizable"), ZVariant(ZString("0")));
  ZDataNode* width = declared.AppendSubItem(ZString("presetid"));
  width->SetAttribute(ZHashedName("name"), ZVariant(ZString("Width")));
  width->Value() = ZVariant(ZString("2, ,5,3x,0,9"));
  EXPECT_FALSE(SetupProductPresets(declared));
  EXPECT_EQ(declared.SlotValuesA, std::vector<double>(6, 0.0));
  EXPECT_EQ(declared.SlotValuesB.size(), 6u);
  ASSERT_EQ(declared.PresetIDs.size(), 2u);
  // Only the declared ID has a macro list, so list 0 belongs to preset ID 1. Its numbers are
  // stored one lower than written and in written order: 2, 5, 3 become 1, 4, 2.
  ASSERT_EQ(declared.MacroLists.size(), 1u);
  // Blank fields are skipped, "3x" reads 3, numbers outside 1..6 are dropped.
  EXPECT_EQ(declared.MacroLists[0], (std::vector<int32_t>{1, 4, 2}));
  // The lookup ignores case, and a name that was not declared throws instead of returning an
  // index.
  EXPECT_EQ(declared.FindPresetID(ZString("WIDTH")), 1);
  EXPECT_TRUE(declared.NamesA[1] == "INIT");
  EXPECT_TRUE(declared.NamesB[1] == "INIT");
  EXPECT_TRUE(declared.FoldersA[1].IsEmpty());
  EXPECT_THROW(declared.FindPresetID(ZString("Depth")), ZException);

  // A "presetid" item must have a name; without one the whole set-up throws.
  ZDataDocument nameless;
  nameless.AppendSubItem(ZString("presetid"));
  EXPECT_THROW(SetupProductPresets(nameless), ZException);
}

}  // namespace

}  // namespace product_descriptor_test
