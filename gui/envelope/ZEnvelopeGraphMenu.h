// The context menu of an envelope graph ("EnvelopeMenu"): a pop-up window
// of controls for the points it was opened on, built for the editor, the
// graph, the click position and the list of points (the caller's, kept
// alive by it for the menu's life), run once and destroyed.
//
//   caption     "Properties of all points" when the list holds every point
//               of the envelope (an empty envelope too), else "Point
//               properties" for one, else "Properties of {0} points"
//   controls    Drawing mode, Locked; Snap to grid X and Y, each with its
//               grid-divisions button; Insert points (when offered; result
//               10), Step sequencer, Clear points (from one point; result
//               12); Distribute points (from three), Randomize, Mirror X,
//               Mirror Y (from one), Export CSV, Import CSV, Expression
//               evaluator, Analyse audio; from one point the Curvature
//               panel (13 types with icons, Integral curvature, Clear
//               curvature) and the Smoothing panel (Lock sides,
//               Proportional, Faster smoothing, Clear smoothing)
//   presets     the envelope's own presets ("zenvelope") on the caption:
//               Random, Presets, Previous, Next, Copy and Paste; a load
//               runs OnGlobalChange
//   ExecuteMenu the pop-up at the mouse; Clear points and Insert points are
//               carried out after it closed, the other controls act at once
//
// The handlers (ZEnvelopePointOperations.cpp, ZEnvelopeCsv.cpp) edit the
// points inside one frame: the envelope's lock held exclusively for the
// edit only (never across a dialog, a file read or a message box), one
// counter step and the change event at once with the graph as sender, a
// repaint. A ZException ends a handler silently; anything else is reported
// as "SYSTEM EXCEPTION! {0}" with the handler's name. The global options
// (drawing mode, snapping, grid divisions) are written without the lock.
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/ZAlphaMask.h"
#include "graphics/ZDrawer.h"
#include "gui/controls/ZMenuWindow.h"
#include "gui/envelope/ZCurvatureIcons.h"
#include "presets/ZPresetManager.h"

class ZButton;
class ZCaptionButton;
class ZCheckBox;
class ZEnvelope;
class ZEnvelopeGraph;
class ZGraphEditor;
class ZMenu;
class ZSelector;
struct ZEnvelopePoint;

class ZEnvelopeGraphMenu : public ZMenuWindow {
 public:
  static constexpr int32_t kInsertResult = 10;
  static constexpr int32_t kClearResult = 12;
  // The grid pop-up's identifiers: "Disable" 0, then the divisions.
  static constexpr int32_t kFirstDivision = 3;
  static constexpr int32_t kLastDivision = 16;

  ZEnvelopeGraphMenu(ZGraphEditor& view, ZEnvelopeGraph& graph, ZPoint click, std::vector<ZEnvelopePoint*>& points,
                     bool offerInsert);
  // The preset manager goes first (its settings and events; the caption
  // buttons hear of it through its DestroyedEvent and drop it), then the
  // curvature masks, then the window with its controls.
  ~ZEnvelopeGraphMenu() override;

  // The pop-up at the mouse, then its result carried out.
  void ExecuteMenu();
  // What a result of the pop-up does (Clear points 12, Insert points 10,
  // anything else nothing).
  void CarryOut(int32_t result);

  // --- the handlers of the menu's controls
  void OnGlobalChange(ZControlNotice* notice);
  void OnPresetsLoaded(ZPresetManagerPayload* payload);
  void OnLockChange(ZControlNotice* notice);
  void OnSnapGridButton(ZControlNotice* notice);
  void OnDistribute(ZControlNotice* notice);
  void OnRandomize(ZControlNotice* notice);
  void OnInvertX(ZControlNotice* notice);
  void OnInvertY(ZControlNotice* notice);
  void OnCurvatureChange(ZControlNotice* notice);
  void OnClearCurvature(ZControlNotice* notice);
  void OnIntegralCurvature(ZControlNotice* notice);
  void OnLockSidesChange(ZControlNotice* notice);
  void OnProportionalChange(ZControlNotice* notice);
  void OnSmoothnessCheckChange(ZControlNotice* notice);
  void OnClearSmoothing(ZControlNotice* notice);
  void OnExportCSV(ZControlNotice* notice);
  void OnImportCSV(ZControlNotice* notice);
  // What the two do once a path was chosen: errors in the error box, the
  // import's count in the information box (the count, -1 after an error).
  void ExportCSV(const ZString& path);
  int32_t ImportCSV(const ZString& path, bool replace);
  // The information box's text after an import of count points.
  static ZString ImportedMessage(int32_t count);
  // The tools' openers, each running its tool modally over the menu: the
  // step sequencer (its Ok rebuilds the envelope and closes the menu), the
  // expression tool (its every regeneration posted as the menu's change)
  // and the sample level analyzer.
  void OnStepSequencer(ZControlNotice* notice);
  void OnExpressionEvaluator(ZControlNotice* notice);
  void OnAnalyseAudio(ZControlNotice* notice);
  void OnToolChanged(ZControlNotice* notice);
  // After the step sequencer's Ok: the envelope made of the graph's steps,
  // n + 1 "Stairs" points, the ends fixed in X as the old ends were.
  void RebuildFromSteps();

  // The grid pop-up's entries for an axis (0 X, else Y), "Disable" then
  // "3" to "16", the current one checked; and what a choice does (-1: none
  // chosen, nothing changes).
  void FillGridMenu(ZMenu& menu, int32_t axis) const;
  void ApplyGridChoice(int32_t axis, int64_t chosen);

  // --- what the menu shows
  ZGraphEditor& View() const { return *view_; }
  ZEnvelopeGraph& Graph() const { return *graph_; }
  ZEnvelope* Envelope() const { return envelope_; }
  const std::vector<ZEnvelopePoint*>& Points() const { return *points_; }
  ZPoint ClickPosition() const { return click_; }
  int32_t LockedCount() const { return lockedCount_; }
  ZPresetManager& Presets() { return presets_; }

  ZCheckBox* DrawingModeCheck = nullptr;
  ZCheckBox* SnapXCheck = nullptr;
  ZCheckBox* SnapYCheck = nullptr;
  ZCheckBox* LockedCheck = nullptr;
  ZSelector* CurvatureSelector = nullptr;
  ZCaptionButton* IntegralCurvatureButton = nullptr;
  ZCaptionButton* ProportionalButton = nullptr;
  ZCaptionButton* LockSidesButton = nullptr;
  ZCaptionButton* FasterSmoothingButton = nullptr;
  ZAlphaMask CurvatureIcons[kCurvatureTypeCount];

 private:
  void Build(bool offerInsert);
  ZButton* AddAction(ZLayout& group, const char* name, const char* title, const char* help,
                     void (ZEnvelopeGraphMenu::*handler)(ZControlNotice*));
  void BuildPanels(int32_t n);
  // The edit frame of the per-point handlers and the operations.
  template <typename Edit>
  void EditPoints(const char* context, Edit&& edit, bool afterEdit = false);
  void NotifyAndRepaint(const char* context);
  // Every listed point written alike.
  template <typename Write>
  void WritePoints(const char* context, Write&& write);

  ZGraphEditor* view_;
  ZEnvelope* envelope_;
  ZEnvelopeGraph* graph_;
  std::vector<ZEnvelopePoint*>* points_;
  ZPoint click_;
  int32_t lockedCount_ = 0;
  ZPresetManager presets_;
};
