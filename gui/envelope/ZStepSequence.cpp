/*
 * Edits a row of step values, with optional shapes, in arrays that belong to the caller. The
 * window works live on those arrays, and Cancel puts back copies taken at construction. An edit in
 * the graph goes through OnGraphChanged, wider changes through ApplyChanges; both have the
 * generator's table rendered, at once or on request, and then raise Changed. UpdateAxes has to run
 * after a change of count, quantization or base, because the view's range and labels derive from
 * them. Without a generator the shape, quantization and base controls are not built.
 */
#include "gui/envelope/ZStepSequence.h"

#include <algorithm>
#include <cmath>

#include "gui/ZEditorPresets.h"
#include "gui/ZMessageBox.h"
#include "gui/controls/ZEnableCaptionButton.h"
#include "gui/controls/ZGridLayout.h"
#include "gui/controls/ZOccupyBorderLayout.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/standard/ZPanel.h"
#include "settings/ZSettingsTree.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZKnob.h"
#include "core/ZSharedValue.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreArrays.h"
#include "settings/ZStoreContext.h"

namespace step_sequence {

constexpr int32_t kMaxQuantization = 100;
constexpr int32_t kKnobSize = 60;

}  // namespace step_sequence

// GetItemText applies the same substitution to list entries, so the two have to change together.
ZString ZQuantizationValue::GetText() const {
  return Value() == SpecialValue ? SpecialText : ZIntegerValue::GetText();
}

ZString ZQuantizationValue::GetItemText(int32_t index) const {
  // An item's index counts from the lower bound: with the range 1..100 that the window sets, index
  // 0 stands for the value 1.
  return Min() + index == SpecialValue ? SpecialText : ZIntegerValue::GetItemText(index);
}

// For plain arrays. With no generator, quantization is kept in the window's own quantization_.
ZStepSequence::ZStepSequence(ZControl& owner, const ZString& name, const ZString& caption, int32_t* count,
                             double* values, int32_t* types)
    : ZStepSequence(owner, name, caption, count, values, types, nullptr) {}

// Hands over the addresses of the generator's own fields. The generator must outlive the window,
// whose destructor still calls it.
ZStepSequence::ZStepSequence(ZControl& owner, const ZString& name, const ZString& caption, ZSignalGenerator& generator)
    : ZStepSequence(owner, name, caption, &generator.StepItemCount, generator.Settings.Steps, generator.Types,
                    &generator) {}

// Both constructors above end here. types may be null, and the code tests for that before it
// touches them. values, and types when given, need kMaxSteps entries, because the copies span the
// full length whatever the count is.
ZStepSequence::ZStepSequence(ZControl& owner, const ZString& name, const ZString& caption, int32_t* count,
                             double* values, int32_t* types, ZSignalGenerator* generator)
    : ZControl(ZMessageBox::RootOf(&owner), name),
      countValue_(count),
      xAxis_(0.0, 1.0, 1, ZString()),
      percentAxis_(0.0, 1.0, 1, ZString()),
      levelAxis_(0.0, 1.0, 1, ZString()),
      quantizationValue_(std::make_unique<ZQuantizationValue>(generator != nullptr ? &generator->StepQuantization
                                                                                     : &quantization_)),
      generator_(generator),
      count_(count),
      values_(values),
      types_(types) {
  quantizationValue_->SetRange(1, step_sequence::kMaxQuantization);
  quantizationValue_->SetDefault(1);
  CaptionKind = 2;
  CreateWindow(&owner, caption, 0, {0, 0}, {0, 0}, false);
  // The count, values and types are a generator's single copy, which the
  // host's parameters write and a block's render reads meanwhile: read
  // and written value by value, as they do.
  const int32_t initialCount = LoadShared(*count);
  countValue_.SetRange(kMinSteps, kMaxSteps);
  countValue_.SetDefault(initialCount);
  // A count outside the range would run past the fixed arrays, so the clamped one is written back
  // at once. It is also the count that Cancel restores.
  countCopy_ = std::clamp(initialCount, kMinSteps, kMaxSteps);
  if (countCopy_ != initialCount) StoreShared(*count, countCopy_);
  percentAxis_.SetIntegerRange(0, 100, 20);
  CaptionButtonFlags = kHelpButton;
  // Entries beyond the current count are copied too: the user may raise the count and edit them,
  // and Cancel has to undo that as well.
  for (int32_t i = 0; i < kMaxSteps; ++i) valueCopy_[i] = LoadShared(values[i]);
  if (types != nullptr)
    for (int32_t i = 0; i < kMaxSteps; ++i) typeCopy_[i] = LoadShared(types[i]);
  // The graph gets the caller's arrays and not the copies, so an edit in it changes live data.
  graph_.Values = values;
  graph_.Count = count;
  graph_.Types = types;
  graph_.Generator = generator;
  graph_.Changed.AddListener(this, &ZStepSequence::OnGraphChanged);
  if (generator_ != nullptr)
    generator_->Event(ZSignalGenerator::kTableRenderedEvent).AddListener(this, &ZStepSequence::OnGeneratorChanged);

  view_ = new ZGraphEditor(this, ZString("graph"));
  view_->AddGraph(&graph_, 1);
  view_->MinimalClientSize = ZSize{300, 200};
  SetMainControl(view_);
  // Only Cancel needs a handler, since the edits are already in the caller's arrays when Ok is
  // pressed.
  if (ZButton* cancel = AddOkCancelButtons(false)) cancel->ClickEvent.AddListener(this, &ZStepSequence::OnCancel);

  ZEditorPresets::SetType(presets_, this, "ZStepSequence", this, "");
  ZEditorPresets::AddRandomButton(presets_, *this, true, true);
  ZEditorPresets::AddCaptionButtons(presets_, *this, 1, false, true, true);
  ZEditorPresets::AddClipboardButtons(presets_, *this);

  countKnob_ = new ZKnob(this, ZString("Count"), &countValue_, false);
  countKnob_->SetLabel(ZControlContentRef::FromString(ZString("Number of steps"), 24));
  countKnob_->MinimalClientSize = ZSize{step_sequence::kKnobSize, step_sequence::kKnobSize};
  countKnob_->Changed.AddListener(this, &ZStepSequence::OnStepsChanged);
  auto* knobs = new ZSideLayout(*this, ZSideLayout::kBottom);
  knobs->AddControl(*countKnob_);
  if (generator_ != nullptr) {
    quantizationKnob_ = new ZKnob(this, ZString("Quantization"), quantizationValue_.get(), false);
    quantizationKnob_->SetLabel(ZControlContentRef::FromString(ZString("Quantization"), 24));
    quantizationKnob_->MinimalClientSize = ZSize{step_sequence::kKnobSize, step_sequence::kKnobSize};
    quantizationKnob_->Changed.AddListener(this, &ZStepSequence::OnQuantizationChanged);
    knobs->AddControl(*quantizationKnob_);
    BuildGeneratorParts();
  }
  // Comes last because it uses the view, the axes and the clamped count set up above.
  UpdateAxes();
}

// Uses generator_ without a test, so it may be called only when there is one, as the constructor
// does.
void ZStepSequence::BuildGeneratorParts() {
  auto base = std::make_unique<ZEnableCaptionButton>(&generator_->StepBaseLowest, nullptr, 0);
  base->Name = ZString("StepBaseLowest");
  base->Content = ZControlContentRef::FromString(ZString("Base on 0%"), 24);
  // A changed base needs the same work as a changed count, new axes and then a new render, so the
  // two share a handler.
  base->ClickEvent.AddListener(this, &ZStepSequence::OnStepsChanged);
  AddCaptionButton(std::move(base));

  auto* panel = new ZPanel(this, ZString("Types"), false);
  (new ZSideLayout(*this, ZSideLayout::kLeft))->AddControl(*panel);
  typePanel_ = panel;
  auto* first = new ZSideLayout(*panel, ZSideLayout::kTop);
  auto* grid = new ZGridLayout(*panel, 4);
  const ZColor color = GetStyleColor(1);
  for (int32_t i = 0; i < kStepShapeCount; ++i) {
    if (!typeIcons_[i]) {
      typeIcons_[i] = std::make_unique<ZBitmap>(32, 32);
      // The bitmap is owned by typeIcons_ while the button's content gets a raw pointer, so the
      // icons have to live as long as the buttons. A style colour with zero alpha would leave
      // nothing visible, hence the white.
      DrawTypeIcon(*typeIcons_[i], i, color.Alpha() != 0 ? color : ZColor(0xFFFFFFFFu));
    }
    ZControlContentRef content;
    content.Edit().SetIcon(typeIcons_[i].get());
    ZString name("Type");
    name.Append(FormatInteger(i, 10, 0, u' '));
    auto* button = new ZButton(panel, name, content);
    button->StateFlags |= ZButton::kSwitchable | ZButton::kClickSwitches;
    // All type buttons are bound to one integer, which makes them exclusive: button 3 is on while
    // SelectedType is 3, and switching it off writes -1, which matches no button.
    button->BindRingValue(&graph_.SelectedType);
    button->SetSwitchedValue(i);
    button->SetUnswitchedValue(-1);
    button->ClickEvent.AddListener(this, &ZStepSequence::OnTypeClicked);
    // Shape 0 gets a row of its own above the grid; the others follow in the grid of four.
    if (i == 0) {
      first->AddControl(*button);
    } else {
      grid->AddControl(*button);
    }
  }

  new ZOccupyBorderLayout(*this, 0, 8, 0, 0);
  auto* randoms = new ZSideLayout(*this, ZSideLayout::kTop);
  const auto random = [&](const char* name, const char* text, const char* help,
                          void (ZStepSequence::*handler)(ZControlNotice*)) {
    ZControlContentRef content = ZControlContentRef::FromString(ZString(text), 24);
    content.Edit().SetStdIcon(112);
    auto* button = new ZButton(this, ZString(name), content);
    button->HelpText = ZString(help);
    button->ClickEvent.AddListener(this, handler);
    randoms->AddControl(*button);
  };
  random("RandomValues", "Random values",
         "<name><img icon=randomize> Random values</name> button generates random sequence of values, but keeps "
         "the shape of each step.",
         &ZStepSequence::OnRandomValues);
  random("RandomShapes", "Random shapes",
         "<name><img icon=randomize> Random shapes</name> button generates random sequence of shapes, but keeps "
         "the values of each step.",
         &ZStepSequence::OnRandomShapes);
}

void ZStepSequence::DrawTypeIcon(ZBitmap& icon, int32_t type, ZColor color) {
  const uint32_t rgb = color.Word() & 0x00FFFFFFu;
  // The colour's own RGB with zero alpha gives a transparent background.
  icon.Fill(ZColor(rgb));
  const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  const uint32_t m = std::max({r, g, b});
  // Picks a fill that stands out from the outline: black when the brightest channel is at least
  // 128, otherwise the colour scaled up until that channel is 255. Channels 64, 32, 0 become 255,
  // 127, 0. Pure black has nothing to scale and turns white.
  const auto contrast = [&](uint32_t c) -> uint32_t {
    if (m >= 128) return 0;
    return m == 0 ? 255 : c * 255 / m;
  };
  const ZColor fill(static_cast<uint32_t>(color.Alpha()) << 24 | contrast(r) << 16 | contrast(g) << 8 | contrast(b));
  const float* table = ZSignalGenerator::SegmentTable(type);
  ZDrawerToZBitmap drawer(&icon);
  ZPointFArray outline;
  outline.Add(ZPointF{0.0, 31.0});
  // Each pixel column takes every 32nd table entry, so indices 0 to 992 are read. A value of 1
  // reaches row 0 and a value of 0 stays on row 31; the drawing counts on values between these.
  for (int32_t j = 0; j < 32; ++j) {
    const double v = table[32 * j];
    drawer.FillRectangle(ZRect{j, 31 - static_cast<int32_t>(v * 31), j, 31}, fill, kDrawOverlay);
    outline.Add(ZPointF{static_cast<double>(j), static_cast<double>(31.0f - static_cast<float>(v) * 31.0f)});
  }
  // Starting and ending on the bottom row makes the line draw the sides of the shape as well as
  // its top.
  outline.Add(ZPointF{31.0, 31.0});
  drawer.PolyLineF(outline, ZPen{color, 1, kDrawOverlay}, ZPoint{0, 0});
}

// Only repaints. The event reports a finished render, so starting another one from here would feed
// back into itself.
void ZStepSequence::OnGeneratorChanged(ZSignalGeneratorPayload* payload) {
  (void)payload;
  Invalidate();
}

// The selected shape is a state of the graph and not step data, so nothing is rendered and Changed
// is not raised.
void ZStepSequence::OnTypeClicked(ZControlNotice* notice) {
  (void)notice;
  Invalidate();
}

// Passes the new grid to the graph and the axis. This handler leaves the stored values as they are
// and starts no render.
void ZStepSequence::OnQuantizationChanged(ZControlNotice* notice) {
  (void)notice;
  UpdateAxes();
  view_->Invalidate();
}

void ZStepSequence::OnRandomValues(ZControlNotice* notice) {
  (void)notice;
  const int32_t count = *count_;
  const int32_t q = quantizationValue_->Value();
  for (int32_t i = 0; i < count; ++i) {
    uint32_t u = ZRandomState::Draw();
    if (u == 4294967295u) u = 0;
    float value = 0.0f;
    // Below 2 there is no grid and the draw is spread evenly from -1 up to 1; the test also keeps
    // q - 1 from being zero as a divisor. Otherwise the draw is rounded to one of q levels: q = 5
    // gives k from 0 to 4 and the values -1, -0.5, 0, 0.5 and 1.
    if (q < 2) {
      value = static_cast<float>(-1.0 + u * (2.0 / 4294967295.0));
    } else {
      const float k = std::nearbyint(static_cast<float>(u) * static_cast<float>(q - 1) / 4294967295.0f);
      value = -1.0f + 2.0f * k / static_cast<float>(q - 1);
    }
    StoreShared(values_[i], static_cast<double>(value));
  }
  ApplyChanges();
}

void ZStepSequence::OnRandomShapes(ZControlNotice* notice) {
  (void)notice;
  // The lock belongs to the generator and the shapes may be absent, so both are needed before
  // anything is drawn.
  if (generator_ == nullptr || types_ == nullptr) return;
  {
    // The types are the generator's one copy, which a block may be
    // rendering from (it only tries the lock) and the host's step-type
    // parameters write (one relaxed atomic store each).
    ZLockGuard guard(generator_->Lock, true, 1);
    for (int32_t i = 0; i < *count_; ++i)
      StoreShared(types_[i], static_cast<int32_t>(ZRandomState::Draw() % kStepShapeCount));
  }
  // Stands outside the guard's scope, so the hold taken above has ended before the render starts
  // and listeners run.
  ApplyChanges();
}

// graph_ is a member and is destroyed before the base class, so the view has to let go of it
// first. The generator can live on, and its event must not call a window that is gone.
ZStepSequence::~ZStepSequence() {
  view_->RemoveGraph(&graph_);
  if (generator_ != nullptr) generator_->Event(ZSignalGenerator::kTableRenderedEvent).DisconnectReceiver(this);
}

void ZStepSequence::OnGraphChanged(ZStepGraphChange* change) {
  // A change without details is reported as step 0.
  const int32_t step = change != nullptr ? change->index : 0;
  if (generator_ != nullptr) {
    // Live: a generator without an owner renders here; an owner's relay
    // renders on the audio thread when asked.
    if (generator_->Owner == nullptr) {
      generator_->SaveAsHostState();
      generator_->RenderTable();
    } else {
      // The release store makes the step values written before it visible to a thread that reads
      // the flag with acquire ordering.
      generator_->RenderRequested.store(true, std::memory_order_release);
    }
    ZSignalGeneratorPayload payload{nullptr, generator_, step};
    generator_->Event(ZSignalGenerator::kStepValueEvent).ExecuteImmediately(&payload);
  }
  ZControlNotice notice{nullptr, this, step};
  Changed.ExecuteImmediately(&notice);
}

void ZStepSequence::UpdateAxes() {
  const int32_t count = *count_;
  // A row of steps has one more edge than it has steps: 8 steps are numbered from 1 to 9.
  xAxis_.SetStepNumbers(1, count + 1, 1);
  view_->XAxis = &xAxis_;
  const bool baseLowest = generator_ != nullptr && generator_->StepBaseLowest;
  view_->YMin = baseLowest ? 0.0 : -1.0;
  graph_.DefaultValue = 0.0;
  const int32_t q = quantizationValue_->Value();
  graph_.Quantization = q;
  // Above 1 the left axis counts levels from zero, so a quantization of 5 is labelled 0 to 4. At 1
  // it shows percentages, and they start at 0 or -100 to agree with YMin above.
  if (q > 1) {
    levelAxis_.SetIntegerRange(0, q - 1, 1);
    view_->LeftAxis = &levelAxis_;
  } else {
    if (baseLowest) {
      percentAxis_.SetPercentRange(0, 100, 20);
    } else {
      percentAxis_.SetPercentRange(-100, 100, 20);
    }
    view_->LeftAxis = &percentAxis_;
  }
  view_->Invalidate();
}

// For changes that may touch any step. It is not told which ones changed, so it reports value and
// type for each active step. The render comes first, so listeners to the step events run after the
// table has been updated. Unlike OnGraphChanged, it renders on the calling thread even when the
// generator has an owner.
void ZStepSequence::ApplyChanges() {
  if (generator_ != nullptr) {
    generator_->SaveAsHostState();
    generator_->RenderTable();
    for (int32_t i = 0; i < *count_; ++i) {
      ZSignalGeneratorPayload value{nullptr, generator_, i};
      generator_->Event(ZSignalGenerator::kStepValueEvent).ExecuteImmediately(&value);
      ZSignalGeneratorPayload type{nullptr, generator_, i};
      generator_->Event(ZSignalGenerator::kStepTypeEvent).ExecuteImmediately(&type);
    }
  }
  ZControlNotice notice{nullptr, this};
  Changed.ExecuteImmediately(&notice);
  view_->Invalidate();
}

// The axes are set first, so listeners to Changed find a view that already fits the new count or
// base.
void ZStepSequence::OnStepsChanged(ZControlNotice* notice) {
  (void)notice;
  UpdateAxes();
  ApplyChanges();
}

void ZStepSequence::OnCancel(ZControlNotice* notice) {
  (void)notice;
  {
    // A generator's count and types are what its blocks render from.
    ZLockGuard guard(generator_ != nullptr ? generator_->Lock : nullptr, true, 1);
    // Value by value, as the host's parameters write them.
    for (int32_t i = 0; i < kMaxSteps; ++i) StoreShared(values_[i], valueCopy_[i]);
    // Count, values and types go back under one hold of the lock, so a block that renders under it
    // does not meet a mixture of old and new.
    StoreShared(*count_, countCopy_);
    if (types_ != nullptr)
      for (int32_t i = 0; i < kMaxSteps; ++i) StoreShared(types_[i], typeCopy_[i]);
  }
  ApplyChanges();
}

bool ZStepSequence::SavePreset(ZDataNode& node, int32_t presetCount, ZPluginEditorWindow* parent, bool silent,
                               const ZString& name) {
  // When EditPresetInfo returns false, none of the step data below is written to the node.
  if (!ZPresetOwner::EditPresetInfo(node, presetCount, parent, silent, name)) return false;
  const ZStoreContext saving{ZStoreContext::kSaving, &node};
  // Saved from copies read value by value (the host's parameters may write
  // the generator's values meanwhile).
  const int32_t count = LoadShared(*count_);
  node.SetAttribute(ZHashedName("Count"), ZVariant(count));
  // The default of 1 is left out, and LoadPreset reads a missing attribute as 1. The two sides
  // have to change together.
  if (Quantization() != 1) node.SetAttribute(ZHashedName("Quantization"), ZVariant(Quantization()));
  double values[kMaxSteps];
  for (int32_t i = 0; i < kMaxSteps; ++i) values[i] = LoadShared(values_[i]);
  StoreDoubleArray32(saving, values, "Item", 0);
  if (types_ != nullptr) {
    int32_t types[kMaxSteps];
    for (int32_t i = 0; i < kMaxSteps; ++i) types[i] = LoadShared(types_[i]);
    // Only the types of the active steps are handed on, so the reader needs Count before it can
    // read them.
    StoreIntArray(saving, types, count, "Types", 0, 0);
  }
  return true;
}

// Uses the same Store functions as SavePreset; the context's first field decides the direction.
// Names and order of the arguments therefore have to match between the two methods. A preset
// without Count keeps the present count.
bool ZStepSequence::LoadPreset(ZDataNode& node, ZPluginEditorWindow* parent) {
  (void)parent;
  {
    // A generator's count and types are what its blocks render from.
    ZLockGuard guard(generator_ != nullptr ? generator_->Lock : nullptr, true, 1);
    // A preset is outside input: its count and types index fixed arrays.
    if (node.HasAttribute(ZHashedName("Count")))
      StoreShared(*count_, std::clamp(node.GetAttribute().GetInt32(), kMinSteps, kMaxSteps));
    // GetAttribute takes no name and refers to the attribute that HasAttribute has just found, so
    // no other lookup may come between them.
    Quantization() = node.HasAttribute(ZHashedName("Quantization"))
                        ? std::clamp(node.GetAttribute().GetInt32(), 1, step_sequence::kMaxQuantization)
                        : 1;
    // Loaded into copies, then stored value by value, as the host's
    // parameters write them.
    const ZStoreContext loading{0, &node};
    double values[kMaxSteps];
    // The copy starts from the current values, so an entry that the load leaves alone is stored
    // back unchanged.
    for (int32_t i = 0; i < kMaxSteps; ++i) values[i] = LoadShared(values_[i]);
    StoreDoubleArray32(loading, values, "Item", 0);
    for (int32_t i = 0; i < kMaxSteps; ++i) StoreShared(values_[i], values[i]);
    if (types_ != nullptr) {
      int32_t types[kMaxSteps];
      for (int32_t i = 0; i < kMaxSteps; ++i) types[i] = LoadShared(types_[i]);
      // Read only after the preset's count has been stored, because the types were saved for that
      // many steps. Types beyond it keep their present values.
      const int32_t count = LoadShared(*count_);
      StoreIntArray(loading, types, count, "Types", 0, 0);
      // A shape number outside 0..kStepShapeCount - 1 becomes 0, so both -1 and kStepShapeCount
      // end up as shape 0.
      for (int32_t i = 0; i < count; ++i)
        StoreShared(types_[i], types[i] < 0 || types[i] >= kStepShapeCount ? 0 : types[i]);
    }
  }
  ApplyChanges();
  UpdateAxes();
  // The count was stored directly and not through the knob, which therefore has to be refreshed.
  if (countKnob_ != nullptr) countKnob_->Refresh();
  return true;
}
