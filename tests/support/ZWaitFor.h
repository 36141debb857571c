// Until a condition holds, looked at again every few milliseconds, with a
// bound that only turns a hang into a failure (never a measure of how long
// the machine took). Header only.
#pragma once

#include <chrono>
#include <thread>

namespace testsupport {

// Whether the condition came to hold before the bound passed.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds bound = std::chrono::seconds(10),
             std::chrono::milliseconds step = std::chrono::milliseconds(5)) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(step);
  }
  return true;
}

}  // namespace testsupport
