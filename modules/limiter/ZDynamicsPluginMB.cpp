/*
 * Turns the band count, slope and mode into one threshold offset per band and two shared factors.
 * Defining the parameters builds the band limiters and the post stage and hands each limiter a
 * pointer to the shared threshold scale. Each prepared block then recomputes offsets and factors
 * and requests resets only when one of them moved. Offsets are written into the limiters, the
 * scale reaches them through the pointer, and the output factor goes into OutputLevel.
 */
#include "modules/limiter/ZDynamicsPluginMB.h"

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "modules/common/ZBandModules.h"
#include "modules/common/ZModuleSetup.h"
#include "modules/saturation/ZDriveStage.h"
#include "params/ZBoundValue.h"
#include "params/ZStoreParameter.h"
#include "plugin/ZPluginDescription.h"
#include "plugin/modular/ZModuleType.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"

namespace {

constexpr double kChange = 1e-10;
constexpr double kLog10Of20 = 1.3010299956639813;
constexpr double kLog10Of20000 = 4.301029995663981;
// log10(20) / 3: the line's origin in the band-centre form below.
constexpr double kLog10Of20Third = 0.4336766652213271;
constexpr double kBandCountOffsets[ZDynamicsPluginMB::kBandLimiterCount] = {0.0, -3.0, -5.0, -6.0, -6.7, -7.2};

const ZHashedName kSlopeKey("LimiterSlope");
const ZHashedName kModeKey("LimiterMode");

// Compared with the value last applied, not the last computed, so a slow drift adds up until it
// counts.
bool Moved(double a, double b) { return std::fabs(a - b) >= kChange; }

}  // namespace

ZDynamicsPluginMB::ZDynamicsPluginMB(const ZPluginCreationRecord& record)
    : ZAudioPluginMB(record), Slope(ConstructDecibelValue(ZValueReference(kDefaultSlopeDb), -12.0, 12.0)) {
  SetIdentity(ZString("ZCeilingStageMB"), ZString("Dynamics"), ZString("ZMultiBandCeiling"),
              ZString("ZMultiBandCeiling"));
  Features = kInputGain | kOutputGain | kTempGain;
  // The band limiters' look-ahead differs per band: the bands are aligned.
  Options = static_cast<uint8_t>(Options | kOptionAlignLatency);
  MasterParameterGroup = ZString("Saturation");
  CeilingEnabled = true;
  SetBusCounts(2, 1);
  ModulatorCount = 4;
  // The two entries form a pair: the stored name first, then the name it is read as.
  Aliases().push_back(ZString("Threshold"));
  Aliases().push_back(ZString("Saturation - Threshold"));
}

ZDynamicsPluginMB::~ZDynamicsPluginMB() = default;

double ZDynamicsPluginMB::BandCountOffsetDb(int32_t n) {
  return kBandCountOffsets[std::clamp(n, 1, kBandLimiterCount) - 1];
}

void ZDynamicsPluginMB::DefineParameters() {
  if (BandProcessors.empty()) AddBandModules<ZDynamicsPlugin>(*this, kBandLimiterCount);
  // The limiters keep the address of this object's member, so the scale must stay where it is
  // while they run.
  for (int32_t i = 0; i < BandProcessorCount(); ++i) Limiter(i).ThresholdScale = &ThresholdScale;
  MasterProcessor = MakeBandModule<ZDriveStage>(*this);
  // Attaches the bands and the post stage, whose definitions then find this
  // class id: relative-threshold limiters, the ceiling saturator.
  ZAudioPluginMB::DefineParameters();
  ZDefineRange(Slope, -12.0, 12.0, kDefaultSlopeDb);
  Slope.Part().SetReferencePosition(0.5);
  Slope.InitContinuous(this, ZString("Slope"), ZString(), ZString());
}

void ZDynamicsPluginMB::PrepareBlock(int32_t samples) {
  ZAudioPluginMB::PrepareBlock(samples);
  UpdateBandThresholds();
}

void ZDynamicsPluginMB::UpdateBandThresholds() {
  const int32_t limiters = std::min(BandProcessorCount(), kBandLimiterCount);
  if (limiters <= 0) return;
  // The line covers the bands in use; the last of them ends at 20 kHz.
  const int32_t n = std::clamp(BandCount, 1, limiters);
  const double g = BandCountOffsetDb(n);
  const double s = Slope.Processing();
  // A falling line is raised by -s so that its 20 kHz end, not its start, sits at g.
  const double o = s < 0.0 ? g - s : g;
  const int32_t mode = LimiterMode.Mode();
  bool changed = false;
  double sum = 0.0;
  double lo = kLog10Of20;
  for (int32_t i = 0; i < n; ++i) {
    const auto k = static_cast<size_t>(i);
    // A band without a stored limit reaches up to 20 kHz.
    const double hi = i + 1 < n && k < BandLimits.size() ? BandLimits[k]->Value().Value() : kLog10Of20000;
    // Dividing by 6 halves the sum for the centre and spreads the slope over three decades. Two
    // bands split at 1 kHz (log10 = 3) with s = -3 have g = -3 and o = 0, giving about -0.85 and
    // -2.35 dB.
    const double m = ((lo + hi) / 6.0 - kLog10Of20Third) * s + o;
    ZDynamicsPlugin& band = Limiter(i);
    if (Moved(m, band.ThresholdOffset)) {
      band.ThresholdOffset = m;
      changed = true;
    }
    // Manual mode skips the power, so the sum stays 0 and the factor below becomes 1. With both
    // thresholds at 0 dB, the example above sums to about 1.67, a factor of about 0.6.
    if (mode != ZLimiterModeValue::kManual) sum += std::pow(10.0, (band.Threshold.Processing() + m) / 20.0);
    lo = hi;
  }
  // Each mode sets both factors, so that a switch of mode leaves no factor
  // of the previous one behind.
  const double r = sum > 0.0 ? 1.0 / sum : 1.0;
  const double scale = mode == ZLimiterModeValue::kThresholdCompensation ? r : 1.0;
  const float output = mode == ZLimiterModeValue::kOutputCompensation ? static_cast<float>(r) : 1.0f;
  if (Moved(scale, ThresholdScale)) changed = true;
  if (Moved(output, OutputLevel)) changed = true;
  if (!changed) return;
  ThresholdScale = scale;
  OutputLevel = output;
  // Limiters beyond the bands in use are reset too, since they share the scale, which is stored
  // before the requests.
  for (int32_t i = 0; i < limiters; ++i) Limiter(i).RequestProcessingReset();
}

double ZDynamicsPluginMB::GetOutputCeiling() const {
  // The master switch counts only when its option bit is set; without the bit, an existing post
  // stage is taken as running.
  const bool running = MasterProcessor && ((Options & kOptionMasterSwitch) == 0 || MasterEnabled);
  return running ? MasterProcessor->GetOutputCeiling() : -1.0;
}

void ZDynamicsPluginMB::Store(const ZStoreContext& context) {
  ZAudioPluginMB::Store(context);
  // An exception while the slope is handled also skips the mode; the base's own step stands
  // outside this guard.
  try {
    StoreParameter(context, kSlopeKey, Slope, kDefaultSlopeDb);
    ZDataNode& node = *context.node;
    if (context.IsSaving())
      node.SetAttribute(kModeKey, ZVariant(LimiterMode.GetText()));
    else if (node.HasAttribute(kModeKey))
      LimiterMode.SetFromTextChecked(node.GetAttributeText(kModeKey, ZString()));
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZDynamicsPluginMB::Store");
  }
}

ZModuleType ZDynamicsPluginMB::Type() {
  return ZModuleType(ZString("CeilingStageMB"), ZString("CeilingStageMB"), ZString(), ZString("Dynamics"),
                     &ZDynamicsPluginMB::Create, ZString(), 2, 1, 0);
}

std::unique_ptr<ZAudioPlugin> ZDynamicsPluginMB::Create(const ZPluginDescription& description) {
  return std::make_unique<ZDynamicsPluginMB>(
      ZPluginCreationRecord{description.Module(), ZString("CeilingStageMB"), ZString()});
}
