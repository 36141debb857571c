#include "gui/widgets/ZMeters.h"

#include <algorithm>
#include <cmath>

#include "dsp/pitch/ZPitchTracker.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZLayout.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/widgets/ZTimeGraphSourcePanel.h"
#include "plugin/ZAudioPlugin.h"
#include "settings/ZStoreArrays.h"
#include "settings/ZStoreValues.h"

namespace {

bool IsEmptyNode(const ZDataNode& node) { return node.Attributes().Count() == 0 && node.SubItems().Count() == 0; }

// An item's settings in the sub-node named by its name and the suffix:
// saving removes the sub-node again when it stayed empty; loading visits
// only a sub-node that exists, and an item without one reads an empty node,
// so that every key falls back to its default.
void StoreItem(const ZStoreContext& context, ZTimeGraphItem& item, const char* suffix) {
  ZString name = item.Name();
  name.Append(ZString(suffix));
  if (context.IsSaving()) {
    ZDataNode* sub = context.node->ProvideSubItem(name);
    item.Store(context.Nested(sub));
    if (IsEmptyNode(*sub)) sub->RemoveAndDelete();
    return;
  }
  ZDataNode* sub = context.node->FindSubItem(name);
  if (sub != nullptr) {
    item.Store(context.Nested(sub));
  } else {
    ZDataNode empty(name);
    item.Store(context.Nested(&empty));
  }
}

// The tracker's block size for a rate: the power of two nearest to
// 0.0853333333 x rate (about 85 ms of audio).
int32_t TrackerSize(double rate) {
  const double n = std::nearbyint(0.0853333333 * rate);
  if (n < 3) return n < 1 ? 1 : static_cast<int32_t>(n);
  double b = 4;
  while (b < n) b *= 2;
  return static_cast<int32_t>(std::fabs(b - n) < std::fabs(b / 2 - n) ? b : b / 2);
}

}  // namespace

class ZMeters::MeterLock {
 public:
  explicit MeterLock(ZAudioPlugin* plugin) : plugin_(plugin) {
    if (plugin_ != nullptr) plugin_->LockMeters();
  }
  ~MeterLock() {
    if (plugin_ != nullptr) plugin_->UnlockMeters();
  }
  MeterLock(const MeterLock&) = delete;
  MeterLock& operator=(const MeterLock&) = delete;

 private:
  ZAudioPlugin* plugin_;
};

const ZMeters::ScaleRange ZMeters::kScaleRanges[kScales] = {
    {nullptr, 0.0, 1.0},
    {&FormatPercentValue, 0.0, 1.0},
    {&FormatPercentValue, -1.0, 1.0},
    {&FormatSquaredDecibels, 0.0, 1.0},
    {&FormatSignedDecibels, -48.0, 48.0},
    {&FormatSignedDecibels, -80.0, 0.0},
    {&FormatSignedDecibels, -40.0, 0.0},
    {&FormatLoudnessUnits, -18.0, 9.0},
    {&FormatLoudnessUnits, -36.0, 18.0},
    {&FormatLoudnessUnits, -54.0, 27.0},
};

ZMeters::ZMeters() {
  SetStatic(true);
  for (int32_t i = 0; i < kGuides; ++i) guideGraphs_[i] = std::make_unique<ZMetersGuideGraph>(&guides_[i]);
}

ZMeters::~ZMeters() {
  // The guide graphs go first, last to first, each out of its editor.
  for (int32_t i = kGuides - 1; i >= 0; --i) guideGraphs_[i].reset();
  // The held settings node goes first; then the curves, readouts and
  // meters, while the pitch tracker they may have been fed beside still
  // stands; the tracker last of what these meters own.
  held_.node.Clear();
  held_.held = false;
  DeleteItems();
  pitchTracker_.reset();
}

bool ZMeters::IsLive() const {
  return LoadShared(guiBuilt_) && !LoadShared(paused_) && LoadShared(enabled_) &&
         (LoadShared(shown_) || LoadShared(externalView_));
}

bool ZMeters::NeedsFeed(const ZTimeGraphSource& readout) const {
  return IsLive() && !(LoadShared(mode_) && LoadShared(hasEditor_)) && readout.IsEnabled();
}

bool ZMeters::NeedsProcessing(const ZTimeGraphCurve& curve) const {
  if (!IsLive()) return false;
  if (LoadShared(processHiddenGraphs_)) return true;
  if (!LoadShared(mode_) && LoadShared(hasEditor_)) return false;
  return curve.IsEnabled() && curve.IsVisible();
}

void ZMeters::SetSecondsPerPixel(double seconds) {
  // A stored value that is not finite, not above 0 or beyond any display
  // would make a block length of nothing or of everything: such a value
  // keeps the default.
  const bool sane = std::isfinite(seconds) && seconds > 0 && seconds <= kMaximumSecondsPerPixel;
  secondsPerPixel_ = sane ? seconds : kDefaultSecondsPerPixel;
  ApplySamplesPerPixel();
}

void ZMeters::ApplySamplesPerPixel() {
  // Clamped before the conversion: a large product does not overflow int32.
  const double samples = std::nearbyint(secondsPerPixel_ * rate_);
  const double clamped = samples < 1 ? 1 : samples > 2147483647.0 ? 2147483647.0 : samples;
  SetBlockLength(static_cast<int32_t>(clamped));
}

void ZMeters::SetTimeOptions(uint8_t options) {
  timeOptions_ = options;
  if ((options & kDetectTimeOption) != 0 && pitchTracker_ == nullptr) pitchTracker_ = std::make_unique<ZPitchTracker>();
}

void ZMeters::SetWidth(int32_t channels, double sampleRate) {
  const int32_t rest = channels - channelLimit_;
  firstChannel_ = firstChannel_ > rest ? rest : firstChannel_;
  firstChannel_ = firstChannel_ < 0 ? 0 : firstChannel_;
  ZTimeGraph::SetWidth(channels < channelLimit_ ? channels : channelLimit_, sampleRate);
  rate_ = sampleRate;
  ApplySamplesPerPixel();
}

void ZMeters::Update() {
  if (rate_ >= 1) {
    const MeterLock lock(lockOwner_);
    // Each meter's set-up holds its busy flag while it resizes: the audio
    // thread skips that meter meanwhile.
    for (int32_t i = 0; i < MeterCount(); ++i) MeterAt(i)->Setup(ChannelCount(), rate_);
    for (int32_t i = 0; i < ReadoutCount(); ++i) ReadoutAt(i)->SetChannelCount(ChannelCount());
  }
  ConfigurePitchTracker();
  RepaintEditors();
}

void ZMeters::SetChannels(int32_t count, double rate) {
  SetWidth(count, rate);
  Update();
  for (int32_t i = 0; i < ReadoutCount(); ++i) ReadoutAt(i)->UpdateLayout();
}

void ZMeters::ConfigurePitchTracker() {
  if ((timeOptions_ & kDetectTimeOption) == 0 || pitchTracker_ == nullptr) return;
  ZPitchTracker& tracker = *pitchTracker_;
  tracker.averagingTime = 0.001;
  tracker.speed = 0.75;
  tracker.minFrequency = 20.0;
  if (rate_ < 1) return;
  const int32_t size = TrackerSize(rate_);
  if (size != tracker.Size() || std::fabs(tracker.Overlap() - 0.8) >= 1e-10 || tracker.Rate() != rate_)
    tracker.Setup(0.8, rate_, size);
}

void ZMeters::Reset() {
  const MeterLock lock(lockOwner_);
  for (int32_t i = 0; i < MeterCount(); ++i) MeterAt(i)->Reset();
  RepaintEditors();
}

ZControl* ZMeters::NormalView() const {
  if (parent_ != nullptr && parent_->normalView_ != nullptr) return parent_->normalView_;
  return normalView_;
}

void ZMeters::SetNormalView(ZControl* view) {
  normalView_ = view;
  for (int32_t i = 0; i < ReadoutCount(); ++i) CreatePanel(*ReadoutAt(i));
}

void ZMeters::AddReadout(ZTimeGraphSource* readout) {
  ZTimeGraph::AddReadout(readout);
  CreatePanel(*readout);
}

// The panel and, after it, an empty control of no size in the view's last
// layout (the owner's view keeps its spacing that way).
void ZMeters::CreatePanel(ZTimeGraphSource& readout) {
  ZControl* view = NormalView();
  if (view == nullptr) return;
  auto* companion = dynamic_cast<ZTimeGraphSourcePanel*>(readout.Companion());
  if (companion != nullptr && companion->Panel() != nullptr) return;
  if (companion == nullptr) {
    auto made = std::make_unique<ZTimeGraphSourcePanel>(*this, readout);
    companion = made.get();
    readout.SetCompanion(std::move(made));
  }
  ZControl* panel = companion->CreateControl(view);
  if (view->Layouts().empty()) return;
  ZLayout* last = view->Layouts().back();
  last->AddControl(*panel);
  auto* spacer = new ZControl(view, ZString("IDNotDefined"));
  spacer->ControlType = 0;
  spacer->LayoutRatioX = 0;
  spacer->LayoutRatioY = 0;
  last->AddControl(*spacer);
}

void ZMeters::SetTimeGraphEditor(ZControl* editor) {
  auto* view = dynamic_cast<ZGraphView*>(editor);
  auto moveInto = [view](ZGraph& graph) {
    if (graph.view == view) return;
    if (graph.view != nullptr) graph.view->RemoveGraph(&graph);
    if (view != nullptr) view->AddGraph(&graph, 0);
  };
  // Painted last to first: the position bar beneath the guides.
  for (auto& guide : guideGraphs_) moveInto(*guide);
  moveInto(positionGraph_);
  StoreShared(hasEditor_, editor != nullptr);
  timeGraphEditor_ = editor;
}

void ZMeters::SetScales(int32_t left, int32_t right) {
  leftScale_.scale = left > 0 && left < kScales ? left : 0;
  rightScale_.scale = right > 0 && right < kScales ? right : 0;
}

void ZMeters::SetSwitchPanel(ZControl* panel, ZControl* disabledView, ZControl* modeView) {
  switchPanel_ = panel;
  disabledView_ = disabledView;
  modeView_ = modeView;
}

// The view alone shown among the switch panel's children: through the
// layout that holds it, which lays the panel out again.
void ZMeters::ShowView(ZControl* view) {
  for (ZLayout* layout : switchPanel_->Layouts()) {
    const auto& children = layout->Children();
    if (view != nullptr && std::find(children.begin(), children.end(), view) != children.end()) {
      layout->ShowOnly(view, true);
      return;
    }
  }
  for (ZControl* other : {disabledView_, normalView_, modeView_})
    if (other != nullptr) other->SetVisible(other == view);
}

void ZMeters::UpdateControls() {
  const bool enabled = IsEnabled();
  const bool mode = IsMode();
  const bool editor = timeGraphEditor_ != nullptr;
  if (switchPanel_ != nullptr) {
    // Where the panel switches its views, those that hold the meters' own
    // controls follow Enabled and the panel stays enabled: only the
    // disabled view shows while the meters are off, and a disabled panel
    // would dim what it says as it dims a control.
    switchPanel_->SetEnabled(enabled || editor);
    if (editor)
      for (ZControl* view : {normalView_, modeView_})
        if (view != nullptr) view->SetEnabled(enabled);
    if (editor) {
      if (enabled && mode && !ProcessesHiddenGraphs() && historyChannel_ > 0 && rate_ >= 1) {
        const MeterLock lock(lockOwner_);
        for (int32_t i = 0; i < MeterCount(); ++i) MeterAt(i)->Setup(historyChannel_, rate_);
      }
      ShowView(!enabled ? disabledView_ : mode ? modeView_ : normalView_);
    }
  }
  for (ZControl* control : enableControls_)
    if (control != nullptr) control->SetEnabled(enabled);
  if (editor)
    for (ZControl* control : modeControls_) control->SetEnabled(enabled && mode);
  ZControl* normal = NormalView();
  if (normal != nullptr) {
    ZControl* window = normal->Window();
    if (window != nullptr && window->LayoutActive) window->PerformLayout();
  }
  RepaintEditors();
}

// Each side with a scale gets its labels, axis, range and formatter; a
// side without one keeps what it has.
void ZMeters::ApplyScales() {
  auto* graphEditor = dynamic_cast<ZGraphEditor*>(timeGraphEditor_);
  if (graphEditor == nullptr) return;
  if (leftScale_.scale != 0) {
    const ScaleRange& row = kScaleRanges[leftScale_.scale];
    graphEditor->ViewFlags |= ZGraphEditor::kLeftLabels;
    graphEditor->LeftAxis = &leftScale_;
    graphEditor->YMin = row.min;
    graphEditor->YMax = row.max;
    graphEditor->SetLeftFormatter(row.formatter);
  } else {
    graphEditor->ViewFlags &= static_cast<uint8_t>(~ZGraphEditor::kLeftLabels);
  }
  if (rightScale_.scale != 0) {
    const ScaleRange& row = kScaleRanges[rightScale_.scale];
    graphEditor->ViewFlags |= ZGraphEditor::kRightLabels;
    graphEditor->RightAxis = &rightScale_;
    graphEditor->RightMin = row.min;
    graphEditor->RightMax = row.max;
    graphEditor->SetRightFormatter(row.formatter);
  } else {
    graphEditor->ViewFlags &= static_cast<uint8_t>(~ZGraphEditor::kRightLabels);
  }
  graphEditor->RecalcLayout();
}

void ZMeters::RepaintEditors() {
  for (ZControl* editor : repaint_)
    if (editor != nullptr) editor->Invalidate();
}

void ZMeters::UpdateDisplay() {
  if (rate_ < 1) return;
  if (timeGraphEditor_ != nullptr) {
    StoreShared(shown_, timeGraphEditor_->IsDisplayed());
  }
  // The write column of a static graph; a scrolling one writes at the
  // right edge, which needs no mark.
  const bool wasShown = positionGraph_.IsVisible();
  positionGraph_.SetVisible(IsStatic());
  positionGraph_.Column = Cursor();
  if (wasShown != positionGraph_.IsVisible() && timeGraphEditor_ != nullptr) timeGraphEditor_->Invalidate();
  if (!IsLive()) return;
  const bool editor = timeGraphEditor_ != nullptr;
  if (!editor || IsMode())
    for (int32_t i = 0; i < CurveCount(); ++i) CurveAt(i)->UpdateDisplay();
  if (!(editor && IsMode()))
    for (int32_t i = 0; i < ReadoutCount(); ++i) ReadoutAt(i)->UpdateTexts();
  RepaintEditors();
}

void ZMeters::ApplySettings() {
  if (IsGuiBuilt() && held_.held) {
    // What was loaded before the GUI existed takes effect once it does.
    held_.held = false;
    Store({0, &held_.node});
  }
  UpdateControls();
  ApplyScales();
  ApplySamplesPerPixel();
  if (!IsGuiBuilt()) return;
  for (int32_t i = 0; i < ReadoutCount(); ++i) ReadoutAt(i)->UpdateAppearance();
  for (int32_t i = 0; i < CurveCount(); ++i) CurveAt(i)->UpdateAppearance();
  ZControl* normal = NormalView();
  if (normal != nullptr) {
    normal->MarkLayoutDirty();
    ZControl* window = normal->Window();
    if (window != nullptr && window->LayoutActive) window->PerformLayout();
  }
}

void ZMeters::Store(const ZStoreContext& context) {
  if (!IsGuiBuilt()) {
    // Settings that arrive before the GUI are held whole and handed back
    // as they came, so that a save in between loses nothing.
    held_.Store(context);
    return;
  }
  double seconds = secondsPerPixel_;
  StoreDouble(context, ZHashedName("SecondsPerPixel"), seconds, kDefaultSecondsPerPixel);
  if ((timeOptions_ & kDetectTimeOption) != 0)
    StoreBool(context, ZHashedName("DetectSecondsPerPixel"), detectSecondsPerPixel_, false);
  if ((timeOptions_ & kTempoSyncOption) != 0)
    StoreInt(context, ZHashedName("TempoSyncValue"), tempoSyncValue_, 0);
  bool mode = IsMode();
  if (timeGraphEditor_ != nullptr && (storeOptions_ & kStoreModeOption) != 0)
    StoreBool(context, ZHashedName("Mode"), mode, false);
  bool enabled = IsEnabled();
  StoreBool(context, ZHashedName("Enabled"), enabled, true);
  bool isStatic = IsStatic();
  if ((optionFlags_ & kStaticOption) != 0) StoreBool(context, ZHashedName("TimeGraphStatic"), isStatic, true);
  bool hidden = ProcessesHiddenGraphs();
  StoreBool(context, ZHashedName("ProcessHiddenGraphs"), hidden, false);
  StoreDoubleArray(context, guides_, 4, "Guide", 0, 1.0);
  if (!context.IsSaving()) {
    SetSecondsPerPixel(seconds);
    SetMode(mode);
    SetEnabled(enabled);
    SetStatic(isStatic);
    SetProcessHiddenGraphs(hidden);
  }
  for (int32_t i = 0; i < ReadoutCount(); ++i) StoreItem(context, *ReadoutAt(i), "M");
  for (int32_t i = 0; i < CurveCount(); ++i) StoreItem(context, *CurveAt(i), "T");
}
