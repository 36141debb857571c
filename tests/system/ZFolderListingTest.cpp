/*
 * Checks natural-order comparison, extension filters, and the listing, walking and deleting of
 * folder trees against real files. The comparison, filter and item tests need no disk; the others
 * build a small tree under a temporary folder, call ZFile or ZFileFinder on it and compare the
 * results as UTF-8 strings. Steps within a test have an order: parents are made before children,
 * contents before a folder loses its permissions, and checks that rely on a refusal run inside
 * RunWhereModesBind. Finder entries and walk visits are sorted or compared pairwise first, while
 * ZFile::GetFileList is held to its exact natural order.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZString.h"
#include "core/ZStringArray.h"
#include "system/ZFile.h"
#include "system/ZFileFilter.h"
#include "system/ZFileFinder.h"
#include "system/ZFileListItem.h"
#include "system/ZNaturalOrder.h"
#include "system/ZPlatformText.h"
#include "core/ZStringArray.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZUnprivileged.h"

namespace folder_listing_test {

namespace {

// Expected values are written as UTF-8 and cross into ZString only at the call under test; U8
// brings results back for comparison and for readable failure output.
ZString Text(const std::string& utf8) { return zplatform::FromUtf8(utf8); }
std::string U8(const ZString& text) { return zplatform::ToUtf8(text); }

std::vector<std::string> Strings(const ZStringArray& texts) {
  std::vector<std::string> result;
  for (const ZString& text : texts) result.push_back(U8(text));
  return result;
}

// The message of the ZException the call raises; fails the test when none.
std::string MessageOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const ZException& e) {
    // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and so
    // compile only in void functions. The finder and delete errors checked through here all have
    // to carry code 0.
    EXPECT_EQ(e.Code(), 0);
    return U8(e.Message());
  }
  // Reached only when the call returned normally. An exception of another type is not caught here
  // and goes on to gtest, which fails the test.
  ADD_FAILURE() << "no exception";
  return std::string();
}

// A real folder tree per test, with the user's folders pointed into it.
class ZFolderListingTest : public ::testing::Test {
 protected:
  // Runs after the members are constructed, so userFolders_ is already in force when the special
  // folders are reset, and no test starts with folders looked up by an earlier one.
  void SetUp() override {
    ZFile::ResetSpecialFolders();
    root_ = folder_.Root();
  }
  void TearDown() override {
    // TearDown runs before the members are destroyed, so each locked folder has its owner bits
    // back while folder_ still exists. Without them an unprivileged process could not list or
    // remove what is inside.
    for (const std::string& folder : locked_) chmod(folder.c_str(), 0700);
    ZFile::ResetSpecialFolders();
  }

  // Joins with one '/' and normalizes nothing, so an empty name would give the root with a
  // trailing slash rather than an empty path.
  std::string Native(const std::string& name) const { return root_ + "/" + name; }
  ZString Path(const std::string& name) const { return Text(Native(name)); }

  // Folders end in '/', everything else is a file with its name as text.
  void Make(std::initializer_list<const char*> names) const {
    // Entries are made in the order given and mkdir creates one level only, so a parent has to
    // stand before its children: "f/", then "f/sub/", then "f/sub/deep.txt". Names must not be
    // empty, since back() needs a character. A failed ASSERT leaves this function only, not the
    // calling test.
    for (const std::string name : names) {
      if (name.back() == '/')
        ASSERT_EQ(mkdir(Native(name.substr(0, name.size() - 1)).c_str(), 0700), 0) << name;
      else
        std::ofstream(Native(name)) << name;
    }
  }
  // Takes the target first, as symlink does, and stores it unchecked. The target may therefore be
  // missing, or relative, in which case it is resolved from the folder that holds the link.
  void Link(const std::string& target, const std::string& name) const {
    ASSERT_EQ(symlink(target.c_str(), Native(name).c_str()), 0) << name;
  }
  // Call this after the folder's contents exist, as most modes used here would stop them being
  // added. The full path is remembered so that TearDown can restore the folder to 0700.
  void Lock(const std::string& folder, mode_t mode) {
    ASSERT_EQ(chmod(Native(folder).c_str(), mode), 0);
    locked_.push_back(Native(folder));
  }
  // lstat looks at the entry itself, so a dangling link exists and a link to a folder is told
  // apart from that folder. Any lstat failure counts as absent.
  bool Exists(const std::string& name) const {
    struct stat info {};
    return lstat(Native(name).c_str(), &info) == 0;
  }
  // The value includes the file-type bits, so an entry that exists does not give 0; 0 stands for
  // one that could not be examined. A link reports its own mode, not its target's.
  mode_t ModeOf(const std::string& name) const {
    struct stat info {};
    return lstat(Native(name).c_str(), &info) == 0 ? info.st_mode : 0;
  }

  // Every entry of a finder as "name" or "name/" for folders, sorted,
  // with '@' after a link's name.
  static std::vector<std::string> Listing(ZFileFinder& finder) {
    // Uses the finder up: a second call on the same finder would list nothing. Sorting is by byte
    // value because a folder has no promised order on disk, which puts "..b" before ".a" in
    // expected lists. A link to a folder reads "name@/", a link to a file or to nothing "name@".
    std::vector<std::string> names;
    ZFileFinderEntry entry;
    while (finder.Next(entry)) {
      EXPECT_FALSE(entry.nameIsPath);
      EXPECT_FALSE(entry.isSpecialFolder);
      names.push_back(U8(entry.name) + (entry.isLink ? "@" : "") + (entry.isFolder ? "/" : ""));
    }
    EXPECT_FALSE(finder.Next(entry)) << "a finished finder stays finished";
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<std::string> FileList(bool folders, bool files, const std::string& base, const std::string& path,
                                    bool recurse, const ZFileFilterList* filter = nullptr,
                                    ZFileListVisitor* visitor = nullptr) const {
    // An empty base has to reach GetFileList as an empty ZString, because Path("") would give the
    // root folder plus '/', which is a real base. The output array starts empty here; tests that
    // need earlier entries call GetFileList themselves.
    ZStringArray out;
    ZFile::GetFileList(folders, files, base.empty() ? ZString() : Path(base), Path(path), recurse, out, filter,
                       visitor);
    return Strings(out);
  }

  // Declaration order matters: userFolders_ is built from folder_, so folder_ comes first, and
  // being destroyed in reverse order it also outlives userFolders_. root_ stays empty until SetUp
  // fills it.
  testsupport::TempFolder folder_;
  testsupport::ScopedUserFolders userFolders_{folder_};
  std::string root_;

 private:
  std::vector<std::string> locked_;
};

using Names = std::vector<std::string>;

// --- natural order

int Sign(int32_t v) { return (v > 0) - (v < 0); }

// Both texts in every pair of storage kinds: 8-bit literal and UTF-16.
void ExpectAllVariants(const char* a, const char* b, int32_t expected, bool exact) {
  // Texts passed in must be plain ASCII. A byte of 128 or more widens to a different code than the
  // UTF-16 form of the same character, so the six results would no longer agree.
  const std::u16string wa = Text(a).ToU16();
  const std::u16string wb = Text(b).ToU16();
  const int32_t results[] = {CompareNaturalAA(a, b, ZString::kWhole),
                             CompareNaturalAW(a, wb.c_str(), ZString::kWhole),
                             CompareNaturalWA(wa.c_str(), b, ZString::kWhole),
                             CompareNaturalWW(wa.c_str(), wb.c_str(), ZString::kWhole),
                             CompareNatural(ZString(a), ZString(std::u16string_view(wb))),
                             CompareNatural(ZString(std::u16string_view(wa)), ZString(b))};
  for (const int32_t result : results) {
    // Exact mode pins the returned number itself; otherwise only the sign counts, since callers
    // that sort need no more than that.
    if (exact)
      EXPECT_EQ(result, expected) << '"' << a << "\" vs \"" << b << '"';
    else
      EXPECT_EQ(Sign(result), expected) << '"' << a << "\" vs \"" << b << '"';
  }
}

// A sign adds its character code minus '0' as a digit: '-' is 45 - 48 = -3 and '+' is 43 - 48 =
// -5. So "-4" is -3 * 10 + 4 = -26, "1-2" is 100 - 30 + 2 = 72 and equals "72", and "+1" is -49,
// below "-3" at -27. In "a2" against "a10" no blank precedes the digits, so '2' is compared with
// '1' and the longer number comes first.
TEST(ZNaturalOrderTest, OrderTable) {
  const struct {
    const char* a;
    const char* b;
    int32_t sign;
  } cases[] = {
      {"a 2", "a 10", -1},
      {"Track 9", "Track 10", -1},
      // Digits glued to letters compare as characters.
      {"a2", "a10", 1},
      {"file2", "file10", 1},
      {"file 2", "file 10", -1},
      {"2", "10", -1},
      {"abc", "abd", -1},
      {"ABC", "abd", -1},
      {"", "a", -1},
      {"a", "", 1},
      {"", "", 0},
      // Signs count as digits of their own value: -4 is -26, -5 is -25.
      {"-4", "-5", -1},
      {"-5", "4", -1},
      {"1-2", "72", 0},
      {"+1", "-3", -1},
      {"x 007", "x 7", 0},
      {"007", "7", 0},
      {"B", "b", 0},
      {"Song.WAV", "song.wav", 0},
      // One blank or control character after a number is stepped over.
      {"a 1 b", "a 1b", 0},
      {"a 1\tb", "a 1b", 0},
      // After a shared blank numbers compare again; after a number too.
      {"v 1 2", "v 1 10", -1},
      {"10 20", "10 3", 1},
      {"Take 99 b", "Take 100 a", -1},
  };
  for (const auto& c : cases) {
    ExpectAllVariants(c.a, c.b, c.sign, false);
    // Swapping the texts must turn the sign round, otherwise a sort could depend on which of two
    // texts it happens to pass first.
    if (c.sign != 0) ExpectAllVariants(c.b, c.a, -c.sign, false);
  }
}

TEST(ZNaturalOrderTest, ExactResults) {
  // A text that ends after an equal number gives minus the other's next code.
  ExpectAllVariants("10", "10a", -'a', true);
  // The blank that follows the equal numbers is code 32, so the result is -32.
  ExpectAllVariants("10", "10 ", -' ', true);
  // With the longer text first the result is a plain 1 rather than the code of 'a', so the two
  // directions are opposite in sign but not in size.
  ExpectAllVariants("10a", "10", 1, true);
  // Elsewhere the difference of the folded codes.
  ExpectAllVariants("abc", "abE", 'c' - 'e', true);
  // The end of a text counts as code 0 here: 0 - 'y' gives -121.
  ExpectAllVariants("x", "xyz", -'y', true);
}

TEST(ZNaturalOrderTest, AccentsFoldOnlyInUtf16) {
  // Folding drops the accent as well as the case. "Ärger 2" therefore ties with "arger 10" up to
  // the number, and 2 against 10 decides. "été" sorts before "f" only because it is folded; the
  // bare code of 'é' is 233, well above 'f' at 102.
  EXPECT_EQ(CompareNatural(Text("é"), ZString("e")), 0);
  EXPECT_EQ(CompareNatural(Text("Ärger 2"), Text("arger 10")), -1);
  EXPECT_LT(CompareNatural(Text("été"), ZString("f")), 0);
  // An 8-bit byte of 128 or more widens to U+FF80..U+FFFF and never folds.
  EXPECT_EQ(CompareNaturalAA("\xC9", "e", ZString::kWhole), 0xFFC9 - 'e');
  // The byte 0xC9 widens to 0xFFC9 and stays so, while the UTF-16 U+00C9 on the other side folds
  // to 'e'. The same letter in the two storage kinds thus compares unequal, by 65481 - 101 =
  // 65380.
  EXPECT_EQ(CompareNaturalAW("\xC9", u"\u00C9", ZString::kWhole), 0xFFC9 - 'e');
}

TEST(ZNaturalOrderTest, CountLimitsTheComparison) {
  // The count also cuts numbers short: with 2, "123" and "124" are both read as 12 and tie, and
  // with 3 the last digits decide. A count of 0 compares nothing, so even "x" and "y" are equal.
  EXPECT_EQ(CompareNaturalWW(u"abc", u"abd", 2), 0);
  EXPECT_NE(CompareNaturalWW(u"abc", u"abd", 3), 0);
  EXPECT_EQ(CompareNaturalWW(u"123", u"124", 2), 0);
  EXPECT_LT(CompareNaturalWW(u"123", u"124", 3), 0);
  EXPECT_EQ(CompareNaturalAA("x", "y", 0), 0);
}

// Sorting by natural order keeps equal texts in their input order, on the
// stack scratch (1599 texts) and the heap scratch (1600) alike.
TEST(ZNaturalOrderTest, SortIsStableOnBothScratchSizes) {
  // The sizes cover the empty and the tiny arrays, both sides of the change of scratch memory, and
  // one well beyond it. Each value occurs up to three times through i / 3, and the shuffle is
  // seeded with n so that a failing size can be run again with the same input.
  for (const int n : {0, 1, 2, 3, 1599, 1600, 4099}) {
    std::vector<int> numbers(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) numbers[static_cast<size_t>(i)] = i / 3;
    std::mt19937 random(static_cast<unsigned>(n));
    std::shuffle(numbers.begin(), numbers.end(), random);
    ZStringArray texts;
    // Equal values written three ways ("7", "007", "0007") that compare
    // equal; the tag after the blank records the input position.
    for (int i = 0; i < n; ++i) {
      // The number of leading zeros follows the input position, not the value: position 5 holding
      // 7 becomes "Take 007 #5". Equal values can so be told apart by their text although they
      // compare equal.
      const int v = numbers[static_cast<size_t>(i)];
      const std::string zeros(static_cast<size_t>(i % 3), '0');
      texts.Add(Text("Take " + zeros + std::to_string(v) + " #" + std::to_string(i)));
    }
    texts.SortWith([](const ZString& a, const ZString& b) {
      // Compare only the part before " #": the numbers by value.
      const std::string x = U8(a), y = U8(b);
      // The tag must be cut off before comparing. Left in, the position would decide between equal
      // numbers, and the test would pass for an unstable sort too.
      return CompareNatural(Text(x.substr(0, x.find(" #"))), Text(y.substr(0, y.find(" #"))));
    });
    ASSERT_EQ(texts.Count(), n);
    int lastValue = -1;
    int lastPosition = -1;
    for (const ZString& text : texts) {
      const std::string s = U8(text);
      // "Take " is 5 characters long. For "Take 007 #5" the " #" stands at 8, so 3 characters
      // "007" are read as 7, and what follows '#' gives position 5.
      const int value = std::stoi(s.substr(5, s.find(" #") - 5));
      const int position = std::stoi(s.substr(s.find('#') + 1));
      ASSERT_GE(value, lastValue) << n;
      // Positions must rise strictly within one value; a repeated position would mean that a text
      // was duplicated.
      if (value == lastValue) {
        ASSERT_GT(position, lastPosition) << "stable, n = " << n;
      }
      lastValue = value;
      lastPosition = position;
    }
  }
}

TEST(ZNaturalOrderTest, SortOfFileNames) {
  ZStringArray texts;
  for (const char* name : {"Track 10.wav", "track 9.wav", "Track 1.wav", "x 7", "x 007", "B", "a", "Éclair", "d"})
    texts.Add(Text(name));
  // "x 7" and "x 007" compare equal, so they keep the order in which they were added. "Éclair"
  // lands between "d" and "Track" because it is compared as "eclair".
  texts.SortWith(CompareNatural);
  EXPECT_EQ(Strings(texts),
            (Names{"a", "B", "d", "Éclair", "Track 1.wav", "track 9.wav", "Track 10.wav", "x 7", "x 007"}));
}

TEST(ZNaturalOrderTest, FindSortedIgnoresCaseAndAccents) {
  ZStringArray texts;
  for (const char* name : {"aif", "Flac", "mp3", "wav"}) texts.Add(ZString(name));
  // The array has to be sorted in natural order already, and both indexes are inclusive. The
  // result is the index in the whole array, or -1 when nothing matches.
  EXPECT_EQ(texts.FindSorted(0, 3, ZString("aif")), 0);
  EXPECT_EQ(texts.FindSorted(0, 3, ZString("FLAC")), 1);
  EXPECT_EQ(texts.FindSorted(0, 3, Text("flác")), 1);
  EXPECT_EQ(texts.FindSorted(0, 3, ZString("WAV")), 3);
  EXPECT_EQ(texts.FindSorted(0, 3, ZString("ogg")), -1);
  EXPECT_EQ(texts.FindSorted(0, 3, ZString("")), -1);
  // Only between the two indexes.
  EXPECT_EQ(texts.FindSorted(1, 2, ZString("wav")), -1);
  // A first index above the last is an empty range and finds nothing, which is also how an empty
  // array is searched, with 0 and -1. Indexes outside the array are limited to it, so -5 to 99
  // searches all four texts.
  EXPECT_EQ(texts.FindSorted(2, 1, ZString("mp3")), -1);
  EXPECT_EQ(texts.FindSorted(-5, 99, ZString("mp3")), 2);
  ZStringArray none;
  EXPECT_EQ(none.FindSorted(0, -1, ZString("x")), -1);
}

// --- file-type filters

TEST(ZFileFilterTest, FrameworkListsHoldOneSortedFilterEach) {
  const struct {
    const ZFileFilterList& list;
    const char* name;
    Names patterns;
  } lists[] = {
      {AudioFileFilterList(), "Audio files", {"aif", "aiff", "flac", "mp3", "rf64", "wav", "zaf"}},
      {ImageFileFilterList(), "Image files", {"jpeg", "jpg", "png", "tga", "zimg"}},
      {TextFileFilterList(), "Text files", {"doc", "pdf", "rtf", "txt"}},
  };
  for (const auto& entry : lists) {
    ASSERT_EQ(entry.list.Count(), 1);
    EXPECT_EQ(U8(entry.list.At(0).Name()), entry.name);
    EXPECT_EQ(Strings(entry.list.At(0).Patterns()), entry.patterns);
  }
  // Two calls return the same object, not a list built afresh for each caller.
  EXPECT_EQ(&AudioFileFilterList(), &AudioFileFilterList());
}

TEST(ZFileFilterTest, MatchesByExtension) {
  // What counts is the text after the last dot of the last path part. "archive.tar.gz" is judged
  // by "gz", the dot in "wav.d/file" belongs to a folder and is ignored, and ".wav" has the
  // extension "wav" although nothing stands before the dot.
  const struct {
    const char* text;
    bool audio, image, text_;
  } cases[] = {
      {"Song.WAV", true, false, false},
      {"/music/b.flac", true, false, false},
      {"x/archive.tar.gz", false, false, false},
      {"picture.JPEG", false, true, false},
      {"notes.txt", false, false, true},
      {"readme", false, false, false},
      {"name.", false, false, false},
      {"x/.wav", true, false, false},
      {"wav.d/file", false, false, false},
      {"café.Pdf", false, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AudioFileFilterList().Matches(Text(c.text)), c.audio) << c.text;
    EXPECT_EQ(ImageFileFilterList().Matches(Text(c.text)), c.image) << c.text;
    EXPECT_EQ(TextFileFilterList().Matches(Text(c.text)), c.text_) << c.text;
  }
}

TEST(ZFileFilterTest, PatternLists) {
  ZFileFilterList list;
  EXPECT_FALSE(list.Matches(ZString("a.wav"))) << "an empty list accepts nothing";
  // The text is split at ';' into "preset", "Z", "" and "bank"; the empty piece after the final
  // ';' is dropped, while the one in the middle is kept and has a meaning of its own.
  list.Add(ZString("Presets"), ZString("preset;Z;;bank;"));
  ASSERT_EQ(list.Count(), 1);
  // Empty fields stay (the last one goes), sorted ignoring case.
  EXPECT_EQ(Strings(list.At(0).Patterns()), (Names{"", "bank", "preset", "Z"}));
  EXPECT_TRUE(list.Matches(ZString("x.z")));
  EXPECT_TRUE(list.Matches(ZString("x.BANK")));
  EXPECT_FALSE(list.Matches(ZString("x.wav")));
  // The empty pattern takes names without extension.
  EXPECT_TRUE(list.Matches(ZString("noext")));

  list.Add(ZString("Audio"), ZString("wav"));
  // One matching filter is enough: "wav" comes from the second filter, while the first still
  // refuses it.
  EXPECT_TRUE(list.Matches(ZString("x.wav")));
  EXPECT_EQ(list.Count(), 2);

  list.Clear(false, true);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.Matches(ZString("x.wav")));
}

TEST(ZFileFilterTest, FilterWithoutPatternsAcceptsEverything) {
  ZFileFilterList list;
  // No patterns at all differs from one empty pattern. This filter accepts any name, whereas the
  // empty pattern accepts only names without an extension, and a list without filters accepts
  // none.
  list.Add(ZString("All files"), ZString());
  EXPECT_TRUE(list.At(0).Patterns().IsEmpty());
  EXPECT_TRUE(list.Matches(ZString("anything.xyz")));
  EXPECT_TRUE(list.Matches(ZString("noext")));
  EXPECT_TRUE(list.Matches(ZString()));
}

TEST(ZFileFilterTest, ClearCanForgetWithoutDeleting) {
  ZFileFilterList list;
  list.Add(ZString("One"), ZString("a"));
  list.Add(ZString("Two"), ZString("b"));
  list.Add(ZString("Three"), ZString("c"));
  // The addresses are taken before Clear, as the list can no longer reach the filters afterwards.
  const ZFileFilter* kept[] = {&list.At(0), &list.At(1), &list.At(2)};
  list.Clear(true, false);
  EXPECT_EQ(list.Count(), 0);
  // Still alive and whole: the list only dropped its pointers.
  EXPECT_EQ(U8(kept[2]->Name()), "Three");
  // With false as its second argument Clear leaves the filters to the caller, who has to delete
  // them. The list itself stays usable, as the next Add shows.
  for (const ZFileFilter* filter : kept) delete filter;
  list.Add(ZString("Four"), ZString("d"));
  EXPECT_TRUE(list.Matches(ZString("x.d")));
}

// --- the finder

TEST_F(ZFolderListingTest, FinderListsEveryEntryButDotAndDotDot) {
  // Only the exact names "." and ".." are left out, so ".a" and "..b" must appear. "deep.txt" must
  // not, because a finder does not go into subfolders. Whether a link counts as a folder follows
  // its target, and a dangling link counts as a file.
  Make({"f/", "f/.a", "f/..b", "f/song.wav", "f/sub/", "f/sub/deep.txt", "outside/"});
  Link(Native("outside"), "f/to-folder");
  Link(Native("f/song.wav"), "f/to-file");
  Link(Native("missing"), "f/dangling");
  ZFileFinder finder(Path("f"), true, true, nullptr);
  EXPECT_EQ(Listing(finder),
            (Names{"..b", ".a", "dangling@", "song.wav", "sub/", "to-file@", "to-folder@/"}));
}

TEST_F(ZFolderListingTest, FinderFoldersOrFilesOnly) {
  Make({"f/", "f/a.txt", "f/sub/"});
  ZFileFinder folders(Path("f"), true, false, nullptr);
  EXPECT_EQ(Listing(folders), (Names{"sub/"}));
  ZFileFinder files(Path("f"), false, true, nullptr);
  EXPECT_EQ(Listing(files), (Names{"a.txt"}));
  // Asking for neither kind is allowed and simply ends at once.
  ZFileFinder nothing(Path("f"), false, false, nullptr);
  EXPECT_EQ(Listing(nothing), Names{});
}

TEST_F(ZFolderListingTest, FinderFilterAppliesToFilesOnly) {
  Make({"f/", "f/a.WAV", "f/b.flac", "f/c.txt", "f/d.txt/", "f/noext"});
  // "d.txt/" stays although its extension is not an audio one, because filters are not applied to
  // folders. That lets a caller still reach audio files further down.
  ZFileFinder finder(Path("f"), true, true, &AudioFileFilterList());
  EXPECT_EQ(Listing(finder), (Names{"a.WAV", "b.flac", "d.txt/"}));
}

TEST_F(ZFolderListingTest, FinderOnAnEmptyFolderEndsAtOnce) {
  Make({"empty/"});
  ZFileFinder finder(Path("empty"), true, true, nullptr);
  ZFileFinderEntry entry;
  EXPECT_FALSE(finder.Next(entry));
  EXPECT_FALSE(finder.Next(entry));
}

TEST_F(ZFolderListingTest, FinderOnAPathThatIsNoFolderRaises) {
  Make({"file.txt"});
  // The constructor itself raises, before any call to Next, so the finder is created inside the
  // lambda.
  EXPECT_EQ(MessageOf([&] { ZFileFinder finder(Path("missing/x"), true, true, nullptr); }),
            "Could not access path \"" + Native("missing/x") + "\" to get file list. " + std::strerror(ENOENT));
  // A file: nothing failed, so no system text follows.
  EXPECT_EQ(MessageOf([&] { ZFileFinder finder(Path("file.txt"), true, true, nullptr); }),
            "Could not access path \"" + Native("file.txt") + "\" to get file list.");
}

// A super-user, whom no mode refuses, lists unprivileged here and below.
TEST_F(ZFolderListingTest, FinderWithoutAccessGivesNothing) {
  Make({"f/", "f/a.txt"});
  // 0300 keeps write and search but takes away read: the folder can be entered, but its names
  // cannot be listed. Unlike a missing path this raises nothing and looks like an empty folder.
  Lock("f", 0300);
  testsupport::RunWhereModesBind(folder_.Root(), [&] {
    ZFileFinder finder(Path("f"), true, true, nullptr);
    EXPECT_EQ(Listing(finder), Names{});
  });
}

TEST_F(ZFolderListingTest, FinderOnTheEmptyPathGivesTheRootThenThePlaces) {
  // The empty path does not stand for the current folder. The root comes first as an ordinary
  // entry, then the user's folders, whose names are full paths and which are marked special; the
  // order is part of what is checked.
  ZFileFinder finder(ZString(), true, true, nullptr);
  ZFileFinderEntry entry;
  ASSERT_TRUE(finder.Next(entry));
  EXPECT_EQ(U8(entry.name), "/");
  EXPECT_TRUE(entry.isFolder);
  EXPECT_FALSE(entry.nameIsPath);
  EXPECT_FALSE(entry.isSpecialFolder);
  for (const std::string& place : {Native("home"), Native("home/Desktop"), Native("home/Documents"),
                                   Native("home/Downloads")}) {
    ASSERT_TRUE(finder.Next(entry)) << place;
    EXPECT_EQ(U8(entry.name), place);
    EXPECT_TRUE(entry.isFolder);
    EXPECT_TRUE(entry.nameIsPath);
    EXPECT_TRUE(entry.isSpecialFolder);
    const ZFileListItem item(entry);
    EXPECT_EQ(U8(item.path), place);
    // The item shows only the last part of a place, such as "Desktop", while its path keeps the
    // full text needed to open it.
    EXPECT_EQ(U8(item.displayName), place.substr(place.rfind('/') + 1));
    EXPECT_TRUE(item.isFolder && item.nameIsPath && item.isSpecialFolder);
  }
  EXPECT_FALSE(finder.Next(entry));
  EXPECT_FALSE(finder.Next(entry));

  // Root and places are all folders, so a finder that wants only files has nothing to give here.
  ZFileFinder noFolders(ZString(), false, true, nullptr);
  EXPECT_FALSE(noFolders.Next(entry));
}

// --- file-list items

class CountedObject : public ZFileListItemObject {
 public:
  // Counts through a reference so that the number can be read after the object is gone. The
  // counter must outlive the object.
  explicit CountedObject(int& deletions) : deletions_(deletions) {}
  ~CountedObject() override { ++deletions_; }

 private:
  int& deletions_;
};

TEST(ZFileListItemTest, ItemFromAnEntryAndItsObject) {
  ZFileFinderEntry entry;
  entry.name = ZString("song.wav");
  int deletions = 0;
  {
    // The inner block ends the item's life before the count is checked, since an owned object is
    // deleted by the item's destructor.
    ZFileListItem item(entry);
    EXPECT_EQ(U8(item.path), "song.wav");
    EXPECT_EQ(U8(item.displayName), "song.wav");
    EXPECT_FALSE(item.isFolder || item.nameIsPath || item.isSpecialFolder);
    EXPECT_EQ(item.kind, 0);
    EXPECT_EQ(item.object, nullptr);
    EXPECT_EQ(item.number, 0);
    item.kind = ZFileListItem::kOwnsObject;
    item.object = new CountedObject(deletions);
  }
  EXPECT_EQ(deletions, 1);
  // Lives on the stack, so an item that deleted it would corrupt memory, not just miscount. Its
  // own destructor runs after the last check, while deletions still exists because it was declared
  // earlier.
  CountedObject borrowed(deletions);
  {
    ZFileListItem item(entry);
    item.kind = 1;
    item.object = &borrowed;
  }
  EXPECT_EQ(deletions, 1) << "only kind 2 owns its object";
}

// --- file lists

TEST_F(ZFolderListingTest, FileListRelativeToTheBaseInNaturalOrder) {
  Make({"a/", "a/b/", "a/b/x 10.txt", "a/b/x 9.txt", "a/b/x 007.txt", "a/b/sub/", "a/b/sub/y.wav", "a/b/Z.txt"});
  // Names are cut at the base, not at the listed folder: with base "a" and path "a/b" each one
  // starts with "b/". The numbers give 7, 9, 10, and "Z.txt" comes last because it is compared as
  // "z".
  EXPECT_EQ(FileList(false, true, "a", "a/b", false), (Names{"b/x 007.txt", "b/x 9.txt", "b/x 10.txt", "b/Z.txt"}));
  EXPECT_EQ(FileList(true, true, "a", "a/b", false),
            (Names{"b/sub", "b/x 007.txt", "b/x 9.txt", "b/x 10.txt", "b/Z.txt"}));
  EXPECT_EQ(FileList(true, false, "a", "a/b", true), (Names{"b/sub"}));
  // Subfolders are searched although folders themselves are not wanted in the result. Sorting
  // works on the whole relative path, so "b/sub/y.wav" comes before "b/x 007.txt".
  EXPECT_EQ(FileList(false, true, "a", "a/b", true),
            (Names{"b/sub/y.wav", "b/x 007.txt", "b/x 9.txt", "b/x 10.txt", "b/Z.txt"}));
  // The base itself: entries are bare names.
  EXPECT_EQ(FileList(false, true, "a/b", "a/b", false), (Names{"x 007.txt", "x 9.txt", "x 10.txt", "Z.txt"}));
}

TEST_F(ZFolderListingTest, FileListWithoutBaseGivesFullPaths) {
  Make({"a/", "a/b/", "a/b/x.txt", "a/b/sub/", "a/b/sub/y.wav"});
  const std::string b = Native("a/b");
  EXPECT_EQ(FileList(true, true, "", "a/b", true), (Names{b + "/sub", b + "/sub/y.wav", b + "/x.txt"}));
  // The path is brought into normal form first.
  ZStringArray out;
  // The trailing slash must not survive, or the result would hold "b//x.txt".
  ZFile::GetFileList(false, true, ZString(), Text(b + "/"), false, out, nullptr, nullptr);
  EXPECT_EQ(Strings(out), (Names{b + "/x.txt"}));
}

TEST_F(ZFolderListingTest, FileListWithFilterAndExistingEntries) {
  Make({"f/", "f/track 2.wav", "f/track 10.WAV", "f/cover.png", "f/sub/", "f/sub/take 1.flac", "f/sub/notes.txt"});
  ZStringArray out;
  // This entry does not exist on disk. It stays and is sorted in between 2 and 10, which shows
  // that the array is treated as plain text and that the filter is not applied to earlier entries.
  out.Add(ZString("track 5.wav"));
  ZFile::GetFileList(false, true, Path("f"), Path("f"), true, out, &AudioFileFilterList(), nullptr);
  // Appended, not cleared, and the whole array sorted.
  EXPECT_EQ(Strings(out), (Names{"sub/take 1.flac", "track 2.wav", "track 5.wav", "track 10.WAV"}));
}

TEST_F(ZFolderListingTest, FileListOfAFileOrAMissingPath) {
  Make({"a/", "a/b/", "a/b/x.txt"});
  // A path that names a file gives that file alone, if files are wanted and the filter accepts it.
  // A missing path leaves the result empty and raises nothing, unlike the finder's constructor.
  EXPECT_EQ(FileList(false, true, "a", "a/b/x.txt", false), (Names{"b/x.txt"}));
  EXPECT_EQ(FileList(false, true, "", "a/b/x.txt", true), (Names{Native("a/b/x.txt")}));
  EXPECT_EQ(FileList(true, false, "a", "a/b/x.txt", false), Names{});
  EXPECT_EQ(FileList(false, true, "a", "a/b/x.txt", false, &AudioFileFilterList()), Names{});
  EXPECT_EQ(FileList(false, true, "a", "a/b/x.txt", false, &TextFileFilterList()), (Names{"b/x.txt"}));
  EXPECT_EQ(FileList(true, true, "a", "a/missing", true), Names{});
}

TEST_F(ZFolderListingTest, FileListSkipsWhatItCannotRead) {
  Make({"f/", "f/a.txt", "f/closed/", "f/closed/hidden.txt", "f/open/", "f/open/b.txt"});
  Lock("f/closed", 0);
  testsupport::RunWhereModesBind(folder_.Root(), [&] {
    // "closed" itself is listed, since its name is read from "f"; only its contents are left out,
    // and the listing goes on with "open".
    EXPECT_EQ(FileList(true, true, "f", "f", true), (Names{"a.txt", "closed", "open", "open/b.txt"}));
  });
}

TEST_F(ZFolderListingTest, FileListFollowsLinksButEndsLinkLoops) {
  Make({"f/", "f/a.txt", "f/sub/", "f/sub/b.txt", "shared/", "shared/c.txt"});
  // Points back to a folder that is already being listed. The link appears as "sub/loop" but is
  // not entered again, which is what ends the recursion, while "shared" leads somewhere new and is
  // listed through the link's name.
  Link(Native("f"), "f/sub/loop");
  Link(Native("shared"), "f/shared");
  EXPECT_EQ(FileList(true, true, "f", "f", true),
            (Names{"a.txt", "shared", "shared/c.txt", "sub", "sub/b.txt", "sub/loop"}));
}

class SkippingVisitor : public ZFileListVisitor {
 public:
  // Records the path before answering, so refused folders are in visited as well. Returning false
  // keeps the lister out of that folder.
  bool EnterFolder(const ZString& path) override {
    visited.push_back(U8(path));
    return U8(ZFile::ExtractFileName(path)) != "skip";
  }
  std::vector<std::string> visited;
};

TEST_F(ZFolderListingTest, FileListVisitorSkipsFolders) {
  Make({"f/", "f/a.txt", "f/skip/", "f/skip/b.txt", "f/keep/", "f/keep/c.txt", "f/keep/skip/", "f/keep/skip/d"});
  SkippingVisitor visitor;
  // A refused folder is still listed by name; only what lies inside it is missing. The starting
  // folder is asked about too, and the visitor gets full paths even though the results are
  // relative to the base.
  EXPECT_EQ(FileList(true, true, "f", "f", true, nullptr, &visitor),
            (Names{"a.txt", "keep", "keep/c.txt", "keep/skip", "skip"}));
  std::sort(visitor.visited.begin(), visitor.visited.end());
  EXPECT_EQ(visitor.visited, (Names{Native("f"), Native("f/keep"), Native("f/keep/skip"), Native("f/skip")}));
}

// --- walking and deleting trees

struct Visit {
  std::string path;
  bool isFolder;
};

// The walk hands its context through as an integer, here the address of the caller's vector, which
// has to stay alive until WalkTree returns.
void RecordVisit(const ZString& path, int64_t context, bool isFolder) {
  reinterpret_cast<std::vector<Visit>*>(context)->push_back({U8(path), isFolder});
}

TEST_F(ZFolderListingTest, WalkVisitsDeepestEntriesFirst) {
  Make({"t/", "t/a/", "t/a/b/", "t/a/b/deep.txt", "t/a/mid.txt", "t/top.txt", "outside/", "outside/o.txt"});
  Link(Native("outside"), "t/a/link");
  for (const bool skipRoot : {false, true}) {
    std::vector<Visit> visits;
    ZFile::WalkTree(Path("t"), RecordVisit, reinterpret_cast<int64_t>(&visits), skipRoot);
    // Every entry once; a folder after everything inside it; the link as a
    // file and nothing behind it.
    std::vector<std::string> seen;
    for (size_t i = 0; i < visits.size(); ++i) {
      seen.push_back(visits[i].path.substr(root_.size() + 1) + (visits[i].isFolder ? "/" : ""));
      // rfind with position 0 is a starts-with test, so no later visit may lie below an earlier
      // one. The added '/' keeps a folder "t/a" from matching a neighbour such as "t/ab".
      for (size_t j = i + 1; j < visits.size(); ++j)
        EXPECT_NE(visits[j].path.rfind(visits[i].path + "/", 0), 0u) << visits[j].path << " after its folder";
    }
    if (!skipRoot) {
      ASSERT_FALSE(visits.empty());
      EXPECT_EQ(visits.back().path, Native("t"));
    }
    std::sort(seen.begin(), seen.end());
    Names expected{"t/a/", "t/a/b/", "t/a/b/deep.txt", "t/a/link", "t/a/mid.txt", "t/top.txt"};
    // "t/" sorts before every other name, so inserting it at the front keeps the expected list
    // sorted. With skipRoot the walk reports all the rest and leaves the starting folder out.
    if (!skipRoot) expected.insert(expected.begin(), "t/");
    EXPECT_EQ(seen, expected) << "skipRoot " << skipRoot;
  }
}

TEST_F(ZFolderListingTest, WalkOfAFileOrALinkVisitsItAlone) {
  Make({"f.txt", "dir/", "dir/inner.txt"});
  Link(Native("dir"), "link");
  for (const char* name : {"f.txt", "link", "missing"}) {
    std::vector<Visit> visits;
    // A link given as the start is not followed, so "dir/inner.txt" is not visited. A missing path
    // is still reported once, as a file, which leaves it to the callback to find out that nothing
    // is there.
    ZFile::WalkTree(Path(name), RecordVisit, reinterpret_cast<int64_t>(&visits), false);
    ASSERT_EQ(visits.size(), 1u) << name;
    EXPECT_EQ(visits[0].path, Native(name));
    EXPECT_FALSE(visits[0].isFolder);
  }
  // The empty path names no folder: it never stands for the places.
  std::vector<Visit> visits;
  ZFile::WalkTree(ZString(), RecordVisit, reinterpret_cast<int64_t>(&visits), false);
  ASSERT_EQ(visits.size(), 1u);
  EXPECT_EQ(visits[0].path, "");
  EXPECT_FALSE(visits[0].isFolder);
}

TEST_F(ZFolderListingTest, DeleteTreeRemovesEverythingBelowAndTheFolder) {
  Make({"t/", "t/a/", "t/a/b/", "t/a/b/deep.txt", "t/a/.hidden", "t/top.txt", "t/empty/", "keep.txt"});
  // A read-only file does not stop its deletion: removing an entry needs write permission on the
  // folder that holds it, not on the file.
  chmod(Native("t/top.txt").c_str(), 0400);
  ZFile::DeleteTree(Path("t"));
  EXPECT_FALSE(Exists("t"));
  EXPECT_TRUE(Exists("keep.txt"));
}

TEST_F(ZFolderListingTest, DeleteTreeOfAFile) {
  Make({"f.txt", "g.txt"});
  ZFile::DeleteTree(Path("f.txt"));
  EXPECT_FALSE(Exists("f.txt"));
  EXPECT_TRUE(Exists("g.txt"));
}

TEST_F(ZFolderListingTest, DeleteTreeLeavesLinkTargetsOutsideAlone) {
  Make({"outside/", "outside/precious.txt", "outside/nested/", "outside/nested/n.txt", "t/", "t/own.txt", "t/sub/"});
  chmod(Native("outside/precious.txt").c_str(), 0444);
  // Modes are recorded because chmod follows links: a deletion that changed permissions on its way
  // could alter the target while leaving it in place.
  const mode_t folderMode = ModeOf("outside");
  const mode_t fileMode = ModeOf("outside/precious.txt");
  Link(Native("outside"), "t/to-folder");
  Link(Native("outside/precious.txt"), "t/sub/to-file");
  // Resolved from "t", so it leads to "outside/nested". It and the dangling link below must be
  // removed as links, since "t" can be deleted only once it is empty.
  Link("../outside/nested", "t/relative");
  Link(Native("nowhere"), "t/dangling");
  ZFile::DeleteTree(Path("t"));
  EXPECT_FALSE(Exists("t"));
  for (const char* name : {"outside", "outside/precious.txt", "outside/nested", "outside/nested/n.txt"})
    EXPECT_TRUE(Exists(name)) << name;
  EXPECT_EQ(ModeOf("outside"), folderMode);
  EXPECT_EQ(ModeOf("outside/precious.txt"), fileMode);
  std::ifstream in(Native("outside/precious.txt"));
  std::string contents;
  std::getline(in, contents);
  // Make wrote each file's own name into it, so this shows that the target was neither emptied nor
  // replaced.
  EXPECT_EQ(contents, "outside/precious.txt");
}

TEST_F(ZFolderListingTest, DeleteTreeOfALinkRemovesOnlyTheLink) {
  Make({"outside/", "outside/o.txt"});
  Link(Native("outside"), "link");
  ZFile::DeleteTree(Path("link"));
  // Exists does not follow links, so false means that the link itself is gone and not merely its
  // target.
  EXPECT_FALSE(Exists("link"));
  EXPECT_TRUE(Exists("outside/o.txt"));
}

TEST_F(ZFolderListingTest, DeleteTreeFailures) {
  EXPECT_EQ(MessageOf([&] { ZFile::DeleteTree(Path("missing")); }),
            "Could not delete file \"" + Native("missing") + "\". " + std::strerror(ENOENT));
  // An empty path fails just like a missing file and does not fall back to the current folder or
  // the root.
  EXPECT_EQ(MessageOf([&] { ZFile::DeleteTree(ZString()); }),
            std::string("Could not delete file \"\". ") + std::strerror(ENOENT));
}

TEST_F(ZFolderListingTest, DeleteTreeStopsAtTheFirstFailure) {
  Make({"t/", "t/locked/", "t/locked/stuck.txt"});
  // 0500 allows listing and entering but not removing: "stuck.txt" is found, then its deletion is
  // refused with EACCES. Contents go before their folder, so the message names the file, and both
  // parents are left standing.
  Lock("t/locked", 0500);
  testsupport::RunWhereModesBind(folder_.Root(), [&] {
    EXPECT_EQ(MessageOf([&] { ZFile::DeleteTree(Path("t")); }),
              "Could not delete file \"" + Native("t/locked/stuck.txt") + "\". " + std::strerror(EACCES));
  });
  EXPECT_TRUE(Exists("t/locked/stuck.txt"));
  EXPECT_TRUE(Exists("t"));
}

}  // namespace

}  // namespace folder_listing_test
