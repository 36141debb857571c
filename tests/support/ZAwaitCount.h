// A count another thread raises (the blocks an audio thread has played),
// awaited from the test's thread: looked at every 200 us, so that the test
// acts as soon as the awaited block ends, with a bound of 10 s that only
// turns a hang into a failure. Header only.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace testsupport {

// Waits for the count to rise by n from now; whether it did.
inline bool AwaitMore(const std::atomic<int64_t>& count, int64_t n) {
  const int64_t target = count.load() + n;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (count.load() < target && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  return count.load() >= target;
}

}  // namespace testsupport
