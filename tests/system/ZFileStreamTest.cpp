/*
 * Exercises file and console streams, and the size and copy helpers built around files, against
 * real files in a temporary folder that is made before a test and removed after it. Tests usually
 * plant bytes with plain standard streams, act through the stream under test, and read the result
 * back with standard streams again, so a fault in the stream cannot hide itself. Failures are
 * caught as exception objects, whose full text and code are then compared. A create has to be
 * closed or normally destroyed before its new contents appear under the target name, so the order
 * of writing, closing and reading back matters. The console tests swap a standard handle for a
 * file while the stream is in use.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZString.h"
#include "system/ZConsoleStream.h"
#include "system/ZFile.h"
#include "system/ZFileStream.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZFileSizeLimit.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZPlantedFiles.h"
#include "tests/support/ZUnprivileged.h"

namespace file_stream_test {

namespace {

// Turns UTF-8 bytes into the string type the streams take; Message goes the other way, so
// expectations can be written as plain byte literals.
ZString Text(const std::string& utf8) { return zplatform::FromUtf8(utf8); }

// Runs f and hands back a copy of the ZException it raises, so that a test can check both text and
// code. An exception of another type is not caught here and fails the test by escaping.
ZException Raised(const std::function<void()>& f) {
  try {
    f();
  } catch (const ZException& e) {
    return e;
  }
  // Records a failure without stopping, so a value still has to be returned; the code -1 and the
  // empty text then make the caller's own comparisons fail too.
  ADD_FAILURE() << "nothing was raised";
  return ZException(ZString(""), -1);
}

std::string Message(const ZException& e) { return zplatform::ToUtf8(e.Message()); }

// A fresh folder per test, removed with everything in it afterwards.
class ZFileStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testsupport::MakeTempFolder("zfilestream-XXXXXX");
  }
  void TearDown() override {
    // Folders made read-only by a test are opened up first (parents before
    // their entries), then everything goes (entries before their parents).
    nftw(
        root_.c_str(),
        [](const char* path, const struct stat* info, int, FTW*) {
          // FTW_PHYS reports a symbolic link as itself, so a link to a folder is not taken for a
          // folder here and nothing outside the temporary folder has its mode changed.
          if (S_ISDIR(info->st_mode)) chmod(path, 0700);
          // Zero keeps the walk going even if a chmod failed.
          return 0;
        },
        16, FTW_PHYS);
    // remove deletes a folder only once it is empty, hence the depth-first order. Links are
    // removed themselves, not what they point to, and a removal that fails ends the walk because
    // its nonzero result is returned.
    nftw(
        root_.c_str(), [](const char* path, const struct stat*, int, FTW*) { return remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
  }

  std::string Native(const std::string& name) const { return root_ + "/" + name; }
  ZString Path(const std::string& name) const { return Text(Native(name)); }

  void WriteFile(const std::string& name, const std::string& contents) const {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the code under test opens it. Existing contents are replaced.
    std::ofstream(Native(name), std::ios::binary) << contents;
  }
  // A file that cannot be opened also gives an empty string, so a test that expects an empty file
  // must check separately that the file exists.
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(Native(name), std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
  }
  bool Exists(const std::string& name) const {
    struct stat info {};
    // lstat looks at the name itself, so a symbolic link counts as existing even when its target
    // does not.
    return lstat(Native(name).c_str(), &info) == 0;
  }
  // Every name in the folder (hidden ones too), so leftovers show.
  std::set<std::string> Names(const std::string& folder = "") const {
    std::set<std::string> names;
    DIR* dir = opendir(folder.empty() ? root_.c_str() : Native(folder).c_str());
    // A folder that cannot be opened looks the same as an empty one.
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    closedir(dir);
    return names;
  }

  // Set by SetUp and unchanged afterwards; Native and Path put their names below it.
  std::string root_;
};

TEST_F(ZFileStreamTest, WritesReadsAndSeeksARealFile) {
  ZFileStream out(Path("data.bin"), ZFileStream::kWrite | ZFileStream::kCreate);
  EXPECT_TRUE(out.IsOpen());
  EXPECT_EQ(out.SizeAtOpen(), 0);
  std::string bytes;
  // The byte at offset i has the value i, so later reads can tell from a value which offset it
  // came from.
  for (int i = 0; i < 100; ++i) bytes.push_back(static_cast<char>(i));
  out.Write(bytes.data(), 100);
  // The size at open stays 0, so the stream counts as at its end.
  EXPECT_TRUE(out.IsEnd());
  EXPECT_EQ(out.GetSize(), 100);
  EXPECT_EQ(out.GetPosition(), 100);
  // A created file reads back what was written to it.
  out.Seek(10, kSeekStart);
  char buffer[8];
  ASSERT_EQ(out.Read(buffer, 4), 4);
  EXPECT_EQ(buffer[0], 10);
  out.Flush();
  out.Close();
  EXPECT_FALSE(out.IsOpen());
  EXPECT_EQ(ReadFile("data.bin"), bytes);

  ZFileStream in;
  EXPECT_EQ(in.Open(Path("data.bin"), ZFileStream::kRead), 100);
  // The rows build on each other, because a relative seek starts where the previous row ended: 5,
  // then 5 + 10 = 15, then 100 - 1 = 99, then 99 - 99 = 0. The last row shows that a position of
  // 150 in a file of 100 bytes is allowed.
  const struct {
    int64_t offset;
    int32_t origin;
    int64_t position;
  } cases[] = {{5, kSeekStart, 5}, {10, kSeekCurrent, 15}, {-1, kSeekEnd, 99}, {-99, kSeekCurrent, 0}, {150, kSeekStart, 150}};
  for (const auto& c : cases) {
    in.Seek(c.offset, c.origin);
    EXPECT_EQ(in.GetPosition(), c.position);
  }
  // Beyond the end nothing comes.
  EXPECT_EQ(in.Read(buffer, 8), 0);
  EXPECT_TRUE(in.IsEnd());
  // Three before the end is offset 97, so a request for 8 bytes yields only the values 97, 98 and
  // 99.
  in.Seek(-3, kSeekEnd);
  EXPECT_FALSE(in.IsEnd());
  EXPECT_EQ(in.Read(buffer, 8), 3);
  EXPECT_EQ(buffer[2], 99);

  const ZString path = Path("data.bin");
  // Neither number is an accepted origin. The stream has to report this with the path and the
  // system's wording for an invalid argument, not fall back to some origin.
  for (const int32_t origin : {3, -1}) {
    const ZException e = Raised([&] { in.Seek(0, origin); });
    EXPECT_EQ(Message(e), "Error performing seek \"" + Native("data.bin") + "\", error \"Invalid argument\".");
    EXPECT_EQ(e.Code(), kErrorReadWrite);
  }
  const ZException negative = Raised([&] { in.Seek(-1, kSeekStart); });
  EXPECT_EQ(negative.Code(), kErrorReadWrite);
  // The position is 100 because the last successful read took the bytes 97 to 99.
  EXPECT_EQ(in.GetPosition(), 100);  // a failed seek moves nothing
  EXPECT_TRUE(in.IsOpen());
}

TEST_F(ZFileStreamTest, ReadAheadStaysTrueAcrossWritesAndLargeReads) {
  // Larger than the read-ahead block, read in mixed sizes, written between.
  std::string bytes(200000, '\0');
  // Multiplying by 31 alone would repeat every 256 bytes. Adding i >> 8 makes the bytes at i and i
  // + 256 differ by one, so a read that is off by 256 bytes is noticed.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + (i >> 8));
  WriteFile("big.bin", bytes);
  // kWrite without kCreate opens the existing file in place, for reading as well as writing, and
  // keeps its contents.
  ZFileStream s(Path("big.bin"), ZFileStream::kWrite);
  std::string got;
  char piece[70000];
  // The sizes add up to 147893, below the 200000 bytes in the file, so each read must be filled
  // completely. The largest one matches the size of piece.
  int64_t sizes[] = {1, 7, 70000, 3, 65536, 12345, 1};
  for (int64_t n : sizes) {
    ASSERT_EQ(s.Read(piece, n), n);
    got.append(piece, static_cast<size_t>(n));
  }
  EXPECT_EQ(got, bytes.substr(0, got.size()));

  s.Seek(10, kSeekStart);
  ASSERT_EQ(s.Read(piece, 4), 4);  // fills the read-ahead block
  // The write covers offsets 12 to 15, which lie inside what was just read ahead. If the block
  // were kept unchanged, the next read would return the old bytes.
  s.Seek(12, kSeekStart);
  s.Write("WXYZ", 4);
  s.Seek(10, kSeekStart);
  // Reads offsets 10 to 17: two old bytes, the four written ones, then two old bytes again. That
  // is why piece[6] must equal the original byte 16.
  ASSERT_EQ(s.Read(piece, 8), 8);
  EXPECT_EQ(std::string(piece + 2, 4), "WXYZ");
  EXPECT_EQ(piece[0], bytes[10]);
  EXPECT_EQ(piece[6], bytes[16]);

  s.Seek(-5, kSeekEnd);
  EXPECT_EQ(s.Read(piece, sizeof piece), 5);
}

TEST_F(ZFileStreamTest, LinesWithCarriageReturnsAndTruncation) {
  // Mixes both line ends on purpose; neither the carriage return nor the line feed may show up in
  // the lines read.
  WriteFile("lines.txt", "first\r\nsecond\nM\xC3\xBC" "ller\r\n");
  ZFileStream s(Path("lines.txt"), ZFileStream::kWrite);
  EXPECT_EQ(s.ReadLine(), "first");
  EXPECT_EQ(s.ReadLine(), "second");
  // 8-bit text: each byte one unit, sign-extended.
  EXPECT_EQ(s.ReadLine().ToU16(), u"M\xFFC3\xFFBCller");
  ZString line;
  // The line end that closes the last line does not start another, empty one.
  EXPECT_FALSE(s.ReadTextLine(line));

  s.Seek(0, kSeekEnd);
  s.WriteLine(Text("Stra\xC3\x9F" "e"));
  // Offset 7 is just past "first" and its two line-end bytes. Writing "2nd" with its line end
  // takes 5 bytes and leaves the position at 12.
  s.Seek(7, kSeekStart);
  s.WriteLine(ZString("2nd"));
  // Cuts the file at the current position, 12, which drops the rest of the old lines together with
  // the line appended above.
  s.Truncate();
  EXPECT_EQ(s.GetSize(), 12);
  s.Close();
  EXPECT_EQ(ReadFile("lines.txt"), "first\r\n2nd\r\n");

  // An empty path reopens the same file.
  ZFileStream again(Path("lines.txt"), ZFileStream::kRead);
  again.Close();
  EXPECT_EQ(again.Open(ZString(), ZFileStream::kRead), 12);
  EXPECT_EQ(again.ReadAllText(false), "first\r\n2nd\r\n");
}

TEST_F(ZFileStreamTest, OpenFailuresNameThePathAndTheSystemsReason) {
  const ZException missing = Raised([&] { ZFileStream s(Path("missing.txt"), ZFileStream::kRead); });
  EXPECT_EQ(Message(missing), "File \"" + Native("missing.txt") +
                                  "\" could not be opened. Make sure that it exists.\nError: \"No such file or "
                                  "directory\".");
  EXPECT_EQ(missing.Code(), kErrorOpenCreate);

  // kWrite alone must not bring a missing file into being, which the check on the name confirms.
  const ZException missingWrite = Raised([&] { ZFileStream s(Path("missing.txt"), ZFileStream::kWrite); });
  EXPECT_EQ(missingWrite.Code(), kErrorOpenCreate);
  EXPECT_FALSE(Exists("missing.txt"));

  // No mode at all fails like a missing file.
  WriteFile("present.txt", "x");
  const ZException noMode = Raised([&] { ZFileStream s(Path("present.txt"), 0); });
  EXPECT_EQ(Message(noMode), "File \"" + Native("present.txt") +
                                 "\" could not be opened. Make sure that it exists.\nError: \"Invalid argument\".");
  EXPECT_EQ(noMode.Code(), kErrorOpenCreate);

  const ZException folder = Raised([&] { ZFileStream s(Text(root_), ZFileStream::kRead); });
  EXPECT_EQ(Message(folder), "File \"" + root_ +
                                 "\" could not be opened. Make sure that it exists.\nError: \"Not a regular file\".");

  // An empty path means the file opened before; this stream has none, so the call is an error of
  // its own kind and not a failed open.
  ZFileStream never;
  const ZException empty = Raised([&] { never.Open(ZString(), ZFileStream::kRead); });
  EXPECT_EQ(Message(empty), "Empty filename cannot be created. This is an internal error.");
  EXPECT_EQ(empty.Code(), kErrorGeneral);
  EXPECT_FALSE(never.IsOpen());
}

TEST_F(ZFileStreamTest, CreateFailsWhereTheFolderTakesNoFile) {
  WriteFile("plain", "a file, not a folder");
  // Mode 0500 lets the folder be listed and entered but gives no right to add entries.
  ASSERT_EQ(mkdir(Native("locked").c_str(), 0500), 0);
  const auto refused = [&](const std::string& where, const std::string& reason) {
    const ZException e = Raised([&] { ZFileStream s(Text(where), ZFileStream::kWrite | ZFileStream::kCreate); });
    EXPECT_EQ(Message(e), "File \"" + where +
                              "\" could not be created. Make sure there is no write-protected file already "
                              "existing.\nError: \"" +
                              reason + "\".");
    EXPECT_EQ(e.Code(), kErrorOpenCreate);
  };
  // Here a plain file stands where the path needs a folder, so the system refuses with a different
  // reason than missing rights.
  refused(Native("plain/new.txt"), "Not a directory");
  // A super-user, whom no mode stops, tries the read-only folder unprivileged.
  testsupport::RunWhereModesBind(root_, [&] { refused(Native("locked/new.txt"), "Permission denied"); });
  EXPECT_FALSE(Exists("locked/new.txt"));

  ASSERT_EQ(mkdir(Native("target").c_str(), 0700), 0);
  // A folder already holds the name, so the create must fail and not put a file in its place.
  const ZException onFolder = Raised([&] { ZFileStream s(Path("target"), ZFileStream::kWrite | ZFileStream::kCreate); });
  EXPECT_EQ(onFolder.Code(), kErrorOpenCreate);
  EXPECT_NE(Message(onFolder).find("Is a directory"), std::string::npos);
}

// A super-user, whom no mode refuses, runs the create unprivileged.
TEST_F(ZFileStreamTest, ReadOnlyFolderKeepsItsFileWhenCreateIsRefused) {
  // The folder starts out writable so that the file can be placed in it, and only then loses its
  // write permission.
  ASSERT_EQ(mkdir(Native("locked").c_str(), 0700), 0);
  WriteFile("locked/keep.txt", "precious");
  ASSERT_EQ(chmod(Native("locked").c_str(), 0500), 0);
  testsupport::RunWhereModesBind(root_, [&] {
    const ZException e =
        Raised([&] { ZFileStream s(Path("locked/keep.txt"), ZFileStream::kWrite | ZFileStream::kCreate); });
    EXPECT_EQ(e.Code(), kErrorOpenCreate);
  });
  EXPECT_EQ(ReadFile("locked/keep.txt"), "precious");
  // Comparing all the names also shows that the refused create left no partly written file beside
  // the old one.
  EXPECT_EQ(Names("locked"), std::set<std::string>{"keep.txt"});
}

TEST_F(ZFileStreamTest, ShortReadOfARecord) {
  WriteFile("short.bin", "abc");
  ZFileStream s(Path("short.bin"), ZFileStream::kRead);
  char record[8];
  // Only 3 of the 8 bytes exist. Read would return the smaller count, while ReadExactly treats it
  // as an error.
  const ZException e = Raised([&] { s.ReadExactly(record, sizeof record); });
  EXPECT_EQ(Message(e), "Could not read the required data from stream.");
  EXPECT_EQ(e.Code(), kErrorReadWrite);
}

TEST_F(ZFileStreamTest, ClosedStreamIsNotInitialized) {
  ZFileStream s;
  EXPECT_FALSE(s.IsOpen());
  char b[4];
  const std::vector<std::function<void()>> calls = {
      [&] { s.Read(b, 1); },         [&] { s.Write(b, 1); },     [&] { s.Seek(0, kSeekStart); },
      [&] { s.GetPosition(); },      [&] { s.Flush(); },         [&] { s.IsEnd(); },
      [&] { s.Truncate(); },         [&] { s.GetSize(); },       [&] { s.ReadLineBuffer(b, sizeof b); },
  };
  // Each operation must notice the missing file by itself and give the same text and code,
  // including those that only ask for a value.
  for (const auto& call : calls) {
    const ZException e = Raised(call);
    EXPECT_EQ(Message(e), "File stream is not initialized.");
    EXPECT_EQ(e.Code(), kErrorNotInitialized);
  }
  s.Close();  // nothing to close
}

TEST_F(ZFileStreamTest, ReadOnlyStreamRefusesWrites) {
  WriteFile("ro.txt", "abc");
  ZFileStream s(Path("ro.txt"), ZFileStream::kRead);
  const ZException e = Raised([&] { s.Write("x", 1); });
  EXPECT_EQ(Message(e), "Error writing to file \"" + Native("ro.txt") + "\", error \"Bad file descriptor\".");
  EXPECT_EQ(e.Code(), kErrorReadWrite);
  // A count of zero or less writes nothing and raises nothing, even though this stream would
  // refuse a real write.
  s.Write("x", 0);
  s.Write("x", -4);
  EXPECT_EQ(ReadFile("ro.txt"), "abc");
}

TEST_F(ZFileStreamTest, NamesReachTheSystemAsUTF8) {
  const ZString name = Path("M\xC3\xBCller \xE2\x82\xAC.txt");
  {
    ZFileStream s(name, ZFileStream::kWrite | ZFileStream::kCreate);
    // The single unit U+20AC has to arrive as the three bytes E2 82 AC, so the text is encoded
    // like the file name.
    s.WriteText(ZString(u"\u20AC"));
  }
  EXPECT_EQ(ReadFile("M\xC3\xBCller \xE2\x82\xAC.txt"), "\xE2\x82\xAC");
}

// --- the safe create: an old file survives until the new one is complete

TEST_F(ZFileStreamTest, CreateReplacesTheOldFileOnlyWhenComplete) {
  WriteFile("doc.txt", "old contents");
  ASSERT_EQ(chmod(Native("doc.txt").c_str(), 0444), 0);  // read-only: replaced all the same
  ZFileStream s(Path("doc.txt"), ZFileStream::kWrite | ZFileStream::kCreate);
  EXPECT_EQ(s.SizeAtOpen(), 0);
  EXPECT_EQ(s.GetSize(), 0);
  s.WriteLine(ZString("new"));
  // While the new file is written, the old one is untouched.
  EXPECT_EQ(ReadFile("doc.txt"), "old contents");
  // The old file and the unfinished new one lie side by side in the same folder until Close.
  EXPECT_EQ(Names().size(), 2u);
  s.Close();
  EXPECT_EQ(ReadFile("doc.txt"), "new\r\n");
  EXPECT_EQ(Names(), std::set<std::string>{"doc.txt"});
  struct stat info {};
  ASSERT_EQ(stat(Native("doc.txt").c_str(), &info), 0);
  EXPECT_TRUE(info.st_mode & S_IWUSR);  // created anew, not with the old mode

  // The destructor completes a create as well.
  {
    ZFileStream again(Path("doc.txt"), ZFileStream::kWrite | ZFileStream::kCreate);
    again.WriteText(ZString("third"));
  }
  EXPECT_EQ(ReadFile("doc.txt"), "third");

  // Opening again first completes the previous file.
  ZFileStream reused(Path("a.txt"), ZFileStream::kWrite | ZFileStream::kCreate);
  reused.WriteText(ZString("A"));
  reused.Open(Path("b.txt"), ZFileStream::kWrite | ZFileStream::kCreate);
  EXPECT_EQ(ReadFile("a.txt"), "A");
  reused.Close();
  // ReadFile would also return an empty string for a missing file; the list of names that follows
  // proves that b.txt was created although nothing was written to it.
  EXPECT_EQ(ReadFile("b.txt"), "");
  EXPECT_EQ(Names(), (std::set<std::string>{"a.txt", "b.txt", "doc.txt"}));
}

TEST_F(ZFileStreamTest, CreateAbandonedByAnExceptionKeepsTheOldFile) {
  WriteFile("doc.txt", "old contents");
  try {
    ZFileStream s(Path("doc.txt"), ZFileStream::kWrite | ZFileStream::kCreate);
    s.WriteText(ZString("half of the new"));
    // Leaving the block this way destroys the stream during stack unwinding. The half-written file
    // must then be dropped, unlike on a normal end of scope.
    throw std::runtime_error("the writer gave up");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(ReadFile("doc.txt"), "old contents");
  EXPECT_EQ(Names(), std::set<std::string>{"doc.txt"});

  // A stream already open when an exception was in flight still commits
  // when it is destroyed normally.
  try {
    throw std::runtime_error("outer");
  } catch (const std::runtime_error&) {
    {
      // Inside a handler the exception already counts as caught, so this destructor runs outside
      // unwinding. Code that only asked whether some exception exists would wrongly drop the file.
      ZFileStream s(Path("doc.txt"), ZFileStream::kWrite | ZFileStream::kCreate);
      s.WriteText(ZString("written while handling"));
    }
  }
  EXPECT_EQ(ReadFile("doc.txt"), "written while handling");
}

using testsupport::FileSizeLimit;

TEST_F(ZFileStreamTest, CreateThatCannotBeWrittenKeepsTheOldFile) {
  WriteFile("doc.txt", "old contents");
  // Kept outside the block so that the text can be compared after the size limit has ended.
  std::string message;
  {
    // Declared before the stream, so the limit is still in force when the stream is closed and
    // destroyed. The write of 4000 bytes below goes past the limit of 1000.
    FileSizeLimit limit(1000);
    ASSERT_TRUE(limit.ok());
    ZFileStream s(Path("doc.txt"), ZFileStream::kWrite | ZFileStream::kCreate);
    const std::string big(4000, 'n');
    const ZException e = Raised([&] { s.Write(big.data(), static_cast<int64_t>(big.size())); });
    message = Message(e);
    EXPECT_EQ(e.Code(), kErrorReadWrite);
    EXPECT_TRUE(s.IsOpen());  // a failure leaves the stream open
    s.Close();                // throws the incomplete file away; nothing to report twice
  }
  EXPECT_EQ(message, "Error writing to file \"" + Native("doc.txt") + "\", error \"File too large\".");
  EXPECT_EQ(ReadFile("doc.txt"), "old contents");
  EXPECT_EQ(Names(), std::set<std::string>{"doc.txt"});
}

// --- the console stream

// Points a standard handle at a file for the life of the object.
class Redirect {
 public:
  Redirect(int handle, const std::string& path, int flags) : handle_(handle) {
    // Text still buffered belongs to the old destination and must be written out before the handle
    // changes.
    std::fflush(stdout);
    // Keeps the original destination open under a second descriptor; without it the destructor
    // could not bring it back.
    saved_ = dup(handle);
    const int fd = open(path.c_str(), flags, 0600);
    // From here the standard handle refers to the file by itself, so the descriptor from open can
    // be closed at once.
    dup2(fd, handle);
    close(fd);
    // An end-of-file mark left on standard input by earlier reading would otherwise carry over to
    // the new file.
    clearerr(stdin);
  }
  ~Redirect() {
    // Sends what was printed during the redirection to the file before the old destination
    // returns.
    std::fflush(stdout);
    dup2(saved_, handle_);
    close(saved_);
    clearerr(stdin);
  }

 private:
  int handle_;
  // Owned duplicate of the original handle, closed by the destructor once the handle is restored.
  int saved_;
};

TEST_F(ZFileStreamTest, ConsoleWritesUTF8AndEndsLinesWithALineFeed) {
  {
    // The inner block ends the redirection before the file is read back, and the console stream,
    // declared later, goes away first.
    Redirect out(STDOUT_FILENO, Native("out.txt"), O_WRONLY | O_CREAT | O_TRUNC);
    ZConsoleStream console;
    EXPECT_TRUE(console.IsOpen());
    console.WriteLine(ZString(u"\u00C4"));
    console.WriteText(ZString("abc"));
    // Raw bytes pass through unchanged, even 0xFF, which is not valid UTF-8. Only text is
    // converted.
    console.Write("\x01\xFF", 2);
    // The two surrogate units form one character and must come out as a single four-byte sequence,
    // not as two separate ones.
    console.WriteLine(ZString(u"\xD83D\xDE00"));
    console.Flush();
  }
  EXPECT_EQ(ReadFile("out.txt"), "\xC3\x84\n" "abc\x01\xFF\xF0\x9F\x98\x80\n");
}

TEST_F(ZFileStreamTest, ConsoleReadsLinesFromStandardInput) {
  WriteFile("in.txt", "one\r\ntwo\n" + std::string(300, 'z') + "\nlast");
  Redirect in(STDIN_FILENO, Native("in.txt"), O_RDONLY);
  std::vector<std::string> lines;
  {
    ZConsoleStream console;
    char buffer[256];
    EXPECT_EQ(console.ReadLineBuffer(buffer, sizeof buffer), kLineRead);
    EXPECT_STREQ(buffer, "one");
    // The position counts bytes taken from the input: three letters and two line-end bytes.
    EXPECT_EQ(console.GetPosition(), 5);
    EXPECT_EQ(console.ReadLine(), "two");
    // A line longer than the buffer arrives in pieces, each a line.
    EXPECT_EQ(console.ReadLineBuffer(buffer, sizeof buffer), kLineRead);
    // One of the 256 places goes to the terminating zero, so 255 characters fit and 300 - 255 = 45
    // remain for the next call.
    EXPECT_EQ(std::strlen(buffer), 255u);
    EXPECT_EQ(console.ReadLine().Length(), 45);
    // Zero-filled so that the four bytes read form a terminated string; Read itself is given a
    // plain byte buffer here.
    char rest[8] = {};
    EXPECT_EQ(console.Read(rest, sizeof rest), 4);
    EXPECT_STREQ(rest, "last");
    EXPECT_EQ(console.ReadLineBuffer(buffer, sizeof buffer), kLineStreamEnd);
    // Seeking works because standard input is a regular file for this test.
    console.Seek(0, kSeekStart);
    EXPECT_EQ(console.ReadLine(), "one");
    // Reading on to the end leaves standard input as it was found.
    while (console.ReadLineBuffer(buffer, sizeof buffer) != kLineStreamEnd) {
    }
  }
}

}  // namespace

namespace {

TEST_F(ZFileStreamTest, GetFileSizeAndCopyWorkThroughTheFileStream) {
  EXPECT_EQ(ZFile::GetFileSize(Path("missing.bin")), -1);
  // Covers an empty file, exactly 65536 bytes, and 131089 bytes, which is two such lengths and 17
  // more, so that a copy made in pieces has to handle a short last piece.
  for (size_t size : {size_t(0), size_t(65536), size_t(65536 * 2 + 17)}) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31 + 7);
    WriteFile("source.bin", bytes);
    // The target already has contents, so a copy of the empty source must leave an empty file and
    // not the old text.
    WriteFile("copy.bin", "old contents that must go");
    EXPECT_EQ(ZFile::GetFileSize(Path("source.bin")), static_cast<int64_t>(size));
    ZFile::Copy(Path("source.bin"), Path("copy.bin"));
    EXPECT_EQ(ReadFile("copy.bin"), bytes) << size;
  }
  EXPECT_THROW(ZFile::Copy(Path("missing.bin"), Path("copy.bin")), ZException);
  EXPECT_EQ(ZFile::GetFileSize(Path("copy.bin")), 65536 * 2 + 17);  // a failed copy leaves the old file
}

TEST_F(ZFileStreamTest, ReadsAndWritesInPlaceRefuseFifosFoldersAndDevicesAtOnce) {
  WriteFile("plain", "abc");
  ASSERT_EQ(symlink(Native("plain").c_str(), Native("link").c_str()), 0);
  // A link is followed to its target, so a link to a regular file is as good as the file.
  for (const char* name : {"plain", "link"}) {
    ZFileStream s(Path(name), ZFileStream::kRead);
    char bytes[3];
    EXPECT_EQ(s.Read(bytes, 3), 3) << name;
  }
  // A FIFO without a writer would hold a blocking open for ever.
  ASSERT_EQ(mkfifo(Native("fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(Native("folder").c_str(), 0700), 0);
  // A link to a device must be judged by what it leads to; reading this one would never reach an
  // end.
  ASSERT_EQ(symlink("/dev/zero", Native("zero").c_str()), 0);
  for (const char* name : {"fifo", "folder", "zero"}) {
    try {
      ZFileStream s(Path(name), ZFileStream::kRead);
      ADD_FAILURE() << name;
    } catch (const ZException& e) {
      EXPECT_EQ(Message(e), "File \"" + Native(name) + "\" could not be opened. Make sure that it exists.\nError: \"Not a regular file\".") << name;
      EXPECT_EQ(e.Code(), 257) << name;
    }
  }
  // Nor does a write in place open anything but a regular file.
  for (const char* name : {"fifo", "zero"}) {
    // Without kCreate the same check applies to writing, so neither the FIFO nor the device is
    // opened for use.
    const ZException refused = Raised([&] { ZFileStream s(Path(name), ZFileStream::kWrite); });
    EXPECT_EQ(Message(refused), "File \"" + Native(name) + "\" could not be opened. Make sure that it exists.\nError: \"Not a regular file\".") << name;
  }
}

using testsupport::PlantedKind;

// What the file layer does with each thing that may lie where a reader
// expects a small file: opened for reading as a file from outside, its
// size, and a copy of it (as a user's file is seeded from the machine's).
TEST_F(ZFileStreamTest, OutsideFilesThatAreNoSmallRegularFileAreRefusedAtOnce) {
  // This is 1048576, the figure expected in the message about the huge file.
  constexpr int64_t kBound = int64_t{1} << 20;
  for (const PlantedKind kind : testsupport::kPlantedKinds) {
    if (kind == PlantedKind::kUnreadable) continue;  // its own case, below
    const std::string name = testsupport::PlantedKindName(kind);
    SCOPED_TRACE(name);
    // Plant returns an empty text on success, so a failed setup shows its reason here.
    ASSERT_EQ(testsupport::Plant(kind, Native(name)), "");
    // A reader that waits in its open is let go and fails the row.
    testsupport::FifoWatchdog watchdog({Native(name)});
    // Taken before the open so that the difference covers only this attempt; a refusal must come
    // from examining the file, not from reading its contents.
    const int64_t readBefore = testsupport::BytesReadSoFar();
    ZFileStream stream;
    const ZException refused = Raised([&] { stream.OpenRegularFile(Path(name), kBound); });
    EXPECT_LT(testsupport::BytesReadSoFar() - readBefore, 65536) << "refused unread";
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(refused.Code(), kErrorOpenCreate);
    const std::string reason =
        kind == PlantedKind::kLinkLoop ? "Too many levels of symbolic links" : "Not a regular file";
    EXPECT_EQ(Message(refused),
              kind == PlantedKind::kHuge
                  ? "File \"" + Native(name) + "\" is 1073741824 bytes, larger than the 1048576 bytes it may hold."
                  : "File \"" + Native(name) + "\" could not be opened. Make sure that it exists.\nError: \"" + reason +
                        "\".");
    // The huge file is a regular file and has a size to report; the bound belongs to the open, not
    // to this query. The other kinds give -1, as a missing file does.
    EXPECT_EQ(ZFile::GetFileSize(Path(name)), kind == PlantedKind::kHuge ? testsupport::kPlantedHugeBytes : -1);
    // Nothing is copied, not even beside the target; the copy's own bound
    // is the largest document a reader takes.
    EXPECT_THROW(ZFile::Copy(Path(name), Path("copy")), ZException);
    EXPECT_FALSE(Exists("copy"));
    EXPECT_FALSE(watchdog.Fired()) << "the open waited";
  }
  // Exactly the planted things remain, so the refused copies left nothing behind under some other
  // name either.
  EXPECT_EQ(Names(), (std::set<std::string>{"Device", "Fifo", "Folder", "Huge", "LinkLoop"}));

  // The bound is the largest size taken.
  WriteFile("bound", std::string(16, 'b'));
  ZFileStream within;
  EXPECT_EQ(within.OpenRegularFile(Path("bound"), 16), 16);
  char bytes[16];
  EXPECT_EQ(within.Read(bytes, 16), 16);
  ZFileStream over;
  // One byte less than the size is already refused, which together with the open above fixes the
  // bound as inclusive.
  EXPECT_EQ(Message(Raised([&] { over.OpenRegularFile(Path("bound"), 15); })),
            "File \"" + Native("bound") + "\" is 16 bytes, larger than the 15 bytes it may hold.");
  // The copy takes the same kind of bound as its third argument: 15 refuses the 16 bytes and
  // creates no target, 16 lets them through.
  EXPECT_THROW(ZFile::Copy(Path("bound"), Path("copy"), 15), ZException);
  EXPECT_FALSE(Exists("copy"));
  ZFile::Copy(Path("bound"), Path("copy"), 16);
  EXPECT_EQ(ReadFile("copy"), std::string(16, 'b'));
}

// A super-user, whom no mode refuses, runs the reads unprivileged.
TEST_F(ZFileStreamTest, AnUnreadableOutsideFileIsRefusedWithTheSystemsReason) {
  ASSERT_EQ(testsupport::Plant(PlantedKind::kUnreadable, Native("closed")), "");
  testsupport::RunWhereModesBind(root_, [&] {
    ZFileStream stream;
    EXPECT_EQ(Message(Raised([&] { stream.OpenRegularFile(Path("closed"), 1 << 20); })),
              "File \"" + Native("closed") +
                  "\" could not be opened. Make sure that it exists.\nError: \"Permission denied\".");
    // A file that may not be read gives the same answer as a missing one, not its size.
    EXPECT_EQ(ZFile::GetFileSize(Path("closed")), -1);
    EXPECT_THROW(ZFile::Copy(Path("closed"), Path("copy")), ZException);
  });
  EXPECT_FALSE(Exists("copy"));
}

}  // namespace

}  // namespace file_stream_test
