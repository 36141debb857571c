#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/ZThreadIdentity.h"

namespace {

// The inline identity is the handle pthread_self gives, on the first thread
// and on threads started later, and no two running threads share it.
TEST(ZThreadIdentity, IsTheHandlePthreadSelfGivesOnEveryThread) {
  EXPECT_TRUE(pthread_equal(ZCurrentThread(), pthread_self()) != 0);
  EXPECT_TRUE(ZSameThread(ZCurrentThread(), pthread_self()));

  constexpr int kThreads = 8;
  std::vector<pthread_t> seen(kThreads);
  std::vector<bool> matches(kThreads, false);
  std::atomic<int> started{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      seen[static_cast<size_t>(i)] = ZCurrentThread();
      matches[static_cast<size_t>(i)] = pthread_equal(seen[static_cast<size_t>(i)], pthread_self()) != 0;
      // All alive at once, so that no handle is reused among them.
      started.fetch_add(1);
      while (started.load() < kThreads) std::this_thread::yield();
    });
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_TRUE(matches[static_cast<size_t>(i)]) << i;
    EXPECT_FALSE(ZSameThread(seen[static_cast<size_t>(i)], ZCurrentThread())) << i;
    for (int j = i + 1; j < kThreads; ++j)
      EXPECT_FALSE(ZSameThread(seen[static_cast<size_t>(i)], seen[static_cast<size_t>(j)])) << i << " " << j;
  }
}

}  // namespace
