/*
 * Fills the record of one module type, replacing an empty name by the one before it.
 */
#include "plugin/modular/ZModuleType.h"

// SettingsId must stay declared before LongName, which reads it: with just the short name "Gain"
// given, all three become "Gain".
ZModuleType::ZModuleType(const ZString& shortName, const ZString& settingsId, const ZString& longName,
                         const ZString& category, ZModuleCreator creator, const ZString& extraText,
                         int32_t inputCount, int32_t outputCount, uint8_t processorFlag)
    : ShortName(shortName),
      SettingsId(settingsId.IsEmpty() ? shortName : settingsId),
      LongName(longName.IsEmpty() ? SettingsId : longName),
      Category(category),
      ExtraText(extraText),
      InputCount(inputCount),
      OutputCount(outputCount),
      ProcessorFlag(processorFlag),
      Creator(creator) {}
