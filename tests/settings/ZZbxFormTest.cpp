/*
 * Pins down the binary ZBX form of a settings tree: the bytes written, the input accepted or
 * refused, and the trees read back. After a four-byte header come one-letter records: X opens a
 * node, A adds an attribute, V sets the node's value, a slash closes a sub-item and a tilde ends
 * the document. Helpers turn a tree into a byte string and back, so that tests can compare literal
 * bytes, feed in hand-made documents and catch the reader's messages. The limits on size and
 * record count are shared static state, which the tests that change them restore through the
 * ZbxLimits fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "system/ZZlibStream.h"
#include "tests/settings/SettingsTestTrees.h"

namespace zbx_form_test {

namespace {

using settingstest::U;

// The bytes of a literal, zero bytes included.
template <size_t N>
std::string S(const char (&bytes)[N]) {
  // N counts the zero that ends the literal, so N - 1 drops just that one. A constructor taking
  // only the pointer would stop at the first zero byte, and the header starts with one: "\0ZBX"
  // has N = 5 and gives four bytes.
  return std::string(bytes, N - 1);
}

const std::string kHeader = S("\0ZBX");

std::string Saved(const ZDataNode& node, bool compress = false) {
  ZBlockStream stream;
  node.SaveZbx(stream, compress);
  return std::string(reinterpret_cast<const char*>(stream.Data()), static_cast<size_t>(stream.GetSize()));
}

// The bytes of one value as the writer puts it: root "r", attribute "v".
std::string ValueBytes(const ZVariant& value) {
  // The save holds the header, the root and attribute records, the value and the closing tilde;
  // everything but the value is cut away. For the integer 5 that leaves "1\x05". The checks are
  // EXPECT rather than ASSERT because the fatal macros cannot be used in a function that returns a
  // value.
  ZDataNode root(ZString("r"));
  root.SetAttribute(ZHashedName("v"), value);
  const std::string all = Saved(root);
  const std::string prefix = kHeader + S("Xr\0Av\0");
  EXPECT_EQ(all.substr(0, prefix.size()), prefix);
  EXPECT_EQ(all.back(), '~');
  return all.substr(prefix.size(), all.size() - prefix.size() - 1);
}

void Load(ZDataNode& node, const std::string& bytes) {
  ZBlockStream stream;
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Writing leaves the position behind the last byte, so it has to go back to the start before the
  // load.
  stream.Seek(0, kSeekStart);
  node.LoadZbx(stream);
}

// Loads into a node of its own and returns the complaint. The text for success matches none of the
// expected messages, so an input that loads by mistake fails the comparison.
std::u16string LoadMessage(const std::string& bytes) {
  ZDataNode node;
  try {
    Load(node, bytes);
  } catch (const ZException& e) {
    return e.Message().ToU16();
  }
  return u"(loaded)";
}

class ZbxLimits : public ::testing::Test {
 protected:
  // Runs even when a test stops early on a fatal assertion or an exception, so a small limit does
  // not leak into the tests that follow.
  ~ZbxLimits() override { ZDocumentLimits::Set(0, 0); }
};

// The root is closed by the tilde alone; a slash would belong to a sub-item.
TEST(ZZbxGoldenTest, EmptyRoot) { EXPECT_EQ(Saved(ZDataNode(ZString("a"))), kHeader + S("Xa\0~")); }

TEST(ZZbxGoldenTest, RootWithAttributeAndSubItem) {
  ZDataNode root(ZString("r"));
  root.SetAttribute(ZHashedName("n"), ZVariant(int32_t{5}));
  root.AppendSubItem(ZString("c"))->Value() = ZVariant(U(u"e"));
  // The literal is split before the 1 because "\01" would be read as a single octal escape. The
  // sub-item's V record comes before the slash that closes it, and the integer 5 takes one byte
  // although it was set as an int32.
  EXPECT_EQ(Saved(root), kHeader + S("Xr\0An\0" "1\x05" "Xc\0" "Vse\0" "/~"));
  // An accented letter is no longer folded into the one-byte form.
  root.SubItems().First()->Value() = ZVariant(U(u"\u00e9"));
  EXPECT_EQ(Saved(root), kHeader + S("Xr\0An\0" "1\x05" "Xc\0" "Vu\x02\0\0\0\xC3\xA9" "/~"));
}

// Integers shrink to the narrowest of 1, 2, 4 or 8 bytes that holds them with their sign, low byte
// first, whatever width they were set with. 300 is 0x012C and gives 2C 01; -129 no longer fits a
// signed byte and takes two; an int64 5 takes one; 1 << 31 is just too large for four and takes
// eight. ASCII text is stored under s with a closing zero, other text under u as a four-byte
// length and UTF-8, so U+0100 has length 2.
TEST(ZZbxGoldenTest, ValueForms) {
  const uint8_t three[] = {1, 2, 3};
  ZVariant plain;
  plain.SetBuffer(three, 3, false);
  struct Case {
    ZVariant value;
    std::string bytes;
  } cases[] = {
      {ZVariant(int32_t{300}), S("2\x2C\x01")},
      {ZVariant(int32_t{-129}), S("2\x7F\xFF")},
      {ZVariant(int32_t{70000}), S("4\x70\x11\x01\x00")},
      {ZVariant(int64_t{5}), S("1\x05")},
      {ZVariant(int64_t{1} << 31), S("8\0\0\0\x80\0\0\0\0")},
      {ZVariant(int32_t{-1}), S("1\xFF")},
      {ZVariant(1.0f), S("f\0\0\x80\x3F")},
      {ZVariant(1.0), S("d\0\0\0\0\0\0\xF0\x3F")},
      {ZVariant(U(u"\u0100")), S("u\x02\0\0\0\xC4\x80")},
      {ZVariant(ZString("")), S("s\0")},
      {ZVariant(ZString("ab")), S("sab\0")},
      {ZVariant(U(u"ab")), S("sab\0")},
      {ZVariant(U(u"\u00e0")), S("u\x02\0\0\0\xC3\xA0")},
      {plain, S("b\x03\0\0\0\x01\x02\x03")},
  };
  for (const Case& c : cases) EXPECT_EQ(ValueBytes(c.value), c.bytes) << c.value.GetString().ToU16().size();
}

TEST(ZZbxGoldenTest, CompressedBufferStaysCompressed) {
  const uint8_t three[] = {1, 2, 3};
  ZVariant packed;
  packed.SetBuffer(three, 3, true);
  const std::string bytes = ValueBytes(packed);
  ASSERT_EQ(bytes[0], 'z');
  int32_t size;
  // The size starts at offset 1, where an int32_t may not be aligned, so it is copied out instead
  // of read through a cast pointer.
  std::memcpy(&size, bytes.data() + 1, 4);
  EXPECT_EQ(size, packed.GetBuffer()->Size());
  // The packed bytes are stored as the variant holds them, behind the letter and the four size
  // bytes, which is why the comparison starts at 5.
  EXPECT_EQ(bytes.substr(5), std::string(reinterpret_cast<const char*>(packed.GetBuffer()->Data()),
                                         static_cast<size_t>(size)));

  ZDataNode root(ZString("r"));
  root.SetAttribute(ZHashedName("v"), packed);
  ZDataNode back;
  Load(back, Saved(root));
  const ZVariant& value = back.GetRequiredAttribute(ZHashedName("v"));
  // The value must still be packed after loading; a reader that inflated it would lose this state.
  EXPECT_TRUE(value.IsCompressed());
  EXPECT_EQ(value.Compare(packed), 0);
}

TEST(ZZbxGoldenTest, EmptyValuesGetNoValueRecord) {
  ZDataNode root(ZString("a"));
  root.SetBinaryValue("x", 0, false);
  EXPECT_EQ(Saved(root), kHeader + S("Xa\0~"));
  ZVariant emptyBuffer;
  emptyBuffer.SetBuffer("x", 0, false);
  root.Value() = emptyBuffer;
  // An empty buffer and an empty text both leave out the V record, so the file cannot tell them
  // apart. That is why the loaded value below is an empty text and not a buffer. An attribute
  // differs: its empty text is written as "s\0".
  EXPECT_EQ(Saved(root), kHeader + S("Xa\0~"));
  ZDataNode back;
  Load(back, Saved(root));
  EXPECT_EQ(back.Value().GetType(), ZVariant::kText);
  EXPECT_TRUE(back.Value().IsEmpty());
}

TEST(ZZbxGoldenTest, CompressedFormIsTheZlibStreamOfThePlainForm) {
  ZDataNode root(ZString("r"));
  root.SetAttribute(ZHashedName("n"), ZVariant(int32_t{5}));
  const std::string packed = Saved(root, true);
  ASSERT_GE(packed.size(), 2u);
  EXPECT_EQ(static_cast<uint8_t>(packed[0]), 0x78);
  ZBlockStream source;
  source.Write(packed.data(), static_cast<int64_t>(packed.size()));
  source.Seek(0, kSeekStart);
  ZZlibStream inflating;
  inflating.Open(&source, false, 100);
  // The plain form of this tree is 13 bytes, so one read into 64 has ample room.
  char out[64];
  const int64_t n = inflating.Read(out, sizeof out);
  EXPECT_EQ(std::string(out, static_cast<size_t>(n)), Saved(root));
}

TEST(ZZbxReadTest, ReaderLeniency) {
  ZDataNode node;
  // 'A' after a '/' belongs to the parent; two 'A' of one name both stay;
  // bytes after the root's '~' are ignored.
  Load(node, kHeader + S("Xr\0" "Xc\0" "/" "An\0" "1\x01" "An\0" "1\x02" "~garbage"));
  EXPECT_EQ(node.Name().ToU16(), u"r");
  EXPECT_EQ(node.Attributes().Count(), 2);
  ASSERT_TRUE(node.HasAttribute(ZHashedName("n")));
  // GetAttribute() takes no name and relies on the HasAttribute call just before it. That search
  // finds the first of the two attributes named n, hence 1 and not 2.
  EXPECT_EQ(node.GetAttribute().GetInt32(), 1);
  EXPECT_EQ(node.SubItems().First()->Attributes().Count(), 0);
  // 'V' after the sub-items still sets the node's value.
  Load(node, kHeader + S("Xr\0" "Xc\0/" "Vsok\0~"));
  EXPECT_EQ(node.Value().GetString().ToU16(), u"ok");
  // The same node was loaded a moment ago with a sub-item of its own, so a count of 1 also shows
  // that the earlier content was dropped.
  EXPECT_EQ(node.SubItems().Count(), 1);
}

TEST(ZZbxReadTest, EarlierEightBitTextsAndNamesReadAsTheirCharacters) {
  ZDataNode node;
  // What an earlier writer left: a Latin-1 attribute name byte, Latin-1
  // letters in a one-byte text, and a node name in UTF-8.
  Load(node, kHeader + S("Xpr\xC3\xA9set\0" "Acaf\xE9\0" "s\xC6on\xE9\0~"));
  // C3 A9 is a valid UTF-8 sequence and becomes one letter. In the attribute name E9 stands
  // directly before the closing zero, which is no complete sequence, and is read as the character
  // U+00E9.
  EXPECT_EQ(node.Name().ToU16(), u"pr\u00e9set");
  ASSERT_EQ(node.Attributes().Count(), 1);
  EXPECT_EQ(ZString(node.Attributes().First()->key.name).ToU16(), u"caf\u00e9");
  EXPECT_EQ(node.Attributes().First()->value.GetString().ToU16(), u"\u00c6on\u00e9");
}

TEST(ZZbxReadTest, NonAsciiTextsNamesAndPathsSurviveExactly) {
  ZDataNode root(U(u"Pr\u00e9r\u00e9glages"));
  // The names mix characters that take two, three and four bytes in UTF-8; the last one is also a
  // surrogate pair in UTF-16.
  ZDataNode* preset = root.AppendSubItem(U(u"Gr\u00fc\u00dfe \u8def\u5f84 \U0001F3B5"));
  preset->SetAttribute(ZHashedName(U(u"n\u00e4me")), ZVariant(U(u"\u00c0 la carte")));
  preset->SetAttribute(ZHashedName("path"), ZVariant(U(u"/home/j\u00fcrgen/\u97f3\u697d/\u00e9t\u00e9.zpreset")));
  // U+00FF is the last character that fits one byte and U+0100 the first that does not.
  preset->Value() = ZVariant(U(u"\u00e0\u00ff\u0100"));
  ZDataNode back;
  Load(back, Saved(root));
  settingstest::ExpectSameTree(root, back);
}

TEST(ZZbxReadTest, NamesEndAtAZeroCharacterWithoutSpillingIntoRecords) {
  ZDataNode root(ZString("r"));
  // The explicit length 7 keeps the zero in the string. If the whole name were written, the reader
  // would stop at that zero and take "Xevil" for the record of another node. The name is cut to
  // "x" instead, and the attribute name below to "k" in the same way.
  root.AppendSubItem(U(std::u16string(u"x\0Xevil", 7)));
  root.SetAttribute(ZHashedName(U(std::u16string(u"k\0An", 4))), ZVariant(int32_t{1}));
  ZDataNode back;
  Load(back, Saved(root));
  ASSERT_EQ(back.SubItems().Count(), 1);
  EXPECT_EQ(back.SubItems().First()->Name().ToU16(), u"x");
  EXPECT_EQ(back.SubItems().First()->SubItems().Count(), 0);
  ASSERT_EQ(back.Attributes().Count(), 1);
  EXPECT_EQ(ZString(back.Attributes().First()->key.name).ToU16(), u"k");
}

// The message depends on where the data stops or goes wrong. A name without its closing zero, a
// length reaching past the data and an end between two records are three different complaints:
// "Av" leaves the name open, while "Av\0" completes it and then has no value. A tilde with a
// sub-item still open is an unexpected end, and a slash on the root is an incorrect ending.
TEST(ZZbxReadTest, MalformedInputsAndTheirMessages) {
  struct Case {
    std::string bytes;
    std::u16string message;
  } cases[] = {
      {S("\0ZBY"), u"Not an ZBX file."},
      {S("\0Z"), u"Not an ZBX file."},
      {std::string(), u"Not an ZBX file."},
      {kHeader + "Q", u"Incorrect ZBX command identifier."},
      {kHeader + S("Xr\0Q"), u"Incorrect ZBX command identifier."},
      {kHeader + S("Xr\0Xc\0~"), u"Unexpected ZBX end."},
      {kHeader + S("Xr\0/"), u"Incorrect ZBX ending."},
      {kHeader + S("Xr\0An\0q"), u"Unknown variant type."},
      {kHeader + S("Xr\0Vq~"), u"Unknown variant type."},
      {kHeader + "Xr", u"Not a terminated string for GetStringLength."},
      {kHeader + "X", u"Invalid buffer GetStringLength call."},
      {kHeader + S("Xr\0A"), u"Invalid buffer GetStringLength call."},
      {kHeader + S("Xr\0Av\0u\x05\0\0\0ab~"), u"Data range not available."},
      {kHeader + S("Xr\0Av\0u\xFF\xFF\xFF\xFF~"), u"Data range not available."},
      {kHeader + S("Xr\0Av\0b\x09\0\0\0\x01\x02~"), u"Data range not available."},
      {kHeader + S("Xr\0Av\0Z\x02\0\0\0\0\0\0\0~"), u"Data range not available."},
      {kHeader + S("Xr\0Av\0" "4\x01\x02"), u"Data range not available."},
      {kHeader + S("Xr\0Av\0sabc"), u"Data range not available."},
      {kHeader + S("Xr\0Av\0\0"), u"Unknown variant type."},
      {kHeader + S("Xr\0Av"), u"Not a terminated string for GetStringLength."},
      {kHeader + S("Xr\0Av\0"), u"Invalid file contents. The ZBX data ends before its document is complete."},
      {kHeader + S("Xr\0"), u"Invalid file contents. The ZBX data ends before its document is complete."},
      {kHeader + S("Xr\0Xc\0/"), u"Invalid file contents. The ZBX data ends before its document is complete."},
      {kHeader, u"Invalid file contents. The ZBX data ends before its document is complete."},
      {kHeader + S("An\0" "1\x01~"), u"Invalid file contents. A ZBX record comes before the root node."},
      {kHeader + "Vs\0~", u"Invalid file contents. A ZBX record comes before the root node."},
      {kHeader + "/~", u"Invalid file contents. A ZBX record comes before the root node."},
      {kHeader + "~", u"Unexpected ZBX end."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadMessage(c.bytes), c.message) << testing::PrintToString(c.bytes);
    // The whole-document loader passes a recognised document's own complaint on.
    if (c.bytes.size() > 4) {
      // Inputs no longer than the four-byte header have been checked through LoadMessage and do
      // not get here.
      ZDataNode node;
      ZBlockStream stream;
      stream.Write(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
      stream.Seek(0, kSeekStart);
      try {
        node.LoadFromStream(stream);
        ADD_FAILURE() << "loaded " << testing::PrintToString(c.bytes);
      } catch (const ZException& e) {
        const std::u16string expected =
            c.message == u"Not an ZBX file."
                ? u"Invalid file contents. The data is in none of the stored forms of a settings document."
                : c.message;
        EXPECT_EQ(e.Message().ToU16(), expected);
      }
    }
  }
}

TEST(ZZbxReadTest, ALoadClearsTheNodeFirstAndAFailureKeepsWhatWasRead) {
  ZDataNode node(ZString("old"));
  node.SetAttribute(ZHashedName("stale"), ZVariant(int32_t{1}));
  EXPECT_EQ(LoadMessage(S("\0ZBY")), u"Not an ZBX file.");
  try {
    // Stops at the Q, after the root, its attribute and the sub-item have been read.
    Load(node, kHeader + S("Xr\0An\0" "1\x05" "Xc\0Q"));
  } catch (const ZException&) {
  }
  EXPECT_EQ(node.Name().ToU16(), u"r");
  // A single attribute means that stale is gone and n was kept, so after a failure the node holds
  // part of the new document and nothing of the old one. A caller that needs its old tree has to
  // load into a separate node.
  EXPECT_EQ(node.Attributes().Count(), 1);
  EXPECT_EQ(node.SubItems().Count(), 1);
}

// Builds a chain whose level count includes the root. There is one slash fewer than there are
// nodes, since the tilde closes the root: two levels give the header and "Xn\0Xn\0/~".
std::string Nested(int levels) {
  std::string bytes = kHeader;
  for (int i = 0; i < levels; ++i) bytes += S("Xn\0");
  for (int i = 1; i < levels; ++i) bytes += "/";
  return bytes + "~";
}

TEST_F(ZbxLimits, NestingDeeperThan256LevelsIsRefused) {
  ZDataNode node;
  Load(node, Nested(256));
  const ZDataNode* deepest = &node;
  int levels = 1;
  while (deepest->SubItems().First()) {
    deepest = deepest->SubItems().First();
    ++levels;
  }
  EXPECT_EQ(levels, 256);
  try {
    Load(node, Nested(257));
    ADD_FAILURE() << "a 257-level document loaded";
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message().ToU16(), u"Invalid file contents. The document is nested deeper than 256 levels.");
    // The size limit test expects this same code, so it is not the number of levels.
    EXPECT_EQ(e.Code(), 256);
  }
  // Nor does the writer produce a document that readers would refuse.
  ZDataNode deep(ZString("n"));
  ZDataNode* tip = &deep;
  // Adds 256 nodes below the root, one level too many.
  for (int i = 1; i < 257; ++i) tip = tip->AppendSubItem(ZString("n"));
  ZBlockStream out;
  EXPECT_THROW(deep.SaveZbx(out, false), ZException);
  tip->RemoveAndDelete();
  deep.SaveZbx(out, false);
  // Both saves went to the same stream, so the size would be larger if the refused one had written
  // anything. 256 levels take 4 + 256 * 3 + 255 + 1 = 1028 bytes.
  EXPECT_EQ(out.GetSize(), static_cast<int64_t>(Nested(256).size()));
}

TEST_F(ZbxLimits, AnInflatedDocumentBeyondTheSizeLimitIsRefused) {
  ZDataNode big(ZString("r"));
  std::vector<uint8_t> zeros(1 << 20, 0);
  big.SetBinaryValue(zeros.data(), static_cast<int64_t>(zeros.size()), false);
  ZBlockStream packed;
  big.SaveZbx(packed, true);
  // A megabyte of zeros packs into far less than the limit set below, so only a check on the
  // inflated size can refuse this document.
  EXPECT_LT(packed.GetSize(), 16384);
  // 256 << 10 is 262144, the number the message names.
  ZDocumentLimits::Set(256 << 10, 0);
  for (bool whole : {false, true}) {
    // Each load moves the position, so the packed bytes are rewound before every attempt.
    packed.Seek(0, kSeekStart);
    ZDataNode node;
    try {
      if (whole) {
        node.LoadFromStream(packed);
      } else {
        node.LoadZbxFromStream(packed);
      }
      ADD_FAILURE() << "loaded beyond the limit";
    } catch (const ZException& e) {
      EXPECT_EQ(e.Message().ToU16(), u"Invalid file contents. The document is larger than 262144 bytes.");
      EXPECT_EQ(e.Code(), 256);
    }
  }
  // With the small limit gone the same bytes load, which shows that the size was the sole
  // objection.
  ZDocumentLimits::Set(0, 0);
  packed.Seek(0, kSeekStart);
  ZDataNode node;
  node.LoadFromStream(packed);
  EXPECT_EQ(node.Compare(big), 0);
}

TEST_F(ZbxLimits, TooManyRecordsAreRefused) {
  ZDataNode root(ZString("r"));
  for (int i = 0; i < 5; ++i) root.AppendSubItem(ZString("c"))->SetAttribute(ZHashedName("k"), ZVariant(int32_t{i}));
  const std::string bytes = Saved(root);
  // Nodes and attributes count together: the root, five sub-items and five attributes make 11. A
  // limit of 11 is still met, and 10 is one too few.
  ZDocumentLimits::Set(0, 11);
  ZDataNode node;
  Load(node, bytes);
  ZDocumentLimits::Set(0, 10);
  EXPECT_EQ(LoadMessage(bytes), u"Invalid file contents. The document holds more than 10 nodes and attributes.");
}

TEST(ZZbxRoundTripTest, RandomTreesOfEveryValueTypePlainAndCompressed) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    ZDataNode tree;
    // Each seed gives a tree of its own, which is then saved in both forms.
    settingstest::RandomTreeBuilder(seed).Build(tree);
    for (bool compress : {false, true}) {
      ZBlockStream stream;
      tree.SaveZbx(stream, compress);
      stream.Seek(0, kSeekStart);
      ZDataNode back;
      // The loader is not told whether the stream is compressed; it has to find out itself.
      back.LoadZbxFromStream(stream);
      EXPECT_EQ(tree.Compare(back), 0) << seed << compress;
      settingstest::ExpectSameTree(tree, back);
    }
  }
}

TEST(ZZbxRoundTripTest, LargeValuesPassTheCollectingBufferInOrder) {
  ZDataNode root(ZString("r"));
  std::vector<uint8_t> bytes(100000);
  // Neighbouring bytes differ by 31 modulo 256 and the pattern repeats after 256 bytes, so a block
  // that was lost, swapped or shifted by another distance changes the content.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 31);
  std::u16string longText(5000, u'q');
  // One accented letter is enough to move the whole text to the u form, with 5001 bytes for 5000
  // characters. The 3000 letters set below stay in the s form, so both long text forms are
  // covered.
  longText[17] = u'\u00e9';
  for (int i = 0; i < 3; ++i) {
    ZDataNode* item = root.AppendSubItem(ZString("item"));
    // The middle item is stored compressed, between two plain buffers of 100000 bytes.
    item->SetBinaryValue(bytes.data(), static_cast<int64_t>(bytes.size()), i == 1);
    item->SetAttribute(ZHashedName("text"), ZVariant(U(longText)));
    item->SetAttribute(ZHashedName("ascii"), ZVariant(U(std::u16string(3000, u'a'))));
    // A one-byte integer among the large values shows whether small records keep their place
    // between them.
    item->SetAttribute(ZHashedName("n"), ZVariant(int32_t{i}));
  }
  ZDataNode back;
  Load(back, Saved(root));
  settingstest::ExpectSameTree(root, back);
}

}  // namespace

}  // namespace zbx_form_test
