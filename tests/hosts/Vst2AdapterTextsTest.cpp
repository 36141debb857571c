// Texts the VST2 adapter hands to hosts and takes from them: pin names,
// program names, bounded writes and the reading of host texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "core/ZUTF8.h"
#include "hosts/vst2/ZVst2Texts.h"

namespace vst2_adapter_texts_test {

namespace {

// Tests compare this count with strlen, so it must leave out a terminator.
int64_t ConvertToUTF8Size(const ZString& text) { return ConvertToUTF8(text, false).Size(); }

// Narrows each unit to one char, so it suits ASCII expectations only: a unit above 0xFF would lose
// its upper bits and could pass for another letter. Accented results are checked as UTF-8 bytes or
// unit by unit instead.
std::string Ascii(const ZString& s) {
  std::string out;
  for (int32_t i = 0; i < s.Length(); ++i) out.push_back(static_cast<char>(s.At(i)));
  return out;
}

// A bus name ending in a digit gets " ch " before the channel, so the two numbers do not run
// together: "Bus9" with channel 10 gives "Bus9 ch 10". An empty bus name keeps the separating
// space.
TEST(Vst2AdapterTexts, PinNamesSeparateATrailingDigit) {
  struct Case {
    const char* bus;
    int32_t channel;
    const char* pin;
  } cases[] = {{"In", 1, "In 1"}, {"Sidechain", 2, "Sidechain 2"}, {"Out 3", 2, "Out 3 ch 2"}, {"", 1, " 1"},
               {"Bus9", 10, "Bus9 ch 10"}};
  for (const Case& c : cases) EXPECT_EQ(Ascii(ZVst2PinName(ZString(c.bus), c.channel)), c.pin) << c.bus;
}

// A tilde at the very end leaves an empty name, not the whole text. The 30 characters of the last
// case are cut to 23, which leaves one byte of a 24-byte field for the terminator.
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
  // The capacity counts the terminator: 8 bytes hold 7 characters and the zero at index 7, so the
  // marker at index 8 has to survive.
  ZWriteVst2Text(ZString("Solmerion is long"), buffer, 8);
  EXPECT_STREQ(buffer, "Solmeri");
  EXPECT_EQ(buffer[8], 'x');
  ZWriteVst2Text(ZString(u"Caf\u00e9"), buffer, 8);  // accents folded to one byte each
  EXPECT_STREQ(buffer, "Cafe");
  // One byte has room for the terminator alone, so the "Cafe" left from the previous write must
  // become an empty text.
  ZWriteVst2Text(ZString("x"), buffer, 1);
  EXPECT_STREQ(buffer, "");
  ZWriteVst2Text(ZString("y"), nullptr, 8);  // nothing to write into
}

// Only a text that starts with a number has a unit, so "-inf dB" yields none. A comma may serve as
// the decimal sign, and spaces around the unit are dropped, as in " 3 ms ".
TEST(Vst2AdapterTexts, UnitIsWhatFollowsTheNumber) {
  struct Case {
    const char* value;
    const char* unit;
  } cases[] = {{"-6.02 dB", "dB"}, {"+12.00 dB", "dB"}, {"440 Hz", "Hz"},  {"1,25 kHz", "kHz"}, {"50%", "%"},
               {"0.5000", ""},     {"Stereo", ""},      {"-inf dB", ""},   {"", ""},           {" 3 ms ", "ms"}};
  for (const Case& c : cases) EXPECT_EQ(Ascii(ZVst2UnitText(ZString(c.value))), c.unit) << c.value;
}

// Hosts show the label beside the display: the unit goes there only when
// the display, cut to its field, lost it.
TEST(Vst2AdapterTexts, LabelCarriesTheUnitOnlyWhereTheDisplayCannot) {
  // "+12.00 dB" is 9 characters and needs 10 bytes with its terminator. At capacity 10 the display
  // is whole and the label stays empty; at 9 the last letter is lost and the label takes over
  // "dB". A capacity of zero gives an empty label.
  struct Case {
    const char* value;
    std::size_t capacity;
    const char* label;
  } cases[] = {{"+12.00 dB", 25, ""}, {"50.0%", 25, ""},          {"Stereo", 25, ""},
               {"+12.00 dB", 10, ""}, {"+12.00 dB", 9, "dB"},     {"1234567890 ms", 8, "ms"},
               {"Stereo", 3, ""},     {"+12.00 dB", 0, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(Ascii(ZVst2LabelText(ZString(c.value), c.capacity)), c.label) << c.value << " in " << c.capacity;
}

// UTF-8, never cut inside a character, and names that fit their bytes.
TEST(Vst2AdapterTexts, ParameterTextsAreUtf8WithinTheirBytes) {
  const ZString wide(std::u16string_view(u"Gr\u00f6\u00dfe \u00fcber alles"));
  char buffer[16];
  ZWriteVst2Utf8(wide, buffer, 7);
  EXPECT_STREQ(buffer, "Gr\xc3\xb6\xc3\x9f") << "six bytes fit, the seventh is the terminator";
  std::memset(buffer, 'x', sizeof buffer);
  // Five bytes are left for text. "Gr" and the first accented letter take four, and the next
  // letter would need two, so the terminator lands at index 4 and byte 5 stays untouched.
  ZWriteVst2Utf8(wide, buffer, 6);
  EXPECT_STREQ(buffer, "Gr\xc3\xb6") << "a character that does not fit whole is left out";
  EXPECT_EQ(buffer[5], 'x');

  const ZString accented(std::u16string_view(u"\u00c4u\u00dferer \u00dcberblendungs Zeitraum"));  // 30 characters, 33 bytes
  const ZString name = ZVst2ParameterName(accented, 24);
  char field[25];
  ZWriteVst2Utf8(name, field, sizeof field);
  // Equal sizes show that the name was already short enough and that the write cut nothing more
  // from it.
  EXPECT_EQ(std::strlen(field), static_cast<size_t>(ConvertToUTF8Size(name)));
  EXPECT_LE(std::strlen(field), 24u);
  // Without its spaces the name still has 26 characters, so words are shortened too: "Output"
  // loses one letter and "Control" two, which gives 23.
  EXPECT_EQ(Ascii(ZVst2ParameterName(ZString("Left Output Trim Level Control"), 24)), "LeftOutpuTrimLevelContr");
  EXPECT_EQ(Ascii(ZVst2ParameterName(ZString("Gain"), 24)), "Gain");
}

TEST(Vst2AdapterTexts, HostTextsAreReadWithinTheirBufferAndZeroExtended) {
  // 0xE9 is negative where char is signed. Widened with its sign it would become 0xFFE9, so the
  // reader has to go through an unsigned byte to arrive at 0x00E9.
  const char bytes[] = {'D', 'r', static_cast<char>(0xE9), 'a', 'm'};
  const ZString read = ZReadVst2Text(bytes, sizeof bytes);  // no terminator inside
  ASSERT_EQ(read.Length(), 5);
  EXPECT_EQ(read.At(2), u'\u00e9');
  EXPECT_EQ(ZReadVst2Text("Dream II", 5).Length(), 5);
  EXPECT_TRUE(ZReadVst2Text(nullptr, 8).IsEmpty());
}

// Answers have three values: 1 for yes, -1 for a known text that is refused, and 0 for a text not
// in the table or null. The two flags decide the event entries, while "bypass" is refused even
// with both set. Matching is case-sensitive.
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

}  // namespace vst2_adapter_texts_test
