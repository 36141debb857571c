// The arpeggiator's sub-block step: ZArp::Process over 64 samples at 48 kHz
// with 8 held notes, once with a step in every sub-block (its own tempo
// set so that a "1/64x" step lasts exactly 64 samples: one note-on and,
// 62 samples on, its note-off) and once with no step in it (20 bpm,
// "1/4x": a step every 144 000 samples). Targets: at most 2 us with the
// step, at most 0.2 us without. The block's settings lock is held as the
// block loop holds it, so the hand-on to the children re-enters it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "core/ZLock.h"
#include "modulation/ZArp.h"
#include "modulation/ZPluginSubObjects.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZMIDINote.h"

namespace {

constexpr int32_t kSubBlock = 64;

class ZBenchArpFactory final : public ZPluginSubObjectFactory {
 public:
  ZPluginSubObject* Create(Kind kind, ZAudioPlugin& plugin, int32_t index, int32_t variant) override {
    (void)index, (void)variant;
    return kind == kArpeggiator ? CreateArpeggiator(plugin) : nullptr;
  }
};

ZBenchArpFactory g_benchArpFactory;

class ZArpHostPlugin : public ZAudioPlugin {
 public:
  ZArpHostPlugin() : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("ArpBench"), ZString()}) {
    MaxChannels = 2;
    ProcessingOptionsEnabled = false;
    ArpeggiatorEnabled = true;
    MIDIControllerCount = 0;
  }
};

void RunArp(benchmark::State& state, double tempo, int32_t rate) {
  ZAudioPlugin::SetSubObjectFactory(&g_benchArpFactory);
  auto plugin = std::make_unique<ZArpHostPlugin>();
  plugin->Initialize();
  plugin->HostSampleRate = 48000.0;
  plugin->HostChannelCount = 2;
  plugin->Setup();
  ZArp& arp = *static_cast<ZArp*>(plugin->OwnArpeggiator->MIDIPart());
  arp.Enabled.SetNormalized(1.0);
  arp.Rate.Value().StoreRaw(rate);
  arp.Tempo.Part().StoreRaw(tempo);
  arp.Tempo.CommitValue();
  for (int32_t i = 0; i < 8; ++i) {
    ZMIDINote note;
    note.Note = static_cast<int8_t>(48 + 3 * i);
    note.Kind = ZMIDINote::kNoteOn;
    note.Value = 0.8;
    arp.ProcessNotePerformCore(note, true);
  }
  ZLockRefGuard settings(plugin->SettingsLock());
  for (auto _ : state) {
    arp.Process(kSubBlock);
    benchmark::ClobberMemory();
  }
  state.counters["pending"] = arp.PendingCount();
}

// 48000 x 60 / (16 x 64): a "1/64x" step of exactly 64 samples.
void BM_ArpSubBlockWithAStep(benchmark::State& state) { RunArp(state, 2812.5, 8); }
void BM_ArpSubBlockWithoutAStep(benchmark::State& state) { RunArp(state, 20.0, 0); }

}  // namespace

BENCHMARK(BM_ArpSubBlockWithAStep)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_ArpSubBlockWithoutAStep)->Unit(benchmark::kNanosecond);
