#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/ZArray.h"
#include "core/ZException.h"

namespace array_test {

namespace {

TEST(ZArray, CapacityFollowsTheGrowthRule) {
  ZArray<int, 0> plain;
  std::vector<int32_t> seen;
  for (int i = 0; i < 9; ++i) {
    plain.Add(i);
    seen.push_back(plain.Capacity());
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}));

  ZArray<int, 4> withRoom;
  withRoom.Add(1);
  EXPECT_EQ(withRoom.Capacity(), 1);
  EXPECT_TRUE(withRoom.IsInline());
  for (int i = 2; i <= 4; ++i) withRoom.Add(i);
  EXPECT_TRUE(withRoom.IsInline());
  withRoom.Add(5);
  EXPECT_EQ(withRoom.Capacity(), 8);
  EXPECT_FALSE(withRoom.IsInline());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(withRoom[i], i + 1);
}

TEST(ZArray, SetCapacityMovesBetweenInlineAndHeap) {
  ZArray<int, 4> a;
  a.Add(7);
  a.SetCapacity(0);
  EXPECT_EQ(a.Data(), nullptr);
  EXPECT_EQ(a.Capacity(), 0);

  ZArray<int, 4> b;
  for (int i = 0; i < 6; ++i) b.Add(i);
  b.RemoveAt(5);
  b.RemoveAt(4, false, true);  // 4 elements fit inline again
  EXPECT_TRUE(b.IsInline());
  EXPECT_EQ(b.Capacity(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b[i], i);
}

TEST(ZArray, RemoveAtOutsideTheRangeRaisesAndChangesNothing) {
  ZArray<int, 0> a;
  a.Add(1);
  a.Add(2);
  for (int32_t bad : {-1, 2}) {
    try {
      a.RemoveAt(bad);
      FAIL() << bad;
    } catch (const ZException& e) {
      EXPECT_EQ(e.Message(), "Index out of range.");
      EXPECT_EQ(e.Code(), 0);
    }
  }
  EXPECT_EQ(a.Count(), 2);
  a.RemoveAt(0, false, true);
  a.RemoveAt(0, false, true);
  EXPECT_EQ(a.Data(), nullptr);
  EXPECT_EQ(a.Capacity(), 0);
}

// Removing with shrink from a full block of 8: the capacity follows the
// count rounded up to a power of two, taken as it is from 2 down.
TEST(ZArray, RemoveAtWithShrinkKeepsAPowerOfTwoAboveTwo) {
  ZArray<int, 0> a;
  for (int i = 0; i < 8; ++i) a.Add(i);
  ASSERT_EQ(a.Capacity(), 8);
  for (int32_t step = 0; step < 8; ++step) {
    a.RemoveAt(0, false, true);
    const int32_t count = 7 - step;
    const int32_t capacity = count >= 5 ? 8 : count >= 3 ? 4 : count;
    EXPECT_EQ(a.Capacity(), capacity) << "count " << count;
    if (count > 0) {
      EXPECT_EQ(a[0], step + 1);
    }
  }
}

TEST(ZArray, ShrinkRuleRoundsOddCapacityUp) {
  ZArray<int, 0> a;
  a.SetCapacity(3);
  for (int i = 0; i < 3; ++i) a.Add(i);
  a.SetCount(3);
  EXPECT_EQ(a.Capacity(), 4);
}

TEST(ZArray, AddSortedPlacesEqualKeysAsTheRuleSays) {
  struct Rec {
    int key, tag;
  };
  auto less = [](const Rec& x, const Rec& y) { return x.key < y.key; };
  ZArray<Rec, 4> shortArray;
  for (int k : {1, 3, 3, 5}) shortArray.AddSorted(Rec{k, 0}, less);
  EXPECT_EQ(shortArray.AddSorted(Rec{3, 1}, less), 1);  // before the first equal

  ZArray<Rec, 4> longArray;
  for (int k = 0; k < 10; ++k) longArray.Add(Rec{k * 2, 0});
  EXPECT_EQ(longArray.AddSorted(Rec{18, 1}, less), 10);  // after the last, equal
  EXPECT_EQ(longArray.AddSorted(Rec{-1, 1}, less), 0);
  EXPECT_EQ(longArray.AddSorted(Rec{7, 1}, less), 5);  // -1 0 2 4 6 | 8
  for (int32_t i = 1; i < longArray.Count(); ++i) EXPECT_LE(longArray[i - 1].key, longArray[i].key);
}

TEST(ZArray, AlignedHeapBlocksAre32ByteAligned) {
  ZAlignedArray<float, 8> samples;
  for (int i = 0; i < 100; ++i) samples.Add(float(i));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(samples.Data()) % 32, 0u);
  EXPECT_EQ(samples[99], 99.0f);
}

// The aligned heap with the bytes each growth asked it to keep recorded.
struct KeptBytesHeap {
  static std::vector<size_t>& Kept() {
    static std::vector<size_t> kept;
    return kept;
  }
  static void* Allocate(size_t bytes) { return zarray::AlignedHeap::Allocate(bytes); }
  static void* Reallocate(void* block, size_t keptBytes, size_t newBytes) {
    Kept().push_back(keptBytes);
    return zarray::AlignedHeap::Reallocate(block, keptBytes, newBytes);
  }
  static void Free(void* block) { zarray::AlignedHeap::Free(block); }
};

// A room reserved far beyond the elements (a delay line's, a window's)
// that grows again moves the elements alone: after a reset to nothing, no
// byte of the old room is copied.
TEST(ZArray, GrowthKeepsTheElementsNotTheRoom) {
  KeptBytesHeap::Kept().clear();
  ZArray<float, 0, KeptBytesHeap> a;
  a.SetCapacity(1 << 16);
  for (int i = 0; i < 3; ++i) a.Add(float(i));
  a.SetCapacity(1 << 17);
  ASSERT_EQ(a.Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a[i], float(i));
  a.SetCount(0);
  a.SetCapacity(1 << 10);
  a.SetCapacity(1 << 12);
  EXPECT_EQ(KeptBytesHeap::Kept(), (std::vector<size_t>{0, 3 * sizeof(float), 0, 0}));

  // The aligned heap itself copies what it is asked to keep, and only that.
  void* block = zarray::AlignedHeap::Allocate(64);
  std::memset(block, 0x5a, 64);
  auto* grown = static_cast<unsigned char*>(zarray::AlignedHeap::Reallocate(block, 8, 1 << 20));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(grown[i], 0x5a);
  zarray::AlignedHeap::Free(grown);
}

// Swap trades whole contents between inline and heap storage alike.
TEST(ZArray, SwapTradesContentsAndStorage) {
  ZArray<int, 4> small, large;
  small.Add(1);
  for (int i = 0; i < 9; ++i) large.Add(10 + i);
  const int* heap = large.Data();
  small.Swap(large);
  EXPECT_EQ(small.Data(), heap);
  ASSERT_EQ(small.Count(), 9);
  EXPECT_EQ(small[8], 18);
  EXPECT_TRUE(large.IsInline());
  ASSERT_EQ(large.Count(), 1);
  EXPECT_EQ(large[0], 1);
  large.Add(2);
  EXPECT_EQ(large[1], 2);
}

TEST(ZArray, InlineArrayMovedAsRawBytesIsRepaired) {
  alignas(ZArray<int, 4>) unsigned char raw[2][sizeof(ZArray<int, 4>)];
  auto* a = new (raw[0]) ZArray<int, 4>();
  a->Add(42);
  std::memcpy(raw[1], raw[0], sizeof raw[0]);
  auto* moved = reinterpret_cast<ZArray<int, 4>*>(raw[1]);
  moved->RepairInline();
  EXPECT_EQ(moved->Data(), reinterpret_cast<int*>(moved->Data()));
  EXPECT_NE(static_cast<void*>(moved->Data()), static_cast<void*>(a->Data()));
  EXPECT_EQ((*moved)[0], 42);
}

struct Counted {
  explicit Counted(int* live) : live_(live) { ++*live_; }
  virtual ~Counted() { --*live_; }
  int* live_;
};

TEST(ZPointerArray, DeleteAllAndTruncateOwnOrForgetTheObjects) {
  int live = 0;
  std::vector<Counted*> kept;
  {
    ZPointerArray<Counted> a;
    for (int i = 0; i < 3; ++i) a.Add(new Counted(&live));
    a.Add(nullptr);
    a.Truncate(5, false);
    EXPECT_EQ(a.Count(), 4);
    a.Truncate(2, false);  // deletes the third object and forgets the null
    EXPECT_EQ(live, 2);
    EXPECT_EQ(a.Count(), 2);
    kept.assign(a.begin(), a.end());
    a.DeleteAll(true, false);
    EXPECT_EQ(live, 2);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_NE(a.Data(), nullptr);
    a.Add(new Counted(&live));
    kept.push_back(a[0]);
    a.RemoveAt(0, true, true);
    EXPECT_EQ(live, 3);
    EXPECT_EQ(a.Data(), nullptr);
    a.Add(new Counted(&live));
  }
  EXPECT_EQ(live, 3);  // the destructor deleted what it still owned
  for (Counted* c : kept) delete c;
  EXPECT_EQ(live, 0);
}

// An owner's list of objects released by DeleteAll (a graph's render tasks,
// a time graph's items): while the third of five goes, the list already
// shows its slot and the earlier ones empty and the later ones intact, so
// whatever that destructor reaches finds no deleted object in the list.
TEST(ZPointerArray, WhileAnObjectIsDeletedItsSlotAndTheEarlierOnesAreAlreadyEmpty) {
  struct Probe {
    ZPointerArray<Probe>* list = nullptr;
    int index = 0;
    std::vector<int>* seen = nullptr;
    ~Probe() {
      if (index != 2) return;
      for (int32_t i = 0; i < list->Count(); ++i) seen->push_back((*list)[i] == nullptr ? -1 : (*list)[i]->index);
    }
  };
  std::vector<int> seen;
  auto list = std::make_unique<ZPointerArray<Probe>>();
  for (int i = 0; i < 5; ++i) list->Add(new Probe{list.get(), i, &seen});
  list->DeleteAll(false, true);
  EXPECT_EQ(seen, (std::vector<int>{-1, -1, -1, 3, 4}));
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(list->Data(), nullptr);
}

TEST(StretchFloatArray, InterpolatesLinearlyBothWays) {
  float grow[5] = {0, 10, 20, 0, 0};
  StretchFloatArray(grow, 3, 5);
  EXPECT_EQ(std::vector<float>(grow, grow + 5), (std::vector<float>{0, 5, 10, 15, 20}));
  float shrink[5] = {0, 5, 10, 15, 20};
  StretchFloatArray(shrink, 5, 3);
  EXPECT_EQ(std::vector<float>(shrink, shrink + 3), (std::vector<float>{0, 10, 20}));
  float one[3] = {4, 0, 0};
  StretchFloatArray(one, 1, 3);
  EXPECT_EQ(std::vector<float>(one, one + 3), (std::vector<float>{4, 4, 4}));
}

}  // namespace

}  // namespace array_test
