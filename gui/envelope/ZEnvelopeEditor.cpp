/*
 * Shows an envelope in a graph view, either in an embedded panel or in a window with Ok and
 * Cancel. Both connect two listeners to the envelope: ZEnvelopeRepaint invalidates the view, and
 * OnEnvelopeChanged passes the change on through the control's own Changed event. The panel can
 * switch envelopes, so SetEnvelope has to detach from the old one before the graph lets go of it.
 * The window keeps one envelope for life and a backup of it, which OnCancel writes back. Edits go
 * directly into the envelope in both cases.
 */
#include "gui/envelope/ZEnvelopeEditor.h"

#include <cmath>

#include "core/ZEvent.h"
#include "gui/ZEditorPresets.h"
#include "gui/ZMessageBox.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/standard/ZButton.h"

namespace envelope_editor {

constexpr int32_t kMajorStep = 20;
constexpr int32_t kNoBackgroundType = 1;
constexpr int32_t kWindowViewSize = 400;
constexpr const char* kViewHelp = "<name>Graph editor</name> lets you edit the envelope graph.";

// Rounds instead of truncating, because 100 * 0.29 is slightly below 29 in floating point and
// would be cut to 28.
int32_t Percent(double v) { return static_cast<int32_t>(std::nearbyint(100.0 * v)); }

// Percent labels of a range; a range without width keeps one label.
void SetPercentAxis(ZGraphAxis& axis, double from, double to) {
  // The widening is decided after rounding, so a range of 0 to 0.004 also counts as empty and
  // becomes 0 to 1 percent.
  const int32_t first = Percent(from), last = Percent(to);
  axis.SetPercentRange(first, last > first ? last : first + 1, kMajorStep);
}

ZGraphEditor* MakeView(ZControl& owner) {
  auto* view = new ZGraphEditor(&owner, ZString("EnvelopeEditorGraph"));
  view->HelpText = ZString(kViewHelp);
  view->ControlType = kNoBackgroundType;
  return view;
}

}  // namespace envelope_editor

void SetEnvelopePresetType(ZPresetManager& presets, ZEnvelopeGraph& graph, ZControl& window) {
  ZEditorPresets::SetType(presets, &graph, "zenvelope", &window, "");
}

// Watching the same envelope again only changes the view and adds no second listener. A null
// envelope stops the watching. The previously watched envelope is still accessed here, so it must
// be alive at the time of the call.
void ZEnvelopeRepaint::Watch(ZEnvelope* envelope, ZControl* view) {
  if (watched_ != nullptr && watched_ != envelope) watched_->ChangedEvent.DisconnectReceiver(this);
  view_ = view;
  if (envelope != nullptr && watched_ != envelope) envelope->ChangedEvent.AddListener(this, &ZEnvelopeRepaint::OnChanged);
  watched_ = envelope;
}

void ZEnvelopeRepaint::OnChanged(ZEnvelopeChangedPayload* payload) {
  (void)payload;
  if (view_ != nullptr) view_->Invalidate();
}

// --- the panel

ZEnvelopeEditor::ZEnvelopeEditor(ZControl* parent, const ZString& name, ZEnvelope* envelope, int32_t minimumViewSize,
                                 int32_t showPresetName)
    : ZControl(parent, name), xAxis_(0.0, 1.0, 1, ZString()), yAxis_(0.0, 1.0, 1, ZString()) {
  using namespace envelope_editor;
  ControlType = kDisplayType;
  SetPercentAxis(xAxis_, envelope != nullptr ? envelope->MinX : 0.0, envelope != nullptr ? envelope->MaxX : 1.0);
  SetPercentAxis(yAxis_, envelope != nullptr ? envelope->MinY : 0.0, envelope != nullptr ? envelope->MaxY : 1.0);
  view_ = MakeView(*this);
  if (minimumViewSize > 0) view_->MinimalClientSize = ZSize{minimumViewSize, minimumViewSize};
  if (envelope != nullptr) {
    view_->XAxis = &xAxis_;
    view_->LeftAxis = &yAxis_;
  }
  SetMainControl(view_);
  // Done before AddGraph, so the graph already has an envelope, outside or own, when the view
  // receives it.
  SetEnvelope(envelope);
  view_->AddGraph(&graph_, 1);
  graph_.PreviewControl = view_;
  SetEnvelopePresetType(presets_, graph_, *this);
  ZEditorPresets::AddCaptionButtons(presets_, *this, showPresetName, false, true, true);
}

ZEnvelopeEditor::~ZEnvelopeEditor() {
  // forwarded_ is only set for an outside envelope, which must therefore outlive the panel or be
  // replaced through SetEnvelope first.
  if (forwarded_ != nullptr) forwarded_->ChangedEvent.DisconnectReceiver(this);
}

void ZEnvelopeEditor::SetEnvelope(ZEnvelope* envelope) {
  // Null never counts as the same envelope, so each call with null goes on to create a new own
  // one.
  if (envelope != nullptr && envelope == graph_.Envelope()) return;
  // The old envelope keeps no listener of this panel or its view.
  if (forwarded_ != nullptr) forwarded_->ChangedEvent.DisconnectReceiver(this);
  forwarded_ = nullptr;
  // Off the old envelope while it still lives: the graph may delete its own.
  repaint_.Watch(nullptr, view_);
  if (envelope != nullptr) {
    graph_.SetEnvelope(envelope, false);
  } else {
    graph_.CreateOwnEnvelope();
  }
  SetEnabled(envelope != nullptr);
  // The own envelope is watched for repainting too, but it is not forwarded: Changed fires for
  // outside envelopes only.
  repaint_.Watch(graph_.Envelope(), view_);
  if (envelope != nullptr) {
    envelope->ChangedEvent.AddListener(this, &ZEnvelopeEditor::OnEnvelopeChanged);
    forwarded_ = envelope;
  }
}

void ZEnvelopeEditor::OnEnvelopeChanged(ZEnvelopeChangedPayload* payload) {
  // A change without a payload is reported with index 0.
  ZControlNotice notice{nullptr, this, payload != nullptr ? payload->index : 0};
  Changed.ExecuteImmediately(&notice);
}

// --- the window

ZEnvelopeEditorWindow::ZEnvelopeEditorWindow(ZControl& owner, const ZString& name, const ZString& caption,
                                             ZEnvelope& envelope)
    : ZControl(ZMessageBox::RootOf(&owner), name), xAxis_(0.0, 1.0, 1, ZString()), yAxis_(0.0, 1.0, 1, ZString()) {
  using namespace envelope_editor;
  CreateWindow(&owner, caption, 0, {0, 0}, {0, 0}, false);
  SetPercentAxis(xAxis_, envelope.MinX, envelope.MaxX);
  SetPercentAxis(yAxis_, envelope.MinY, envelope.MaxY);
  positionGraph_.alphaFactor = 0.5f;
  graphPointer_ = &graph_;
  // Must come before BuildContents, which dereferences the graph's envelope without a test.
  graph_.SetEnvelope(&envelope, false);
  BuildContents();
}

ZEnvelopeEditorWindow::~ZEnvelopeEditorWindow() {
  // The envelope belongs to the caller and is accessed here, so it has to outlive the window.
  if (ZEnvelope* e = graph_.Envelope()) e->ChangedEvent.DisconnectReceiver(this);
}

void ZEnvelopeEditorWindow::BuildContents() {
  using namespace envelope_editor;
  SaveSubControlState = false;
  SetCaptionType(2);
  CaptionButtonFlags |= kHelpButton;
  ZEnvelope& envelope = *graph_.Envelope();
  // Copied before the view exists, so no edit made in this window can get into the backup. Calling
  // BuildContents again would replace the copy with the current state and connect the listener a
  // second time.
  backup_.Assign(envelope);
  envelope.ChangedEvent.AddListener(this, &ZEnvelopeEditorWindow::OnEnvelopeChanged);
  view_ = MakeView(*this);
  view_->AddGraph(&graph_, 1);
  view_->MinimalClientSize = ZSize{kWindowViewSize, kWindowViewSize};
  // The view is given pointers to the window's own axis members.
  view_->XAxis = &xAxis_;
  view_->LeftAxis = &yAxis_;
  SetMainControl(view_);
  graph_.PreviewControl = view_;
  repaint_.Watch(&envelope, view_);
  ZButton* cancel = AddOkCancelButtons(false);
  if (cancel != nullptr) cancel->ClickEvent.AddListener(this, &ZEnvelopeEditorWindow::OnCancel);
  SetEnvelopePresetType(presets_, graph_, *this);
  ZEditorPresets::AddCaptionButtons(presets_, *this, 1, false, true, true);
  ZEditorPresets::AddClipboardButtons(presets_, *this);
}

void ZEnvelopeEditorWindow::OnEnvelopeChanged(ZEnvelopeChangedPayload* payload) {
  ZControlNotice notice{nullptr, this, payload != nullptr ? payload->index : 0};
  Changed.ExecuteImmediately(&notice);
}

void ZEnvelopeEditorWindow::OnCancel(ZControlNotice* notice) {
  (void)notice;
  ZEnvelope* e = graph_.Envelope();
  if (e == nullptr) return;
  {
    // Held exclusively, so that other holders of the lock do not meet half-restored points.
    ZLockGuard hold(e->Lock, true, 1);
    // Points and ranges; the envelope keeps its own lock and events.
    e->Assign(backup_);
    e->Changed();
    e->StepChangeCounter();
  }
  // Sent outside the block above, when the lock is already released, and queued, so the receivers
  // do not run inside this click handler.
  ZControlNotice changed{nullptr, this};
  Changed.ExecuteDeferred(&ZGlobalPendingEvents(), &changed);
}
