/*
 * Drives the default behaviour of the stream base through small fakes: one overrides nothing, one
 * reads from memory and one records writes. The reading fake logs the sizes asked for and the
 * writing fake keeps a copy of what it is given. The tests can therefore check how the defaults
 * for seeking, zero filling, line reading, text output and copying split their work, not just the
 * final bytes. Errors are checked by message and code, through a helper that runs a lambda and
 * returns the exception it raised. A block stream steps in where a test needs rewinding or a
 * growing target.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZString.h"
#include "system/ZBlockStream.h"
#include "system/ZStream.h"

namespace stream_test {

namespace {

using Bytes = std::vector<uint8_t>;

// A stream that implements nothing: every default of the base shows.
class BareStream : public ZStream {};

// A source that offers only Read (and, for the default Seek, its position
// and size), delivering at most `piece` bytes a call.
class SourceStream : public ZStream {
 public:
  // With a small `piece` the source returns short counts before its data is used up. The default
  // leaves the request size and the remaining bytes as the limits.
  explicit SourceStream(Bytes bytes, int64_t piece = INT64_MAX) : bytes_(std::move(bytes)), piece_(piece) {}
  int64_t Read(void* buffer, int64_t size) override {
    // Logs the size asked for, not the size delivered, and does so before the end check, so a read
    // that returns 0 is recorded too.
    reads.push_back(size);
    int64_t n = static_cast<int64_t>(bytes_.size()) - position_;
    if (n > size) n = size;
    if (n > piece_) n = piece_;
    // Catches the end of the data and a negative size, which would become a huge count in the cast
    // for memcpy.
    if (n <= 0) return 0;
    std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
  }
  int64_t GetPosition() override { return position_; }
  int64_t GetSize() override { return static_cast<int64_t>(bytes_.size()); }

  std::vector<int64_t> reads;

 private:
  Bytes bytes_;
  int64_t piece_;
  int64_t position_ = 0;
};

// A sink that offers only Write and records every call.
class SinkStream : public ZStream {
 public:
  void Write(const void* data, int64_t size) override {
    const auto* p = static_cast<const uint8_t*>(data);
    // One entry per call keeps the call boundaries visible. A call of size 0 would still add an
    // empty entry, so an empty list proves that Write was not called.
    writes.emplace_back(p, p + size);
  }
  Bytes All() const {
    Bytes all;
    for (const Bytes& w : writes) all.insert(all.end(), w.begin(), w.end());
    return all;
  }
  std::vector<Bytes> writes;
};

Bytes FromString(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Runs f, which must raise, and returns the exception.
ZException Raised(const std::function<void()>& f) {
  try {
    f();
  } catch (const ZException& e) {
    return e;
  }
  // ADD_FAILURE notes the failure and carries on, which a function returning a value needs, since
  // the fatal macros return void. The placeholder with code -1 lets the caller finish its own
  // comparisons.
  ADD_FAILURE() << "nothing was raised";
  return ZException(ZString(""), -1);
}

// The expected message is also the failure label, so a mismatch inside a table loop tells which
// case it came from.
void ExpectRaises(const std::function<void()>& f, const char* message, int32_t code) {
  const ZException e = Raised(f);
  EXPECT_EQ(e.Message(), message) << message;
  EXPECT_EQ(e.Code(), code) << message;
  EXPECT_TRUE(e.FirstText().IsEmpty());
}

TEST(ZStreamTest, MissingServicesNameThemselves) {
  BareStream s;
  char buffer[8];
  const struct {
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {[&] { s.GetSubStream(); }, "Service \"return substream\" is not implemented."},
      {[&] { s.Write(buffer, 1); }, "Service \"write to stream\" is not implemented."},
      {[&] { s.Read(buffer, 1); }, "Service \"read from stream\" is not implemented."},
      {[&] { s.GetPosition(); }, "Service \"get stream position\" is not implemented."},
      {[&] { s.Flush(); }, "Service \"flush stream\" is not implemented."},
      {[&] { s.IsEnd(); }, "Service \"end of stream test\" is not implemented."},
      {[&] { s.Truncate(); }, "Service \"truncate stream\" is not implemented."},
      {[&] { s.GetSize(); }, "Service \"stream size detection\" is not implemented."},
      // The defaults built on a missing primitive pass its report on.
      {[&] { s.WriteZeros(3); }, "Service \"write to stream\" is not implemented."},
      {[&] { s.WriteLine(ZString("x")); }, "Service \"write to stream\" is not implemented."},
      {[&] { s.ReadLineBuffer(buffer, sizeof buffer); }, "Service \"read from stream\" is not implemented."},
      {[&] { s.Seek(0, kSeekStart); }, "Service \"get stream position\" is not implemented."},
  };
  for (const auto& c : cases) ExpectRaises(c.call, c.message, kErrorNotImplemented);
  // IsOpen is not one of the missing services: the base answers true even when nothing is
  // overridden.
  EXPECT_TRUE(s.IsOpen());
}

TEST(ZStreamTest, DefaultSeekMovesOnlyForward) {
  SourceStream s(FromString("0123456789"));
  // The source has no Seek of its own and its position moves only in Read, so the default seek has
  // to read its way forward.
  s.Seek(3, kSeekStart);
  EXPECT_EQ(s.GetPosition(), 3);
  s.Seek(2, kSeekCurrent);
  EXPECT_EQ(s.GetPosition(), 5);
  // Size 10 minus 2 gives target 8, which is ahead of position 5 and so still allowed.
  s.Seek(-2, kSeekEnd);
  EXPECT_EQ(s.GetPosition(), 8);
  s.Seek(0, kSeekCurrent);
  EXPECT_EQ(s.GetPosition(), 8);
  ExpectRaises([&] { s.Seek(2, kSeekStart); }, "Service \"backward seek in a stream\" is not implemented.",
               kErrorNotImplemented);
  ExpectRaises([&] { s.Seek(-1, kSeekCurrent); }, "Service \"backward seek in a stream\" is not implemented.",
               kErrorNotImplemented);
  // The two refused seeks, to 2 and to 7, read nothing on the way.
  EXPECT_EQ(s.GetPosition(), 8);
  // Past the end: stops quietly there.
  s.Seek(100, kSeekStart);
  EXPECT_EQ(s.GetPosition(), 10);
  ExpectRaises([&] { s.Seek(0, 3); }, "Invalid seek origin.", kErrorInvalidArgument);
  ExpectRaises([&] { s.Seek(0, -1); }, "Invalid seek origin.", kErrorInvalidArgument);
}

TEST(ZStreamTest, DefaultSeekReadsInPiecesOfAtMost1024) {
  SourceStream s(Bytes(3000, 7));
  s.Seek(2500, kSeekStart);
  // 2500 = 1024 + 1024 + 452. The last request is trimmed to the remainder, because reading a full
  // piece would overshoot the target with no way back.
  EXPECT_EQ(s.reads, (std::vector<int64_t>{1024, 1024, 452}));
}

TEST(ZStreamTest, WriteZerosInPiecesOfAtMost1024) {
  SinkStream s;
  s.WriteZeros(0);
  s.WriteZeros(-5);
  EXPECT_TRUE(s.writes.empty());
  s.WriteZeros(2500);
  ASSERT_EQ(s.writes.size(), 3u);
  EXPECT_EQ(s.writes[0].size(), 1024u);
  EXPECT_EQ(s.writes[1].size(), 1024u);
  EXPECT_EQ(s.writes[2].size(), 452u);
  // ASSERT stops at the first wrong byte instead of printing up to 2500 failures.
  for (uint8_t b : s.All()) ASSERT_EQ(b, 0);
}

struct LineCall {
  std::string line;
  ZLineResult result;
};

// Makes exactly `calls` calls, even past the end of the stream, so the tables can also check what
// is reported there. `size` must be at least 1.
std::vector<LineCall> ReadLines(ZStream& s, int64_t size, int calls) {
  std::vector<LineCall> got;
  // The filler holds no terminator, so building a string from the buffer works only if
  // ReadLineBuffer ends its text itself, even when it stores no character.
  std::vector<char> buffer(static_cast<size_t>(size), 'x');
  for (int i = 0; i < calls; ++i) {
    const ZLineResult r = s.ReadLineBuffer(buffer.data(), size);
    got.push_back({std::string(buffer.data()), r});
  }
  return got;
}

void ExpectLines(const std::vector<LineCall>& got, const std::vector<LineCall>& want, const char* name) {
  // Leaves this function on a mismatch, which keeps the indexing below within both vectors.
  ASSERT_EQ(got.size(), want.size()) << name;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].line, want[i].line) << name << " call " << i;
    EXPECT_EQ(got[i].result, want[i].result) << name << " call " << i;
  }
}

TEST(ZStreamTest, DefaultLineReading) {
  // One byte of the buffer goes to the terminator. With size 3, "abcdef\n" comes out as "ab", "cd"
  // and "ef", all reported as a full buffer. The fourth call finds just the line feed and returns
  // an empty finished line, and the fifth reports the end.
  const struct {
    const char* name;
    std::string bytes;
    int64_t size;
    std::vector<LineCall> calls;
  } cases[] = {
      {"CR LF and a last line without line feed",
       "ab\r\ncd",
       256,
       {{"ab", kLineRead}, {"cd", kLineRead}, {"", kLineStreamEnd}}},
      {"small buffer fills; the line feed comes with the next call",
       "abcdef\n",
       3,
       {{"ab", kLineBufferFull}, {"cd", kLineBufferFull}, {"ef", kLineBufferFull}, {"", kLineRead},
        {"", kLineStreamEnd}}},
      {"only a carriage return stores nothing", "\r", 256, {{"", kLineStreamEnd}}},
      {"a lone line feed is an empty line", "\n", 256, {{"", kLineRead}, {"", kLineStreamEnd}}},
      {"a zero byte ends the line", std::string("a\0b", 3), 256, {{"a", kLineRead}, {"b", kLineRead}}},
      {"a buffer below 2 bytes reads nothing", "abc", 1, {{"", kLineBufferFull}}},
  };
  for (const auto& c : cases) {
    SourceStream s(FromString(c.bytes));
    ExpectLines(ReadLines(s, c.size, static_cast<int>(c.calls.size())), c.calls, c.name);
  }
}

TEST(ZStreamTest, TextLinesAndTheEndOfTheStream) {
  std::string bytes = "one\r\n";
  bytes += std::string(600, 'x') + "\n";  // longer than the 256-byte line buffer
  bytes += std::string(255, 'y') + "\n";  // exactly fills it before the line feed
  bytes += "\xE9nd";                      // no final line feed
  SourceStream s(FromString(bytes));
  // The old content shows that ReadTextLine replaces the string rather than appending to it, and
  // that it clears it at the end of the stream.
  ZString line("stale");
  ASSERT_TRUE(s.ReadTextLine(line));
  EXPECT_EQ(line, "one");
  // Longer than one buffer: 255 + 255 + 90 characters have to be joined into one line of 600.
  EXPECT_EQ(s.ReadLine().ToU16(), std::u16string(600, u'x'));
  // The 255 characters fill the buffer, so the line feed arrives with a further read that adds no
  // text. It must end this line and not show up as an empty one.
  EXPECT_EQ(s.ReadLine().ToU16(), std::u16string(255, u'y'));
  // Bytes widen by sign extension: E9 becomes U+FFE9.
  EXPECT_EQ(s.ReadLine().ToU16(), u"\xFFE9nd");
  EXPECT_FALSE(s.ReadTextLine(line));
  EXPECT_TRUE(line.IsEmpty());
  // ReadLine returns the text itself and has no flag for the end, so it raises where ReadTextLine
  // returns false.
  ExpectRaises([&] { s.ReadLine(); }, "Could not load a line from stream.", kErrorReadWrite);
}

TEST(ZStreamTest, WriteTextAndWriteLine) {
  const ZString heap(std::u16string_view(std::u16string(70, u'\u00C4')));
  // Makes sure that the 70 characters really use the shared representation; otherwise the heap
  // case would repeat the inline one.
  ASSERT_EQ(heap.Kind(), ztext::kShared);
  Bytes heapBytes;
  for (int i = 0; i < 70; ++i) heapBytes.insert(heapBytes.end(), {0xC3, 0x84});
  const struct {
    const char* name;
    ZString text;
    Bytes bytes;
  } cases[] = {
      {"inline text as UTF-8", ZString(u"\u00C4"), {0xC3, 0x84}},
      {"heap text as UTF-8", heap, heapBytes},
      {"literal as its bytes", ZString("abc"), {0x61, 0x62, 0x63}},
      // A literal's bytes go out unchanged, not through the UTF-8 encoder.
      {"literal high byte as it is", ZString("\xE9"), {0xE9}},
      {"surrogate pair joined", ZString(u"\xD83D\xDE00"), {0xF0, 0x9F, 0x98, 0x80}},
  };
  for (const auto& c : cases) {
    SinkStream text;
    text.WriteText(c.text);
    // The text has to reach the stream in a single Write, not character by character.
    EXPECT_EQ(text.writes.size(), 1u) << c.name;
    EXPECT_EQ(text.All(), c.bytes) << c.name;

    SinkStream line;
    line.WriteLine(c.text);
    Bytes withEnd = c.bytes;
    withEnd.insert(withEnd.end(), {0x0D, 0x0A});
    EXPECT_EQ(line.All(), withEnd) << c.name;
    // The line end is a separate write of its own after the text.
    EXPECT_EQ(line.writes.back(), (Bytes{0x0D, 0x0A})) << c.name;
  }
  SinkStream empty;
  empty.WriteText(ZString());
  empty.WriteText(ZString(u""));
  // Empty text causes no Write call at all, not even one of size 0.
  EXPECT_TRUE(empty.writes.empty());
}

TEST(ZStreamTest, ReadAllTextAndHex) {
  // The argument false reads from the current position. In text a zero byte turns into a line
  // feed, so it cannot cut the string short.
  SourceStream text(Bytes{0x61, 0x00, 0x62});
  EXPECT_EQ(text.ReadAllText(false).ToU16(), u"a\nb");
  SourceStream hex(Bytes{0x00, 0xAB, 0xFF});
  EXPECT_EQ(hex.ReadAllHex(false), "00ABFF");

  // Many pieces, and the rewind of fromStart.
  ZBlockStream block;
  Bytes bytes;
  // The cast wraps at 256, so the values run 0 to 255 and start again.
  for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<uint8_t>(i));
  block.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  std::string expected;
  for (uint8_t b : bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    // High half first: 0xAB gives 10 and then 11, thus "AB".
    expected += kDigits[b >> 4];
    expected += kDigits[b & 15];
  }
  // Writing left the block at its end, so nothing remains to be read until the next call rewinds.
  EXPECT_EQ(block.ReadAllHex(false), "");
  EXPECT_EQ(block.ReadAllHex(true), expected.c_str());
  const ZString all = block.ReadAllText(true);
  ASSERT_EQ(all.Length(), 1000);
  EXPECT_EQ(all.At(0), u'\n');
  EXPECT_EQ(all.At(65), u'A');
  // Byte 200 is 0xC8; its top bit is set, so widening fills the upper half with ones.
  EXPECT_EQ(all.At(200), 0xFFC8);
}

TEST(ZStreamTest, CopyToEndsAtAShortRead) {
  Bytes source(70000);
  // As 7 is odd, all 256 byte values occur before the pattern repeats, so a shift by fewer than
  // 256 places would show in the comparison.
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 7);

  SourceStream whole(source);
  ZBlockStream target;
  EXPECT_EQ(whole.CopyTo(target, 100000), 70000);
  // The second request is 100000 - 65536 = 34464, but 4464 bytes are left. That short read ends
  // the copy without a third call.
  EXPECT_EQ(whole.reads, (std::vector<int64_t>{65536, 34464}));
  ASSERT_EQ(target.GetSize(), 70000);
  EXPECT_EQ(std::memcmp(target.Data(), source.data(), source.size()), 0);

  SourceStream trickle(source, 4096);
  ZBlockStream little;
  // The first read returns 4096 of the 65536 asked for and ends the copy, although the source has
  // more. The returned count is how a caller learns of this.
  EXPECT_EQ(trickle.CopyTo(little, 100000), 4096);
  EXPECT_EQ(little.GetSize(), 4096);

  SourceStream counted(source);
  SinkStream sink;
  EXPECT_EQ(counted.CopyTo(sink, 100), 100);
  // A read that delivers the full count also ends the copy, with no extra read to look for the
  // end.
  EXPECT_EQ(counted.reads, (std::vector<int64_t>{100}));
  EXPECT_EQ(counted.CopyTo(sink, 0), 0);
  EXPECT_EQ(counted.CopyTo(sink, -1), 0);
  EXPECT_EQ(sink.All(), Bytes(source.begin(), source.begin() + 100));
}

TEST(ZStreamTest, ShortReadsOfRecords) {
  ExpectRaises([] { ZStream::RaiseStreamReadError(); }, "Could not read the required data from stream.",
               kErrorReadWrite);
  SourceStream s(FromString("abcdef"), 2);
  // The zeros behind the five bytes read serve as the terminator for the string comparison.
  char buffer[8] = {};
  s.ReadExactly(buffer, 5);  // in pieces of 2
  EXPECT_STREQ(buffer, "abcde");
  // One byte is left, so a demand for two fails; a partial record counts as an error here.
  ExpectRaises([&] { s.ReadExactly(buffer, 2); }, "Could not read the required data from stream.",
               kErrorReadWrite);
}

TEST(ZStreamTest, ErrorTextIsTheSystemsMessage) {
  EXPECT_EQ(ZStream::ErrorText(ENOENT), "No such file or directory");
  // Must directly precede the call without an argument, which takes its code from errno; a library
  // call in between could change it.
  errno = EACCES;
  EXPECT_EQ(ZStream::ErrorText(), "Permission denied");
}

}  // namespace

}  // namespace stream_test
