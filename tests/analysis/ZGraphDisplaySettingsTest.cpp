// The look of one analyzer curve as a stored record, through real XML and
// ZBX documents.
#include <gtest/gtest.h>

#include <string>

#include "analysis/ZGraphDisplaySettings.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZPlatformText.h"
#include "system/ZVariant.h"
#include "tests/support/ZDocumentForms.h"

namespace ZGraphDisplaySettingsTest {

namespace {

using testsupport::DocumentForm;

// The saving test runs once for each form, and its messages name the form, so a value that only
// one of them loses can be told apart.
constexpr DocumentForm kForms[] = {DocumentForm::kXml, DocumentForm::kZbx};

// Fill 0.3 and width 2 differ from the load defaults, which are 1 for both. The two colours given
// here also become the record's own default colours, the ones a missing colour key falls back to.
ZGraphDisplaySettings Comparison() {
  return ZGraphDisplaySettings(0.3f, 2, false, false, ZColor(0xFFBF0000u), ZColor(0xFFBF0000u));
}
ZGraphDisplaySettings MethodZero() {
  return ZGraphDisplaySettings(1.0f, 1, true, true, ZColor(0xFF000F25u), ZColor(0xFF00347Fu));
}

// The record saved into a node named "AP0", through a document of the form.
void Save(ZGraphDisplaySettings record, DocumentForm form, ZDataNode& out) {
  ZDataNode node;
  node.SetName(ZString("AP0"));
  record.Store(ZStoreContext{ZStoreContext::kSaving, &node});
  testsupport::ThroughDocument(node, form, out);
}

// A context without kSaving makes the same Store read from the node instead of writing to it.
void Load(ZGraphDisplaySettings& record, const std::string& xml) {
  ZDataNode node;
  testsupport::ParseXml(node, xml);
  record.Store(ZStoreContext{0, &node});
}

// A missing key comes back as "-", which no stored value in these tests uses, so absence can be
// checked like any other text.
std::string Text(const ZDataNode& node, const char* key) {
  return zplatform::ToUtf8(node.GetAttributeText(ZHashedName(key), ZString("-")));
}

}  // namespace

TEST(ZGraphDisplaySettings, OnlyWhatDiffersFromTheLoadDefaultsAndTheOwnersColoursIsWritten) {
  for (const DocumentForm form : kForms) {
    ZDataNode plain;
    // Colours passed to the constructor are the owner's defaults, so whatever they are, they count
    // as unchanged and are left out.
    Save(ZGraphDisplaySettings(1.0f, 1, false, false, ZColor(0xFF051D00u), ZColor(0xFF1B7F00u)), form, plain);
    EXPECT_EQ(plain.Attributes().First(), nullptr) << testsupport::FormName(form);

    ZDataNode comparison;
    Save(Comparison(), form, comparison);
    EXPECT_FLOAT_EQ(comparison.GetAttributeText(ZHashedName("Fill"), ZString()).ToDouble(), 0.3);
    EXPECT_EQ(Text(comparison, "LineWidth"), "2");
    int32_t count = 0;
    // Counting the whole chain also catches a key that the checks above do not name.
    for (ZAttribute* a = comparison.Attributes().First(); a != nullptr; a = a->Next()) ++count;
    EXPECT_EQ(count, 2) << "Fill and LineWidth only, " << testsupport::FormName(form);

    ZGraphDisplaySettings changed = MethodZero();
    changed.Line = 0.25f;
    changed.LineWidth = 0;
    changed.ShowColorValuesFill = true;
    // The word runs alpha, red, green, blue: 80 12 AB 34. The text moves the alpha to the end and
    // reads 12AB3480.
    changed.Color1 = ZColor(0x8012AB34u);
    ZDataNode node;
    Save(changed, form, node);
    EXPECT_EQ(Text(node, "Color1"), "12AB3480") << "red, green, blue, alpha in upper case";
    EXPECT_EQ(Text(node, "Color0"), "-") << "the default colour is not written";
    // Loading has to start from a record with the same owner defaults. Color0 was not written, so
    // FF000F25 can only come from the receiving record.
    ZGraphDisplaySettings back = MethodZero();
    back.Store(ZStoreContext{0, &node});
    EXPECT_FLOAT_EQ(back.Line, 0.25f);
    EXPECT_FLOAT_EQ(back.Fill, 1.0f);
    EXPECT_EQ(back.LineWidth, 0) << "width 0 is kept";
    EXPECT_TRUE(back.Peaks);
    EXPECT_TRUE(back.ShowColorValues);
    EXPECT_TRUE(back.ShowColorValuesFill);
    EXPECT_EQ(back.Color1.Word(), 0x8012AB34u);
    EXPECT_EQ(back.Color0.Word(), 0xFF000F25u);
  }
}

TEST(ZGraphDisplaySettings, LoadingGivesMissingKeysTheirDefaultsAndReadsBothColourForms) {
  struct Case {
    const char* xml;
    uint32_t color0, color1;
    float fill;
  };
  // Six digits get alpha FF, and eight digits carry their own, here 00. Four digits fill up from
  // the left, so 1234 is red 00, green 12, blue 34. A Fill that is not a number counts as missing
  // and gives 1.
  const Case cases[] = {
      // No Fill: 1, not the 0.3 the owner gave; no colours: the defaults.
      {"<Comparison/>", 0xFFBF0000u, 0xFFBF0000u, 1.0f},
      {"<Comparison Color1=\"00FF00\"/>", 0xFFBF0000u, 0xFF00FF00u, 1.0f},
      {"<Comparison Color1=\"00FF0000\" Fill=\"0.5\"/>", 0xFFBF0000u, 0x0000FF00u, 0.5f},
      {"<Comparison Color0=\"1234\" Fill=\"nan\"/>", 0xFF001234u, 0xFFBF0000u, 1.0f},
  };
  for (const Case& c : cases) {
    ZGraphDisplaySettings record = Comparison();
    record.Color0 = ZColor(0xFF123456u);  // replaced by the default when missing
    record.Peaks = true;
    Load(record, c.xml);
    EXPECT_EQ(record.Color0.Word(), c.color0) << c.xml;
    EXPECT_EQ(record.Color1.Word(), c.color1) << c.xml;
    EXPECT_FLOAT_EQ(record.Fill, c.fill) << c.xml;
    // No case stores LineWidth, so the 2 from the constructor must give way to the load default.
    EXPECT_EQ(record.LineWidth, 1) << c.xml;
    EXPECT_FALSE(record.Peaks) << c.xml;
    // Loading must leave this alone, since later loads take their missing colours from it.
    EXPECT_EQ(record.DefaultColor0.Word(), 0xFFBF0000u) << "never stored";
  }
}

}  // namespace ZGraphDisplaySettingsTest
