// The memory stream that stands in for a host's state stream.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "hosts/vst3/MemoryStream.h"

namespace vst3_stream_test {

using namespace vst3;

namespace {

// gtest builds a new fixture for each test, so every test starts with its own empty stream at
// position 0.
class Vst3StreamFixture : public ::testing::Test {
 protected:
  // Gives back the reference held since the stream was created. TearDown also runs after a failed
  // ASSERT has left the test body early.
  void TearDown() override { stream->release(); }
  MemoryStream* stream = new MemoryStream;
};

TEST_F(Vst3StreamFixture, ReadsInPiecesUntilZero) {
  // The way a component reads state: fixed pieces until a read gives 0.
  uint8 data[10000];
  for (int i = 0; i < 10000; ++i) data[i] = static_cast<uint8>(i * 7);
  ASSERT_EQ(stream->write(data, 10000, nullptr), kResultOk);
  ASSERT_EQ(stream->seek(0, IBStream::kIBSeekSet, nullptr), kResultOk);
  uint8 back[10000];
  int32 total = 0;
  int32 pieces = 0;
  for (;;) {
    int32 got = -1;
    // The requests are 4096, 4096 and 1808 bytes, the last one cut so that it stays inside back.
    ASSERT_EQ(stream->read(back + total, std::min<int32>(4096, 10000 - total), &got), kResultOk);
    if (got <= 0) break;
    total += got;
    ++pieces;
    if (total == 10000) {
      // At the end a further read must still succeed and report 0. It asks for 4096 bytes because
      // a request for 0 bytes would give 0 anywhere. It aims at the start of back, so bytes
      // written by mistake would spoil the comparison below.
      ASSERT_EQ(stream->read(back, 4096, &got), kResultOk);
      EXPECT_EQ(got, 0);
      break;
    }
  }
  EXPECT_EQ(total, 10000);
  EXPECT_EQ(pieces, 3);
  EXPECT_EQ(std::memcmp(data, back, 10000), 0);
}

TEST_F(Vst3StreamFixture, SeekModesAndRefusedTargets) {
  char text[] = "0123456789";
  stream->write(text, 10, nullptr);
  struct Case {
    int64 pos;
    int32 mode;
    tresult result;
    // The position expected afterwards, which for a refused seek is the one before it.
    int64 at;
  };
  // Each case starts where the previous one left the position.
  const Case cases[] = {
      {3, IBStream::kIBSeekSet, kResultOk, 3},  {2, IBStream::kIBSeekCur, kResultOk, 5},
      {-1, IBStream::kIBSeekEnd, kResultOk, 9}, {-20, IBStream::kIBSeekCur, kInvalidArgument, 9},
      {-1, IBStream::kIBSeekSet, kInvalidArgument, 9}, {0, 7, kInvalidArgument, 9},
      {std::numeric_limits<int64>::max(), IBStream::kIBSeekCur, kInvalidArgument, 9},
      {4, IBStream::kIBSeekEnd, kResultOk, 14},
  };
  // With 10 bytes written, -1 from the end gives 9. From there -20 would give -11, and the largest
  // int64 would overflow, so both are refused and the position stays 9. Going 4 past the end is
  // allowed and gives 14.
  for (const Case& c : cases) {
    int64 result = -1;
    EXPECT_EQ(stream->seek(c.pos, c.mode, &result), c.result) << c.pos << " " << c.mode;
    int64 at = -1;
    EXPECT_EQ(stream->tell(&at), kResultOk);
    EXPECT_EQ(at, c.at) << c.pos << " " << c.mode;
  }
  EXPECT_EQ(stream->tell(nullptr), kInvalidArgument);
}

TEST_F(Vst3StreamFixture, WritingPastTheEndFillsTheGapWithZeros) {
  stream->write(const_cast<char*>("ab"), 2, nullptr);
  stream->seek(5, IBStream::kIBSeekSet, nullptr);
  int32 written = 0;
  EXPECT_EQ(stream->write(const_cast<char*>("z"), 1, &written), kResultOk);
  EXPECT_EQ(written, 1);
  // Two bytes, a gap of three and the new byte make 6. The seek to 5 alone writes nothing; the gap
  // is filled once the write comes.
  ASSERT_EQ(stream->Size(), 6);
  const uint8 expected[6] = {'a', 'b', 0, 0, 0, 'z'};
  EXPECT_EQ(std::memcmp(stream->Bytes(), expected, 6), 0);

  // Overwriting inside keeps the size.
  stream->seek(1, IBStream::kIBSeekSet, nullptr);
  stream->write(const_cast<char*>("XY"), 2, nullptr);
  EXPECT_EQ(stream->Size(), 6);
  EXPECT_EQ(stream->Bytes()[2], 'Y');
}

TEST_F(Vst3StreamFixture, BadArgumentsChangeNothing) {
  int32 count = -1;
  EXPECT_EQ(stream->write(nullptr, 4, &count), kInvalidArgument);
  // A refused write still sets the count, so a caller that looks at the count alone sees that
  // nothing was written.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(stream->write(const_cast<char*>("x"), -1, &count), kInvalidArgument);
  EXPECT_EQ(stream->read(nullptr, 4, &count), kInvalidArgument);
  char buffer[4];
  EXPECT_EQ(stream->read(buffer, -4, &count), kInvalidArgument);
  // A null buffer is accepted when the length is 0.
  EXPECT_EQ(stream->write(nullptr, 0, &count), kResultOk);
  EXPECT_EQ(stream->Size(), 0);
  // A read past the end gives nothing.
  stream->seek(100, IBStream::kIBSeekSet, nullptr);
  count = -1;
  EXPECT_EQ(stream->read(buffer, 4, &count), kResultOk);
  EXPECT_EQ(count, 0);
}

TEST_F(Vst3StreamFixture, SizeableStreamSharesThePosition) {
  void* obj = nullptr;
  ASSERT_EQ(stream->queryInterface(ISizeableStream::iid, &obj), kResultOk);
  // The void pointer must hold the ISizeableStream address itself, since a static_cast from void
  // adjusts nothing.
  auto* sizeable = static_cast<ISizeableStream*>(obj);
  stream->write(const_cast<char*>("abcdef"), 6, nullptr);
  int64 size = 0;
  EXPECT_EQ(sizeable->getStreamSize(size), kResultOk);
  EXPECT_EQ(size, 6);
  EXPECT_EQ(sizeable->setStreamSize(3), kResultOk);
  EXPECT_EQ(stream->Size(), 3);
  int64 at = 0;
  stream->tell(&at);
  // The position may lie past the new size of 3.
  EXPECT_EQ(at, 6);  // the position stays where it was
  EXPECT_EQ(sizeable->setStreamSize(-1), kInvalidArgument);
  // Balances the reference that queryInterface handed out; the fixture releases its own.
  sizeable->release();
}

TEST(Vst3MemoryStream, StartsWithACopyOfTheGivenBytes) {
  char source[] = "chunk";
  auto* stream = new MemoryStream(source, 5);
  // Changing the source after construction shows whether the stream still points at it.
  source[0] = 'X';
  char back[8] = {};
  int32 got = 0;
  stream->read(back, 8, &got);
  // Eight bytes are asked for and five are there. The zeros already in back end the text for the
  // comparison below.
  EXPECT_EQ(got, 5);
  EXPECT_STREQ(back, "chunk");
  stream->release();
}

}  // namespace

}  // namespace vst3_stream_test
