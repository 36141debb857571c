// The arpeggiator tests' rig: the test plug-in (plugin/ZTestArpPlugin.h)
// made in the test program, set up at 48 kHz stereo with 512-sample host
// blocks and constant input 1.0. Each block carries a host transport (120
// bpm from beat 0, playing, unless a test changes it) and the MIDI bytes
// queued as an adapter queues them; every message the plug-in sends is
// kept with its absolute sample position (block x 512 + offset).
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "modulation/ZArp.h"
#include "params/ZStoreContext.h"
#include "plugin/ZTransportInfo.h"
#include "settings/ZSettingsNode.h"
#include "tests/arp/plugin/ZTestArpPlugin.h"
#include "tests/plugin/SettingsXmlSupport.h"

namespace zarptest {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

struct Message {
  int32_t offset;
  uint8_t status;
  uint8_t data1;
  uint8_t data2;
};

inline Message NoteOn(int32_t note, int32_t velocity = 100, int32_t channel = 0, int32_t offset = 0) {
  return {offset, static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(note), static_cast<uint8_t>(velocity)};
}
inline Message NoteOff(int32_t note, int32_t channel = 0, int32_t offset = 0) {
  return {offset, static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(note), 0};
}
inline Message CC(int32_t number, int32_t value, int32_t channel = 0, int32_t offset = 0) {
  return {offset, static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(number), static_cast<uint8_t>(value)};
}

// A sent message at its absolute position.
struct Sent {
  int64_t at;
  uint8_t status;
  uint8_t note;
  uint8_t velocity;
  bool On() const { return (status & 0xF0) == 0x90; }
  int32_t Channel() const { return status & 0x0F; }
};

class Rig {
 public:
  Rig() : plugin(ZPluginCreationRecord{nullptr, ZString("ArpTest"), ZString()}), sentRoom_(ZTestArpPlugin::kSentCapacity) {
    plugin.Initialize();
    plugin.HostSampleRate = kRate;
    plugin.HostChannelCount = 2;
    plugin.Setup();
    plugin.Sent = sentRoom_.data();
    in.assign(2, std::vector<float>(kBlock, 1.0f));
    out.assign(2, std::vector<float>(kBlock, 0.0f));
    transport.Reset();
    transport.Tempo = 120.0;
    transport.TransportFlags = ZTransportInfo::kPlaying;
  }

  ZArp& Arp() { return plugin.Arp(); }
  // Switched on, Rate "1/16x", as most cases start.
  Rig& On(int32_t rate = 4) {
    Arp().Rate.Value().StoreRaw(rate);
    Arp().Enabled.SetNormalized(1.0);
    return *this;
  }
  static void SetInt(ZIntegerParameter& p, int32_t v) { p.Value().StoreRawValue(v); }
  static void SetReal(ZPercentParameter& p, double v) {
    p.Value().StoreRaw(v);
    p.CommitValue();
  }

  // One host block; the transport advances by the block while it plays.
  void Block(const std::vector<Message>& messages = {}) {
    for (const Message& m : messages) {
      const uint8_t bytes[4] = {m.status, m.data1, m.data2, 0};
      plugin.ScheduleMIDIEvent(m.offset, bytes);
    }
    if (hostTime) {
      transport.PPQPosition = beat;
      transport.SamplePosition = block * kBlock;
    }
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    plugin.SentCount = 0;
    ZTransportInfo copy = transport;
    plugin.ProcessHostBlock(inputs, outputs, kBlock, hostTime ? &copy : nullptr);
    for (int32_t i = 0; i < plugin.SentCount; ++i) {
      const ZArpSentMessage& m = plugin.Sent[i];
      sent.push_back({block * kBlock + m.offset, m.bytes[0], m.bytes[1], m.bytes[2]});
    }
    ++block;
    // From the block count, as a host derives it from its sample position.
    if (transport.IsPlaying()) beat = startBeat + static_cast<double>(block - startBlock) * kBlock * BeatsPerSample();
  }
  void Blocks(int32_t count) {
    for (int32_t i = 0; i < count; ++i) Block();
  }
  double BeatsPerSample() const {
    const double t = std::isfinite(transport.Tempo) && transport.Tempo > 0 ? transport.Tempo : 120.0;
    return t / 60.0 / kRate;
  }

  std::vector<Sent> NoteOns() const {
    std::vector<Sent> ons;
    for (const Sent& s : sent)
      if (s.On()) ons.push_back(s);
    return ons;
  }
  std::vector<int32_t> NoteOnNumbers() const {
    std::vector<int32_t> notes;
    for (const Sent& s : NoteOns()) notes.push_back(s.note);
    return notes;
  }
  // Whether every note-on has a later note-off of its own.
  bool EveryNoteEnds() const {
    std::vector<int32_t> open(16 * 128, 0);
    for (const Sent& s : sent) {
      int32_t& n = open[static_cast<size_t>(s.Channel() * 128 + s.note)];
      n += s.On() ? 1 : -1;
    }
    for (int32_t n : open)
      if (n != 0) return false;
    return true;
  }

  std::unique_ptr<ZDataNode> Save() {
    auto root = std::make_unique<ZDataNode>(plugin.SettingsTag());
    plugin.Store(settingsxml::Writing(*root));
    return root;
  }
  void LoadNode(ZDataNode& doc) {
    ZStoreContext context;
    context.node = &doc;
    plugin.Store(context);
  }

  ZTestArpPlugin plugin;
  ZTransportInfo transport;
  bool hostTime = true;
  double beat = 0.0;
  int64_t block = 0;
  // Where the host position last jumped (beat and block).
  double startBeat = 0.0;
  int64_t startBlock = 0;
  void JumpTo(double to) {
    beat = startBeat = to;
    startBlock = block;
  }
  std::vector<Sent> sent;
  std::vector<std::vector<float>> in;
  std::vector<std::vector<float>> out;

 private:
  std::vector<ZArpSentMessage> sentRoom_;
};

}  // namespace zarptest
