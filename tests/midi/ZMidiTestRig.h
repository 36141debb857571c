// The MIDI learn tests' rig: the test plug-in (plugin/ZTestMidiPlugin.h)
// made in the test program, set up at 48 kHz stereo, fed constant input
// 1.0 so that each output sample is the gain in force; MIDI bytes are
// queued as an adapter queues them, and documents are loaded as the
// plug-in's store reads a state or a preset.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "params/ZStoreContext.h"
#include "settings/ZSettingsNode.h"
#include "tests/midi/plugin/ZTestMidiPlugin.h"
#include "tests/plugin/SettingsXmlSupport.h"

namespace zmiditest {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
// The edit ramp of 20 ms at 48 kHz.
constexpr int32_t kEditRamp = 960;

struct Message {
  int32_t offset;
  uint8_t status;
  uint8_t data1;
  uint8_t data2;
};

class Rig {
 public:
  explicit Rig(int32_t controllers = 32, int32_t modulators = 0, bool arpeggiator = false)
      : plugin(ZPluginCreationRecord{nullptr, ZString("MidiTest"), ZString()}) {
    plugin.MIDIControllerCount = controllers;
    plugin.ModulatorCount = modulators;
    plugin.ArpeggiatorEnabled = arpeggiator;
    plugin.Initialize();
    plugin.HostSampleRate = kRate;
    plugin.HostChannelCount = 2;
    plugin.Setup();
    in.assign(2, std::vector<float>(kBlock, 1.0f));
    out.assign(2, std::vector<float>(kBlock, 0.0f));
  }

  // A state document ("<MidiTestsettings …>…</MidiTestsettings>") or, with
  // preset, the same marked as a preset.
  void Load(const std::string& xml, bool preset = false) {
    std::unique_ptr<ZDataNode> doc = settingsxml::FromXml(xml);
    if (preset) doc->SetFlags(ZDataNode::kPresetFlag);
    LoadNode(*doc);
  }
  void LoadNode(ZDataNode& doc) {
    ZStoreContext context;
    context.node = &doc;
    plugin.Store(context);
  }
  std::unique_ptr<ZDataNode> Save(bool preset = false) {
    auto root = std::make_unique<ZDataNode>(plugin.SettingsTag());
    if (preset) root->SetFlags(ZDataNode::kPresetFlag);
    plugin.Store(settingsxml::Writing(*root));
    return root;
  }

  // One block with the messages queued first; the left output.
  const std::vector<float>& Block(const std::vector<Message>& messages = {}) {
    for (const Message& m : messages) {
      const uint8_t bytes[4] = {m.status, m.data1, m.data2, 0};
      plugin.ScheduleMIDIEvent(m.offset, bytes);
    }
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    plugin.ProcessHostBlock(inputs, outputs, kBlock, nullptr);
    return out[0];
  }
  // Blocks until the ramps have ended; the last sample.
  float Settle() {
    for (int32_t i = 0; i < 4; ++i) Block();
    return out[0].back();
  }

  ZTestMidiPlugin plugin;
  std::vector<std::vector<float>> in;
  std::vector<std::vector<float>> out;
};

// Channel messages; channel 0..15.
inline Message CC(int32_t number, int32_t value, int32_t channel = 0, int32_t offset = 0) {
  return {offset, static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(number), static_cast<uint8_t>(value)};
}
inline Message NoteOn(int32_t note, int32_t velocity, int32_t channel = 0, int32_t offset = 0) {
  return {offset, static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(note), static_cast<uint8_t>(velocity)};
}
inline Message NoteOff(int32_t note, int32_t channel = 0, int32_t offset = 0) {
  return {offset, static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(note), 0};
}
inline Message Bend(int32_t value14, int32_t channel = 0) {
  return {0, static_cast<uint8_t>(0xE0 | channel), static_cast<uint8_t>(value14 & 0x7F),
          static_cast<uint8_t>(value14 >> 7)};
}

// A state that binds controller 0 (and note controller 0 when noteKeys is
// given) with the extra keys given as XML attributes.
inline std::string BindController(const std::string& target, const std::string& keys,
                                  const std::string& noteKeys = std::string()) {
  std::string xml = "<MidiTestsettings NoteControllersEnabled=\"1\"><Controllers><Controller0 Enabled=\"1\" "
                    "ParameterName=\"" + target + "\" " + keys + "/></Controllers>";
  if (!noteKeys.empty()) xml += "<NoteControllers><NoteController0 Enabled=\"1\" " + noteKeys + "/></NoteControllers>";
  return xml + "</MidiTestsettings>";
}

}  // namespace zmiditest
