/*
 * Covers the settings tree from its keys upwards: hashed names, attributes, sub-items, whole-tree
 * operations, binary values, the iterators and the record pool. The Has methods leave their hit in
 * a cache inside the node, and the getters without arguments read it, so the order of calls
 * matters and several tests check when the cache must be emptied. Nodes made by New or
 * AppendSubItem come from shared pools, while a root on the stack does not and may not be deleted.
 * The pool tests use pools of their own, except those that make nodes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "core/ZException.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBase64.h"
#include "system/ZBlockStream.h"

namespace settings_node_test {

namespace {

ZString U(const std::u16string& s) { return ZString(std::u16string_view(s)); }

// When nothing is raised the returned text matches no expected message, so a missing exception
// appears as an ordinary mismatch.
std::u16string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ZException& e) {
    return e.Message().ToU16();
  }
  return u"(nothing raised)";
}

std::vector<std::u16string> Names(const ZDataNode& node) {
  std::vector<std::u16string> names;
  for (const ZDataNode* q = node.SubItems().First(); q; q = q->Next()) names.push_back(q->Name().ToU16());
  return names;
}

std::vector<std::u16string> AttributeNames(const ZDataNode& node) {
  std::vector<std::u16string> names;
  for (const ZAttribute* a = node.Attributes().First(); a; a = a->Next()) names.push_back(ZString(a->key.name).ToU16());
  return names;
}

// Pins the hash to fixed numbers, so a change to the hash function shows here. 8-bit and UTF-16
// spellings of a name must agree, and the empty name hashes to 0.
TEST(ZHashedNameTest, HashesOfTheFixedKeysWhateverTheCase) {
  struct Case {
    const char* name;
    uint32_t hash;
  } cases[] = {{"filestart", 0x398e1aa6}, {"FileStart", 0x398e1aa6}, {"FILESTART", 0x398e1aa6},
               {"filesize", 0x217168d8},  {"size", 0xc052dea7},      {"offset", 0xa13c79ef},
               {"id", 0x1b60404d},        {"", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(ZHashedName(c.name).hash, c.hash) << c.name;
    EXPECT_EQ(ZHashedName(ZString(U(ZString(c.name).ToU16()))).hash, c.hash) << c.name << " as UTF-16";
  }
}

// As a signed char the byte E9 is -23, which widens to FFE9 and not to 00E9. An accented key
// written as an 8-bit literal therefore differs from the same key in UTF-16, and such names have
// to be given as UTF-16 text.
TEST(ZHashedNameTest, EightBitBytesAreSignExtendedAndAccentsAreNotFolded) {
  static const char kByte[] = {'\xE9', 0};
  EXPECT_EQ(ZHashedName(kByte).hash, ZHashedName(U(u"\uFFE9")).hash);
  EXPECT_NE(ZHashedName(kByte).hash, ZHashedName(U(u"\u00E9")).hash);
  EXPECT_NE(ZHashedName(U(u"caf\u00E9")).hash, ZHashedName("cafe").hash);
}

TEST(ZHashedNameTest, CompareTakesHashesFirstThenTextWithoutCase) {
  EXPECT_EQ(ZHashedName::Compare(ZHashedName("Width"), ZHashedName("width")), 0);
  EXPECT_NE(ZHashedName::Compare(ZHashedName("width"), ZHashedName("height")), 0);
  // Equal hashes but different texts are different names.
  ZHashedName forged("other", ZHashedName("width").hash);
  EXPECT_NE(ZHashedName::Compare(ZHashedName("width"), forged), 0);
}

TEST(ZDataNodeAttributeTest, SetAttributeOverwritesTheSameNameInPlace) {
  ZDataNode node(ZString("n"));
  node.SetAttribute(ZHashedName("width"), ZVariant(int32_t{1}));
  node.SetAttribute(ZHashedName("height"), ZVariant(int32_t{2}));
  // The spelling differs only in case, so this finds the first attribute and replaces its value.
  // The key keeps its old spelling and its place ahead of height.
  node.SetAttribute(ZHashedName("Width"), ZVariant(int32_t{3}));
  EXPECT_EQ(AttributeNames(node), (std::vector<std::u16string>{u"width", u"height"}));
  EXPECT_EQ(node.GetRequiredAttribute(ZHashedName("WIDTH")).GetInt32(), 3);
}

TEST(ZDataNodeAttributeTest, TheCacheServesHasThenGet) {
  ZDataNode node;
  EXPECT_FALSE(node.HasAttribute(ZHashedName("a")));
  EXPECT_EQ(MessageOf([&] { node.GetAttribute(); }),
            u"There is no attribute in the cache. Previous call to HasAttribute probably did not succeed.");
  node.SetAttribute(ZHashedName("a"), ZVariant(int32_t{7}));
  ASSERT_TRUE(node.HasAttribute(ZHashedName("a")));
  // Adding another attribute between the two calls must not move the cache, so the getter still
  // gives a's 7 and not 8.
  node.SetAttribute(ZHashedName("b"), ZVariant(int32_t{8}));
  EXPECT_EQ(node.GetAttribute().GetInt32(), 7);
  // Removing the cached attribute empties the cache instead of leaving it dangling.
  node.RemoveAttribute(ZHashedName("A"));
  EXPECT_EQ(MessageOf([&] { node.GetAttribute(); }).substr(0, 12), u"There is no ");
  // Removing a name that is not there does nothing, so b remains and the count is 1.
  node.RemoveAttribute(ZHashedName("missing"));
  EXPECT_EQ(node.Attributes().Count(), 1);
}

TEST(ZDataNodeAttributeTest, RequiredAndTextLookups) {
  ZDataNode node;
  node.SetAttribute(ZHashedName("gain"), ZVariant(0.5));
  EXPECT_EQ(MessageOf([&] { node.GetRequiredAttribute(ZHashedName("level")); }),
            u"Could not find required attribute (level).");
  // The number is converted to text. The fallback "x" is for a missing attribute and not for one
  // of another type.
  EXPECT_EQ(node.GetAttributeText(ZHashedName("gain"), ZString("x")).ToU16(), u"0.5");
  EXPECT_EQ(node.GetAttributeText(ZHashedName("level"), ZString("x")).ToU16(), u"x");
}

TEST(ZDataNodeAttributeTest, DuplicateNamesFromAReaderResolveToTheFirst) {
  ZDataNode node;
  ZVariant one(int32_t{1});
  ZVariant two(int32_t{2});
  // AppendAttribute does not look for an existing name, unlike SetAttribute, so a node can hold
  // the same key twice. Lookups and SetAttribute then reach the first one, and the second keeps
  // its 2.
  node.AppendAttribute(ZHashedName("k"), one);
  node.AppendAttribute(ZHashedName("k"), two);
  ASSERT_TRUE(node.HasAttribute(ZHashedName("K")));
  EXPECT_EQ(node.GetAttribute().GetInt32(), 1);
  node.SetAttribute(ZHashedName("k"), ZVariant(int32_t{5}));
  EXPECT_EQ(node.Attributes().First()->value.GetInt32(), 5);
  EXPECT_EQ(node.Attributes().Last()->value.GetInt32(), 2);
}

TEST(ZDataNodeSubItemTest, ProvideFindsWithoutCaseOrAppends) {
  ZDataNode root;
  ZDataNode* preset = root.AppendSubItem(ZString("preset"));
  EXPECT_EQ(root.ProvideSubItem(ZString("Preset")), preset);
  ZDataNode* other = root.ProvideSubItem(ZString("Bank"));
  EXPECT_EQ(root.SubItems().Last(), other);
  EXPECT_EQ(other->Parent(), &root);
  EXPECT_EQ(other->Name().ToU16(), u"Bank");
  EXPECT_EQ(MessageOf([&] { root.GetRequiredSubItem(ZString("none")); }), u"Could not find required subitem (none).");
  // The right side runs only when HasSubItem has just failed, so the getter meets an empty cache.
  // Had the search succeeded, nothing would be raised and the texts would differ.
  EXPECT_EQ(MessageOf([&] { (void)(root.HasSubItem(ZString("none")) || root.GetSubItem()); }),
            u"There is no subitem in the cache. Previous call to HasSubItem probably did not succeed.");
  ASSERT_TRUE(root.HasSubItem(ZString("BANK")));
  EXPECT_EQ(root.GetSubItem(), other);
}

TEST(ZDataNodeSubItemTest, RemoveSubItemsKeepsTheOthersInOrder) {
  ZDataNode root;
  for (const char* name : {"a", "b", "a", "c"}) root.AppendSubItem(ZString(name));
  ASSERT_TRUE(root.HasSubItem(ZString("a")));
  // Removes both sub-items named "a", whatever the case, including the first one, which the search
  // above left in the cache.
  root.RemoveSubItems(ZString("A"));
  EXPECT_EQ(Names(root), (std::vector<std::u16string>{u"b", u"c"}));
  EXPECT_EQ(root.SubItems().Count(), 2);
  // The cached sub-item was deleted, so the cache is empty.
  EXPECT_THROW(root.GetSubItem(), ZException);
}

TEST(ZDataNodeSubItemTest, RecursiveSearchAndCount) {
  ZDataNode root;
  ZDataNode* a = root.AppendSubItem(ZString("a"));
  ZDataNode* deep = a->AppendSubItem(ZString("x"))->AppendSubItem(ZString("target"));
  root.AppendSubItem(ZString("target"));
  // The search goes down into each branch before it moves to the next sibling. The target two
  // levels below a is therefore found ahead of the one directly under the root, although that one
  // is nearer.
  ASSERT_TRUE(root.HasSubItemRecursive(ZString("Target")));
  EXPECT_EQ(root.GetSubItem(), deep);
  EXPECT_EQ(root.CountSubItemsRecursive(ZString("target")), 2);
  // Deleting the branch that holds the cached node clears the root's cache.
  a->RemoveAndDelete();
  EXPECT_THROW(root.GetSubItem(), ZException);
  EXPECT_EQ(root.CountSubItemsRecursive(ZString("target")), 1);
}

TEST(ZDataNodeSubItemTest, FindByAttributeAndByValue) {
  ZDataNode root;
  ZDataNode* one = root.AppendSubItem(ZString("slot"));
  one->SetAttribute(ZHashedName("id"), ZVariant(int32_t{1}));
  ZDataNode* two = root.AppendSubItem(ZString("slot"));
  two->SetAttribute(ZHashedName("id"), ZVariant(int32_t{2}));
  two->Value() = ZVariant(ZString("chorus"));
  // The id is stored as a number and searched for as text, so values are compared across types:
  // "2" matches 2.
  EXPECT_EQ(root.FindSubItemWithAttribute(ZString("Slot"), ZString("id"), ZVariant(ZString("2"))), two);
  EXPECT_EQ(root.FindSubItemWithAttribute(ZString("slot"), ZString("id"), ZVariant(int32_t{3})), nullptr);
  EXPECT_EQ(root.FindSubItemWithValue(ZString("slot"), ZString("chorus")), two);
  // No slot has the id 3, as the lookup above showed, so one is appended with that attribute
  // already set. The call for id 1 further down finds the existing node and adds nothing.
  ZDataNode* three = root.ProvideSubItemWithAttribute(ZString("slot"), ZString("id"), ZVariant(int32_t{3}));
  EXPECT_EQ(root.SubItems().Count(), 3);
  EXPECT_EQ(three->GetRequiredAttribute(ZHashedName("id")).GetInt32(), 3);
  EXPECT_EQ(root.ProvideSubItemWithAttribute(ZString("slot"), ZString("id"), ZVariant(int32_t{1})), one);
}

TEST(ZDataNodeTreeTest, CompareSeesValuesAndSubItemOrderButNotAttributeOrder) {
  // Swapping changes the order in which things are added and not what is added, so each tree
  // differs from base in one respect only.
  auto build = [](ZDataNode& n, bool swapAttributes, bool swapItems, double value) {
    n.SetName(ZString("root"));
    if (swapAttributes) {
      n.SetAttribute(ZHashedName("y"), ZVariant(value));
      n.SetAttribute(ZHashedName("x"), ZVariant(int32_t{1}));
    } else {
      n.SetAttribute(ZHashedName("x"), ZVariant(int32_t{1}));
      n.SetAttribute(ZHashedName("y"), ZVariant(value));
    }
    n.AppendSubItem(ZString(swapItems ? "b" : "a"));
    n.AppendSubItem(ZString(swapItems ? "a" : "b"));
  };
  ZDataNode base, attributesSwapped, itemsSwapped, otherValue;
  build(base, false, false, 2.0);
  build(attributesSwapped, true, false, 2.0);
  build(itemsSwapped, false, true, 2.0);
  build(otherValue, false, false, 2.5);
  EXPECT_EQ(base.Compare(attributesSwapped), 0);
  EXPECT_NE(base.Compare(itemsSwapped), 0);
  EXPECT_NE(base.Compare(otherValue), 0);
  // Compare leaves the other node's cache at the last attribute it found.
  ASSERT_EQ(base.Compare(attributesSwapped), 0);
  // The attributes are looked up in base's order, x and then y, so y with 2.0 is the last hit.
  // Because Compare moves the other node's cache, it must not come between a Has call and its
  // getter on that node.
  EXPECT_DOUBLE_EQ(attributesSwapped.GetAttribute().GetDouble(), 2.0);
}

TEST(ZDataNodeTreeTest, MergeFromSetsAttributesInTheOthersOrderAndAppendsCopies) {
  ZDataNode target, other;
  target.SetAttribute(ZHashedName("y"), ZVariant(int32_t{5}));
  target.SetAttribute(ZHashedName("z"), ZVariant(int32_t{3}));
  target.AppendSubItem(ZString("own"));
  other.SetAttribute(ZHashedName("x"), ZVariant(int32_t{1}));
  other.SetAttribute(ZHashedName("y"), ZVariant(int32_t{2}));
  other.AppendSubItem(ZString("theirs"))->AppendSubItem(ZString("deep"));
  // The name y exists already, so it takes the value 2 where it stands, while x is new and goes to
  // the end: y, z, x. Sub-items are appended without any matching by name.
  target.MergeFrom(other);
  EXPECT_EQ(AttributeNames(target), (std::vector<std::u16string>{u"y", u"z", u"x"}));
  EXPECT_EQ(target.GetRequiredAttribute(ZHashedName("y")).GetInt32(), 2);
  EXPECT_EQ(Names(target), (std::vector<std::u16string>{u"own", u"theirs"}));
  // Different addresses show that the sub-item was copied and not moved or shared, and other still
  // has its own below.
  EXPECT_NE(target.SubItems().Last(), other.SubItems().First());
  EXPECT_EQ(target.SubItems().Last()->SubItems().Count(), 1);
  EXPECT_EQ(other.SubItems().Count(), 1);
  // Merging a node's own ancestor into it would copy without end.
  ZDataNode* child = target.SubItems().First();
  EXPECT_THROW(child->MergeFrom(target), ZException);
  EXPECT_THROW(target.MergeFrom(target), ZException);
}

TEST(ZDataNodeTreeTest, AssignMakesAnIndependentDeepCopyAlsoOfItsOwnDescendant) {
  ZDataNode source(ZString("src"));
  source.Value() = ZVariant(ZString("v"));
  source.SetFlags(ZDataNode::kPresetFlag | ZDataNode::kModeFlag);
  ZDataNode* a = source.AppendSubItem(ZString("a"));
  a->SetBinaryValue("\x01\x02\x03", 3, false);
  a->AppendSubItem(ZString("a1"))->SetAttribute(ZHashedName("k"), ZVariant(ZString("deep")));
  ZDataNode copy;
  copy.SetFlags(ZDataNode::kPresetFlag);
  copy.Assign(source);
  // Flags are not part of the copy. The source has two set and the target had one of its own, and
  // the result is 0.
  EXPECT_EQ(copy.Flags(), 0);
  EXPECT_EQ(copy.Compare(source), 0);
  // Changes a node two levels down in the source. If the copy shared any of that branch, the two
  // trees would still compare equal.
  source.SubItems().First()->SubItems().First()->SetAttribute(ZHashedName("k"), ZVariant(ZString("changed")));
  EXPECT_NE(copy.Compare(source), 0);
  // The source lives inside the target: taken out before the target is cleared.
  ZDataNode* inner = copy.SubItems().First();
  copy.Assign(*inner);
  EXPECT_EQ(copy.Name().ToU16(), u"a");
  ASSERT_EQ(copy.SubItems().Count(), 1);
  EXPECT_EQ(copy.SubItems().First()->Name().ToU16(), u"a1");
}

TEST(ZDataNodeTreeTest, ClearKeepsNameAndLinksButEmptiesTheRest) {
  ZDataNode root(ZString("root"));
  ZDataNode* child = root.AppendSubItem(ZString("child"));
  child->SetAttribute(ZHashedName("k"), ZVariant(int32_t{1}));
  child->Value() = ZVariant(ZString("text"));
  child->AppendSubItem(ZString("grand"));
  child->SetFlags(3);
  ASSERT_TRUE(root.HasSubItemRecursive(ZString("grand")));
  child->Clear();
  EXPECT_EQ(child->Name().ToU16(), u"child");
  EXPECT_EQ(child->Parent(), &root);
  EXPECT_EQ(child->Attributes().Count(), 0);
  EXPECT_EQ(child->SubItems().Count(), 0);
  EXPECT_TRUE(child->Value().IsEmpty());
  EXPECT_EQ(child->Flags(), 0);
  // The root's cache pointed at the grandchild that Clear deleted. Clearing a node therefore has
  // to reach the caches of its ancestors too, or this getter would return a dangling pointer.
  EXPECT_THROW(root.GetSubItem(), ZException);
}

TEST(ZDataNodeTreeTest, PresetFlagIsTheRootsFlag) {
  ZDataNode root;
  ZDataNode* leaf = root.AppendSubItem(ZString("a"))->AppendSubItem(ZString("b"));
  leaf->SetFlags(ZDataNode::kPresetFlag);
  // The question is answered at the top of the tree, so a flag on the leaf itself has no effect,
  // and setting it on the root answers for the whole tree.
  EXPECT_FALSE(leaf->IsPresetDocument());
  root.SetFlags(ZDataNode::kPresetFlag);
  EXPECT_TRUE(leaf->IsPresetDocument());
}

TEST(ZDataNodeTreeTest, OnlyPooledNodesAreDeleted) {
  ZDataNode root;
  // The root lives on the stack and was never taken from the pool, so handing it back there has to
  // be refused.
  EXPECT_THROW(root.RemoveAndDelete(), ZException);
  ZDataNode* loose = ZDataNode::New(ZString("loose"));
  loose->AppendSubItem(ZString("child"));
  ZDataNode::Delete(loose);
  ZDataNode* child = root.AppendSubItem(ZString("c"));
  // Deleting a node that is still linked also takes it out of its parent's list. Otherwise the
  // root would keep a pointer to a released record.
  ZDataNode::Delete(child);
  EXPECT_EQ(root.SubItems().Count(), 0);
}

TEST(ZDataNodeValueTest, BinaryValueModes) {
  ZDataNode node;
  // A size of 0 stores no buffer but an empty text value, whatever the pointer refers to.
  node.SetBinaryValue("abc", 0, false);
  EXPECT_TRUE(node.Value().IsEmpty());
  EXPECT_EQ(node.Value().GetType(), ZVariant::kText);

  uint8_t buffer[6];
  // The fill value makes visible which bytes a call wrote. For an empty value mode 0 leaves the
  // buffer alone, while mode 2 sets it to zero.
  std::memset(buffer, 0x55, sizeof buffer);
  EXPECT_EQ(node.GetBinaryValue(buffer, 6, false, 0), 0);
  EXPECT_EQ(buffer[0], 0x55);
  EXPECT_EQ(node.GetBinaryValue(buffer, 6, false, 2), 0);
  EXPECT_EQ(buffer[5], 0);

  // Four bytes are stored and six asked for: mode 0 raises, mode 1 copies four and leaves the last
  // two alone, mode 2 copies four and zeroes the rest. Asking for three is fine even in mode 0 and
  // gives the first three. The outcome must be the same for a compressed value, although the
  // reader passes false in both rounds.
  for (bool compress : {false, true}) {
    node.SetBinaryValue("abcd", 4, compress);
    std::memset(buffer, 0x55, sizeof buffer);
    EXPECT_EQ(MessageOf([&] { node.GetBinaryValue(buffer, 6, false, 0); }), u"Value doesn't have correct format.");
    // Filled again, so that the check does not depend on what the failed call left in the buffer.
    std::memset(buffer, 0x55, sizeof buffer);
    EXPECT_EQ(node.GetBinaryValue(buffer, 6, false, 1), 4);
    EXPECT_EQ(std::memcmp(buffer, "abcd\x55\x55", 6), 0);
    EXPECT_EQ(node.GetBinaryValue(buffer, 6, false, 2), 4);
    EXPECT_EQ(std::memcmp(buffer, "abcd\0\0", 6), 0);
    EXPECT_EQ(node.GetBinaryValue(buffer, 3, false, 0), 3);
    EXPECT_EQ(std::memcmp(buffer, "abc", 3), 0);
  }

  // A number cannot give bytes: outside mode 0 the buffer is zeroed.
  node.Value() = ZVariant(int32_t{9});
  std::memset(buffer, 0x55, sizeof buffer);
  EXPECT_EQ(node.GetBinaryValue(buffer, 6, false, 1), 0);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(MessageOf([&] { node.GetBinaryValue(buffer, 6, false, 0); }), u"Not a buffer variant.");
}

TEST(ZDataNodeValueTest, TextValuesHoldBase64AndMayBeCompressed) {
  const uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  ZDataNode packed;
  packed.SetBinaryValue(bytes, sizeof bytes, true);
  ZDataNode asText;
  asText.Value() = ZVariant(packed.Value().GetString());  // what the XML form keeps
  uint8_t out[10] = {};
  // A buffer value can tell that it is compressed, but its base64 text cannot, so the caller has
  // to say so with the third argument. With false the packed bytes would be taken as the value.
  EXPECT_EQ(asText.GetBinaryValue(out, 10, true, 0), 10);
  EXPECT_EQ(std::memcmp(out, bytes, 10), 0);

  ZBlockStream stream;
  asText.CopyValueToStream(stream, true);
  // The stream is left at its start, so a caller can read from it at once.
  EXPECT_EQ(stream.GetPosition(), 0);
  ASSERT_EQ(stream.GetSize(), 10);
  EXPECT_EQ(std::memcmp(stream.Data(), bytes, 10), 0);
}

TEST(ZDataNodeIteratorTest, PreOrderOverTheWholeTree) {
  ZDataNode root(ZString("root"));
  root.AppendSubItem(ZString("a"))->AppendSubItem(ZString("a1"));
  root.AppendSubItem(ZString("b"));
  ZDataNodeIterator walk;
  // Start places the walk before the first node, so Next has to be called before Current.
  walk.Start(root);
  std::vector<std::u16string> seen;
  while (walk.Next()) seen.push_back(walk.Current()->Name().ToU16());
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"root", u"a", u"a1", u"b"}));
  walk.Clear();

  ZDataNode single(ZString("only"));
  // The iterator can be started again. A root without sub-items gives itself once and then ends.
  walk.Start(single);
  EXPECT_TRUE(walk.Next());
  EXPECT_FALSE(walk.Next());
}

TEST(ZDataNodeIteratorTest, SubItemsByNameAndByPrefix) {
  ZDataNode root;
  // The names cover each side of the match: "Band2" differs in case, "band" equals the prefix, and
  // "ba" is too short to have it.
  for (const char* name : {"band1", "other", "Band2", "band", "ba"}) root.AppendSubItem(ZString(name));
  ZSubItemIterator walk;
  std::vector<std::u16string> exact, prefixed;
  walk.Start(root, ZString("BAND"));
  while (walk.Next()) exact.push_back(walk.Current()->Name().ToU16());
  // Starting again resets the walk, which the exact search had run to its end.
  walk.Start(root, ZString("band"));
  while (walk.NextWithPrefix()) prefixed.push_back(walk.Current()->Name().ToU16());
  EXPECT_EQ(exact, (std::vector<std::u16string>{u"band"}));
  EXPECT_EQ(prefixed, (std::vector<std::u16string>{u"band1", u"Band2", u"band"}));
  // A finished walk stays finished, whichever of the two Next methods is called.
  EXPECT_FALSE(walk.Next());
}

TEST(ZRecordPoolTest, ReleasedRecordsComeBackLastFirstBeforeNewOnes) {
  ZRecordPool pool(48);
  void* a = pool.Allocate();
  void* b = pool.Allocate();
  void* c = pool.Allocate();
  // Records lie side by side with nothing between them, so neighbours are exactly one record size
  // apart.
  EXPECT_EQ(static_cast<unsigned char*>(b) - static_cast<unsigned char*>(a), 48);
  pool.Free(a);
  pool.Free(b);
  EXPECT_EQ(pool.Allocate(), b);
  EXPECT_EQ(pool.Allocate(), a);
  // With both released records used up, the pool carves a new one directly behind c, still in the
  // first block.
  EXPECT_EQ(static_cast<unsigned char*>(pool.Allocate()) - static_cast<unsigned char*>(c), 48);
  EXPECT_EQ(pool.BlockCount(), 1);
}

TEST(ZRecordPoolTest, NewBlocksOnceOneIsCarved) {
  ZRecordPool pool(4096);
  // Eight records' worth of each block is not handed out. The number repeats the pool's own
  // layout, so a change there has to be made here and in the next test as well.
  const int64_t perBlock = (ZRecordPool::kBlockBytes - 8 * 4096) / 4096;
  std::set<void*> seen;
  // Insertion fails for an address already in the set, so this also shows that no record is handed
  // out twice. The one record beyond perBlock opens the second block.
  for (int64_t i = 0; i < perBlock + 1; ++i) EXPECT_TRUE(seen.insert(pool.Allocate()).second);
  EXPECT_EQ(pool.BlockCount(), 2);
}

// Blocks whose records all came back go to the system, the newest (being
// carved) excepted, once they hold more than the pool keeps; the records
// of the other blocks stay released in their order.
TEST(ZRecordPoolTest, UnusedBlocksGoBackToTheSystemAndTheOthersStay) {
  constexpr size_t kRecord = 4096;
  ZRecordPool pool(kRecord);
  const int64_t perBlock = (ZRecordPool::kBlockBytes - 8 * kRecord) / kRecord;
  // Each inner vector holds the records of one block. This relies on the pool filling a block
  // completely before it opens the next.
  std::vector<std::vector<void*>> blocks(5);
  for (auto& records : blocks)
    for (int64_t i = 0; i < perBlock; ++i) records.push_back(pool.Allocate());
  void* carved = pool.Allocate();  // opens a sixth block
  ASSERT_EQ(pool.BlockCount(), 6);
  // Blocks 1 to 3 come back whole, block 0 in part, block 4 not at all.
  for (int b : {1, 2, 3})
    for (void* record : blocks[static_cast<size_t>(b)]) pool.Free(record);
  pool.Free(blocks[0][5]);
  pool.Free(blocks[0][7]);
  EXPECT_EQ(pool.UnusedBlockCount(), 3);

  constexpr int64_t kBlock = static_cast<int64_t>(ZRecordPool::kBlockBytes);
  // Three unused blocks hold exactly the first limit and not more, so nothing is released.
  pool.ReleaseUnusedBlocks(3 * kBlock, 0);
  EXPECT_EQ(pool.BlockCount(), 6);
  // Above two blocks' worth, down to one kept: the newest unused one.
  pool.ReleaseUnusedBlocks(2 * kBlock, kBlock);
  // Three unused blocks exceed the limit of two, so two of them go and the six become four.
  EXPECT_EQ(pool.BlockCount(), 4);
  EXPECT_EQ(pool.UnusedBlockCount(), 1);
  pool.ReleaseUnusedBlocks(0, 0);
  EXPECT_EQ(pool.BlockCount(), 3);
  EXPECT_EQ(pool.UnusedBlockCount(), 0);
  // Blocks 0 and 4 are full except for the two records given back from block 0, and the sixth
  // block has one in use.
  EXPECT_EQ(pool.RecordsInUse(), 2 * perBlock - 2 + 1);
  // Record 7 was released last and so comes first. The order has to survive the removal of the
  // released blocks' records from the same chain.
  EXPECT_EQ(pool.Allocate(), blocks[0][7]);
  EXPECT_EQ(pool.Allocate(), blocks[0][5]);
  // Carving goes on behind the sixth block's first record. This also shows that no record of a
  // released block was left waiting to be handed out.
  void* next = pool.Allocate();
  EXPECT_EQ(static_cast<unsigned char*>(next) - static_cast<unsigned char*>(carved), static_cast<ptrdiff_t>(kRecord));

  // The newest block stays even when nothing of it is in use.
  pool.Free(carved);
  pool.Free(next);
  // Now block 4 and the newest block are both unused, while block 0 is full again. Block 4 goes,
  // so block 0 and the newest one remain.
  for (void* record : blocks[4]) pool.Free(record);
  pool.ReleaseUnusedBlocks(0, 0);
  EXPECT_EQ(pool.BlockCount(), 2);
}

// Eight threads build, copy and delete trees at once; every record comes
// from and goes back to the two shared pools. The sanitizer build checks
// the pools' locking and that no record is handed out twice.
TEST(ZRecordPoolTest, EightThreadsAllocateAndFreeNodesAtOnce) {
  constexpr int kThreads = 8;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop changes it while threads are
    // starting. The counter can be captured by reference, since the threads are joined before it
    // goes out of scope.
    threads.emplace_back([t, &failures] {
      for (int round = 0; round < 40; ++round) {
        ZDataNode root(ZString("root"));
        std::vector<ZDataNode*> loose;
        for (int i = 0; i < 200; ++i) {
          ZDataNode* n = root.AppendSubItem(ZString("n"));
          n->SetAttribute(ZHashedName("thread"), ZVariant(int32_t{t}));
          n->SetAttribute(ZHashedName("index"), ZVariant(int32_t{i}));
          // Each tenth round adds a node outside the tree, 20 per tree, so that releases from
          // different owners mix in the pools.
          if (i % 10 == 0) loose.push_back(ZDataNode::New(ZString("loose")));
        }
        ZDataNode copy;
        copy.Assign(root);
        // The originals go back before the copy is checked, and other threads may take their
        // records at once. If the copy still depended on one of them, its numbers would be wrong.
        root.RemoveSubItems(ZString("n"));
        for (ZDataNode* n : loose) ZDataNode::Delete(n);
        int i = 0;
        for (const ZDataNode* q = copy.SubItems().First(); q; q = q->Next(), ++i) {
          ZDataNode& node = *const_cast<ZDataNode*>(q);
          // Both numbers have to be this thread's own. A record handed to two threads could show
          // another thread's number or an index out of order.
          if (node.GetRequiredAttribute(ZHashedName("thread")).GetInt32() != t ||
              node.GetRequiredAttribute(ZHashedName("index")).GetInt32() != i)
            failures.fetch_add(1);
        }
      }
    });
  }
  // Failures are read only after the last join, when no thread can add to them any more.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a macro, whereas Clang is asked through __has_feature. The
// question stands in an #if of its own because a preprocessor that lacks __has_feature would
// reject the call even behind a defined() test on the same line.
#define SETTINGS_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SETTINGS_TEST_ASAN 1
#endif
#endif

#ifdef SETTINGS_TEST_ASAN
// Pooled records never go back to the heap, so the pool itself marks a
// released record unusable until it is handed out again.
TEST(ZRecordPoolDeathTest, UseOfADeletedNodeIsReportedUnderTheSanitizer) {
  // The statement runs in a child process, so the forbidden read ends that one and not the test
  // run. The volatile variable keeps the compiler from dropping a read whose result is not used.
  // The report must speak of poison, which shows that the pool's own marking caught the access and
  // not the heap's.
  EXPECT_DEATH(
      {
        ZDataNode* node = ZDataNode::New(ZString("gone"));
        ZDataNode::Delete(node);
        volatile int32_t count = node->SubItems().Count();
        (void)count;
      },
      "use-after-poison");
}
#endif

}  // namespace

}  // namespace settings_node_test

// Not for the next file of a unity batch.
#undef SETTINGS_TEST_ASAN
