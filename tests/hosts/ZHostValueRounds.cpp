/*
 * Sets random parameter values in a plug-in over many rounds and counts how often a read-back, or
 * a state saved and loaded into a second instance, gives another value. The calling thread makes
 * the edits, while a helper thread runs the processing, so the two meet as they do in a host. For
 * VST3 the value goes to the controller and then to the processor as a parameter point, and the
 * round reads until the helper has delivered it. For VST2 the value is set and read at once, with
 * or without audio running. Each helper joins its thread in its destructor, so the sessions and
 * hosts must outlive it.
 */
#include "tests/hosts/ZHostValueRounds.h"

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "hosts/vst2/Vst2Opcodes.h"
#include "tests/hosts/Vst2TestHost.h"
#include "tools/vst3host/ZVst3HostSession.h"

namespace hostvalues {
namespace {

using namespace vst3;
using zvst3host::ZVst3Block;
using zvst3host::ZVst3HostSession;

// The next value of the rounds: uniform in [0, 1), at least 1e-6 from the
// last one.
class ValueSource {
 public:
  explicit ValueSource(uint32_t seed) : random_(seed) {}
  // The gap makes a stale value visible: after 0.5 a draw of 0.5000004 is thrown away. It is also
  // wide enough to survive the cast to float in the VST2 rounds.
  double Next() {
    // Starting from last_ makes the difference 0, so the loop draws at least once.
    double v = last_;
    while (std::fabs(v - last_) < 1e-6) v = std::uniform_real_distribution<double>(0.0, 1.0)(random_);
    last_ = v;
    return v;
  }

 private:
  std::mt19937 random_;
  // Outside the range of the draws, so the first one is always accepted.
  double last_ = -1.0;
};

// The first wrong value of the rounds is described.
void Note(ZValueRoundReport& report, const char* what, int64_t edit, double set, double got) {
  // Later errors are often consequences of the first, so the text is kept once set. It shows six
  // decimals, while the callers compare exactly; two values printed alike can still differ.
  if (!report.first.empty()) return;
  report.first = std::string(what) + " of edit " + std::to_string(edit) + ": set " + std::to_string(set) + ", got " +
                 std::to_string(got);
}

// A stopped host's processing thread: each Start runs one 0-sample
// process() carrying the point there.
class Flusher {
 public:
  // The thread starts inside the constructor, so thread_ has to stay the last member: Run uses all
  // the others.
  Flusher(ZVst3HostSession& session, ParamID id) : session_(session), id_(id), thread_([this] { Run(); }) {}
  ~Flusher() {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  Flusher(const Flusher&) = delete;
  Flusher& operator=(const Flusher&) = delete;

  // One flush carrying the value, under way until Done answers true.
  void Start(double value) {
    // Call this only after Done has answered true for the previous value. Run clears asked_ when a
    // flush ends, and a request made during that flush would be lost.
    std::lock_guard<std::mutex> guard(mutex_);
    value_ = value;
    asked_ = true;
    wake_.notify_all();
  }
  bool Done() {
    std::lock_guard<std::mutex> guard(mutex_);
    return !asked_;
  }

 private:
  void Run() {
    ZVst3Block block;
    block.samples = 0;
    block.input.assign(2, {});
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return asked_ || stop_; });
      // Stopping comes before a waiting request, so a value not yet picked up is dropped on
      // destruction.
      if (stop_) return;
      const double value = value_;
      // Released during the call so that Done can answer while the flush is under way; otherwise
      // the caller would block instead of reading parameters meanwhile.
      lock.unlock();
      session_.ProcessWithPoints(block, {{id_, value}});
      lock.lock();
      // Cleared after the call has returned, so Done means delivered and not merely picked up.
      asked_ = false;
      wake_.notify_all();
    }
  }

  ZVst3HostSession& session_;
  const ParamID id_;
  std::mutex mutex_;
  std::condition_variable wake_;
  double value_ = 0.0;
  bool asked_ = false;
  bool stop_ = false;
  std::thread thread_;
};

// An audio thread that processes block after block; a value handed to it
// rides in the next block as the parameter's change.
class BlockRunner {
 public:
  BlockRunner(ZVst3HostSession& session, ParamID id, int32_t samples)
      : session_(session), id_(id), samples_(samples), thread_([this] { Run(); }) {}
  ~BlockRunner() {
    stop_.store(true);
    thread_.join();
  }
  BlockRunner(const BlockRunner&) = delete;
  BlockRunner& operator=(const BlockRunner&) = delete;

  // The value rides in the next block, which is done once Done answers
  // true.
  void Start(double value) {
    // The value is stored before the count goes up, so a thread that sees the new count also sees
    // this value.
    value_.store(value);
    asked_.fetch_add(1);
  }
  // Both counts only grow. With 5 asked and 4 carried the fifth value is still under way.
  bool Done() const { return carried_.load() >= asked_.load(); }
  int64_t Blocks() const { return blocks_.load(); }

 private:
  void Run() {
    ZVst3Block block;
    block.samples = samples_;
    block.input.assign(2, std::vector<float>(static_cast<size_t>(samples_), 0.25f));
    while (!stop_.load()) {
      const int64_t asked = asked_.load();
      if (asked > carried_.load())
        session_.ProcessWithPoints(block, {{id_, value_.load()}});
      else
        session_.Process(block);
      // Stores the count read before the block, not the current one. A request that arrives during
      // the block stays open and rides in the next.
      carried_.store(asked);
      blocks_.fetch_add(1);
    }
  }

  ZVst3HostSession& session_;
  const ParamID id_;
  const int32_t samples_;
  std::atomic<double> value_{0.0};
  std::atomic<int64_t> asked_{0};
  std::atomic<int64_t> carried_{0};
  std::atomic<int64_t> blocks_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// An audio thread running processReplacing block after block.
class Vst2BlockRunner {
 public:
  Vst2BlockRunner(vst2test::Vst2TestHost& host, int32_t samples)
      : host_(host),
        in_(static_cast<size_t>(samples), 0.25f),
        left_(static_cast<size_t>(samples)),
        right_(static_cast<size_t>(samples)),
        thread_([this, samples] { Run(samples); }) {}
  ~Vst2BlockRunner() {
    stop_.store(true);
    thread_.join();
  }
  Vst2BlockRunner(const Vst2BlockRunner&) = delete;
  Vst2BlockRunner& operator=(const Vst2BlockRunner&) = delete;
  int64_t Blocks() const { return blocks_.load(); }

 private:
  void Run(int32_t samples) {
    // Both input channels share one buffer, while each output has its own.
    float* inputs[2] = {in_.data(), in_.data()};
    float* outputs[2] = {left_.data(), right_.data()};
    while (!stop_.load()) {
      host_.ProcessReplacing(inputs, outputs, samples);
      blocks_.fetch_add(1);
    }
  }

  vst2test::Vst2TestHost& host_;
  std::vector<float> in_, left_, right_;
  std::atomic<int64_t> blocks_{0};
  std::atomic<bool> stop_{false};
  // Declared last, since the thread uses the buffers and flags above as soon as it starts.
  std::thread thread_;
};

}  // namespace

// Brings a plug-in to the state in which it can process. It returns false for a null entry or a
// failed load, and then no opcode has been dispatched.
bool OpenVst2(vst2test::Vst2TestHost& host, vst2::VSTPluginMainProc entry, float rate, int32_t block) {
  // Set before loading, because a VST2 plug-in commonly asks for the host version inside its entry
  // function. 2400 means version 2.4.
  host.Answer(vst2::audioMasterVersion, 2400);
  if (entry == nullptr || host.Load(entry) == nullptr) return false;
  host.Dispatch(vst2::effOpen);
  host.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, rate);
  host.Dispatch(vst2::effSetBlockSize, 0, block);
  // Turned on last, after the sample rate and block size, which a plug-in may use to prepare its
  // buffers.
  host.Dispatch(vst2::effMainsChanged, 0, 1);
  return true;
}

// One round sets the value, hands it to the helper thread, reads until it is delivered, and then
// saves if it is due. The same seed gives the same values again.
ZValueRoundReport RunVst3Rounds(ZVst3HostSession& edited, ZVst3HostSession& reloaded, ParamID id,
                                ZDelivery delivery, const ZValueRounds& rounds) {
  ZValueRoundReport report;
  IEditController* controller = edited.Controller();
  ValueSource values(rounds.seed);
  std::vector<ParamID> ids;
  for (int32 i = 0; i < controller->getParameterCount(); ++i) {
    ParameterInfo info{};
    if (controller->getParameterInfo(i, info) == kResultOk) ids.push_back(info.id);
  }
  std::unique_ptr<Flusher> flusher;
  std::unique_ptr<BlockRunner> blocks;
  if (delivery == ZDelivery::kBlocks)
    blocks = std::make_unique<BlockRunner>(edited, id, rounds.blockSamples);
  else
    flusher = std::make_unique<Flusher>(edited, id);
  for (int64_t edit = 0; edit < rounds.edits; ++edit) {
    const double v = values.Next();
    controller->setParamNormalized(id, v);
    if (blocks)
      blocks->Start(v);
    else
      flusher->Start(v);
    // Meanwhile the host's display reads every parameter back, as a generic
    // editor refreshes; the edited one reads the value set at every step.
    bool readWrong = false;
    for (;;) {
      // Asked before the parameters are read, so one full pass of reads still follows the
      // delivery.
      const bool done = blocks ? blocks->Done() : flusher->Done();
      for (const ParamID other : ids) {
        const double read = controller->getParamNormalized(other);
        // The others are read for the load they make, and their values are ignored. The comparison
        // is exact, since the value has to come back unrounded.
        if (other != id || read == v) continue;
        readWrong = true;
        Note(report, "a read-back while it was delivered", edit, v, read);
      }
      if (done) break;
    }
    // With saveEvery 100 the saves come at edits 99, 199 and so on. The kFlushThenSave delivery
    // saves after every edit.
    const bool save = delivery == ZDelivery::kFlushThenSave || edit % rounds.saveEvery == rounds.saveEvery - 1;
    std::vector<uint8_t> state;
    const bool saved = save && edited.SaveState(state);
    // Read after the save, so a change made by saving counts too.
    const double read = controller->getParamNormalized(id);
    if (read != v) {
      readWrong = true;
      Note(report, "the read-back", edit, v, read);
    }
    // Counts the edit once, however many of its reads were wrong.
    if (readWrong) ++report.readBackWrong;
    if (save) {
      ++report.saves;
      // The -1.0 can never equal a drawn value, so a failed save or load counts as a wrong save.
      const double stored = saved && reloaded.LoadState(state) ? reloaded.Controller()->getParamNormalized(id) : -1.0;
      if (stored != v) {
        ++report.savedWrong;
        Note(report, "the save", edit, v, stored);
      }
    }
    ++report.edits;
  }
  if (blocks) report.blocks = blocks->Blocks();
  return report;
}

// Here the read follows the set directly, with no wait for a block, so the new value must be
// visible at once even while audio runs. saveEvery must not be 0.
ZValueRoundReport RunVst2Rounds(vst2test::Vst2TestHost& edited, vst2test::Vst2TestHost& reloaded, int32_t index,
                                bool blocks, const ZValueRounds& rounds) {
  ZValueRoundReport report;
  ValueSource values(rounds.seed);
  std::unique_ptr<Vst2BlockRunner> audio;
  if (blocks) audio = std::make_unique<Vst2BlockRunner>(edited, rounds.blockSamples);
  for (int64_t edit = 0; edit < rounds.edits; ++edit) {
    // Cast before setting, so that the exact comparisons below are between floats.
    const float v = static_cast<float>(values.Next());
    edited.SetParameter(index, v);
    const float read = edited.GetParameter(index);
    if (read != v) {
      ++report.readBackWrong;
      Note(report, "the read-back", edit, v, read);
    }
    if (edit % rounds.saveEvery == rounds.saveEvery - 1) {
      ++report.saves;
      void* data = nullptr;
      const vst2::VstIntPtr size = edited.Dispatch(vst2::effGetChunk, 0, 0, &data);
      float stored = -1.0f;
      if (size > 0 && data != nullptr) {
        // The chunk memory belongs to the edited plug-in. The copy gives the second one a buffer
        // of its own, independent of what the first does next.
        std::vector<uint8_t> chunk(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        if (reloaded.Dispatch(vst2::effSetChunk, 0, size, chunk.data()) == 1) stored = reloaded.GetParameter(index);
      }
      if (stored != v) {
        ++report.savedWrong;
        Note(report, "the save", edit, v, stored);
      }
    }
    ++report.edits;
  }
  if (audio) report.blocks = audio->Blocks();
  return report;
}

}  // namespace hostvalues
