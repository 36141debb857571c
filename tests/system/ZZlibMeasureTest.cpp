// Measuring how far a zlib stream unfolds without inflating it: the count
// equals what zlib inflates for every kind of deflate block zlib writes,
// stops early past its limit, and gives up on data that is no zlib stream.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <string>

#include "system/ZBlockStream.h"
#include "system/ZZlibMeasure.h"
#include "tests/support/ZCompressedBomb.h"

namespace zlib_measure_test {

namespace {

// The bytes deflated by zlib in the zlib format with the given level and
// strategy.
std::string Deflated(const std::string& input, int level, int strategy) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, 15, 8, strategy) != Z_OK) return std::string();
  std::string out(deflateBound(&z, static_cast<uLong>(input.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  z.avail_in = static_cast<uInt>(input.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return result == Z_STREAM_END ? out : std::string();
}

// The bytes raw deflate data inflates to, or -1 when zlib does not reach
// its end.
int64_t RawInflatedSize(const std::string& deflate) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return -1;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflate.data()));
  z.avail_in = static_cast<uInt>(deflate.size());
  unsigned char piece[65536];
  int result = Z_OK;
  while (result == Z_OK) {
    z.next_out = piece;
    z.avail_out = sizeof piece;
    result = inflate(&z, Z_NO_FLUSH);
    if (result == Z_BUF_ERROR && z.avail_out != 0) break;  // input ran out
    if (result == Z_BUF_ERROR) result = Z_OK;
  }
  const int64_t size = static_cast<int64_t>(z.total_out);
  inflateEnd(&z);
  return result == Z_STREAM_END ? size : -1;
}

int64_t Measure(const std::string& bytes, int64_t limit, int64_t* position = nullptr) {
  ZBlockStream stream;
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.Seek(0, kSeekStart);
  const int64_t measured = MeasureZlibUnfolding(stream, limit);
  if (position != nullptr) *position = stream.GetPosition();
  return measured;
}

std::string Noise(size_t n, uint32_t seed) {
  std::string bytes(n, '\0');
  for (char& c : bytes) {
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  return bytes;
}

std::string Markup(size_t n) {
  std::string text;
  for (int i = 0; text.size() < n; ++i)
    text += "<Parameter name=\"Width\" value=\"0." + std::to_string((i * 7919) % 1000) + "\"/>\n";
  return text;
}

TEST(ZZlibMeasureTest, CountsWhatZlibInflatesForEveryBlockKind) {
  struct Input {
    const char* what;
    std::string bytes;
  };
  const Input inputs[] = {
      {"empty", std::string()},
      {"one byte", std::string("x")},
      {"noise", Noise(150000, 3)},
      {"markup", Markup(400000)},
      {"zeros", std::string(size_t{3} << 20, '\0')},
      {"noise then markup", Noise(70000, 9) + Markup(90000)},
  };
  struct Coder {
    const char* what;
    int level, strategy;
  };
  // Level 0 writes stored blocks, Z_FIXED the fixed codes, the rest dynamic
  // codes of every shape.
  const Coder coders[] = {{"stored", 0, Z_DEFAULT_STRATEGY}, {"fast", 1, Z_DEFAULT_STRATEGY},
                          {"best", 9, Z_DEFAULT_STRATEGY},   {"fixed", 9, Z_FIXED},
                          {"huffman only", 9, Z_HUFFMAN_ONLY}, {"runs", 9, Z_RLE},
                          {"filtered", 6, Z_FILTERED}};
  for (const Input& input : inputs) {
    for (const Coder& coder : coders) {
      const std::string packed = Deflated(input.bytes, coder.level, coder.strategy);
      ASSERT_FALSE(packed.empty()) << input.what << ", " << coder.what;
      EXPECT_EQ(Measure(packed, INT64_MAX), static_cast<int64_t>(input.bytes.size()))
          << input.what << ", " << coder.what;
    }
  }
  int64_t inflated = 0;
  const std::string bomb = testsupport::CompressedRepeat("<r>", "<a/>", "</r>", 64 << 10, &inflated);
  EXPECT_EQ(Measure(bomb, INT64_MAX), inflated);
}

// Past the limit it stops: a 200 MB bomb is read only as far as its first
// few megabytes.
TEST(ZZlibMeasureTest, StopsReadingOnceTheLimitIsPassed) {
  int64_t inflated = 0;
  const std::string bomb = testsupport::CompressedRepeat("<r a=\"", "a", "\"/>", 204 << 10, &inflated);
  ASSERT_GT(inflated, int64_t{150} << 20);
  for (const int64_t limit : {int64_t{0}, int64_t{1} << 20, int64_t{14} << 20}) {
    int64_t position = 0;
    const int64_t measured = Measure(bomb, limit, &position);
    EXPECT_GT(measured, limit);
    EXPECT_LE(measured, limit + 258) << "a match at most beyond the limit";
    EXPECT_LT(position, static_cast<int64_t>(bomb.size())) << limit;
  }
  EXPECT_EQ(Measure(bomb, inflated), inflated) << "exactly at the limit is within it";
}

// Damaged streams (the header kept): wherever zlib still inflates the
// deflate data to its last block, the Adler-32 aside, the measure agrees; elsewhere it may answer anything but must read
// safely (the sanitizer build runs this too).
TEST(ZZlibMeasureTest, AgreesWithZlibOnDamagedStreams) {
  const std::string sources[] = {Deflated(Markup(3000), 9, Z_DEFAULT_STRATEGY), Deflated(Markup(3000), 9, Z_FIXED),
                                 Deflated(Noise(500, 1) + std::string(2000, 'z'), 9, Z_DEFAULT_STRATEGY),
                                 Deflated(Markup(300), 0, Z_DEFAULT_STRATEGY)};
  uint32_t seed = 2024;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  int agreed = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string bytes = sources[round % 4];
    for (uint32_t flips = 1 + next() % 3; flips > 0; --flips)
      bytes[2 + next() % (bytes.size() - 2)] ^= static_cast<char>(1u << (next() % 8));
    if (next() % 4 == 0) bytes.resize(2 + next() % (bytes.size() - 2));
    const int64_t inflated = RawInflatedSize(bytes.substr(2));
    const int64_t measured = Measure(bytes, INT64_MAX);
    if (inflated < 0) continue;
    EXPECT_EQ(measured, inflated) << "round " << round;
    ++agreed;
  }
  EXPECT_GT(agreed, 1000) << "about half the damaged streams still inflate";
}

TEST(ZZlibMeasureTest, DataThatIsNoZlibStreamIsNotMeasured) {
  const std::string good = Deflated(Markup(100000), 9, Z_DEFAULT_STRATEGY);
  std::string dictionary = good;
  dictionary[1] = static_cast<char>(0xBB);  // 0x78BB: FDICT set, check bits valid
  std::string reservedBlock = good;
  reservedBlock[2] = static_cast<char>(0x07);  // a last block of type 3
  const std::string cases[] = {
      std::string(),
      std::string("\0ZBXXr\0~", 8),
      std::string("<r/>"),
      dictionary,
      reservedBlock,
      good.substr(0, good.size() / 2),
      Deflated(Noise(10000, 5), 0, Z_DEFAULT_STRATEGY).substr(0, 5000),
  };
  int i = 0;
  for (const std::string& bytes : cases) EXPECT_EQ(Measure(bytes, INT64_MAX), -1) << "case " << i++;
}

}  // namespace

}  // namespace zlib_measure_test
