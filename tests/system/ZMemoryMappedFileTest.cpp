/*
 * Maps files made in a temporary folder and reads them back both through the stream calls and
 * through the direct view. The helper Raise turns a ZException into a message and code, so error
 * cases can be compared as values. The tests take a mapped file through seeks, rejected calls,
 * failed opens, closing and reopening, and check which parts of its state are kept or dropped.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/ZException.h"
#include "system/ZMemoryMappedFile.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"

namespace memory_mapped_file_test {

namespace {

ZString Text(const std::string& utf8) { return zplatform::FromUtf8(utf8); }

struct Raised {
  std::string message;
  int32_t code = -1;
};

// A call that raises nothing gives "(no exception)" and -1, which match none of the expected
// errors, so a missing exception shows up as an ordinary mismatch.
Raised Raise(const std::function<void()>& action) {
  try {
    action();
  } catch (const ZException& e) {
    return {zplatform::ToUtf8(e.Message()), e.Code()};
  }
  return {"(no exception)", -1};
}

class ZMemoryMappedFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = folder_.Path(name);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed on for mapping.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Bytes of every value, so that an offset error shows.
  static std::string Pattern(size_t size) {
    std::mt19937 random(7);
    std::string s(size, '\0');
    for (char& c : s) c = static_cast<char>(random());
    return s;
  }

  testsupport::TempFolder folder_;
};

TEST_F(ZMemoryMappedFileTest, ServesTheFileAsStreamAndView) {
  const std::string bytes = Pattern(300000);
  const std::string path = Write("data.bin", bytes);
  ZMemoryMappedFile file;
  file.Open(Text(path));
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Path(), Text(path));
  ASSERT_EQ(file.GetSize(), static_cast<int64_t>(bytes.size()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.View()), bytes.size()), bytes);

  // Odd piece sizes, the last one short.
  std::string read;
  // 300000 is 73 times 4099 plus 773, so the last piece is short and the read after it returns 0.
  char piece[4099];
  for (int64_t got; (got = file.Read(piece, sizeof piece)) > 0;) read.append(piece, static_cast<size_t>(got));
  EXPECT_EQ(read, bytes);
  EXPECT_TRUE(file.IsEnd());

  file.Seek(-10, kSeekEnd);
  EXPECT_EQ(file.Read(piece, 4), 4);
  EXPECT_EQ(std::string(piece, 4), bytes.substr(bytes.size() - 10, 4));
  // The read moved the position from size - 10 to size - 6, so three back is size - 9.
  file.Seek(-3, kSeekCurrent);
  EXPECT_EQ(file.GetPosition(), static_cast<int64_t>(bytes.size()) - 9);
}

TEST_F(ZMemoryMappedFileTest, SeeksAreClampedToTheFile) {
  ZMemoryMappedFile file;
  file.Open(Text(Write("ten", "0123456789")));
  file.Seek(-5, kSeekStart);
  EXPECT_EQ(file.GetPosition(), 0);
  file.Seek(10, kSeekEnd);
  EXPECT_EQ(file.GetPosition(), 10);
  char c;
  EXPECT_EQ(file.Read(&c, 1), 0);
  EXPECT_TRUE(file.IsEnd());
  file.Seek(INT64_MAX, kSeekCurrent);  // no overflow past the limits
  EXPECT_EQ(file.GetPosition(), 10);
  // 10 plus the smallest 64-bit value is far below zero, so the result is clamped to the start.
  file.Seek(INT64_MIN, kSeekEnd);
  EXPECT_EQ(file.GetPosition(), 0);
}

TEST_F(ZMemoryMappedFileTest, BadCallsAndWritesRaise) {
  ZMemoryMappedFile file;
  file.Open(Text(Write("ten", "0123456789")));
  char c;
  const Raised negative = Raise([&] { file.Read(&c, -1); });
  EXPECT_EQ(negative.message, "Trying to read a block of negative size.");
  EXPECT_EQ(negative.code, 0);
  const Raised origin = Raise([&] { file.Seek(0, 3); });
  EXPECT_EQ(origin.message, "Invalid seek origin.");
  EXPECT_EQ(origin.code, 2);
  const Raised write = Raise([&] { file.Write("x", 1); });
  EXPECT_EQ(write.message, "Service \"write to stream\" is not implemented.");
  EXPECT_EQ(write.code, 1);
  EXPECT_EQ(Raise([&] { file.WriteZeros(4); }).message, write.message);
  EXPECT_EQ(Raise([&] { file.Truncate(); }).message, "Service \"truncate stream\" is not implemented.");
  // None of the rejected calls may move the position.
  EXPECT_EQ(file.GetPosition(), 0);
}

TEST_F(ZMemoryMappedFileTest, FilesThatCannotBeMappedRaiseWithTheirPath) {
  ZMemoryMappedFile file;
  file.Open(Text(Write("ten", "0123456789")));
  // A position other than 0 makes it visible below that a failed Open keeps it.
  file.Seek(4, kSeekStart);

  const std::string missing = folder_.Path("missing");
  const Raised gone = Raise([&] { file.Open(Text(missing)); });
  EXPECT_EQ(gone.message, "Could not open file " + missing + " for mapping.");
  EXPECT_EQ(gone.code, 0);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.GetSize(), 10);  // the old size and position stay
  EXPECT_EQ(file.GetPosition(), 4);

  const std::string empty = Write("empty", "");
  // An empty file can be opened but not mapped, as mmap rejects a length of zero, hence a
  // different message from the one for a missing file.
  EXPECT_EQ(Raise([&] { file.Open(Text(empty)); }).message, "Could not create file mapping for " + empty + ".");
  EXPECT_FALSE(file.IsOpen());

  // Neither a folder nor a FIFO without a writer blocks or maps.
  const std::string fifo = folder_.Path("fifo");
  // Opening a FIFO for reading normally waits for a writer, so a plain blocking open would hang
  // the test here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {folder_.Root(), fifo}) {
    EXPECT_EQ(Raise([&] { file.Open(Text(path)); }).message, "Could not open file " + path + " for mapping.");
    EXPECT_FALSE(file.IsOpen());
  }
}

TEST_F(ZMemoryMappedFileTest, ReadAfterCloseDeliversNothing) {
  ZMemoryMappedFile file;
  file.Open(Text(Write("ten", "0123456789")));
  file.Seek(2, kSeekStart);
  file.Close();
  file.Close();  // closing twice is harmless
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(file.Path().IsEmpty());
  EXPECT_EQ(file.View(), nullptr);
  EXPECT_EQ(file.GetSize(), 10);
  EXPECT_EQ(file.GetPosition(), 2);
  char piece[8];
  // Size 10 and position 2 still suggest 8 bytes left, so Read has to notice that the mapping is
  // gone and cannot go by those two numbers.
  EXPECT_EQ(file.Read(piece, sizeof piece), 0);

  // Reopening maps the new file; the position is the caller's to set.
  file.Open(Text(Write("abc", "abc")));
  file.Seek(0, kSeekStart);
  EXPECT_EQ(file.Read(piece, sizeof piece), 3);
  EXPECT_EQ(std::string(piece, 3), "abc");
}

}  // namespace

}  // namespace memory_mapped_file_test
