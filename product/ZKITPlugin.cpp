/*
 * Fills a modular host's module registry, then layers counts, bus names and options on it, each
 * derived constructor overwriting what its base has set. The creator functions at the end are the
 * ones that registry points to, so a host can build further hosts inside itself, each with a
 * registry of its own.
 */
#include "product/ZKITPlugin.h"

#include "plugin/ZPluginDescription.h"
#include "product/ZProductModuleTypes.h"

ZKITPlugin::ZKITPlugin(const ZPluginCreationRecord& record, bool creative) : ZAudioPluginModular(record) {
  RegisterProductModuleTypes(*this, creative);
}

ZKITHost::ZKITHost(const ZPluginCreationRecord& record, int32_t channels) : ZKITPlugin(record, false) {
  SetIdentity(ZString("ZKIT"), ZString());
  LaneCount = channels;
  MultiParameterCount = 32;
  ModulatorCount = 4;
  MultiParameterSameRowDefault = true;
  FXOptions |= kMetersOn;
  // Only the input count changes; the current output count is read back and passed through.
  SetBusCounts(2, OutputBuses());
}

void ZKITHost::DefineParameters() {
  // The constructor is too early for this, since NewHost fills in the automation options after
  // construction. The counts must be replaced before the base call, which works with them.
  if (IsChild) {
    ModulatorCount = Description().automation.ModHostExMods;
    MultiParameterCount = Description().automation.ModHostExMPs;
  }
  ZKITPlugin::DefineParameters();
}

void ZKITHost::CreateSubObjects() {
  InputBusNames.emplace_back("Input");
  // SideChainName is read at this stage, not in the constructor, so a value set after construction
  // still counts. With a single input bus the list gets "Input" alone.
  if (InputBuses() > 1) InputBusNames.push_back(SideChainName);
  ZKITPlugin::CreateSubObjects();
}

ZKITCreative::ZKITCreative(const ZPluginCreationRecord& record, int32_t channels) : ZKITPlugin(record, true) {
  SetIdentity(ZString("ZKIT"), ZString(), ZString(), ZString("ZKITCreative"));
  LaneCount = channels;
  FXOptions |= kMetersOn;
  InputBusNames.emplace_back("Input");
  SetBusCounts(1, OutputBuses());
}

ZKITCreativeSideChain::ZKITCreativeSideChain(const ZPluginCreationRecord& record, int32_t channels)
    : ZKITCreative(record, channels) {
  // The base constructor has already added "Input" and set one input bus, so the names end as
  // "Input", "Side-chain", in step with the two buses set next.
  InputBusNames.emplace_back("Side-chain");
  SetBusCounts(2, OutputBuses());
}

ZKIT1Plugin::ZKIT1Plugin(const ZPluginCreationRecord& record) : ZKITHost(record, 6) {
  MultiParameterSameRowDefault = true;
  SetIdentity(ZString("ZKIT"), ZString());
  // Runs after the ZKITHost constructor, so 100 replaces its 32 here, and 16 replaces its 4
  // modulators below.
  MultiParameterCount = 100;
  // The base's DefineParameters puts a positive override into the count.
  PublicMultiParameterCount = 128;
  ModulatorCount = 16;
  MIDIControllerCount = 128;
  MultiParametersOnlyForHost = true;
}

namespace {

template <typename Host>
std::unique_ptr<ZAudioPlugin> NewHost(const ZPluginDescription& description, int32_t channels, bool nested) {
  auto host = std::make_unique<Host>(ZPluginCreationRecord{description.Module(), ZString("ZKIT"), ZString()}, channels);
  host->Description().automation = description.automation;
  host->Lightweight = nested;
  return host;
}

}  // namespace

std::unique_ptr<ZAudioPlugin> NewZKITHost6(const ZPluginDescription& d) { return NewHost<ZKITHost>(d, 6, true); }
std::unique_ptr<ZAudioPlugin> NewZKITHost16(const ZPluginDescription& d) { return NewHost<ZKITHost>(d, 16, true); }
std::unique_ptr<ZAudioPlugin> NewZKITHost32(const ZPluginDescription& d) { return NewHost<ZKITHost>(d, 32, true); }
std::unique_ptr<ZAudioPlugin> NewZKITHostX(const ZPluginDescription& d) { return NewHost<ZKITHost>(d, 6, false); }
std::unique_ptr<ZAudioPlugin> NewZKITCreative6(const ZPluginDescription& d) {
  return NewHost<ZKITCreativeSideChain>(d, 6, true);
}
std::unique_ptr<ZAudioPlugin> NewZKITCreative16(const ZPluginDescription& d) {
  return NewHost<ZKITCreativeSideChain>(d, 16, true);
}
std::unique_ptr<ZAudioPlugin> NewZKITCreative32(const ZPluginDescription& d) {
  return NewHost<ZKITCreativeSideChain>(d, 32, true);
}
