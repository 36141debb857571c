// Texts the VST2 adapter hands to hosts and takes from them: pin names,
// program names, bounded writes and the reading of host texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hosts/vst2/ZVst2Texts.h"

namespace {

std::string Ascii(const ZString& s) {
  std::string out;
  for (int32_t i = 0; i < s.Length(); ++i) out.push_back(static_cast<char>(s.At(i)));
  return out;
}

TEST(Vst2AdapterTexts, PinNamesSeparateATrailingDigit) {
  struct Case {
    const char* bus;
    int32_t channel;
    const char* pin;
  } cases[] = {{"In", 1, "In 1"}, {"Sidechain", 2, "Sidechain 2"}, {"Out 3", 2, "Out 3 ch 2"}, {"", 1, " 1"},
               {"Bus9", 10, "Bus9 ch 10"}};
  for (const Case& c : cases) EXPECT_EQ(Ascii(ZVst2PinName(ZString(c.bus), c.channel)), c.pin) << c.bus;
}

TEST(Vst2AdapterTexts, ProgramNameKeepsWhatFollowsTheLastTildeWithinItsField) {
  struct Case {
    const char* name;
    const char* shown;
  } cases[] = {{"Factory~Warm", "Warm"},
               {"a~b~Wide", "Wide"},
               {"Plain", "Plain"},
               {"Ends with~", ""},
               {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "ABCDEFGHIJKLMNOPQRSTUVW"}};
  for (const Case& c : cases) EXPECT_EQ(Ascii(ZVst2ProgramName(ZString(c.name))), c.shown) << c.name;
}

TEST(Vst2AdapterTexts, WritesStopAtTheFieldAndTerminate) {
  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  ZWriteVst2Text(ZString("Solmerion is long"), buffer, 8);
  EXPECT_STREQ(buffer, "Solmeri");
  EXPECT_EQ(buffer[8], 'x');
  ZWriteVst2Text(ZString(u"Caf\u00e9"), buffer, 8);  // accents folded to one byte each
  EXPECT_STREQ(buffer, "Cafe");
  ZWriteVst2Text(ZString("x"), buffer, 1);
  EXPECT_STREQ(buffer, "");
  ZWriteVst2Text(ZString("y"), nullptr, 8);  // nothing to write into
}

TEST(Vst2AdapterTexts, HostTextsAreReadWithinTheirBufferAndZeroExtended) {
  const char bytes[] = {'D', 'r', static_cast<char>(0xE9), 'a', 'm'};
  const ZString read = ZReadVst2Text(bytes, sizeof bytes);  // no terminator inside
  ASSERT_EQ(read.Length(), 5);
  EXPECT_EQ(read.At(2), u'\u00e9');
  EXPECT_EQ(ZReadVst2Text("Dream II", 5).Length(), 5);
  EXPECT_TRUE(ZReadVst2Text(nullptr, 8).IsEmpty());
}

TEST(Vst2AdapterTexts, CapabilityTableIsExact) {
  EXPECT_EQ(ZVst2CanDo("receiveVstMidiEvent", true, false), 1);
  EXPECT_EQ(ZVst2CanDo("receiveVstMidiEvent", false, true), -1);
  EXPECT_EQ(ZVst2CanDo("sendVstEvents", false, true), 1);
  EXPECT_EQ(ZVst2CanDo("midiProgramNames", false, false), 1);
  EXPECT_EQ(ZVst2CanDo("plugAsSend", false, false), 1);
  EXPECT_EQ(ZVst2CanDo("bypass", true, true), -1);
  EXPECT_EQ(ZVst2CanDo("Bypass", true, true), 0);
  EXPECT_EQ(ZVst2CanDo(nullptr, true, true), 0);
}

}  // namespace
