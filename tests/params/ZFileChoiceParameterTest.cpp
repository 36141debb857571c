/*
 * Checks a parameter that holds a file path and, as a file list, maps a position from 0 to 1 onto
 * the files in that path's folder. The stepping tests build small folders through the fixture,
 * point a parameter at one file and compare index, path, title and position after a step. The
 * folder is listed only when a query or a step needs it, so the index is -1 after Init. Further
 * tests cover the two edit types, which keep a path but do not step, the notifications, storage in
 * a data node, and a second thread that steps while paths are set.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "params/ZFileChoiceParameter.h"
#include "system/ZFile.h"
#include "system/ZFileFilter.h"
#include "system/ZPlatformText.h"
#include "tests/params/ZStoreTestSupport.h"
#include "tests/params/ZTestParameterHost.h"
#include "tests/support/TempFolder.h"

namespace file_choice_parameter_test {

namespace {

ZString Text(const std::string& utf8) { return zplatform::FromUtf8(utf8); }
std::string Utf8(const ZString& text) { return zplatform::ToUtf8(text); }

// gtest builds a new fixture object for each test, so the tests share no folder_ and no parameter.
class ZFileChoiceParameterTest : public ::testing::Test {
 protected:
  // A folder below the temporary one holding empty files of these names.
  std::string Folder(const std::string& name, std::initializer_list<const char*> files) {
    // mkdir makes one level only. A nested name needs its parent first, which is why a later test
    // calls Folder("lib", {}) before Folder("lib/irs", ...).
    const std::string path = folder_.Path(name);
    mkdir(path.c_str(), 0700);
    // Each stream is a temporary that ends with its statement, which flushes and closes the file,
    // so the files are complete before the path is returned.
    for (const char* file : files) std::ofstream(path + "/" + file) << "x";
    return path;
  }
  // A file-list parameter over the audio files, its path absolute.
  void InitList(ZFileChoiceParameter& p, const std::string& path) {
    // The path names a file, not a folder: the parameter lists the folder the file lies in. The
    // file itself need not exist, which the tests for absent files use.
    p.Init(nullptr, ZString("Impulse"), ZString("IR"), ZString("help"), Text(path), ZFileChoiceParameter::kFileList,
           &AudioFileFilterList());
  }
  // Gives the name with its extension, unlike GetValueText, which gives "e" for "e.wav".
  static std::string FileName(const ZFileChoiceParameter& p) { return Utf8(ZFile::ExtractFileName(p.Path())); }

  testsupport::TempFolder folder_;
};

// The position is multiplied by the file count less one and rounded to the nearest index: with
// five files 0.124 * 4 = 0.496 gives 0. An exact half goes to the even index. 0.125 and 0.375 have
// exact binary forms, so 0.5 and 1.5 are true ties here.
TEST_F(ZFileChoiceParameterTest, FiveFilesAreSteppedNearestTiesToEven) {
  // The text file is not an audio file and stays out of the list.
  const std::string dir = Folder("five", {"e.wav", "d.wav", "c.wav", "b.wav", "a.wav", "notes.txt"});
  ZFileChoiceParameter p;
  InitList(p, dir + "/a.wav");
  // The rows depend on their order, because "changed" is relative to the row before: 0.124 moves
  // from c.wav to a.wav, then 0.125 lands on a.wav again and reports no change.
  const struct {
    double x;
    int32_t index;
    const char* name;
    bool changed;
  } steps[] = {
      {0.5, 2, "c.wav", true},     {0.124, 0, "a.wav", true},  // 0.496
      {0.125, 0, "a.wav", false},  // 0.5 goes to 0
      {0.375, 2, "c.wav", true},   // 1.5 goes to 2
      {1.0, 4, "e.wav", true},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(p.SetNormalized(step.x), step.changed) << step.x;
    EXPECT_EQ(p.CurrentIndex(), step.index) << step.x;
    EXPECT_EQ(FileName(p), step.name) << step.x;
    EXPECT_EQ(p.Path(), Text(dir + "/" + step.name));
  }
  EXPECT_DOUBLE_EQ(p.GetNormalized(), 1.0);
  EXPECT_DOUBLE_EQ(p.GetProcessingNormalized(), 1.0);
  // Asking for the text at another position does not move the parameter: 0.25 * 4 = 1 names "b",
  // while the value text below is still "e".
  EXPECT_EQ(Utf8(p.GetNormalizedText(0.25)), "b");
  EXPECT_EQ(Utf8(p.GetValueText()), "e");
}

// Positions below 0 end at the first file and those above 1 at the last. NaN counts as the first
// file; it fails every ordered comparison, so a plain pair of limit checks may let it through.
// 1e300 does not fit an index, so the limit must be applied before any conversion to an integer.
TEST_F(ZFileChoiceParameterTest, PositionsOutsideTheRangeAreHeldInTheList) {
  const std::string dir = Folder("five", {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"});
  ZFileChoiceParameter p;
  InitList(p, dir + "/c.wav");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double x;
    int32_t index;
    const char* title;
  } cases[] = {{1.5, 4, "e"}, {-0.5, 0, "a"}, {nan, 0, "a"}, {1e300, 4, "e"}, {-1e300, 0, "a"}};
  for (const auto& c : cases) {
    // The text is asked before the step, so it must come from the position alone: in the first row
    // the parameter still stands on c.wav and answers "e".
    EXPECT_EQ(Utf8(p.GetNormalizedText(c.x)), c.title) << c.x;
    p.SetNormalized(c.x);
    EXPECT_EQ(p.CurrentIndex(), c.index) << c.x;
    EXPECT_EQ(Utf8(p.GetValueText()), c.title) << c.x;
  }
}

TEST_F(ZFileChoiceParameterTest, SmallFoldersAndAbsentFiles) {
  ZFileChoiceParameter one;
  InitList(one, Folder("one", {"only.wav"}) + "/only.wav");
  // With one file, count less one is 0. Every position leads to index 0, so nothing changes, and
  // the position must be given as 0.0 without dividing by that 0.
  EXPECT_FALSE(one.SetNormalized(1.0));
  EXPECT_EQ(one.CurrentIndex(), 0);
  EXPECT_DOUBLE_EQ(one.GetNormalized(), 0.0);

  ZFileChoiceParameter two;
  InitList(two, Folder("two", {"a.wav", "b.wav"}) + "/b.wav");
  EXPECT_DOUBLE_EQ(two.GetNormalized(), 1.0);

  ZFileChoiceParameter absent;
  // Uses the folder "two" made just above. A file that is not in a filled list is reported as
  // index 0, not as the -1 that stands before the first listing.
  InitList(absent, folder_.Path("two/gone.wav"));
  EXPECT_DOUBLE_EQ(absent.GetNormalized(), 0.0);
  EXPECT_EQ(absent.CurrentIndex(), 0);

  ZFileChoiceParameter empty;
  // The folder exists, but the audio filter drops its only file, so the list is empty. A step then
  // has nothing to choose and must leave the path as it was.
  InitList(empty, Folder("empty", {"readme.txt"}) + "/x.wav");
  EXPECT_EQ(Utf8(empty.GetNormalizedText(0.5)), "Undefined");
  EXPECT_FALSE(empty.SetNormalized(0.5));
  EXPECT_DOUBLE_EQ(empty.GetNormalized(), 0.0);
  EXPECT_EQ(empty.Path(), Text(folder_.Path("empty/x.wav")));

  ZFileChoiceParameter missing;
  // A folder that cannot be listed gives the same text as an empty one.
  InitList(missing, folder_.Path("no/such/folder/x.wav"));
  EXPECT_EQ(Utf8(missing.GetNormalizedText(0.5)), "Undefined");
}

TEST_F(ZFileChoiceParameterTest, EveryFileIsFoundInTheListsOwnOrder) {
  // The listing's natural order puts "Take 9" before "Take 10", where a
  // plain comparison would not; "b.wav" and "B.wav" are equal in natural
  // order but two files here.
  const std::string dir =
      Folder("natural", {"Take 1.wav", "Take 2.wav", "Take 8.wav", "Take 9.wav", "Take 10.wav", "Take 11.wav",
                         "Take 12.wav", "Take 100.wav", "a9.wav", "a10.wav", "a11.wav", "b.wav", "B.wav"});
  // The expected order is taken from the file listing itself, with the same filter, so the test
  // holds the parameter to that order and does not write it out a second time.
  ZStringArray list;
  ZFile::GetFileList(false, true, Text(dir), Text(dir), false, list, &AudioFileFilterList(), nullptr);
  // The positions below divide by 12, which needs exactly 13 files. A file system that ignores
  // case would merge "b.wav" and "B.wav" into one file and stop the test here.
  ASSERT_EQ(list.Count(), 13);
  const auto at = [&](const char* name) {
    for (int32_t i = 0; i < list.Count(); ++i)
      if (list[i] == Text(name)) return i;
    return -1;
  };
  ASSERT_LT(at("Take 9.wav"), at("Take 10.wav"));
  ASSERT_LT(at("Take 12.wav"), at("Take 100.wav"));
  for (int32_t i = 0; i < list.Count(); ++i) {
    const std::string name = Utf8(list[i]);
    // A new parameter for each file, so that every lookup starts with no list. GetNormalized
    // builds the list and finds the file; CurrentIndex by itself does not, hence -1 before it and
    // i after it.
    ZFileChoiceParameter p;
    InitList(p, dir + "/" + name);
    EXPECT_EQ(p.CurrentIndex(), -1);  // nothing listed before the first query
    EXPECT_DOUBLE_EQ(p.GetNormalized(), i / 12.0) << name;
    EXPECT_EQ(p.CurrentIndex(), i) << name;
    EXPECT_EQ(Utf8(p.GetNormalizedText(i / 12.0)), name.substr(0, name.size() - 4));
  }
}

TEST_F(ZFileChoiceParameterTest, PathsResolveAgainstTheBaseFolderUnlessCustom) {
  Folder("lib", {});
  const std::string dir = Folder("lib/irs", {"hall.wav", "room.wav"});
  ZFileChoiceParameter p;
  p.Init(nullptr, ZString("Impulse"), ZString("IR"), ZString(), ZString("irs/hall.wav"),
         ZFileChoiceParameter::kFileList, nullptr);
  // The base folder is set after Init but before the first query, in time for the first listing.
  // The relative path then resolves to lib/irs.
  p.SetBaseFolder(Text(folder_.Path("lib")));
  EXPECT_TRUE(p.SetNormalized(1.0));
  EXPECT_EQ(Utf8(p.Path()), "irs/room.wav");  // stays relative

  // A custom path is used as it stands; the list follows the next query.
  const std::string other = Folder("other", {"a.wav", "b.wav", "c.wav"});
  p.SetCustomPath(true);
  p.SetPathFromEdit(Text(other + "/b.wav"));
  // b.wav is index 1 of three files, so 1 / 2. The old list had two files, where no index gives
  // 0.5, so this also shows that the folder was listed again.
  EXPECT_DOUBLE_EQ(p.GetNormalized(), 0.5);
  EXPECT_TRUE(p.SetNormalized(0.0));
  EXPECT_EQ(p.Path(), Text(other + "/a.wav"));
}

TEST_F(ZFileChoiceParameterTest, InitSetsKindFlagsAndType) {
  ZTestParameterHost host;
  for (int32_t type : {0, 1, 2}) {
    ZFileChoiceParameter p;
    // Sets both low type bits beforehand: Init must replace them with those of the given type and
    // keep the main edit bit.
    p.SetTypeBits(ZFileChoiceParameter::kMainEditBit | 0x03);
    p.Init(&host, ZString("Sample"), ZString("Smp"), ZString("The sample"), ZString("/x/y/Kick 01.wav"), type,
           &AudioFileFilterList());
    EXPECT_EQ(p.GetKind(), 6);
    EXPECT_EQ(Utf8(p.GetValueText()), "Kick 01");
    EXPECT_EQ(p.HasHostFlag(ZParameter::kHostUnregistered), type != 2) << type;
    EXPECT_TRUE(p.HasHostFlag(ZParameter::kHostStepped));
    EXPECT_FALSE(p.HasOptionFlag(0x02));
    EXPECT_EQ(p.TypeBits(), ZFileChoiceParameter::kMainEditBit | (type == 1 ? 0x01 : type == 2 ? 0x02 : 0)) << type;
    EXPECT_EQ(p.IsFileList(), type == 2);
    EXPECT_EQ(p.CurrentIndex(), -1);
    EXPECT_EQ(p.SelectorOption(), 8);
    EXPECT_EQ(p.Filter(), &AudioFileFilterList());
    EXPECT_FALSE(p.IsCustomPath());
    EXPECT_EQ(p.Owner(), &host);
    // The base's editor control until the controls exist.
    EXPECT_EQ(p.CreateEditorControl(nullptr, nullptr, nullptr), nullptr);
  }
  // Init enters the parameter with its host for all three types, even for the two that carry the
  // unregistered flag.
  EXPECT_EQ(host.parameters.size(), 3u);
}

TEST_F(ZFileChoiceParameterTest, EditTypesDoNotStep) {
  const std::string dir = Folder("two", {"a.wav", "b.wav"});
  for (int32_t type : {0, 1}) {
    ZFileChoiceParameter p;
    p.Init(nullptr, ZString("File"), ZString(), ZString(), Text(dir + "/a.wav"), type, nullptr);
    ZEventCounter change;
    change.Listen(p.OnChange);
    EXPECT_FALSE(p.SetNormalized(1.0));
    EXPECT_EQ(p.OnChange.PendingCount(), 0);
    // The edit types give an empty text here, not the "Undefined" of a file list without files.
    EXPECT_TRUE(p.GetNormalizedText(1.0).IsEmpty());
    EXPECT_DOUBLE_EQ(p.GetNormalized(), 0.0);
    EXPECT_EQ(p.Path(), Text(dir + "/a.wav"));
  }
  // The file list posts its change, moved or not.
  ZFileChoiceParameter list;
  InitList(list, dir + "/a.wav");
  ZEventCounter change;
  change.Listen(list.OnChange);
  // a.wav is already the file at position 0, so the result is false, yet one change is posted. The
  // listener hears of it only when the GUI tick delivers it.
  EXPECT_FALSE(list.SetNormalized(0.0));
  EXPECT_EQ(list.OnChange.PendingCount(), 1);
  RunGuiTick();
  EXPECT_EQ(change.count, 1);
}

TEST_F(ZFileChoiceParameterTest, ControlsSetThePathAndPublishIt) {
  ZFileChoiceParameter p;
  p.Init(nullptr, ZString("File"), ZString(), ZString(), ZString(), ZFileChoiceParameter::kFileList, nullptr);
  ZEventCounter edited, processing, change;
  edited.Listen(p.OnEdited);
  processing.Listen(p.OnProcessingValue);
  change.Listen(p.OnChange);

  p.SetPathFromSelection(ZString("/lib/irs"), ZString("hall.wav"));
  EXPECT_EQ(Utf8(p.Path()), "/lib/irs/hall.wav");
  // Without a folder the name stands alone, with no separator in front.
  p.SetPathFromSelection(ZString(), ZString("hall.wav"));
  EXPECT_EQ(Utf8(p.Path()), "hall.wav");
  // The relative part is resolved against the folder: "/lib" and "../other/x.wav" give
  // "/other/x.wav".
  p.SetPathFromFolderEdit(ZString("/lib"), ZString("../other/x.wav"));
  EXPECT_EQ(Utf8(p.Path()), "/other/x.wav");
  p.SetPathFromEdit(ZString("/typed.wav"));
  EXPECT_EQ(Utf8(p.Path()), "/typed.wav");
  // A stepped parameter brings its processing value along at once; the
  // change is not posted for the next tick.
  EXPECT_EQ(edited.count, 4);
  EXPECT_EQ(processing.count, 4);
  EXPECT_EQ(p.OnChange.PendingCount(), 0);
}

TEST_F(ZFileChoiceParameterTest, StoreKeepsThePathAndTheCustomFlag) {
  ZFileChoiceParameter p;
  InitList(p, "/lib/irs/hall.wav");
  ZDataNode plain(ZString("state"));
  SaveParameters(plain, p);
  EXPECT_EQ(Utf8(plain.GetAttributeText(ZHashedName("#IR"), ZString("?"))), "/lib/irs/hall.wav");
  // The flag is written only when it is set, so a missing attribute has to be read as false. The
  // load from "plain" further down relies on this.
  EXPECT_FALSE(plain.HasAttribute(ZHashedName("#IRCustomPath")));

  p.SetCustomPath(true);
  ZDataNode custom(ZString("state"));
  SaveParameters(custom, p);
  EXPECT_EQ(Utf8(custom.GetAttributeText(ZHashedName("#IRCustomPath"), ZString("?"))), "1");

  // Read back from the binary form: path and flag.
  ZDataNode copy(ZString("copy"));
  ThroughBinaryForm(custom, copy);
  ZFileChoiceParameter loaded;
  InitList(loaded, "/elsewhere.wav");
  ZEventCounter edited;
  edited.Listen(loaded.OnEdited);
  LoadParameters(copy, loaded);
  EXPECT_EQ(Utf8(loaded.Path()), "/lib/irs/hall.wav");
  EXPECT_TRUE(loaded.IsCustomPath());
  EXPECT_EQ(edited.count, 0);  // loading sends nothing

  // A document without the flag clears it, and without the path empties it.
  LoadParameters(plain, loaded);
  EXPECT_FALSE(loaded.IsCustomPath());
  ZDataNode none(ZString("state"));
  // The bare "#" attribute marks the current form. With it present, a missing "#IR" means an empty
  // path, and the old prefix is not what the test expects to be used.
  none.SetAttribute(ZHashedName("#"), ZVariant("1"));
  LoadParameters(none, loaded);
  EXPECT_TRUE(loaded.Path().IsEmpty());

  // Old documents without the "#" marker use the "parameter" prefix.
  ZDataNode old(ZString("state"));
  old.SetAttribute(ZHashedName("parameterIR"), ZVariant("/old.wav"));
  LoadParameters(old, loaded);
  EXPECT_EQ(Utf8(loaded.Path()), "/old.wav");

  // Only the file list keeps the flag; an empty path is written too.
  ZFileChoiceParameter edit;
  edit.Init(nullptr, ZString("File"), ZString("F"), ZString(), ZString(), ZFileChoiceParameter::kPlainEdit, nullptr);
  edit.SetCustomPath(true);
  ZDataNode editNode(ZString("state"));
  SaveParameters(editNode, edit);
  EXPECT_TRUE(editNode.HasAttribute(ZHashedName("#F")));
  EXPECT_FALSE(editNode.HasAttribute(ZHashedName("#FCustomPath")));
}

TEST_F(ZFileChoiceParameterTest, HostStepsWhileTheEditorSetsPaths) {
  const std::string a = Folder("a", {"1.wav", "2.wav", "3.wav", "4.wav"});
  const std::string b = Folder("b", {"x.wav", "y.wav"});
  ZFileChoiceParameter p;
  InitList(p, a + "/1.wav");
  // Relaxed loads are enough, as the flag only ends the loop and guards no other data; join does
  // the synchronising.
  std::atomic<bool> stop{false};
  std::thread host([&] {
    for (int i = 0; !stop.load(std::memory_order_relaxed); ++i) {
      // Seven positions from 0 to 1 over a list of four or two files. The path may change between
      // any two calls of this loop, so the checks ask only for a position in range and texts that
      // are not empty, never for a certain file.
      p.SetNormalized((i % 7) / 6.0);
      const double n = p.GetNormalized();
      EXPECT_GE(n, 0.0);
      EXPECT_LE(n, 1.0);
      EXPECT_FALSE(p.GetNormalizedText(n).IsEmpty());
      EXPECT_FALSE(p.GetValueText().IsEmpty());
    }
  });
  for (int i = 0; i < 300; ++i) {
    if (i % 2 == 0)
      p.SetPathFromSelection(Text(a), ZString("2.wav"));
    else
      p.SetPathFromSelection(Text(b), ZString("y.wav"));
    p.SetCustomPath(i % 3 == 0);
  }
  stop = true;
  host.join();
  // The last edit, i = 299, sets a path in b, but its order against a running host step is not
  // fixed, so either folder is accepted. The host thread has ended by now, so nothing writes the
  // path during this read.
  const std::string folder = Utf8(ZFile::ExtractFolder(p.Path()));
  EXPECT_TRUE(folder == a || folder == b) << folder;
}

}  // namespace

}  // namespace file_choice_parameter_test
