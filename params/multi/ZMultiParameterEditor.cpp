// What a macro control offers the editor and keeps in step there: its step
// count, display name, help text and entry control, its controls' enabled
// and visible states, and the trigger and selector callbacks.
// User-interface thread; texts allocate.
#include <algorithm>
#include <cmath>

#include "core/ZFormatter.h"
#include "core/ZLock.h"
#include "gui/ZMultiParameterControls.h"
#include "gui/ZValueControlOwner.h"
#include "params/multi/ZContentListValue.h"
#include "params/multi/ZMultiParameter.h"
#include "plugin/ZAudioPlugin.h"
#include "system/ZFrameworkGlobals.h"

namespace {

// Both ends are inclusive. GetValueCount counts banks for these editor modes instead of going by
// StepCount.
constexpr int32_t kFirstSelectorMode = 9;  // "Check-boxes" ... "Selector (big)"
constexpr int32_t kLastSelectorMode = 15;
constexpr int32_t kOrder = 31;
constexpr int32_t kOrderBig = 32;

bool IsUnit(const ZString& unit, const char* name) { return unit.CompareNoCase(0, ZString(name), 0, ZString::kWhole) == 0; }

// The integer the text begins with (an optional '-', then digits), or
// false without one.
bool LeadingInteger(const ZString& text, int64_t& value) {
  // The digits start at index 1 after a minus sign, so first doubles as the sign flag below.
  int32_t i = text.Length() > 0 && text.At(0) == u'-' ? 1 : 0;
  const int32_t first = i;
  value = 0;
  // Reading stops once the value has ten digits, so it stays far inside 64 bits however long the
  // text is.
  while (i < text.Length() && text.At(i) >= u'0' && text.At(i) <= u'9' && value < 1000000000)
    value = value * 10 + (text.At(i++) - u'0');
  if (first == 1) value = -value;
  // A lone "-" or a text starting with a letter has no digits and gives false; "12.5 Hz" gives 12.
  return i > first;
}

}  // namespace

// A result of 0 means no fixed steps; step counts below 3 also end there.
int32_t ZMultiParameter::GetValueCount() const {
  if (Mode == kSwitch || Mode == kTrigger) return 2;
  // A cyclic control has one position more than banks, because its top value wraps to the first
  // bank: 4 banks give 5 positions, 0 to 4, and position 4 is bank 0 again.
  if (Mode == kBanks && EditorMode >= kFirstSelectorMode && EditorMode <= kLastSelectorMode)
    return Cyclic ? bankCount_ + 1 : bankCount_;
  if (AllowSteppedContinuous && Plugin().ContinuousMultiParameterSteps) return 0;
  return StepCount.Get() >= 3 ? StepCount.Get() : 0;
}

// With the group the result reads "Group -> Name", otherwise "Name (Group)"; an empty group leaves
// the bare name.
ZString ZMultiParameter::GetCustomName(bool withGroup) const {
  if (Name.IsEmpty()) return ZString();
  if (withGroup) {
    if (Group.IsEmpty()) return Name;
    ZString text(Group);
    text.Append(ZString(" -> "));
    text.Append(Name);
    return text;
  }
  // A leading "*" suppresses the name only in this form; the form with the group above returns it,
  // star included.
  if (Name.At(0) == u'*') return ZString();
  if (Group.IsEmpty()) return Name;
  ZString text(Name);
  text.Append(ZString(" ("));
  text.Append(Group);
  text.Append(ZString(")"));
  return text;
}

ZString ZMultiParameter::GetHelp() const {
  ZString text(Info);
  // In these two editor modes whatever stands before the first "<" is dropped, and a text without
  // one gives no help at all.
  if (EditorMode == kOrder || EditorMode == kOrderBig) {
    const int32_t tag = text.FindNoCase(ZString("<"), 0);
    text = tag < 0 ? ZString() : text.Mid(tag, ZString::kWhole);
  }
  // After "#" comes the key of a named text; the text found goes through the same mark-up test as
  // a literal one.
  if (!text.IsEmpty() && text.At(0) == u'#') text = ZFrameworkGlobals::Instance().GetNamedText(text.Mid(1, ZString::kWhole));
  if (text.FindNoCase(ZString("<"), 0) >= 0 && text.FindNoCase(ZString(">"), 0) >= 0) return text;
  text.ReplaceCharWithText(u'\n', ZString("<p>"));
  return text;
}

// The part after the first "#" is the key, so "Filter#A" gives "A"; without a "#" the whole group
// name is.
ZString ZMultiParameter::GetGroupKey() const {
  const int32_t hash = Group.FindNoCase(ZString("#"), 0);
  return hash < 0 ? Group : Group.Mid(hash + 1, ZString::kWhole);
}

// The choice rests on the displayed text of the current value, whose unit is what follows the last
// blank. A text without a blank or with another unit adds no control.
void ZMultiParameter::CreateControl(ZValueControlOwner& owner) {
  const ZString text = GetValueText(GetNormalized());
  if (text.IsEmpty()) return;
  const int32_t blank = text.FindLastNoCase(ZString(" "), ZString::kWhole);
  if (blank < 0) return;
  const ZString unit = text.Mid(blank + 1, ZString::kWhole);
  if (text.Length() > 3 && IsUnit(unit, "ms")) {
    owner.AddNoteToFrequencyControl(Value.MultiValue());
    return;
  }
  int64_t hertz = 0;
  // Plain hertz must reach 20, the lower end of the entry range: "19 Hz" adds nothing, "20 Hz"
  // does. Kilohertz needs no such test.
  if (IsUnit(unit, "kHz") || (IsUnit(unit, "Hz") && LeadingInteger(text, hertz) && hertz > 19))
    owner.AddFrequencyEntryControl(Value.MultiValue(), 20.0, 20000.0);
}

// --- editor bindings

void ZMultiParameter::BindControls(std::vector<ZStateControl*> controls, ZMultiParameter* title) {
  Controls = std::move(controls);
  TitleMultiParameter = title;
}

// Bypass and Visible affect only whether the controls show, while the title control affects only
// whether they are enabled; the advanced view affects both.
void ZMultiParameter::UpdateControlStates() {
  const bool advancedShown = !Advanced || Plugin().AdvancedView;
  bool enabled = Enabled.IsOn() && advancedShown;
  if (enabled && TitleMultiParameter != nullptr) enabled = TitleMultiParameter->SteppedNormalized() >= 0.5;
  const bool hidden = !Visible.IsOn() || !advancedShown;
  const bool shown = !hidden && !(HideOnBypass && Plugin().Bypass.IsOn());
  for (ZStateControl* control : Controls) {
    control->SetEnabled(enabled);
    control->SetVisible(shown);
    if (Selector == nullptr) continue;
    int32_t p;
    if (Mode == kBanks) {
      p = static_cast<int32_t>(std::nearbyint(BankSpan() * Value.MultiValue().Value()));
      // Where the span equals the bank count, the top value lands one past the last bank: with 4
      // banks, 4 % 4 selects item 0. The max keeps the divisor above zero.
      p %= std::max(bankCount_, 1);
    } else {
      p = static_cast<int32_t>(std::nearbyint((Selector->Count() - 1) * SteppedNormalized()));
    }
    Selector->MarkChanged();
    if (p != Selector->Index()) Selector->SetIndex(p);
    Selector->Refresh();
  }
}

// ProcessBlock applies nothing for a randomizing trigger, so its links get their random values
// here.
void ZMultiParameter::OnTrigger() {
  if (Mode != kTrigger || !Randomizer) return;
  ZLockRefGuard processing(Plugin().ProcessingLock());
  ZLockRefGuard settings(Plugin().SettingsLock());
  // The undo state has to be stored before the links are applied, or it would already hold the new
  // random values.
  Plugin().UndoStoreSettings(false);
  ApplyToLinks(false, false);
  for (const auto& object : Plugin().MultiParameterList) {
    ZParameter* value = object->ValueParameter();
    if (ZMultiParameter* multi = value != nullptr ? value->GetMultiParameter() : nullptr) multi->UpdateControlStates();
  }
  Plugin().RelayoutEditor();
}

// The index becomes a value by dividing by the span: item 2 of 5 gives 2 / 4 = 0.5. Listeners are
// notified once, after the links, and also when there is no selector.
void ZMultiParameter::OnSelectorChanged() {
  if (Selector != nullptr) {
    const double a = Selector->Index();
    const double d = Mode == kBanks ? BankSpan() : Selector->Count() - 1;
    const ZMultiParameterValue& value = Value.MultiValue();
    // One item, or one bank without cycling: the maximum, not a division
    // by zero.
    const double v = d > 0.0 ? std::clamp(a / d, value.Min(), value.Max()) : value.Max();
    Value.SetQuietly(v);
    // Without a jump, a Normal or Banks control with a Speed set keeps its old applied value here,
    // and ProcessBlock glides it to the new one.
    ApplyToLinks(false, false);
  }
  Value.NotifyChanged();
}

// Clearing the pointers makes later calls harmless to closed controls: UpdateControlStates loops
// over nothing and OnSelectorChanged only notifies.
void ZMultiParameter::ReleaseControls() {
  Controls.clear();
  Controls.shrink_to_fit();
  Selector = nullptr;
  TitleMultiParameter = nullptr;
  SelectorItems.clear();
  SelectorItems.shrink_to_fit();
}

void ZMultiParameter::FillSelectorItems(ZContentListValue& list) {
  // A list that already has items is left as it is, and Selector is not changed.
  if (list.Count() > 0) return;
  std::vector<ZControlContentRef> items;
  const ZMultiParameterValue& value = Value.MultiValue();
  int32_t current;
  int32_t last;
  if (Mode == kBanks) {
    for (int32_t i = 0; i < bankCount_; ++i) {
      if (ValueMode == 7) {
        items.push_back(ZControlContentRef::FromString(FormatInteger(i + 1, 10, 0, u'0'), 0));
        continue;
      }
      const size_t k = static_cast<size_t>(i);
      // The second label wins, then the bank name; if both are empty or absent, the bank's number
      // counted from 1 is shown.
      const ZString& label = k < BankSecondLabels.size() && !BankSecondLabels[k].IsEmpty() ? BankSecondLabels[k]
                             : k < BankNames.size()                                        ? BankNames[k]
                                                                                           : ZString();
      // A label beginning with "~" is mark-up.
      items.push_back(label.IsEmpty() ? ZControlContentRef::FromString(FormatInteger(i + 1, 10, 0, u'0'), 0)
                                      : ZControlContentRef::FromText(label, 0));
    }
    current = static_cast<int32_t>(std::nearbyint(BankSpan() * value.Value())) % std::max(bankCount_, 1);
    last = bankCount_ - 1;
  } else {
    // At least two items keep the divisor n - 1 above zero; 5 steps give the texts of 0, 0.25,
    // 0.5, 0.75 and 1.
    const int32_t n = StepCount.Get() < 3 ? 2 : StepCount.Get();
    for (int32_t k = 0; k < n; ++k)
      items.push_back(ZControlContentRef::FromString(GetValueText(static_cast<double>(k) / (n - 1)), 0));
    current = static_cast<int32_t>(std::nearbyint(SteppedNormalized() * (n - 1)));
    last = n - 1;
  }
  const int32_t top = static_cast<int32_t>(items.size()) - 1;
  list.SetIndex(std::clamp(current, 0, top));
  list.SetDefaultIndex(static_cast<int32_t>(std::nearbyint(last * value.Default())));
  // The copy must be taken before the items are moved into the list.
  SelectorItems = items;
  list.SetItems(std::move(items));
  // The list is not owned: it has to outlive this pointer, which ReleaseControls clears.
  Selector = &list;
}
