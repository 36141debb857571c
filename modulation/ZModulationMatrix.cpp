#include "modulation/ZModulationMatrix.h"

#include <memory>

#include "params/ZUnitValues.h"

namespace {

void DefineModulationRange(ZRealValue<double>& v, double min, double max, double def) {
  v.SetRange(min, max);
  v.SetDefault(def);
  v.StoreRaw(def);
  v.SetChanged();
}

}  // namespace

ZModulationMatrix::ZModulationMatrix(const ZParameterBase* modulated, const bool* circular)
    : Depth(modulated, circular), AnalogDrift(std::make_unique<ZSquaredPercentValue>("{0.2}")) {
  for (int32_t row = 0; row < kRows; ++row) {
    for (int32_t i = 0; i < kEntriesPerRow; ++i) {
      ZModulationAmountParameter& amount = Entries[row][i].Amount;
      // The first entry starts the row and may turn it round; the others
      // weight their operation.
      DefineModulationRange(amount.Value(), i == 0 ? -1.0 : 0.0, 1.0, 1.0);
      // A control draws a first entry from its centre (no amount), the
      // others from their low end.
      amount.Value().SetReferencePosition(i == 0 ? 0.5 : 0.0);
      const char16_t name[2] = {static_cast<char16_t>(u'A' + row), static_cast<char16_t>(u'1' + i)};
      amount.InitContinuous(nullptr, ZString(name, 2), ZString("~"), ZString());
    }
  }
  DefineModulationRange(Depth.Part(), -1.0, 1.0, 0.0);
  Depth.Part().SetReferencePosition(0.5);
  Depth.InitContinuous(nullptr, ZString("Depth"), ZString(), ZString());
  DefineModulationRange(AnalogDrift.Value(), 0.0, 1.0, 0.0);
  AnalogDrift.InitContinuous(nullptr, ZString("Analog drift"), ZString("Analog"), ZString());
  // An editor text only (GetName(true) keeps the display name), so the
  // host rows still read "<group> - <target> mod  - Analog drift".
  AnalogDrift.SetShortNameText(ZTinyString(ZString("Analog")));
}
