/*
 * Builds and copies plug-in descriptions member by member, leaving out the scratch buffers; a
 * field added to the struct must be added to both copy operations here, or copies lose its value.
 */
#include "plugin/ZPluginDescription.h"

#include "system/ZModuleRegistry.h"

// The lookup uses the parameter, not the member of the same name, which is not yet constructed
// when module is initialised.
ZPluginDescription::ZPluginDescription(const ZString& name, const ZString& text)
    : module(ZModuleRegistry::FindByName(name)), name(name), text(text) {}

ZPluginDescription::ZPluginDescription(const ZPluginDescription& other)
    : module(other.module),
      name(other.name),
      text(other.text),
      resolutionReport(other.resolutionReport),
      automation(other.automation),
      smartInterpolationSize(other.smartInterpolationSize),
      smartInterpolationSecondSize(other.smartInterpolationSecondSize),
      guiEnabled(other.guiEnabled) {}

// The target keeps the scratch set it already owns.
ZPluginDescription& ZPluginDescription::operator=(const ZPluginDescription& other) {
  if (this == &other) return *this;
  module = other.module;
  name = other.name;
  text = other.text;
  resolutionReport = other.resolutionReport;
  automation = other.automation;
  smartInterpolationSize = other.smartInterpolationSize;
  smartInterpolationSecondSize = other.smartInterpolationSecondSize;
  guiEnabled = other.guiEnabled;
  return *this;
}

// The texts release themselves; the module was never referenced.
ZPluginDescription::~ZPluginDescription() = default;
