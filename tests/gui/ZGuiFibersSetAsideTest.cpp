// A fiber set aside for good (its work abandoned it, a teardown forsook it,
// or it was still suspended when its set ended) gives its stack's address
// space back but for the pages its frames lie in, and those frames stay
// as they were: what they point to is never freed under them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "core/ZLock.h"
#include "gui/windows/ZGuiFibers.h"

namespace gui_fibers_set_aside_test {
namespace {

// The size of the mapping of this process's that holds the address (0:
// none), from /proc/self/maps.
size_t MappingBytesAt(const void* address) {
  const auto at = reinterpret_cast<uintptr_t>(address);
  std::unique_ptr<FILE, int (*)(FILE*)> maps(std::fopen("/proc/self/maps", "r"), &std::fclose);
  if (maps == nullptr) return 0;
  char line[512];
  while (std::fgets(line, sizeof line, maps.get()) != nullptr) {
    unsigned long low = 0;
    unsigned long high = 0;
    if (std::sscanf(line, "%lx-%lx", &low, &high) == 2 && at >= low && at < high) return high - low;
  }
  return 0;
}

TEST(ZGuiFibersSetAside, AFiberSetAsideForGoodKeepsOnlyThePagesOfItsFrames) {
  enum class Way { kAbandoned, kForsaken, kLeftAtTheEnd };
  struct Case {
    const char* name;
    Way way;
  };
  const Case cases[] = {
      {"abandoned by its own work", Way::kAbandoned},
      {"forsaken from outside", Way::kForsaken},
      {"still suspended when its set ends", Way::kLeftAtTheEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZCriticalSection lock;
    ZLockRefGuard held(lock);
    auto fibers = std::make_unique<ZGuiFibers>(lock);
    // A frame's local and a heap block only that frame points to.
    volatile int32_t* local = nullptr;
    int32_t* owned = nullptr;
    size_t whileWaiting = 0;
    ZGuiFibers::Fiber* fiber = nullptr;
    EXPECT_FALSE(fibers->Run([&] {
      fiber = ZGuiFibers::Current();
      volatile int32_t mine = 1234;
      local = &mine;
      owned = new int32_t(5678);
      whileWaiting = MappingBytesAt(const_cast<int32_t*>(local));
      if (c.way == Way::kAbandoned) ZGuiFibers::Abandon();
      ZGuiFibers::Suspend();
      delete owned;
    }));
    EXPECT_GE(whileWaiting, ZGuiFibers::kStackBytes) << "the whole stack while the work waits";
    if (c.way == Way::kForsaken) {
      EXPECT_TRUE(fibers->Forsake(fiber));
    }
    if (c.way == Way::kLeftAtTheEnd) fibers.reset();
    const size_t kept = MappingBytesAt(const_cast<int32_t*>(local));
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, size_t{1} << 20) << "kept " << kept << " bytes of its stack";
    EXPECT_EQ(*local, 1234) << "its frame changed";
    EXPECT_EQ(*owned, 5678) << "what its frame points to went";
  }
}

}  // namespace
}  // namespace gui_fibers_set_aside_test
