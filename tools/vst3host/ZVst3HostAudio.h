// The test host's audio thread: blocks of a 1 kHz sine at -6 dBFS through
// the session's main buses, one block each block's duration at the
// session's rate, as a host's audio device asks for them. It calls only
// process() (ZVst3HostSession::Process): the buses were asked at set-up on
// the user-interface thread.
//
//   Start(session, block)  the thread begins; the session must be set up
//                          and outlive Stop
//   Stop                   ends the thread and waits for it; the counts:
//                          blocks rendered, blocks whose process() did not
//                          answer kResultOk, and blocks begun later than a
//                          block's duration after their due time
//
// Start and Stop on the host's user-interface thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace zvst3host {

class ZVst3HostSession;

struct ZAudioReport {
  int64_t blocks = 0;
  int64_t failed = 0;
  int64_t late = 0;
};

class ZHostAudioThread {
 public:
  ZHostAudioThread() = default;
  ~ZHostAudioThread() { Stop(); }
  ZHostAudioThread(const ZHostAudioThread&) = delete;
  ZHostAudioThread& operator=(const ZHostAudioThread&) = delete;

  void Start(ZVst3HostSession& session, int32_t blockSize);
  ZAudioReport Stop();
  std::thread::id Id() const { return thread_.get_id(); }

 private:
  void Run(ZVst3HostSession& session, int32_t blockSize);

  std::thread thread_;
  std::atomic<bool> stop_{false};
  ZAudioReport report_;
};

}  // namespace zvst3host
