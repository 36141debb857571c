/*
 * Supplies the plug-in that the arpeggiator tests drive, with the factory that makes its
 * sub-objects. The constructor installs that factory, then sets the base class's switches and
 * counts. Outgoing MIDI passes through GenerateMIDIEvent, which logs a message while Sent points
 * to a buffer with room and forwards it to the base class either way. Arp and Restarts reach
 * sub-objects through unchecked casts, so they depend on which objects the factory made.
 */
#include "tests/arp/plugin/ZTestArpPlugin.h"

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "hosts/ZPluginModule.h"
#include "modulation/ZArp.h"
#include "modulation/ZMIDISubObjects.h"
#include "modulation/ZModulatorFactory.h"
#include "modulation/ZPluginSubObjects.h"
#include "plugin/ZPluginDescription.h"
#include "tests/support/ZTestPluginModule.h"

namespace {

class ZTestArpModulator final : public ZPluginSubObject {
 public:
  // Relaxed order is enough, because the count publishes no other data to its reader.
  void RestartFromArpeggiator() override { restarts.fetch_add(1, std::memory_order_relaxed); }
  std::atomic<int32_t> restarts{0};
};

class ZTestArpFactory final : public ZPluginSubObjectFactory {
 public:
  ZPluginSubObject* Create(Kind kind, ZAudioPlugin& plugin, int32_t index, int32_t variant) override {
    if (kind == kModulator) {
      // The downcast requires a ZTestArpPlugin, since the factory is installed for the whole
      // process and not for one plug-in.
      if (static_cast<ZTestArpPlugin&>(plugin).RealModulator)
        return ZModulatorFactory::Instance().Create(kind, plugin, index, variant);
      return new ZTestArpModulator;
    }
    if (kind == kArpeggiator) return CreateArpeggiator(plugin);
    return CreateMIDISubObject(kind, plugin, index);
  }
};

ZTestArpFactory g_testArpFactory;

}  // namespace

void InstallTestArpSubObjects() {
  // The local static runs its initializer once, even when two threads construct plug-ins together;
  // the comma expression drops the call's result and stores true.
  static const bool installed = (ZAudioPlugin::SetSubObjectFactory(&g_testArpFactory), true);
  (void)installed;
}

ZTestArpPlugin::ZTestArpPlugin(const ZPluginCreationRecord& record) : ZAudioPlugin(record) {
  InstallTestArpSubObjects();
  MaxChannels = 2;
  ProcessingOptionsEnabled = false;
  ArpeggiatorEnabled = true;
  ModulatorCount = 1;
  MIDIControllerCount = 0;
  ReceivesMIDI = true;
  SendsMIDI = true;
}

void ZTestArpPlugin::DefineParameters() {
  ZNumericValue& value = Gain.Value();
  value.SetRange(0.0, 1.0);
  value.SetDefault(1.0);
  value.StoreRaw(1.0);
  Gain.InitContinuous(this, ZString("Gain"), ZString("Gain"), ZString());
  ZAudioPlugin::DefineParameters();
}

// Cost: one multiply per sample and channel.
void ZTestArpPlugin::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t samples) {
  const float gain = static_cast<float>(Gain.Processing());
  const int32_t channels = ChannelCount > 1 ? 2 : 1;
  for (int32_t c = 0; c < channels; ++c)
    for (int32_t i = 0; i < samples; ++i) outputs[c][i] = inputs[c][i] * gain;
}

int32_t ZTestArpPlugin::GenerateMIDIEvent(int32_t offset, const uint8_t* message) {
  if (Sent != nullptr && SentCount < kSentCapacity) {
    ZArpSentMessage& m = Sent[SentCount++];
    // The offset counts from the current sub-block, so that block's start is added: offset 10 in a
    // sub-block starting at 64 is logged as 74.
    m.offset = offset + Loop.SubBlockPosition;
    for (int32_t i = 0; i < 3; ++i) m.bytes[i] = message[i];
  }
  return ZAudioPlugin::GenerateMIDIEvent(offset, message);
}

ZArp& ZTestArpPlugin::Arp() { return *static_cast<ZArp*>(OwnArpeggiator->MIDIPart()); }

int32_t ZTestArpPlugin::Restarts() const {
  // Valid only while ModulatorList[0] is the counting modulator, hence not when it was made with
  // RealModulator set.
  return static_cast<const ZTestArpModulator&>(*ModulatorList[0]).restarts.load(std::memory_order_relaxed);
}

// --- what the module says about its plug-in

ZAudioPlugin* CreateCustomPlugin(const ZPluginDescription& description) {
  return testsupport::CreateTestPlugin<ZTestArpPlugin>(description);
}

void ZDescribePluginModule(ZPluginModuleInfo& info) {
  static const testsupport::ZTestModuleIdentity kIdentity = {
      "SolmerionTestArp",
      "https://www.dravenko.example/SolmerionTestArp",
      {0x5A, 0x54, 0x41, 0x72, 0x54, 0x65, 0x73, 0x74,
       0x53, 0x6F, 0x6C, 0x6D, 0x41, 0x72, 0x70, 0x31},
      {'Z', 'T', 'A', 'r'}, "1.0", 65536, 0x32353F2D};
  testsupport::DescribeTestModule(info, kIdentity);
}
