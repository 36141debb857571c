#include <bzlib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/ZException.h"
#include "system/ZBzip2Stream.h"
#include "system/ZByteScrambler.h"
#include "system/ZZlibStream.h"

namespace compression_stream_test {

namespace {

using Bytes = std::vector<uint8_t>;

// A byte vector as a stream. Reads deliver at most maxRead bytes at a time,
// so the filters meet their input in awkward pieces.
class VectorStream : public ZStream {
 public:
  VectorStream() = default;
  explicit VectorStream(Bytes data, int64_t maxRead = INT64_MAX) : bytes(std::move(data)), maxRead_(maxRead) {}

  void Write(const void* data, int64_t size) override {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
    ++writes;
  }
  int64_t Read(void* buffer, int64_t size) override {
    const int64_t n = std::min({size, maxRead_, static_cast<int64_t>(bytes.size()) - position_});
    if (n <= 0) return 0;
    std::memcpy(buffer, bytes.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
  }
  int64_t GetPosition() override { return position_; }
  void Flush() override { ++flushes; }

  Bytes bytes;
  int writes = 0;
  int flushes = 0;

 private:
  int64_t maxRead_ = INT64_MAX;
  int64_t position_ = 0;
};

// Text-like bytes that compress to about a third: words from a small
// vocabulary in a pseudo-random order.
Bytes SampleData(size_t size, uint32_t seed = 1) {
  static const char* const kWords[] = {"gain ", "filter ", "cutoff ", "resonance ", "0.25 ", "-12 dB ",
                                       "<preset name=\"", "\"/>\n", "envelope ", "attack "};
  Bytes out;
  out.reserve(size);
  uint32_t x = seed;
  while (out.size() < size) {
    x = x * 1664525u + 1013904223u;
    const char* w = kWords[(x >> 24) % 10];
    out.insert(out.end(), w, w + std::strlen(w));
    if ((x & 0xff) < 8) out.push_back(static_cast<uint8_t>(x >> 8));  // some noise
  }
  out.resize(size);
  return out;
}

Bytes SystemCompress(const Bytes& data, int level) {
  uLongf size = compressBound(data.size());
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, data.data(), data.size(), level), Z_OK);
  out.resize(size);
  return out;
}

Bytes SystemUncompress(const Bytes& packed, size_t expectedSize) {
  uLongf size = expectedSize;
  Bytes out(expectedSize + 1);  // room for one byte too many
  size = out.size();
  EXPECT_EQ(uncompress(out.data(), &size, packed.data(), packed.size()), Z_OK);
  out.resize(size);
  return out;
}

// Writes data through a compressing stream in pieces whose sizes cycle
// through `pieces`.
template <typename Stream>
void WriteInPieces(Stream& stream, const Bytes& data, const std::vector<size_t>& pieces) {
  size_t at = 0;
  for (size_t i = 0; at < data.size(); ++i) {
    const size_t n = std::min(pieces[i % pieces.size()], data.size() - at);
    stream.Write(data.data() + at, static_cast<int64_t>(n));
    at += n;
  }
}

template <typename Stream>
Bytes Compress(const Bytes& data, int32_t quality, bool scramble = false) {
  VectorStream sink;
  Stream s;
  s.Open(&sink, true, quality);
  if constexpr (std::is_same_v<Stream, ZZlibStream>) s.scramble = scramble;
  WriteInPieces(s, data, {data.size() + 1});
  s.Finish();
  s.Close();
  return sink.bytes;
}

// Reads the whole stream in requests whose sizes cycle through `pieces`,
// until a read returns less than asked.
template <typename Stream>
Bytes ReadAll(Stream& s, const std::vector<int64_t>& pieces) {
  Bytes out;
  for (size_t i = 0;; ++i) {
    const int64_t want = pieces[i % pieces.size()];
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(want));
    const int64_t got = s.Read(out.data() + at, want);
    out.resize(at + static_cast<size_t>(got));
    if (got < want) break;
  }
  return out;
}

template <typename Stream>
Bytes Decompress(const Bytes& packed, int64_t maxRead = INT64_MAX, bool scramble = false) {
  VectorStream source(packed, maxRead);
  Stream s;
  s.Open(&source, false, 100);
  if constexpr (std::is_same_v<Stream, ZZlibStream>) s.scramble = scramble;
  Bytes out = ReadAll(s, {65536});
  EXPECT_TRUE(s.IsEnd());
  s.Close();
  return out;
}

// Runs body and checks that it raises the message with the code.
void ExpectRaises(const std::function<void()>& body, const char* message, int32_t code) {
  try {
    body();
    ADD_FAILURE() << "no exception, expected \"" << message << "\"";
  } catch (const ZException& e) {
    EXPECT_TRUE(e.Message() == message) << "message differs, expected \"" << message << "\"";
    EXPECT_EQ(e.Code(), code) << message;
  }
}

uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// ---------------------------------------------------------------- scrambler

TEST(ByteScramblerTest, SameStateSequenceRestoresTheBytes) {
  const Bytes plain = SampleData(10000);
  Bytes data = plain;
  uint8_t state = kScramblerInitialState;
  ScrambleBytes(data.data(), static_cast<uint32_t>(data.size()), &state);
  const uint8_t stateAfter = state;
  EXPECT_NE(data, plain);
  EXPECT_NE(stateAfter, kScramblerInitialState) << "the state advances with the bytes";

  // Unscrambling in pieces of other sizes sees the same state sequence,
  // because the state moves once per byte whatever the cut.
  const size_t pieces[] = {1, 2, 255, 256, 257, 4096, 10000};
  state = kScramblerInitialState;
  size_t at = 0;
  for (size_t i = 0; at < data.size(); ++i) {
    const size_t n = std::min(pieces[i % 7], data.size() - at);
    ScrambleBytes(data.data() + at, static_cast<uint32_t>(n), &state);
    at += n;
  }
  EXPECT_EQ(data, plain);
  EXPECT_EQ(state, stateAfter);
}

TEST(ByteScramblerTest, EmptyBlockLeavesTheStateAndAZeroBlockIsNotLeftAlone) {
  uint8_t state = 0x42;
  ScrambleBytes(nullptr, 0, &state);
  EXPECT_EQ(state, 0x42);

  // Every byte of a 256-byte zero block gets a key; no byte keeps its value
  // for more than a few positions in a row.
  Bytes zeros(256, 0);
  state = kScramblerInitialState;
  ScrambleBytes(zeros.data(), 256, &state);
  EXPECT_LT(std::count(zeros.begin(), zeros.end(), 0), 8);
  EXPECT_EQ(ScrambleBytes, &ZScrambleBytesPlain);
}

// A stream cut into 3 and 5 bytes gives the bytes and the state of one
// call over all 8; a length of 0 touches neither the block nor the state.
TEST(ByteScramblerTest, PiecesEqualOneCallAndAnEmptyCallChangesNothing) {
  const Bytes plain = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
  Bytes whole = plain, pieces = plain;
  uint8_t wholeState = kScramblerInitialState, piecesState = kScramblerInitialState;
  ScrambleBytes(whole.data(), 8, &wholeState);
  ScrambleBytes(pieces.data(), 3, &piecesState);
  ScrambleBytes(pieces.data() + 3, 5, &piecesState);
  EXPECT_EQ(pieces, whole);
  EXPECT_EQ(piecesState, wholeState);

  Bytes untouched = plain;
  uint8_t state = 0x5C;
  ScrambleBytes(untouched.data(), 0, &state);
  EXPECT_EQ(untouched, plain);
  EXPECT_EQ(state, 0x5C);
}

// ---------------------------------------------------------------- zlib

TEST(ZZlibStreamTest, LevelFromQuality) {
  const struct {
    int32_t quality, level;
  } cases[] = {{100, 9}, {91, 9}, {90, 8}, {50, 4}, {11, 1},    {10, 0},      {1, 0},
               {0, 0},   {-5, 0}, {-15, 0}, {1000, 9}, {INT_MAX, 9}, {INT_MIN, 0}};
  for (const auto& c : cases) EXPECT_EQ(ZZlibStream::LevelFromQuality(c.quality), c.level) << c.quality;
}

// Our output is the zlib format at the level the quality gives: it matches
// compress2 at that level byte for byte, carries the header and the Adler-32
// of the data, and the system's uncompress reads it back.
TEST(ZZlibStreamTest, OutputIsWhatTheSystemZlibWritesAndReads) {
  const Bytes data = SampleData(300000);
  const struct {
    int32_t quality;
    std::vector<size_t> pieces;
  } cases[] = {
      {100, {data.size()}}, {100, {1, 7, 4095, 4096, 4097, 65536}}, {50, {1000}}, {11, {333}}, {0, {70000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quality);
    VectorStream sink;
    ZZlibStream z;
    z.Open(&sink, true, c.quality);
    EXPECT_EQ(z.GetSubStream(), &sink);
    WriteInPieces(z, data, c.pieces);
    EXPECT_EQ(z.GetPosition(), static_cast<int64_t>(data.size()));
    z.Finish();
    z.Close();
    EXPECT_EQ(z.GetSubStream(), nullptr);

    const Bytes& packed = sink.bytes;
    ASSERT_GE(packed.size(), 6u);
    EXPECT_EQ(packed[0], 0x78) << "deflate with a 15-bit window";
    EXPECT_EQ((packed[0] * 256 + packed[1]) % 31, 0);
    const uint32_t adler = static_cast<uint32_t>(adler32(adler32(0, nullptr, 0), data.data(), data.size()));
    EXPECT_EQ(BigEndian32(packed.data() + packed.size() - 4), adler);
    const int level = ZZlibStream::LevelFromQuality(c.quality);
    EXPECT_EQ(packed[1] >> 6, level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3) << "level in the header";
    // Stored blocks (level 0) are cut by the output buffer's size, so only
    // compressing levels give the same bytes however the output is drained.
    if (level > 0) {
      EXPECT_EQ(packed, SystemCompress(data, level));
    }
    EXPECT_EQ(SystemUncompress(packed, data.size()), data);
  }
  // Level 0 stores: the output is a little larger than the input.
  EXPECT_GT(Compress<ZZlibStream>(data, 0).size(), data.size());
}

TEST(ZZlibStreamTest, ReadsWhatTheSystemZlibWrites) {
  const Bytes data = SampleData(200000, 7);
  for (int level : {9, 1, 0}) {
    const Bytes packed = SystemCompress(data, level);
    // The inner stream delivers everything, one byte, or odd pieces per read;
    // the caller asks for assorted sizes.
    for (int64_t maxRead : {INT64_MAX, int64_t{1}, int64_t{1000}}) {
      SCOPED_TRACE(testing::Message() << "level " << level << " maxRead " << maxRead);
      VectorStream source(packed, maxRead);
      ZZlibStream z;
      z.Open(&source, false, 100);
      const Bytes out = ReadAll(z, {1, 4096, 3, 65536, 100000});
      EXPECT_EQ(out, data);
      EXPECT_TRUE(z.IsEnd());
      EXPECT_EQ(z.GetPosition(), static_cast<int64_t>(data.size()));
      uint8_t more[8];
      EXPECT_EQ(z.Read(more, 8), 0);
      z.Close();
    }
  }
}

TEST(ZZlibStreamTest, ShortAndEmptyData) {
  const Bytes ten = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
  VectorStream source(Compress<ZZlibStream>(ten, 100));
  ZZlibStream z;
  z.Open(&source, false, 100);
  uint8_t buffer[100];
  EXPECT_FALSE(z.IsEnd());
  EXPECT_EQ(z.Read(buffer, 100), 10);
  EXPECT_TRUE(z.IsEnd());
  EXPECT_EQ(Bytes(buffer, buffer + 10), ten);
  EXPECT_EQ(z.Read(buffer, 100), 0);
  EXPECT_EQ(z.Read(buffer, 0), 0);
  EXPECT_EQ(z.GetPosition(), 10);

  // No bytes at all still make a complete zlib stream.
  const Bytes packed = Compress<ZZlibStream>({}, 100);
  EXPECT_EQ(SystemUncompress(packed, 0), Bytes{});
  EXPECT_EQ(Decompress<ZZlibStream>(packed), Bytes{});
}

// Cut anywhere, compressed data raises the early-end report (code 0) and
// never loops; plain or damaged bytes raise the damaged report (code 256).
TEST(ZZlibStreamTest, TruncatedOrDamagedInputRaises) {
  const Bytes data = SampleData(50000);
  const Bytes packed = Compress<ZZlibStream>(data, 100);
  const char* kInvalid = "Source compressed stream has invalid content.";
  for (size_t cut : {size_t{0}, size_t{1}, size_t{2}, size_t{100}, packed.size() / 2, packed.size() - 4,
                     packed.size() - 1}) {
    SCOPED_TRACE(cut);
    const Bytes head(packed.begin(), packed.begin() + static_cast<ptrdiff_t>(cut));
    for (int64_t maxRead : {INT64_MAX, int64_t{7}})
      ExpectRaises([&] { Decompress<ZZlibStream>(head, maxRead); }, kInvalid, kErrorGeneral);
  }

  const std::string plain = "<settings version=\"1\">plain text, not compressed</settings>";
  ExpectRaises([&] { Decompress<ZZlibStream>(Bytes(plain.begin(), plain.end())); }, kInvalid, kErrorReadWrite);

  // A changed byte in the data or in the Adler-32 trailer.
  for (size_t at : {packed.size() / 2, packed.size() - 2}) {
    Bytes damaged = packed;
    damaged[at] ^= 0x55;
    SCOPED_TRACE(at);
    ExpectRaises([&] { Decompress<ZZlibStream>(damaged); }, kInvalid, kErrorReadWrite);
  }
}

TEST(ZZlibStreamTest, CloseWithoutFinishRaisesAndKeepsTheStreamAttached) {
  const Bytes data = SampleData(1000);
  VectorStream sink;
  ZZlibStream z;
  z.Open(&sink, true, 100);
  z.Write(data.data(), 1000);
  EXPECT_EQ(z.GetPosition(), 1000);
  ExpectRaises([&] { z.Close(); }, "ZLIB stream has not been terminated.", kErrorReadWrite);
  EXPECT_EQ(z.GetSubStream(), &sink);
  // Opening again closes first, so it raises too.
  VectorStream other;
  ExpectRaises([&] { z.Open(&other, true, 100); }, "ZLIB stream has not been terminated.", kErrorReadWrite);
  // The stream still works: finishing completes valid data.
  z.Finish();
  z.Close();
  EXPECT_EQ(SystemUncompress(sink.bytes, data.size()), data);
  // After Finish there is nothing to compress into.
  ExpectRaises([&] { z.Write(data.data(), 1); }, "Data could not be compressed.", kErrorReadWrite);
  // Close on a closed stream does nothing.
  z.Close();
}

TEST(ZZlibStreamTest, DestroyingAnUnfinishedStreamRaisesNothing) {
  VectorStream sink;
  const Bytes data = SampleData(100000);
  EXPECT_NO_THROW({
    ZZlibStream z;
    z.Open(&sink, true, 100);
    z.Write(data.data(), static_cast<int64_t>(data.size()));
  });
  EXPECT_NO_THROW({
    ZBzip2Stream b;
    b.Open(&sink, true, 100);
    b.Write(data.data(), static_cast<int64_t>(data.size()));
  });
  // A reader dropped half-way, too (the sanitizer build checks the coder is freed).
  VectorStream source(Compress<ZZlibStream>(data, 100));
  EXPECT_NO_THROW({
    ZZlibStream z;
    z.Open(&source, false, 100);
    uint8_t buffer[100];
    z.Read(buffer, 100);
  });
}

TEST(ZZlibStreamTest, ScrambledDataReadsBackOnlyWithScrambleOn) {
  const Bytes data = SampleData(100000, 3);
  const Bytes plainPacked = Compress<ZZlibStream>(data, 100);
  const Bytes scrambled = Compress<ZZlibStream>(data, 100, true);
  ASSERT_EQ(scrambled.size(), plainPacked.size());
  EXPECT_NE(scrambled, plainPacked);
  EXPECT_NE(scrambled[0], 0x78);

  for (int64_t maxRead : {INT64_MAX, int64_t{1}, int64_t{5000}})
    EXPECT_EQ(Decompress<ZZlibStream>(scrambled, maxRead, true), data) << maxRead;
  ExpectRaises([&] { Decompress<ZZlibStream>(scrambled); }, "Source compressed stream has invalid content.",
               kErrorReadWrite);

  // Unscrambled by hand with one fresh running state, the bytes are plain zlib.
  Bytes copy = scrambled;
  uint8_t state = kScramblerInitialState;
  ScrambleBytes(copy.data(), static_cast<uint32_t>(copy.size()), &state);
  EXPECT_EQ(copy, plainPacked);
}

TEST(ZZlibStreamTest, UnattachedStreamAndFlush) {
  ZZlibStream z;
  EXPECT_TRUE(z.IsOpen());
  EXPECT_FALSE(z.IsEnd());
  EXPECT_EQ(z.GetSubStream(), nullptr);
  uint8_t buffer[4] = {};
  EXPECT_EQ(z.Read(buffer, 4), 0);
  EXPECT_NO_THROW(z.Finish());
  EXPECT_NO_THROW(z.Close());
  EXPECT_NO_THROW(z.Open(nullptr, true, 100));
  EXPECT_EQ(z.GetSubStream(), nullptr);
  ExpectRaises([&] { z.Write(buffer, 4); }, "Data could not be compressed.", kErrorReadWrite);

  // Flush reaches the inner stream and leaves the coder alone: the data so
  // far is still in the coder, so nothing more has been written.
  VectorStream sink;
  z.Open(&sink, true, 100);
  const Bytes data = SampleData(1000);
  z.Write(data.data(), 1000);
  const size_t before = sink.bytes.size();
  z.Flush();
  EXPECT_EQ(sink.flushes, 1);
  EXPECT_EQ(sink.bytes.size(), before);
  z.Finish();
}

// ---------------------------------------------------------------- bzip2

Bytes SystemBzip2(const Bytes& data, int blockSize) {
  unsigned size = static_cast<unsigned>(data.size() + data.size() / 100 + 600);
  Bytes out(size);
  EXPECT_EQ(BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &size,
                                     const_cast<char*>(reinterpret_cast<const char*>(data.data())),
                                     static_cast<unsigned>(data.size()), blockSize, 0, 30),
            BZ_OK);
  out.resize(size);
  return out;
}

Bytes SystemBunzip2(const Bytes& packed, size_t expectedSize) {
  Bytes out(expectedSize + 1);
  unsigned size = static_cast<unsigned>(out.size());
  EXPECT_EQ(BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(out.data()), &size,
                                       const_cast<char*>(reinterpret_cast<const char*>(packed.data())),
                                       static_cast<unsigned>(packed.size()), 0, 0),
            BZ_OK);
  out.resize(size);
  return out;
}

TEST(ZBzip2StreamTest, RoundTripAndTheSystemLibraryAgree) {
  // 350 kB spans several blocks at block size 1 (quality 11).
  const Bytes data = SampleData(350000, 5);
  for (int32_t quality : {100, 50, 11}) {
    SCOPED_TRACE(quality);
    VectorStream sink;
    ZBzip2Stream b;
    b.Open(&sink, true, quality);
    WriteInPieces(b, data, {1, 16383, 16384, 16385, 100000});
    EXPECT_EQ(b.GetPosition(), static_cast<int64_t>(data.size()));
    b.Finish();
    b.Close();
    const Bytes& packed = sink.bytes;
    ASSERT_GE(packed.size(), 4u);
    EXPECT_EQ(packed[3], '0' + ZZlibStream::LevelFromQuality(quality)) << "block size in the header";
    EXPECT_EQ(packed, SystemBzip2(data, ZZlibStream::LevelFromQuality(quality)));
    EXPECT_EQ(SystemBunzip2(packed, data.size()), data);

    for (int64_t maxRead : {INT64_MAX, int64_t{1000}}) {
      VectorStream source(packed, maxRead);
      ZBzip2Stream r;
      r.Open(&source, false, 100);
      EXPECT_EQ(ReadAll(r, {1, 3, 16384, 70000}), data);
      EXPECT_TRUE(r.IsEnd());
      EXPECT_EQ(r.GetPosition(), static_cast<int64_t>(data.size()));
      r.Close();
    }
  }
  EXPECT_EQ(Decompress<ZBzip2Stream>(SystemBzip2(data, 9)), data);
  const Bytes empty = Compress<ZBzip2Stream>({}, 100);
  EXPECT_EQ(SystemBunzip2(empty, 0), Bytes{});
  EXPECT_EQ(Decompress<ZBzip2Stream>(empty), Bytes{});
}

TEST(ZBzip2StreamTest, ShortRead) {
  const Bytes ten = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'};
  VectorStream source(Compress<ZBzip2Stream>(ten, 100));
  ZBzip2Stream b;
  b.Open(&source, false, 100);
  uint8_t buffer[100];
  EXPECT_EQ(b.Read(buffer, 100), 10);
  EXPECT_TRUE(b.IsEnd());
  EXPECT_EQ(Bytes(buffer, buffer + 10), ten);
  EXPECT_EQ(b.Read(buffer, 100), 0);
}

TEST(ZBzip2StreamTest, TruncatedOrDamagedInputRaises) {
  const Bytes data = SampleData(50000);
  const Bytes packed = Compress<ZBzip2Stream>(data, 100);
  const char* kInvalid = "Source compressed stream has invalid content.";
  for (size_t cut : {size_t{0}, size_t{3}, size_t{4}, size_t{100}, packed.size() / 2, packed.size() - 1}) {
    SCOPED_TRACE(cut);
    const Bytes head(packed.begin(), packed.begin() + static_cast<ptrdiff_t>(cut));
    for (int64_t maxRead : {INT64_MAX, int64_t{7}})
      ExpectRaises([&] { Decompress<ZBzip2Stream>(head, maxRead); }, kInvalid, kErrorGeneral);
  }
  const std::string plain = "plain text, not compressed";
  ExpectRaises([&] { Decompress<ZBzip2Stream>(Bytes(plain.begin(), plain.end())); }, kInvalid, kErrorReadWrite);
  // A changed byte in the block data fails the block's CRC or its decoding.
  Bytes damaged = packed;
  damaged[packed.size() / 2] ^= 0x55;
  ExpectRaises([&] { Decompress<ZBzip2Stream>(damaged); }, kInvalid, kErrorReadWrite);
}

TEST(ZBzip2StreamTest, CloseWithoutFinishAndInitialisationFailure) {
  const Bytes data = SampleData(1000);
  VectorStream sink;
  ZBzip2Stream b;
  b.Open(&sink, true, 100);
  b.Write(data.data(), 1000);
  ExpectRaises([&] { b.Close(); }, "BZIP2 stream has not been terminated.", kErrorReadWrite);
  EXPECT_EQ(b.GetSubStream(), &sink);
  b.Finish();
  b.Close();
  EXPECT_EQ(SystemBunzip2(sink.bytes, data.size()), data);
  ExpectRaises([&] { b.Write(data.data(), 1); }, "Data could not be compressed.", kErrorReadWrite);

  // Quality 10 or less gives block size 0, which bzip2 refuses; the stream
  // is left unattached and usable.
  for (int32_t quality : {10, 0, -3}) {
    VectorStream target;
    ExpectRaises([&] { b.Open(&target, true, quality); }, "Could not initialize deflating.", kErrorOpenCreate);
    EXPECT_EQ(b.GetSubStream(), nullptr);
    EXPECT_NO_THROW(b.Close());
  }
  VectorStream target;
  b.Open(&target, true, 11);
  b.Finish();
  b.Close();
  EXPECT_EQ(SystemBunzip2(target.bytes, 0), Bytes{});
}

}  // namespace

}  // namespace compression_stream_test
