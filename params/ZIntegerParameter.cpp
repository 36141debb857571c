/*
 * Maps an integer in a range to and from the host's 0..1 scale, and saves and loads it. The number
 * itself lives in part_; each write here calls SetChanged and then StoreRawValue. SetNormalized
 * and the saving branch of Store share ValueFor, so a waiting host value is saved as the integer
 * it will become.
 */
#include "params/ZIntegerParameter.h"

#include <cmath>

#include "params/ZSavedValues.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZSettingsTree.h"

void ZIntegerParameter::Init(ZParameterHost* owner, const ZString& name, const ZString& id, const ZString& help,
                             int32_t min, int32_t max, int32_t def) {
  part_->SetMin(min);
  part_->SetMax(max);
  ZParameter::Init(owner, name, id, help);
  ChangeHostFlag(kHostStepped, true);
  // The 64-bit difference cannot overflow, even over the full int32_t range. A range of 0..19
  // gives 19 and a menu, 0..20 does not.
  const bool menu = int64_t{max} - min < 20;
  // Of the earlier options only kKept survives, so kRandomizable has to be set after Init.
  options_ = static_cast<uint8_t>((options_ & kKept) | kInitialised | (menu ? kMenu : 0));
  part_->SetDefault(def);
  part_->SetChanged();
  part_->StoreRawValue(def);
}

void ZIntegerParameter::InitCore(ZParameterHost* owner, const ZString& name, const ZString& id,
                                 const ZString& help) {
  ZParameter::Init(owner, name, id, help);
  ChangeHostFlag(kHostStepped, true);
  options_ = static_cast<uint8_t>((options_ & kKept) | kInitialised);
}

int32_t ZIntegerParameter::ValueFor(double n) const {
  const double min = part_->Min();
  const double max = part_->Max();
  // Computed in double, so a wide range does not overflow, and clamped before the conversion to an
  // integer. In 0..10, 0.25 gives 2.5 and rounds to 2, while 0.75 gives 7.5 and rounds to 8.
  double x = min + (max - min) * n;
  if (x > max) x = max;
  if (x < min) x = min;
  // The processor's default rounding: ties go to the even integer.
  return static_cast<int32_t>(std::nearbyint(x));
}

bool ZIntegerParameter::SetNormalized(double n) {
  const int32_t v = ValueFor(n);
  if (v == part_->Value()) return false;
  part_->SetChanged();
  part_->StoreRawValue(v);
  NotifyValueChanged();
  return true;
}

double ZIntegerParameter::PositionOf(int32_t v) const {
  return ZValuePart::Clamp01((static_cast<double>(v) - part_->Min()) /
                             (static_cast<double>(part_->Max()) - part_->Min()));
}

double ZIntegerParameter::GetNormalized() const { return PositionOf(part_->Value()); }

double ZIntegerParameter::GetDefaultNormalized() const { return PositionOf(part_->Default()); }

void ZIntegerParameter::Randomize() {
  if ((options_ & kRandomizable) == 0) return;
  const uint32_t r = ZRandomState::Draw();
  const int64_t count = int64_t{part_->Max()} - part_->Min() + 1;
  if (count < 1) return;
  part_->SetChanged();
  // For -5..5 the count is 11, so a draw of 25 leaves 3 and yields -2.
  part_->StoreRawValue(static_cast<int32_t>(part_->Min() + static_cast<int64_t>(r % static_cast<uint64_t>(count))));
}

void ZIntegerParameter::Store(const ZStoreContext& context, bool force) {
  if (!IsStored() || context.node == nullptr) return;
  ZDataNode& node = *context.node;
  ZIntegerValue& v = *part_;
  if (context.IsSaving()) {
    // A host value on its way to the parameter is what the save holds.
    const double* waiting = ZSavedValues::Find(*this);
    const int32_t value = waiting != nullptr ? ValueFor(*waiting) : v.Value();
    // The default is written only when forced; loading puts the default back when the attribute is
    // absent.
    if (force || value != v.Default()) node.SetAttribute(ZHashedName(MakeStoreKey(true, force)), ZVariant(value));
    return;
  }
  const ZHashedName key(MakeStoreKey(context.HasHashPrefix(), force));
  int32_t x = node.HasAttribute(key) ? node.GetAttribute().GetInt32() : v.Default();
  // A stored number may lie outside the present range, so it is clamped before it is written.
  if (x > v.Max()) x = v.Max();
  if (x < v.Min()) x = v.Min();
  v.SetChanged();
  v.StoreRawValue(x);
}
