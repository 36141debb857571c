/*
 * Sets up a macro control's inner parameters, resets them, and carries value changes on to the
 * links. Randomize and ToggleFromMenu share one order: store the value with SetQuietly, bring the
 * motion state into line with SyncValueSettings, notify, then call ApplyToLinks. Processing values
 * set elsewhere reach the links through OnValueProcessingChanged. The preset functions read and
 * write Value as a quantised normalized number. The last part makes, connects and gives up the
 * table of range proxies, whose existence follows the group's ParameterRangesEnabled flag and
 * zconfig::ACM.
 */
#include "params/multi/ZMultiParameter.h"

#include <algorithm>
#include <cmath>

#include "core/ZFormatter.h"
#include "core/ZValueText.h"
#include "params/multi/ZLinkRangeParameter.h"
#include "params/multi/ZParameterLink.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZPluginConfiguration.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZSettingsTree.h"

namespace {

// The inner parameters drop the host flag bit every parameter carries from
// construction.
constexpr uint8_t kConstructionBit = ZParameterBase::kHostConstructionBit;

// 1 / (2^32 - 1): a draw of the random generator scaled into [0, 1).
constexpr double kDrawScale = 2.3283064370807974e-10;

// Both times start at 0, which NeedsBlockSteps takes as no glide and no switch travel.
void DefineTime(ZTimeParameter& time, const char* name, double max) {
  ZNumericValue& value = time.Value();
  value.SetRange(0.0, max);
  value.SetDefault(0.0);
  value.StoreRaw(0.0);
  time.InitContinuous(nullptr, ZString(name), ZString("~"), ZString());
  time.ChangeHostFlag(kConstructionBit, false);
}

}  // namespace

double ZMultiParameterRandom() {
  const uint32_t draw = ZRandomState::Draw();
  // The largest draw would scale to 1 and leave the half-open range, so it becomes 0; the draw
  // just below it gives about 0.9999999998.
  return draw == 0xFFFFFFFFu ? 0.0 : draw * kDrawScale;
}

ZMultiParameter::ZMultiParameter(ZAudioPlugin& plugin)
    : ZParameterGroup(plugin), Speed(std::make_unique<ZSquaredTimeValue>()),
      SwitchTime(std::make_unique<ZSquaredTimeValue>()), Mode(plugin, kNormal), AppliedValue(plugin, 0.5),
      SwitchPosition(plugin, 0.0), Direction(plugin, 1.0), Switching(plugin, false) {
  UpdateGroupRangeParameters(*this);
  Value.SetMultiParameter(this);
  // Reset runs before the listeners below are added, so the defaults it sets reach none of these
  // handlers.
  Reset();
  Enabled.OnChange.AddListener(this, &ZMultiParameter::OnStateChanged);
  Visible.OnChange.AddListener(this, &ZMultiParameter::OnStateChanged);
  Value.OnChange.AddListener(this, &ZMultiParameter::OnStateChanged);
  Value.OnProcessingValue.AddListener(this, &ZMultiParameter::OnValueProcessingChanged);
  Enabled.OnProcessingValue.AddListener(&plugin, &ZAudioPlugin::OnMultiParameterActivity);
  // The lower bar runs from 0 to Value, the upper one from Value to 1.
  MeterBars.bound = &Value;
  MeterBars.below.threshold = 8.0 / 9.0;
  MeterBars.above.threshold = 0.5;
  MeterBars.above.colours[0] = 2;
  MeterBars.above.colours[1] = 1;
}

// The events of the inner parameters go before the receiver that listens
// to them: the listener records are dropped first.
ZMultiParameter::~ZMultiParameter() {
  DisconnectAll();
  RangeParameters.reset();
}

void ZMultiParameter::Reset() {
  Links().clear();
  Enabled.InitSwitch(nullptr, ZString("Enabled"), ZString("~"), ZString(), true);
  Enabled.ChangeHostFlag(kConstructionBit, false);
  Visible.InitSwitch(nullptr, ZString("Visible"), ZString("~"), ZString(), true);
  Visible.ChangeHostFlag(kConstructionBit | ZParameterBase::kHostVisible, false);
  AppliedValue = 0.5;
  ZMultiParameterValue& value = Value.MultiValue();
  value.SetRange(0.0, 1.0);
  value.SetDefault(0.5);
  value.StoreRaw(0.5);
  Value.InitContinuous(nullptr, ZString("Value"), ZString("~"), ZString());
  value.SetReferencePosition(0.0);
  Value.ChangeHostFlag(ZParameterBase::kHostFineRamp, true);
  UpdateValueName();
  DefineTime(Speed, "Speed", 10.0);
  DefineTime(SwitchTime, "Switch time", 60.0);
  // One connection each: the handler only recomputes a flag.
  for (ZTimeParameter* time : {&Speed, &SwitchTime})
    if (!Plugin().IsConnectedTo(&time->OnProcessingValue))
      time->OnProcessingValue.AddListener(&Plugin(), &ZAudioPlugin::OnMultiParameterActivity);
  StepCount.Init(nullptr, ZString("Step count"), ZString("~"), ZString(), 1, 1000, 1);
  StepCount.ChangeHostFlag(kConstructionBit, false);
  Hold = false;
  SwitchPosition = 0.0;
  Direction = 1.0;
  ValueMode = 0;
  Mode = kNormal;
  Randomizer = XYPad4Banks = Switching = false;
  ResetBanks();
  Name = Group = Info = ZString();
  EditorMode = PanelType = 0;
  SameRow = SeparateCollapse = Collapsed = false;
  Resizable = true;
  ResizableY = false;
  ShowName = true;
  AllowSteppedContinuous = FineControl = Advanced = false;
  Randomizable = MachineLearning = true;
  HideOnBypass = FunctionDisabled = false;
  Storable = StorableInPresets = true;
  ControlsMPs = false;
  GenerateDoc = true;
  Colour = GroupColour = 0x00808080;
  SelectedTab = 0;
  // These two come last because they read what was set above: the range 0 to 1 gives an increment
  // of 0.00025, and StepCount must be initialised before it is read.
  value.SetIncrements((value.Max() - value.Min()) * 0.00025);
  value.SetSteps(StepCount.Get());
}

void ZMultiParameter::ResetBanks() {
  // The texts are cleared first, since resizing alone would keep the first four.
  BankNames.clear();
  BankSecondLabels.clear();
  bankCount_ = 4;
  ResizeBankTexts();
  Cyclic = false;
}

void ZMultiParameter::SetBankCount(int32_t count) {
  bankCount_ = std::clamp(count, 1, kMaxBanks);
  ResizeBankTexts();
}

void ZMultiParameter::ResizeBankTexts() {
  const size_t n = static_cast<size_t>(std::max(bankCount_, 0));
  for (std::vector<ZString>* texts : {&BankNames, &BankSecondLabels}) {
    // Texts below the new count stay, those beyond it are dropped, and added ones are
    // default-constructed.
    texts->resize(n);
    // The capacity is rounded up to a power of two, so five banks reserve room for 8 and growing
    // to 8 reallocates nothing.
    size_t capacity = 1;
    while (capacity < n) capacity *= 2;
    texts->reserve(capacity);
  }
}

// The zero-based position also chooses the attribute that holds the value in a preset node and the
// record slot that ReadValueAttribute fills.
void ZMultiParameter::SetPosition(int32_t position) {
  position_ = position;
  UpdateValueName();
}

void ZMultiParameter::UpdateValueName() {
  ZString name("Param ");
  name.Append(FormatInteger(position_ + 1, 10, 0, u'0'));
  Value.SetId(ZTinyString(name));
  Value.SetName(ZTinyString(name));
}

bool ZMultiParameter::NeedsBlockSteps() const {
  // Without links there is nothing to move, whatever the mode. Otherwise Trigger and Meter need
  // the steps even with both times at 0, while the other modes need them only when their own time
  // is above zero.
  if (LinkCount() == 0) return false;
  switch (Mode) {
    case kNormal:
    case kBanks: return Speed.Value().Value() > 1e-10;
    case kSwitch: return SwitchTime.Value().Value() > 1e-10;
    case kTrigger:
    case kMeter: return true;
    default: return false;
  }
}

bool ZMultiParameter::StepsActive() const {
  // The plug-in's continuous option overrides the steps only for a macro control that allows it. A
  // step count of 1 means no steps.
  if (AllowSteppedContinuous && Plugin().ContinuousMultiParameterSteps) return false;
  return StepCount.Get() >= 2;
}

// Brings the motion to rest at the processing value: with AppliedValue equal to it, PrepareBlock
// finds no glide left in Normal and Banks modes. A value of exactly 0.5 puts the switch at 1.
void ZMultiParameter::SyncValueSettings() {
  Hold = false;
  const double p = Value.Processing();
  AppliedValue = p;
  Switching = false;
  SwitchPosition = p >= 0.5 ? 1.0 : 0.0;
  ZMultiParameterValue& value = Value.MultiValue();
  // Fine control makes the increment ten times smaller, 0.000025 instead of 0.00025 on the range 0
  // to 1.
  value.SetIncrements((value.Max() - value.Min()) * (FineControl ? 0.000025 : 0.00025));
  const bool continuous = AllowSteppedContinuous && Plugin().ContinuousMultiParameterSteps;
  value.SetSteps(continuous ? 0 : StepCount.Get());
  Plugin().UpdateMultiParameterActivity();
}

void ZMultiParameter::Randomize(bool small) {
  if (!Randomizable) return;
  const double r = ZMultiParameterRandom();
  // A small change adds from -0.1 to just under 0.1: a value of 0.95 with a draw of 0.9 gives
  // 1.03, which is clamped to 1.
  double x = small ? std::clamp(Value.Processing() - 0.1 + r * 0.2, 0.0, 1.0) : r;
  Value.SetQuietly(x);
  // The motion state is updated before the notification, so listeners do not find the new value
  // beside an old glide or switch position.
  SyncValueSettings();
  Value.NotifyChanged();
  ApplyToLinks(true, true);
}

void ZMultiParameter::ToggleFromMenu() {
  Value.SetQuietly(GetValue() < 0.5 ? 1.0 : 0.0);
  SyncValueSettings();
  Value.NotifyChanged();
  ApplyToLinks(true, true);
}

double ZMultiParameter::QuantisedNormalized() const {
  const ZMultiParameterValue& value = Value.MultiValue();
  // A range without width has no meaningful position and counts as 0.
  double x = value.Max() == value.Min() ? 0.0 : value.GetNormalized();
  const int32_t positions = GetValueCount();
  // With five positions, 0.6 becomes 2.4, rounds to 2 and gives 0.5. One or two positions leave x
  // as it is.
  if (positions >= 3) x = std::nearbyint(x * (positions - 1)) / (positions - 1);
  return x;
}

ZString ZMultiParameter::ValueAttributeName() const { return FormatInteger(position_ + 1, 10, 0, u'0'); }

void ZMultiParameter::WriteValueAttribute(ZDataNode& node, bool forPresets) const {
  if (!(forPresets ? StorableInPresets : Storable)) return;
  node.SetAttribute(ZHashedName(ValueAttributeName()), ZVariant(FormatDouble(QuantisedNormalized(), 10)));
}

void ZMultiParameter::ReadValueAttribute(const ZDataNode& node, double** record, bool forPresets) {
  if (!(forPresets ? StorableInPresets : Storable)) return;
  const ZHashedName name(ValueAttributeName());
  // A missing attribute becomes NaN, so it takes the same path as text that gives no finite
  // number.
  const double v = node.HasAttribute(name) ? node.GetAttributeText(name, ZString()).ToDouble() : NAN;
  if (std::isfinite(v)) {
    const double n = std::clamp(v, 0.0, 1.0);
    Value.SetProcessingNormalized(n);
    Value.SetNormalized(n);
  } else {
    // Missing, or damaged: the default stands.
    Value.SetQuietly(Value.MultiValue().Default());
  }
  // This runs after both branches, so the record also receives a restored default. The array must
  // reach at least to position_.
  if (record != nullptr && *record != nullptr) (*record)[position_] = QuantisedNormalized();
  // With the randomizer, Trigger mode gives each link its own random input in OnTrigger, so
  // reading a value must not overwrite the links' targets.
  if (!(Mode == kTrigger && Randomizer)) ApplyToLinks(false, true);
}

void ZMultiParameter::OnValueProcessingChanged(ZParameterEventPayload*) {
  if (Mode == kTrigger && Randomizer) return;
  ApplyToLinks(false, false);
}

ZString ZMultiParameter::GetNormalizedText(double n) const { return GetValueText(n); }

// The host and the value part take positions inside [0, 1].
double ZMultiParameter::ParseNormalized(const ZString& text) const {
  const double x = ParseValueText(text);
  // NaN is tested first because clamp would pass it through. A parsed 1.3 becomes 1.
  return std::isnan(x) ? 0.0 : std::clamp(x, 0.0, 1.0);
}

bool ZMultiParameter::SetNormalized(double n) {
  // A difference below 1e-8 counts as no change: nothing is stored and the answer is false.
  if (std::fabs(Value.MultiValue().GetNormalized() - n) < 1e-8) return false;
  // Without a switch time no movement would carry the switch to the new value, so its position is
  // set at once.
  if (SwitchTime.Value().Value() <= 1e-10) SwitchPosition = n;
  // The qualified name calls this class's version directly, without virtual dispatch.
  return Value.ZMultiParameterTextParameter::SetNormalized(n);
}

double ZMultiParameter::GetNormalized() const { return Value.MultiValue().GetNormalized(); }


// --- range parameters

bool ZMultiParameter::UpdateGroupRangeParameters(ZParameterGroup& group) {
  // The answer is true only when this call made or deleted the table; a repeated call leaves the
  // existing proxies, and pointers to them, in place.
  if (group.ParameterRangesEnabled || (zconfig::ACM != 0 && zconfig::ACM != 255)) {
    if (group.RangeParameters) return false;
    auto table = std::make_unique<ZLinkRangeTable>();
    static const char* const kKindNames[ZLinkRangeTable::kKinds] = {"Value", "MaxValue", "Range"};
    for (int32_t row = 0; row < ZLinkRangeTable::kRows; ++row) {
      ZFormatter prefix(ZString("Parameter {0} "));
      prefix.AddInteger(row + 1);
      for (int32_t kind = 0; kind < ZLinkRangeTable::kKinds; ++kind) {
        ZLinkRangeParameter& parameter = table->At(row, kind);
        // Row 0 with kind 1 is named "Parameter 1 MaxValue".
        ZString name(prefix.Result());
        name.Append(ZString(kKindNames[kind]));
        parameter.SetDisplayName(name);
        // The proxies of links 5 to 8 are made as well, but lose the host-visible flag.
        if (row > 3) {
          parameter.SetOrderNumber(120000);
          parameter.ChangeHostFlag(ZParameterBase::kHostVisible, false);
        }
      }
    }
    // The group receives the table only once it is named and bound, so an exception before that
    // leaves the group without one instead of with a half-made one.
    table->SetOwner(&group);
    group.RangeParameters = std::move(table);
    return true;
  }
  if (!group.RangeParameters) return false;
  group.RangeParameters.reset();
  return true;
}

bool ZMultiParameter::UpdateRangeParameters() {
  const bool changed = UpdateGroupRangeParameters(*this);
  // A deletion also counts as a change but leaves no proxies to listen to. A new table needs new
  // connections, since the old ones belonged to the deleted proxies.
  if (changed && RangeParameters) ConnectRangeListeners();
  return changed;
}

void ZMultiParameter::ConnectRangeListeners() {
  for (int32_t row = 0; row < ZLinkRangeTable::kRows; ++row)
    for (int32_t kind = 0; kind < ZLinkRangeTable::kKinds; ++kind)
      RangeParameters->At(row, kind).OnProcessingValue.AddListener(this, &ZMultiParameter::OnValueProcessingChanged);
}

void ZMultiParameter::ReleaseUnusedRanges() {
  if (!ParameterRangesEnabled || !RangeParameters) return;
  // The flag is lowered first and raised again at the first proxy that the root plug-in reports as
  // a link target. The table itself stays until UpdateRangeParameters next runs.
  ParameterRangesEnabled = false;
  ZAudioPlugin* root = Plugin().RootPlugin();
  for (int32_t row = 0; row < ZLinkRangeTable::kRows; ++row)
    for (int32_t kind = 0; kind < ZLinkRangeTable::kKinds; ++kind)
      if (root->IsLinkTarget(&RangeParameters->At(row, kind))) {
        ParameterRangesEnabled = true;
        return;
      }
}
