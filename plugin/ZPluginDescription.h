// The plug-in description: what every format's entry builds before it
// creates the plug-in object, and the record the plug-in object keeps
// about itself.
//
//   ZPluginDescription(name, text)
//                   copies both texts and looks the module up by name; the
//                   module is null when none of that name is registered,
//                   and no reference is taken (the interface object's
//                   attach step takes the instance's own)
//   Module, Name, Text   what the entries fill; every entry of this library
//                   passes the empty second text
//
// The plug-in object's own copy also carries the report of parameter names
// that a fallback rule had to resolve, and the scratch buffer set it owns
// once made, the automation options a product reads from its descriptor,
// the two smart-interpolation sizes and the GUI-enabled switch. Copying a
// description copies everything but the scratch set, which belongs to one
// plug-in object.
#pragma once

#include <cstdint>
#include <memory>

#include "core/ZString.h"
#include "plugin/ZScratchBufferSet.h"

class ZModule;

// Which parts of the shape and dynamics objects the host may automate, and
// the sub-object counts of a nested host inside a container. The product
// fills them from its descriptor's root attributes of the same names;
// the objects they name read them.
struct ZAutomationOptions {
  bool OscAutomateStepSequencer = false;
  bool OscAutomateCustomShape = false;
  bool OscAutomateTransform = false;
  bool OscAutomateShapeHarmonics = false;
  bool OscAutomateHarmonics = false;
  bool ModulatorAutomateShape = false;
  int32_t ModHostExMods = 1;
  int32_t ModHostExMPs = 0;
  bool SketchEqAutomateShape = false;
  bool DynamicsAutomateCustomShape = false;
  bool DynamicsAutomateEq = false;
  bool HalvicorAutomateTaps = false;
  bool HalvicorAutomateMPRanges = false;
  bool PresmontAutomateMPRanges = false;
  bool PresmontAutomateFollowerEq = false;
  bool PresmontAutomateFollowerTransform = false;
  int32_t PresmontModulators = 0;
  int32_t HalvicorModulators = 0;
  bool BinvaraAutomateShapes = false;
  bool AttackShaperAutomateShapes = false;
  bool MorvellAutomateShapes = false;
};

struct ZPluginDescription {
  ZPluginDescription() = default;
  ZPluginDescription(const ZString& name, const ZString& text);
  ZPluginDescription(const ZPluginDescription& other);
  ZPluginDescription& operator=(const ZPluginDescription& other);
  ~ZPluginDescription();

  ZModule* Module() const { return module; }
  const ZString& Name() const { return name; }
  const ZString& Text() const { return text; }

  ZModule* module = nullptr;
  ZString name;
  ZString text;
  ZString resolutionReport;
  ZAutomationOptions automation;
  int32_t smartInterpolationSize = 32;
  int32_t smartInterpolationSecondSize = 32;
  bool guiEnabled = true;
  std::unique_ptr<ZScratchBufferSet> scratch;
};
