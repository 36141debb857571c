/*
 * Binds one value, or a pair forming an interval, to a content control: it shows their text and an
 * optional bar, and turns gestures, typed text and stored state into changes of the values. Edits
 * go to the value first, then Refresh brings the caption and picture up to date and
 * ExecuteOnChange tells the owner. UpdateText is the one place that derives the caption, and it
 * also runs before measuring and painting, so a value changed from elsewhere shows up too. Each
 * value is owned only if its bit in ValueFlags is set. Loading and resetting state end with
 * StateRestored.
 */
#include "gui/controls/ZValueControl.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "graphics/ZControlDrawer.h"
#include "gui/ZPopupMenu.h"
#include "gui/controls/ZControlWindowSystem.h"
#include "gui/controls/ZExecuteOnChange.h"
#include "gui/controls/ZTypeRegistry.h"
#include "params/ZValuePart.h"
#include "gui/windows/ZWindowSystem.h"
#include "settings/ZSettingsNode.h"

// The file's own helpers, named apart from those of the files compiled
// with it in one batch.
namespace value_control {

// Only read, in LoadState; SaveState writes the two sub-items named below.
const ZHashedName kSelectedKey("selected");
const ZString kValueItem("Value");
const ZString kMaxValueItem("MaxValue");

// A steady clock does not jump when the system time is set, so the difference of two taps stays
// true.
int64_t SteadyMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Of Ctrl, Alt and Shift the event holds Ctrl only.
bool CtrlAlone(const ZControlEvent& event) {
  // Other modifier bits are masked out and do not matter; Ctrl with Shift fails the test.
  constexpr uint8_t keys = ZControlEvent::kControlKey | ZControlEvent::kAltKey | ZControlEvent::kShiftKey;
  return (event.modifiers & keys) == ZControlEvent::kControlKey;
}

// The swap option of the right-button gesture: a process-wide switch that
// nothing in this system turns on.
constexpr bool kSwapResetGesture = false;

// A sub-item left with nothing in it goes again.
void DropIfEmpty(ZDataNode* node) {
  // The node may be deleted here, so the caller must not use it afterwards.
  if (node != nullptr && node->Attributes().First() == nullptr && node->SubItems().First() == nullptr)
    node->RemoveAndDelete();
}

void StoreValue(ZValuePart& value, ZDataNode& node, bool saving) {
  // Reading and writing go through the same Store call; only the flag tells the value which way
  // the data flows.
  ZStoreContext context{static_cast<uint8_t>(saving ? ZStoreContext::kSaving : 0), &node};
  value.Store(context);
}

}  // namespace value_control

ZValueControl::ZValueControl(ZControl* parent, const ZString& name, ZValuePart* value, bool ownsValue,
                             ZValuePart* secondValue, bool ownsSecondValue)
    : ZContentControl(parent, name, ZControlContentRef::FromString(ZString(), ZValuePart::kContentTextFlags)),
      Value(value),
      SecondValue(secondValue) {
  // Without its flag a value belongs to the caller and must outlive the control's use of it.
  if (ownsValue) ValueFlags |= kOwnsValueFlag;
  if (ownsSecondValue) ValueFlags |= kOwnsSecondValueFlag;
  // No value bar unless asked for (the style's value colour reads it too).
  AlphaAmount = 0;
  // With no value the caption stays empty until SetValue or a description brings one.
  if (value != nullptr) {
    Invalidate();
    UpdateText();
  }
}

ZValueControl::~ZValueControl() {
  // The list menu and the entry window may call back into the control
  // while they close: they go first, the values after them.
  listMenu_.reset();
  editorWindow_.reset();
  if (OwnsValue()) delete Value;
  if (OwnsSecondValue()) delete SecondValue;
  // The base class destructors run after this body; cleared pointers keep them from reaching
  // deleted values.
  Value = nullptr;
  SecondValue = nullptr;
}

void ZValueControl::SetValue(ZValuePart* value, bool owns) {
  // Passing the present value again only changes who owns it, so it must not be deleted then. The
  // second value is not touched.
  if (value != Value && OwnsValue()) delete Value;
  Value = value;
  ValueFlags = static_cast<uint8_t>(owns ? ValueFlags | kOwnsValueFlag : ValueFlags & ~kOwnsValueFlag);
  Refresh();
}

ZControlContentRef ZValueControl::GetNameContent() { return ZControlContentRef::FromString(ZString(), 24); }

ZString ZValueControl::GetValueName() {
  // The cast also gives null when there is no linked control or it has no content of its own; that
  // case and an empty label both fall back to GetNameContent.
  if (auto* label = dynamic_cast<ZContentControl*>(LinkedControl)) {
    const ZString text = label->GetContent(0, 0, nullptr).GetText();
    if (!text.IsEmpty()) return text;
  }
  return GetNameContent().GetText();
}

// --- the description and the replaced operations

void ZValueControl::ReadDescription(ZDataNode& node) {
  ZContentControl::ReadDescription(node);
  // The reader's values are the control's own; a value bound before stays
  // unless the description brings one in its place.
  const ZTypeRegistry& registry = ZTypeRegistry::Ensure();
  if (ZDataNode* v = node.FindSubItem(ZString("value"))) {
    // A type the registry does not know yields null, and the value bound so far stays.
    if (std::unique_ptr<ZValuePart> made = registry.CreateValue(*v)) SetValue(made.release(), true);
  }
  if (ZDataNode* v = node.FindSubItem(ZString("maxvalue"))) {
    if (std::unique_ptr<ZValuePart> made = registry.CreateValue(*v)) {
      if (OwnsSecondValue()) delete SecondValue;
      SecondValue = made.release();
      ValueFlags |= kOwnsSecondValueFlag;
    }
  }
  // SetValue refreshes by itself, but a new second value has not been shown yet.
  Refresh();
}

void ZValueControl::GetContentSize(int32_t& width, int32_t& height) {
  // The caption is renewed first, so that the size asked for belongs to the present value.
  UpdateText();
  ZContentControl::GetContentSize(width, height);
}

void ZValueControl::UpdateVisibleRect() {
  ZContentControl::UpdateVisibleRect();
  Refresh();
}

void ZValueControl::Refresh() {
  // UpdateText does nothing visible if the text is the same; a change that shows only in the value
  // bar needs this call.
  Invalidate();
  UpdateText();
}

// --- the caption

void ZValueControl::UpdateText() {
  // Held to the end, also while ExecuteOnChange runs below. The mutex is recursive, so a handler
  // on this thread may call back into the control.
  const std::lock_guard<std::recursive_mutex> hold(ContentLock());
  ZString text;
  if (Value != nullptr && SecondValue != nullptr) {
    if ((ValueFlags & kUnorderedIntervalFlag) == 0 && Value->GetNormalized() > SecondValue->GetNormalized()) {
      // Both positions are read before either is written. An interval of 0.7 .. 0.3 becomes 0.3 ..
      // 0.7, and the owner is told, since both values have changed. With kUnorderedIntervalFlag
      // the order is left alone.
      const double low = SecondValue->GetNormalized();
      const double high = Value->GetNormalized();
      Value->SetNormalized(low);
      SecondValue->SetNormalized(high);
      ExecuteOnChange(*this);
    }
    text = Value->GetText();
    text.Append(ZString(" .. "));
    text.Append(SecondValue->GetText());
  } else if (Value != nullptr) {
    text = Value->GetContent().GetText();
  }
  // Painting asks for the text every time: the caption is replaced (and
  // the control invalidated) only when the text changed.
  const ZControlContentRef& stored = *GetContentSlot();
  if (stored.get() == nullptr || !(stored.GetText() == text))
    SetContent(ZControlContentRef::FromString(text, Value != nullptr ? kCaptionTextFlags : ZValuePart::kContentTextFlags));
  // Kept as plain text for MeasureValueText.
  ValueText = text;
  if (Value == nullptr) return;
  // Fetched only after SetContent, which may have put a new content in place. The look is applied
  // on each call, as style metrics and the value's colour can change while the text does not.
  ZControlContent& content = EditContent();
  ApplyCaptionLook(content);
  content.textFlags = kCaptionTextFlags;
}

void ZValueControl::ApplyCaptionLook(ZControlContent& content) {
  if ((CaptionFlags & 0x01) == 0) return;
  ZStyles* style = GetStyle();
  int32_t opacity = CaptionOpacity;
  // A valid style index takes precedence over the fixed CaptionOpacity.
  if (CaptionOpacityIndex >= 0 && style != nullptr) opacity = style->GetMetric(CaptionOpacityIndex);
  // Clamped before narrowing: 300 becomes 255, where the cast alone would give 44.
  content.textAlpha = static_cast<uint8_t>(std::clamp(opacity, 0, 255));
  content.iconAlpha = content.textAlpha;
  // Without a colour index only the two opacities above are changed.
  if (CaptionColorIndex < 0 || style == nullptr) return;
  ZColor text;
  style->GetColor(text, 1, this, GetStyleState());
  ZColor value;
  style->GetValueButtonColor(value, this, CurrentValue());
  // The strength of the value colour: at full alpha 255 it equals the metric, so a metric of 128
  // gives 128. From 255 on the value colour replaces the text colour, at 0 or below the text
  // colour stays. The text keeps its own alpha in each case.
  const int32_t a = ((value.Alpha() + 1) * style->GetMetric(CaptionColorIndex)) >> 8;
  if (a >= 255) {
    text = ZColor::FromRGBA(value.Red(), value.Green(), value.Blue(), text.Alpha());
  } else if (a > 0) {
    // With a = 128, a text component of 200 and a value component of 100 give (200 * 127 + 100 *
    // 128) >> 8 = 149.
    const auto mix = [a](int32_t t, int32_t v) { return static_cast<uint8_t>((t * (255 - a) + v * a) >> 8); };
    text = ZColor::FromRGBA(mix(text.Red(), value.Red()), mix(text.Green(), value.Green()),
                            mix(text.Blue(), value.Blue()), text.Alpha());
  }
  // The mixed colour is no entry of the style, so the index is set to -1 and the colour is given
  // directly.
  content.textColorIndex = -1;
  content.explicitColor = text.Word();
}

void ZValueControl::MeasureValueText(const ZFont* font, int32_t& width, int32_t& height) {
  UpdateText();
  if (font == nullptr) return;
  const ZTextSize size = font->GetTextSize(ValueText);
  // The sizes only grow, so a caller can collect the maximum over several texts by passing the
  // same variables; they must be initialised.
  width = std::max(width, size.width);
  height = std::max(height, size.height);
}

// --- painting

void ZValueControl::PaintValueBar(ZControlDrawer& drawer) {
  if (Value == nullptr || AlphaAmount == 0) return;
  ZStyles* style = GetStyle();
  if (style == nullptr) return;
  const double g = Value->GetNormalizedStepped();
  // The bar runs between this reference position and the current one, not necessarily from an end
  // of the control.
  const double f = Value->GetReferenceNormalized();
  const ZSize size = CurrentSize();
  const int32_t left = 0, top = 0, right = size.cx - 1, bottom = size.cy - 1;
  ZColor colour;
  style->GetValueButtonColor(colour, this, g);
  if ((ValueFlags & kHorizontalBarFlag) != 0) {
    const auto at = [&](double v) {
      return std::clamp(left + static_cast<int32_t>(std::rint(v * (right - left))), left, right);
    };
    // In a control 101 pixels wide, a position of 0.75 and a reference of 0.5 give 75 and 50, so
    // the bar fills 50..75. The minimum and maximum below allow for a value on either side of its
    // reference.
    const int32_t x1 = at(g), x2 = at(f);
    drawer.FillRectangle(ZRect{std::min(x1, x2), top, std::max(x1, x2), bottom}, colour, kDrawAlphaBlend);
  } else {
    const auto at = [&](double v) {
      return std::clamp(bottom - static_cast<int32_t>(std::rint(v * (bottom - top))), top, bottom);
    };
    // Heights count up from the bottom: in a control 101 pixels high, 0.75 and 0.5 give 25 and 50.
    const int32_t y1 = at(g), y2 = at(f);
    drawer.FillRectangle(ZRect{left, std::min(y1, y2), right, std::max(y1, y2)}, colour, kDrawAlphaBlend);
  }
}

void ZValueControl::PaintContent(ZControlDrawer& drawer) {
  UpdateText();
  PaintValueBar(drawer);
  // Value texts keep their case ("kHz", "dB") whatever the style's case.
  struct UpperCaseGuard {
    ZControl& control;
    bool saved;
    ~UpperCaseGuard() { control.UpperCaseAllowed = saved; }
  } guard{*this, UpperCaseAllowed};
  // Changed only for the base class call; the guard puts the old setting back even if painting
  // throws.
  UpperCaseAllowed = false;
  ZContentControl::PaintContent(drawer);
}

// --- edits

void ZValueControl::FinishEdit(bool changed) {
  // The caption is renewed before the owner hears of the edit. The owner is told even if the value
  // did not move.
  if (changed) Refresh();
  ExecuteOnChange(*this);
}

void ZValueControl::Nudge(int32_t amount, bool second) {
  ZValuePart* value = Chosen(second);
  // A step of 0 is no edit, so the owner is not told.
  if (value == nullptr || amount == 0) return;
  FinishEdit(value->StepFine(amount));
}

void ZValueControl::SetNormalized(double position, bool second) {
  ZValuePart* value = Chosen(second);
  if (value == nullptr) return;
  FinishEdit(value->SetNormalized(ZValuePart::Clamp01(position)));
}

int32_t ZValueControl::CurrentItem(const ZValuePart& value) {
  const int32_t n = value.GetValueCount();
  if (n < 2) return 0;
  // The nearest item to the position: with 5 items, 0.5 gives rint(4 * 0.5) = 2. Fewer than two
  // items have no distance to divide and give 0.
  return static_cast<int32_t>(std::rint((n - 1) * value.GetNormalized()));
}

void ZValueControl::StepItem(int32_t delta) {
  // Stepping applies to a single value; an interval is left alone.
  if (Value == nullptr || SecondValue != nullptr) return;
  const int32_t n = Value->GetValueCount();
  if (n < 1) return;
  const int32_t c = CurrentItem(*Value);
  // Wraps at both ends: with 4 items, a step of -1 from item 0 gives 399 % 4 = 3. The outer + n
  // and % n handle steps beyond 100 rounds backwards, where % alone would leave a negative result.
  Value->SelectItem(((delta + 100 * n + c) % n + n) % n);
  ExecuteOnChange(*this);
  UpdateLayoutAfterChoice();
}

void ZValueControl::UpdateLayoutAfterChoice() {
  ZControl* window = Window();
  // The chosen item's text may need another size, so the layout follows the choice, but only in a
  // window that is laying out.
  if (!window->LayoutActive) {
    Refresh();
    return;
  }
  if (IsWindow()) {
    PerformLayout();
  } else if (IsVisibleWithParents()) {
    // A hidden control skips both calls; UpdateText runs anyway before it is next measured or
    // painted.
    Refresh();
    MarkLayoutDirty();
  }
}

bool ZValueControl::ResetToDefault(const ZControlEvent* event) {
  // With the swap off, Ctrl alone resets at once and any other event opens the menu. Callers
  // without an event always reset directly.
  if (Value != nullptr && event != nullptr && value_control::CtrlAlone(*event) == value_control::kSwapResetGesture) return ShowParameterMenu();
  bool changed = false;
  if (Value != nullptr) changed = Value->ResetToDefault();
  // The call stands to the left of ||, so the second value is reset even when the first has
  // already changed.
  if (SecondValue != nullptr) changed = SecondValue->ResetToDefault() || changed;
  ExecuteOnChange(*this);
  if (changed) Refresh();
  return changed;
}

bool ZValueControl::ShowParameterMenu() {
  std::unique_ptr<ZPopupMenu> menu = ZPopupMenu::MakeForControl(*this);
  if (menu == nullptr) return false;
  menu->AddItem(ZString("Default value"), ZString("Resets the parameter to its default value."), 116, 1);
  if (!HelpText.IsEmpty()) menu->AddItem(ZString("Help"), ZString("Displays information about the parameter."), 30, 2);
  // Blocks until the menu closes. The result is compared with the last argument of AddItem, 1 or
  // 2.
  const int64_t chosen = menu->RunModal();
  // The menu is gone before the choice is carried out, so handlers and the help run without it.
  menu.reset();
  if (chosen == 1) {
    bool changed = false;
    if (Value != nullptr) changed = Value->ResetToDefault();
    if (SecondValue != nullptr) changed = SecondValue->ResetToDefault() || changed;
    ExecuteOnChange(*this);
    if (changed) Refresh();
    return true;
  }
  if (chosen == 2) {
    // Climbs through the owners to the outermost window. It stops when an owner lies in the same
    // window, which would otherwise loop forever.
    ZControl* top = Window();
    while (top->OwnerOfWindow != nullptr && top->OwnerOfWindow->Window() != top) top = top->OwnerOfWindow->Window();
    ShowHelp(top->Module(), 0, this);
    return true;
  }
  return false;
}

void ZValueControl::Tap(bool start, bool second) {
  ZValuePart* value = Chosen(second);
  if (value == nullptr) return;
  if (start) {
    // 0 means that no tap has started, so a clock reading of 0 is raised to 1.
    tapStart_ = std::max<int64_t>(tapClock_(), 1);
    return;
  }
  if (tapStart_ == 0) return;
  const double seconds = static_cast<double>(tapClock_() - tapStart_) * 0.001;
  // Cleared so that a second end without a new start is ignored. Taps at 1500 and 2000 ms give a
  // period of 0.5 s.
  tapStart_ = 0;
  FinishEdit(value->SetFromPeriod(seconds));
}

void ZValueControl::SetEditorWindow(std::unique_ptr<ZControl> window) {
  // The old window is destroyed only after the member holds the new one, so a callback during its
  // closing does not find a window half destroyed. Null just removes the old one.
  std::unique_ptr<ZControl> old = std::move(editorWindow_);
  editorWindow_ = std::move(window);
  old.reset();
}

void ZValueControl::TakeEnteredText(bool second, const ZString& text) {
  ZValuePart* value = Chosen(second);
  if (value == nullptr) return;
  // A text the value refuses leaves it as it was; the owner still hears.
  value->SetFromTextChecked(text);
  // Typed text may lie outside the range, so the value is brought back into it before the owner is
  // told.
  value->Clamp();
  ExecuteOnChange(*this);
  Refresh();
}

// --- state

bool ZValueControl::SaveState(ZDataNode& node) {
  ZContentControl::SaveState(node);
  if (Value != nullptr) {
    ZDataNode* sub = node.ProvideSubItem(value_control::kValueItem);
    value_control::StoreValue(*Value, *sub, true);
    value_control::DropIfEmpty(sub);
  }
  if (SecondValue != nullptr) {
    ZDataNode* sub = node.ProvideSubItem(value_control::kMaxValueItem);
    value_control::StoreValue(*SecondValue, *sub, true);
    value_control::DropIfEmpty(sub);
  }
  // Tells whether there is a first value, not whether anything was written.
  return Value != nullptr;
}

void ZValueControl::LoadState(ZDataNode& node) {
  ZContentControl::LoadState(node);
  bool selected = false;
  if (Value != nullptr && node.HasAttribute(value_control::kSelectedKey)) {
    // A damaged file may name an item the value does not have: then the
    // value loads as if the attribute were absent.
    const int32_t item = node.GetAttribute().GetInt32();
    // SelectItem is reached only with an index in 0..count - 1.
    if (item >= 0 && item < Value->GetValueCount()) {
      Value->SelectItem(item);
      selected = true;
    }
  }
  // A selected item replaces the whole stored state: the second value is then not loaded either.
  if (!selected) {
    if (Value != nullptr) {
      ZDataNode* sub = node.FindSubItem(value_control::kValueItem);
      // Without a sub-item the value reads from the control's own node. The second value has no
      // such fallback.
      value_control::StoreValue(*Value, sub != nullptr ? *sub : node, false);
    }
    if (SecondValue != nullptr) value_control::StoreValue(*SecondValue, *node.ProvideSubItem(value_control::kMaxValueItem), false);
  }
  Refresh();
  ZControlNotice notice{nullptr, this, 0, nullptr, 0, 0};
  // Runs its handlers before returning, which matters because the notice lives on the stack.
  StateRestored.ExecuteImmediately(&notice);
}

void ZValueControl::ResetState() {
  ZContentControl::ResetState();
  // The owner hears of this through StateRestored below, where ResetToDefault would call
  // ExecuteOnChange.
  if (Value != nullptr) Value->ResetToDefault();
  if (SecondValue != nullptr) SecondValue->ResetToDefault();
  Refresh();
  ZControlNotice notice{nullptr, this, 0, nullptr, 0, 0};
  StateRestored.ExecuteImmediately(&notice);
}

// Without a value the positions read as 0, so callers such as ApplyCaptionLook need no test of
// their own.
double ZValueControl::CurrentValue() const { return Value != nullptr ? Value->GetNormalized() : 0.0; }
double ZValueControl::ReferenceValue() const { return Value != nullptr ? Value->GetReferenceNormalized() : 0.0; }
double ZValueControl::SecondCurrentValue() const {
  return SecondValue != nullptr ? SecondValue->GetNormalized() : 0.0;
}

// --- shared gestures

ZValueControl::TapClock ZValueControl::tapClock_ = &value_control::SteadyMilliseconds;

// The clock is shared by all value controls, so a replacement affects each of them; null brings
// the steady clock back.
void ZValueControl::SetTapClock(TapClock clock) {
  tapClock_ = clock != nullptr ? clock : &value_control::SteadyMilliseconds;
}

int32_t ZValueControl::WheelSteps(int32_t delta) {
  // Whole notches of 120 count, the rest is dropped: 300 gives 2. A smaller turn still makes one
  // step in its direction, so 30 gives 1 and -30 gives -1, while 0 gives 0.
  if (delta >= 120 || delta <= -120) return delta / 120;
  return (delta > 0) - (delta < 0);
}

bool ZValueControl::IsResetClick(const ZControlEvent& event) {
  // The exact opposite of the menu test in ResetToDefault, so an event either resets or opens the
  // menu.
  return value_control::CtrlAlone(event) != value_control::kSwapResetGesture;
}

int32_t ZValueControl::FineDragSteps(const ZControlEvent& event, ZPoint at, ZPoint& last) {
  ZWindowSystem* system = ZControlWindowSystem();
  const double scale = system != nullptr ? system->GetDpiScale(*Window()) : 1.0;
  // Four steps per unscaled pixel, upwards positive: 10 pixels up make 40 steps at scale 1 and 20
  // at scale 2.
  const auto steps = static_cast<int32_t>(std::lround(4.0 * (last.y - at.y) / (scale > 0.0 ? scale : 1.0)));
  // Without movement the cursor is not set again and last stays.
  if (at.x == last.x && at.y == last.y) return steps;
  // Events the window system makes carry 0 in value; a touch may not warp.
  const bool held = event.value <= 0 && event.touch <= 0 && Window()->HasPlatformWindow() && system != nullptr &&
                    system->SetCursorPos(*Window(), ZPoint{last.x + PositionInWindow.x, last.y + PositionInWindow.y});
  // If the cursor was put back to last, the next distance is measured from that same point, and
  // the drag does not end at the screen's edge. Otherwise last has to follow the pointer, or the
  // same movement would count again with the next event.
  if (!held) last = at;
  return steps;
}

// Arrows move by ten fine steps, or by one with Ctrl; Home and End go to the ends of the range.
// False means the key was not used and the caller may pass it on.
bool ZValueControl::StepByKey(int32_t key, bool ctrl, bool second) {
  constexpr int32_t kEnd = 35, kHome = 36;
  switch (key) {
    case kEnd: SetNormalized(1.0, second); return true;
    case kHome: SetNormalized(0.0, second); return true;
    case ZControlEvent::kLeftKey:
    case ZControlEvent::kDownKey: Nudge(ctrl ? -1 : -10, second); return true;
    case ZControlEvent::kUpKey:
    case ZControlEvent::kRightKey: Nudge(ctrl ? 1 : 10, second); return true;
    default: return false;
  }
}
