/*
 * Passes audio through a gain that one modulator moves. The constructor registers the modulators'
 * factory and asks for a single modulator, and Gain is defined before the base class adds its own
 * parameters. The first set-up that finds a modulator links it to Gain, and each processing call
 * then scales the input by Gain's processing value.
 */
#include "tests/modulators/plugin/ZTestModulatorPlugin.h"

#include <memory>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "hosts/ZPluginModule.h"
#include "modulation/ZLFO.h"
#include "modulation/ZModulatorFactory.h"
#include "params/multi/ZParameterLink.h"
#include "plugin/ZPluginDescription.h"
#include "tests/support/ZTestPluginModule.h"

ZTestModulatorPlugin::ZTestModulatorPlugin(const ZPluginCreationRecord& record) : ZAudioPlugin(record) {
  // The static initialiser runs once per process, on the first construction, and the comma
  // expression only gives it a value to hold.
  static const bool installed = (ZAudioPlugin::SetSubObjectFactory(&ZModulatorFactory::Instance()), true);
  (void)installed;
  MaxChannels = 2;
  ProcessingOptionsEnabled = false;
  ModulatorCount = 1;
  MIDIControllerCount = 0;
}

void ZTestModulatorPlugin::DefineParameters() {
  ZNumericValue& value = Gain.Value();
  value.SetRange(0.0, 1.0);
  value.SetDefault(1.0);
  value.StoreRaw(1.0);
  Gain.InitContinuous(this, ZString("Gain"), ZString("Gain"), ZString());
  ZAudioPlugin::DefineParameters();
}

// The first set-up links the modulator (the table is complete by then);
// under the plug-in's lock, off the audio thread.
void ZTestModulatorPlugin::Setup_Locked() {
  // The flag keeps later set-ups from adding a second link; with an empty list it stays false, so
  // the next set-up tries again.
  if (!linked_ && !ModulatorList.empty()) {
    linked_ = true;
    // The cast is unchecked: the factory's first modulator has to be a ZLFO.
    auto& lfo = static_cast<ZLFO&>(*ModulatorList.front());
    auto link = std::make_unique<ZParameterLink>(this);
    link->TargetIndex = FindRowOfParameter(&Gain);
    lfo.Links().push_back(std::move(link));
    lfo.AttachLinks();
    lfo.Enabled.SetNormalized(1.0);
  }
  ZAudioPlugin::Setup_Locked();
}

// Cost: one multiply per sample and channel.
void ZTestModulatorPlugin::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t samples) {
  // Read once per call, so all samples of a call share one gain.
  const float gain = static_cast<float>(Gain.Processing());
  const int32_t channels = ChannelCount > 1 ? 2 : 1;
  for (int32_t c = 0; c < channels; ++c)
    for (int32_t i = 0; i < samples; ++i) outputs[c][i] = inputs[c][i] * gain;
}

// --- what the module says about its plug-in

ZAudioPlugin* CreateCustomPlugin(const ZPluginDescription& description) {
  return testsupport::CreateTestPlugin<ZTestModulatorPlugin>(description);
}

void ZDescribePluginModule(ZPluginModuleInfo& info) {
  static const testsupport::ZTestModuleIdentity kIdentity = {
      "SolmerionTestModulators",
      "https://www.dravenko.example/SolmerionTestModulators",
      {0x5A, 0x54, 0x4D, 0x6F, 0x54, 0x65, 0x73, 0x74,
       0x53, 0x6F, 0x6C, 0x6D, 0x4D, 0x6F, 0x64, 0x73},
      {'Z', 'T', 'M', 'o'}, "1.0", 65536, 0x32353F2D};
  testsupport::DescribeTestModule(info, kIdentity);
}
