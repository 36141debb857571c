#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "core/ZBuffer.h"
#include "core/ZException.h"

namespace buffer_test {

namespace {

ZBuffer OwnedBytes(const char* bytes, int64_t size) {
  ZBuffer b;
  b.Resize(size);
  std::memcpy(b.Data(), bytes, static_cast<size_t>(size));
  return b;
}

std::u16string MessageOf(const ZException& e) { return e.Message().ToU16(); }

TEST(ZBuffer, DefaultIsEmptyAndOwned) {
  ZBuffer b;
  EXPECT_EQ(b.Data(), nullptr);
  EXPECT_EQ(b.Size(), 0);
  EXPECT_FALSE(b.IsBorrowed());
}

TEST(ZBuffer, GetStringLengthCountsUpToTheTerminator) {
  const ZBuffer b = OwnedBytes("ab\0c", 4);
  EXPECT_EQ(b.GetStringLength(0), 2);
  EXPECT_EQ(b.GetStringLength(1), 1);
  EXPECT_EQ(b.GetStringLength(2), 0);
}

TEST(ZBuffer, GetStringLengthRaisesOutsideTheBufferOrWithoutTerminator) {
  const ZBuffer b = OwnedBytes("ab\0c", 4);
  struct Case {
    int64_t offset;
    const char16_t* message;
  };
  for (Case c : {Case{4, u"Invalid buffer GetStringLength call."},
                 {-1, u"Invalid buffer GetStringLength call."},
                 {100, u"Invalid buffer GetStringLength call."},
                 {3, u"Not a terminated string for GetStringLength."}}) {
    try {
      (void)b.GetStringLength(c.offset);
      ADD_FAILURE() << "no exception at offset " << c.offset;
    } catch (const ZException& e) {
      EXPECT_EQ(MessageOf(e), c.message) << c.offset;
      EXPECT_EQ(e.Code(), 0);
    }
  }
  // The buffer is unchanged by the failures.
  EXPECT_EQ(b.Size(), 4);
  EXPECT_EQ(b.GetStringLength(0), 2);

  const ZBuffer empty;
  EXPECT_THROW((void)empty.GetStringLength(0), ZException);
}

TEST(ZBuffer, GetStringLengthNeverLooksPastTheSize) {
  // A borrowed window onto a longer string: the NUL behind the window does
  // not count.
  static const char kText[] = "abcdef";
  ZBuffer b;
  b.Attach(kText, 3);
  EXPECT_THROW((void)b.GetStringLength(0), ZException);
  b.Attach(kText, 7);
  EXPECT_EQ(b.GetStringLength(0), 6);
}

TEST(ZBuffer, CopyOfABorrowedBufferOwnsEqualBytes) {
  char source[] = {'x', 'y', 'z'};
  ZBuffer borrowed;
  borrowed.Attach(source, 3);
  {
    ZBuffer copy(borrowed);
    EXPECT_FALSE(copy.IsBorrowed());
    EXPECT_NE(copy.Data(), borrowed.Data());
    ASSERT_EQ(copy.Size(), 3);
    EXPECT_EQ(std::memcmp(copy.Data(), source, 3), 0);
    copy.Data()[0] = 'Q';
  }
  // Destroying (and writing) the copy left the lender's bytes alone.
  EXPECT_EQ(source[0], 'x');
  EXPECT_EQ(borrowed.Data(), reinterpret_cast<uint8_t*>(source));
}

TEST(ZBuffer, MoveTakesOverAndLeavesTheSourceEmptyAndOwned) {
  static const char kText[] = "lent";
  ZBuffer borrowed;
  borrowed.Attach(kText, 4);
  ZBuffer moved(static_cast<ZBuffer&&>(borrowed));
  EXPECT_TRUE(moved.IsBorrowed());
  EXPECT_EQ(moved.Data(), reinterpret_cast<const uint8_t*>(kText));
  EXPECT_EQ(moved.Size(), 4);
  EXPECT_EQ(borrowed.Data(), nullptr);
  EXPECT_EQ(borrowed.Size(), 0);
  EXPECT_FALSE(borrowed.IsBorrowed());

  ZBuffer owned = OwnedBytes("abc", 3);
  const uint8_t* bytes = owned.Data();
  ZBuffer target(static_cast<ZBuffer&&>(owned));
  EXPECT_EQ(target.Data(), bytes);
  EXPECT_FALSE(target.IsBorrowed());
}

TEST(ZBuffer, AttachFreesOwnedBytesAndFreeForgetsBorrowedOnes) {
  // Under the sanitizer build a leak or a wrong free here is reported.
  ZBuffer b = OwnedBytes("abc", 3);
  char foreign[] = {'1', '2'};
  b.Attach(foreign, 2);
  EXPECT_TRUE(b.IsBorrowed());
  EXPECT_EQ(b.Data(), reinterpret_cast<uint8_t*>(foreign));
  EXPECT_EQ(b.Size(), 2);
  b.Free();
  EXPECT_EQ(b.Data(), nullptr);
  EXPECT_EQ(b.Size(), 0);
  EXPECT_FALSE(b.IsBorrowed());
  EXPECT_EQ(foreign[0], '1');
}

TEST(ZBuffer, ResizeKeepsTheCommonPrefix) {
  ZBuffer b = OwnedBytes("abcd", 4);
  b.Resize(1000);
  ASSERT_EQ(b.Size(), 1000);
  EXPECT_EQ(std::memcmp(b.Data(), "abcd", 4), 0);
  b.Resize(2);
  ASSERT_EQ(b.Size(), 2);
  EXPECT_EQ(std::memcmp(b.Data(), "ab", 2), 0);
  b.Resize(0);
  EXPECT_EQ(b.Data(), nullptr);
  EXPECT_EQ(b.Size(), 0);
}

TEST(ZBuffer, ResizeOfABorrowedBufferTakesAnOwnCopy) {
  char foreign[] = {'p', 'q', 'r'};
  ZBuffer b;
  b.Attach(foreign, 3);
  b.Resize(5);
  EXPECT_FALSE(b.IsBorrowed());
  EXPECT_NE(b.Data(), reinterpret_cast<uint8_t*>(foreign));
  EXPECT_EQ(std::memcmp(b.Data(), "pqr", 3), 0);
  b.Data()[0] = 'Z';
  EXPECT_EQ(foreign[0], 'p');
}

TEST(ZBuffer, BytesHandedOverMayBeFreedByTheNewOwner) {
  // Owned bytes come from the plain heap, so a block taken from one buffer
  // can be resized by the next owner.
  ZBuffer a = OwnedBytes("xyz", 3);
  ZBuffer b;
  b = static_cast<ZBuffer&&>(a);
  b.Resize(64);
  EXPECT_EQ(std::memcmp(b.Data(), "xyz", 3), 0);
  ZBuffer c;
  c = b;  // deep copy on assignment as well
  EXPECT_NE(c.Data(), b.Data());
  EXPECT_EQ(c.Size(), 64);
}

TEST(ZBufferPool, ReleasedRecordIsTheNextOneAcquired) {
  ZBufferPool pool;
  void* a = pool.Acquire();
  void* b = pool.Acquire();
  EXPECT_NE(a, b);
  pool.Release(a);
  pool.Release(b);
  EXPECT_EQ(pool.Acquire(), b);  // last released, first reused
  EXPECT_EQ(pool.Acquire(), a);
  void* c = pool.Acquire();
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
}

TEST(ZBufferPool, RecordsOfManyBlocksAreDistinctAndWhole) {
  ZBufferPool pool;
  constexpr int kRecords = 1000;  // several 4096-byte blocks
  std::vector<ZBuffer*> records;
  for (int i = 0; i < kRecords; ++i) {
    void* raw = pool.Acquire();
    ASSERT_EQ(reinterpret_cast<uintptr_t>(raw) % alignof(ZBuffer), 0u);
    records.push_back(::new (raw) ZBuffer());
    records.back()->Resize(8);
    std::memcpy(records.back()->Data(), &i, sizeof i);
  }
  std::vector<ZBuffer*> sorted = records;
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 1; i < sorted.size(); ++i)
    EXPECT_GE(reinterpret_cast<char*>(sorted[i]) - reinterpret_cast<char*>(sorted[i - 1]),
              static_cast<ptrdiff_t>(sizeof(ZBuffer)));
  for (int i = 0; i < kRecords; ++i) {
    int tag;
    std::memcpy(&tag, records[static_cast<size_t>(i)]->Data(), sizeof tag);
    EXPECT_EQ(tag, i);
    records[static_cast<size_t>(i)]->~ZBuffer();
    pool.Release(records[static_cast<size_t>(i)]);
  }
}

TEST(ZBufferPool, ConcurrentAcquireAndReleaseLoseAndDoubleNothing) {
  ZBufferPool pool;
  constexpr int kThreads = 8;
  constexpr int kRounds = 200;
  constexpr int kHeld = 40;
  // Each thread stamps the records it holds with its own tag and checks
  // them before giving them back: a record handed out twice at once would
  // carry another thread's stamp.
  std::vector<std::set<void*>> seen(kThreads);
  std::vector<int> faults(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::vector<void*> held;
      for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kHeld; ++i) {
          void* r = pool.Acquire();
          const uintptr_t stamp = static_cast<uintptr_t>(t * 1000000 + round * 1000 + i);
          std::memcpy(static_cast<char*>(r) + 8, &stamp, sizeof stamp);
          held.push_back(r);
          seen[static_cast<size_t>(t)].insert(r);
        }
        for (int i = 0; i < kHeld; ++i) {
          uintptr_t stamp;
          std::memcpy(&stamp, static_cast<char*>(held[static_cast<size_t>(i)]) + 8, sizeof stamp);
          if (stamp != static_cast<uintptr_t>(t * 1000000 + round * 1000 + i)) ++faults[static_cast<size_t>(t)];
        }
        for (void* r : held) pool.Release(r);
        held.clear();
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[static_cast<size_t>(t)], 0) << t;

  // No more records were ever made than were held at once: releases were
  // not lost, or new ones would have been carved.
  std::set<void*> all;
  for (const auto& s : seen) all.insert(s.begin(), s.end());
  EXPECT_LE(all.size(), static_cast<size_t>(kThreads * kHeld));
  // Every record is back on the free list exactly once: taking as many as
  // were ever made yields exactly those, each once.
  std::set<void*> again;
  for (size_t i = 0; i < all.size(); ++i) again.insert(pool.Acquire());
  EXPECT_EQ(again, all);
}

TEST(ZBufferPool, GlobalRecordsComeBackEmptyAndAreReused) {
  ZBuffer* a = ZAllocateBufferRecord(sizeof(ZBuffer));
  EXPECT_EQ(a->Data(), nullptr);
  EXPECT_EQ(a->Size(), 0);
  EXPECT_FALSE(a->IsBorrowed());
  a->Resize(100);  // freed by the release
  ZReleaseBufferRecord(a);
  ZBuffer* b = ZAllocateBufferRecord(0);
  EXPECT_EQ(b, a);
  EXPECT_EQ(b->Size(), 0);
  ZReleaseBufferRecord(b);
  ZReleaseBufferRecord(nullptr);
}

}  // namespace

}  // namespace buffer_test
