// A folder's ".dirsettings": the font keywords and priority texts as
// tables, then real files in a temporary folder: the root's attributes
// only, a file that is no settings document, one above 64 KiB, a
// compressed one that unfolds beyond it, and a folder without a file.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sys/stat.h>
#include <string>

#include "gui/files/ZDirectorySettings.h"
#include "settings/ZSettingsNode.h"
#include "system/ZPlatformText.h"
#include "system/ZVariant.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZNodeKeys.h"

namespace directory_settings_test {

// Tests the settings in two layers: first the conversions of keywords and priorities by
// themselves, then whole files read through Of. Of starts from font -1 and priority 0, so a file
// that is passed over shows as those two values unchanged. Folder has to come before Write,
// because opening a stream creates no directory and a failed open would go unnoticed.
TEST(ZDirectorySettings, FontKeywordsAndPriorityTexts) {
  struct Font {
    const char* keyword;
    int32_t index;
  };
  for (const Font& f : {Font{"BOLD", 1}, Font{"Large2", 5}, Font{"huge", 0}, Font{"", 0}, Font{"blue", 12}})
    EXPECT_EQ(ZDirectorySettings::FontIndexOf(testsupport::Wide(f.keyword)), f.index) << f.keyword;
  struct Priority {
    const char* text;
    int32_t rank;
  };
  // The leading integer is taken and its low eight bits are read as signed: 300 - 256 = 44, and
  // 255 becomes -1. Parsing stops at the first character that does not fit, so "1.5" gives 1.
  for (const Priority& p : {Priority{"300", 44}, Priority{"-3x", -3}, Priority{"abc", 0}, Priority{"1.5", 1},
                            Priority{"255", -1}, Priority{"-1", -1}, Priority{"", 0}})
    EXPECT_EQ(ZDirectorySettings::PriorityOfText(testsupport::Wide(p.text)), p.rank) << p.text;
  // Stored as numbers: a byte as it is, anything wider only says "set".
  EXPECT_EQ(ZDirectorySettings::PriorityOf(ZVariant(int8_t{-5})), -5);
  // The text "300" above gave 44; the stored number is only tested for being non-zero.
  EXPECT_EQ(ZDirectorySettings::PriorityOf(ZVariant(int32_t{300})), 1);
  EXPECT_EQ(ZDirectorySettings::PriorityOf(ZVariant(0.0)), 0);
  // Not zero, so it counts as set. Truncating to an integer first would give 0.
  EXPECT_EQ(ZDirectorySettings::PriorityOf(ZVariant(-0.5)), 1);
}

class DirectorySettingsFiles : public ::testing::Test {
 protected:
  ZString Folder(const std::string& name) {
    const std::string path = temp_.Path(name);
    mkdir(path.c_str(), 0755);
    return zplatform::FromUtf8(path);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(temp_.Path(name + "/.dirsettings"), std::ios::binary) << bytes;
  }
  // Font -1 means that nothing was read; it differs from the 0 that an unknown keyword gives.
  struct Read {
    int32_t font = -1;
    int8_t priority = 0;
  };
  static Read Of(const ZString& folder) {
    Read r;
    ZDirectorySettings::Read(folder, r.font, r.priority);
    return r;
  }

  testsupport::TempFolder temp_;
};

TEST_F(DirectorySettingsFiles, OnlyTheRootsAttributesOfASmallDocumentCount) {
  const ZString both = Folder("both");
  // Attribute names match whatever their case.
  Write("both", "<?xml version=\"1.0\"?><dir FONT=\"italic\" Priority=\"-1\"/>");
  const Read read = Of(both);
  EXPECT_EQ(read.font, 2);
  EXPECT_EQ(read.priority, -1);

  const ZString nested = Folder("nested");
  Write("nested", "<?xml version=\"1.0\"?><dir><sub font=\"bold\" priority=\"5\"/></dir>");
  const ZString plain = Folder("plain");
  Write("plain", "font=bold\npriority=5\n");
  const ZString large = Folder("large");
  // The two settings stand ahead of a megabyte of padding, so reading just the first 64 KiB would
  // still find them. The file has to be passed over as a whole.
  Write("large", "<?xml version=\"1.0\"?><dir font=\"bold\" priority=\"5\" pad=\"" + std::string(1 << 20, 'x') +
                     "\"/>");
  const ZString none = Folder("none");
  // "none" exists but holds no file; "missing" was never created.
  for (const ZString& folder : {nested, plain, large, none, zplatform::FromUtf8(temp_.Path("missing"))}) {
    const Read r = Of(folder);
    EXPECT_EQ(r.font, -1) << testsupport::Narrow(folder);
    EXPECT_EQ(r.priority, 0) << testsupport::Narrow(folder);
  }
}

TEST_F(DirectorySettingsFiles, ACompressedFileThatUnfoldsBeyondTheCapChangesNothing) {
  // Small on disk, a megabyte once unfolded.
  ZDataNode document(ZString("dir"));
  document.SetAttribute(ZHashedName("font"), ZVariant(ZString("bold")));
  // One repeated letter packs down to very little, which gets the file under the cap on disk.
  document.SetAttribute(ZHashedName("pad"), ZVariant(ZString(std::u16string(1 << 20, u'x'))));
  const ZString folder = Folder("packed");
  document.SaveToFile(zplatform::FromUtf8(temp_.Path("packed/.dirsettings")), true);
  std::ifstream stored(temp_.Path("packed/.dirsettings"), std::ios::binary | std::ios::ate);
  // Without this the file might be refused for its stored size, and the check below would say
  // nothing about the unfolded size.
  ASSERT_LT(static_cast<int64_t>(stored.tellg()), ZDirectorySettings::kMaxBytes) << "stored below the cap";
  EXPECT_EQ(Of(folder).font, -1);

  // The counterpart: if compressed files were never read at all, the check above would pass as
  // well.
  ZDataNode small(ZString("dir"));
  small.SetAttribute(ZHashedName("font"), ZVariant(ZString("large1")));
  const ZString fine = Folder("fine");
  small.SaveToFile(zplatform::FromUtf8(temp_.Path("fine/.dirsettings")), true);
  EXPECT_EQ(Of(fine).font, 4) << "a compressed document within the cap is read";
}

}  // namespace directory_settings_test
