/*
 * Checks the tables that turn a word into its index, ignoring ASCII case and accents, through a
 * hash over the start of the text and a chain of slots. AllLists keeps a separate copy of each
 * list with its accessor and default, and the first tests loop over it. The small helpers rewrite
 * a word in another case, with accents or in another kind of storage. Later tests measure the
 * chains, build tables of their own for shared starts and equal hashes, and let eight threads race
 * for the first use of one table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "core/ZException.h"
#include "core/ZKeywordLists.h"
#include "core/ZKeywordTable.h"
#include "core/ZString.h"

namespace keyword_table_test {

namespace {

// Equals the -1 that Find returns for a miss, so it cannot pass for an index. FontLayout and
// CornerTarget use it: the first falls back to a layout value and the second raises.
constexpr int32_t kNoDefault = -1;

struct ListCase {
  const char* name;
  const ZKeywordTable& (*table)();
  std::vector<const char*> words;
  int32_t defaultIndex;  // the named constant, or kNoDefault
};

// The words, in index order and with their capitals, as users save them.
const std::vector<ListCase>& AllLists() {
  // The words are written out here and not read back from the tables, so that a word moved or
  // respelled there shows up as a failure. The position in the braces is the index. In Alignment
  // it is 4 * row + column, with yyy and xxx standing in the fourth column: left,top is 4 * 1 + 1
  // = 5. The list is built once, so pointers to its entries stay valid between calls.
  static const std::vector<ListCase> lists = {
    {"ColorizeAlgorithm", &ZKeywords::ColorizeAlgorithm, {"Full brightness", "Linear brightness", "Brightness only saturated"}, ZKeywords::kColorizeAlgorithmDefault},
    {"RandomModulatorMode", &ZKeywords::RandomModulatorMode, {"Smooth", "Steps", "Change on MIDI note"}, ZKeywords::kRandomModulatorModeDefault},
    {"TvoBy", &ZKeywords::TvoBy, {"Note-on velocity", "Constant", "Length"}, ZKeywords::kTvoByDefault},
    {"HarmonicsDetectionMode", &ZKeywords::HarmonicsDetectionMode, {"Quick", "Accurate by detection", "Accurate by pitch"}, ZKeywords::kHarmonicsDetectionModeDefault},
    {"FontLayout", &ZKeywords::FontLayout, {"Left", "Center", "Right"}, kNoDefault},
    {"HorizontalAlign", &ZKeywords::HorizontalAlign, {"Left", "Center", "Right"}, ZKeywords::kHorizontalAlignDefault},
    {"VerticalAlign", &ZKeywords::VerticalAlign, {"Top", "Center", "Bottom"}, ZKeywords::kVerticalAlignDefault},
    {"CheckState", &ZKeywords::CheckState, {"off", "on", "grayed"}, ZKeywords::kCheckStateDefault},
    {"LimiterMode", &ZKeywords::LimiterMode, {"Manual", "Automatic output gain compensation", "Automatic threshold compensation"}, ZKeywords::kLimiterModeDefault},
    {"FollowerMode", &ZKeywords::FollowerMode, {"Linear", "Squared", "Logarithmic", "Direct"}, ZKeywords::kFollowerModeDefault},
    {"TransientMode", &ZKeywords::TransientMode, {"Enhanced", "Basic", "Enhanced (attack only)", "Basic (attack only)"}, ZKeywords::kTransientModeDefault},
    {"AnalyzerChannelMode", &ZKeywords::AnalyzerChannelMode, {"Left", "Right", "Mix", "Left and right"}, ZKeywords::kAnalyzerChannelModeDefault},
    {"AnalyzerWindowType", &ZKeywords::AnalyzerWindowType, {"Rectangular", "Hamming", "Hann", "Blackman", "Cosine", "Lanczos", "Bartlett", "Gauss", "Kaiser"}, ZKeywords::kAnalyzerWindowTypeDefault},
    {"Inversion", &ZKeywords::Inversion, {"Not inverted", "Inverted", "By the parent", "Automatic"}, ZKeywords::kInversionDefault},
    {"CaptionType", &ZKeywords::CaptionType, {"none", "small", "normal", "large"}, ZKeywords::kCaptionTypeDefault},
    {"MultiparameterMode", &ZKeywords::MultiparameterMode, {"Normal", "Switch", "Trigger", "Banks", "Meter"}, ZKeywords::kMultiparameterModeDefault},
    {"ModulatorMode", &ZKeywords::ModulatorMode, {"Normal", "Envelope", "MIDI Envelope", "Random", "Pitch"}, ZKeywords::kModulatorModeDefault},
    {"ShapeOperation", &ZKeywords::ShapeOperation, {"Mul", "Add", "Sub", "Max", "Min"}, ZKeywords::kShapeOperationDefault},
    {"FillMode", &ZKeywords::FillMode, {"Stretch", "HPattern", "VPattern", "Pattern", "Disabled"}, ZKeywords::kFillModeDefault},
    {"IconType", &ZKeywords::IconType, {"yes", "no", "notice", "question", "exclamation"}, ZKeywords::kIconTypeDefault},
    {"ColorSource", &ZKeywords::ColorSource, {"text", "shape", "red", "green", "blue"}, ZKeywords::kColorSourceDefault},
    {"ModalValue", &ZKeywords::ModalValue, {"none", "ok", "cancel", "yes", "no"}, ZKeywords::kModalValueDefault},
    {"ModulatorAction", &ZKeywords::ModulatorAction, {"Start single", "Start", "Start forced", "Start legato", "Stop single", "Stop", "Ignore"}, ZKeywords::kModulatorActionDefault},
    {"Priority", &ZKeywords::Priority, {"Idle", "Lowest", "Low", "Normal", "High", "Highest", "Critical"}, ZKeywords::kPriorityDefault},
    {"MultiparameterValueMode", &ZKeywords::MultiparameterValueMode, {"Percents", "Percents (-100% to 100%)", "By first parameter", "By bank name", "By bank names with percents", "By bank name interpolated", "By bank name interpolated log", "By bank number"}, ZKeywords::kMultiparameterValueModeDefault},
    {"CrossoverMode", &ZKeywords::CrossoverMode, {"6dB/oct A", "6dB/oct B", "12dB/oct", "24dB/oct", "48dB/oct", "72dB/oct", "96dB/oct", "120dB/oct"}, ZKeywords::kCrossoverModeDefault},
    {"FontStyle", &ZKeywords::FontStyle, {"normal", "bold", "italic", "small", "large1", "large2", "large3", "large4"}, ZKeywords::kFontStyleDefault},
    {"Orientation", &ZKeywords::Orientation, {"Vertical", "Vertical inverted", "Vertical double", "Vertical double inverted", "Horizontal", "Horizontal inverted", "Horizontal double", "Horizontal double inverted"}, ZKeywords::kOrientationDefault},
    {"CornerTarget", &ZKeywords::CornerTarget, {"corner0", "corner1", "corner2", "corner3", "left", "top", "right", "bottom"}, kNoDefault},
    {"AdsrTempoSync", &ZKeywords::AdsrTempoSync, {"Off", "Straight", "Straight & Triplets (4)", "Straight & Triplets (8)", "Straight & Triplets (16)", "1/16", "1/8", "1/4"}, ZKeywords::kAdsrTempoSyncDefault},
    {"DetectorSpeed", &ZKeywords::DetectorSpeed, {"Slowest", "Slow", "Medium", "Fast", "Fastest", "Extreme", "Custom", "Custom (logarithmic)"}, ZKeywords::kDetectorSpeedDefault},
    {"DrawMode", &ZKeywords::DrawMode, {"None", "AlphaBlend", "Combine", "Modulate", "Screen", "ModulateScreen", "ScreenModulate", "Color", "ColorWithSaturation", "ColorMulSaturation", "CopyS", "CopyV", "Copy", "Overlay", "Invert", "Add", "Subtract", "Average", "Min", "Max", "Lighten", "Darken", "Difference", "IncContrast", "DecContrast", "LightenByContrast", "DarkenByContrast"}, ZKeywords::kDrawModeDefault},
    {"CornerType", &ZKeywords::CornerType, {"Normal", "Round", "Round exterior", "Round left line", "Round right line", "Round left & right line", "Round top line", "Round bottom line", "Round top & bottom line", "Triangle", "Triangle exterior"}, ZKeywords::kCornerTypeDefault},
    {"Alignment", &ZKeywords::Alignment, {"center,center", "left,center", "right,center", "yyy", "center,top", "left,top", "right,top", "xxx", "center,bottom", "left,bottom", "right,bottom"}, ZKeywords::kAlignmentDefault},
  };
  return lists;
}

std::u16string Widen(const char* s) {
  std::u16string out;
  for (; *s; ++s) out += static_cast<char16_t>(static_cast<unsigned char>(*s));
  return out;
}

// Both work on the 26 ASCII letters alone. An accented letter such as U+00E9 passes through
// unchanged, so Upper applied after AccentAll raises only the letters that took no accent.
char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }
char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

std::u16string Upper(std::u16string s) {
  for (char16_t& c : s) c = AsciiUpper(c);
  return s;
}
std::u16string Lower(std::u16string s) {
  for (char16_t& c : s) c = AsciiLower(c);
  return s;
}

// Every letter that has a precomposed accented form gets one (grave, acute,
// circumflex, tilde, diaeresis, cedilla ...), capitals keeping their case.
char16_t Accented(char16_t c) {
  // The results come from three ranges, up to U+00FF, U+0100 to U+017F and U+1E00 upwards, so a
  // fold that covers only the first would fail. Letters without an entry, such as j, q and K, come
  // back unchanged, and AccentFirst uses that to pass over them.
  switch (c) {
    case u'a': return 0x00E0;
    case u'A': return 0x00C1;
    case u'c': return 0x00E7;
    case u'C': return 0x00C7;
    case u'e': return 0x00E9;
    case u'E': return 0x00CA;
    case u'i': return 0x00EE;
    case u'I': return 0x00CF;
    case u'n': return 0x00F1;
    case u'N': return 0x00D1;
    case u'o': return 0x00F6;
    case u'O': return 0x00D2;
    case u'u': return 0x00FC;
    case u'U': return 0x00DA;
    case u'y': return 0x00FD;
    case u'Y': return 0x0178;
    case u's': return 0x015B;
    case u'S': return 0x0160;
    case u'g': return 0x011F;
    case u'G': return 0x0120;
    case u'l': return 0x013A;
    case u'L': return 0x013D;
    case u'r': return 0x0159;
    case u'R': return 0x0154;
    case u't': return 0x0163;
    case u'T': return 0x0164;
    case u'd': return 0x010F;
    case u'D': return 0x010E;
    case u'h': return 0x0125;
    case u'H': return 0x0124;
    case u'k': return 0x0137;
    case u'w': return 0x0175;
    case u'z': return 0x017E;
    case u'Z': return 0x017B;
    case u'b': return 0x1E03;
    case u'B': return 0x1E02;
    case u'm': return 0x1E41;
    case u'M': return 0x1E40;
    case u'p': return 0x1E57;
    case u'P': return 0x1E56;
    case u'v': return 0x1E7D;
    case u'f': return 0x1E1F;
    case u'F': return 0x1E1E;
    case u'x': return 0x1E8B;
    case u'X': return 0x1E8A;
    default: return c;
  }
}

std::u16string AccentAll(std::u16string s) {
  for (char16_t& c : s) c = Accented(c);
  return s;
}

// Only the first accentable letter: the hash prefix alone differs.
std::u16string AccentFirst(std::u16string s) {
  for (char16_t& c : s) {
    const char16_t a = Accented(c);
    if (a != c) {
      c = a;
      break;
    }
  }
  return s;
}

// The view carries the length, which the embedded NUL case needs: a bare pointer would end the
// text at the NUL.
ZString U(const std::u16string& s) { return ZString(std::u16string_view(s)); }

// The same characters in a heap block (kind 2), however short.
ZString Shared(const std::u16string& s) {
  ZString text(u"x");
  // Asking for 100 characters takes the text out of its inline room. The pointer must be fetched
  // after this, since the characters move, and s may hold at most 100 characters.
  text.Reserve(100);
  char16_t* p = text.MutableData();
  for (size_t i = 0; i < s.size(); ++i) p[i] = s[i];
  text.SetLength(static_cast<int32_t>(s.size()));
  return text;
}

// Index of the word equal to s ignoring ASCII case, as an independent oracle.
int32_t OracleIndex(const std::vector<const char*>& words, const std::u16string& s) {
  // A plain scan over both texts in lower case, sharing no code with the table. It does not fold
  // accents, so callers pass ASCII text only, and among equal words the first index wins.
  for (size_t i = 0; i < words.size(); ++i)
    if (Lower(Widen(words[i])) == Lower(s)) return static_cast<int32_t>(i);
  return -1;
}

TEST(ZKeywordLists, HoldTheWordsInIndexOrder) {
  ASSERT_EQ(AllLists().size(), 34u);
  for (const ListCase& list : AllLists()) {
    const ZKeywordTable& table = list.table();
    // Stops the test here on a mismatch, because the loop below uses the table's count to index
    // list.words.
    ASSERT_EQ(table.Count(), static_cast<int32_t>(list.words.size())) << list.name;
    EXPECT_EQ(&table, &list.table()) << list.name << ": the accessor must return one shared table";
    for (int32_t i = 0; i < table.Count(); ++i)
      EXPECT_STREQ(table.Word(i), list.words[static_cast<size_t>(i)]) << list.name << " " << i;
  }
}

// The storage kinds matter because a literal holds 8-bit bytes while the other two hold 16-bit
// characters, inline or in a heap block. The same word must give the same index from each of them.
TEST(ZKeywordLists, FindEveryWordInEveryFormAndKind) {
  for (const ListCase& list : AllLists()) {
    const ZKeywordTable& table = list.table();
    for (size_t i = 0; i < list.words.size(); ++i) {
      const int32_t want = static_cast<int32_t>(i);
      const std::u16string word = Widen(list.words[i]);
      SCOPED_TRACE(std::string(list.name) + ": " + list.words[i]);
      EXPECT_EQ(table.Find(ZString(list.words[i])), want) << "literal";
      EXPECT_EQ(table.Find(U(word)), want) << "inline copy";
      EXPECT_EQ(table.Find(Shared(word)), want) << "heap block";
      EXPECT_EQ(table.Find(U(Upper(word))), want) << "upper case";
      EXPECT_EQ(table.Find(U(Lower(word))), want) << "lower case";
      EXPECT_EQ(table.Find(U(AccentAll(word))), want) << "accented";
      EXPECT_EQ(table.Find(U(AccentFirst(word))), want) << "first letter accented";
      EXPECT_EQ(table.Find(U(Upper(AccentAll(word)))), want) << "accented capitals";
    }
  }
}

TEST(ZKeywordLists, RejectNearMissesAndEmptyTexts) {
  for (const ListCase& list : AllLists()) {
    const ZKeywordTable& table = list.table();
    EXPECT_EQ(table.Find(ZString()), -1) << list.name;
    EXPECT_EQ(table.Find(ZString("")), -1) << list.name;
    EXPECT_EQ(table.Find(U(u"")), -1) << list.name;
    EXPECT_EQ(table.Find(ZString("no such word")), -1) << list.name;
    for (const char* w : list.words) {
      const std::u16string word = Widen(w);
      SCOPED_TRACE(std::string(list.name) + ": " + w);
      // These expect a miss outright and do not ask the oracle, so a list that held both a word
      // and the same word with one of these added would fail here.
      for (char16_t extra : {u'x', u' ', u'1', char16_t(0x00E9)})
        EXPECT_EQ(table.Find(U(word + extra)), -1) << "word plus one character";
      EXPECT_EQ(table.Find(U(std::u16string(1, u'x') + word)), -1) << "one character in front";
      // A prefix can be a word of its own: Copy, the start of CopyS, must give 12, and Low, the
      // start of Lowest, must give 2. The oracle decides which; n = 0 is the empty text and a
      // miss.
      for (size_t n = 0; n < word.size(); ++n) {
        const std::u16string prefix = word.substr(0, n);
        EXPECT_EQ(table.Find(U(prefix)), OracleIndex(list.words, prefix)) << "prefix of " << n;
      }
      // The comparison must stop at the length, not at an embedded NUL.
      EXPECT_EQ(table.Find(U(word + u'\0' + u'x')), -1) << "embedded NUL";
      // A last letter replaced: same prefix, so the same chain is walked.
      std::u16string changed = word;
      changed.back() = changed.back() == u'q' ? u'w' : u'q';
      EXPECT_EQ(table.Find(U(changed)), OracleIndex(list.words, changed)) << "last letter changed";
    }
  }
}

// The numbers repeat the named constants as plain values, so changing a constant fails here even
// though AllLists follows it. The 32 rows are the 34 lists without the two that have no default.
TEST(ZKeywordLists, DefaultsAreTheUsersOwnIndexes) {
  struct Expected {
    const char* name;
    int32_t index;
  };
  const Expected expected[] = {
    {"ColorizeAlgorithm", 0},
    {"RandomModulatorMode", 0},
    {"TvoBy", 0},
    {"HarmonicsDetectionMode", 2},
    {"HorizontalAlign", 1},
    {"VerticalAlign", 1},
    {"CheckState", 0},
    {"LimiterMode", 0},
    {"FollowerMode", 0},
    {"TransientMode", 0},
    {"AnalyzerChannelMode", 2},
    {"AnalyzerWindowType", 2},
    {"Inversion", 3},
    {"CaptionType", 0},
    {"MultiparameterMode", 0},
    {"ModulatorMode", 0},
    {"ShapeOperation", 0},
    {"FillMode", 0},
    {"IconType", 0},
    {"ColorSource", 1},
    {"ModalValue", 0},
    {"ModulatorAction", 0},
    {"Priority", 3},
    {"MultiparameterValueMode", 0},
    {"CrossoverMode", 3},
    {"FontStyle", 0},
    {"Orientation", 2},
    {"AdsrTempoSync", 0},
    {"DetectorSpeed", 3},
    {"DrawMode", 1},
    {"CornerType", 1},
    {"Alignment", 0},
  };
  for (const Expected& e : expected) {
    const ListCase* found = nullptr;
    for (const ListCase& list : AllLists())
      if (std::string(list.name) == e.name) found = &list;
    ASSERT_NE(found, nullptr) << e.name;
    EXPECT_EQ(found->defaultIndex, e.index) << e.name;
    const ZKeywordTable& table = found->table();
    EXPECT_EQ(table.FindOr(ZString("no such word"), found->defaultIndex), e.index) << e.name;
    EXPECT_EQ(table.FindOr(ZString(), found->defaultIndex), e.index) << e.name;
    // A word that exists must win over the default: for Priority, Critical gives 6 and not 3.
    EXPECT_EQ(table.FindOr(ZString(table.Word(table.Count() - 1)), found->defaultIndex), table.Count() - 1);
  }
}

TEST(ZKeywordLists, AlignmentLookupsOfTheCommonCase) {
  const ZKeywordTable& align = ZKeywords::HorizontalAlign();
  EXPECT_EQ(align.Find(ZString("Center")), 1);
  EXPECT_EQ(align.Find(ZString("center")), 1);
  EXPECT_EQ(align.Find(ZString("CENTER")), 1);
  EXPECT_EQ(align.Find(ZString("Centered")), -1);
  EXPECT_EQ(align.Find(ZString("")), -1);
  // Equal lists with different users are separate tables.
  EXPECT_NE(&ZKeywords::FontLayout(), &ZKeywords::HorizontalAlign());
}

// The layout value is the index plus 8. Unknown and empty texts do not give -1 but 9, the value of
// Center.
TEST(ZKeywordLists, FontLayoutMapsToLayoutValues) {
  EXPECT_EQ(ZKeywords::FontLayoutValue(ZString("Left")), 8);
  EXPECT_EQ(ZKeywords::FontLayoutValue(ZString("center")), 9);
  EXPECT_EQ(ZKeywords::FontLayoutValue(ZString("RIGHT")), 10);
  EXPECT_EQ(ZKeywords::FontLayoutValue(ZString("Justify")), 9);
  EXPECT_EQ(ZKeywords::FontLayoutValue(ZString()), 9);
}

// This list has no default to fall back on, so a miss raises. The text corner is the start of four
// words and corner4 differs from them in one character; neither may match.
TEST(ZKeywordLists, CornerTargetRaisesForAnUnknownWord) {
  EXPECT_EQ(ZKeywords::FindCornerTarget(ZString("corner2")), 2);
  EXPECT_EQ(ZKeywords::FindCornerTarget(ZString("BOTTOM")), 7);
  for (const char* bad : {"corner4", "", "middle", "corner"}) {
    try {
      ZKeywords::FindCornerTarget(ZString(bad));
      ADD_FAILURE() << "no exception for \"" << bad << "\"";
    } catch (const ZException& e) {
      EXPECT_TRUE(e.Message() == "Invalid target for corner layout.") << bad;
      EXPECT_EQ(e.Code(), 0);
    }
  }
}

// Slots a lookup of the word visits until it finds it: its chain position.
int32_t ChainSteps(const ZKeywordTable& table, int32_t word) {
  // Walks as a lookup does: from the slot the word's hash leads to, along SlotNext. A slot equal
  // to Count() marks the end of the chain, and the limit on steps stops a chain that runs in a
  // circle. A word found in its home slot counts as 1.
  int32_t steps = 1;
  for (int32_t slot = table.HomeSlot(ZString(table.Word(word))); table.SlotWord(slot) != word;
       slot = table.SlotNext(slot)) {
    if (slot == table.Count() || steps > table.Count()) return -1;
    ++steps;
  }
  return steps;
}

// The three style-sheet lists are long and share their starts: their
// layout is what keeps a style sheet's thousands of lookups short.
TEST(ZKeywordLists, StyleSheetListsSpreadOverEightCharacters) {
  struct Layout {
    const char* name;
    const ZKeywordTable& table;
    int32_t longestChain;
  };
  // The longest chains are exact values and not upper limits. A new word, another hash or another
  // prefix length can move them, even for the better, and then the numbers here must follow.
  const Layout layouts[] = {
    {"DrawMode", ZKeywords::DrawMode(), 3},
    {"CornerType", ZKeywords::CornerType(), 2},
    {"Alignment", ZKeywords::Alignment(), 2},
  };
  for (const Layout& l : layouts) {
    EXPECT_EQ(l.table.PrefixLength(), 8) << l.name;
    int32_t longest = 0;
    for (int32_t i = 0; i < l.table.Count(); ++i) longest = std::max(longest, ChainSteps(l.table, i));
    EXPECT_EQ(longest, l.longestChain) << l.name;
  }

  struct Lookup {
    const ZKeywordTable& table;
    const char* text;
    int32_t index;
  };
  // ColorWithSaturation and ColorMulSaturation part at the sixth character, inside the prefix,
  // while the added X lies beyond it, so only the full comparison can reject that text. copy and
  // copys are shorter than the prefix. Spaces count: one at the end or after the comma is a miss.
  const Lookup lookups[] = {
    {ZKeywords::DrawMode(), "SCREEN", 4},
    {ZKeywords::DrawMode(), "screen", 4},
    {ZKeywords::DrawMode(), "ColorWithSaturation", 8},
    {ZKeywords::DrawMode(), "ColorMulSaturation", 9},
    {ZKeywords::DrawMode(), "copy", 12},
    {ZKeywords::DrawMode(), "copys", 10},
    {ZKeywords::DrawMode(), "copyv", 11},
    {ZKeywords::DrawMode(), "ColorWithSaturationX", -1},  // same first 8 characters
    {ZKeywords::CornerType(), "Round", 1},
    {ZKeywords::CornerType(), "round exterior", 2},
    {ZKeywords::CornerType(), "Roun", -1},
    {ZKeywords::CornerType(), "Round exterior ", -1},
    {ZKeywords::Alignment(), "LEFT,TOP", 5},
    {ZKeywords::Alignment(), "yyy", 3},
    {ZKeywords::Alignment(), "xxx", 7},
    {ZKeywords::Alignment(), "left, top", -1},
  };
  for (const Lookup& l : lookups) EXPECT_EQ(l.table.Find(ZString(l.text)), l.index) << l.text;
}

TEST(ZKeywordTable, WordsSharingTheirStartGetALongerPrefix) {
  // All six share their first nine characters, up to the space. A hash over one character would
  // put them into a single chain, so the table has to choose more. The array is static, so the
  // words outlive the table.
  static constexpr const char* kWords[] = {"Straight a", "Straight b", "Straight c", "Straight d",
                                           "Straight e", "Straight f"};
  const ZKeywordTable table(kWords);
  EXPECT_GT(table.PrefixLength(), 1);
  for (int32_t i = 0; i < table.Count(); ++i) {
    EXPECT_EQ(table.Find(ZString(kWords[i])), i);
    EXPECT_EQ(table.Find(U(Upper(AccentAll(Widen(kWords[i]))))), i);
  }
  // Texts shorter than the prefix hash over what they have.
  EXPECT_EQ(table.Find(ZString("S")), -1);
  EXPECT_EQ(table.Find(ZString("Straight")), -1);
  EXPECT_EQ(table.Find(ZString("Straight g")), -1);
}

TEST(ZKeywordTable, LongListsUpToTheLargestTable) {
  // 33 words, as the largest stored name list holds; many share a start.
  static constexpr const char* kWords[] = {
      "Normal", "Knob", "Knob small", "Knob large", "Slider", "Slider vertical", "Slider horizontal", "Button",
      "Button toggle", "Button momentary", "Switch 2", "Switch 3", "Switch 4", "Meter", "Meter vertical",
      "Meter horizontal", "Value", "Value box", "Text", "Label", "List", "Combo", "Menu", "Steps", "Steps 2",
      "Steps 4", "Steps 8", "Curve", "Curve editor", "XY pad", "Ring", "Ring small", "Hidden"};
  const ZKeywordTable table(kWords);
  EXPECT_EQ(table.Count(), 33);
  for (int32_t i = 0; i < table.Count(); ++i) {
    EXPECT_EQ(table.Find(ZString(kWords[i])), i) << kWords[i];
    EXPECT_EQ(table.Find(U(Upper(AccentAll(Widen(kWords[i]))))), i) << kWords[i];
  }
  // Steps 16 shares its start with three listed words, and Knob smal is one letter short of Knob
  // small, so a match on the start must not be enough.
  EXPECT_EQ(table.Find(ZString("Steps 16")), -1);
  EXPECT_EQ(table.Find(ZString("Knob smal")), -1);
}

TEST(ZKeywordTable, HandlesOneWordAndIdenticalHashes) {
  static constexpr const char* kOne[] = {"only"};
  const ZKeywordTable one(kOne);
  EXPECT_EQ(one.Find(ZString("ONLY")), 0);
  EXPECT_EQ(one.Find(ZString("")), -1);
  EXPECT_EQ(one.Find(ZString("onl")), -1);
  // Words whose every prefix collides: they still land in one chain.
  static constexpr const char* kSame[] = {"ab", "AB ", "ab  ", "Ab   "};
  const ZKeywordTable same(kSame);
  // Ignoring case, the four differ only in their trailing spaces and run from 2 to 5 characters.
  // The length must therefore take part in the comparison, or the first one would answer for the
  // others.
  for (int32_t i = 0; i < same.Count(); ++i) EXPECT_EQ(same.Find(ZString(kSame[i])), i);
}

TEST(ZKeywordTable, NonAsciiTextsDoNotMatchThroughTheirLowByte) {
  // U+0243 and U+0143 both end in the byte 0x43, the code of C. Cutting a character to its low
  // byte would read either text as Center and return 1, so the fold has to look at the whole
  // character.
  const ZKeywordTable& align = ZKeywords::HorizontalAlign();
  // U+0243 has the low byte of 'C' but is no accented 'C'.
  EXPECT_EQ(align.Find(U(u"\u0243enter")), -1);
  EXPECT_EQ(align.Find(U(u"\u0143enter")), -1);  // accented N, not C
  EXPECT_EQ(align.Find(U(u"\u00C7ENTER")), 1);   // C cedilla
  // Bytes of 0x80 and above in a literal never fold.
  EXPECT_EQ(align.Find(ZString("C\xe9nter")), -1);
}

// Built on the first call, which must come from the thread test below: the language lets one
// caller construct the static table while the others wait. A call from an earlier test would leave
// nothing to race for. Run again in the same process, the test finds the table ready.
const ZKeywordTable& FreshTable() {
  static constexpr const char* kWords[] = {"Idle", "Lowest", "Low", "Normal", "High", "Highest", "Critical"};
  static const ZKeywordTable table(kWords);
  return table;
}

TEST(ZKeywordTable, FirstLookupFromEightThreadsAtOnce) {
  static constexpr const char* kProbe[] = {"idle", "LOWEST", "low", "Normal", "high", "HIGHEST", "critical"};
  constexpr int kThreads = 8;
  // Holds the threads back until all of them have arrived, so their first lookups fall together.
  // The count must equal the number of threads, or arrive_and_wait would never return.
  std::latch start(kThreads);
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is copied, since the loop changes it while threads are starting. The rest is captured by
    // reference, which holds because the threads are joined before these variables go away.
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int round = 0; round < 200; ++round)
        for (int32_t i = 0; i < 7; ++i) {
          // Shifts the starting word by thread: thread 3 asks for 3, 4, 5, 6, 0, 1, 2, while
          // thread 7 begins at 0 again, like thread 0.
          const int32_t k = (i + t) % 7;
          if (FreshTable().Find(ZString(kProbe[k])) != k) ++wrong;
        }
      if (FreshTable().Find(ZString("Urgent")) != -1) ++wrong;
    });
  }
  // Must come before wrong is read and before the vector is destroyed: destroying a thread that is
  // still joinable ends the program.
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace

}  // namespace keyword_table_test
