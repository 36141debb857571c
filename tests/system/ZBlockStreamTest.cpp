/*
 * Pins down the in-memory block stream: how its capacity grows, where seeks land, how lines are
 * cut out of the block, and which calls it refuses without changing anything. A write leaves the
 * position behind the last byte written, so the tests that read back what they wrote seek to the
 * start first. The later tests follow ownership: the stream can look at bytes lent to it, moves to
 * its own copy at a write, and can hand its bytes to a buffer, which leaves it empty.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "system/ZBlockStream.h"

namespace block_stream_test {

namespace {

// Runs f on a stream holding three bytes, with the position at their end, and wants a ZException
// with exactly this message and code. f is a plain function pointer, so a lambda passed here
// cannot capture; the callers therefore declare their buffers inside it.
void ExpectRaises(void (*f)(ZBlockStream&), const char* message, int32_t code) {
  ZBlockStream s;
  const char bytes[] = "abc";
  s.Write(bytes, 3);
  try {
    f(s);
    // ADD_FAILURE records the miss and carries on, so size and position are still checked below.
    ADD_FAILURE() << "nothing was raised: " << message;
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message(), message);
    EXPECT_EQ(e.Code(), code);
  }
  // Nothing changed.
  EXPECT_EQ(s.GetSize(), 3);
  EXPECT_EQ(s.GetPosition(), 3);
}

// Takes an explicit length, so zero bytes are kept and no terminator is needed behind the data.
// The size must not exceed what the stream holds.
std::string Contents(const ZBlockStream& s, int64_t size) {
  return std::string(reinterpret_cast<const char*>(s.Data()), static_cast<size_t>(size));
}

// The first write into an empty stream allocates just what it needs, here 5. Later growth rounds
// the need up to a power of two: 6 gives 8, 10 gives 16, 17 gives 32.
TEST(ZBlockStreamTest, GrowsToTheNeedThenByPowersOfTwo) {
  const char bytes[32] = "0123456789abcdefghijklmnopqrstu";
  ZBlockStream s;
  EXPECT_EQ(s.Capacity(), 0);
  EXPECT_EQ(s.GetSize(), 0);
  s.Write(bytes, 5);
  EXPECT_EQ(s.Capacity(), 5);
  s.Write(bytes + 5, 1);
  EXPECT_EQ(s.Capacity(), 8);
  s.Write(bytes + 6, 4);
  EXPECT_EQ(s.Capacity(), 16);
  s.Write(bytes + 10, 6);  // exactly full
  EXPECT_EQ(s.Capacity(), 16);
  s.Write(bytes + 16, 1);
  EXPECT_EQ(s.Capacity(), 32);
  EXPECT_EQ(s.GetSize(), 17);
  EXPECT_EQ(Contents(s, 17), std::string(bytes, 17));

  ZBlockStream tiny;  // needs below 3 grow to the need itself
  tiny.Write(bytes, 1);
  tiny.Write(bytes, 1);
  EXPECT_EQ(tiny.Capacity(), 2);
  tiny.Write(bytes, 1);
  EXPECT_EQ(tiny.Capacity(), 4);

  // Writing zero bytes is accepted and changes nothing, unlike a negative size, which raises.
  s.Write(bytes, 0);
  EXPECT_EQ(s.GetSize(), 17);
}

// A write inside the data replaces bytes and leaves the size alone; one across the end replaces
// what is there and appends the rest. From position 6 of 8, "123" overwrites g and h and adds one
// byte, so the size becomes 9.
TEST(ZBlockStreamTest, OverwritesInsideAndReadsBack) {
  ZBlockStream s;
  s.Write("abcdefgh", 8);
  s.Seek(2, kSeekStart);
  s.Write("XY", 2);
  EXPECT_EQ(s.GetSize(), 8);
  EXPECT_EQ(s.GetPosition(), 4);
  s.Seek(6, kSeekStart);
  s.Write("123", 3);  // across the end
  EXPECT_EQ(s.GetSize(), 9);
  EXPECT_EQ(Contents(s, 9), "abXYef123");
  EXPECT_TRUE(s.IsEnd());

  s.Seek(0, kSeekStart);
  EXPECT_FALSE(s.IsEnd());
  char buffer[16] = {};
  EXPECT_EQ(s.Read(buffer, 4), 4);
  EXPECT_STREQ(buffer, "abXY");
  // The position is 4 of 9, so a request for 16 gives the 5 bytes left. At the end a read returns
  // 0 and does not raise.
  EXPECT_EQ(s.Read(buffer, 16), 5);
  EXPECT_EQ(s.Read(buffer, 16), 0);
  EXPECT_EQ(s.Read(buffer, 0), 0);
  s.Flush();
  EXPECT_TRUE(s.IsOpen());
}

TEST(ZBlockStreamTest, SeeksAreClampedToTheData) {
  ZBlockStream s;
  s.Write("0123456789", 10);
  // The rows run in order on one stream, and a kSeekCurrent row starts where the row before it
  // ended: 4 plus 3 gives 7, then minus 9 would be -2 and is clamped to 0. INT64_MAX is added at
  // position 10, where a plain sum would overflow.
  const struct {
    int64_t offset;
    int32_t origin;
    int64_t position;
  } cases[] = {
      {-10, kSeekStart, 0}, {20, kSeekStart, 10}, {4, kSeekStart, 4},       {3, kSeekCurrent, 7},
      {-9, kSeekCurrent, 0}, {-3, kSeekEnd, 7},   {5, kSeekEnd, 10},        {INT64_MAX, kSeekCurrent, 10},
      {INT64_MIN, kSeekEnd, 0},
  };
  for (const auto& c : cases) {
    s.Seek(c.offset, c.origin);
    EXPECT_EQ(s.GetPosition(), c.position) << c.offset << " from " << c.origin;
  }
  try {
    s.Seek(1, 3);
    ADD_FAILURE();
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message(), "Invalid seek origin.");
    EXPECT_EQ(e.Code(), kErrorInvalidArgument);
  }
  // The last row left the position at 0, and the refused seek must not move it.
  EXPECT_EQ(s.GetPosition(), 0);
}

TEST(ZBlockStreamTest, NegativeSizesAndTruncateAreRefused) {
  ExpectRaises([](ZBlockStream& s) { s.Write("x", -1); }, "Trying to write a block of negative size.", 0);
  ExpectRaises(
      [](ZBlockStream& s) {
        char b[4];
        s.Read(b, -1);
      },
      "Trying to read a block of negative size.", 0);
  ExpectRaises(
      [](ZBlockStream& s) {
        char b[4];
        s.ReadLineBuffer(b, -1);
      },
      "Trying to read a string of negative size.", 0);
  ExpectRaises([](ZBlockStream& s) { s.Truncate(); }, "Service \"truncate stream\" is not implemented.", 1);
}

// One expected ReadLineBuffer call; a list of them describes consecutive calls on the same stream,
// with the position after each.
struct LineCall {
  std::string line;  // bytes up to the terminator
  ZLineResult result;
  int64_t position;
};

// The size passed in counts the terminating zero, so size 3 holds two bytes of a line. "abcdef"
// with size 3 therefore fills the buffer three times, and the line feed is met only by the fourth
// call, which gives an empty rest. kLineStreamEnd comes only when a call starts at the end of the
// data.
TEST(ZBlockStreamTest, LineReadingFromTheBlock) {
  const struct {
    const char* name;
    std::string bytes;
    int64_t size;
    std::vector<LineCall> calls;
  } cases[] = {
      {"CR LF", "a\r\n", 10, {{"a", kLineRead, 3}, {"", kLineStreamEnd, 3}}},
      {"no final line feed", "ab", 10, {{"ab", kLineRead, 2}, {"", kLineStreamEnd, 2}}},
      {"zero byte stored", std::string("a\0b\nc", 5), 10, {{std::string("a\0b", 3), kLineRead, 4}, {"c", kLineRead, 5}}},
      {"full even before a line feed",
       "abcdef\n",
       3,
       {{"ab", kLineBufferFull, 2}, {"cd", kLineBufferFull, 4}, {"ef", kLineBufferFull, 6}, {"", kLineRead, 7},
        {"", kLineStreamEnd, 7}}},
      {"carriage returns skipped, not counted", "a\r\rb\rc", 3, {{"ab", kLineBufferFull, 4}, {"c", kLineRead, 6}}},
      {"only carriage returns left", "a\n\r\r", 10, {{"a", kLineRead, 2}, {"", kLineRead, 4}, {"", kLineStreamEnd, 4}}},
      {"one-byte buffer", "ab", 1, {{"", kLineBufferFull, 0}}},
  };
  for (const auto& c : cases) {
    ZBlockStream s;
    s.Write(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
    s.Seek(0, kSeekStart);
    for (size_t i = 0; i < c.calls.size(); ++i) {
      // The 'x' filling makes sure that a zero found behind the line was stored by the call.
      std::vector<char> buffer(static_cast<size_t>(c.size) + 4, 'x');
      const ZLineResult r = s.ReadLineBuffer(buffer.data(), c.size);
      const LineCall& want = c.calls[i];
      EXPECT_EQ(r, want.result) << c.name << " call " << i;
      EXPECT_EQ(std::string(buffer.data(), want.line.size()), want.line) << c.name << " call " << i;
      EXPECT_EQ(buffer[want.line.size()], 0) << c.name << " call " << i;
      EXPECT_EQ(s.GetPosition(), want.position) << c.name << " call " << i;
    }
  }

  ZBlockStream s;
  s.Write("ab", 2);
  s.Seek(0, kSeekStart);
  // With size 0 there is no room even for the terminator, so nothing is stored or consumed.
  char untouched = 'x';
  EXPECT_EQ(s.ReadLineBuffer(&untouched, 0), kLineRead);
  EXPECT_EQ(untouched, 'x');
  EXPECT_EQ(s.GetPosition(), 0);
}

TEST(ZBlockStreamTest, TextLinesEndWithoutAStrayEmptyLine) {
  // The buffer fills right before the line feed; the text line is still one.
  std::string bytes = std::string(255, 'a') + "\n" + "b\r\n";
  ZBlockStream s;
  s.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  s.Seek(0, kSeekStart);
  EXPECT_EQ(s.ReadLine().Length(), 255);
  EXPECT_EQ(s.ReadLine(), "b");
  // The false result tells the end of the stream from an empty line.
  ZString line;
  EXPECT_FALSE(s.ReadTextLine(line));
}

TEST(ZBlockStreamTest, BorrowedBytesAreNeverChanged) {
  const char lender[] = "borrowed";
  ZBlockStream s;
  // The stream uses the lender's memory directly, so that memory must outlive the loan.
  s.Attach(lender, 8);
  EXPECT_TRUE(s.IsBorrowed());
  EXPECT_EQ(s.Data(), reinterpret_cast<const uint8_t*>(lender));
  EXPECT_EQ(s.GetSize(), 8);
  EXPECT_EQ(s.Capacity(), 8);
  char buffer[9] = {};
  EXPECT_EQ(s.Read(buffer, 8), 8);
  EXPECT_STREQ(buffer, "borrowed");

  // A write, even one that fits, goes to an owned copy.
  s.Seek(0, kSeekStart);
  s.Write("B", 1);
  EXPECT_FALSE(s.IsBorrowed());
  EXPECT_STREQ(lender, "borrowed");
  EXPECT_EQ(Contents(s, 8), "Borrowed");

  ZBuffer buffer2;
  buffer2.Resize(4);
  std::memcpy(buffer2.Data(), "host", 4);
  // Attaching replaces the owned copy and starts again at position 0, although the write above had
  // left it at 1.
  s.AttachBuffer(buffer2);
  EXPECT_EQ(s.Data(), buffer2.Data());
  EXPECT_EQ(s.GetPosition(), 0);
  EXPECT_EQ(s.ReadAllText(false), "host");
  s.Clear();
  EXPECT_EQ(s.GetSize(), 0);
  EXPECT_EQ(s.Capacity(), 0);
  EXPECT_EQ(s.Data(), nullptr);
  // The lent buffer is still whole.
  EXPECT_EQ(std::memcmp(buffer2.Data(), "host", 4), 0);
}

TEST(ZBlockStreamTest, TakeBufferHandsOverTheBytes) {
  ZBlockStream s;
  s.Write("0123456789", 10);
  ASSERT_EQ(s.Capacity(), 10);
  s.Write("x", 1);
  ASSERT_EQ(s.Capacity(), 16);
  ZBuffer out;
  ZBuffer& same = s.TakeBuffer(out);
  EXPECT_EQ(&same, &out);
  EXPECT_EQ(out.Size(), 11);  // shrunk to the size
  EXPECT_FALSE(out.IsBorrowed());
  EXPECT_EQ(std::memcmp(out.Data(), "0123456789x", 11), 0);
  EXPECT_EQ(s.GetSize(), 0);
  EXPECT_EQ(s.Capacity(), 0);
  EXPECT_EQ(s.GetPosition(), 0);
  EXPECT_EQ(s.Data(), nullptr);

  const char lender[] = "lent";
  // A borrowed block is passed on as a loan: the buffer points at the lender's bytes and depends
  // on their lifetime too.
  s.Attach(lender, 4);
  ZBuffer borrowed;
  s.TakeBuffer(borrowed);
  EXPECT_TRUE(borrowed.IsBorrowed());
  EXPECT_EQ(borrowed.Data(), reinterpret_cast<const uint8_t*>(lender));
  EXPECT_EQ(borrowed.Size(), 4);

  ZBlockStream empty;
  ZBuffer nothing;
  empty.TakeBuffer(nothing);
  EXPECT_EQ(nothing.Size(), 0);
}

}  // namespace

}  // namespace block_stream_test
