#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "core/ZException.h"
#include "presets/ZPresetBackup.h"
#include "presets/ZPresetExchange.h"
#include "tests/presets/ZPresetTestSupport.h"

namespace preset_exchange_test {

using namespace preset_test_support;

// A set with presets at the top, in a folder and in a sub-folder.
std::string FolderSet() {
  return "<preset name=\"Top1\" info=\"first\"/><preset name=\"Top2\"/>"
         "<Directory Name=\"Bass\"><preset name=\"Sub\" info=\"low\"/>"
         "<Directory Name=\"Deep\"><preset name=\"Deeper\"/></Directory></Directory>";
}

ZDataNode* Folder(ZDataNode& parent, const char* name) {
  return parent.FindSubItemWithAttribute(ZString("Directory"), ZString("Name"), ZVariant(ZString(name)));
}

int32_t Count(const ZDataNode& node, const char* name) { return node.CountSubItemsRecursive(ZString(name)); }

class ZPresetExchangeFiles : public ZPresetSetFixture {
 protected:
  ZPresetExchangeFiles() {
    WriteSet(FolderSet());
    manager.LoadSet();
  }
  ~ZPresetExchangeFiles() override { ZDataNode::SetZbxDisabled(false); }

  std::string FilePath() const { return temp_.Path("folder.zpresets"); }
  // An exchange file written from XML text, as another computer may send.
  void WriteFile(const std::string& body) const {
    ZDataNode document;
    std::string path = temp_.Path("source.xml");
    WriteText(path, body);
    document.LoadFromFile(Z(path));
    ExportPresetFolder(document, Z(FilePath()));
  }
  int32_t Import(ZDataNode& folder, const char* information, ZPresetImportMode mode) {
    return ImportPresetFolder(manager, folder, Z(FilePath()), Z(information), mode);
  }
  // What the set file holds now, read by a second manager.
  std::unique_ptr<ZDataNode> OnDisk() {
    ZPresetManager reader;
    ZRecordingOwner readerOwner;
    reader.SetType(&readerOwner, ZString("ZADSR"), nullptr, ZString());
    reader.LoadSet();
    auto copy = std::make_unique<ZDataNode>();
    copy->Assign(reader.Document());
    return copy;
  }
};

// The root exported in both stored forms reads back as the set, and a
// Replace of the emptied set with it brings the whole set back.
TEST_F(ZPresetExchangeFiles, ExportedRootRestoresTheWholeSetWithReplace) {
  for (const bool xml : {false, true}) {
    SCOPED_TRACE(xml ? "XML" : "ZBX");
    ZDataNode::SetZbxDisabled(xml);
    ZDataNode original;
    original.Assign(manager.Document());
    ExportPresetFolder(manager.Document(), Z(FilePath()));
    ZDataNode::SetZbxDisabled(false);
    const std::string bytes = ReadText(FilePath());
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x78) << "a zlib stream";
    ZDataNode exported;
    exported.LoadFromFile(Z(FilePath()));
    EXPECT_EQ(exported.Compare(original), 0);

    manager.Document().ClearSubItems();
    manager.SaveSet();
    EXPECT_EQ(Import(manager.Document(), "", ZPresetImportMode::kReplace), 4);
    EXPECT_EQ(manager.Document().Compare(original), 0);
    EXPECT_EQ(OnDisk()->Compare(original), 0);
  }
}

// Add and Replace into the root or a folder: the count returned and what
// the set then holds, also on disk.
TEST_F(ZPresetExchangeFiles, AddMergesFoldersAndReplaceSwapsTheContents) {
  struct Case {
    const char* what;
    std::string file;
    const char* into;  // a top-level folder, or null for the root
    ZPresetImportMode mode;
    int32_t imports;
    int32_t count;         // returned by the last import
    int32_t presets;       // in the whole set afterwards
    int32_t folders;       // in the whole set afterwards
    int32_t intoPresets;   // below the target folder afterwards
  };
  const std::string whole = "<ZADSRpresets>" + FolderSet() + "</ZADSRpresets>";
  const Case cases[] = {
      {"Add twice doubles presets, no folder", whole, nullptr, ZPresetImportMode::kAdd, 2, 4, 12, 2, 12},
      {"a folder differing in case and accents merges", 
       "<x Name=\"Pack\"><Directory Name=\"BÄSS\"><preset name=\"N\"/><Directory Name=\"deep\">"
       "<preset name=\"M\"/></Directory></Directory></x>",
       nullptr, ZPresetImportMode::kAdd, 1, 2, 6, 2, 6},
      {"folders appended by the same merge are not searched",
       "<x><Directory Name=\"New\"><preset name=\"A\"/></Directory><Directory Name=\"new\"/></x>", nullptr,
       ZPresetImportMode::kAdd, 1, 1, 5, 4, 5},
      {"Add into a folder", whole, "Bass", ZPresetImportMode::kAdd, 1, 4, 8, 4, 6},
      {"nothing to add", "<x Name=\"Empty\"/>", nullptr, ZPresetImportMode::kAdd, 1, 0, 4, 2, 4},
      {"Replace with nothing empties the folder", "<x Name=\"Empty\"/>", "Bass", ZPresetImportMode::kReplace, 1,
       0, 2, 1, 0},
      {"the Replace count includes sub-folders",
       "<x><preset name=\"P\"/><Directory Name=\"S\"><preset name=\"Q\"/><Directory Name=\"T\">"
       "<preset name=\"R\"/></Directory></Directory></x>",
       "Bass", ZPresetImportMode::kReplace, 1, 3, 5, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteSet(FolderSet());
    manager.ReloadSet();
    WriteFile(c.file);
    int32_t count = -1;
    for (int32_t i = 0; i < c.imports; ++i) {
      ZDataNode* folder = c.into ? Folder(manager.Document(), c.into) : &manager.Document();
      ASSERT_NE(folder, nullptr);
      count = Import(*folder, "", c.mode);
    }
    EXPECT_EQ(count, c.count);
    ZDataNode& set = manager.Document();
    EXPECT_EQ(Count(set, "preset"), c.presets);
    EXPECT_EQ(Count(set, "Directory"), c.folders);
    const ZDataNode* into = c.into ? Folder(set, c.into) : &set;
    ASSERT_NE(into, nullptr);
    EXPECT_EQ(Count(*into, "preset"), c.intoPresets);
    // The folder keeps its own name; the file root's attributes are dropped.
    if (c.into) {
      EXPECT_EQ(Attr(*into, "Name"), c.into);
    }
    EXPECT_EQ(Attr(set, "Name"), "<none>");
    EXPECT_EQ(OnDisk()->Compare(set), 0);
  }
  EXPECT_EQ(U(FormatPresetCount(kImportReplacedText, 3)), "The contents have been replaced with 3 new presets.");
  EXPECT_EQ(U(FormatPresetCount(kImportAddedText, 4)), "4 new presets have been added.");
}

// The information text goes before every imported preset's info, at every
// depth, trimmed at both ends; an empty text changes nothing.
TEST_F(ZPresetExchangeFiles, InformationTextPrefixesEveryImportedInfo) {
  struct Case {
    const char* what;
    const char* information;
    const char* withInfo;     // the imported "old info" preset
    const char* withoutInfo;  // the imported preset without info
  };
  const Case cases[] = {
      {"a line of its own", "Pack A\n", "Pack A\nold info", "Pack A"},
      {"straight into the old info", "Pack A", "Pack Aold info", "Pack A"},
      {"blanks trimmed at both ends", " \tPack A\n", "Pack A\nold info", "Pack A"},
      {"an empty field", "", "old info", "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteSet("");
    manager.ReloadSet();
    WriteFile("<x><Directory Name=\"F\"><Directory Name=\"G\"><preset name=\"Old\" info=\"old info\"/>"
              "<preset name=\"Bare\"/></Directory></Directory></x>");
    ASSERT_EQ(Import(manager.Document(), c.information, ZPresetImportMode::kAdd), 2);
    const std::unique_ptr<ZDataNode> disk = OnDisk();
    for (const ZDataNode* set : {&manager.Document(), disk.get()}) {
      const ZDataNode* outer = set->FindSubItem(ZString("Directory"));
      ASSERT_NE(outer, nullptr);
      const ZDataNode* inner = outer->FindSubItem(ZString("Directory"));
      ASSERT_NE(inner, nullptr);
      EXPECT_EQ(Attr(*inner->SubItems().First(), "info"), c.withInfo);
      EXPECT_EQ(Attr(*inner->SubItems().Last(), "info"), c.withoutInfo);
    }
  }
}

// A file that fails after it was read leaves the set as it was in memory
// and on disk; so does a file that cannot be read at all.
TEST_F(ZPresetExchangeFiles, FailedImportChangesNothing) {
  const std::string fifo = temp_.Path("pipe.zpresets");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::string path;
    const char* message;  // a part of the message
  };
  const Case cases[] = {
      {"a folder without a name after a preset",
       [this] { WriteFile("<x><preset name=\"Added\"/><Directory><preset name=\"N\"/></Directory></x>"); }, FilePath(),
       "Could not find required attribute (Name)."},
      {"a nested folder without a name",
       [this] { WriteFile("<x><Directory Name=\"Bass\"><preset name=\"A\"/><Directory/></Directory></x>"); },
       FilePath(), "Could not find required attribute (Name)."},
      {"bytes no form accepts", [this] { WriteText(FilePath(), "definitely no settings document"); }, FilePath(),
       "none of the stored forms"},
      // A file saved twice over itself, and one cut short (a disk full).
      {"a document written twice",
       [this] { WriteText(FilePath(), "<x><preset name=\"Added\"/></x>\n<x><preset name=\"Added\"/></x>\n"); },
       FilePath(), "Text after the end of the document's root element on line 2."},
      {"a document cut short", [this] { WriteText(FilePath(), "<x>\n<preset name=\"Added\"/>\n"); }, FilePath(),
       "The document ends on line 2 before the element 'x' is closed."},
      {"a pipe", [] {}, fifo, "Not a regular file"},
      {"a folder", [] {}, temp_.Path("data"), "Not a regular file"},
      {"a missing file", [] {}, temp_.Path("missing.zpresets"), "could not be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteSet(FolderSet());
    manager.ReloadSet();
    const std::string diskBefore = ReadText(SetPath());
    ZDataNode before;
    before.Assign(manager.Document());
    c.prepare();
    for (const ZPresetImportMode mode : {ZPresetImportMode::kAdd, ZPresetImportMode::kReplace}) {
      // Replace reads no folder names.
      if (std::string(c.message).find("Name") != std::string::npos && mode == ZPresetImportMode::kReplace) continue;
      try {
        ImportPresetFolder(manager, manager.Document(), Z(c.path), Z("Info"), mode);
        ADD_FAILURE() << "no exception";
      } catch (const ZException& error) {
        EXPECT_NE(U(error.Message()).find(c.message), std::string::npos) << U(error.Message());
      }
      EXPECT_EQ(manager.Document().Compare(before), 0);
      EXPECT_EQ(ReadText(SetPath()), diskBefore);
    }
  }
  unlink(fifo.c_str());
}

}  // namespace preset_exchange_test
