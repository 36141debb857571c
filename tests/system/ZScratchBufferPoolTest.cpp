/*
 * Checks a process-wide pool that lends 32-byte aligned float blocks, sorted into fixed size
 * classes up to 65536 bytes and one list of larger buffers. The tests tell buffers apart by the
 * address of their record and follow them with FreeCount as Acquire takes them off a list and
 * Release puts them back. Since the lists outlive a test, the fixture empties them on both sides,
 * and expected counts and reuse order rest on that empty start. The last test covers
 * FreeIppBuffer, which works on plain aligned heap blocks and not on the pool.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "core/ZArray.h"
#include "system/ZScratchBufferPool.h"

namespace scratch_buffer_pool_test {

namespace {

using Pool = ZScratchBufferPool;
constexpr int32_t kLarge = ZScratchBuffer::kLarge;

// The pool is process-wide: every test starts from empty lists and gives
// back what it borrowed.
class ScratchPoolTest : public ::testing::Test {
 protected:
  void SetUp() override { Pool::FreeAll(); }
  // FreeAll reaches the buffers in the lists, not those still lent, so a test must release what it
  // holds before this runs or that memory leaks.
  void TearDown() override { Pool::FreeAll(); }

  // The loop covers the size classes alone, so the large list is counted first as the starting
  // value.
  static int32_t TotalFree() {
    int32_t n = Pool::FreeCount(kLarge);
    for (int32_t c = 0; c < Pool::kClassCount; ++c) n += Pool::FreeCount(c);
    return n;
  }
};

bool IsAligned32(const void* p) { return reinterpret_cast<uintptr_t>(p) % 32 == 0; }

TEST_F(ScratchPoolTest, RequestsMapToTheirClass) {
  struct Case {
    int32_t bytes, sizeClass, capacity;
  };
  // Each class is probed at its upper bound and one byte above it: 1024 still gives class 1, 1025
  // gives class 2 with 4096 bytes. Zero and negative requests, down to the smallest int32_t, get
  // the smallest class. Past 65536 the capacity is the requested size itself, as with 65537.
  const Case cases[] = {
      {-5, 0, 256},       {0, 0, 256},        {1, 0, 256},        {2, 0, 256},          {3, 0, 256},
      {256, 0, 256},      {257, 1, 1024},     {512, 1, 1024},     {513, 1, 1024},       {1024, 1, 1024},
      {1025, 2, 4096},    {4096, 2, 4096},    {4097, 3, 16384},   {16384, 3, 16384},    {16385, 4, 65536},
      {65536, 4, 65536},  {65537, kLarge, 65537},                 {-2147483647 - 1, 0, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    ZScratchBuffer* b = Pool::Acquire(c.bytes);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->sizeClass, c.sizeClass);
    EXPECT_EQ(b->capacity, c.capacity);
    // Each buffer is released at the end of its round, so the later requests of a class get a
    // record that has been in a list. Its links must be cleared again on the way out.
    EXPECT_EQ(b->previous, nullptr);
    EXPECT_EQ(b->next, nullptr);
    EXPECT_TRUE(IsAligned32(b->data));
    // The whole capacity is usable (the sanitizer build catches a short block).
    std::memset(b->data, 0x5a, static_cast<size_t>(b->capacity));
    Pool::Release(b);
    EXPECT_NE(b, nullptr) << "the caller's pointer is left as it was";
  }
  // Capacities grow by a factor of four: class 0 gives 256 << 0 = 256, class 2 gives 256 << 4 =
  // 4096, class 4 gives 256 << 8 = 65536.
  for (int32_t c = 0; c < Pool::kClassCount; ++c) EXPECT_EQ(Pool::ClassCapacity(c), 256 << (2 * c));
}

TEST_F(ScratchPoolTest, ReleasedBuffersComeBackLastInFirstOut) {
  ZScratchBuffer* a = Pool::Acquire(3000);
  ZScratchBuffer* b = Pool::Acquire(3000);
  ZScratchBuffer* c = Pool::Acquire(3000);
  ASSERT_NE(a, b);
  Pool::Release(a);
  Pool::Release(b);
  Pool::Release(c);
  EXPECT_EQ(Pool::FreeCount(2), 3);
  // Another class's list is a different list.
  EXPECT_EQ(Pool::FreeCount(1), 0);
  // After the three releases the list reads c, b, a from its head. The requests of 2000, 4096 and
  // 1025 bytes differ but all fall in class 2, so each takes the head whatever its exact size.
  EXPECT_EQ(Pool::Acquire(2000), c);
  EXPECT_EQ(Pool::Acquire(4096), b);
  EXPECT_EQ(Pool::FreeCount(2), 1);
  EXPECT_EQ(Pool::Acquire(1025), a);
  EXPECT_EQ(a->previous, nullptr);
  EXPECT_EQ(a->next, nullptr);
  EXPECT_EQ(Pool::FreeCount(2), 0);
  // An empty list makes a fresh buffer.
  ZScratchBuffer* d = Pool::Acquire(4000);
  // The other three are still lent, so their addresses cannot be reused and a fresh record has to
  // differ from them.
  EXPECT_NE(d, a);
  EXPECT_NE(d, b);
  EXPECT_NE(d, c);
  for (ZScratchBuffer* x : {a, b, c, d}) Pool::Release(x);
  EXPECT_EQ(Pool::FreeCount(2), 4);
}

TEST_F(ScratchPoolTest, NullAndForeignRecordsAreIgnored) {
  ZScratchBuffer* none = nullptr;
  Pool::Release(none);
  EXPECT_EQ(TotalFree(), 0);

  alignas(32) float own[64];
  ZScratchBuffer foreign;
  foreign.data = own;
  // 64 floats are 256 bytes, just the capacity of class 0. The record is refused because of its
  // kNotPooled class, although its size would fit a list.
  foreign.capacity = static_cast<int32_t>(sizeof own);
  EXPECT_EQ(foreign.sizeClass, ZScratchBuffer::kNotPooled);
  ZScratchBuffer* p = &foreign;
  Pool::Release(p);
  EXPECT_EQ(p, &foreign);
  EXPECT_EQ(TotalFree(), 0);
  EXPECT_EQ(foreign.next, nullptr);
  // Had it been listed, the next small borrow would hand out the caller's memory.
  ZScratchBuffer* small = Pool::Acquire(100);
  EXPECT_NE(small, &foreign);
  Pool::Release(small);
  // FreeAll must not free the caller's memory either (the sanitizer build
  // would report a bad free).
  Pool::FreeAll();
  EXPECT_EQ(TotalFree(), 0);
}

// Reuse neither trims nor reallocates: a request for 70000 bytes gets the block of 100000 and its
// full capacity. Callers must take capacity as a lower bound of what they asked for, not as the
// same number.
TEST_F(ScratchPoolTest, LargeBufferThatFitsIsReusedAsItIs) {
  ZScratchBuffer* big = Pool::Acquire(100000);
  EXPECT_EQ(big->capacity, 100000);
  float* block = big->data;
  Pool::Release(big);
  EXPECT_EQ(Pool::FreeCount(kLarge), 1);
  ZScratchBuffer* again = Pool::Acquire(70000);
  EXPECT_EQ(again, big);
  EXPECT_EQ(again->data, block);
  EXPECT_EQ(again->capacity, 100000);
  EXPECT_EQ(Pool::FreeCount(kLarge), 0);
  Pool::Release(again);
}

TEST_F(ScratchPoolTest, LargeListTakesTheFirstFitFromTheHead) {
  // All three are borrowed before any is released. With a free large buffer in the list, a later
  // Acquire would reuse or grow it and there would not be three records.
  ZScratchBuffer* fits = Pool::Acquire(100000);
  ZScratchBuffer* tooSmall = Pool::Acquire(80000);
  ZScratchBuffer* alsoFits = Pool::Acquire(120000);
  Pool::Release(alsoFits);
  Pool::Release(fits);
  Pool::Release(tooSmall);  // head: tooSmall, fits, alsoFits
  ZScratchBuffer* got = Pool::Acquire(90000);
  EXPECT_EQ(got, fits) << "first fit from the head, not best fit nor largest";
  EXPECT_EQ(got->capacity, 100000);
  EXPECT_EQ(Pool::FreeCount(kLarge), 2);
  // The chain is still sound after unlinking from its middle.
  EXPECT_EQ(Pool::Acquire(70000), tooSmall);
  // tooSmall and alsoFits became neighbours when fits was taken from between them, so reaching
  // alsoFits shows that the links were joined correctly.
  EXPECT_EQ(Pool::Acquire(70000), alsoFits);
  EXPECT_EQ(Pool::FreeCount(kLarge), 0);
  for (ZScratchBuffer* x : {fits, tooSmall, alsoFits}) Pool::Release(x);
}

// When no large buffer fits, the pool enlarges a free one and keeps its record, so the number of
// large records does not rise. The test compares records and not data pointers, since growing may
// move the block.
TEST_F(ScratchPoolTest, LargestFreeBufferGrowsWhenNoneFits) {
  ZScratchBuffer* only = Pool::Acquire(100000);
  std::memset(only->data, 0x11, 100000);
  Pool::Release(only);
  ZScratchBuffer* grown = Pool::Acquire(200000);
  EXPECT_EQ(grown, only);
  EXPECT_EQ(grown->sizeClass, kLarge);
  EXPECT_EQ(grown->capacity, 200000);
  EXPECT_TRUE(IsAligned32(grown->data));
  // Writing all 200000 bytes shows that the block itself has grown, not just the capacity field.
  std::memset(grown->data, 0x22, 200000);
  EXPECT_EQ(Pool::FreeCount(kLarge), 0);
  Pool::Release(grown);

  // Among several, the largest grows; of equal ones the first from the head.
  ZScratchBuffer* previous = Pool::Acquire(200000);  // the grown one
  // Holding the grown buffer keeps it out of the list; otherwise it would serve the smaller
  // requests below and no new records would be made.
  ASSERT_EQ(previous, grown);
  ZScratchBuffer* small = Pool::Acquire(70000);
  ZScratchBuffer* equalA = Pool::Acquire(90000);
  ZScratchBuffer* equalB = Pool::Acquire(90000);
  Pool::Release(equalA);
  Pool::Release(small);
  Pool::Release(equalB);  // head: equalB, small, equalA
  // None of 90000, 70000 and 90000 reaches 300000, so the largest is enlarged. The two of 90000
  // tie and equalB stands nearer the head.
  ZScratchBuffer* taken = Pool::Acquire(300000);
  EXPECT_EQ(taken, equalB);
  EXPECT_EQ(taken->capacity, 300000);
  EXPECT_EQ(Pool::FreeCount(kLarge), 2);
  EXPECT_EQ(Pool::Acquire(65537), small);
  EXPECT_EQ(Pool::Acquire(65537), equalA);
  for (ZScratchBuffer* x : {small, equalA, taken, previous}) Pool::Release(x);
  EXPECT_EQ(Pool::FreeCount(kLarge), 4);
}

TEST_F(ScratchPoolTest, FreeAllEmptiesEveryListAndLeavesItUsable) {
  std::vector<ZScratchBuffer*> lent;
  // One buffer for each of the five classes and two large ones, which makes the seven free buffers
  // counted below.
  for (int32_t bytes : {10, 300, 2000, 5000, 20000, 70000, 70000}) lent.push_back(Pool::Acquire(bytes));
  ZScratchBuffer* keptOut = Pool::Acquire(256);
  for (ZScratchBuffer* b : lent) Pool::Release(b);
  EXPECT_EQ(TotalFree(), 7);
  Pool::FreeAll();
  EXPECT_EQ(TotalFree(), 0);
  // A lent buffer is not the pool's to free: it stays valid and can come back.
  std::memset(keptOut->data, 0, 256);
  Pool::Release(keptOut);
  EXPECT_EQ(Pool::FreeCount(0), 1);
  EXPECT_EQ(Pool::Acquire(1), keptOut);
  ZScratchBuffer* fresh = Pool::Acquire(70000);
  EXPECT_EQ(fresh->capacity, 70000);
  Pool::Release(fresh);
  Pool::Release(keptOut);
}

TEST_F(ScratchPoolTest, SteadyStateReusesTheSameBuffers) {
  // One processing call's worth of borrows, in the nesting order routines use.
  const int32_t pattern[] = {512, 512, 4096, 100, 65536, 16000, 100000, 80000, 1024, 3};
  constexpr size_t kCount = sizeof pattern / sizeof pattern[0];
  std::set<ZScratchBuffer*> records;
  std::set<float*> blocks;
  // The first call fills the two sets, and the later ones check every borrow against them. Records
  // and data blocks are kept apart because a large buffer can get a new block under the same
  // record.
  auto oneCall = [&](bool record) {
    ZScratchBuffer* held[kCount];
    for (size_t i = 0; i < kCount; ++i) {
      held[i] = Pool::Acquire(pattern[i]);
      held[i]->data[0] = 1.0f;
      if (record) {
        records.insert(held[i]);
        blocks.insert(held[i]->data);
      } else {
        // Every warmed-up record is alive (lent or free) all along, so a
        // newly made one would have an address not seen before; a grown
        // large block would show as a new block.
        EXPECT_TRUE(records.count(held[i])) << pattern[i];
        EXPECT_TRUE(blocks.count(held[i]->data)) << pattern[i];
      }
    }
    // Releasing in reverse puts the first buffer borrowed at the head of its list, so the next
    // call gets the same buffer at each step. For the large ones, 100000 ends up ahead of 80000
    // and neither has to grow.
    for (size_t i = kCount; i-- > 0;) Pool::Release(held[i]);
  };
  oneCall(true);
  EXPECT_EQ(records.size(), kCount);
  const int32_t warmFree = TotalFree();
  EXPECT_EQ(warmFree, static_cast<int32_t>(kCount));
  for (int i = 0; i < 1000; ++i) oneCall(false);
  EXPECT_EQ(TotalFree(), warmFree);
  EXPECT_EQ(Pool::FreeCount(kLarge), 2);
}

TEST_F(ScratchPoolTest, ScopedBufferGivesItsBufferBack) {
  // The pointer outlives the scope and stays valid, because the destructor returns the record to
  // the pool and does not free it.
  ZScratchBuffer* inside = nullptr;
  {
    ZScopedScratchBuffer scoped(5000);
    inside = scoped.Buffer();
    EXPECT_EQ(scoped.Capacity(), 16384);
    EXPECT_EQ(scoped.Data(), inside->data);
    EXPECT_EQ(Pool::FreeCount(3), 0);
  }
  EXPECT_EQ(Pool::FreeCount(3), 1);
  ZScopedScratchBuffer again(16384);
  EXPECT_EQ(again.Buffer(), inside);
}

TEST_F(ScratchPoolTest, ConcurrentBorrowersNeverShareABuffer) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 3000;
  const int32_t sizes[] = {64, 700, 3000, 9000, 40000, 70000, 90000};
  std::mutex seenLock;
  std::set<ZScratchBuffer*> lentNow;
  std::set<ZScratchBuffer*> everSeen;
  // Workers count their faults here, and the main thread checks the sum once after the joins.
  std::atomic<int> faults{0};
  std::atomic<bool> go{false};

  auto worker = [&](int id) {
    while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
    // Each thread gets its own nonzero seed. The xorshift steps below never turn a nonzero state
    // into zero, so the sizes keep varying.
    uint32_t rng = 2463534242u + static_cast<uint32_t>(id) * 7919u;
    for (int round = 0; round < kRounds; ++round) {
      rng ^= rng << 13;
      rng ^= rng >> 17;
      rng ^= rng << 5;
      const int32_t bytes = sizes[rng % (sizeof sizes / sizeof sizes[0])];
      ZScratchBuffer* b = Pool::Acquire(bytes);
      if (b->capacity < bytes || !IsAligned32(b->data) || b->previous || b->next) ++faults;
      {
        std::lock_guard<std::mutex> hold(seenLock);
        if (!lentNow.insert(b).second) ++faults;
        everSeen.insert(b);
      }
      // A buffer lent twice at once would have its marks overwritten.
      const int32_t floats = b->capacity / 4;
      // The largest mark is 7 * 100000 + 2999 = 702999, which a float holds exactly. As rounds
      // stay below 100000, no two threads share a mark.
      const float mark = static_cast<float>(id * 100000 + round);
      b->data[0] = mark;
      b->data[floats - 1] = mark;
      std::this_thread::yield();
      if (b->data[0] != mark || b->data[floats - 1] != mark) ++faults;
      {
        std::lock_guard<std::mutex> hold(seenLock);
        // The erase must come before Release. Once released, the buffer may go to another thread
        // at once, whose insert would then find it still listed and count a false fault.
        lentNow.erase(b);
      }
      Pool::Release(b);
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) threads.emplace_back(worker, i);
  go.store(true, std::memory_order_release);
  for (std::thread& t : threads) t.join();

  EXPECT_EQ(faults.load(), 0);
  EXPECT_TRUE(lentNow.empty());
  // Every buffer ever made is back in exactly one list, none lost or doubled.
  EXPECT_EQ(TotalFree(), static_cast<int32_t>(everSeen.size()));
  // Drain every list; each buffer must come out exactly once.
  std::set<ZScratchBuffer*> listed;
  // One request size per class, in class order: 1000 maps to class 1, 65000 to class 4. Large
  // buffers here hold at least 70000 bytes, so 65537 always takes the head without growing it.
  const int32_t perClass[] = {1, 1000, 4000, 16000, 65000};
  for (int32_t c = 0; c < Pool::kClassCount; ++c)
    while (Pool::FreeCount(c) > 0) EXPECT_TRUE(listed.insert(Pool::Acquire(perClass[c])).second);
  while (Pool::FreeCount(kLarge) > 0) EXPECT_TRUE(listed.insert(Pool::Acquire(65537)).second);
  EXPECT_EQ(listed, everSeen);
  EXPECT_EQ(TotalFree(), 0);
  for (ZScratchBuffer* b : listed) {
    ZScratchBuffer* p = b;
    Pool::Release(p);
  }
}

TEST(FreeIppBufferTest, FreesTheBlockAndClearsThePointer) {
  float* none = nullptr;
  FreeIppBuffer(none);
  EXPECT_EQ(none, nullptr);

  auto* samples = static_cast<float*>(zarray::AlignedHeap::Allocate(1000 * sizeof(float)));
  samples[999] = 1.0f;
  FreeIppBuffer(samples);
  EXPECT_EQ(samples, nullptr);

  // The function also takes a void pointer and clears it the same way as the typed one.
  void* untyped = zarray::AlignedHeap::Allocate(64);
  FreeIppBuffer(untyped);
  EXPECT_EQ(untyped, nullptr);
}

}  // namespace

}  // namespace scratch_buffer_pool_test
