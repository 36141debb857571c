// The multiband part of a plug-in's state, in either direction: crossover
// slope and type (settings from before the type existed converted), the
// dry/wet switches, the editor's two layout switches, the crossover's
// shaping parameters, the analyzer, the bands with their parameters, the
// standard parameters, the master processor and every band processor, then
// the base plug-in's keys. Loading sets values only; the set-up that
// follows every load rebuilds the crossover from them.
#include <algorithm>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "params/ZStoreParameter.h"
#include "plugin/multiband/ZAudioPluginMB.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "settings/ZStoreValues.h"

namespace {

// A parameter under its ID with its own default.
void StoreUnderId(const ZStoreContext& context, ZPercentParameter& parameter) {
  StoreParameter(context, ZHashedName(ZString(parameter.Id())), parameter, parameter.Value().Default());
}

void StoreSwitch(const ZStoreContext& context, ZSwitchParameter& parameter) {
  StoreBool(context, ZHashedName(ZString(parameter.Id())), parameter.ValueByte(), parameter.Default() != 0);
}

// A list parameter by item name: written always; a name no item has, or
// none, loads the default index. Loading sets the index quietly.
void StoreListByName(const ZStoreContext& context, const ZHashedName& key, ZListParameter& list,
                     const ZKeywordTable& names, int32_t defaultIndex) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    node.SetAttribute(key, ZVariant(ZString(names.Word(std::clamp(list.Get(), 0, names.Count() - 1)))));
    return;
  }
  const int32_t index = node.HasAttribute(key) ? names.FindOr(node.GetAttribute().GetString(), defaultIndex)
                                               : defaultIndex;
  list.Value().StoreRaw(std::clamp(index, 0, list.Value().Count() - 1));
}

bool ReadOldSwitch(const ZStoreContext& context, const char* key) {
  bool value = false;
  StoreBool(context, ZHashedName(key), value, false);
  return value;
}

ZString BandItemName(int32_t i) {
  ZString name("band");
  name.Append(FormatInteger(i, 10, 0, u' '));
  return name;
}

}  // namespace

void ZAudioPluginMB::Store(const ZStoreContext& context) {
  try {
    for (ZString& message : LoadMessages) message = ZString();
    ZDataNode& node = *context.node;
    const bool saving = context.IsSaving();

    StoreListByName(context, "CrossoverMode", CrossoverMode, CrossoverSlopeNames(), 3);
    bool typeConverted = false;
    if (!saving) {
      const ZHashedName typeKey("CrossoverType");
      if (node.HasAttribute(typeKey)) {
        const ZString stored = node.GetAttribute().GetString();
        if (stored.Length() == 8 && stored.CompareNoCase(0, ZString("Disabled"), 0, 8) == 0)
          node.SetAttribute(typeKey, ZVariant(ZString("Parallel")));
      } else {
        // Settings from before the crossover type: four switches.
        const bool linear = ReadOldSwitch(context, "LinearPhaseCrossover");
        const bool fixedQ = ReadOldSwitch(context, "LinearPhaseCrossoverFixedQ");
        const bool disabled = ReadOldSwitch(context, "CrossoverDisabled");
        const bool level = ReadOldSwitch(context, "CrossoverLevel");
        int32_t type = kCrossoverAnalog;
        if (disabled)
          type = kCrossoverParallel;
        else if (level)
          type = kCrossoverLevel;
        else if (linear)
          type = fixedQ ? kCrossoverHybrid : kCrossoverLinearPhase;
        CrossoverType.Value().StoreRaw(type);
        CrossoverType.Clamp();
        typeConverted = true;
      }
    }
    if (!typeConverted) StoreListByName(context, "CrossoverType", CrossoverType, CrossoverTypeNames(), 0);

    StoreBool(context, "DryWetAffectsInputGain", DryWetAffectsInputGain, false);
    StoreBool(context, "DryWetAffectsInputPan", DryWetAffectsInputPan, true);
    StoreBool(context, "MBDryWetAffectsInputGain", MBDryWetAffectsInputGain, (Options & kOptionDryWetInputGain) != 0);
    StoreBool(context, "MBDryWetAffectsOutputGain", MBDryWetAffectsOutputGain,
              (Options & kOptionDryWetOutputGain) != 0);
    StoreBool(context, "CollapsedBandEditor", CollapsedBandEditor, false);
    StoreBool(context, "CollapsedMultiBandMeters", CollapsedMultiBandMeters, true);
    for (ZPercentParameter* p : {static_cast<ZPercentParameter*>(&CrossoverLevelSlope),
                                 static_cast<ZPercentParameter*>(&CrossoverLevelValue),
                                 static_cast<ZPercentParameter*>(&CSSpectralResolution),
                                 static_cast<ZPercentParameter*>(&CSSlope),
                                 static_cast<ZPercentParameter*>(&CSSmoothing),
                                 static_cast<ZPercentParameter*>(&CSTransientResolution),
                                 static_cast<ZPercentParameter*>(&CSTransientRelease)})
      StoreUnderId(context, *p);

    const ZString analyzerName("CrossoverAnalyzer2");
    ZDataNode* analyzerNode = saving ? node.ProvideSubItem(analyzerName) : node.FindSubItem(analyzerName);
    if (analyzerNode != nullptr && Analyzer != nullptr) {
      Analyzer->Store(context.Nested(analyzerNode));
      // Loaded settings take effect as the set-up's do (nothing before a
      // rate is known).
      if (!saving) Analyzer->Update(CrossoverRate(), true);
    }

    if ((Features & kFixedBands) == 0) {
      // Written always; a document without it leaves the switch as it was.
      if (saving)
        node.SetAttribute("Link", ZVariant(static_cast<int8_t>(Link ? 1 : 0)));
      else
        StoreBool(context, "Link", Link, Link);
      StoreBands(context);
    }
    if ((Features & kDryWet) != 0) {
      StoreUnderId(context, DryWet);
      StoreBool(context, "DryWet0", DryWet0, false);
      StoreBool(context, "DryWet100", DryWet100, false);
    }
    if ((Features & kSecondDryWet) != 0) {
      StoreUnderId(context, DryWet2);
      StoreBool(context, "DryWet20", DryWet20, false);
      StoreBool(context, "DryWet2100", DryWet2100, false);
    }
    if ((Features & kInputGain) != 0) StoreUnderId(context, InputGain);
    if ((Features & kOutputGain) != 0) StoreUnderId(context, OutputGain);
    if ((Features & kTempGain) != 0) StoreUnderId(context, TempGain);
    if ((Options & kOptionMasterSwitch) != 0) StoreBool(context, "MasterEnabled", MasterEnabled, true);
    if (MasterProcessor) MasterProcessor->StoreLocked(context.Nested(node.ProvideSubItem(ZString("master"))));

    if (!saving && !node.HasSubItem(ZString("band0"))) {
      // The older single-band form: band processor 0 on the plug-in's node.
      BandCount = 1;
      if (BandProcessorCount() > 0) Band(0).StoreLocked(context);
    } else {
      for (int32_t i = 0; i < BandCount && i < BandProcessorCount(); ++i)
        Band(i).StoreLocked(context.Nested(node.ProvideSubItem(BandItemName(i))));
    }
    ZAudioPlugin::Store(context);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginMB::Store");
  }
}

void ZAudioPluginMB::StoreBands(const ZStoreContext& context) {
  int32_t count = BandCount;
  StoreInt(context, "BandCount", count, 1);
  if (!context.IsSaving()) BandCount = std::max(std::min(count, BandProcessorCount()), 1);
  for (int32_t i = 0; i + 1 < BandCount && static_cast<size_t>(i) < BandLimits.size(); ++i)
    StoreUnderId(context, *BandLimits[static_cast<size_t>(i)]);
  for (int32_t i = 0; i < BandCount && i < BandProcessorCount(); ++i) {
    const auto k = static_cast<size_t>(i);
    StoreUnderId(context, *BandGains[k]);
    StoreUnderId(context, *BandPans[k]);
    StoreSwitch(context, *BandMutes[k]);
    StoreSwitch(context, *BandBypasses[k]);
  }
}
