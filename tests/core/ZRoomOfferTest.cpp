// The offer of larger storage to an audio thread, between two real threads:
// a grower offering ever larger rooms while a taker moves its live samples
// into whatever it finds; nothing is lost or torn, the last room ends in
// the taker's hands, and the set-up's restart takes back what is up.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/ZRoomOffer.h"

namespace room_offer_test {

namespace {

constexpr int32_t kLive = 16;

// The taker's storage with its live samples 0, 1, 2, ... moved into a room.
void Adopt(ZAlignedArray<float>& storage, ZAlignedArray<float>& room) {
  room.SetCount(kLive);
  for (int32_t i = 0; i < kLive; ++i) room[i] = storage[i];
  storage.Swap(room);
}

TEST(ZRoomOffer, LargerRoomsReachTheTakerWholeAndInOrder) {
  ZRoomOffer<ZAlignedArray<float>> offer;
  ZAlignedArray<float> storage;
  storage.SetCapacity(32);
  storage.SetCount(kLive);
  for (int32_t i = 0; i < kLive; ++i) storage[i] = float(i);
  offer.Restart([] { return 32; });

  std::atomic<bool> done{false};
  // The storage's capacity as the taker last saw it (the storage is the
  // taker's alone while it runs).
  std::atomic<int32_t> taken{storage.Capacity()};
  int32_t takes = 0;
  int32_t lastCapacity = storage.Capacity();
  bool grewInOrder = true, intact = true;
  std::thread taker([&] {
    while (!done.load(std::memory_order_acquire) || offer.Take([&](int32_t, ZAlignedArray<float>&) {})) {
      if (offer.Take([&](int32_t i, ZAlignedArray<float>& room) {
            EXPECT_EQ(i, 0);
            Adopt(storage, room);
          })) {
        ++takes;
        grewInOrder = grewInOrder && storage.Capacity() > lastCapacity;
        lastCapacity = storage.Capacity();
        taken.store(lastCapacity, std::memory_order_release);
        for (int32_t i = 0; i < kLive; ++i) intact = intact && storage[i] == float(i);
      }
      std::this_thread::yield();
    }
  });
  constexpr int32_t kLargest = 32 << 14;
  for (int32_t room = 64; room <= kLargest; room *= 2) {
    offer.Grow(room, [] { return 1; }, [](ZAlignedArray<float>& r, int32_t size) { r.SetCapacity(size); });
    // A room no larger than the one given, or no rooms at all, is not offered.
    offer.Grow(room / 2, [] { return 1; }, [](ZAlignedArray<float>&, int32_t) { ADD_FAILURE(); });
    offer.Grow(room * 2, [] { return 0; }, [](ZAlignedArray<float>&, int32_t) { ADD_FAILURE(); });
    std::this_thread::yield();
  }
  // The last room is taken before the taker stops.
  while (taken.load(std::memory_order_acquire) != kLargest) std::this_thread::yield();
  done.store(true, std::memory_order_release);
  taker.join();
  EXPECT_TRUE(grewInOrder);
  EXPECT_TRUE(intact);
  EXPECT_GE(takes, 1);

  // The set-up takes an offer back untaken; what it gives is the room from
  // then on.
  offer.Grow(kLargest * 2, [] { return 1; }, [](ZAlignedArray<float>& r, int32_t size) { r.SetCapacity(size); });
  offer.Restart([] { return kLargest * 4; });
  EXPECT_FALSE(offer.Take([](int32_t, ZAlignedArray<float>&) { ADD_FAILURE(); }));
  offer.Grow(kLargest * 4, [] { return 1; }, [](ZAlignedArray<float>&, int32_t) { ADD_FAILURE(); });
}

}  // namespace

}  // namespace room_offer_test
