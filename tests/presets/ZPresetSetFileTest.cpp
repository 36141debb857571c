/*
 * Covers how a set travels between file and memory: its binary and XML forms, where a missing file
 * is filled from, the compact form that presets are packed into, the check that decides on reading
 * again, and the handling of odd or oversized input. Tests write files, call the manager, then
 * compare the bytes on disk, the document and the trees that reach the recording owner. Loading
 * can itself write, since a set with plain presets is saved back in compact form; tests that must
 * not trigger this mark their presets as compressed.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include "presets/ZPresetManager.h"
#include "system/ZBase64.h"
#include "system/ZBlockStream.h"
#include "tests/presets/ZPresetTestSupport.h"
#include "tests/support/ZCompressedBomb.h"
#include "tests/support/ZFileSizeLimit.h"
#include "tests/support/ZResidentMemory.h"
#include "tests/support/ZSanitizer.h"

namespace preset_set_file_test {

using namespace preset_test_support;

class ZPresetSetFile : public ZPresetSetFixture {};

// The set as the manager writes it, in both forms, reads back and applies.
TEST_F(ZPresetSetFile, WritesZbxOrXmlAndBothLoadAndApply) {
  for (const bool xml : {false, true}) {
    SCOPED_TRACE(xml ? "XML" : "ZBX");
    // The switch is static and affects later saves as well, so it is turned off again before the
    // reader's part, which has to recognise the form from the file.
    ZDataNode::SetZbxDisabled(xml);
    MakeRoots();
    // The file of the first round has to go, or the second round would load its preset and append
    // another.
    unlink(SetPath().c_str());
    ZPresetManager writer;
    ZRecordingOwner source;
    writer.SetType(&source, ZString("ZADSR"), nullptr, ZString());
    writer.LoadSet();
    ZDataNode* preset = writer.Document().AppendSubItem(ZString("preset"));
    preset->SetAttribute(ZHashedName("name"), ZVariant("Soft"));
    preset->SetAttribute(ZHashedName("Level"), ZVariant("0.25"));
    writer.SaveSet();
    ZDataNode::SetZbxDisabled(false);

    const std::string bytes = ReadText(SetPath());
    ASSERT_GE(bytes.size(), 4u);
    // Never compressed: the binary form's header or the XML text itself.
    if (xml) {
      EXPECT_NE(bytes.find("<ZADSRpresets"), std::string::npos);
    } else {
      EXPECT_EQ(bytes.substr(1, 3), "ZBX");
    }
    ZDataNode loaded;
    loaded.LoadFromFile(Z(SetPath()));
    EXPECT_EQ(U(loaded.Name()), "ZADSRpresets");

    ZPresetManager reader;
    reader.SetType(&owner, ZString("ZADSR"), nullptr, ZString());
    // The step loads the set by itself. The tree it applies carries the preset's attributes but
    // not the "compressed" mark that belongs to the stored element.
    EXPECT_TRUE(reader.StepPreset(nullptr, 1));
    ASSERT_FALSE(owner.loads.empty());
    EXPECT_EQ(Attr(*owner.loads.back(), "Level"), "0.25");
    EXPECT_EQ(Attr(*owner.loads.back(), "compressed"), "<none>");
    EXPECT_EQ(owner.flags.back() & ZDataNode::kPresetFlag, ZDataNode::kPresetFlag);
  }
}

// A save the system refuses half-way (here the file-size limit, as a full
// disk does) raises and leaves the old set file whole: it loads with its
// presets, and no half-written file is left beside it.
TEST_F(ZPresetSetFile, SaveThatFailsHalfWayKeepsTheOldSetWhole) {
  const auto folderNames = [&] {
    std::vector<std::string> names;
    const std::string folder = SetPath().substr(0, SetPath().rfind('/'));
    if (DIR* dir = opendir(folder.c_str())) {
      while (const dirent* entry = readdir(dir))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.emplace_back(entry->d_name);
      closedir(dir);
    }
    return names;
  };
  for (const bool xml : {false, true}) {
    SCOPED_TRACE(xml ? "XML" : "ZBX");
    ZDataNode::SetZbxDisabled(xml);
    MakeRoots();
    unlink(SetPath().c_str());
    ZPresetManager writer;
    ZRecordingOwner source;
    writer.SetType(&source, ZString("ZADSR"), nullptr, ZString());
    writer.LoadSet();
    ZDataNode* kept = writer.Document().AppendSubItem(ZString("preset"));
    kept->SetAttribute(ZHashedName("name"), ZVariant("Kept"));
    kept->SetAttribute(ZHashedName("Level"), ZVariant("0.75"));
    writer.SaveSet();
    const std::string oldBytes = ReadText(SetPath());
    ASSERT_FALSE(oldBytes.empty());
    const auto namesBefore = folderNames();

    // Far more than the limit lets through: the write stops part of the way.
    for (int i = 0; i < 200; ++i) {
      ZDataNode* preset = writer.Document().AppendSubItem(ZString("preset"));
      preset->SetAttribute(ZHashedName("name"), ZVariant(Z("Big " + std::to_string(i))));
      std::string payload;
      // The payload comes to nearly 700 characters for each preset, over 100 KB for the 200,
      // against a limit of the old size plus 4096 bytes. The numbers vary, so that compression
      // could not fold them away to almost nothing.
      for (int k = 0; k < 100; ++k) payload += std::to_string(i * 1000 + k * 7919) + ";";
      preset->SetAttribute(ZHashedName("Level"), ZVariant(Z(payload)));
    }
    {
      // The inner scope ends the limit before the checks. EXPECT_THROW catches the exception, so
      // the form switch below is still reset.
      testsupport::FileSizeLimit limit(static_cast<rlim_t>(oldBytes.size() + 4096));
      ASSERT_TRUE(limit.ok());
      EXPECT_THROW(writer.SaveSet(), ZException);
    }
    ZDataNode::SetZbxDisabled(false);

    EXPECT_EQ(ReadText(SetPath()), oldBytes);
    EXPECT_EQ(folderNames(), namesBefore);
    // The failed writer's document still holds the 200 additions, so a separate manager reads what
    // the disk really has.
    ZPresetManager reader;
    ZRecordingOwner applied;
    reader.SetType(&applied, ZString("ZADSR"), nullptr, ZString());
    reader.LoadSet();
    ASSERT_EQ(reader.Document().SubItems().Count(), 1);
    EXPECT_TRUE(reader.StepPreset(nullptr, 1));
    EXPECT_EQ(applied.LastName(), "Kept");
    ASSERT_FALSE(applied.loads.empty());
    EXPECT_EQ(Attr(*applied.loads.back(), "Level"), "0.75");
  }
}

// No user file exists here, so the load takes the machine's set and also creates the user's file;
// stat returning 0 shows that it is there.
TEST_F(ZPresetSetFile, MachineSetSeedsTheUsersOnFirstLoad) {
  MakeRoots();
  WriteText(MachineRoot() + "/ZADSR.presets", "<ZADSRpresets><preset name=\"Installed\"/></ZADSRpresets>");
  manager.LoadSet();
  ASSERT_EQ(List().size(), 1u);
  EXPECT_EQ(Attr(*List()[0], "name"), "Installed");
  struct stat status {};
  EXPECT_EQ(stat(SetPath().c_str(), &status), 0);
}

TEST_F(ZPresetSetFile, LegacySetIsReadOnlyWhileTheSetFileIsMissing) {
  MakeRoots();
  const std::string legacy = UserRoot() + "/ZADSRpresets.xml";
  const std::string legacyText = "<ZADSRpresets><preset name=\"Old\" Level=\"1\"/></ZADSRpresets>";
  WriteText(legacy, legacyText);
  manager.LoadSet();
  ASSERT_EQ(List().size(), 1u);
  EXPECT_EQ(Attr(*List()[0], "name"), "Old");

  // The save goes to the set file and leaves the legacy file as it was. From then on the set file
  // takes precedence, so the later edit of the legacy file has no effect and the fresh manager
  // still reads "Old".
  manager.SaveSet();
  EXPECT_EQ(ReadText(legacy), legacyText);
  ZPresetManager fresh;
  fresh.SetType(&owner, ZString("ZADSR"), nullptr, ZString());
  WriteText(legacy, "<ZADSRpresets><preset name=\"Changed\"/></ZADSRpresets>");
  fresh.LoadSet();
  ASSERT_EQ(fresh.Document().SubItems().Count(), 1);
  EXPECT_EQ(Attr(*fresh.Document().SubItems().First(), "name"), "Old");
}

TEST_F(ZPresetSetFile, ChangingTheSetNeverWritesIntoTheOldFile) {
  WriteSet("<preset name=\"kept\" compressed=\"1\"/>");
  const std::string before = ReadText(SetPath());
  // The old set is loaded first, so that there is a document to let go of. After the type changes,
  // the document starts empty and the save goes to the file named after the new type; keeping the
  // old path would overwrite the other set.
  manager.LoadSet();
  manager.SetType(&owner, ZString("ZStepSequence"), nullptr, ZString());
  manager.Document().AppendSubItem(ZString("preset"))->SetAttribute(ZHashedName("name"), ZVariant("new"));
  manager.SaveSet();
  EXPECT_EQ(ReadText(SetPath()), before);
  ZDataNode other;
  other.LoadFromFile(Z(UserRoot() + "/ZStepSequence.presets"));
  EXPECT_EQ(Attr(*other.SubItems().First(), "name"), "new");
}

TEST_F(ZPresetSetFile, PlainPresetsBecomeCompactAndApplyWithTheirAttributes) {
  WriteSet(
      "<preset name=\"Warm\" info=\"soft\" Favourite=\"0\" Attack=\"3\" Decay=\"4\"/>"
      "<preset name=\"Bare\" info=\"\" Attack=\"1\"/>");
  manager.LoadSet();
  const std::vector<ZDataNode*> list = List();
  ASSERT_EQ(list.size(), 2u);
  const ZDataNode& warm = *list[0];
  // Four attributes stay on the element: name, info, the compressed mark and Favourite. Favourite
  // there marks presence, so "0" in the source turns into "1", while the value packed inside keeps
  // "0". An empty info is not put on the element at all.
  EXPECT_EQ(warm.Attributes().Count(), 4);
  EXPECT_EQ(Attr(warm, "name"), "Warm");
  EXPECT_EQ(Attr(warm, "info"), "soft");
  EXPECT_EQ(Attr(warm, "compressed"), "1");
  EXPECT_EQ(Attr(warm, "Favourite"), "1");
  EXPECT_TRUE(warm.Value().IsCompressed());
  EXPECT_EQ(Attr(*list[1], "info"), "<none>");

  ASSERT_TRUE(manager.ApplyPreset(*list[0], nullptr));
  const ZDataNode& tree = *owner.loads.back();
  // The five attributes of the source are back: name, info, Favourite, Attack and Decay.
  EXPECT_EQ(tree.Attributes().Count(), 5);
  EXPECT_EQ(Attr(tree, "Favourite"), "0");
  EXPECT_EQ(Attr(tree, "Decay"), "4");

  // The load wrote the compact form back at once.
  ZDataNode file;
  file.LoadFromFile(Z(SetPath()));
  EXPECT_EQ(Attr(*file.SubItems().First(), "compressed"), "1");
}

struct CompactionCase {
  const char* what;
  const char* body;
  int32_t count;
  const char* after;  // element names and "name"s in document order
};

// Directories show their contents in brackets, while presets print without their sub-items. The
// lookup of "name" also finds a directory's "Name", which the expected texts rely on.
std::string Outline(const ZDataNode& node) {
  std::string text;
  for (const ZDataNode* q = node.SubItems().First(); q != nullptr; q = q->Next()) {
    text += U(q->Name()) + "(" + Attr(*q, "name") + ")";
    if (q->SubItems().Count() > 0 && U(q->Name()) != "preset") text += "[" + Outline(*q) + "]";
  }
  return text;
}

TEST(ZPresetCompaction, CountsFlattensAndBlocks) {
  // Dropping an empty preset adds nothing to the count, but flattening does: three presets give 4.
  // A nameless preset with content stops the whole pass, so "a" and "b" are not packed either and
  // the count is 0.
  const CompactionCase cases[] = {
      {"an empty preset vanishes without counting", "<preset/><preset name=\"a\" compressed=\"1\"/>", 0,
       "preset(a)"},
      {"the exchange directory is flattened in order",
       "<Directory Name=\"ONLINE EXCHANGE\"><Directory Name=\"Bass\"><preset name=\"p1\"/><preset name=\"p2\"/>"
       "</Directory><Directory Name=\"Leads\"><Directory Name=\"Soft\"><preset name=\"p3\"/></Directory></Directory>"
       "</Directory>",
       4, "Directory(ONLINE EXCHANGE)[preset(p1)preset(p2)preset(p3)]"},
      {"a nameless preset with content blocks the pass", "<preset name=\"a\"/><preset Level=\"1\"/><preset name=\"b\"/>",
       0, "preset(a)preset(<none>)preset(b)"},
  };
  for (const CompactionCase& c : cases) {
    SCOPED_TRACE(c.what);
    ZDataNode root;
    ZBlockStream text;
    const std::string xml = std::string("<set>") + c.body + "</set>";
    text.Write(xml.data(), static_cast<int64_t>(xml.size()));
    // Reading begins at the stream's current position, which the write left at the end.
    text.Seek(0, kSeekStart);
    root.LoadFromStream(text);
    EXPECT_EQ(ZPresetManager::CompactSet(root), c.count);
    EXPECT_EQ(Outline(root), c.after);
  }
}

// A compaction count of 0 means no save, so the empty preset is gone from the list but remains in
// the file.
TEST_F(ZPresetSetFile, AnEmptyPresetAloneDoesNotMakeTheLoadWrite) {
  WriteSet("<preset/><preset name=\"a\" compressed=\"1\"/>");
  const std::string before = ReadText(SetPath());
  manager.LoadSet();
  EXPECT_EQ(List().size(), 1u);
  EXPECT_EQ(ReadText(SetPath()), before);
}

TEST_F(ZPresetSetFile, SharedAttributesStopAtTheFirstGapAndThePresetWins) {
  // The compact element itself carries index 0 (as the presets window sets
  // it); its directory carries 0 and 2.
  ZDataNode set(ZString("ZADSRpresets"));
  ZDataNode* pads = set.AppendSubItem(ZString("Directory"));
  pads->SetAttribute(ZHashedName("Name"), ZVariant("Pads"));
  pads->SetAttribute(ZHashedName("SharedAttribute0"), ZVariant("dir0"));
  pads->SetAttribute(ZHashedName("SharedAttribute2"), ZVariant("dir2"));
  for (const char* name : {"own", "plain"}) {
    ZDataNode* preset = pads->AppendSubItem(ZString("preset"));
    preset->SetAttribute(ZHashedName("name"), ZVariant(name));
    preset->SetAttribute(ZHashedName("Level"), ZVariant("1"));
  }
  // Compaction comes before the override is set: an attribute added earlier would be packed into
  // the value instead of staying on the element.
  ASSERT_EQ(ZPresetManager::CompactSet(set), 2);
  pads->SubItems().First()->SetAttribute(ZHashedName("SharedAttribute0"), ZVariant("mine"));
  MakeRoots();
  set.SaveToFile(Z(SetPath()), false);

  manager.LoadSet();
  const std::vector<ZDataNode*> list = List();
  ASSERT_EQ(list.size(), 2u);
  ASSERT_TRUE(manager.ApplyPreset(*list[0], nullptr));
  EXPECT_EQ(Attr(*owner.loads.back(), "SharedAttribute0"), "mine");
  ASSERT_TRUE(manager.ApplyPreset(*list[1], nullptr));
  EXPECT_EQ(Attr(*owner.loads.back(), "SharedAttribute0"), "dir0");
  // Index 1 is missing, so the search ends there and "dir2" is not reached.
  EXPECT_EQ(Attr(*owner.loads.back(), "SharedAttribute2"), "<none>");
  EXPECT_EQ(Attr(*owner.loads.back(), "Level"), "1");
}

void SetModificationTime(const std::string& path, time_t seconds) {
  const struct timeval times[2] = {{seconds, 0}, {seconds, 0}};
  utimes(path.c_str(), times);
}

TEST_F(ZPresetSetFile, SizeAndTimeDecideWhetherTheFileIsReadAgain) {
  WriteSet("<preset name=\"a\" compressed=\"1\"/>");
  SetModificationTime(SetPath(), 1600000000);
  manager.LoadSet();
  ASSERT_EQ(List().size(), 1u);

  // Same size, the time restored: the document in memory stays.
  WriteSet("<preset name=\"b\" compressed=\"1\"/>");
  // The names "a" and "b" keep the file size equal, and the time is set after the write because
  // writing changes it. The presets are marked compressed, or the load would save the file again
  // and move its time.
  SetModificationTime(SetPath(), 1600000000);
  manager.LoadSet();
  EXPECT_EQ(Attr(*List()[0], "name"), "a");

  // Another time, then another size: read again each time.
  SetModificationTime(SetPath(), 1600000100);
  manager.LoadSet();
  EXPECT_EQ(Attr(*List()[0], "name"), "b");
  WriteSet("<preset name=\"c\" compressed=\"1\"/><preset name=\"d\" compressed=\"1\"/>");
  // The time is the one already seen, so the size alone makes the difference.
  SetModificationTime(SetPath(), 1600000100);
  manager.LoadSet();
  EXPECT_EQ(List().size(), 2u);
}

TEST_F(ZPresetSetFile, FifoOrOversizeSetFileGivesAnEmptySetAtOnce) {
  MakeRoots();
  ASSERT_EQ(mkfifo(SetPath().c_str(), 0600), 0);
  EXPECT_FALSE(manager.StepPreset(nullptr, 1));  // would block in a read
  EXPECT_EQ(manager.Document().SubItems().Count(), 0);
  // The FIFO must go before WriteSet uses the same path; opening it for writing would wait for a
  // reader.
  unlink(SetPath().c_str());

  // The 200 elements below take 34 to 36 characters each, 7090 in all, which is over the 4096 set
  // here. The limit is static, so it is reset once the step has run.
  ZDocumentLimits::Set(4096, 0);
  std::string body;
  for (int i = 0; i < 200; ++i) body += "<preset name=\"p" + std::to_string(i) + "\" compressed=\"1\"/>";
  WriteSet(body);
  ZPresetManager big;
  big.SetType(&owner, ZString("ZADSR"), nullptr, ZString());
  EXPECT_FALSE(big.StepPreset(nullptr, 1));
  ZDocumentLimits::Set(0, 0);
  EXPECT_EQ(big.Document().SubItems().Count(), 0);
}

// A compact preset whose payload unfolds far beyond its stored size is
// refused before the owner sees anything, wherever it is read: a deflated
// payload of 2 KB that unfolds to 1.5 MB, and one of 2 KB that holds a
// compressed document of 300 MiB.
TEST_F(ZPresetSetFile, UnfoldingPayloadRaisesTheLimitAndStaysBounded) {
  int64_t inflated = 0;
  // The lengths are explicit because the strings hold zero bytes, at which a plain literal would
  // end.
  const std::string flat =
      testsupport::CompressedRepeat(std::string("\0ZBXXr\0", 7), std::string("Xa\0/", 4), "~", 2 << 10, &inflated);
  const ZString flatText = Base64EncodeBytes(flat.data(), static_cast<int64_t>(flat.size()), true);
  // Guards the premise: if the payload no longer exceeded the limit for its stored length, the
  // refusals below would prove nothing.
  ASSERT_GT(inflated, ZDocumentLimits::MaxUnfoldedBytes(flatText.Length()));
  const std::string inner =
      testsupport::CompressedRepeat(std::string("\0ZBXXr\0", 7), std::string("Xa\0/", 4), "~", 400 << 10, &inflated);
  ASSERT_GT(inflated, int64_t{300} << 20);

  struct Case {
    const char* what;
    bool nested;
  };
  for (const Case& c : {Case{"2 KB unfolding to 1.5 MB", false}, Case{"2 KB holding 300 MiB", true}}) {
    SCOPED_TRACE(c.what);
    ZDataNode set(ZString("ZADSRpresets"));
    // Two presets are needed because the randomizer skips the load for a pool of one, and an empty
    // load list would then prove nothing.
    for (int i = 0; i < 2; ++i) {
      ZDataNode* preset = set.AppendSubItem(ZString("preset"));
      preset->SetAttribute(ZHashedName("name"), ZVariant(i == 0 ? "Bomb" : "Bomb 2"));
      preset->SetAttribute(ZHashedName("compressed"), ZVariant("1"));
      if (c.nested) {
        preset->SetBinaryValue(inner.data(), static_cast<int64_t>(inner.size()), true);
        ASSERT_LT(preset->Value().GetBuffer()->Size(), 4096);
      } else {
        // The text form of a payload: "$" and base64 of the deflated bytes.
        preset->Value() = ZVariant(flatText);
      }
    }
    MakeRoots();
    set.SaveToFile(Z(SetPath()), false);
    ZPresetManager bombed;
    bombed.SetType(&owner, ZString("ZADSR"), nullptr, ZString());

    const int64_t before = testsupport::ResidentBytes();
    // Runs a command and expects a ZException whose message begins with "Invalid file contents.";
    // rfind with position 0 tests for that prefix. The bound of 32 MiB on inflated bytes shows
    // that unfolding stopped early instead of running through the 300 MiB first.
    const auto expectLimit = [&](const char* command, auto&& run) {
      SCOPED_TRACE(command);
      try {
        run();
        ADD_FAILURE() << "no refusal";
      } catch (const ZException& e) {
        EXPECT_EQ(U(e.Message()).rfind("Invalid file contents.", 0), 0u) << U(e.Message());
      }
      EXPECT_LT(ZDocumentLimits::LastInflatedBytes(), int64_t{32} << 20);
    };
    // Loading succeeds and keeps both presets, since a payload is unfolded when its preset is
    // used, not when the set is read.
    bombed.LoadSet();
    ASSERT_EQ(bombed.Document().SubItems().Count(), 2);
    expectLimit("apply", [&] { bombed.ApplyPreset(*bombed.Document().SubItems().First(), nullptr); });
    expectLimit("step", [&] { bombed.StepPreset(nullptr, 1); });
    expectLimit("randomize", [&] { bombed.GenerateRandomSettings(); });
    EXPECT_TRUE(owner.loads.empty());
    // Freed blocks stay resident in a sanitizer's quarantine.
    if (!testsupport::kSanitized) {
      EXPECT_LT(testsupport::ResidentBytes() - before, int64_t{64} << 20);
    }
  }
}

}  // namespace preset_set_file_test
