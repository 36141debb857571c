/*
 * Builds a plug-in whose output is its input times Gain, so a test can read the gain in force
 * straight from the samples. The constructor installs a sub-object factory that answers modulators
 * and arpeggiators with test classes and hands the remaining kinds to CreateMIDISubObject.
 * DefineParameters sets up the three parameters, of which ProcessBasicPlugin reads only Gain;
 * Switch and Level are there to be bound and read back. The free functions at the end create the
 * plug-in and describe its module to a host.
 */
#include "tests/midi/plugin/ZTestMidiPlugin.h"

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "hosts/ZPluginModule.h"
#include "modulation/ZMIDISubObjects.h"
#include "modulation/ZPluginSubObjects.h"
#include "plugin/ZPluginDescription.h"
#include "tests/support/ZTestPluginModule.h"

namespace {

class ZTestModulator final : public ZPluginSubObject {
 public:
  ZMIDIProcessorBase* MIDIPart() override { return &trigger_; }

 private:
  ZTestTrigger trigger_;
};

class ZTestMidiFactory final : public ZPluginSubObjectFactory {
 public:
  ZPluginSubObject* Create(Kind kind, ZAudioPlugin& plugin, int32_t index, int32_t variant) override {
    (void)variant;
    if (kind == kModulator) return new ZTestModulator;
    if (kind == kArpeggiator) return new ZTestArpeggiator;
    return CreateMIDISubObject(kind, plugin, index);
  }
};

ZTestMidiFactory g_testMidiFactory;

void DefineUnit(ZPercentParameter& parameter, double defaultValue) {
  ZNumericValue& value = parameter.Value();
  value.SetRange(0.0, 1.0);
  value.SetDefault(defaultValue);
  value.StoreRaw(defaultValue);
}

}  // namespace

void InstallTestMidiSubObjects() {
  // The comma expression runs the installation inside the initialiser of a local static, which C++
  // executes once even when several threads construct plug-ins at the same time.
  static const bool installed = (ZAudioPlugin::SetSubObjectFactory(&g_testMidiFactory), true);
  (void)installed;
}

ZTestMidiPlugin::ZTestMidiPlugin(const ZPluginCreationRecord& record) : ZAudioPlugin(record) {
  InstallTestMidiSubObjects();
  MaxChannels = 2;
  ProcessingOptionsEnabled = false;
  SendsMIDI = true;
}

void ZTestMidiPlugin::DefineParameters() {
  DefineUnit(Gain, 1.0);
  Gain.InitContinuous(this, ZString("Gain"), ZString("Gain"), ZString());
  Switch.InitSwitch(this, ZString("Switch"), ZString("Switch"), ZString(), false);
  DefineUnit(Level, 0.0);
  Level.InitContinuous(this, ZString("Level"), ZString("Level"), ZString());
  ZAudioPlugin::DefineParameters();
}

// Cost: two multiplies per sample and channel.
void ZTestMidiPlugin::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t samples) {
  // Read once per call, so the gain is constant over the samples of one call and can step only
  // between calls.
  const float gain = static_cast<float>(Gain.Processing());
  const int32_t channels = ChannelCount > 1 ? 2 : 1;
  for (int32_t c = 0; c < channels; ++c)
    for (int32_t i = 0; i < samples; ++i) outputs[c][i] = inputs[c][i] * gain;
}

// --- what the module says about its plug-in

ZAudioPlugin* CreateCustomPlugin(const ZPluginDescription& description) {
  return testsupport::CreateTestPlugin<ZTestMidiPlugin>(description);
}

void ZDescribePluginModule(ZPluginModuleInfo& info) {
  static const testsupport::ZTestModuleIdentity kIdentity = {
      "SolmerionTestMidi",
      "https://www.dravenko.example/SolmerionTestMidi",
      {0x5A, 0x54, 0x4D, 0x64, 0x54, 0x65, 0x73, 0x74,
       0x53, 0x6F, 0x6C, 0x6D, 0x4D, 0x69, 0x64, 0x69},
      {'Z', 'T', 'M', 'd'}, "1.0", 65536, 0x32353F2C};
  testsupport::DescribeTestModule(info, kIdentity);
}
