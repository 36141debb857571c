// The product family: the modular host filled with the product's module
// registry, the nested hosts a graph may hold, and the intermediate class
// the product itself derives from (CustomPlugin.h).
//
//   ZKITPlugin             the modular host with the registry, alias map
//                          and legacy map filled (ZProductModuleTypes.h);
//                          creative chooses the creative creators for the
//                          ModHost, ModHost16 and ModHost32 records
//   ZKITHost               tag "ZKIT", a main input and a side chain
//                          ("Input", "Sidechain"), 32 multiparameters, 4
//                          modulators, processor meters on; as the child of
//                          a container its counts come from the automation
//                          options ModHostExMods and ModHostExMPs
//   ZKITCreative           tag "ZKIT", fourth name "ZKITCreative", one input
//   ZKITCreativeSideChain  the same with a second input, "Side-chain"
//   ZKIT1Plugin            a 6-lane ZKITHost set up for a product: 100
//                          multiparameters (override 128), 16 modulators,
//                          128 MIDI controllers, only multiparameters
//                          visible to the host
//
// The identity's second name slot is ClassId (what a state's root tag and
// IsInsideProduct read), the third and fourth LongId and SecondLongId.
//
// Construction and destruction on the thread that creates the plug-in.
#pragma once

#include <cstdint>
#include <memory>

#include "core/ZString.h"
#include "plugin/modular/ZAudioPluginModular.h"

class ZKITPlugin : public ZAudioPluginModular {
 public:
  ZKITPlugin(const ZPluginCreationRecord& record, bool creative);
};

class ZKITHost : public ZKITPlugin {
 public:
  ZKITHost(const ZPluginCreationRecord& record, int32_t channels);

  void DefineParameters() override;
  // The input names, then the base's second parameter stage.
  void CreateSubObjects() override;

  ZString SideChainName{"Sidechain"};
};

class ZKITCreative : public ZKITPlugin {
 public:
  ZKITCreative(const ZPluginCreationRecord& record, int32_t channels);
};

class ZKITCreativeSideChain : public ZKITCreative {
 public:
  ZKITCreativeSideChain(const ZPluginCreationRecord& record, int32_t channels);
};

class ZKIT1Plugin : public ZKITHost {
 public:
  explicit ZKIT1Plugin(const ZPluginCreationRecord& record);
};

// The registry's creators of the nested hosts: the 6, 16 and 32 lane kinds
// set the nested mark (Lightweight: no rows in the host parameter table),
// ModHostEx's (NewZKITHostX) does not. Each copies the container's
// automation options into the new host's description.
std::unique_ptr<ZAudioPlugin> NewZKITHost6(const ZPluginDescription& description);
std::unique_ptr<ZAudioPlugin> NewZKITHost16(const ZPluginDescription& description);
std::unique_ptr<ZAudioPlugin> NewZKITHost32(const ZPluginDescription& description);
std::unique_ptr<ZAudioPlugin> NewZKITHostX(const ZPluginDescription& description);
std::unique_ptr<ZAudioPlugin> NewZKITCreative6(const ZPluginDescription& description);
std::unique_ptr<ZAudioPlugin> NewZKITCreative16(const ZPluginDescription& description);
std::unique_ptr<ZAudioPlugin> NewZKITCreative32(const ZPluginDescription& description);
