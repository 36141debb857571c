/*
 * Checks a window of fixed size laid over another stream, whose position at the time of Attach
 * becomes the window's zero. Reads, writes and seeks through the window are compared with the
 * inner stream's own position and data, which exposes any mistake in translating offsets. A
 * separate group checks ownership, using a stream that counts its destructions in an integer of
 * the test. Without an attached stream, the window must refuse to work.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/ZException.h"
#include "system/ZBlockStream.h"
#include "system/ZSubStream.h"

namespace sub_stream_test {

namespace {

template <typename F>
void ExpectRaises(F f, const char* message, int32_t code) {
  try {
    f();
    ADD_FAILURE() << "nothing was raised: " << message;
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message(), message);
    EXPECT_EQ(e.Code(), code);
  }
}

// 100 bytes 0..99, positioned at 50.
class ZSubStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Byte values equal their positions, so a byte read back tells where it came from.
    for (int i = 0; i < 100; ++i) {
      const uint8_t b = static_cast<uint8_t>(i);
      inner_.Write(&b, 1);
    }
    inner_.Seek(50, kSeekStart);
  }
  ZBlockStream inner_;
};

TEST_F(ZSubStreamTest, SeekableWindowReadsItsRangeOnly) {
  ZSubStream window;
  window.Attach(&inner_, 10, true, false);
  EXPECT_TRUE(window.IsOpen());
  EXPECT_EQ(window.GetSubStream(), &inner_);
  EXPECT_EQ(window.GetSize(), 10);
  EXPECT_EQ(window.GetPosition(), 0);

  window.Seek(4, kSeekStart);
  EXPECT_EQ(inner_.GetPosition(), 54);
  uint8_t buffer[20] = {};
  // Ten minus four leaves 6 bytes. The inner stream could deliver more, so the window is what cuts
  // the request of 20.
  EXPECT_EQ(window.Read(buffer, 20), 6);
  EXPECT_EQ(buffer[0], 54);
  EXPECT_EQ(buffer[5], 59);
  EXPECT_TRUE(window.IsEnd());
  EXPECT_EQ(window.Read(buffer, 20), 0);

  // The cases build on one another: -100 from position 7 stops at 0, 100 stops at the size 10, and
  // the last case steps from 2 to 3.
  const struct {
    int64_t offset;
    int32_t origin;
    int64_t position;
  } cases[] = {{-3, kSeekEnd, 7}, {-100, kSeekCurrent, 0}, {100, kSeekStart, 10}, {2, kSeekStart, 2}, {1, kSeekCurrent, 3}};
  for (const auto& c : cases) {
    window.Seek(c.offset, c.origin);
    EXPECT_EQ(window.GetPosition(), c.position);
    EXPECT_EQ(inner_.GetPosition(), 50 + c.position);
  }
  EXPECT_EQ(window.Read(buffer, 1), 1);
  EXPECT_EQ(buffer[0], 53);
  ExpectRaises([&] { window.Seek(0, 7); }, "Invalid seek origin.", kErrorInvalidArgument);
  window.Flush();  // forwarded to the block, which has nothing to do
}

TEST_F(ZSubStreamTest, WindowThatCannotSeekStaysWhereItIs) {
  ZSubStream window;
  window.Attach(&inner_, 10, false, false);
  uint8_t buffer[3];
  ASSERT_EQ(window.Read(buffer, 3), 3);
  EXPECT_EQ(buffer[0], 50);
  // These three seeks all name the current position 3 (the last as 10 - 7), so they succeed
  // although the window cannot seek.
  window.Seek(3, kSeekStart);
  window.Seek(0, kSeekCurrent);
  window.Seek(-7, kSeekEnd);
  EXPECT_EQ(window.GetPosition(), 3);
  ExpectRaises([&] { window.Seek(0, kSeekStart); }, "Seeking operation is forbidden for the size-stream.",
               kErrorReadWrite);
  ExpectRaises([&] { window.Seek(4, kSeekStart); }, "Seeking operation is forbidden for the size-stream.",
               kErrorReadWrite);
  EXPECT_EQ(window.GetPosition(), 3);
  EXPECT_EQ(inner_.GetPosition(), 53);
}

TEST_F(ZSubStreamTest, WriteBeyondTheWindowWritesWhatFitsThenRaises) {
  ZBlockStream target;
  ZSubStream window;
  window.Attach(&target, 10, true, false);
  // The first ten bytes are written and the position moves before the error is raised, so an
  // exception here does not mean that nothing was written.
  ExpectRaises([&] { window.Write("0123456789AB", 12); },
               "The stream cannot be written, because its size is out of range.", kErrorReadWrite);
  EXPECT_EQ(window.GetPosition(), 10);
  EXPECT_EQ(target.GetSize(), 10);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(target.Data()), 10), "0123456789");
  ExpectRaises([&] { window.Write("x", 1); }, "The stream cannot be written, because its size is out of range.",
               kErrorReadWrite);
  EXPECT_EQ(target.GetSize(), 10);
  // On a full window a write of size 0 is still accepted, while a negative size has its own
  // message and code 0.
  window.Write("x", 0);
  ExpectRaises([&] { window.Write("x", -1); }, "Trying to write a block of negative size.", 0);
  EXPECT_EQ(window.GetPosition(), 10);
}

// Counts its destructions, so the window's ownership shows.
class CountedStream : public ZBlockStream {
 public:
  // The counter is held by reference and must outlive the stream, which increments it while being
  // destroyed.
  explicit CountedStream(int& deaths) : deaths_(deaths) {}
  ~CountedStream() override { ++deaths_; }

 private:
  int& deaths_;
};

TEST(ZSubStreamOwnershipTest, OwnedInnerIsDeletedOnRelease) {
  int deaths = 0;
  {
    ZSubStream window;
    // The last argument hands ownership to the window, which then deletes the stream.
    window.Attach(new CountedStream(deaths), 4, true, true);
    window.ReleaseInner();
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(window.GetSubStream(), nullptr);

    window.Attach(new CountedStream(deaths), 4, true, true);
    // Attaching another stream releases the first.
    CountedStream borrowed(deaths);
    // `borrowed` is declared after `window` and is destroyed first. The window's destructor thus
    // runs with a pointer to a stream already gone and must leave it alone.
    window.Attach(&borrowed, 4, true, false);
    EXPECT_EQ(deaths, 2);
  }
  // The destructor does not delete what it does not own.
  EXPECT_EQ(deaths, 3);  // only `borrowed` going out of scope

  {
    ZSubStream window;
    // No ReleaseInner here: the window's destructor alone has to delete the owned stream, whether
    // or not it can seek.
    window.Attach(new CountedStream(deaths), 4, false, true);
  }
  EXPECT_EQ(deaths, 4);
}

TEST(ZSubStreamOwnershipTest, DetachedWindowRefusesToWork) {
  ZSubStream window;
  EXPECT_FALSE(window.IsOpen());
  char b[2];
  ExpectRaises([&] { window.Read(b, 1); }, "Sub-stream is not attached.", kErrorNotInitialized);
  ExpectRaises([&] { window.Write(b, 1); }, "Sub-stream is not attached.", kErrorNotInitialized);
  ExpectRaises([&] { window.Seek(0, kSeekStart); }, "Sub-stream is not attached.", kErrorNotInitialized);
  ExpectRaises([&] { window.Flush(); }, "Sub-stream is not attached.", kErrorNotInitialized);
}

}  // namespace

}  // namespace sub_stream_test
