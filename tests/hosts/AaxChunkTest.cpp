// Chunks through the host's chunk records: the parser's named values, the
// base's parameter chunk and an effect's own state chunk beside it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "AaxTestEffect.h"
#include "AaxTestHost.h"
#include "hosts/aax/AaxChunk.h"
#include "hosts/aax/AaxConstants.h"

namespace aax_chunk_test {

namespace {

using namespace aax;
using namespace aaxtest;

// The header's size field counts the payload alone: after Resize(12) it reads 12, although the
// payload only begins 56 bytes past the header's start. The header itself has to sit on an 8-byte
// boundary.
TEST(AaxChunk, RecordHeaderLayout) {
  ChunkRecord record;
  record.Resize(12);
  EXPECT_EQ(record.Header()->size, 12u);
  EXPECT_EQ(record.Data(), reinterpret_cast<uint8_t*>(record.Header()) + 56);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(record.Header()) % 8, 0u);
}

// Values are written by one parser and read by another, so a lookup can succeed only through the
// bytes in the record.
TEST(AaxChunk, ParserRoundTrip) {
  ChunkParser out;
  out.AddDouble("gain", 0.125);
  out.AddInt32("mode", -7);
  out.AddDouble("", 1.0);
  out.AddDouble(std::string(300, 'x'), 2.0);  // stored under its first 255 bytes
  ChunkRecord record;
  // The record gets its room after the last Add and before the write, because WriteChunk is handed
  // only a header pointer and cannot grow the record.
  record.Resize(out.DataSize());
  ASSERT_EQ(out.WriteChunk(record.Header()), kResultOk);
  EXPECT_EQ(record.Header()->size, out.DataSize());

  ChunkParser in;
  ASSERT_EQ(in.ParseChunk(record.Header()), kResultOk);
  EXPECT_EQ(in.NumValues(), 4);
  double d = 0.0;
  int32_t i = 0;
  EXPECT_TRUE(in.FindDouble("gain", &d));
  EXPECT_EQ(d, 0.125);
  EXPECT_TRUE(in.FindInt32("mode", &i));
  EXPECT_EQ(i, -7);
  EXPECT_FALSE(in.FindInt32("gain", &i));  // the type is part of the key
  // A failed lookup leaves the caller's variable alone, so i still holds the -7 from the lookup
  // before it.
  EXPECT_EQ(i, -7);
  EXPECT_TRUE(in.FindDouble("", &d));
  // A name's length is stored in one byte, so 255 characters is the longest name that fits, and
  // the 300-character name is found under its cut form.
  EXPECT_TRUE(in.FindDouble(std::string(255, 'x'), &d));
  EXPECT_EQ(d, 2.0);
  EXPECT_FALSE(in.FindDouble("missing", &d));
}

// The parser first takes in a good chunk, then has to refuse each damaged one and still answer 5
// for "ab". A parse may therefore replace the held values only once the whole chunk has proved
// readable.
TEST(AaxChunk, DamagedDataIsRejectedAndKeepsValues) {
  // {count, type, name length, name, value}: one good int32 value "ab" = 5.
  const std::vector<uint8_t> good = {1, 0, 0, 0, 2, 2, 'a', 'b', 5, 0, 0, 0};
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
  };
  // Type 2 marks an int32 and type 1 a double. "name past the end" claims 9 name bytes where 6
  // bytes remain. "double cut short" changes only the type, so the value needs 8 bytes and finds
  // 4.
  const Case cases[] = {
      {"empty", {}},
      {"short count", {1, 0}},
      {"negative count", {0xff, 0xff, 0xff, 0xff}},
      {"count beyond the data", {2, 0, 0, 0, 2, 2, 'a', 'b', 5, 0, 0, 0}},
      {"unknown type", {1, 0, 0, 0, 3, 2, 'a', 'b', 5, 0, 0, 0}},
      {"name past the end", {1, 0, 0, 0, 2, 9, 'a', 'b', 5, 0, 0, 0}},
      {"value cut short", {1, 0, 0, 0, 2, 2, 'a', 'b', 5, 0}},
      {"double cut short", {1, 0, 0, 0, 1, 2, 'a', 'b', 5, 0, 0, 0}},
  };
  ChunkRecord record;
  record.Resize(static_cast<uint32_t>(good.size()));
  std::memcpy(record.Data(), good.data(), good.size());
  ChunkParser parser;
  ASSERT_EQ(parser.ParseChunk(record.Header()), kResultOk);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    record.Resize(static_cast<uint32_t>(c.data.size()));
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!c.data.empty()) std::memcpy(record.Data(), c.data.data(), c.data.size());
    EXPECT_EQ(parser.ParseChunk(record.Header()), kErrorChunkRejected);
    int32_t v = 0;
    EXPECT_TRUE(parser.FindInt32("ab", &v));
    EXPECT_EQ(v, 5);
  }
  // A null header has its own result, distinct from the one for a chunk whose contents are
  // damaged.
  EXPECT_EQ(parser.ParseChunk(nullptr), kErrorNoObject);
  EXPECT_EQ(parser.WriteChunk(nullptr), kErrorNoObject);
}

class AaxEffectChunkTest : public ::testing::Test {
 protected:
  void SetUp() override { effect.Initialize(&controller, nullptr); }

  // The host's read: size query, a record of that size, the fill.
  ChunkRecord Read(uint32_t id) {
    uint32_t size = 0;
    EXPECT_EQ(effect.GetChunkSize(id, &size), kResultOk);
    ChunkRecord record;
    record.Resize(size);
    EXPECT_EQ(effect.FillChunk(id, record.Header()), kResultOk);
    // The fill has to leave the same size that the size query reported, since the record was
    // allocated from that answer.
    EXPECT_EQ(record.Header()->size, size);
    return record;
  }

  // The effect is given this controller's address in SetUp, so the controller is declared first
  // and destroyed last.
  TestController controller;
  TestEffect effect{3};
};

TEST_F(AaxEffectChunkTest, ChunkListHasTheBaseChunkThenTheState) {
  int32_t count = 0;
  EXPECT_EQ(effect.CountChunks(&count), kResultOk);
  EXPECT_EQ(count, 2);
  uint32_t id = 1;
  EXPECT_EQ(effect.ChunkIdAt(0, &id), kResultOk);
  EXPECT_EQ(id, kBaseChunkId);
  EXPECT_EQ(effect.ChunkIdAt(1, &id), kResultOk);
  EXPECT_EQ(id, kStateChunkId);
  EXPECT_EQ(effect.ChunkIdAt(2, &id), kErrorNoSuchChunk);
  // An index past the end clears the id instead of leaving the one from the previous call.
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(effect.ChunkIdAt(-1, &id), kErrorNoSuchChunk);

  uint32_t size = 0;
  ChunkRecord record;
  EXPECT_EQ(effect.GetChunkSize(FourChar("none"), &size), kErrorNoSuchChunk);
  EXPECT_EQ(effect.FillChunk(FourChar("none"), record.Header()), kErrorNoSuchChunk);
  EXPECT_EQ(effect.ApplyChunk(FourChar("none"), record.Header()), kErrorNoSuchChunk);
}

// The values are changed again after the save, so an ApplyChunk that did nothing would fail here.
// Id "0" lands in values[0] and "2" in values[2], while the bypass has its own id and member.
TEST_F(AaxEffectChunkTest, BaseChunkRestoresEveryRegisteredValue) {
  effect.UpdateParameterNormalizedValue(kBypassId, 1.0);
  effect.UpdateParameterNormalizedValue("0", 0.5);
  effect.UpdateParameterNormalizedValue("2", 0.9);
  ChunkRecord saved = Read(kBaseChunkId);

  effect.UpdateParameterNormalizedValue(kBypassId, 0.0);
  effect.UpdateParameterNormalizedValue("0", 0.1);
  effect.UpdateParameterNormalizedValue("2", 0.1);
  ASSERT_EQ(effect.ApplyChunk(kBaseChunkId, saved.Header()), kResultOk);
  EXPECT_TRUE(effect.bypass);
  EXPECT_DOUBLE_EQ(effect.values[0], 0.5);
  EXPECT_DOUBLE_EQ(effect.values[2], 0.9);
  double v = 0.0;
  effect.GetParameterNormalizedValue("2", &v);
  // The getter is held only to float precision here, while the effect's own copy above is compared
  // as a double.
  EXPECT_FLOAT_EQ(static_cast<float>(v), 0.9f);
}

TEST_F(AaxEffectChunkTest, DamagedBaseChunkChangesNothing) {
  effect.UpdateParameterNormalizedValue("0", 0.5);
  ChunkRecord saved = Read(kBaseChunkId);
  // Only the stated size shrinks; the bytes stay in the record. The parser has to go by the
  // header's size to notice the cut. Nothing is applied then, so the 0.2 set after the save stays
  // and the saved 0.5 does not return.
  saved.Header()->size -= 3;  // the last value cut short
  effect.UpdateParameterNormalizedValue("0", 0.2);
  EXPECT_EQ(effect.ApplyChunk(kBaseChunkId, saved.Header()), kErrorChunkRejected);
  EXPECT_DOUBLE_EQ(effect.values[0], 0.2);
  EXPECT_EQ(effect.ApplyChunk(kBaseChunkId, nullptr), kErrorNoObject);
}

TEST_F(AaxEffectChunkTest, StateChunkRoundTripBesideTheBaseChunk) {
  effect.values = {0.3, 0.6, 0.9};
  ChunkRecord saved = Read(kStateChunkId);
  // The state payload is just the three doubles, with no count or names.
  EXPECT_EQ(saved.Header()->size, 3 * sizeof(double));
  effect.values = {0.0, 0.0, 0.0};
  ASSERT_EQ(effect.ApplyChunk(kStateChunkId, saved.Header()), kResultOk);
  EXPECT_EQ(effect.values, (std::vector<double>{0.3, 0.6, 0.9}));
  // Five bytes cannot hold even one double, so the effect turns the chunk down.
  saved.Header()->size = 5;
  EXPECT_EQ(effect.ApplyChunk(kStateChunkId, saved.Header()), kErrorChunkRejected);
}

}  // namespace

}  // namespace aax_chunk_test
