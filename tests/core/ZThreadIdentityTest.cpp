#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/ZThreadIdentity.h"

namespace thread_identity_test {

namespace {

// The inline identity is the handle pthread_self gives, on the first thread
// and on threads started later, and no two running threads share it.
TEST(ZThreadIdentity, IsTheHandlePthreadSelfGivesOnEveryThread) {
  EXPECT_TRUE(pthread_equal(ZCurrentThread(), pthread_self()) != 0);
  EXPECT_TRUE(ZSameThread(ZCurrentThread(), pthread_self()));

  constexpr int kThreads = 8;
  std::vector<pthread_t> seen(kThreads);
  // One element per thread: not vector<bool>, whose elements share bytes.
  std::vector<char> matches(kThreads, 0);
  std::atomic<int> started{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      seen[static_cast<size_t>(i)] = ZCurrentThread();
      matches[static_cast<size_t>(i)] = pthread_equal(seen[static_cast<size_t>(i)], pthread_self()) != 0 ? 1 : 0;
      // All alive at once, so that no handle is reused among them.
      started.fetch_add(1);
      while (started.load() < kThreads) std::this_thread::yield();
    });
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(matches[static_cast<size_t>(i)], 1) << i;
    EXPECT_FALSE(ZSameThread(seen[static_cast<size_t>(i)], ZCurrentThread())) << i;
    for (int j = i + 1; j < kThreads; ++j)
      EXPECT_FALSE(ZSameThread(seen[static_cast<size_t>(i)], seen[static_cast<size_t>(j)])) << i << " " << j;
  }
}

}  // namespace

}  // namespace thread_identity_test
