/*
 * Runs ZFile's file system and process calls against real files in a temporary folder: queries,
 * file times, creating, deleting and renaming, starting programs, and passing documents, web and
 * mail addresses to the desktop's opener. Tests name an entry through Native for POSIX calls and
 * through Path for ZFile, so that one side can check the other. Failures are caught by MessageOf
 * and compared as text, often with the system's own error text added by WithSystemText. What
 * reaches the opener is collected in gOpened, which is emptied before each test.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/ZDateTime.h"
#include "core/ZException.h"
#include "core/ZString.h"
#include "core/ZStringArray.h"
#include "system/ZFile.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZUnprivileged.h"

namespace file_ops_test {

namespace {

ZString Text(const std::string& utf8) { return zplatform::FromUtf8(utf8); }
std::string U8(const ZString& text) { return zplatform::ToUtf8(text); }

// Holds the targets in the order they were opened. It is global because RecordOpened is a free
// function and has no fixture to write to.
std::vector<std::string> gOpened;
void RecordOpened(const ZString& target) { gOpened.push_back(U8(target)); }

// A fresh folder per test with the user's folders pointed into it, so that
// nothing here reaches a real user's files; the desktop's opener is
// replaced by a recorder, so that no test ever starts a browser.
class ZFileOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gOpened.clear();
    ZFile::SetOpenerObserver(RecordOpened);
  }
  void TearDown() override { ZFile::SetOpenerObserver(nullptr); }

  std::string Native(const std::string& name) const { return folder_.Path(name); }
  ZString Path(const std::string& name) const { return Text(Native(name)); }

  // The folder in the name must exist already: an ofstream makes none, and its failure is not
  // reported here.
  void WriteFile(const std::string& name, const std::string& contents) const {
    std::ofstream(Native(name), std::ios::binary) << contents;
  }
  // A missing file reads as an empty string, so comparing with a non-empty text also proves that
  // the file is there.
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(Native(name), std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
  }
  // The names in a folder of the tree, the user folders' own left out.
  std::set<std::string> Entries(const std::string& folder) const {
    std::set<std::string> names;
    DIR* dir = opendir(Native(folder).c_str());
    // A folder that cannot be opened gives the same empty set as an empty one.
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      // "home" is dropped only when the root itself is listed, which is asked for with an empty
      // name; deeper down it would be reported.
      if (name != "." && name != ".." && (!folder.empty() || name != "home")) names.insert(name);
    }
    closedir(dir);
    return names;
  }

  testsupport::TempFolder folder_;
  testsupport::ScopedUserFolders userFolders_{folder_};
  const std::string root_ = folder_.Root();
};

// The message of the ZException the call raises; fails the test when none.
std::string MessageOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const ZException& e) {
    // The code is expected to be 0 even where the system gave an error number: the cause is
    // carried by the message text alone.
    EXPECT_EQ(e.Code(), 0);
    return U8(e.Message());
  }
  // The empty string returned after this also fails the caller's own comparison, which shows which
  // call did not raise.
  ADD_FAILURE() << "no exception";
  return std::string();
}

// The system's wording differs between C libraries, so it is asked for at run time instead of
// being written into the tests.
std::string WithSystemText(const std::string& message, int error) { return message + " " + std::strerror(error); }

// --- queries

TEST_F(ZFileOpsTest, ExistenceOfFilesFoldersAndLinks) {
  WriteFile("file", "x");
  ASSERT_EQ(mkdir(Native("folder").c_str(), 0777), 0);
  ASSERT_EQ(symlink(Native("folder").c_str(), Native("to-folder").c_str()), 0);
  ASSERT_EQ(symlink(Native("gone").c_str(), Native("dangling").c_str()), 0);
  // "to-folder" counts as a folder because the link is followed. "file/below" runs through a plain
  // file, which must read as absent and not as an error.
  const struct {
    const char* name;
    bool exists;
    bool directory;
  } cases[] = {
      {"file", true, false},      {"folder", true, true},    {"to-folder", true, true},
      {"dangling", true, false},  // the name is taken even though it leads nowhere
      {"gone", false, false},     {"file/below", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZFile::FileExists(Path(c.name)), c.exists) << c.name;
    EXPECT_EQ(ZFile::DirectoryExists(Path(c.name)), c.directory) << c.name;
    EXPECT_EQ(ZFile::DirectoryAvailable(Path(c.name)), c.directory) << c.name;
  }
  // An empty path counts as an existing folder, although the system's own calls refuse an empty
  // name. Callers depend on this answer, so it needs its own case.
  EXPECT_TRUE(ZFile::FileExists(ZString()));
  EXPECT_TRUE(ZFile::DirectoryExists(ZString()));
  EXPECT_TRUE(ZFile::DirectoryAvailable(ZString()));
  EXPECT_TRUE(ZFile::DirectoryExists(ZString("/")));
}

TEST_F(ZFileOpsTest, PathWithANulCharacterIsNeverCutShort) {
  WriteFile("a", "keep");
  // Builds "a", a NUL and "b" as one text whose length is kept by the view. A system call handed
  // it as a C string would stop at the NUL and see "a", which exists, so a path cut short would
  // make Delete remove the wrong file.
  const std::u16string withNul = Path("a").ToU16() + u'\0' + u"b";
  const ZString path{std::u16string_view(withNul)};
  EXPECT_FALSE(ZFile::FileExists(path));
  EXPECT_FALSE(ZFile::DirectoryExists(path));
  // rfind with position 0 tests for a beginning. The rest of the message, with the odd path and
  // its cause, is left open.
  EXPECT_EQ(MessageOf([&] { ZFile::Delete(path); }).rfind("Could not delete file \"", 0), 0u);
  EXPECT_EQ(ReadFile("a"), "keep");
}

TEST_F(ZFileOpsTest, HiddenEntries) {
  WriteFile("visible", "");
  WriteFile(".git", "");
  const ZString folder = Text(root_);
  EXPECT_TRUE(ZFile::IsHiddenEntry(folder, ZString(".git")));
  EXPECT_TRUE(ZFile::IsHiddenEntry(folder, ZString("")));
  EXPECT_FALSE(ZFile::IsHiddenEntry(folder, ZString("visible")));
  EXPECT_TRUE(ZFile::IsHiddenEntry(folder, ZString("gone")));  // cannot be looked at
  // A dotted name is not enough by itself: with the folder text "x" even ".git" is not hidden. An
  // empty name is hidden in root_ but not when the folder text is empty too.
  EXPECT_FALSE(ZFile::IsHiddenEntry(ZString("x"), ZString(".git")));
  EXPECT_FALSE(ZFile::IsHiddenEntry(ZString(""), ZString("")));
  // The root is a real folder here.
  EXPECT_TRUE(ZFile::IsHiddenEntry(ZString("/"), ZString(".hidden")));
  // This needs a real /tmp, since an entry that cannot be looked at counts as hidden.
  EXPECT_FALSE(ZFile::IsHiddenEntry(ZString("/"), ZString("tmp")));
}

TEST_F(ZFileOpsTest, DrivesAreTheOneRoot) {
  ZStringArray drives;
  // The entry put in beforehand shows that GetDrives appends to the list and does not clear it.
  drives.Add(ZString("kept"));
  ZFile::GetDrives(drives);
  ASSERT_EQ(drives.Count(), 2);
  EXPECT_EQ(drives[0].ToU16(), u"kept");
  EXPECT_EQ(drives[1].ToU16(), u"/");
}

// --- file times

time_t Utc(int year, int month, int day, int hour, int minute, int second) {
  // tm counts years from 1900 and months from 0, so March 2021 is stored as 121 and 2. timegm
  // reads the fields as UTC, where mktime would apply the zone of the machine and make the result
  // depend on it.
  tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  return timegm(&fields);
}

void ExpectRecord(const ZDateTime& r, int year, int month, int day, int hour, int minute, int second) {
  EXPECT_EQ(r.year, year);
  EXPECT_EQ(r.month, month);
  EXPECT_EQ(r.day, day);
  EXPECT_EQ(r.hour, hour);
  EXPECT_EQ(r.minute, minute);
  EXPECT_EQ(r.second, second);
  // Holds for each record checked here, whatever fraction the file's time has.
  EXPECT_EQ(r.microseconds, 0);
}

TEST_F(ZFileOpsTest, FileTimesAreCalendarFieldsInUtcToTheSecond) {
  WriteFile("stamped", "x");
  timespec times[2];
  // The fraction is one nanosecond short of a full second, so rounding would give 59 seconds; the
  // 58 expected below proves that it is cut off. The date also covers a leap day.
  times[0] = {Utc(2024, 2, 29, 23, 59, 58), 999999999};  // last access
  times[1] = {Utc(2021, 3, 4, 5, 6, 7), 890000000};       // last write
  // The times are set after the file is written, since writing would move them again.
  ASSERT_EQ(utimensat(AT_FDCWD, Native("stamped").c_str(), times, 0), 0);

  ZDateTime creation;
  // The year 1 and the 5 microseconds below are marks that the call must overwrite; a field left
  // alone would show up in the checks.
  creation.year = 1;
  ZDateTime lastWrite;
  lastWrite.microseconds = 5;
  ZDateTime lastAccess;
  EXPECT_TRUE(ZFile::GetFileTime(Path("stamped"), &creation, &lastWrite, &lastAccess));
  ExpectRecord(lastWrite, 2021, 3, 4, 5, 6, 7);
  ExpectRecord(lastAccess, 2024, 2, 29, 23, 59, 58);
  EXPECT_NE(creation.year, 1);  // the birth time, or the last write where none is kept
  EXPECT_EQ(creation.microseconds, 0);

  ZDateTime onlyWrite;
  // A null pointer means that this time is not wanted, so any of the three can be left out.
  EXPECT_TRUE(ZFile::GetFileTime(Path("stamped"), nullptr, &onlyWrite, nullptr));
  ExpectRecord(onlyWrite, 2021, 3, 4, 5, 6, 7);
}

TEST_F(ZFileOpsTest, FileTimeOfAMissingFileRaises) {
  ZDateTime record;
  const ZString path = Path("gone");
  // The two spaces before the quoted path belong to the message and have to match.
  EXPECT_EQ(MessageOf([&] { ZFile::GetFileTime(path, &record, nullptr, nullptr); }),
            WithSystemText("Cannot retrieve file time of  \"" + U8(path) + "\".", ENOENT));
}

// --- changes

TEST_F(ZFileOpsTest, CreatePathMakesEveryMissingFolder) {
  const ZString deep = Path("x/y/z");
  ZFile::CreatePath(deep);
  EXPECT_TRUE(ZFile::DirectoryExists(Path("x")));
  EXPECT_TRUE(ZFile::DirectoryExists(Path("x/y")));
  EXPECT_TRUE(ZFile::DirectoryExists(deep));
  ZFile::CreatePath(deep);  // all there: nothing to do
  // CreateDirectory accepts a folder that is already there, just as CreatePath does.
  ZFile::CreateDirectory(deep);
  EXPECT_EQ(Entries("x/y"), std::set<std::string>{"z"});
}

TEST_F(ZFileOpsTest, CreateDirectoryWithoutItsParentRaises) {
  // CreateDirectory makes only the last folder of the path. The check after the message shows that
  // the parent was not made along the way.
  const ZString path = Path("missing/child");
  EXPECT_EQ(MessageOf([&] { ZFile::CreateDirectory(path); }),
            WithSystemText("Could not create path \"" + U8(path) + "\".", ENOENT));
  EXPECT_FALSE(ZFile::FileExists(Path("missing")));
}

TEST_F(ZFileOpsTest, CreatePathNamesThePrefixThatFailedAndWhatIsWrongThere) {
  WriteFile("plain", "a file where a folder should be");
  ASSERT_EQ(symlink(U8(Path("nowhere")).c_str(), U8(Path("dangling")).c_str()), 0);
  // The link stores the relative text "plain", and the message is expected to quote it as stored,
  // not as a full path.
  ASSERT_EQ(symlink("plain", U8(Path("tofile")).c_str()), 0);
  // "failing" is the first prefix that is no usable folder, not the whole path: for "plain/a/b"
  // the message names "plain", because nothing below it can be made.
  const struct {
    const char* path;
    const char* failing;
    std::string cause;
  } cases[] = {
      {"plain/a/b", "plain", "A file is in its place, not a folder."},
      {"dangling", "dangling", "It is a link to \"" + U8(Path("nowhere")) + "\", which does not exist."},
      {"dangling/a", "dangling", "It is a link to \"" + U8(Path("nowhere")) + "\", which does not exist."},
      {"tofile/a", "tofile", "It is a link to \"plain\", a file, not a folder."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MessageOf([&] { ZFile::CreatePath(Path(c.path)); }),
              "Could not create path \"" + U8(Path(c.failing)) + "\". " + c.cause)
        << c.path;
  // The folder a dangling link points to must not be created in passing.
  EXPECT_FALSE(ZFile::FileExists(Path("nowhere")));
}

// A folder whose mode refuses the process: mkdir in it and a listing of
// it each say so (a super-user, whom no mode refuses, runs it unprivileged).
TEST_F(ZFileOpsTest, AFolderWithoutPermissionIsNamedAsSuch) {
  ZFile::CreatePath(Path("locked"));
  // The mode is taken away only after the folder is made. The owner may still change it back,
  // which the block below does before its last two calls.
  ASSERT_EQ(chmod(U8(Path("locked")).c_str(), 0), 0);
  testsupport::RunWhereModesBind(folder_.Root(), [&] {
    EXPECT_EQ(MessageOf([&] { ZFile::CreatePath(Path("locked/a")); }),
              "Could not create path \"" + U8(Path("locked/a")) + "\". There is no permission to create it in \"" +
                  U8(Path("locked")) + "\".");
    EXPECT_EQ(MessageOf([&] { ZFile::RequireListableFolder(Path("locked")); }),
              "Could not read folder \"" + U8(Path("locked")) + "\". There is no permission to list it.");
    ASSERT_EQ(chmod(U8(Path("locked")).c_str(), 0700), 0);
    ZFile::RequireListableFolder(Path("locked"));
    // A folder that is not there raises nothing; the call complains here only about one that
    // exists and refuses to be listed.
    ZFile::RequireListableFolder(Path("missing"));
  });
  // The mode is 0700 again by now, so this lookup can really see into the folder; with mode 0 the
  // entry could seem absent because the search was refused.
  EXPECT_FALSE(ZFile::FileExists(Path("locked/a")));
}

TEST_F(ZFileOpsTest, DeleteRemovesReadOnlyFiles) {
  WriteFile("locked", "x");
  // Under POSIX, removing a name needs write permission on the folder that holds it and not on the
  // file, so 0444 must be no obstacle.
  ASSERT_EQ(chmod(Native("locked").c_str(), 0444), 0);
  ZFile::Delete(Path("locked"));
  EXPECT_FALSE(ZFile::FileExists(Path("locked")));
}

TEST_F(ZFileOpsTest, DeleteFailuresNameThePathAndTheCause) {
  EXPECT_EQ(MessageOf([&] { ZFile::Delete(Path("gone")); }),
            WithSystemText("Could not delete file \"" + U8(Path("gone")) + "\".", ENOENT));
  ASSERT_EQ(mkdir(Native("folder").c_str(), 0777), 0);
  // EISDIR is what Linux's unlink reports for a folder, where POSIX names EPERM, so the expected
  // text fits Linux.
  EXPECT_EQ(MessageOf([&] { ZFile::Delete(Path("folder")); }),
            WithSystemText("Could not delete file \"" + U8(Path("folder")) + "\".", EISDIR));
  EXPECT_TRUE(ZFile::DirectoryExists(Path("folder")));
}

TEST_F(ZFileOpsTest, RemoveDirectoryTakesOnlyEmptyFolders) {
  ASSERT_EQ(mkdir(Native("full").c_str(), 0777), 0);
  WriteFile("full/f", "x");
  EXPECT_EQ(MessageOf([&] { ZFile::RemoveDirectory(Path("full")); }),
            WithSystemText("Could not remove directory \"" + U8(Path("full")) + "\".", ENOTEMPTY));
  // This raises if the refused call took the file with it, so it also shows that the folder's
  // contents were left alone.
  ZFile::Delete(Path("full/f"));
  ZFile::RemoveDirectory(Path("full"));
  EXPECT_FALSE(ZFile::FileExists(Path("full")));
}

TEST_F(ZFileOpsTest, RenameMovesAFileIntoAnotherFolder) {
  WriteFile("a.txt", "contents");
  // The target folder is made first; a rename creates no folders.
  ZFile::CreatePath(Path("sub"));
  ZFile::Rename(Path("a.txt"), Path("sub/b.txt"));
  EXPECT_FALSE(ZFile::FileExists(Path("a.txt")));
  EXPECT_EQ(ReadFile("sub/b.txt"), "contents");
}

TEST_F(ZFileOpsTest, RenameNeverReplacesAnExistingDestination) {
  WriteFile("old", "old contents");
  WriteFile("new", "new contents");
  const ZString from = Path("old");
  const ZString to = Path("new");
  // The system's plain rename replaces an existing file without a word, so this refusal has to
  // come from ZFile. Both contents are read back to show that neither side was touched.
  EXPECT_EQ(MessageOf([&] { ZFile::Rename(from, to); }),
            WithSystemText("Could not rename file \"" + U8(from) + "\" to \"" + U8(to) + "\".", EEXIST));
  EXPECT_EQ(ReadFile("old"), "old contents");
  EXPECT_EQ(ReadFile("new"), "new contents");

  // An empty folder would be replaced by a plain rename.
  ZFile::CreatePath(Path("d1/inside"));
  ZFile::CreatePath(Path("d2"));
  EXPECT_EQ(MessageOf([&] { ZFile::Rename(Path("d1"), Path("d2")); }).rfind("Could not rename file \"", 0), 0u);
  // Only the start of the message is compared above, so the cause is left open; what counts is
  // that both folders are still in place.
  EXPECT_TRUE(ZFile::DirectoryExists(Path("d1/inside")));
  EXPECT_TRUE(ZFile::DirectoryExists(Path("d2")));
}

TEST_F(ZFileOpsTest, RenameToAnotherCaseOrAccentRenames) {
  WriteFile("a.txt", "1");
  ZFile::Rename(Path("a.txt"), Path("A.txt"));
  // The listing is compared instead of asking FileExists, because on a file system that ignores
  // case both spellings would seem to exist.
  EXPECT_EQ(Entries(""), std::set<std::string>{"A.txt"});

  // The two escaped bytes are the UTF-8 form of an accented e. The plain "cafe.txt" must count as
  // another name and not as a destination that is already there.
  WriteFile("caf\xC3\xA9.txt", "2");
  ZFile::Rename(Path("caf\xC3\xA9.txt"), Path("cafe.txt"));
  EXPECT_EQ(Entries(""), (std::set<std::string>{"A.txt", "cafe.txt"}));
  EXPECT_EQ(ReadFile("cafe.txt"), "2");
}

TEST_F(ZFileOpsTest, RenameToTheSameTextDoesNothing) {
  WriteFile("same", "x");
  // Equal texts must be caught before the check for an existing destination, which would find the
  // file itself and refuse.
  ZFile::Rename(Path("same"), Path("same"));
  ZFile::Rename(Path("gone"), Path("gone"));  // not even looked at
  EXPECT_EQ(ReadFile("same"), "x");
}

TEST_F(ZFileOpsTest, RenameOfAMissingFileRaises) {
  EXPECT_EQ(MessageOf([&] { ZFile::Rename(Path("gone"), Path("other")); }),
            WithSystemText("Could not rename file \"" + U8(Path("gone")) + "\" to \"" + U8(Path("other")) + "\".",
                           ENOENT));
}

TEST_F(ZFileOpsTest, RelativePathOfRealFolders) {
  ZFile::CreatePath(Path("data/presets/bank"));
  WriteFile("data/presets/bank/p.fxp", "");
  const ZString file = Path("data/presets/bank/p.fxp");
  // "data/other" is never created, so the base need not exist. The result climbs one level from
  // "other" to "data" and then goes down through "presets/bank".
  const ZString base = Path("data/other");
  const ZString relative = ZFile::GetRelativePath(file, base);
  EXPECT_EQ(relative.ToU16(), u"../presets/bank/p.fxp");
  // The system cannot walk through the missing "other" to reach its "..", so this holds only if
  // the two dots are resolved in the text before the file is looked up.
  EXPECT_TRUE(ZFile::FileExists(ZFile::JoinPath(base, relative)));
}

TEST_F(ZFileOpsTest, SetCurrentDirectoryMovesTheProcess) {
  // The current folder belongs to the whole process, so it is saved here and put back before the
  // results are compared; later tests would otherwise start in this one's folder.
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ZFile::CreatePath(Path("here"));
  ZFile::SetCurrentDirectory(Path("here"));
  const ZString normal = ZFile::NormalizePath(ZString("rel"));
  ZFile::SetCurrentDirectory(Path("gone"));  // refused, and not raised
  char now[4096];
  ASSERT_NE(getcwd(now, sizeof now), nullptr);
  ASSERT_EQ(chdir(saved), 0);
  // getcwd gives the path with links resolved, so this comparison needs a temporary root without
  // links in it. It also shows that the refused change to "gone" left the process in "here".
  EXPECT_EQ(std::string(now), Native("here"));
  EXPECT_EQ(U8(normal), Native("here/rel"));
}

// --- starting programs

// Arrays cannot be copied, so the argument lists are built in place.
struct Arguments : ZStringArray {
  // Takes UTF-8 texts in the order the program will get them. The program's own name is not one of
  // them, so a list for the shell begins with "-c".
  Arguments(std::initializer_list<const char*> texts) {
    for (const char* text : texts) Add(Text(text));
  }
};

TEST_F(ZFileOpsTest, ExecuteWaitsAndReportsTheExitCode) {
  const Arguments args({"-c", "exit 3"});
  // The fourth argument asks Execute to wait, which makes the result the exit code; the fifth,
  // when true, sends the target to the opener without trying to start it.
  EXPECT_EQ(ZFile::Execute(ZString("/bin/sh"), &args, ZString(), true, false), 3);
  // "$$" is the shell's own process number, so the shell ends itself by a signal. The result then
  // follows the shells' custom of 128 plus the signal number: 128 + 15 = 143.
  const Arguments killed({"-c", "kill -TERM $$"});
  EXPECT_EQ(ZFile::Execute(ZString("/bin/sh"), &killed, ZString(), true, false), 128 + SIGTERM);
  EXPECT_TRUE(gOpened.empty());
}

TEST_F(ZFileOpsTest, ExecuteSearchesThePathForABareName) {
  // A name without a slash is looked up through PATH, and a null list means no arguments.
  EXPECT_EQ(ZFile::Execute(ZString("true"), nullptr, ZString(), true, false), 0);
  const Arguments args({"-c", "exit 7"});
  EXPECT_EQ(ZFile::Execute(ZString("sh"), &args, ZString(), true, false), 7);
}

TEST_F(ZFileOpsTest, ArgumentsReachTheChildIntact) {
  const std::string out = Native("argv.txt");
  // Each text would be changed if the arguments were joined into a command line or read by a
  // shell: split at spaces, stripped of quotes, expanded or, for the empty one, lost.
  const std::vector<std::string> tricky = {"two words", "\"double\" 'single'", "$HOME;`id`|&", "back\\slash",
                                           "",          "caf\xC3\xA9",         "-x"};
  // After "-c" and the script, the shell takes the next argument as "$0", here the output file,
  // and the rest as "$@". The loop therefore prints only the tricky texts, each in brackets on its
  // own line, and the empty one becomes "[]".
  Arguments args({"-c", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$0\""});
  args.Add(Text(out));
  for (const std::string& t : tricky) args.Add(Text(t));
  EXPECT_EQ(ZFile::Execute(ZString("/bin/sh"), &args, ZString(), true, false), 0);
  std::string expected;
  for (const std::string& t : tricky) expected += "[" + t + "]\n";
  EXPECT_EQ(ReadFile("argv.txt"), expected);
}

TEST_F(ZFileOpsTest, WorkFolderIsTheChildsOnly) {
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  ZFile::CreatePath(Path("work"));
  const Arguments args({"-c", "pwd > where.txt"});
  // The script writes to a relative name, so the file lands in "work" only if the child really
  // started there. The comparison of "before" and "after" shows that this process did not move.
  EXPECT_EQ(ZFile::Execute(ZString("/bin/sh"), &args, Path("work"), true, false), 0);
  EXPECT_EQ(ReadFile("work/where.txt"), Native("work") + "\n");
  char after[4096];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(after, before);
}

TEST_F(ZFileOpsTest, ExecuteWithoutWaitReturnsTheProcess) {
  // The started process writes to "$0", the third text. The temporary path behind c_str() lives
  // until the end of this statement, and the constructor reads it within that time.
  const Arguments args({"-c", "echo started > \"$0\"", Native("started.txt").c_str()});
  // Without waiting, the result is the process number and not an exit code.
  const int64_t pid = ZFile::Execute(ZString("/bin/sh"), &args, ZString(), false, false);
  ASSERT_GT(pid, 0);
  // Collecting it here takes it from the framework's own reaping, which
  // must cope at the next start.
  int status = 0;
  // Waiting here also ensures that the file is complete before it is read below.
  ASSERT_EQ(waitpid(static_cast<pid_t>(pid), &status, 0), pid);
  EXPECT_EQ(ReadFile("started.txt"), "started\n");
  EXPECT_EQ(ZFile::Execute(ZString("true"), nullptr, ZString(), true, false), 0);
}

TEST_F(ZFileOpsTest, ExecuteOfNothingStartableRaises) {
  const ZString missing("/nonexistent/solmerion-program");
  EXPECT_EQ(MessageOf([&] { ZFile::Execute(missing, nullptr, ZString(), true, false); }),
            WithSystemText("Could not execute file \"/nonexistent/solmerion-program\".", ENOENT));
  const ZString bare("solmerion-no-such-program");
  // The failure has to be raised even when Execute does not wait, so it must learn whether the
  // start worked before it returns.
  EXPECT_EQ(MessageOf([&] { ZFile::Execute(bare, nullptr, ZString(), false, false); }),
            WithSystemText("Could not execute file \"solmerion-no-such-program\".", ENOENT));
  // An empty name is reported like a missing program, and not passed to the opener as a document.
  EXPECT_EQ(MessageOf([&] { ZFile::Execute(ZString(), nullptr, ZString(), false, false); }),
            WithSystemText("Could not execute file \"\".", ENOENT));
  EXPECT_TRUE(gOpened.empty());
}

TEST_F(ZFileOpsTest, ExecuteInAMissingWorkFolderRaises) {
  // The program exists, so the ENOENT comes from the missing work folder, yet the message names
  // the program.
  EXPECT_EQ(MessageOf([&] { ZFile::Execute(ZString("/bin/true"), nullptr, Path("gone"), true, false); }),
            WithSystemText("Could not execute file \"/bin/true\".", ENOENT));
  EXPECT_TRUE(gOpened.empty());
}

TEST_F(ZFileOpsTest, DocumentsAndFoldersGoToTheOpener) {
  WriteFile("notes.txt", "not a program");
  ZFile::CreatePath(Path("presets"));
  const Arguments args({"ignored"});
  // An ofstream gives the file no execute permission, so it is treated as a document: the
  // arguments are dropped and the result is 0, not a process number. The folder below gives 0 as
  // well, although waiting was asked for.
  EXPECT_EQ(ZFile::Execute(Path("notes.txt"), &args, ZString(), false, false), 0);
  EXPECT_EQ(ZFile::Execute(Path("presets"), nullptr, ZString(), true, false), 0);
  EXPECT_EQ(ZFile::Execute(ZString("/bin/true"), nullptr, ZString(), false, true), 0);  // shell only
  EXPECT_EQ(gOpened, (std::vector<std::string>{Native("notes.txt"), Native("presets"), "/bin/true"}));
}

// --- web and mail

TEST_F(ZFileOpsTest, OnlyWebAddressesAreOpened) {
  // A program that would leave a mark if an address were ever started.
  WriteFile("mark.sh", "#!/bin/sh\necho ran > \"$(dirname \"$0\")/ran.txt\"\n");
  // The script could really be started, so the missing ran.txt proves that it was never tried and
  // not merely that a start failed.
  ASSERT_EQ(chmod(Native("mark.sh").c_str(), 0755), 0);
  const std::string refused[] = {"",
                                 "http://",
                                 "www.example.org",
                                 "file:///etc/passwd",
                                 "javascript:alert(1)",
                                 "mailto:a@b.c",
                                 "https://a b",
                                 "https://x\n--option",
                                 "ftp://example.org",
                                 "sh",
                                 Native("mark.sh")};
  for (const std::string& address : refused) {
    EXPECT_FALSE(ZFile::IsWebAddress(Text(address))) << address;
    // A refused address is dropped silently: the call raises nothing, so only the recorder and the
    // mark can show what happened.
    ZFile::ExecuteWWW(Text(address));
  }
  EXPECT_TRUE(gOpened.empty());
  EXPECT_FALSE(ZFile::FileExists(Path("ran.txt")));

  ZFile::ExecuteWWW(ZString("https://example.org/a?b=c&d=e#f"));
  // The scheme is compared ignoring case, but the opener gets the address exactly as written.
  ZFile::ExecuteWWW(ZString("HTTP://Example.org"));
  EXPECT_EQ(gOpened, (std::vector<std::string>{"https://example.org/a?b=c&d=e#f", "HTTP://Example.org"}));
}

TEST_F(ZFileOpsTest, MailAddressesArePercentEncoded) {
  // Letters, digits and ". - _ ~" stay as they are, and so does the "@" of the address; other
  // bytes become a percent sign and two hex digits. The accented e is two bytes, giving %C3%A9,
  // and "100%" ends in %25. Encoding "?" and "=" in the address keeps "x?cc=y@z" one recipient
  // without a field of its own. An empty subject leaves out the whole "?subject=" part.
  const struct {
    const char* address;
    const char* subject;
    const char* mail;
  } cases[] = {
      {"a@b.c", "", "mailto:a@b.c"},
      {"a@b.c", "Hi there & more?", "mailto:a@b.c?subject=Hi%20there%20%26%20more%3F"},
      {"x?cc=y@z", "", "mailto:x%3Fcc%3Dy@z"},
      {"", "", "mailto:"},
      {"", "caf\xC3\xA9 100%", "mailto:?subject=caf%C3%A9%20100%25"},
      {"a.b-c_d~e@f.g", "a.b-c_d~e", "mailto:a.b-c_d~e@f.g?subject=a.b-c_d~e"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(U8(ZFile::MakeMailAddress(Text(c.address), Text(c.subject))), c.mail);
    ZFile::ExecuteMail(Text(c.address), Text(c.subject));
  }
  // Stops the test when the counts differ, since the loop below uses the index of gOpened for the
  // table too and could run past its end.
  ASSERT_EQ(gOpened.size(), std::size(cases));
  for (size_t i = 0; i < gOpened.size(); ++i) EXPECT_EQ(gOpened[i], cases[i].mail);
}

}  // namespace

}  // namespace file_ops_test
