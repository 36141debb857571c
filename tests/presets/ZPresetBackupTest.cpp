#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "presets/ZPresetBackup.h"
#include "settings/ZLargeResourceLibrary.h"
#include "settings/ZResourceSource.h"
#include "system/ZBlockStream.h"
#include "system/ZFileFinder.h"
#include "system/ZFileStream.h"
#include "tests/presets/ZPresetTestSupport.h"

namespace preset_backup_test {

using namespace preset_test_support;
using Lib = ZLargeResourceLibrary;

std::string ReadEntry(Lib& library, ZDataNode& item) {
  std::unique_ptr<ZResourceEntryStream> entry(library.OpenEntry(item));
  std::string bytes(static_cast<size_t>(entry->GetSize()), '\0');
  if (!bytes.empty()) entry->ReadExactly(bytes.data(), entry->GetSize());
  return bytes;
}

std::vector<std::string> Paths(const ZDataNode& definition) {
  std::vector<std::string> paths;
  for (const ZDataNode* item = definition.SubItems().First(); item != nullptr; item = item->Next())
    paths.push_back(Attr(*item, "path"));
  return paths;
}

bool IsLink(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// A real user data root with set files beside other files, and backups
// written into the temporary folder outside it.
class ZPresetBackupFiles : public ZPresetSetFixture {
 protected:
  ZPresetBackupFiles() { MakeRoots(); }
  ~ZPresetBackupFiles() override { ZPresetRestoreLimits::Set(0, 0); }

  void Put(const std::string& name, const std::string& bytes) {
    WriteText(UserRoot() + "/" + name, bytes);
    contents_[name] = bytes;
  }
  std::string Get(const std::string& name) const { return ReadText(UserRoot() + "/" + name); }
  std::string BackupPath() const { return temp_.Path("all.presetbackup"); }

  // The mixed root of a real user: three set files (current, another
  // product's, legacy) among a cache, a note and a set in a sub-folder.
  void FillMixedRoot() {
    // Loading turns the plain set into the form the manager keeps, so a
    // reload after the restore reads it without writing.
    WriteSet(FivePresets());
    manager.LoadSet();
    contents_["ZADSR.presets"] = ReadText(SetPath());
    Put("ZSignalGenerator.presets", std::string("ZBX\0generator", 13));
    Put("zcolorpresets.xml", "<zcolorpresets><preset name=\"Warm\"/></zcolorpresets>");
    Put("SystemFonts11all.cache", "font cache");
    Put("notes.txt", "my notes");
    ZFile::CreatePath(Z(UserRoot() + "/old"));
    WriteText(UserRoot() + "/old/ZADSR.presets", "old set");
  }

  // A library built from files in a staging folder, each "file" item
  // carrying its stored path and, through "srcpath", where its bytes are.
  // edit changes the definition after the build (the entries stay), so a
  // test can forge what no builder writes.
  void BuildLibrary(const std::vector<std::pair<std::string, std::string>>& entries,
                    const std::function<void(ZDataNode&)>& edit = {}) {
    const std::string staging = temp_.Path("staging");
    ZFile::CreatePath(Z(staging));
    ZDataNode definition{ZString("PresetBackup")};
    int index = 0;
    for (const auto& [path, bytes] : entries) {
      const std::string source = "entry" + std::to_string(index++);
      WriteText(staging + "/" + source, bytes);
      ZDataNode* item = definition.AppendSubItem(ZString("file"));
      item->SetAttribute(ZHashedName("path"), ZVariant(Z(path)));
      item->SetAttribute(ZHashedName("srcpath"), ZVariant(Z(source)));
    }
    {
      ZFileStream out(Z(BackupPath()), ZFileStream::kWrite | ZFileStream::kCreate);
      ZResourceFileSource source;
      Lib::Build(Z(staging), definition, out, source, Lib::kCompressEntries | Lib::kCompressDefinition);
      out.Close();
    }
    if (edit) Relabel(edit);
  }

  // Rewrites the backup's definition part after edit, keeping its entries.
  void Relabel(const std::function<void(ZDataNode&)>& edit) {
    const std::string bytes = ReadText(BackupPath());
    uint64_t definitionSize = 0;
    std::memcpy(&definitionSize, bytes.data() + bytes.size() - 12, 8);
    const size_t entriesEnd = bytes.size() - Lib::kTrailerBytes - definitionSize;
    Lib library;
    library.Open(Z(BackupPath()));
    const int32_t flags = library.StoredFlags();
    library.Close();
    edit(library);
    ZBlockStream definition;
    Lib::WriteDefinition(library, definition, flags);
    WriteText(BackupPath(), bytes.substr(0, entriesEnd) +
                                std::string(reinterpret_cast<const char*>(definition.Data()),
                                            static_cast<size_t>(definition.GetSize())));
  }

  std::map<std::string, std::string> contents_;
};

// Exactly the set files directly in the root, in listing order, each entry
// equal to its file byte for byte.
TEST_F(ZPresetBackupFiles, BackupCollectsTheSetFilesOfTheRootByteForByte) {
  FillMixedRoot();
  const int32_t count = BackupPresetSets(Z(BackupPath()));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(U(FormatPresetCount(kBackupSucceededText, count)), "Backup has been successful for 3 preset files.");

  std::vector<std::string> listed;
  ZFileFinder finder(Z(UserRoot()), false, true, nullptr);
  ZFileFinderEntry entry;
  const std::vector<std::string> sets = {"ZADSR.presets", "ZSignalGenerator.presets", "zcolorpresets.xml"};
  while (finder.Next(entry))
    if (std::find(sets.begin(), sets.end(), U(entry.name)) != sets.end()) listed.push_back(U(entry.name));

  Lib library;
  library.Open(Z(BackupPath()));
  EXPECT_EQ(U(library.Name()), "PresetBackup");
  EXPECT_EQ(Paths(library), listed);
  for (ZDataNode* item = library.SubItems().First(); item != nullptr; item = item->Next())
    EXPECT_EQ(ReadEntry(library, *item), contents_[Attr(*item, "path")]) << Attr(*item, "path");
}

TEST_F(ZPresetBackupFiles, EmptyRootGivesAValidEmptyBackup) {
  EXPECT_EQ(BackupPresetSets(Z(BackupPath())), 0);
  Lib library;
  library.Open(Z(BackupPath()));
  EXPECT_EQ(U(library.Name()), "PresetBackup");
  EXPECT_EQ(library.SubItems().Count(), 0);
  EXPECT_EQ(U(FormatPresetCount(kBackupSucceededText, 0)), "Backup has been successful for 0 preset files.");
}

// Changed and deleted set files come back; what the backup does not name
// stays; the manager sees the restored set after the reload.
TEST_F(ZPresetBackupFiles, RestoreWritesTheSetsBackAndTheManagerReloads) {
  FillMixedRoot();
  ASSERT_EQ(BackupPresetSets(Z(BackupPath())), 3);
  WriteSet("<preset name=\"only\"/>");
  manager.ReloadSet();
  ASSERT_EQ(List().size(), 1u);
  WriteText(UserRoot() + "/ZSignalGenerator.presets", "newer");
  unlink((UserRoot() + "/zcolorpresets.xml").c_str());
  WriteText(UserRoot() + "/notes.txt", "edited notes");
  WriteText(UserRoot() + "/Later.presets", "made after the backup");

  const int32_t count = RestorePresetSets(Z(BackupPath()), &manager);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(U(FormatPresetCount(kRestoreSucceededText, count)),
            "Restore has been successful, processed 3 preset files.");
  for (const char* name : {"ZADSR.presets", "ZSignalGenerator.presets", "zcolorpresets.xml"})
    EXPECT_EQ(Get(name), contents_[name]) << name;
  EXPECT_EQ(Get("notes.txt"), "edited notes");
  EXPECT_EQ(Get("Later.presets"), "made after the backup");
  EXPECT_EQ(ReadText(UserRoot() + "/old/ZADSR.presets"), "old set");
  EXPECT_EQ(List().size(), 5u);
}

// Paths that are no bare set-file name, and an entry larger than any set
// file can be, write nothing and are not counted; the good ones beside
// them are restored.
TEST_F(ZPresetBackupFiles, HostileEntriesAreSkippedAndTheGoodOnesRestored) {
  ZFile::CreatePath(Z(UserRoot() + "/sub"));
  BuildLibrary({{"../evil.presets", "evil"},
                {"Good1.presets", "one"},
                {"/abs/x.presets", "abs"},
                {"sub/../../y.presets", "up"},
                {"a\\b.presets", "backslash"},
                {"run.sh", "#!/bin/sh"},
                {".", "dot"},
                {"..", "dotdot"},
                {".presets", "no set name"},
                {std::string("n\0.presets", 10), "nul"},
                {"Huge.presets", "declared large"},
                {"Good2presets.xml", "two"}},
               [](ZDataNode& definition) {
                 for (ZDataNode* item = definition.SubItems().First(); item; item = item->Next())
                   if (Attr(*item, "path") == "Huge.presets")
                     item->SetAttribute(ZHashedName("filesize"), ZVariant(int64_t{300} << 20));
               });
  EXPECT_EQ(RestorePresetSets(Z(BackupPath())), 2);
  EXPECT_EQ(Get("Good1.presets"), "one");
  EXPECT_EQ(Get("Good2presets.xml"), "two");
  std::vector<std::string> names;
  ZFileFinder finder(Z(UserRoot()), true, true, nullptr);
  for (ZFileFinderEntry entry; finder.Next(entry);) names.push_back(U(entry.name));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Good1.presets", "Good2presets.xml", "sub"}));
  for (const char* outside : {"data/evil.presets", "evil.presets", "y.presets", "data/y.presets"})
    EXPECT_FALSE(Exists(temp_.Path(outside))) << outside;
  EXPECT_FALSE(Exists("/abs/x.presets"));
}

// The caps on files and on bytes: entries beyond them are skipped and the
// count says how many were written.
TEST_F(ZPresetBackupFiles, EntriesBeyondTheCapsAreSkipped) {
  struct Case {
    const char* what;
    int32_t maxFiles;
    int64_t maxBytes;
    int32_t restored;
  };
  const Case cases[] = {
      {"two files", 2, 0, 2},
      {"bytes of two entries", 0, 200, 2},
      {"bytes of one entry and a bit", 0, 150, 1},
      {"no cap reached", 0, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"A.presets", "B.presets", "C.presets", "D.presets"})
      unlink((UserRoot() + "/" + name).c_str());
    BuildLibrary({{"A.presets", std::string(100, 'a')},
                  {"B.presets", std::string(100, 'b')},
                  {"C.presets", std::string(100, 'c')},
                  {"D.presets", std::string(100, 'd')}});
    ZPresetRestoreLimits::Set(c.maxFiles, c.maxBytes);
    EXPECT_EQ(RestorePresetSets(Z(BackupPath())), c.restored);
    ZPresetRestoreLimits::Set(0, 0);
    int present = 0;
    for (const char* name : {"A.presets", "B.presets", "C.presets", "D.presets"})
      present += Exists(UserRoot() + "/" + name) ? 1 : 0;
    EXPECT_EQ(present, c.restored);
  }
}

// A link planted in the root is replaced by a regular file; what it
// pointed at stays as it was.
TEST_F(ZPresetBackupFiles, RestoreReplacesALinkAndLeavesItsTargetAlone) {
  const std::string outside = temp_.Path("outside.txt");
  WriteText(outside, "precious");
  ASSERT_EQ(symlink(outside.c_str(), SetPath().c_str()), 0);
  BuildLibrary({{"ZADSR.presets", "restored set"}});
  EXPECT_EQ(RestorePresetSets(Z(BackupPath())), 1);
  EXPECT_FALSE(IsLink(SetPath()));
  EXPECT_EQ(ReadText(SetPath()), "restored set");
  EXPECT_EQ(ReadText(outside), "precious");
}

// A backup restored on a computer that never ran a product creates the
// root; an unknown root is refused before anything is written.
TEST_F(ZPresetBackupFiles, RestoreCreatesAMissingRootAndRefusesAnUnknownOne) {
  BuildLibrary({{"ZADSR.presets", "restored set"}});
  ASSERT_EQ(rmdir(UserRoot().c_str()), 0);
  EXPECT_EQ(RestorePresetSets(Z(BackupPath())), 1);
  EXPECT_EQ(ReadText(SetPath()), "restored set");
  EXPECT_THROW(RestorePresetSetsInto(ZString(), Z(BackupPath())), ZException);
  EXPECT_THROW(BackupPresetSetsFrom(ZString(), Z(BackupPath()), 0), ZException);
  EXPECT_FALSE(Exists("ZADSR.presets"));
}

// A damaged library raises its own message before anything is written.
TEST_F(ZPresetBackupFiles, DamagedLibraryRaisesAndWritesNothing) {
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  };
  const Case cases[] = {
      {"definition size beyond the file", [](std::string& b) { b[b.size() - 5] = '\x7f'; }},
      {"definition byte changed", [](std::string& b) { b[b.size() - Lib::kTrailerBytes - 3] ^= 0x5a; }},
      {"cut short", [](std::string& b) { b.resize(10); }},
      {"no library at all", [](std::string& b) { b = "just some text, no library"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BuildLibrary({{"ZADSR.presets", "from backup"}, {"Other.presets", "other"}});
    std::string bytes = ReadText(BackupPath());
    c.damage(bytes);
    WriteText(BackupPath(), bytes);
    WriteText(SetPath(), "current");
    try {
      RestorePresetSets(Z(BackupPath()));
      ADD_FAILURE() << "no exception";
    } catch (const ZException& error) {
      EXPECT_FALSE(error.Message().IsEmpty());
    }
    EXPECT_EQ(ReadText(SetPath()), "current");
    EXPECT_FALSE(Exists(UserRoot() + "/Other.presets"));
  }
}

// A "file" without a path stops the restore with the required-attribute
// message; the entries before it are written, those after it are not, and
// the manager's set is read again.
TEST_F(ZPresetBackupFiles, FileWithoutPathRaisesAfterTheEarlierEntries) {
  BuildLibrary({{"First.presets", "first"}, {"Second.presets", "second"}, {"Third.presets", "third"}},
               [](ZDataNode& definition) {
                 definition.SubItems().First()->Next()->RemoveAttribute(ZHashedName("path"));
               });
  WriteSet(FivePresets());
  manager.LoadSet();
  WriteSet("<preset name=\"changed on disk\"/>");
  try {
    RestorePresetSets(Z(BackupPath()), &manager);
    ADD_FAILURE() << "no exception";
  } catch (const ZException& error) {
    EXPECT_EQ(U(error.Message()), "Could not find required attribute (path).");
  }
  EXPECT_EQ(Get("First.presets"), "first");
  EXPECT_FALSE(Exists(UserRoot() + "/Second.presets"));
  EXPECT_FALSE(Exists(UserRoot() + "/Third.presets"));
  EXPECT_EQ(List().size(), 1u);
}

}  // namespace preset_backup_test
