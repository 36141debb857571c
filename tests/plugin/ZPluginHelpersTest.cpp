/*
 * Tests small helpers on their own: text search and editing, word splitting and matching, sorted
 * arrays, the undo history and the phase sync group. Many text cases sit in tables that pair an
 * input with its expected result, while the containers and the sync group are driven through a
 * sequence of calls in which each step builds on the state left by the one before. In those
 * sequences the order of the lines is part of the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZStringArray.h"
#include "plugin/ZPhaseSyncGroup.h"
#include "plugin/ZSortedArrays.h"
#include "plugin/ZTextEdits.h"
#include "plugin/ZUndoHistory.h"
#include "plugin/ZWordSet.h"

namespace plugin_helpers_test {

namespace {

// Each word is closed by a bar, so an empty list gives an empty string while an empty word would
// still show as a lone bar.
std::u16string Joined(const ZStringArray& words) {
  std::u16string s;
  for (const ZString& w : words) s += w.ToU16() + u"|";
  return s;
}

TEST(ZTextEdits, FindAndFindLast) {
  struct Case {
    const char* text;
    const char* pattern;
    int32_t start, first, last;
  };
  // The pattern " - " sits at 1 and 5. From start 2 the forward search finds 5 and the backward
  // one finds 1. A start of -4 counts as 0 going forward but finds nothing going backward; 99 is
  // the reverse, with the backward search beginning at the end. An empty pattern matches at the
  // start position, and case matters.
  const Case cases[] = {
      {"a - b - c", " - ", 0, 1, -1}, {"a - b - c", " - ", 2, 5, 1},   {"a - b - c", " - ", -4, 1, -1},
      {"a - b - c", " - ", 99, -1, 5}, {"a - b - c", " - ", 5, 5, 5},
      {"abc", "abcd", 0, -1, -1},     {"abc", "", 1, 1, 1},            {"Abc", "a", 0, -1, -1},
      {"abcabc", "abc", 99, -1, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZFindText(ZString(c.text), ZString(c.pattern), c.start), c.first) << c.text << " " << c.start;
    EXPECT_EQ(ZFindLastText(ZString(c.text), ZString(c.pattern), c.start), c.last) << c.text << " " << c.start;
  }
  // An 8-bit character above 127 never equals a UTF-16 one.
  const char eight[] = {'x', static_cast<char>(0xE9), 0};
  EXPECT_EQ(ZFindText(ZString(eight), ZString(u"\u00e9"), 0), -1);
  EXPECT_EQ(ZFindText(ZString(u"x\u00e9"), ZString(u"\u00e9"), 0), 1);
}

TEST(ZTextEdits, InsertAndReplaceClampTheirPositions) {
  struct Case {
    const char* text;
    int32_t index;
    const char* insert;
    const char* result;
  };
  const Case cases[] = {{"abc", 1, "X", "aXbc"}, {"abc", 99, "X", "abcX"}, {"abc", -5, "X", "Xabc"}, {"", 0, "X", "X"}};
  for (const Case& c : cases) {
    ZString text(c.text);
    ZInsertText(text, c.index, ZString(c.insert));
    EXPECT_EQ(text.ToU16(), ZString(c.result).ToU16());
  }
  ZString text("Equalizer band 2");
  // The first 14 characters, "Equalizer band", become "EQ". The next call asks for 100 characters
  // from position 3, where only one is left, so the count is cut to the end of the text.
  ZReplaceText(text, 0, 14, ZString("EQ"));
  EXPECT_EQ(text.ToU16(), u"EQ 2");
  ZReplaceText(text, 3, 100, ZString("3 - x"));
  EXPECT_EQ(text.ToU16(), u"EQ 3 - x");
}

TEST(ZTextEdits, SplitWords) {
  struct Case {
    const char* text;
    bool keepNumbers;
    const char16_t* words;
  };
  // With keepNumbers a number joins the word before it, even across a dash: "Mod 1 - 2" gives "Mod
  // 1 2". A leading number has no such word and stands alone, as "12" does in "12 Band". Without
  // the flag every number is a word of its own. Text made only of separators gives no words.
  const Case cases[] = {
      {"Band 2 - Gain", false, u"Band|2|Gain|"},
      {"Band 2 - Gain", true, u"Band 2|Gain|"},
      {"Mod 1 - 2 x3 4", true, u"Mod 1 2|x3 4|"},
      {"12 Band", true, u"12|Band|"},
      {"  --  ", true, u""},
      {"Gain (Band 1)", true, u"Gain|Band 1|"},
  };
  for (const Case& c : cases) {
    ZStringArray words;
    ZSplitWords(ZString(c.text), words, c.keepNumbers);
    EXPECT_EQ(Joined(words), c.words) << c.text;
    ZStringArray wide;
    const std::string narrow(c.text);
    // Runs the same case on UTF-16 text. Copying char by char is a valid widening only because the
    // table holds plain ASCII.
    ZSplitWords(ZString(std::u16string(narrow.begin(), narrow.end())), wide, c.keepNumbers);
    EXPECT_EQ(Joined(wide), c.words) << c.text;
  }
}

TEST(ZWordSet, CountsWordsFoundInTheOtherSet) {
  ZWordSet a;
  ZWordSet b;
  a.Build(ZString("Output Level Warm"), true);
  b.Build(ZString("output - LEVEL - Cold"), true);
  // Two of three words match, since case is ignored; "Warm" and "Cold" have no partner.
  EXPECT_EQ(a.CountCommon(b), 2);
  EXPECT_EQ(b.CountCommon(a), 2);
  // Build replaces the earlier words, otherwise "output" and "level" would still be counted. The
  // number stays part of its word, so "Band 1" and "Band 2" share nothing.
  b.Build(ZString("Band 1"), true);
  a.Build(ZString("Band 2"), true);
  EXPECT_EQ(a.CountCommon(b), 0);
}

TEST(ZSortedArrays, KeysInsertInOrderAndReturnTheirPositions) {
  ZSortedKeyArray keys;
  EXPECT_EQ(keys.Insert({5, 0}), 0);
  EXPECT_EQ(keys.Insert({1, 1}), 0);
  EXPECT_EQ(keys.Insert({3, 2}), 1);
  // Past the linear range the halving search gives the same order; equal
  // keys go before the existing one.
  for (int64_t k = 10; k < 30; k += 2) keys.Insert({k, static_cast<int32_t>(k)});
  // The keys are now 1, 3, 5, 10, 12, 14 and so on, which puts the existing 14 at index 5. The new
  // one takes that index and pushes the old one up, so Find(14) returns the value 99.
  EXPECT_EQ(keys.Insert({14, 99}), 5);
  for (int32_t i = 1; i < keys.Count(); ++i) EXPECT_LE(keys[i - 1].key, keys[i].key);
  EXPECT_EQ(keys[keys.Find(14)].value, 99);
  EXPECT_EQ(keys.Find(15), -1);
}

TEST(ZSortedArrays, NamesSortAsBytesAndFindExactly) {
  ZSortedNameArray names;
  // "b" occurs three times to cover duplicates, and "B" tests that case counts. Bytes compare as
  // unsigned, so 0xE9 comes after all the letters; compared as signed char it would come first.
  const char* words[] = {"m", "b", "x", "a", "b", "q", "c", "z", "d", "b", "B", "\xE9"};
  for (const char* w : words) names.Insert({w, 0, 0});
  for (int32_t i = 1; i < names.Count(); ++i) EXPECT_LE(std::string(names[i - 1].name), std::string(names[i].name));
  EXPECT_EQ(std::string(names[names.Count() - 1].name), "\xE9");
  EXPECT_GE(names.Find("B"), 0);
  EXPECT_EQ(names.Find("bb"), -1);
  EXPECT_EQ(names.FindInsertPosition(3, 2, "a", false), -1);
}

TEST(ZUndoHistory, RemoveSetCountAndClear) {
  ZUndoHistory history;
  history.Clear(false, true);
  EXPECT_EQ(history.Count(), 0);
  EXPECT_EQ(history.Capacity(), 0u);

  for (int i = 0; i < 5; ++i) history.Add(new ZUndoStep());
  // Both pointers are taken before the removal, because the indexes shift afterwards: the step at
  // 3 moves down to 2.
  ZUndoStep* third = history.At(2);
  ZUndoStep* fourth = history.At(3);
  // The valid indexes are 0 to 4, so 5 is the first one too high. A refused removal must leave the
  // count at 5.
  EXPECT_THROW(history.RemoveAt(5, false, false), ZException);
  EXPECT_THROW(history.RemoveAt(-1, false, false), ZException);
  EXPECT_EQ(history.Count(), 5);
  history.RemoveAt(2, true, true);  // kept by the caller
  EXPECT_EQ(history.At(2), fourth);
  delete third;
  // SetCount only shrinks: 9 leaves the four steps as they are, and -3 counts as 0.
  history.SetCount(9, false);
  EXPECT_EQ(history.Count(), 4);
  history.SetCount(-3, false);
  EXPECT_EQ(history.Count(), 0);

  // This step lives on the stack, so history must not delete it. It is also destroyed before
  // history, being declared later, and therefore has to be detached by then.
  ZUndoStep shared;
  history.Add(&shared);
  history.Clear(true, true);  // detach only: the other owner keeps it
  EXPECT_EQ(history.Count(), 0);
  try {
    history.RemoveAt(0, false, false);
    FAIL();
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message().ToU16(), u"Index out of range.");
  }
}

TEST(ZPhaseSyncGroup, AChangedRateSpreadsThroughTheGroupOnce) {
  ZPhaseSyncGroup group;
  struct Member {
    double phase, value;
  };
  Member m[3] = {{0.1, 0.0}, {0.7, 0.0}, {0.4, 0.0}};

  // Block 1: nobody differs; the first member leads the phase.
  group.StartBlock();
  // Sync changes phase and value through references and returns true only when the member took
  // over a changed value. Here the second member's phase moves from 0.7 to the leader's 0.1, yet
  // the result is false.
  EXPECT_FALSE(group.Sync(m[0].phase, m[0].value, 1));
  EXPECT_FALSE(group.Sync(m[1].phase, m[1].value, 1));
  EXPECT_DOUBLE_EQ(m[1].phase, 0.1);

  // Block 2: the second member brings rate 2; the third follows it.
  group.StartBlock();
  m[1].value = 2.0;
  // The first member is called before the change is known and keeps its old value until the next
  // block. The second one is the source of the change, so its own call returns false.
  EXPECT_FALSE(group.Sync(m[0].phase, m[0].value, 1));
  EXPECT_FALSE(group.Sync(m[1].phase, m[1].value, 1));
  EXPECT_DOUBLE_EQ(group.value, 2.0);
  EXPECT_TRUE(group.Sync(m[2].phase, m[2].value, 1));
  EXPECT_DOUBLE_EQ(m[2].value, 2.0);

  // Block 3: the first member follows too; the change ends at its recorder.
  group.StartBlock();
  m[0].phase = 0.3;
  EXPECT_TRUE(group.Sync(m[0].phase, m[0].value, 3));
  EXPECT_DOUBLE_EQ(m[0].value, 2.0);
  EXPECT_TRUE(group.changePending);
  EXPECT_DOUBLE_EQ(group.nextPhase, 0.3);  // fractional part of 3 * 2 + 0.3
  // The second member recorded the change in block 2. When its turn comes round again the whole
  // group has the new value, so the pending mark is cleared here. Its phase still follows the 0.3
  // set by this block's leader.
  EXPECT_FALSE(group.Sync(m[1].phase, m[1].value, 3));
  EXPECT_FALSE(group.changePending);
  EXPECT_DOUBLE_EQ(m[1].phase, 0.3);
}

}  // namespace

}  // namespace plugin_helpers_test
