// The file list over real files in a temporary folder: the caption rule
// (one pattern hides the extension, two patterns or none keep it), the
// natural order of captions, lookups by name in natural order while saved
// state matches the name ignoring case only, an empty fill, the picture
// row height and the element "filelistbox".
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "gui/controls/ZControl.h"
#include "gui/files/ZFileListBox.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFileFilter.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"

namespace file_list_box_test {

namespace {

std::string U(const ZString& s) { return zplatform::ToUtf8(s); }
ZString Z(const std::string& s) { return zplatform::FromUtf8(s); }

}  // namespace

class FileListBox : public ::testing::Test {
 protected:
  void Make(std::initializer_list<const char*> names) {
    for (const char* name : names) std::ofstream(folder_.Path(name)) << "x";
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < list_.Count(); ++i) out.push_back(U(list_.ItemAt(i)->Caption));
    return out;
  }

  testsupport::TempFolder folder_;
  ZControl window_;
  ZFileListBox list_{&window_, ZString("Files"), false};
};

TEST_F(FileListBox, OnePatternHidesTheExtensionTwoOrNoneKeepIt) {
  Make({"Kick 01.wav", "Pad.aif", "notes.txt"});
  ZFileFilterList one, two;
  one.Add(ZString("Wave files"), ZString("wav"));
  two.Add(ZString("Wave files"), ZString("wav"));
  two.Add(ZString("AIFF files"), ZString("aif"));
  const struct {
    const ZFileFilterList* filters;
    std::vector<std::string> captions;
  } cases[] = {
      {&one, {"Kick 01"}},
      {&two, {"Kick 01.wav", "Pad.aif"}},
      {nullptr, {"Kick 01.wav", "notes.txt", "Pad.aif"}},
  };
  for (const auto& c : cases) {
    list_.Fill(Z(folder_.Root()), c.filters);
    EXPECT_EQ(Captions(), c.captions);
  }
  list_.Fill(Z(folder_.Root()), &one);
  EXPECT_EQ(U(list_.GetSelectedFileName()), "Kick 01.wav");
  EXPECT_EQ(U(list_.GetSelectedFilePath()), folder_.Path("Kick 01.wav"));
}

TEST_F(FileListBox, CaptionsSortNaturallyAndNamesAreFoundNaturallyButStateMatchesCaseOnly) {
  Make({"Take 10", "take 3", "Take 2", "file 01.wav"});
  list_.Fill(Z(folder_.Root()), nullptr);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"file 01.wav", "Take 2", "take 3", "Take 10"}));
  // The framework's natural order reads a digit run by value after a
  // blank (after a letter digits compare as characters).
  EXPECT_EQ(list_.FindByName(ZString("File 1.wav")), 0) << "digit runs by value, case ignored";
  EXPECT_EQ(list_.FindByName(ZString("missing")), -1);

  list_.SelectItem(2, false);
  ZDataNode saved;
  list_.SaveState(saved);
  EXPECT_EQ(U(saved.GetAttributeText(ZHashedName("selected"), ZString())), "take 3");
  for (const auto& [name, expected] : std::vector<std::pair<const char*, int32_t>>{{"FILE 01.WAV", 0}, {"File 1.wav", 3}}) {
    list_.SelectItem(3, false);
    ZDataNode node;
    node.SetAttribute(ZHashedName("selected"), ZVariant(ZString(name)));
    list_.LoadState(node);
    EXPECT_EQ(list_.Current, expected) << name;
  }
}

TEST_F(FileListBox, AFolderWithoutAcceptedFilesLeavesNoItemAndPicturesRaiseTheRowHeight) {
  Make({"a.txt"});
  ZFileFilterList wav;
  wav.Add(ZString("Wave files"), ZString("wav"));
  list_.Fill(Z(folder_.Root()), &wav);
  EXPECT_EQ(list_.Count(), 0);
  EXPECT_EQ(list_.GetSelectedItem(), nullptr);
  EXPECT_TRUE(list_.GetSelectedFilePath().IsEmpty());
  list_.DeleteSelectedFile();  // nothing selected: nothing asked, nothing done
  list_.Fill(Z(folder_.Root() + "/missing"), nullptr);
  EXPECT_EQ(list_.Count(), 0);

  EXPECT_EQ(list_.ItemHeightSetting, 0);
  ZFileListBox pictured(&window_, ZString("Pictured"), true);
  EXPECT_EQ(pictured.ItemHeightSetting, ZFileListBox::kPictureItemHeight);
  EXPECT_TRUE(pictured.HasListFlag(ZFileListBox::kComputeColumnCount));
  EXPECT_NE(dynamic_cast<ZFileListBox*>(CreateFileListBox(window_)), nullptr);
}

}  // namespace file_list_box_test
