/*
 * Checks the sibling list that holds a node's sub-items and the UTF-8 output of the buffered
 * writer. The list tests build small trees under a root on the stack, unlink or sort the
 * sub-items, and read the links afterwards. The writer tests put a buffer in front of a memory
 * stream and compare what arrives there, so pending bytes have to be flushed before the whole
 * output can be read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZException.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "system/ZCodecLines.h"

namespace node_list_test {

namespace {

ZString U(const std::u16string& s) { return ZString(std::u16string_view(s)); }

// A sub-item without a name attribute yields "-", so an expected list can show where it landed.
std::vector<std::u16string> NameTexts(const ZDataNode& node) {
  std::vector<std::u16string> texts;
  for (const ZDataNode* q = node.SubItems().First(); q; q = q->Next())
    texts.push_back(q->GetAttributeText(ZHashedName("name"), ZString("-")).ToU16());
  return texts;
}

// The links must agree both ways after any relinking.
void ExpectConsistentLinks(const ZDataNodeList& list) {
  int32_t count = 0;
  const ZDataNode* previous = nullptr;
  for (const ZDataNode* q = list.First(); q; q = q->Next(), ++count) {
    EXPECT_EQ(q->Previous(), previous);
    previous = q;
  }
  // Here previous is the last node reached, or null when the list is empty, and Last() must agree
  // in both cases.
  EXPECT_EQ(list.Last(), previous);
  EXPECT_EQ(list.Count(), count);
}

// A null entry appends a sub-item that has no name attribute at all, which is how the sort test
// gets its missing value.
ZDataNode& WithNames(ZDataNode& root, std::initializer_list<const char16_t*> names) {
  for (const char16_t* name : names) {
    ZDataNode* item = root.AppendSubItem(ZString("preset"));
    if (name) item->SetAttribute(ZHashedName("name"), ZVariant(U(name)));
  }
  return root;
}

TEST(ZDataNodeListTest, UnlinkingTheOnlyChildEmptiesTheList) {
  ZDataNode root;
  ZDataNode* only = root.AppendSubItem(ZString("only"));
  ZDataNodeList& list = const_cast<ZDataNodeList&>(root.SubItems());
  list.Unlink(only, true);
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.Last(), nullptr);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(only->Parent(), nullptr);
  EXPECT_EQ(only->Next(), nullptr);
  // A node that is not in the list is refused rather than corrupting it.
  EXPECT_THROW(list.Unlink(only, false), ZException);
  // Once unlinked, the node is out of the root's reach, so the test has to delete it itself.
  ZDataNode::Delete(only);
}

TEST(ZDataNodeListTest, UnlinkKeepsTheNeighboursLinked) {
  ZDataNode root;
  ZDataNode* a = root.AppendSubItem(ZString("a"));
  ZDataNode* b = root.AppendSubItem(ZString("b"));
  ZDataNode* c = root.AppendSubItem(ZString("c"));
  ZDataNodeList& list = const_cast<ZDataNodeList&>(root.SubItems());
  list.Unlink(b, false);
  EXPECT_EQ(a->Next(), c);
  EXPECT_EQ(c->Previous(), a);
  list.Unlink(a, false);
  EXPECT_EQ(list.First(), c);
  ExpectConsistentLinks(list);
}

// Equal texts keep their input order: b, A, c, a becomes A, a, b, c because A came before a.
// Accents are ignored too, so "été" and "ete" tie and stay as given, while "Eta" goes ahead of
// both at its third letter.
TEST(ZDataNodeListTest, SortByAttributeIsStableAndMissingSortsFirst) {
  struct Case {
    std::initializer_list<const char16_t*> input;
    std::vector<std::u16string> sorted;
  } cases[] = {
      {{u"b", u"A", u"c", u"a"}, {u"A", u"a", u"b", u"c"}},
      {{u"beta", u"Alpha", u"alpha", nullptr}, {u"-", u"Alpha", u"alpha", u"beta"}},
      {{u"\u00e9t\u00e9", u"ete", u"Eta"}, {u"Eta", u"\u00e9t\u00e9", u"ete"}},
      {{u"z", u"y", u"x", u"w", u"v", u"u"}, {u"u", u"v", u"w", u"x", u"y", u"z"}},
      {{u"one"}, {u"one"}},
  };
  for (const Case& c : cases) {
    ZDataNode root;
    WithNames(root, c.input).SortSubItemsByAttribute(ZString("NAME"));
    EXPECT_EQ(NameTexts(root), c.sorted);
    ExpectConsistentLinks(root.SubItems());
  }
  ZDataNode empty;
  empty.SortSubItemsByAttribute(ZString("name"));
  EXPECT_EQ(empty.SubItems().Count(), 0);
}

TEST(ZDataNodeListTest, CompareByAttributeIgnoresCaseAndAccents) {
  ZDataNode root;
  WithNames(root, {u"Caf\u00e9", u"cafe", u"cafes"});
  const ZDataNode& a = *root.SubItems().At(0);
  const ZDataNode& b = *root.SubItems().At(1);
  const ZDataNode& c = *root.SubItems().At(2);
  EXPECT_EQ(ZDataNodeList::CompareByAttribute(ZString("name"), a, b), 0);
  EXPECT_LT(ZDataNodeList::CompareByAttribute(ZString("name"), b, c), 0);
  EXPECT_GT(ZDataNodeList::CompareByAttribute(ZString("name"), c, a), 0);
}

// The writer holds bytes back until its block is full, so without the flush the stream could lack
// the end of the text.
std::string Collected(ZBlockStream& stream, ZWriteBuffer& out) {
  out.Flush();
  return std::string(reinterpret_cast<const char*>(stream.Data()), static_cast<size_t>(stream.GetSize()));
}

// The second argument adds a closing zero byte: 3 + 1 bytes, then 2 without one, then 4 + 1, which
// makes 11. The expected string needs its length spelled out because a zero lies inside it.
TEST(ZWriteBufferTest, WriteUTF8GivesLiteralBytesOrUTF8) {
  ZBlockStream stream;
  ZWriteBuffer out(stream);
  out.WriteUTF8(ZString("abc"), true);
  out.WriteUTF8(U(u"\u00e9"), false);
  out.WriteUTF8(U(u"\U0001F3B5"), true);
  EXPECT_EQ(Collected(stream, out), std::string("abc\0\xC3\xA9\xF0\x9F\x8E\xB5\0", 11));
}

TEST(ZWriteBufferTest, WriteUTF8HandsBigTextsStraightOnInOrder) {
  ZBlockStream stream;
  ZWriteBuffer out(stream, 16);
  out.WriteUTF8(ZString("0123456789"), false);
  EXPECT_EQ(stream.GetSize(), 0);
  // Ten pending and six new bytes reach the block's size: both go out now.
  out.WriteUTF8(ZString("abcdef"), false);
  EXPECT_EQ(stream.GetSize(), 16);
  EXPECT_EQ(out.pending, 0);
  out.WriteUTF8(ZString("xyz"), true);
  EXPECT_EQ(Collected(stream, out), std::string("0123456789abcdefxyz\0", 20));
}

}  // namespace

}  // namespace node_list_test
