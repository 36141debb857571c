/*
 * Builds ZLFO modulators on request, through one instance created at the first call of Instance.
 */
#include "modulation/ZModulatorFactory.h"

#include <memory>

#include "modulation/ZLFO.h"

ZModulatorFactory& ZModulatorFactory::Instance() {
  static ZModulatorFactory factory;
  return factory;
}

ZPluginSubObject* ZModulatorFactory::Create(Kind kind, ZAudioPlugin& plugin, int32_t index, int32_t variant) {
  if (kind != kModulator) return nullptr;
  // Owned here until set up, so an exception on the way deletes it.
  auto modulator = std::make_unique<ZLFO>(plugin);
  modulator->ModulatorIndex = index;
  modulator->ParameterVersionBase = variant;
  modulator->InitEnvelopeParameters();
  return modulator.release();
}
