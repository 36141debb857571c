// The envelope menu's handlers that act at once: the envelope's global
// options, the per-point options and the point operations (distribute,
// randomize, mirror).
#include <algorithm>
#include <iterator>
#include <memory>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "gui/controls/ZCheckBox.h"
#include "gui/ZMessageBox.h"
#include "gui/envelope/ZEnvelopeGraphMenu.h"
#include "gui/envelope/ZGraphExpressionWindow.h"
#include "gui/envelope/ZSampleLevelAnalyzer.h"
#include "gui/envelope/ZStepSequence.h"
#include "gui/graphedit/ZEnvelopeGraph.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/standard/ZSelector.h"
#include "gui/widgets/ZMenu.h"
#include "settings/ZSettingsTree.h"

namespace envelope_point_operations {

// A missing box reads as off, and any nonzero check state as on.
bool On(const ZCheckBox* box) { return box != nullptr && box->CheckState() != 0; }
bool On(const ZCaptionButton* button) { return button != nullptr && button->Pressed; }

// Changes one flag and keeps the others. The operators work on int, hence the cast back to a byte:
// clearing bit 4 in flags 5 leaves 1.
void SetFlag(ZEnvelopePoint& p, uint8_t bit, bool on) {
  p.Flags = static_cast<uint8_t>(on ? p.Flags | bit : p.Flags & ~bit);
}

// Item flags of the grid entries: enabled with a check box.
void Describe(ZMenuItem& item, bool checked) {
  item.Header.Enabled = true;
  item.Header.HasCheckBox = true;
  item.Header.Check = checked ? 1 : 0;
}

}  // namespace envelope_point_operations

// Runs an edit under the envelope's lock and notifies after the guard is gone. A plain return
// inside the edit leaves only the lambda, so the notification still follows, whereas an exception
// skips it. Without an envelope the guard gets a null lock and the edit still runs, so each edit
// has to check for that itself.
template <typename Edit>
void ZEnvelopeGraphMenu::EditPoints(const char* context, Edit&& edit, bool afterEdit) {
  ZEnvelope* envelope = graph_->Envelope();
  try {
    ZLockGuard hold(envelope != nullptr ? envelope->Lock : nullptr, true, 1);
    edit();
  } catch (const ZException&) {
    return;
  } catch (...) {
    ZReportSystemException(context);
    return;
  }
  // A new order of the points: the list and the options follow first.
  if (afterEdit) OnGlobalChange(nullptr);
  NotifyAndRepaint(context);
}

// Suits edits that treat the listed points independently and do not move them in X, because
// nothing is sorted here. An empty list writes nothing but still notifies.
template <typename Write>
void ZEnvelopeGraphMenu::WritePoints(const char* context, Write&& write) {
  EditPoints(context, [&] {
    for (ZEnvelopePoint* p : *points_) write(*p);
  });
}

// Copies the option boxes to the envelope, then hands the point list to CollectAffectedPoints. It
// is also called with a null notice after preset loads and X mirroring, so it must not depend on
// the sender.
void ZEnvelopeGraphMenu::OnGlobalChange(ZControlNotice* notice) {
  using namespace envelope_point_operations;
  (void)notice;
  if (envelope_ == nullptr) return;
  envelope_->DrawingMode = On(DrawingModeCheck) ? 1 : 0;
  // Without its box, a snap setting keeps the envelope's value instead of being switched off.
  if (SnapXCheck != nullptr) envelope_->SnapToGridX = On(SnapXCheck);
  if (SnapYCheck != nullptr) envelope_->SnapToGridY = On(SnapYCheck);
  try {
    view_->Invalidate();
    graph_->CollectAffectedPoints(*points_);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZEnvelopeGraphMenu::OnGlobalChange");
  }
}

void ZEnvelopeGraphMenu::OnPresetsLoaded(ZPresetManagerPayload* payload) {
  (void)payload;
  OnGlobalChange(nullptr);
}

// Writes the box's state to all listed points, so a mixed selection becomes uniform. lockedCount_
// keeps the number taken while the menu was built.
void ZEnvelopeGraphMenu::OnLockChange(ZControlNotice* notice) {
  (void)notice;
  const bool on = envelope_point_operations::On(LockedCheck);
  WritePoints("ZEnvelopeGraphMenu::OnLockChange",
              [on](ZEnvelopePoint& p) { envelope_point_operations::SetFlag(p, ZEnvelopePoint::kLocked, on); });
}

void ZEnvelopeGraphMenu::OnCurvatureChange(ZControlNotice* notice) {
  (void)notice;
  if (CurvatureSelector == nullptr) return;
  // An index outside the list, such as -1, is brought to the nearest valid type before it reaches
  // the points.
  const int32_t type = std::clamp(CurvatureSelector->Selected(), 0, kCurvatureTypeCount - 1);
  WritePoints("ZEnvelopeGraphMenu::OnCurvatureChange", [type](ZEnvelopePoint& p) { p.Type = type; });
}

// Zeroes c and cx but leaves Type alone, so the selected curvature type survives the clearing.
void ZEnvelopeGraphMenu::OnClearCurvature(ZControlNotice* notice) {
  (void)notice;
  WritePoints("ZEnvelopeGraphMenu::OnClearCurvature", [](ZEnvelopePoint& p) { p.c = p.cx = 0.0; });
}

void ZEnvelopeGraphMenu::OnIntegralCurvature(ZControlNotice* notice) {
  (void)notice;
  const bool on = envelope_point_operations::On(IntegralCurvatureButton);
  WritePoints("ZEnvelopeGraphMenu::OnIntegralCurvature",
              [on](ZEnvelopePoint& p) { envelope_point_operations::SetFlag(p, ZEnvelopePoint::kWholeRepeats, on); });
}

void ZEnvelopeGraphMenu::OnLockSidesChange(ZControlNotice* notice) {
  (void)notice;
  const bool on = envelope_point_operations::On(LockSidesButton);
  WritePoints("ZEnvelopeGraphMenu::OnLockSidesChange", [on](ZEnvelopePoint& p) {
    envelope_point_operations::SetFlag(p, ZEnvelopePoint::kSymmetricSmoothing, on);
  });
}

void ZEnvelopeGraphMenu::OnProportionalChange(ZControlNotice* notice) {
  (void)notice;
  const bool on = envelope_point_operations::On(ProportionalButton);
  WritePoints("ZEnvelopeGraphMenu::OnProportionalChange",
              [on](ZEnvelopePoint& p) { envelope_point_operations::SetFlag(p, ZEnvelopePoint::kCenteredZone, on); });
}

// Replaces the whole SmoothingType with 1 or 0, both of which BuildPanels reads back correctly
// through its low-byte test.
void ZEnvelopeGraphMenu::OnSmoothnessCheckChange(ZControlNotice* notice) {
  (void)notice;
  const int32_t type = envelope_point_operations::On(FasterSmoothingButton) ? 1 : 0;
  WritePoints("ZEnvelopeGraphMenu::OnSmoothnessCheckChange", [type](ZEnvelopePoint& p) { p.SmoothingType = type; });
}

// Both lengths go to zero, while the smoothing flags and SmoothingType keep their values for later
// use.
void ZEnvelopeGraphMenu::OnClearSmoothing(ZControlNotice* notice) {
  (void)notice;
  WritePoints("ZEnvelopeGraphMenu::OnClearSmoothing", [](ZEnvelopePoint& p) { p.SmoothX1 = p.SmoothX2 = 0.0; });
}

// The first and last listed points stay and the ones between are spaced evenly. Five points from
// 0.2 to 1.0 give d = 0.25, so the second lands at 1 * 0.8 * 0.25 + 0.2 = 0.4 and the third at
// 0.6.
void ZEnvelopeGraphMenu::OnDistribute(ZControlNotice* notice) {
  (void)notice;
  EditPoints("ZEnvelopeGraphMenu::OnDistribute", [this] {
    const size_t n = points_->size();
    if (n >= 3) {
      const double x0 = points_->front()->x, x1 = points_->back()->x;
      const double d = 1.0 / static_cast<double>(n - 1);
      for (size_t i = 1; i + 1 < n; ++i) (*points_)[i]->x = static_cast<double>(i) * (x1 - x0) * d + x0;
    }
    // Listed points may have moved past unlisted ones, so the envelope has to be put back in
    // order.
    if (graph_->Envelope() != nullptr) graph_->Envelope()->SortPoints();
  });
}

// Walks the envelope itself rather than the menu's list, so points that are not listed move too.
// Points fixed in Y are skipped.
void ZEnvelopeGraphMenu::OnRandomize(ZControlNotice* notice) {
  (void)notice;
  EditPoints("ZEnvelopeGraphMenu::OnRandomize", [this] {
    ZEnvelope* e = graph_->Envelope();
    if (e == nullptr) return;
    // A tenth of the Y range is the largest shift either way: a range of 0 to 1 moves a point by
    // at most 0.1.
    const double spread = (e->MaxY - e->MinY) * 0.1;
    for (int32_t i = 0; i < e->Count(); ++i) {
      ZEnvelopePoint& p = e->Point(i);
      if (p.HasAny(ZEnvelopePoint::kFixedY)) continue;
      uint32_t r = ZRandomState::Draw();
      // Folding the largest draw to 0 keeps the factor below 1. The scale is 2 / 4294967295, so u
      // runs from -1 for 0 to just under 1.
      if (r == 4294967295u) r = 0;
      const double u = r * 4.656612874161595e-10 - 1.0;
      p.y = u * spread + p.y;
    }
    e->SortPoints();
    e->Changed();
  });
}

// Mirrors the listed points within the envelope's X range: between 0 and 1, a point at 0.3 goes to
// 0.7. Points fixed in X stay where they are.
void ZEnvelopeGraphMenu::OnInvertX(ZControlNotice* notice) {
  (void)notice;
  EditPoints(
      "ZEnvelopeGraphMenu::OnInvertX",
      [this] {
        ZEnvelope* e = graph_->Envelope();
        if (e == nullptr) return;
        for (ZEnvelopePoint* p : *points_)
          if (!p->HasAny(ZEnvelopePoint::kFixedX)) p->x = e->MaxX - p->x + e->MinX;
        // Fixed ends cannot trade places in X, so they trade Y values instead. Ends at 0.2 and 0.9
        // become 0.9 and 0.2, which completes the mirrored shape.
        if (points_->size() >= 2 && points_->front()->HasAny(ZEnvelopePoint::kFixedX) &&
            points_->back()->HasAny(ZEnvelopePoint::kFixedX))
          std::swap(points_->front()->y, points_->back()->y);
        // Mirroring reverses the order of the points. The true passed at the end makes EditPoints
        // refresh the list through OnGlobalChange before anyone is notified.
        e->SortPoints();
        e->Changed();
      },
      true);
}

// Mirrors around the middle of the Y range: from -1 to 1, a value of 0.25 becomes -0.25. X is
// untouched, so no sorting is needed.
void ZEnvelopeGraphMenu::OnInvertY(ZControlNotice* notice) {
  (void)notice;
  EditPoints("ZEnvelopeGraphMenu::OnInvertY", [this] {
    ZEnvelope* e = graph_->Envelope();
    if (e == nullptr) return;
    for (ZEnvelopePoint* p : *points_)
      if (!p->HasAny(ZEnvelopePoint::kFixedY)) p->y = e->MaxY - p->y + e->MinY;
  });
}

// --- grid divisions

void ZEnvelopeGraphMenu::FillGridMenu(ZMenu& menu, int32_t axis) const {
  using namespace envelope_point_operations;
  // Without an envelope the value is 0, so "Disable" is the checked entry.
  const int32_t current = envelope_ == nullptr ? 0 : axis == 0 ? envelope_->OverrideUnitsX : envelope_->OverrideUnitsY;
  auto disable = std::make_unique<ZMenuItem>(ZString("Disable"), -1, 0, false);
  Describe(*disable, current == 0);
  menu.ZMenuListBox::AddItem(std::move(disable));
  // Each entry's identifier is the division itself, so ApplyGridChoice can store the chosen number
  // without a lookup.
  for (int32_t d = kFirstDivision; d <= kLastDivision; ++d) {
    auto item = std::make_unique<ZMenuItem>(FormatInteger(d, 10, 0, u' '), -1, d, false);
    Describe(*item, current == d);
    menu.ZMenuListBox::AddItem(std::move(item));
  }
}

// A negative choice changes nothing, while 0 turns the override off. Values 1 and 2 are below the
// first division and are stored as 0 too, and 5 is stored as 5.
void ZEnvelopeGraphMenu::ApplyGridChoice(int32_t axis, int64_t chosen) {
  if (chosen < 0 || envelope_ == nullptr) return;
  const int32_t value = chosen >= kFirstDivision ? static_cast<int32_t>(chosen) : 0;
  (axis == 0 ? envelope_->OverrideUnitsX : envelope_->OverrideUnitsY) = value;
  // The marks are updated from the new divisions before the repaint is requested.
  graph_->UpdateUnitMarks(*view_);
  view_->Invalidate();
}

void ZEnvelopeGraphMenu::OnSnapGridButton(ZControlNotice* notice) {
  const int32_t axis = notice != nullptr && notice->control != nullptr && notice->control->Name() == ZString("SnapX") ? 0 : 1;
  try {
    ZMenu menu(*this, ZString());
    FillGridMenu(menu, axis);
    // A menu closed without a choice must give -1, because 0 is the identifier of "Disable" and
    // would switch the divisions off.
    const int64_t chosen = menu.ShowModal() == 1 ? menu.ResultId : -1;
    ApplyGridChoice(axis, chosen);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZEnvelopeGraphMenu::OnSnapGridButton");
  }
}

// --- the tools' openers

void ZEnvelopeGraphMenu::OnStepSequencer(ZControlNotice* notice) {
  (void)notice;
  ZEnvelope* e = graph_->Envelope();
  if (e == nullptr) return;
  try {
    // A negative count means the graph has no steps yet, so it gets eight, and the whole value
    // array is filled with the envelope's default, rounded to float precision. Existing steps are
    // kept and shown again.
    if (graph_->StepCount < 0) {
      graph_->StepCount = 8;
      std::fill(std::begin(graph_->StepValues), std::end(graph_->StepValues),
                static_cast<double>(static_cast<float>(e->DefaultStepValue)));
    }
    // The editor gets pointers to the graph's own count and values, the same fields
    // RebuildFromSteps reads afterwards.
    ZStepSequence editor(*this, ZString("EnvelopeStepSequencerEditor"), ZString("Step sequencer"), &graph_->StepCount,
                         graph_->StepValues, nullptr);
    editor.Graph().Minimum = e->MinY;
    editor.Graph().Maximum = e->MaxY;
    editor.Graph().DefaultValue = e->DefaultStepValue;
    if (editor.ShowModal() != 1) return;
    RebuildFromSteps();
    // Closes the menu as well, because the rebuild deleted the points its list refers to. The
    // value 1 is neither of the results CarryOut acts on.
    EndModal(1);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZEnvelopeGraphMenu::OnStepSequencer");
  }
}

// Expects an envelope, which OnStepSequencer has checked. Replaces all points, not just the listed
// ones.
void ZEnvelopeGraphMenu::RebuildFromSteps() {
  EditPoints("ZEnvelopeGraphMenu::OnStepSequencer", [this] {
    ZEnvelope& e = *graph_->Envelope();
    const int32_t count = e.Count();
    // The end flags must be read before DeletePoints, as the old points are gone after it. A
    // single point counts as the first only, so lastFixed is then false.
    const bool firstFixed = count > 0 && e.Point(0).HasAny(ZEnvelopePoint::kFixedX);
    const bool lastFixed = count > 1 && e.Point(count - 1).HasAny(ZEnvelopePoint::kFixedX);
    e.DeletePoints();
    e.StepChangeCounter();
    const int32_t n = std::clamp(graph_->StepCount, ZStepSequence::kMinSteps, ZStepSequence::kMaxSteps);
    for (int32_t i = 0; i <= n; ++i) {
      // n steps need n + 1 points, and the last repeats the final value. Four steps over 0 to 1
      // give X values 0, 0.25, 0.5, 0.75 and 1 with the step values 0, 1, 2, 3 and 3 by index.
      ZEnvelopePoint p(i * (e.MaxX - e.MinX) / n + e.MinX, graph_->StepValues[std::min(i, n - 1)], 0.0);
      p.Type = kPointStairs;
      e.AddPoint(p);
    }
    envelope_point_operations::SetFlag(e.Point(0), ZEnvelopePoint::kFixedX, firstFixed);
    envelope_point_operations::SetFlag(e.Point(n), ZEnvelopePoint::kFixedX, lastFixed);
  });
}

// Unlike the edit handlers, this one shows a ZException's message to the user, so a failure in the
// tool does not pass silently.
void ZEnvelopeGraphMenu::OnAnalyseAudio(ZControlNotice* notice) {
  (void)notice;
  try {
    ZSampleLevelAnalyzer analyzer(*this, *graph_);
    analyzer.ShowModal();
  } catch (const ZException& error) {
    ZMessageBox::ShowError(this, error.Message(), ZString());
  } catch (...) {
    ZReportSystemException("ZEnvelopeGraphMenu::OnAnalyseAudio");
  }
}

void ZEnvelopeGraphMenu::OnExpressionEvaluator(ZControlNotice* notice) {
  (void)notice;
  try {
    ZGraphExpressionWindow tool(*this, *graph_);
    // Connected before the modal run, so changes made while the tool is open reach the menu's own
    // event through OnToolChanged.
    tool.Changed.AddListener(this, &ZEnvelopeGraphMenu::OnToolChanged);
    tool.ShowModal();
  } catch (const ZException& error) {
    ZMessageBox::ShowError(this, error.Message(), ZString());
  } catch (...) {
    ZReportSystemException("ZEnvelopeGraphMenu::OnExpressionEvaluator");
  }
}

// Passes the tool's change on as the menu's own, through the pending event queue instead of
// calling the listeners directly.
void ZEnvelopeGraphMenu::OnToolChanged(ZControlNotice* notice) {
  (void)notice;
  ZControlNotice changed{nullptr, this};
  Changed.ExecuteDeferred(&ZGlobalPendingEvents(), &changed);
}
