// The signal generator editor's handlers: edits into the generator, the
// edit relay, the sub-windows, refreshing, manual, state and presets.
#include <algorithm>

#include "core/ZFormatter.h"
#include "core/ZLock.h"
#include "gui/ZEditorPresets.h"
#include "gui/controls/ZExecuteOnChange.h"
#include "gui/graphedit/ZGeneratorWindowParts.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/graphedit/ZOscillatorAdvancedSettings.h"
#include "gui/graphedit/ZOscillatorCustomShape.h"
#include "gui/graphedit/ZOscillatorHarmonicGenerator.h"
#include "gui/graphedit/ZSignalGeneratorEditor.h"
#include "gui/graphedit/ZSignalGeneratorViewer.h"
#include "gui/graphedit/ZStepSequencerWindow.h"
#include "gui/help/ZManualWriter.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZKnob.h"
#include "gui/standard/ZPanel.h"
#include "gui/standard/ZValueButton.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZFrameworkGlobals.h"

namespace signal_generator_handlers {

// Tested as a bit mask, so other modifiers held together with Ctrl do not matter.
constexpr uint8_t kCtrl = 0x10;

// A null notice gives a null sender, which lets the handlers be called directly without an event
// behind them.
ZControl* Sender(const ZControlNotice* notice) { return notice != nullptr ? notice->control : nullptr; }

// A sub-window built for the manual alone: documented, then destroyed
// (also when writing fails).
void Document(ZControl& window, ZButtonManualNotice* notice) {
  // A null notice is passed on as a null writer.
  window.WriteSubWindowManual(notice != nullptr ? notice->writer : nullptr, ZString(), ZString("-1"));
}

}  // namespace signal_generator_handlers

namespace sgh = signal_generator_handlers;

// --- edits

void ZSignalGeneratorEditor::CommitAndRender() {
  {
    // Under the generator's lock: a block on the audio thread may be
    // rendering from the committed copy (it only tries the lock, so it
    // skips a render rather than wait).
    ZLockGuard guard(generator_->Lock, true, 1);
    // Only this copy needs the guard, which ends with the block, so the lock is not held over the
    // call to RenderTable.
    generator_->SaveAsHostState();
  }
  // Must follow the commit, because rendering works from the committed copy and would otherwise
  // miss the edit.
  generator_->RenderTable();
}

// Neither commits nor renders. Callers finish that first, so the change handler runs after the
// edit has been rendered or handed over.
void ZSignalGeneratorEditor::Notify() {
  Invalidate();
  ExecuteOnChange(*this);
}

// Handing over needs both an owner and DeferredUpdate. An owner with DeferredUpdate off still
// renders here, and so does a generator without an owner, whatever DeferredUpdate says.
void ZSignalGeneratorEditor::HandOverOrRender() {
  ZSignalGenerator& g = *generator_;
  if (g.Owner != nullptr && g.DeferredUpdate) {
    // Set before the notice is posted, so the edit is already marked when the notice is delivered.
    g.SettingsChanged = true;
    {
      // The flag is the render's too.
      ZLockGuard guard(g.Lock, true, 1);
      g.HarmonicsChanged = false;
    }
    generator_window::PostEditNotice(*generator_);
    return;
  }
  CommitAndRender();
}

// The notice is not read, so OnGraphEdited can pass null to reach the same relay.
void ZSignalGeneratorEditor::OnSubWindowEdited(ZControlNotice*) {
  HandOverOrRender();
  Notify();
}

// Fires the event of the one harmonic first, then relays the edit like that of a sub-window. A
// null change skips the event but is still relayed.
void ZSignalGeneratorEditor::OnGraphEdited(ZHarmonicsGraphChange* change) {
  if (change != nullptr) {
    // The table's own event of the harmonic: a bound host parameter
    // republishes.
    const bool phase = change->sender == &harmonics_.Phases;
    // The index picks the harmonic within the table event; the sending graph alone decides between
    // the phase and the level event.
    ZSignalGeneratorPayload payload{nullptr, generator_, change->index};
    generator_->Event(phase ? ZSignalGenerator::kTablePhaseEvent : ZSignalGenerator::kTableLevelEvent)
        .ExecuteImmediately(&payload);
  }
  OnSubWindowEdited(nullptr);
}

// Any sender other than the harmonics button, a null one included, selects the normal mode.
void ZSignalGeneratorEditor::OnModeButton(ZControlNotice* notice) {
  // The mode is the generator's one copy, which a block's render reads.
  StoreShared(generator_->Mode,
              sgh::Sender(notice) == harmonicsMode_ ? ZSignalGenerator::kModeHarmonics : ZSignalGenerator::kModeNormal);
  // The owner is not consulted here: a mode change is committed and rendered at once even when
  // host parameters drive the knobs.
  CommitAndRender();
  UpdateModeDisplay();
  UpdateLayout();
  ExecuteOnChange(*this);
}

void ZSignalGeneratorEditor::OnConvert(ZControlNotice*) {
  // Analyses, commits and renders in the normal mode; nothing otherwise.
  generator_->ConvertShapeToHarmonics();
  // The analysis sets its own harmonic count: the axis follows.
  BuildHarmonicMarks();
  // Brings the buttons and panels in line with whatever mode the conversion left, before the
  // layout is updated.
  UpdateModeDisplay();
  UpdateLayout();
  ExecuteOnChange(*this);
}

// Repaints and runs the change handler in both cases; the owner only decides whether the commit
// happens here.
void ZSignalGeneratorEditor::OnValueEdited(ZControlNotice*) {
  // With an owner the knobs' host parameters render through the audio side.
  if (generator_->Owner == nullptr) CommitAndRender();
  Notify();
}

// The button's position in quickButtons_ is its index into kQuickShapes: the third button (i = 2)
// writes 11.0. A sender that is none of the four leaves the shape alone, but the steps below still
// run.
void ZSignalGeneratorEditor::OnQuickShape(ZControlNotice* notice) {
  const ZControl* sender = sgh::Sender(notice);
  for (size_t i = 0; i < quickButtons_.size(); ++i) {
    if (quickButtons_[i] == sender) generator_->Settings.Shape = kQuickShapes[i];
  }
  if (generator_->Owner == nullptr) CommitAndRender();
  Invalidate();
  ZSignalGeneratorPayload payload{nullptr, generator_, 0};
  // Writing Settings.Shape directly tells nobody, so the shape event is fired by hand. With an
  // owner this handler does no commit of its own.
  generator_->Event(ZSignalGenerator::kShapeEvent).ExecuteImmediately(&payload);
  ExecuteOnChange(*this);
}

// Commits whether or not there is an owner. The marks are then rebuilt because their spacing is 1
// / N: going from 4 to 8 harmonics halves it from 0.25 to 0.125.
void ZSignalGeneratorEditor::OnHarmonicCount(ZControlNotice*) {
  CommitAndRender();
  BuildHarmonicMarks();
  Notify();
}

void ZSignalGeneratorEditor::ShowShapeMenu(ZControlNotice*) { shapeMenu_.Open(*generator_); }

void ZSignalGeneratorEditor::OnShapeChosen(int64_t resultId) {
  // A whole shape, also from a blend (12.4 -> 13 for "Saw").
  if (ZSignalTypeMenu::ApplyChoice(*generator_, resultId)) ShapeChosen();
}

void ZSignalGeneratorEditor::OnShapeMenuChoice(ZSignalTypeChoice*) { ShapeChosen(); }

// Shared end of both menu paths. Only the Shape knob needs a repaint of its own; the other knobs
// keep their values.
void ZSignalGeneratorEditor::ShapeChosen() {
  // The menu set the shape and fired the generator's shape event.
  shapeKnob_->Invalidate();
  HandOverOrRender();
  Notify();
}

void ZSignalGeneratorEditor::RandomizeHarmonics(ZControlNotice* notice) {
  const ZControl* sender = sgh::Sender(notice);
  // Without a sender no modifier counts as held, which gives the full amount of 1.0.
  const uint8_t modifiers = sender != nullptr ? sender->GetKeyModifiers() : 0;
  RandomizeHarmonics((modifiers & sgh::kCtrl) != 0 ? 0.1 : 1.0);
}

// The order matters: the random settings are made first, EditedHarmonics is rendered from them,
// and only then are they committed and HarmonicsChanged raised under one lock. This does not go
// through HandOverOrRender, which would clear HarmonicsChanged again.
void ZSignalGeneratorEditor::RandomizeHarmonics(double amount) {
  ZSignalGenerator& g = *generator_;
  g.Randomize(amount);
  g.RenderHarmonics(g.EditedHarmonics);
  {
    ZLockGuard guard(g.Lock, true, 1);
    g.SaveAsHostState();
    g.HarmonicsChanged = true;
  }
  // Stays set only on the deferred path below; the direct path clears it before rendering.
  g.SettingsChanged = true;
  if (g.Owner != nullptr && g.DeferredUpdate) {
    generator_window::PostEditNotice(*generator_);
  } else {
    // Without an owner nobody takes the notification: the new harmonics
    // are rendered here, as every other edit is.
    g.SettingsChanged = false;
    g.RenderTable();
  }
  Notify();
}

// With Ctrl the result is that of the random load, which can be false; opening the menu counts as
// done and returns true.
bool ZSignalGeneratorEditor::ShowPresets(uint8_t modifiers) {
  if ((modifiers & sgh::kCtrl) != 0) return presets_.LoadRandomPreset(nullptr);
  ZEditorPresets::ShowPresetsWindow(presets_, *this, nullptr);
  return true;
}

void ZSignalGeneratorEditor::OnPresetsButton(ZControlNotice* notice) {
  const ZControl* sender = sgh::Sender(notice);
  ShowPresets(sender != nullptr ? sender->GetKeyModifiers() : 0);
}

void ZSignalGeneratorEditor::OnRandomizeButton(ZControlNotice*) { presets_.GenerateRandomSettings(); }

// --- sub-windows

template <typename W>
bool ZSignalGeneratorEditor::IsOpen(const W& window) {
  // Both sides must be positive, so a window of 300 x 0 counts as not open, like one that was
  // never laid out.
  const ZSize size = window.CurrentSize();
  return size.cx > 0 && size.cy > 0;
}

// Called once for each window the editor makes to be shown, which leads its changes into the
// common relay.
void ZSignalGeneratorEditor::Watch(ZControl& window) {
  window.Changed.AddListener(this, &ZSignalGeneratorEditor::OnSubWindowEdited);
}

template <typename W>
void ZSignalGeneratorEditor::ToggleKept(std::unique_ptr<W>& window) {
  if (window != nullptr) {
    // Hidden, or never laid out: shown; shown: closed, and kept.
    if (IsOpen(*window) && window->IsVisibleWithParents()) {
      window->OnCloseWindow();
    } else {
      window->ShowWindow();
    }
    return;
  }
  // Reached on first use only. Closing does not reset the pointer, so the window and its listener
  // last until the editor goes.
  window = std::make_unique<W>(*generator_, this);
  Watch(*window);
  window->ShowWindow();
}

void ZSignalGeneratorEditor::ToggleAdvancedSettings(ZControlNotice*) {
  // Must be read before ToggleKept, which fills the pointer; afterwards a new window could not be
  // told from a kept one.
  const bool made = advanced_ == nullptr;
  ToggleKept(advanced_);
  // Its changes come here once each: the window's own relay stands down.
  if (made) advanced_->LeaveRelayToEditor();
}

void ZSignalGeneratorEditor::ToggleHarmonicGenerator(ZControlNotice*) { ToggleKept(harmonicGenerator_); }

void ZSignalGeneratorEditor::ToggleStepSequencer(ZControlNotice*) {
  if (stepSequencer_ != nullptr) {
    // Read before closing, since OnCloseWindow changes what is tested. The old window goes either
    // way: if it was shown the click ends there, if it was hidden a new one is built below.
    const bool shown = IsOpen(*stepSequencer_) && stepSequencer_->IsVisibleWithParents();
    stepSequencer_->OnCloseWindow();
    stepSequencer_.reset();
    if (shown) return;
  }
  stepSequencer_ = CreateStepSequencerWindow(*generator_, *this);
  Watch(*stepSequencer_);
  stepSequencer_->ShowWindow();
}

void ZSignalGeneratorEditor::ToggleCustomShapeEditor(ZControlNotice*) {
  if (customShape_ != nullptr) {
    // The same sequence as for the step sequencer: note whether it was shown, close, delete, and
    // build anew only if it was hidden.
    const bool shown = IsOpen(*customShape_) && customShape_->IsVisibleWithParents();
    customShape_->OnCloseWindow();
    customShape_.reset();
    if (shown) return;
  }
  customShape_ = std::make_unique<ZOscillatorCustomShape>(*this, *generator_);
  Watch(*customShape_);
  customShape_->ShowWindow();
}

void ZSignalGeneratorEditor::DocumentCustomShapeEditor(ZButtonManualNotice* notice) {
  // A separate local window, not customShape_, so a window the user has open is left as it is. It
  // is not watched either, so its changes do not enter the relay.
  ZOscillatorCustomShape window(*this, *generator_);
  sgh::Document(window, notice);
}

void ZSignalGeneratorEditor::DocumentAdvancedSettings(ZButtonManualNotice* notice) {
  ZOscillatorAdvancedSettings window(*generator_, this);
  sgh::Document(window, notice);
}

void ZSignalGeneratorEditor::DocumentHarmonicGenerator(ZButtonManualNotice* notice) {
  ZOscillatorHarmonicGenerator window(*generator_, this);
  sgh::Document(window, notice);
}

void ZSignalGeneratorEditor::DocumentStepSequencer(ZButtonManualNotice* notice) {
  // Held by a local pointer, apart from stepSequencer_, and destroyed on leaving, also by an
  // exception.
  std::unique_ptr<ZStepSequence> window = CreateStepSequencerWindow(*generator_, *this);
  sgh::Document(*window, notice);
}

// --- refresh

void ZSignalGeneratorEditor::UpdateModeDisplay() {
  // Two separate tests instead of one and its negation: a mode that is neither value switches both
  // buttons off, hides both panels and disables Convert.
  const bool normal = generator_->Mode == ZSignalGenerator::kModeNormal;
  const bool harmonics = generator_->Mode == ZSignalGenerator::kModeHarmonics;
  shapeMode_->SetSwitched(normal);
  normalPanel_->SetVisible(normal);
  harmonicsMode_->SetSwitched(harmonics);
  harmonicsPanel_->SetVisible(harmonics);
  convert_->SetEnabled(normal);
}

void ZSignalGeneratorEditor::BuildHarmonicMarks() {
  // The graphs let go of the axis while its labels are cleared and refilled, and get it back once
  // it is complete.
  magnitudesEditor_->XAxis = nullptr;
  phasesEditor_->XAxis = nullptr;
  ZGraphAxis& axis = harmonics_.Axis;
  axis.ClearLabels();
  // The lower bound keeps the division below from dividing by zero: a count of 0 is treated as 1
  // and gives marks at 0 and 1.
  const int32_t n = std::clamp(generator_->Count, kMinHarmonics, kMaxHarmonics);
  // N + 1 labels, both ends included: a count of 4 puts 0 to 4 at 0, 0.25, 0.5, 0.75 and 1.
  for (int32_t i = 0; i <= n; ++i)
    axis.AddLabel(static_cast<double>(i) / n, ZControlContentRef::FromString(FormatInteger(i, 10, 0, u' '), 24));
  magnitudesEditor_->XAxis = &axis;
  phasesEditor_->XAxis = &axis;
  Invalidate();
}

// Touches display only: nothing is committed, and the harmonic marks are not rebuilt, so callers
// that may have changed the count call BuildHarmonicMarks themselves.
void ZSignalGeneratorEditor::RecalcLayout() {
  Invalidate();
  for (ZKnob* knob : {shapeKnob_, customKnob_, stepKnob_, smoothKnob_}) knob->Invalidate();
  countButton_->Invalidate();
  Invalidate();
  UpdateModeDisplay();
}

void ZSignalGeneratorEditor::OnGeneratorNotice(ZSignalGeneratorPayload*) { RecalcLayout(); }

void ZSignalGeneratorEditor::OnEnvelopeNotice(ZEnvelopeDeferredPayload*) { RecalcLayout(); }

void ZSignalGeneratorEditor::OnPresetsChanged(ZPresetManagerPayload*) {
  // A preset may bring another harmonic count, so the axis is renewed before the layout and the
  // change handler run.
  BuildHarmonicMarks();
  RelayoutAndNotify(*this);
}

void ZSignalGeneratorEditor::UpdateVisibleRect() {
  // Panel visibility is settled before the base class does its pass.
  UpdateModeDisplay();
  // The Presets button shows the current preset's name, or the title.
  presets_.UpdateCaption();
  ZControl::UpdateVisibleRect();
  RecalcLayout();
}

// --- the control's operations

void ZSignalGeneratorEditor::ExportHelpInfo(ZDataNode& node) {
  // Works on a copy, so HelpText does not grow with each export. The general text is added only to
  // existing help; the attribute is written even when empty.
  ZString text = HelpText;
  if (!text.IsEmpty()) text.Append(ZFrameworkGlobals::Instance().GetNamedText(ZString("F_SignalGenerator")));
  node.SetAttribute(ZHashedName("info"), ZVariant(text));
}

void ZSignalGeneratorEditor::Unfold() {
  ZControl::Unfold();
  ZSignalGenerator& g = *generator_;
  // Comes before the three assignments, because resetting afterwards would overwrite them.
  // EnvelopeDepth is the custom amount here.
  g.Reset();
  g.Settings.EnvelopeDepth = 0.25;
  g.Settings.StepDepth = 0.25;
  g.Settings.Smoothness = 0.5;
}

void ZSignalGeneratorEditor::AddToManual(ZManualWriter* writer) {
  ZSignalGenerator& g = *generator_;
  // Switches to the harmonics so that RecalcLayout shows the harmonics panel before it is
  // documented. A null writer skips the writing, but the mode is still put back.
  g.ConvertShapeToHarmonics();
  RecalcLayout();
  BuildHarmonicMarks();
  try {
    if (writer != nullptr) writer->WriteSubWindowSection(*harmonicsPanel_, ZString("#"), 1);
  } catch (...) {
    // A failed write must not leave the editor in the harmonics mode, so it is restored before the
    // exception travels on.
    StoreShared(g.Mode, ZSignalGenerator::kModeNormal);
    RecalcLayout();
    throw;
  }
  // Back to the normal mode, uncommitted: the manual shows both panels.
  StoreShared(g.Mode, ZSignalGenerator::kModeNormal);
  RecalcLayout();
}

bool ZSignalGeneratorEditor::SaveState(ZDataNode& node) {
  ZControl::SaveState(node);
  // Skipped only for a window with SaveSubControlState off; the result is true in that case too.
  if (!IsWindow() || SaveSubControlState) {
    ZStoreContext context{ZStoreContext::kSaving, node.ProvideSubItem(ZString("value"))};
    generator_->Store(context);
  }
  return true;
}

void ZSignalGeneratorEditor::LoadState(ZDataNode& node) {
  ZControl::LoadState(node);
  // The mirror of the condition in SaveState. Without it, a state saved without "value" would
  // reset the generator to its defaults.
  if (IsWindow() && !SaveSubControlState) return;
  // A missing "value" loads the defaults; the load commits and renders.
  ZStoreContext context{0, node.ProvideSubItem(ZString("value"))};
  generator_->Store(context);
  // Needs the count just loaded, so it follows Store.
  BuildHarmonicMarks();
  RecalcLayout();
}

bool ZSignalGeneratorEditor::SavePreset(ZDataNode& node, int32_t, ZPluginEditorWindow*, bool silent,
                                        const ZString&) {
  return generator_->SaveToPreset(node, silent);
}

bool ZSignalGeneratorEditor::LoadPreset(ZDataNode& node, ZPluginEditorWindow*) {
  // The result is always true, whatever the node holds. Marks, mode display and layout follow,
  // since the preset replaces the whole generator.
  generator_->LoadFromPreset(node);
  BuildHarmonicMarks();
  RecalcLayout();
  UpdateLayout();
  return true;
}
