/*
 * Checks MD5 digests computed through a stream against fixed values, and how the stream's base
 * class cuts written bytes into blocks. A message goes in through Write in pieces of varied size,
 * Finish closes it, and the digest is then read back as raw bytes or as hex text through a small
 * in-memory stream. The block tests use a subclass that records the blocks it is handed, so
 * cutting and zero padding can be seen without any hashing. Other tests pin down the errors of
 * unsupported stream calls and of a zero block size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "system/ZHashStream.h"
#include "system/ZMD5.h"

namespace hash_stream_test {

namespace {

using Bytes = std::vector<uint8_t>;

// Collects written bytes and reads them back, enough for WriteDigest and
// ReadAllHex.
class SinkStream : public ZStream {
 public:
  // Counts calls as well as bytes, so that HexDigest can require the digest to arrive as one
  // 16-byte write.
  void Write(const void* data, int64_t size) override {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
    ++writes;
  }
  int64_t Read(void* buffer, int64_t size) override {
    // Signed on both sides, as the rest can fall below zero: 16 bytes with the position at 20 give
    // -4, which the next line turns into a read of nothing.
    const int64_t n = std::min(size, static_cast<int64_t>(bytes.size()) - position_);
    if (n <= 0) return 0;
    std::memcpy(buffer, bytes.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
  }
  // ASSERT_EQ returns from the function on failure, so another origin fails the test and leaves
  // the position alone. The offset is stored unclamped; Read copes with one past the end.
  void Seek(int64_t offset, int32_t origin) override {
    ASSERT_EQ(origin, kSeekStart);
    position_ = offset;
  }
  int64_t GetPosition() override { return position_; }

  Bytes bytes;
  int writes = 0;

 private:
  int64_t position_ = 0;
};

// Feeds the message in pieces whose sizes cycle through `pieces`.
void WriteInPieces(ZStream& s, const Bytes& message, const std::vector<size_t>& pieces) {
  size_t at = 0;
  for (size_t i = 0; at < message.size(); ++i) {
    // The smaller of piece and rest, so SIZE_MAX means the whole message at once. 100 bytes with
    // pieces 63, 1, 64, 65 are written as 63, 1 and 36. The list must not be empty and needs a
    // nonzero size, or the loop cannot advance.
    const size_t n = std::min(pieces[i % pieces.size()], message.size() - at);
    s.Write(message.data() + at, static_cast<int64_t>(n));
    at += n;
  }
}

// The digest as the system reads it: WriteDigest into a stream, then
// ReadAllHex from its start.
std::u16string HexDigest(ZMD5Stream& md5) {
  SinkStream sink;
  md5.WriteDigest(sink);
  EXPECT_EQ(sink.writes, 1);
  EXPECT_EQ(sink.bytes.size(), 16u);
  return sink.ReadAllHex(true).ToU16();
}

std::u16string Widen(const char* ascii) { return std::u16string(ascii, ascii + std::strlen(ascii)); }

Bytes Pattern(size_t n) {
  Bytes b(n);
  // The cast keeps the value modulo 256: indexes 0, 1, 8 and 9 give 7, 38, 255 and 30. As 31 is
  // odd, the sequence repeats only after 256 bytes, so neighbouring 64-byte blocks differ.
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 31 + 7);
  return b;
}

struct DigestCase {
  Bytes message;
  const char* digest;
};

std::vector<DigestCase> DigestCases() {
  auto text = [](const char* s) { return Bytes(s, s + std::strlen(s)); };
  return {
      // The test suite of RFC 1321.
      {text(""), "D41D8CD98F00B204E9800998ECF8427E"},
      {text("a"), "0CC175B9C0F1B6A831C399E269772661"},
      {text("abc"), "900150983CD24FB0D6963F7D28E17F72"},
      {text("message digest"), "F96B697D7CB7938D525A2F31AAF161D0"},
      {text("abcdefghijklmnopqrstuvwxyz"), "C3FCD3D76192E4007DFB496CCA67E13B"},
      {text("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"), "D174AB98D277D9F5A5611C2C9F419D9F"},
      {text("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
      // Around the padding boundaries: 55 bytes pad within the block, 56 to
      // 63 need a second block, 64 and 65 start one.
      {Pattern(55), "C9E512626618C9980EF21A96597AF94C"},
      {Pattern(56), "ECDE7CAA08E9F5657C863DF107CAC60A"},
      {Pattern(63), "2F0301069E1C40AF7F6C8F843B1B13F2"},
      {Pattern(64), "B6BF87C24B1BC334E2541387A92B981B"},
      {Pattern(65), "F168246F08B6134D66BD2A10343FA9F1"},
      {Pattern(1000003), "A64B1B3256FCFFBCF7E81559B180D6DD"},
  };
}

TEST(ZMD5StreamTest, DigestsMatchTheReferenceWhateverThePieces) {
  // The fourth list stops one byte short of a 64-byte block, completes it, delivers exactly one
  // block, then overruns the next by one.
  const std::vector<std::vector<size_t>> feeds = {
      {SIZE_MAX}, {1}, {1, 2, 3, 5, 8, 13, 21, 34, 55}, {63, 1, 64, 65}, {7, 4096, 1, 127}};
  for (const DigestCase& c : DigestCases()) {
    for (const auto& pieces : feeds) {
      SCOPED_TRACE(testing::Message() << c.message.size() << " bytes, first piece " << pieces[0]);
      ZMD5Stream md5;
      WriteInPieces(md5, c.message, pieces);
      md5.Finish();
      EXPECT_EQ(HexDigest(md5), Widen(c.digest));
    }
    // The core alone, one call.
    ZMD5 core;
    core.Update(c.message.data(), c.message.size());
    core.Finish();
    uint8_t direct[16], viaStream[16];
    core.Digest(direct);
    ZMD5Stream md5;
    md5.Write(c.message.data(), static_cast<int64_t>(c.message.size()));
    md5.Finish();
    md5.GetDigest(viaStream);
    EXPECT_EQ(0, std::memcmp(direct, viaStream, 16));
  }
}

TEST(ZMD5StreamTest, DigestSizeRepeatedDigestAndReset) {
  ZMD5Stream md5;
  EXPECT_EQ(md5.DigestSize(), 16);
  EXPECT_TRUE(md5.IsOpen());
  md5.Write("message digest", 14);
  // A null pointer with size zero and a negative size must both leave the hash untouched: the
  // digest expected below is that of the 14 bytes alone.
  md5.Write(nullptr, 0);
  md5.Write("ignored", -3);
  md5.Finish();
  EXPECT_EQ(HexDigest(md5), u"F96B697D7CB7938D525A2F31AAF161D0");
  EXPECT_EQ(HexDigest(md5), u"F96B697D7CB7938D525A2F31AAF161D0") << "the digest may be read again";

  md5.Reset();
  md5.Write("abc", 3);
  md5.Finish();
  EXPECT_EQ(HexDigest(md5), u"900150983CD24FB0D6963F7D28E17F72");

  // Nothing is written between Reset and Finish, so the digest must be that of the empty message.
  md5.Reset();
  md5.Finish();
  EXPECT_EQ(HexDigest(md5), u"D41D8CD98F00B204E9800998ECF8427E");
}

// The body must raise a ZException with exactly this message and the not-implemented code. An
// exception of another type is not caught here and ends the calling test.
void ExpectNotImplemented(const std::function<void()>& body, const char* message) {
  try {
    body();
    ADD_FAILURE() << "no exception for " << message;
  } catch (const ZException& e) {
    EXPECT_TRUE(e.Message() == message) << message;
    EXPECT_EQ(e.Code(), kErrorNotImplemented) << message;
  }
}

TEST(ZMD5StreamTest, OnlyWritingIsImplemented) {
  ZMD5Stream md5;
  uint8_t buffer[8];
  const struct {
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {[&] { md5.Read(buffer, 8); }, "Service \"read from stream\" is not implemented."},
      {[&] { md5.GetSubStream(); }, "Service \"return substream\" is not implemented."},
      {[&] { md5.GetPosition(); }, "Service \"get stream position\" is not implemented."},
      {[&] { md5.Flush(); }, "Service \"flush stream\" is not implemented."},
      {[&] { md5.IsEnd(); }, "Service \"end of stream test\" is not implemented."},
      {[&] { md5.Truncate(); }, "Service \"truncate stream\" is not implemented."},
      {[&] { md5.GetSize(); }, "Service \"stream size detection\" is not implemented."},
      // Seeking from the start needs the position; forward from here reads.
      {[&] { md5.Seek(0, kSeekStart); }, "Service \"get stream position\" is not implemented."},
      {[&] { md5.Seek(5, kSeekCurrent); }, "Service \"read from stream\" is not implemented."},
  };
  for (const auto& c : cases) ExpectNotImplemented(c.call, c.message);
}

// A hash with the base's block cutting, recording each block it is given.
class RecordingHash : public ZHashStream {
 public:
  explicit RecordingHash(int64_t blockSize) : ZHashStream(blockSize) {}
  void WriteDigest(ZStream&) override {}
  int32_t DigestSize() override { return 0; }

  std::vector<Bytes> blocks;

 protected:
  // Copies the bytes, so the record stays valid whatever happens to the memory behind the pointer
  // after the call.
  void ProcessBlock(const uint8_t* block) override {
    blocks.emplace_back(block, block + BlockSize());
  }
};

TEST(ZHashStreamTest, BaseCutsBlocksAndPadsTheLastWithZeros) {
  const Bytes data = Pattern(300);
  RecordingHash h(64);
  h.Write(data.data(), 100);
  ASSERT_EQ(h.blocks.size(), 1u);
  EXPECT_EQ(h.blocks[0], Bytes(data.begin(), data.begin() + 64));
  // 100 bytes are one block of 64 and 36 left over, which Finish then fills up with 28 zeros.
  EXPECT_EQ(h.Pending(), 36);
  h.Finish();
  ASSERT_EQ(h.blocks.size(), 2u);
  Bytes second(data.begin() + 64, data.begin() + 100);
  second.resize(64, 0);
  EXPECT_EQ(h.blocks[1], second);
  EXPECT_EQ(h.Pending(), 0);
  h.Finish();
  EXPECT_EQ(h.blocks.size(), 2u) << "nothing pending, nothing processed";

  // Pieces across block boundaries give the same blocks as one write.
  for (const std::vector<size_t>& pieces : std::vector<std::vector<size_t>>{{1}, {30}, {63, 2}, {200, 100}}) {
    RecordingHash a(64);
    WriteInPieces(a, data, pieces);
    // 300 bytes make four blocks of 64, and 44 stay pending since Finish is not called.
    EXPECT_EQ(a.Pending(), 300 - 4 * 64);
    ASSERT_EQ(a.blocks.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
      EXPECT_EQ(a.blocks[i], Bytes(data.begin() + 64 * static_cast<ptrdiff_t>(i),
                                   data.begin() + 64 * static_cast<ptrdiff_t>(i + 1)));
  }

  // Reset drops what is pending.
  h.Write(data.data(), 10);
  h.Reset();
  EXPECT_EQ(h.Pending(), 0);
  // Had the 10 bytes survived Reset, this would pad and process a third block.
  h.Finish();
  EXPECT_EQ(h.blocks.size(), 2u);
}

TEST(ZHashStreamTest, BaseWithoutBlockSizeRaises) {
  RecordingHash h(0);
  try {
    h.Write("x", 1);
    ADD_FAILURE() << "no exception";
  } catch (const ZException& e) {
    EXPECT_TRUE(e.Message() == "Cryptographic hash stream has not been initialized.");
    EXPECT_EQ(e.Code(), kErrorGeneral);
  }
  // Finish must still succeed after the failed Write, as no block is waiting.
  EXPECT_NO_THROW(h.Finish());
}

}  // namespace

}  // namespace hash_stream_test
