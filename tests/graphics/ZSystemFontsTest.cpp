/*
 * Drives the system font list through whole engine lifetimes: font files are laid out on a test
 * machine, the engine is started, a scan or lookup runs, and the outcome is read back from the
 * face list, the probe counter and the font cache on disk. Files have to be in place before the
 * first scan of a lifetime, because a repeated EnsureSystemFonts in the same lifetime does no new
 * work. The cache file carries the faces from one lifetime to the next, so several tests stop and
 * restart the engine on one machine. The last test sorts a hand-made list without an engine.
 */
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "core/ZException.h"
#include "graphics/ZFont.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFileFilter.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZPlantedFiles.h"
#include "tests/support/ZTestFonts.h"

namespace system_fonts_test {

namespace {

using testsupport::FontFixture;

// One listed face reduced to what the tests compare; the defaulted equality lets whole vectors be
// checked at once, order included.
struct ListedFace {
  std::string file;
  std::string family;
  bool bold;
  bool italic;
  bool operator==(const ListedFace&) const = default;
};

// Keeps the list's own order and cuts each path down to its file name, so expectations hold
// whatever folder the test machine lives in.
std::vector<ListedFace> Listed() {
  std::vector<ListedFace> faces;
  for (const ZFontFace* face : ZFont::SystemFonts())
    faces.push_back({std::filesystem::path(zplatform::ToUtf8(face->path)).filename().string(),
                     zplatform::ToUtf8(face->family), face->bold, face->italic});
  return faces;
}

// Reads the cache back from disk, not from the engine's memory. The check of the root name is not
// fatal: a wrong document fails the test and is still counted.
int32_t CacheNodeCount(const std::string& path) {
  ZDataNode document;
  document.LoadFromFile(zplatform::FromUtf8(path));
  EXPECT_EQ(document.Name(), "ZSystemFontCacheAll");
  return document.CountSubItemsRecursive(ZString("Font"));
}

// The text's width in a 12-pixel Roboto from the system list: the list's
// face opened and drawn with.
int32_t RobotoWidthOf(const char* text) {
  ZFont font;
  ZFontDescription description;
  description.family = ZString("Roboto");
  description.height = 12;
  font.Select(description);
  return font.GetTextWidth(ZString(text));
}

// If stat fails, the test is marked failed and the zeroed struct gives a time of 0.
struct timespec ModifiedAt(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0);
  return info.st_mtim;
}

// Turns an action's outcome into a string. Lookup tests throw the found path as a ZException at
// the end of the action, so a hit and a lookup error arrive the same way and compare with one
// expected text. Other exception types pass through.
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ZException& e) {
    return zplatform::ToUtf8(e.Message());
  }
  return "(nothing raised)";
}

// In list order: by family, then upright before italic, then normal before bold. That puts
// Roboto-Bold ahead of Roboto-Italic, and the bold italic file last because its family is the
// longer "Roboto Bold Italic".
const std::vector<ListedFace> kSixFaces = {
    {"DejaVuSans.ttf", "DejaVu Sans", false, false}, {"DejaVuSans-Bold.ttf", "DejaVu Sans", true, false},
    {"Roboto-Regular.ttf", "Roboto", false, false},  {"Roboto-Bold.ttf", "Roboto", true, false},
    {"Roboto-Italic.ttf", "Roboto", false, true},    {"Roboto-BoldItalic.ttf", "Roboto Bold Italic", true, true},
};

class ZSystemFontsTest : public FontFixture {
 protected:
  void InstallSix() {
    // Installed in a different order from kSixFaces, so a list left in installation order would
    // not match.
    for (const char* file : {"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Italic.ttf", "DejaVuSans.ttf",
                             "DejaVuSans-Bold.ttf"})
      machine_.Install(file);
    machine_.Install("Roboto-BoldItalic.ttf", "more/roboto");
  }
};

TEST_F(ZSystemFontsTest, TheFirstScanListsTheMachineRootsFacesSortedAndCachesThem) {
  InstallSix();
  machine_.StartEngine();
  // The counter is compared as a difference, here and below, so probes made earlier in the process
  // do not matter.
  const int64_t probes = ZFont::SystemFontProbeCount();
  ZFont::EnsureSystemFonts();

  EXPECT_EQ(Listed(), kSixFaces);
  // With no cache yet, each of the six files costs one probe.
  EXPECT_EQ(ZFont::SystemFontProbeCount() - probes, 6);
  EXPECT_EQ(CacheNodeCount(machine_.CachePath()), 6);
}

TEST_F(ZSystemFontsTest, ALaterEngineLifetimeReadsTheCacheAndOpensNoFontFile) {
  InstallSix();
  machine_.StartEngine();
  ZFont::EnsureSystemFonts();
  machine_.StopEngine();
  // Stopping the engine drops the list and the scanned state, so the faces found below can only
  // come from a new scan or the cache.
  EXPECT_FALSE(ZFont::SystemFontsScanned());
  EXPECT_EQ(ZFont::SystemFonts().Count(), 0);
  const struct timespec written = ModifiedAt(machine_.CachePath());

  machine_.StartEngine();
  const int64_t probes = ZFont::SystemFontProbeCount();
  ZFont::EnsureSystemFonts();
  ZFont::EnsureSystemFonts();  // once per lifetime

  // The cache answers for all six files, so none is probed.
  EXPECT_EQ(ZFont::SystemFontProbeCount(), probes);
  EXPECT_EQ(Listed(), kSixFaces);
  const struct timespec after = ModifiedAt(machine_.CachePath());
  // Seconds and nanoseconds are both compared, so a rewrite within the same second would show too:
  // a scan that finds nothing new leaves the file alone.
  EXPECT_EQ(after.tv_sec, written.tv_sec);
  EXPECT_EQ(after.tv_nsec, written.tv_nsec);
}

TEST_F(ZSystemFontsTest, ADeletedFontLeavesTheListButStaysInTheFileUntilAFaceIsAdded) {
  InstallSix();
  machine_.StartEngine();
  ZFont::EnsureSystemFonts();
  machine_.StopEngine();

  std::filesystem::remove(machine_.FontsFolder() + "/DejaVuSans-Bold.ttf");
  machine_.StartEngine();
  ZFont::EnsureSystemFonts();
  // Only the list follows the deletion. The cache keeps its 6 nodes, since losing a face is no
  // reason to write it.
  EXPECT_EQ(ZFont::SystemFonts().Count(), 5);
  EXPECT_EQ(CacheNodeCount(machine_.CachePath()), 6);
  machine_.StopEngine();

  machine_.Install("Roboto-Light.ttf");
  machine_.StartEngine();
  const int64_t probes = ZFont::SystemFontProbeCount();
  ZFont::EnsureSystemFonts();
  // Only the new file is probed; the other five faces come from the cache.
  EXPECT_EQ(ZFont::SystemFontProbeCount() - probes, 1);
  EXPECT_EQ(ZFont::SystemFonts().Count(), 6);
  // The added face causes a write, and the deleted one goes with it: 6 - 1 + 1 = 6. A count of 7
  // would mean the stale node had been kept.
  EXPECT_EQ(CacheNodeCount(machine_.CachePath()), 6);
}

TEST_F(ZSystemFontsTest, DamagedFilesAndADamagedCacheLoseNothing) {
  machine_.Install("Roboto-Regular.ttf");
  // Two kinds of damage: 300 bytes that are no font, and a file with no bytes under the other
  // extension.
  machine_.InstallBytes("Broken.ttf", std::string(300, '\x5a'));
  machine_.InstallBytes("Empty.otf", std::string());
  {
    // fopen creates no folders, so the cache's folder is made by hand before the engine starts.
    std::filesystem::create_directories(std::filesystem::path(machine_.CachePath()).parent_path());
    FILE* cache = std::fopen(machine_.CachePath().c_str(), "wb");
    ASSERT_NE(cache, nullptr);
    std::fputs("not a settings document", cache);
    std::fclose(cache);
  }
  machine_.StartEngine();
  ZFont::EnsureSystemFonts();

  EXPECT_EQ(Listed(), (std::vector<ListedFace>{{"Roboto-Regular.ttf", "Roboto", false, false}}));
  EXPECT_EQ(CacheNodeCount(machine_.CachePath()), 1);  // the damaged files stay out of it
  machine_.StopEngine();

  // They are tried again at the next scan, and still skipped.
  machine_.StartEngine();
  const int64_t probes = ZFont::SystemFontProbeCount();
  ZFont::EnsureSystemFonts();
  // The good face is now in the cache, so the 2 probes are Broken.ttf and Empty.otf.
  EXPECT_EQ(ZFont::SystemFontProbeCount() - probes, 2);
  EXPECT_EQ(ZFont::SystemFonts().Count(), 1);
}

// What may lie among the machine's font files, or where the font cache
// is (testsupport::Plant), is passed over without a wait and unread: the
// real fonts are listed and drawn, and the cache is written again as a
// file of its own wherever a file can go.
TEST(ZSystemFontsPlantedTest, NoEntryThatIsNoFontHoldsTheScanOrHidesTheFonts) {
  for (const bool inCache : {false, true}) {
    for (const testsupport::PlantedKind kind : testsupport::kPlantedKinds) {
      SCOPED_TRACE(std::string(testsupport::PlantedKindName(kind)) + (inCache ? " as the cache" : " among the fonts"));
      // A new machine for each pass, so no entry or cache from one kind reaches the next.
      testsupport::FontMachine machine;
      machine.Install("Roboto-Regular.ttf");
      const std::string planted = inCache ? machine.CachePath() : machine.FontsFolder() + "/Planted.ttf";
      // Plant answers with an empty string on success, otherwise with text that the failure then
      // shows.
      ASSERT_EQ(testsupport::Plant(kind, planted), "");
      // Set up before the engine starts, because opening a named pipe to read can block until a
      // writer comes, and the scan would then hang the test.
      testsupport::FifoWatchdog watchdog({planted});
      const int64_t readBefore = testsupport::BytesReadSoFar();
      machine.StartEngine();
      ZFont::EnsureSystemFonts();
      EXPECT_EQ(Listed(), (std::vector<ListedFace>{{"Roboto-Regular.ttf", "Roboto", false, false}}));
      // Getting a width shows that the listed face can also be opened and used, not merely listed.
      EXPECT_EQ(RobotoWidthOf("Width"), 32);
      // The font file itself is read whole: a few hundred KiB.
      EXPECT_LT(testsupport::BytesReadSoFar() - readBefore, int64_t{16} << 20);
      EXPECT_FALSE(watchdog.Fired()) << "the scan waited in an open";
      // A folder in the cache's place is the exception: no regular file is expected there
      // afterwards.
      if (inCache && kind != testsupport::PlantedKind::kFolder) {
        struct stat info {};
        // lstat does not follow links, so a symbolic link left standing at the cache path fails
        // the check even if its target is a regular file.
        ASSERT_EQ(lstat(planted.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(CacheNodeCount(planted), 1);
      }
    }
  }
}

// A machine root's Fonts folder that lists a file and gives no face, of
// each kind a stray file may be, gives way to fontconfig's fonts, as a
// folder with no file does: the faces the editor draws with are found.
TEST(ZSystemFontsPlantedTest, AFontsFolderWithNoUsableFaceGivesWayToTheSystemsFonts) {
  for (const testsupport::StrayFontFile& stray : testsupport::StrayFontFiles()) {
    SCOPED_TRACE(stray.kind);
    testsupport::FontMachine machine;
    const std::string planted = machine.FontsFolder() + "/a.ttf";
    ASSERT_EQ(stray.plant(planted), "");
    testsupport::FifoWatchdog watchdog({planted});
    const int64_t readBefore = testsupport::BytesReadSoFar();
    machine.StartEngine();
    // No EnsureSystemFonts comes first: the lookup has to bring about the scan itself. The
    // expected path needs the DejaVu fonts installed on the host.
    EXPECT_EQ(MessageOf([] {
                ZFontFace face;
                ZFont::FindSystemFont(ZString("DejaVu Sans"), false, false, false, face);
                throw ZException(face.path);
              }),
              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    // With an empty list the lookup above has already failed, so drawing is not tried on top of
    // it.
    if (ZFont::SystemFonts().Count() > 0) {
      EXPECT_EQ(RobotoWidthOf("Width"), 32);
    }
    // The limit is wider than in the test above, since this scan goes on to the system's own
    // fonts.
    EXPECT_LT(testsupport::BytesReadSoFar() - readBefore, int64_t{64} << 20);
    EXPECT_FALSE(watchdog.Fired()) << "the scan waited in an open";
  }
}

TEST_F(ZSystemFontsTest, PathsBeyondAsciiReachFreeTypeUnaltered) {
  // A space, Latin letters with accents and a Chinese character: the last does not exist in
  // Latin-1, so a path squeezed through a one-byte encoding would not come back equal.
  const std::filesystem::path folder = std::filesystem::path(machine_.FontsFolder()) / "Schrift \u00dcbersicht";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(testsupport::DebianFontFile("Roboto-Regular.ttf"), folder / "R\u00f6boto \u4e2d.ttf");
  machine_.StartEngine();
  ZFontFace face;
  ZFont::FindSystemFont(ZString("Roboto"), false, false, false, face);
  EXPECT_EQ(zplatform::ToUtf8(face.path), (folder / "R\u00f6boto \u4e2d.ttf").string());

  EXPECT_EQ(RobotoWidthOf("Width"), 32);
}

// A style name such as "Light" or "Bold Italic" is appended to the family, while Regular, Bold,
// Italic and Book are not. The flags are set independently of that: "Roboto Bold Italic" still has
// both, "Roboto Light" has neither.
TEST_F(ZSystemFontsTest, StyleNamesExtendTheFamilyUnlessTheyNameAPlainStyle) {
  struct Case {
    const char* file;
    const char* family;
    bool bold;
    bool italic;
  };
  const Case cases[] = {
      {"Roboto-Regular.ttf", "Roboto", false, false},
      {"Roboto-Bold.ttf", "Roboto", true, false},
      {"Roboto-Italic.ttf", "Roboto", false, true},
      {"Roboto-BoldItalic.ttf", "Roboto Bold Italic", true, true},
      {"Roboto-Light.ttf", "Roboto Light", false, false},
      {"DejaVuSans.ttf", "DejaVu Sans", false, false},  // style name "Book"
      {"DejaVuSans-Bold.ttf", "DejaVu Sans", true, false},
  };
  for (const Case& c : cases) machine_.Install(c.file);
  machine_.StartEngine();
  ZFont::EnsureSystemFonts();
  const std::vector<ListedFace> listed = Listed();
  ASSERT_EQ(listed.size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Found by file name, because the list is sorted and does not follow the order of the cases.
    auto face = std::find_if(listed.begin(), listed.end(), [&](const ListedFace& f) { return f.file == c.file; });
    ASSERT_NE(face, listed.end());
    EXPECT_EQ(face->family, c.family);
    EXPECT_EQ(face->bold, c.bold);
    EXPECT_EQ(face->italic, c.italic);
  }
}

TEST_F(ZSystemFontsTest, LookupFindsTheFamilyIgnoringCaseAndFallsBackOnlyWithAnyStyle) {
  StartWith({"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Italic.ttf", "Roboto-BoldItalic.ttf",
             "DejaVuSans.ttf", "DejaVuSans-Bold.ttf"});
  struct Case {
    const char* family;
    bool bold;
    bool italic;
    bool anyStyle;
    const char* file;  // or the message raised
  };
  // Roboto with bold and italic has no exact face, as that file is listed under "Roboto Bold
  // Italic"; anyStyle then yields the regular face, and without it the style message is raised. An
  // exact style still wins with anyStyle, as for DejaVu Sans bold. "Robot" shows that a mere
  // prefix is no match, and that anyStyle does not excuse an unknown family.
  const Case cases[] = {
      {"roboto", false, false, false, "Roboto-Regular.ttf"},
      {"ROBOTO", true, false, false, "Roboto-Bold.ttf"},
      {"Roboto", false, true, false, "Roboto-Italic.ttf"},
      {"Roboto", true, true, true, "Roboto-Regular.ttf"},
      {"Roboto", true, true, false, "Font Roboto was not found in the system with correct styles."},
      {"Roboto Bold Italic", true, true, false, "Roboto-BoldItalic.ttf"},
      {"DejaVu Sans", false, false, false, "DejaVuSans.ttf"},
      {"DejaVu Sans", true, false, true, "DejaVuSans-Bold.ttf"},
      {"Robot", false, false, true, "Font Robot was not found in the system."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    std::string result = MessageOf([&] {
      ZFontFace face;
      ZFont::FindSystemFont(ZString(c.family), c.bold, c.italic, c.anyStyle, face);
      throw ZException(zplatform::FromUtf8(std::filesystem::path(zplatform::ToUtf8(face.path)).filename().string()));
    });
    EXPECT_EQ(result, c.file);
  }
}

TEST_F(ZSystemFontsTest, WithoutMachineFontsTheScanTakesFontconfigsFiles) {
  machine_.StartEngine();
  // The folder exists but is empty, and is made before the lookup below starts the scan.
  std::filesystem::create_directories(machine_.FontsFolder());
  ZFileFilterList filters;
  filters.Add(ZString(), ZString("ttf;otf"));
  ZStringArray files;
  ZListFontConfigFiles(files, filters);
  const ZString dejaVu("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const ZString& f) { return f == dejaVu; }));
  // The filter holds for what fontconfig lists too, so other font formats on the host stay out.
  for (const ZString& file : files) EXPECT_TRUE(filters.Matches(file)) << zplatform::ToUtf8(file);

  ZFontFace face;
  ZFont::FindSystemFont(ZString("DejaVu Sans"), false, false, false, face);
  EXPECT_EQ(face.path, dejaVu);
}

TEST(ZSortSystemFontsTest, OrdersByFamilyThenUprightThenNormalAndKeepsTies) {
  struct Entry {
    const char* family;
    bool italic;
    bool bold;
    const char* path;
  };
  // The one-letter paths are labels: joined after sorting, they spell the resulting order.
  const Entry input[] = {
      {"roboto", true, true, "a"},  {"Arial", false, false, "b"}, {"Roboto", false, true, "c"},
      {"ROBOTO", false, false, "d"}, {"Roboto", true, false, "e"}, {"roboto", false, false, "f"},
      {"Ärial", false, false, "g"},
  };
  ZPointerArray<ZFontFace> list;
  for (const Entry& e : input) {
    auto* face = new ZFontFace();
    face->family = zplatform::FromUtf8(e.family);
    face->italic = e.italic;
    face->bold = e.bold;
    face->path = ZString(e.path);
    list.Add(face);
  }
  // Traced: b and g tie as Arial; then the Robotos, case ignored: d and f upright and normal in
  // input order, c upright bold, e italic, a bold italic.
  ZSortSystemFonts(list);
  std::string order;
  for (const ZFontFace* face : list) order += zplatform::ToUtf8(face->path);
  // Accents fold: "Ärial" ties with "Arial" and keeps its later place.
  EXPECT_EQ(order, "bgdfcea");
}

}  // namespace

}  // namespace system_fonts_test
