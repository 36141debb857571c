/*
 * Saves settings trees in their stored forms and loads them back through calls that are not told
 * which form they get. Large random trees go through real files and small ones through memory
 * streams, with Compare and, for the random trees, mostly ExpectSameTree as the judge. The
 * remaining tests feed in garbage, an empty stream, a missing file and a tree too deep to save,
 * and check what is left in the node or on disk. The ZBX switch is static and so shared by the
 * nodes, which is why a test sets it for a scope only.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "core/ZException.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBase64.h"
#include "system/ZBlockStream.h"
#include "system/ZFileStream.h"
#include "tests/settings/SettingsTestTrees.h"
#include "tests/support/TempFolder.h"

namespace settings_load_test {

namespace {

using settingstest::ExpectSameTree;
using settingstest::RandomTreeBuilder;
using settingstest::TreeOptions;

// Each byte becomes one UTF-16 unit, which is right for ASCII paths only.
ZString PathText(const std::string& path) { return ZString(std::u16string(path.begin(), path.end())); }

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Keeps the low byte of each character, which loses nothing for the ASCII of "$" and base64 texts.
std::string TextBytes(const ZString& text) {
  std::string bytes;
  for (int32_t i = 0; i < text.Length(); ++i) bytes += static_cast<char>(text.At(i));
  return bytes;
}

// Rewinds after writing, since a load begins at the stream's position and would otherwise start at
// the end. It returns the same stream, so the call can stand as an argument.
ZBlockStream& Filled(ZBlockStream& stream, const std::string& bytes) {
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.Seek(0, kSeekStart);
  return stream;
}

// Switches ZBX off for the life of the object. The destructor also runs when an ASSERT leaves the
// test early, so later tests are not affected. It sets false rather than the earlier value, so two
// of these must not be nested.
class ZbxDisabled {
 public:
  ZbxDisabled() { ZDataNode::SetZbxDisabled(true); }
  ~ZbxDisabled() { ZDataNode::SetZbxDisabled(false); }
};

// Thousands of nodes with every value type, through real files in each
// binary form and as "$" + base64 text.
TEST(ZSettingsLoadTest, RandomTreesRoundTripThroughFilesInEveryBinaryForm) {
  testsupport::TempFolder folder;
  for (uint32_t seed : {11u, 12u}) {
    ZDataNode tree;
    RandomTreeBuilder(seed, TreeOptions{3000, 5, 14, false}).Build(tree);
    for (int form = 0; form < 3; ++form) {
      const std::string path = folder.Path("doc" + std::to_string(form) + ".bin");
      if (form < 2) {
        tree.SaveToFile(PathText(path), form == 1);
      } else {
        // The line end after the text must not disturb the decoding.
        WriteFile(path, TextBytes(tree.SaveToText()) + "\r\n");
      }
      // The name and the sub-item set here have to vanish on loading; if either stayed, the
      // comparison with the tree would fail.
      ZDataNode back(ZString("before"));
      back.AppendSubItem(ZString("leftover"));
      back.LoadFromFile(PathText(path));
      EXPECT_EQ(tree.Compare(back), 0) << "seed " << seed << " form " << form;
      ExpectSameTree(tree, back);
    }
  }
}

// The text form keeps values as texts: numbers and buffers come back as
// their text forms, which Compare accepts as equal.
TEST(ZSettingsLoadTest, RandomTreesRoundTripThroughFilesAsXmlText) {
  testsupport::TempFolder folder;
  ZDataNode tree;
  RandomTreeBuilder(21, TreeOptions{3000, 5, 14, true}).Build(tree);
  for (bool compress : {false, true}) {
    const std::string path = folder.Path(compress ? "doc.xmlz" : "doc.xml");
    tree.SaveXmlToFile(PathText(path), compress);
    if (!compress) {
      EXPECT_EQ(FileBytes(path).front(), '<');
    }
    ZDataNode back;
    back.LoadFromFile(PathText(path));
    EXPECT_EQ(tree.Compare(back), 0) << compress;
    ExpectSameTree(tree, back, true);
  }
  // Declared only after the file saves above, so they ran with ZBX enabled and just the text form
  // below is made without it.
  const ZbxDisabled xmlOnly;
  const std::string path = folder.Path("text.txt");
  const ZString text = tree.SaveToText();
  ASSERT_EQ(text.At(0), u'$');
  WriteFile(path, TextBytes(text));
  ZDataNode back;
  back.LoadFromFile(PathText(path));
  EXPECT_EQ(tree.Compare(back), 0);
  ExpectSameTree(tree, back, true);
}

TEST(ZSettingsLoadTest, DisabledZbxWritesXmlTextThatLoadsBack) {
  testsupport::TempFolder folder;
  ZDataNode tree;
  RandomTreeBuilder(5, TreeOptions{200, 3, 6, true}).Build(tree);
  const ZbxDisabled xmlOnly;
  for (bool compress : {false, true}) {
    // Both rounds use the same path, so the second save also has to replace the first file
    // completely.
    const std::string path = folder.Path("x.bin");
    tree.SaveToFile(PathText(path), compress);
    const std::string bytes = FileBytes(path);
    if (compress) {
      EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0x78);
    } else {
      EXPECT_EQ(bytes.front(), '<');
    }
    ZDataNode back;
    back.LoadFromFile(PathText(path));
    EXPECT_EQ(tree.Compare(back), 0);
  }
}

TEST(ZSettingsLoadTest, LoadsFromTheStreamsPositionAndSeeksBackBetweenAttempts) {
  ZDataNode tree(ZString("doc"));
  tree.SetAttribute(ZHashedName("a"), ZVariant(int32_t{1}));
  tree.AppendSubItem(ZString("c"))->Value() = ZVariant(ZString("v"));
  ZBlockStream plain, packed, xml;
  tree.SaveZbx(plain, false);
  tree.SaveZbx(packed, true);
  tree.SaveXml(xml, false);
  const std::string forms[] = {
      std::string(reinterpret_cast<const char*>(plain.Data()), static_cast<size_t>(plain.GetSize())),
      std::string(reinterpret_cast<const char*>(packed.Data()), static_cast<size_t>(packed.GetSize())),
      std::string(reinterpret_cast<const char*>(xml.Data()), static_cast<size_t>(xml.GetSize())),
  };
  for (const std::string& form : forms) {
    for (const std::string& bytes : {form, TextBytes(Base64EncodeBytes(form.data(), static_cast<int64_t>(form.size()), true))}) {
      ZBlockStream stream;
      // The six bytes in front are no part of the document. An attempt at another form that went
      // back to 0 instead of to the starting position would read them and fail.
      Filled(stream, "prefix" + bytes);
      stream.Seek(6, kSeekStart);
      ZDataNode back;
      back.LoadFromStream(stream);
      EXPECT_EQ(tree.Compare(back), 0) << testing::PrintToString(bytes.substr(0, 8));
    }
  }
}

// SaveToText already gives a "$" text, and encoding it once more wraps one text in another.
// Decoding the outer one yields a further "$" text, which has to be decoded in turn.
TEST(ZSettingsLoadTest, DollarTextsDecodeRecursively) {
  ZDataNode tree(ZString("doc"));
  tree.SetAttribute(ZHashedName("k"), ZVariant(ZString("v")));
  const std::string once = TextBytes(tree.SaveToText());
  const std::string twice = TextBytes(Base64EncodeBytes(once.data(), static_cast<int64_t>(once.size()), true));
  ZBlockStream stream;
  ZDataNode back;
  back.LoadFromStream(Filled(stream, twice));
  EXPECT_EQ(tree.Compare(back), 0);
}

TEST(ZSettingsLoadTest, BytesThatAreNoDocumentRaise) {
  testsupport::TempFolder folder;
  const std::string path = folder.Path("a.txt");
  WriteFile(path, "A");
  ZDataNode node(ZString("keep"));
  node.SetAttribute(ZHashedName("old"), ZVariant(int32_t{1}));
  try {
    node.LoadFromFile(PathText(path));
    ADD_FAILURE() << "garbage loaded";
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message().ToU16(), u"Invalid file contents. The data is in none of the stored forms of a settings document.");
    EXPECT_EQ(e.Code(), 256);
  }
  // A failed load keeps the name, but the attributes and sub-items are gone by then, so a caller
  // cannot count on the old content after the exception.
  EXPECT_EQ(node.Name().ToU16(), u"keep");
  EXPECT_EQ(node.Attributes().Count(), 0);
  EXPECT_EQ(node.SubItems().Count(), 0);

  // "$" followed by base64 of garbage is garbage too.
  ZBlockStream stream;
  EXPECT_THROW(node.LoadFromStream(Filled(stream, "$QUJD")), ZException);

  // An empty stream counts as a failed read and not as an unknown form, hence the different
  // message.
  ZBlockStream empty;
  try {
    node.LoadFromStream(empty);
    ADD_FAILURE() << "an empty stream loaded";
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message().ToU16(), u"Could not read the required data from stream.");
  }
}

TEST(ZSettingsLoadTest, MissingFilesAndFailedSavesLeaveFilesAlone) {
  testsupport::TempFolder folder;
  ZDataNode node;
  try {
    node.LoadFromFile(PathText(folder.Path("missing.zbx")));
    ADD_FAILURE() << "a missing file loaded";
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message().ToU16().substr(0, 6), u"File \"");
  }

  const std::string path = folder.Path("kept.zbx");
  ZDataNode small(ZString("small"));
  small.SaveToFile(PathText(path), false);
  const std::string before = FileBytes(path);
  ZDataNode deep(ZString("n"));
  ZDataNode* tip = &deep;
  // Moving tip down each time makes one chain 300 levels below the root, deeper than a save
  // accepts.
  for (int i = 0; i < 300; ++i) tip = tip->AppendSubItem(ZString("n"));
  EXPECT_THROW(deep.SaveToFile(PathText(path), true), ZException);
  // Unchanged bytes show that the failing save did not truncate the file it was meant to replace.
  EXPECT_EQ(FileBytes(path), before);
}

}  // namespace

}  // namespace settings_load_test
