// How a macro control's state reaches its link targets, its links' bank
// data and their attachment after a load.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/ZLock.h"
#include "params/multi/ZMultiParameter.h"
#include "params/multi/ZParameterLink.h"
#include "core/ZReentryGuard.h"
#include "params/multi/ZXYPadPoints.h"
#include "plugin/ZAudioPlugin.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "settings/ZStoreValues.h"

namespace {

const ZHashedName kInterpolate("Interpolate");
const ZHashedName kExtRes("ExtRes");

// The input through the link's shape, when it has one.
double Shaped(ZParameterLink& link, double x) { return link.ShapeEnabled ? link.CompiledShape.Evaluate(x) : x; }

// The span a link's shape makes of inputs from..to (the inputs themselves
// without one): the compiled curve read at 257 even steps and at each of
// its points inside, widened by a step of the curve's float precision.
void ShapedSpan(const ZParameterLink& link, double from, double to, double& lo, double& hi) {
  lo = from;
  hi = to;
  if (!link.ShapeEnabled) return;
  constexpr int32_t kSteps = 257;
  float y[kSteps];
  const int32_t n = to > from ? kSteps : 1;
  link.CompiledShape.EvaluateUniform(y, from, n > 1 ? (to - from) / (n - 1) : 1.0, n);
  lo = hi = y[0];
  for (int32_t i = 1; i < n; ++i) {
    lo = std::min(lo, static_cast<double>(y[i]));
    hi = std::max(hi, static_cast<double>(y[i]));
  }
  for (int32_t p = 0; p < link.Shape.Count(); ++p) {
    const float x = static_cast<float>(link.Shape.Point(p).x);
    if (x <= from || x >= to) continue;
    float at = 0.0f;
    link.CompiledShape.EvaluateArray(&at, &x, 1);
    lo = std::min(lo, static_cast<double>(at));
    hi = std::max(hi, static_cast<double>(at));
  }
  constexpr double kFloatStep = 1e-6;
  lo -= kFloatStep;
  hi += kFloatStep;
}

}  // namespace

// Every link of the parameter, enabled or not (a switch may turn it on in
// a block). A link mode's value is linear in its input, so the ends of the
// shaped input span are its ends; bank modes (and the pad's weighted sums)
// stay within the banks' values, shaped. Cost: one walk over the links,
// 257 curve values for a shaped one (user-interface thread or set-up).
void ZMultiParameter::LinkReach(const ZParameterBase* parameter, ZParameterReach& reach) const {
  if (parameter == nullptr || Mode == kMeter) return;
  ZLockRefGuard groupLock(GroupLock());
  const ZParameterLinkList& links = const_cast<ZMultiParameter*>(this)->Links();
  for (size_t i = 0; i < links.size(); ++i) {
    const ZParameterLink& link = *links[i];
    if (link.Target() != parameter) continue;
    // The host moves the links' ranges.
    if (RangeParameters) {
      reach.Take(0.0, 1.0);
      continue;
    }
    double lo = 0.0, hi = 0.0;
    if (Mode == kBanks) {
      if (!link.Banks) continue;
      const int32_t count = std::clamp(bankCount_, 1, kMaxBanks);
      const double* bank = link.Banks->Values;
      const auto [least, most] = std::minmax_element(bank, bank + count);
      ShapedSpan(link, *least, *most, lo, hi);
    } else {
      double x0 = 0.0, x1 = 1.0;
      ShapedSpan(link, 0.0, 1.0, x0, x1);
      const ZParameterLink& source = i > 0 && link.UseFirstRange ? *links.front() : link;
      const double sign = link.Invert ? -1.0 : 1.0;
      const double a = LinkModeValue(source, sign * (2.0 * x0 - 1.0));
      const double b = LinkModeValue(source, sign * (2.0 * x1 - 1.0));
      lo = std::min(a, b);
      hi = std::max(a, b);
    }
    reach.Take(std::clamp(lo, 0.0, 1.0), std::clamp(hi, 0.0, 1.0));
  }
}

// While the range parameters are published the host moves the ranges, on
// any thread and under this group's lock, and every target's reach is its
// whole range already (LinkReach): nothing to tell then.
void ZMultiParameter::OnLinkRangeChanged(ZParameterEventPayload*) {
  if (RangeParameters) return;
  TellTargetReaches();
}

// Cost: per enabled link a shape lookup (one or two comparisons for slowly
// moving inputs) and the target's set; nothing is allocated.
bool ZMultiParameter::ApplyToLinks(bool notify, bool jump) {
  if (Hold || applying_ > 0) return false;
  ZReentryGuard entry(applying_);
  if (Mode == kMeter) return false;
  if (!FunctionDisabled && !Enabled.IsOn()) return false;
  if (ZMultiParameter* pad = Neighbour(-1); pad != nullptr && pad->IsXYPad()) {
    // The vertical axis of the pad before it: the pad applies both.
    pad->ApplyToLinks(false, jump);
    AppliedValue = Value.Processing();
  } else {
    const double v = InputValue(jump);
    ZMultiParameter* vertical = IsXYPad() ? Neighbour(1) : nullptr;
    ZLockRefGuard pluginLock(Plugin().SettingsLock());
    ZLockRefGuard groupLock(GroupLock());
    if (vertical != nullptr)
      ApplyXYPad(vertical->Value.Processing());
    else if (Mode == kBanks)
      ApplyBanks(v);
    else
      ApplyLinkModes(v);
  }
  if (notify) Value.NotifyChanged();
  PostValueChange();
  return true;
}

double ZMultiParameter::InputValue(bool jump) {
  double v;
  if (Mode == kSwitch || Mode == kTrigger) {
    v = Mode == kTrigger || SwitchTime.Value().Value() > 1e-10 ? SwitchPosition.load() : Value.MultiValue().Value();
  } else {
    const double p = Value.Processing();
    if (!jump && std::fabs(AppliedValue - p) >= 1e-10 && Speed.Value().Value() > 1e-10) {
      v = AppliedValue;
    } else {
      AppliedValue = p;
      v = p;
    }
  }
  if (StepsActive()) {
    const double n = StepCount.Get() - 1;
    v = std::nearbyint(v * n) / n;
  }
  return v;
}

void ZMultiParameter::ApplyLinkModes(double v) {
  ZParameterLinkList& links = Links();
  if (links.empty()) return;
  ZParameterLink& first = *links.front();
  const bool random = Mode == kTrigger && Randomizer;
  for (size_t i = 0; i < links.size(); ++i) {
    ZParameterLink& link = *links[i];
    if (!link.ParameterEnabled) continue;
    const double x = Shaped(link, random ? ZMultiParameterRandom() : v);
    double b = 2.0 * x - 1.0;
    if (link.Invert) b = -b;
    SetTarget(link, LinkModeValue(i > 0 && link.UseFirstRange ? first : link, b));
  }
}

double ZMultiParameter::LinkModeValue(const ZParameterLink& source, double b) {
  const double u = 0.5 + 0.5 * b;
  const double g = source.Value.Value().Value();
  const double r = source.Range.Value().Value();
  const double m = source.MaxValue.Value().Value();
  double t;
  switch (source.LinkMode) {
    case 0: t = g + b * std::min({1.0 - g, g, r / 2.0}); break;
    case 1: t = std::max(std::min(g, 1.0 - r / 2.0), r / 2.0) + b * r / 2.0; break;
    case 2: t = g + u * std::min(r, 1.0 - g); break;
    case 3: t = g - u * std::min(r, g); break;
    case 4: t = g + u * (m - g); break;
    default: t = g; break;
  }
  return std::clamp(t, 0.0, 1.0);
}

void ZMultiParameter::ApplyBanks(double v) {
  const int32_t span = Cyclic ? bankCount_ : bankCount_ - 1;
  const double position = v * span;
  const int32_t lower = static_cast<int32_t>(position);
  const int32_t nearest = static_cast<int32_t>(std::nearbyint(position));
  const double fraction = position - lower;
  for (const auto& link : Links())
    if (link->ParameterEnabled && link->Banks) SetTarget(*link, GetBankLinkValue(*link, lower, fraction, nearest));
}

bool ZMultiParameter::IsXYPad() const { return Mode == kBanks && XYPad4Banks && bankCount_ >= 3; }

ZMultiParameter* ZMultiParameter::Neighbour(int32_t offset) const {
  const auto& list = Plugin().MultiParameterList;
  const int64_t i = static_cast<int64_t>(position_) + offset;
  if (i < 0 || i >= static_cast<int64_t>(list.size())) return nullptr;
  ZParameter* value = list[static_cast<size_t>(i)]->ValueParameter();
  return value != nullptr ? value->GetMultiParameter() : nullptr;
}

// Cost: the weights of every bank on the stack, then one weighted sum per
// link.
void ZMultiParameter::ApplyXYPad(double y) {
  const int32_t count = std::clamp(bankCount_, 1, kMaxBanks);
  double weights[kMaxBanks];
  ZXYPadPoints::ComputePointWeights(count, Value.Processing(), 1.0 - y, weights, nullptr);
  for (const auto& link : Links()) {
    if (!link->ParameterEnabled || !link->Banks) continue;
    double sum = 0.0;
    for (int32_t k = 0; k < count; ++k) sum += weights[k] * link->Banks->Values[k];
    SetTarget(*link, Shaped(*link, sum));
  }
}

double ZMultiParameter::GetBankLinkValue(ZParameterLink& link, int32_t lower, double fraction, int32_t nearest) const {
  const double* bank = link.Banks->Values;
  const int32_t count = std::clamp(bankCount_, 1, kMaxBanks);
  const bool blend =
      link.Banks->Interpolate && !(AllowSteppedContinuous && !Plugin().ContinuousMultiParameterSteps && StepCount.Get() < 2);
  // Indices stay inside the 129 values of a link whatever the input.
  const auto at = [&](int32_t i) { return bank[std::clamp(Cyclic ? i % count : i, 0, ZLinkBanks::kCount - 1)]; };
  double value;
  if (blend) {
    const double a = at(lower);
    value = fraction == 0.0 ? a : a + (at(lower + 1) - a) * fraction;
  } else {
    value = at(nearest);
  }
  return Shaped(link, value);
}

void ZMultiParameter::SetTarget(ZParameterLink& link, double value) {
  ZParameterBase* target = link.Target();
  if (target == nullptr) return;
  if (target->SetNormalized(value) && link.Target() == target) target->SetProcessingNormalized(value);
}

// The value's owner is nearly always the plug-in of the group: its queue is
// reached inline on the audio thread (a meter's notice every block).
void ZMultiParameter::PostValueChange() { Plugin().NotifyOwnedChange(Value); }

void ZMultiParameter::StoreBanks(ZParameterLink& link, const ZStoreContext& context) {
  link.Store(context);
  if (Mode != kBanks && Mode != kMeter) return;
  if (!link.Banks) link.Banks = std::make_unique<ZLinkBanks>();
  ZLinkBanks& banks = *link.Banks;
  ZDataNode& node = *context.node;
  StoreBool(context, kInterpolate, banks.Interpolate, true);
  const int32_t count = std::clamp(bankCount_, 1, kMaxBanks);
  if (context.IsSaving()) {
    node.SetAttribute(kExtRes, ZVariant(true));
    // Little-endian doubles, as the platform keeps them.
    node.SetBinaryValue(banks.Values, static_cast<int64_t>(count) * 8, false);
    return;
  }
  if (node.HasAttribute(kExtRes) && node.GetAttribute().GetBool()) {
    node.GetBinaryValue(banks.Values, count * 8, true, 1);
  } else {
    float older[kMaxBanks];
    for (int32_t i = 0; i < count; ++i) older[i] = static_cast<float>(banks.Values[i]);
    node.GetBinaryValue(older, count * 4, true, 1);
    for (int32_t i = 0; i < count; ++i) banks.Values[i] = older[i];
  }
  for (int32_t i = 0; i < count; ++i)
    banks.Values[i] = std::isnan(banks.Values[i]) ? 0.0 : std::clamp(banks.Values[i], 0.0, 1.0);
}

void ZMultiParameter::StoreLinkList(const ZStoreContext& context) { StoreMultiParameterLinkList(context, *this, *this); }

void ZMultiParameter::AttachLinks() {
  ZLockRefGuard outer(GroupLock());
  ZLockRefGuard inner(GroupLock());
  ZParameterGroup::AttachLinks();
  // Once per link parameter, however often the links are attached.
  for (const auto& link : Links())
    for (ZParameterBase* range : {static_cast<ZParameterBase*>(&link->Value),
                                  static_cast<ZParameterBase*>(&link->MaxValue),
                                  static_cast<ZParameterBase*>(&link->Range)})
      if (!IsConnectedTo(&range->OnProcessingValue))
        range->OnProcessingValue.AddListener(this, &ZMultiParameter::OnLinkRangeChanged);
  bool fine = false;
  bool stepped = false;
  if (Mode == kTrigger && Randomizer) {
    stepped = true;
  } else {
    for (const auto& link : Links()) {
      if (!link->ParameterEnabled) continue;
      const ZParameterBase* target = link->Target();
      if (target == nullptr) continue;
      fine = fine || target->HasHostFlag(ZParameterBase::kHostFineRamp);
      stepped = stepped || target->HasHostFlag(ZParameterBase::kHostStepped);
    }
  }
  Value.ChangeHostFlag(ZParameterBase::kHostFineRamp, fine);
  Value.ChangeHostFlag(ZParameterBase::kHostStepped, stepped);
  Plugin().UpdateMultiParameterActivity();
}
