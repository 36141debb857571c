/*
 * Renders a sine block by block on a thread of its own, paced by a steady clock. While that thread
 * runs it alone writes the counts, and Stop reads them only after the join.
 */
#include "tools/vst3host/ZVst3HostAudio.h"

#include <chrono>
#include <cmath>
#include <vector>

#include "tools/vst3host/ZVst3HostSession.h"

namespace zvst3host {

void ZHostAudioThread::Start(ZVst3HostSession& session, int32_t blockSize) {
  // A running thread must end first: assigning to a joinable std::thread terminates the program,
  // and the counts may be reset only when nothing writes them.
  Stop();
  stop_ = false;
  report_ = ZAudioReport{};
  thread_ = std::thread([this, &session, blockSize] { Run(session, blockSize); });
}

ZAudioReport ZHostAudioThread::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  return report_;
}

void ZHostAudioThread::Run(ZVst3HostSession& session, int32_t blockSize) {
  using Clock = std::chrono::steady_clock;
  const double rate = session.SampleRate();
  // 512 samples at 48000 Hz give a period of about 10.67 ms.
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(blockSize / rate));
  ZVst3Block block;
  block.samples = blockSize;
  block.input.assign(2, std::vector<float>(static_cast<size_t>(blockSize)));
  int64_t position = 0;
  Clock::time_point due = Clock::now();
  while (!stop_.load(std::memory_order_relaxed)) {
    for (int32_t i = 0; i < blockSize; ++i) {
      const float s = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(position + i) / rate));
      block.input[0][static_cast<size_t>(i)] = s;
      block.input[1][static_cast<size_t>(i)] = s;
    }
    // Runs on across blocks, so the sine has no jump where two blocks meet.
    position += blockSize;
    if (Clock::now() > due + period) ++report_.late;
    if (session.Process(block) != vst3::kResultOk) ++report_.failed;
    ++report_.blocks;
    due += period;
    // A late block does not make up for the time lost: the device's clock
    // goes on from now.
    if (Clock::now() > due + period) due = Clock::now();
    std::this_thread::sleep_until(due);
  }
}

}  // namespace zvst3host
