// The presets window's file commands over real files: backup and restore
// of the per-user sets, export of a folder and its import beside or in
// place of another folder's presets, cancelled dialogs, and damaged files
// that change no set file. Files are answered by an installed chooser,
// questions by recorders.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "gui/ZFileChooser.h"
#include "gui/ZMessageBox.h"
#include "gui/presets/ZPresetDialogs.h"
#include "tests/gui/presets/ZPresetsWindowTestSupport.h"

namespace presets_window_test::files {

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

std::string chosenPath;
std::vector<std::string> dialogNames;
std::vector<std::string> said;
bool sayYes = true;
int32_t choice = 1;
std::string infoText;

std::optional<ZChosenFile> Choose(ZControl*, bool, const ZString&, const ZString& name, const ZFileFilterList&) {
  dialogNames.push_back(U(name));
  if (chosenPath.empty()) return std::nullopt;
  return ZChosenFile{ZFile::ExtractFolder(Z(chosenPath)), ZFile::ExtractFileName(Z(chosenPath))};
}
bool Text(ZControl*, const ZString&, ZString& text, bool) {
  text = Z(infoText);
  return true;
}
bool Question(ZControl*, const ZString& question, bool) {
  said.push_back("? " + U(question));
  return sayYes;
}
int32_t Choice(ZControl*, const ZString& question, const char* const*, int32_t) {
  said.push_back("? " + U(question));
  return choice;
}
void Inform(ZControl*, const ZString& message) { said.push_back(U(message)); }
void Error(ZControl*, const ZString& message, const ZString&) { said.push_back("! " + U(message)); }

class Files : public PresetsWindowFixture {
 protected:
  void SetUp() override {
    PresetsWindowFixture::SetUp();
    chosenPath.clear();
    dialogNames.clear();
    said.clear();
    sayYes = true;
    choice = 1;
    infoText.clear();
    ZFileChooser::Install(&Choose);
    ZPresetDialogs::Install(&Text, &Question, &Choice, &Inform);
    ZMessageBox::Install(&Error);
    WriteSet("<Directory Name=\"Pads\"><preset name=\"soft\" info=\"calm\"/><Directory Name=\"Deep\">"
             "<preset name=\"low\"/></Directory></Directory><Directory Name=\"Bass\"><preset name=\"sub\"/>"
             "</Directory>");
    manager.ReloadSet();
    Open();
  }
  void TearDown() override {
    PresetsWindowFixture::TearDown();
    ZFileChooser::Install(nullptr);
    ZPresetDialogs::Install(nullptr, nullptr);
    ZMessageBox::Install(nullptr);
  }
  std::string Outside(const char* name) { return windows.Scope().Temp().Path(name); }
};

TEST_F(Files, BackupAndRestoreGiveTheSetsBack) {
  // Cancelled: nothing written, nothing said.
  window->Backup(nullptr);
  EXPECT_TRUE(said.empty());
  chosenPath = Outside("all.presetbackup");
  window->Backup(nullptr);
  EXPECT_EQ(dialogNames.back(), "BackupPresets");
  ASSERT_EQ(said, (Names{"Backup has been successful for 1 preset files."}));
  EXPECT_TRUE(fs::is_regular_file(chosenPath));

  // The set changed since; No keeps it, Yes brings the backup back.
  const std::string backedUp = ReadSetBytes();
  WriteSet("<preset name=\"later\"/>");
  manager.ReloadSet();
  window->RebuildTree();
  sayYes = false;
  window->RestoreFromBackup(nullptr);
  EXPECT_EQ(FileNames(), (Names{"later"}));
  sayYes = true;
  window->RestoreFromBackup(nullptr);
  EXPECT_EQ(dialogNames.back(), "BackupRestorePresets");
  EXPECT_EQ(said.back(), "Restore has been successful, processed 1 preset files.");
  EXPECT_EQ(ReadSetBytes(), backedUp);
  EXPECT_EQ(Children(window->Tree()->Root), (Names{"Bass", "Pads"})) << "the tree rebuilt from the file";

  // A damaged backup: the library's message, no set file changed.
  std::ofstream(Outside("bad.presetbackup"), std::ios::binary) << "not a library at all";
  chosenPath = Outside("bad.presetbackup");
  said.clear();
  window->RestoreFromBackup(nullptr);
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said[1].rfind("! ", 0), 0u) << said[1];
  EXPECT_EQ(ReadSetBytes(), backedUp);
}

TEST_F(Files, AnExportedFolderImportsBesideOrInPlaceOfAnotherFoldersPresets) {
  Select(Folder({"Pads"}));
  chosenPath = Outside("pads.zpresets");
  window->OnExport(nullptr);
  EXPECT_EQ(dialogNames.back(), "ExportPresets");
  ASSERT_TRUE(fs::is_regular_file(chosenPath));

  // Add into Bass, with a text for the information.
  Select(Folder({"Bass"}));
  choice = 1;
  infoText = "From pads:";
  window->OnImport(nullptr);
  EXPECT_EQ(said.back(), "2 new presets have been added.");
  EXPECT_EQ(FileNames(), (Names{"soft", "low", "sub", "soft", "low"}));
  ZDataNode root;
  root.LoadFromFile(manager.GetSetFilePath());
  const ZDataNode* bass = root.FindSubItemWithAttribute(ZString("Directory"), ZString("Name"), ZVariant(Z("Bass")));
  ASSERT_NE(bass, nullptr);
  EXPECT_EQ(U(bass->FindSubItem(ZString("Directory"))->GetAttributeText(ZHashedName("Name"), ZString())), "Deep");
  const ZDataNode* imported = bass->SubItems().At(1);
  EXPECT_EQ(U(imported->GetAttributeText(ZHashedName("info"), ZString())), "From pads:calm");

  // Replace: Bass holds the exported presets only.
  Select(Folder({"Bass"}));
  choice = 2;
  infoText.clear();
  window->OnImport(nullptr);
  EXPECT_EQ(said.back(), "The contents have been replaced with 2 new presets.");
  EXPECT_EQ(FileNames(), (Names{"soft", "low", "soft", "low"}));

  // Cancel changes nothing; a damaged file neither.
  const std::string before = ReadSetBytes();
  choice = 3;
  window->OnImport(nullptr);
  EXPECT_EQ(ReadSetBytes(), before);
  std::ofstream(Outside("bad.zpresets"), std::ios::binary) << "\x01\x02 broken";
  chosenPath = Outside("bad.zpresets");
  choice = 1;
  window->OnImport(nullptr);
  EXPECT_EQ(said.back().rfind("! ", 0), 0u) << said.back();
  EXPECT_EQ(ReadSetBytes(), before);
  // Cancelled dialogs write nothing.
  chosenPath.clear();
  window->OnExport(nullptr);
  window->OnImport(nullptr);
  EXPECT_EQ(ReadSetBytes(), before);
}


// After an import, in either mode, the window shows the folder the presets
// went into: it stays the tree's current node and the list holds its
// presets, as before the import, not the root's.
TEST_F(Files, AfterAnImportTheWindowShowsTheImportedFolder) {
  Select(Folder({"Pads", "Deep"}));
  chosenPath = Outside("deep.zpresets");
  window->OnExport(nullptr);
  ASSERT_TRUE(fs::is_regular_file(chosenPath));
  struct Case {
    int32_t choice;
    Names listed;
  };
  for (const Case& c : {Case{1, Names{"sub", "low"}}, Case{2, Names{"low"}}}) {
    SCOPED_TRACE(c.choice == 1 ? "added" : "replaced");
    Select(Folder({"Bass"}));
    choice = c.choice;
    window->OnImport(nullptr);
    ASSERT_EQ(said.back().rfind("! ", 0), std::string::npos) << said.back();
    ASSERT_NE(window->Tree()->CurrentNode, nullptr);
    EXPECT_EQ(window->Tree()->CurrentNode, Folder({"Bass"}));
    EXPECT_EQ(Listed(), c.listed);
  }
}

}  // namespace

}  // namespace presets_window_test::files
