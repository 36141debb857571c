// The host-side plug-in description and the word-wise name shortening.
#include <gtest/gtest.h>

#include <string>

#include "core/ZString.h"
#include "hosts/ZPluginDescription.h"
#include "system/ZModuleRegistry.h"

namespace plugin_description_test {

namespace {

std::u16string Shorten(const char16_t* name, int32_t maxLength) {
  return ZShortenName(ZString(std::u16string_view(name)), maxLength).ToU16();
}

TEST(ZShortenName, TableOfCases) {
  struct Case {
    const char16_t* name;
    int32_t maxLength;
    const char16_t* expected;
  };
  const Case cases[] = {
      // Fits: unchanged, blanks and case kept.
      {u"Master Bypass", 13, u"Master Bypass"},
      {u"Master Bypass", 40, u"Master Bypass"},
      {u"", 0, u""},
      // Blank-free capitalised form.
      {u"Master Bypass", 12, u"MasterBypass"},
      {u"input gain", 9, u"InputGain"},
      // Words cut to a common length.
      {u"Master Bypass", 8, u"MastBypa"},
      {u"Input Gain Left", 9, u"InpGaiLef"},
      {u"Input Gain Left", 12, u"InpuGainLeft"},
      // Short words keep their length under the common cut.
      {u"Low Cut Frequency Slope", 12, u"LowCutFreSlo"},
      // Down to initials, then the initials cut.
      {u"Master Bypass", 2, u"MB"},
      {u"Master Bypass", 1, u"M"},
      {u"a b c d", 2, u"AB"},
      // Runs of blanks and control characters separate words too.
      {u"gain \t  left\nside", 12, u"GainLeftSide"},
      {u"gain \t  left\nside", 6, u"GaLeSi"},
      // Only the first letter a-z is raised; others stay as they are.
      {u"\u00e9cho level", 9, u"\u00e9choLevel"},
      {u"3rd band", 7, u"3rdBand"},
      // Nothing fits in no room.
      {u"Master Bypass", 0, u""},
      {u"Master Bypass", -5, u""},
      {u"   ", 1, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)) + " / " +
                 std::to_string(c.maxLength));
    const std::u16string got = Shorten(c.name, c.maxLength);
    EXPECT_EQ(got, std::u16string(c.expected));
    EXPECT_LE(static_cast<int32_t>(got.size()), c.maxLength < 0 ? 0 : c.maxLength);
  }
}

TEST(ZShortenName, FortyCharacterNameFitsThirtyTwo) {
  const char16_t* name = u"Modulation Envelope Attack Curve Shaping";  // 40 characters
  ASSERT_EQ(std::char_traits<char16_t>::length(name), 40u);
  const std::u16string got = Shorten(name, 32);
  EXPECT_EQ(got, u"ModulatEnvelopAttackCurveShaping");
  EXPECT_EQ(got.size(), 32u);
}

TEST(ZPluginDescription, KeepsTextsAndFindsTheModuleWithoutAReference) {
  const ZString name("AaxDescriptionTestProduct");
  {
    ZPluginDescription none(name, ZString(""));
    EXPECT_EQ(none.Module(), nullptr);
    EXPECT_TRUE(none.Name() == name);
    EXPECT_TRUE(none.Text().IsEmpty());
  }
  ZModule* module = ZModuleAcquireReference(name);
  ASSERT_NE(module, nullptr);
  {
    ZPluginDescription found(ZString("aaxdescriptiontestproduct"), ZString(u"extra"));
    EXPECT_EQ(found.Module(), module);
    EXPECT_TRUE(found.Text() == "extra");
    ZPluginDescription copy = found;
    EXPECT_EQ(copy.Module(), module);
  }
  // The descriptions took no reference: this last release removes it.
  ZModuleDecRef(module);
  EXPECT_EQ(ZModuleRegistry::FindByName(name), nullptr);
}

}  // namespace

}  // namespace plugin_description_test
