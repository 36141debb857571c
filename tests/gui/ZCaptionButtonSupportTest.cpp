/*
 * Checks three pieces of caption button support: the sort by order, the forwarding of input events
 * and the holder that owns a button's control. The sort is compared with std::stable_sort by
 * giving each descriptor its input index as id and reading the ids back afterwards. Forwarding is
 * observed through a listener that logs the codes it receives, and ownership through a counter
 * that control destructors raise.
 */
#include "gui/controls/ZCaptionButtonSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "gui/controls/ZControl.h"

namespace {

class Descriptor final : public ZCaptionButton {
 public:
  // order belongs to the base class, so it is assigned in the body and not in the initialiser
  // list.
  Descriptor(int8_t value, int32_t tag) : id(tag) { order = value; }
  void SetCaptionContent(ZControlContentRef) override {}
  uint32_t StateFlags() const override { return 0; }
  void SetStateFlags(uint32_t) override {}
  int32_t id;
};

std::vector<int32_t> SortedIds(const std::vector<int8_t>& orders) {
  // Owns the descriptors while the sort moves only the raw pointers in list; growing this vector
  // leaves the descriptors' addresses unchanged.
  std::vector<std::unique_ptr<Descriptor>> owned;
  std::vector<ZCaptionButton*> list;
  for (size_t i = 0; i < orders.size(); ++i) {
    owned.push_back(std::make_unique<Descriptor>(orders[i], static_cast<int32_t>(i)));
    list.push_back(owned.back().get());
  }
  // With no orders the count is 0 and data() may be null.
  SortCaptionButtons(list.data(), static_cast<int32_t>(list.size()));
  std::vector<int32_t> ids;
  for (ZCaptionButton* b : list) ids.push_back(static_cast<Descriptor*>(b)->id);
  return ids;
}

// What a stable sort by order gives, as the indices of the entries.
std::vector<int32_t> StableIds(const std::vector<int8_t>& orders) {
  std::vector<int32_t> ids(orders.size());
  for (size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<int32_t>(i);
  // Compares orders but moves indices, so equal orders keep ascending indices.
  std::stable_sort(ids.begin(), ids.end(), [&](int32_t a, int32_t b) { return orders[a] < orders[b]; });
  return ids;
}

TEST(ZCaptionButtonSort, AscendingByOrderWithEqualOnesInTheirOrder) {
  // -100 sits at index 1 and -95 at index 3, then the two zeros follow as 0 and 2.
  EXPECT_EQ(SortedIds({0, -100, 0, -95}), (std::vector<int32_t>{1, 3, 0, 2}));
  EXPECT_EQ(SortedIds({5}), (std::vector<int32_t>{0}));
  EXPECT_TRUE(SortedIds({}).empty());
  // Counts on both sides of the stack scratch, an odd number of passes
  // (the result in the scratch, copied back) and an even one, with many
  // equal orders and both extremes of the signed range.
  for (int32_t count : {2, 3, 7, 8, 31, 32, 33, 64, 100, 257}) {
    std::vector<int8_t> orders;
    // A fixed seed per count makes each run repeat the same orders.
    uint32_t seed = 12345u + static_cast<uint32_t>(count);
    for (int32_t i = 0; i < count; ++i) {
      seed = seed * 1103515245u + 12345u;
      const int32_t pick = static_cast<int32_t>((seed >> 16) % 6);
      // Six values force ties: among 257 entries at least 43 share one order.
      const int8_t values[6] = {0, -100, -95, -91, 127, -128};
      orders.push_back(values[pick]);
    }
    EXPECT_EQ(SortedIds(orders), StableIds(orders)) << count << " descriptors";
  }
}

struct Input {
  ZPendingEventList* pending;
  int32_t code;
};

class Listener : public ZEventReceiver {
 public:
  void OnInput(Input* payload) { codes.push_back(payload->code); }
  std::vector<int32_t> codes;
};

TEST(ZCaptionButtonForward, APayloadWithAPendingListWaitsForItOtherwiseArrivesAtOnce) {
  // The list outlives the event: an event remembers the list it last
  // queued on and leaves it when destroyed.
  ZPendingEventList pending;
  ZEvent<Input> descriptorEvent;
  Listener listener;
  descriptorEvent.AddListener(&listener, &Listener::OnInput);

  Input now{nullptr, 1};
  ForwardCaptionButtonEvent(descriptorEvent, &now);
  EXPECT_EQ(listener.codes, (std::vector<int32_t>{1}));

  Input later{&pending, 2};
  ForwardCaptionButtonEvent(descriptorEvent, &later);
  // Still only code 1: the second call is queued until ExecuteAll runs.
  EXPECT_EQ(listener.codes, (std::vector<int32_t>{1}));
  EXPECT_EQ(descriptorEvent.PendingCount(), 1);
  pending.ExecuteAll();
  EXPECT_EQ(listener.codes, (std::vector<int32_t>{1, 2}));
}

class CountedControl final : public ZControl {
 public:
  // The counter must outlive the control, whose destructor writes to it.
  explicit CountedControl(int32_t* deleted) : deleted_(deleted) {}
  ~CountedControl() override { ++*deleted_; }

 private:
  int32_t* deleted_;
};

TEST(ZCaptionButtonControlHolder, TheDescriptorsTableDeletesTheHeldControlOnce) {
  int32_t deleted = 0;
  {
    Descriptor descriptor(0, 0);
    auto* holder = new ZCaptionButtonControlHolder(new CountedControl(&deleted));
    descriptor.PlatformData.InsertObject(ZCaptionButtonControlHolder::kTag, holder);
    EXPECT_EQ(descriptor.PlatformData.FindObject(ZCaptionButtonControlHolder::kTag), holder);
    holder->SetControl(new CountedControl(&deleted));  // the first one goes
    EXPECT_EQ(deleted, 1);
    // Removing the entry deletes the holder and its second control, so holder dangles from here
    // on.
    descriptor.PlatformData.Remove(ZCaptionButtonControlHolder::kTag);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(descriptor.PlatformData.FindObject(ZCaptionButtonControlHolder::kTag), nullptr);
    descriptor.PlatformData.InsertObject(ZCaptionButtonControlHolder::kTag,
                                         new ZCaptionButtonControlHolder(new CountedControl(&deleted)));
  }
  EXPECT_EQ(deleted, 3);  // with the descriptor
}

}  // namespace
