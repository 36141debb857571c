/*
 * Runs the text codecs over in-memory streams that can deliver bytes in small pieces, fail part
 * way or refuse a write. Reading goes from the stream through a ZReadBuffer to ReadLine, which is
 * called until it returns false; writing goes through a ZWriteBuffer, which holds bytes back until
 * a block is full or Flush is called. A header, where a test has one, is handled before the text.
 * The tests also want a stream's own errors to reach the caller unchanged instead of looking like
 * the end of the data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZCodec.h"
#include "core/ZException.h"
#include "system/ZCodecLines.h"
#include "system/ZStream.h"

namespace codec_lines_test {

namespace {

using Bytes = std::vector<uint8_t>;

Bytes FromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A stream over a byte vector that reads at most `chunk` bytes a call and,
// from byte `failAt` on, fails as a damaged medium would; writes are kept
// with the size of every call. Writing fails once when `failWrites` is set.
class VectorStream : public ZStream {
 public:
  // By default nothing fails, and the chunk is larger than any data used here.
  explicit VectorStream(Bytes bytes = {}, int64_t failAt = -1, int64_t chunk = 1 << 30)
      : bytes_(std::move(bytes)), failAt_(failAt), chunk_(chunk) {}

  int64_t Read(void* data, int64_t size) override {
    // Bytes before failAt_ are still delivered, because the read below is cut there, and the error
    // comes with the next call. With failAt 100 and chunk 64, large requests give 64 bytes, then
    // 36, then the exception.
    if (failAt_ >= 0 && offset_ >= failAt_)
      throw ZException(ZString("Error reading from file \"doc.xml\", error \"Input/output error\"."), kErrorReadWrite);
    int64_t n = std::min({size, chunk_, static_cast<int64_t>(bytes_.size()) - offset_});
    if (failAt_ >= 0) n = std::min(n, failAt_ - offset_);
    std::copy_n(bytes_.begin() + offset_, n, static_cast<uint8_t*>(data));
    offset_ += n;
    return n;
  }
  void Write(const void* data, int64_t size) override {
    if (failWrites) {
      // Cleared before the throw, so the next write succeeds and a test can try again. The failed
      // call records nothing.
      failWrites = false;
      throw ZException(ZString("Error writing to file \"doc.xml\", error \"No space left on device\"."),
                       kErrorReadWrite);
    }
    const auto* p = static_cast<const uint8_t*>(data);
    written.insert(written.end(), p, p + size);
    writeSizes.push_back(size);
  }

  Bytes written;
  std::vector<int64_t> writeSizes;
  bool failWrites = false;

 private:
  Bytes bytes_;
  int64_t offset_ = 0;
  int64_t failAt_;
  int64_t chunk_;
};

// A stream that implements nothing.
class MuteStream : public ZStream {};

// Reads on from where the buffer stands, so a caller whose data starts with a mark must have
// called ReadHeader first.
std::vector<std::u16string> ReadAll(const ZCodec* codec, ZReadBuffer& buffer) {
  std::vector<std::u16string> lines;
  ZString line;
  while (codec->ReadLine(buffer, line)) lines.push_back(line.ToU16());
  return lines;
}

TEST(ZCodecLines, ReadsAMarkedUTF16DocumentFromAStream) {
  Bytes bytes = {0xFF, 0xFE};
  for (char16_t c : std::u16string(u"<a>\r\n\u00E9\u20AC\r\n</a>")) {
    // Low byte first, as the mark FF FE announces.
    bytes.push_back(static_cast<uint8_t>(c));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  // Pieces of 3 bytes cut two-byte code units in half, so units must be put together across reads.
  VectorStream stream(bytes, -1, 3);
  ZReadBuffer buffer(stream);
  const ZCodec* codec = ZCodec::Find(ZString("UTF-16"));
  codec->ReadHeader(buffer);
  EXPECT_EQ(ReadAll(codec, buffer), std::vector<std::u16string>({u"<a>", u"\u00E9\u20AC", u"</a>"}));
}

// The two failures differ: a wrong mark raises code 0, while a stream that ends inside the mark
// raises the read error, code 256.
TEST(ZCodecLines, UTF16MarkMissingOrCutShort) {
  VectorStream wrong({0xFE, 0xFF, 0x00, 0x41});
  ZReadBuffer wrongBuffer(wrong);
  try {
    ZCodec::UTF16()->ReadHeader(wrongBuffer);
    ADD_FAILURE() << "FE FF was taken for the mark";
  } catch (const ZException& e) {
    EXPECT_EQ(e.Code(), 0);
  }
  VectorStream shortStream({0xFF});
  ZReadBuffer shortBuffer(shortStream);
  try {
    ZCodec::UTF16()->ReadHeader(shortBuffer);
    ADD_FAILURE() << "one byte was taken for the mark";
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message().ToU16(), u"Could not read the required data from stream.");
    EXPECT_EQ(e.Code(), 256);
  }
}

TEST(ZCodecLines, ATruncatedFileFailsInsteadOfLoadingShort) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "<item value=\"" + std::to_string(i) + "\"/>\r\n";
  const Bytes bytes = FromText(text);
  for (const char* name : {"utf-8", "windows-1252", ""}) {
    const ZCodec* codec = ZCodec::Find(ZString(name));
    // The failure lies halfway through the bytes, so some of the 200 lines come out before the
    // exception. A codec that took the error for the end would return a short document without
    // complaint.
    VectorStream stream(bytes, static_cast<int64_t>(bytes.size() / 2));
    ZReadBuffer buffer(stream);
    ZString line;
    int lines = 0;
    try {
      while (codec->ReadLine(buffer, line)) ++lines;
      ADD_FAILURE() << "the damaged file read to a normal end with " << lines << " lines";
    } catch (const ZException& e) {
      EXPECT_EQ(e.Message().ToU16(), u"Error reading from file \"doc.xml\", error \"Input/output error\".");
      EXPECT_EQ(e.Code(), 256);
    }
    EXPECT_GT(lines, 0);
    EXPECT_LT(lines, 200);
  }
  // Read in full, the same bytes give every line and then the end.
  VectorStream whole(bytes);
  ZReadBuffer buffer(whole);
  EXPECT_EQ(ReadAll(ZCodec::UTF8(), buffer).size(), 200u);
}

TEST(ZCodecLines, AStreamThatCannotReadRaisesItsServiceError) {
  MuteStream stream;
  ZReadBuffer buffer(stream);
  ZString line;
  try {
    ZCodec::UTF8()->ReadLine(buffer, line);
    ADD_FAILURE() << "a stream without reading looked empty";
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message().ToU16(), u"Service \"read from stream\" is not implemented.");
    EXPECT_EQ(e.Code(), 1);
  }
}

TEST(ZCodecLines, WritesADocumentWithLineFeedsAlone) {
  VectorStream stream;
  {
    ZWriteBuffer buffer(stream);
    const ZCodec* codec = ZCodec::Find(ZString("utf-8"));
    codec->WriteHeader(buffer);
    codec->WriteLine(buffer, ZString("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    codec->WriteText(buffer, ZString(u"<a name=\"\u00C4\">"));
    codec->WriteLine(buffer, ZString("</a>"));
    // The text is too short to fill a block, so nothing reaches the stream before Flush, which
    // then hands on everything in one write.
    EXPECT_TRUE(stream.written.empty());
    buffer.Flush();
  }
  // WriteText adds no line end, and the UTF-8 header adds no bytes: the output starts with the
  // text itself. U+00C4 becomes the two bytes C3 84.
  EXPECT_EQ(stream.written, FromText("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a name=\"\xC3\x84\"></a>\n"));
  EXPECT_EQ(stream.writeSizes.size(), 1u);
}

TEST(ZCodecLines, HandsOnFullBlocksAndKeepsBytesAFailedWriteLeft) {
  VectorStream stream;
  ZWriteBuffer buffer(stream);
  ZCodec::UTF16()->WriteHeader(buffer);
  ZCodec::UTF16()->WriteText(buffer, ZString(std::u16string(1000, u'x')));
  // The two mark bytes arrive as single writes. The 1000 units make 2000 bytes, of which one block
  // of 1022 is handed on and 978 stay pending.
  EXPECT_EQ(stream.writeSizes, std::vector<int64_t>({1, 1, 1022}));
  EXPECT_EQ(buffer.pending, 2000 - 1022);

  // The failing hand-on comes once the block is full again: the units
  // stored before it stay pending, in order, and nothing is lost or doubled.
  stream.failWrites = true;
  // With 978 bytes pending, 44 more fill the block, which is 22 of the 100 units. The write then
  // fails, and the other 78 units are never stored.
  EXPECT_THROW(ZCodec::UTF16()->WriteText(buffer, ZString(std::u16string(100, u'y'))), ZException);
  EXPECT_EQ(buffer.pending, 1022);
  // The stream fails only once, so this flush delivers the kept block; the "z" after it shows that
  // the buffer still works.
  buffer.Flush();
  ZCodec::UTF16()->WriteText(buffer, ZString("z"));
  buffer.Flush();

  std::u16string expected = u"\uFEFF" + std::u16string(1000, u'x') + std::u16string(22, u'y') + u"z";
  // An assertion that ends the test, because the loop below indexes the written bytes by the
  // expected length.
  ASSERT_EQ(stream.written.size(), 2 * expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(stream.written[2 * i] | (stream.written[2 * i + 1] << 8), expected[i]) << i;
}

}  // namespace

}  // namespace codec_lines_test
