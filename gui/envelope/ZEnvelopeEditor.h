// The envelope editors: one envelope in a zoomable graph editor view
// ("EnvelopeEditorGraph") edited through an envelope graph, with the
// envelope's own presets ("zenvelope") on the caption.
//
//   ZEnvelopeEditor (also called the envelope editor control) an embedded
//             panel (control type 5, "display"): the given envelope edited
//             in place, or one of its own (0..1, disabled) without one;
//             percent labels of the envelope's ranges ("0%" to "100%"
//             without one); its Changed event follows the envelope's
//             change event; Presets, Previous, Next and Random on its
//             caption (Save and Create only with shown names and preset
//             editing on)
//     SetEnvelope(e)  the same envelope again changes nothing; else the
//             view's repaint listener leaves the old envelope, the graph
//             takes e (not owned) or a new own one, the panel is enabled
//             only with an outside envelope
//   ZEnvelopeEditorWindow  a top-level window with Ok and Cancel editing an
//             outside envelope live; a copy is taken when the contents are
//             built and Cancel restores it (points and ranges), steps the
//             counter and fires the window's Changed once, deferred; Ok
//             keeps the edits. Presets with the name shown, Copy and Paste;
//             a position graph (lines at half opacity, none at first) that
//             it holds but does not show
//
//   SetEnvelopePresetType(presets, graph, window)  the graph as the preset
//             owner of the type "zenvelope"
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "dsp/envelope/ZEnvelope.h"
#include "gui/controls/ZControl.h"
#include "gui/graphedit/ZEnvelopeGraph.h"
#include "gui/graphedit/ZPositionLinesGraph.h"
#include "gui/widgets/ZGraphAxis.h"
#include "presets/ZPresetManager.h"

class ZGraphEditor;

void SetEnvelopePresetType(ZPresetManager& presets, ZEnvelopeGraph& graph, ZControl& window);

// Repaints a view whenever its envelope changes.
class ZEnvelopeRepaint final : public ZEventReceiver {
 public:
  void Watch(ZEnvelope* envelope, ZControl* view);
  void OnChanged(ZEnvelopeChangedPayload* payload);

 private:
  ZEnvelope* watched_ = nullptr;
  ZControl* view_ = nullptr;
};

class ZEnvelopeEditor : public ZControl {
 public:
  static constexpr int32_t kDisplayType = 5;

  ZEnvelopeEditor(ZControl* parent, const ZString& name, ZEnvelope* envelope, int32_t minimumViewSize,
                  int32_t showPresetName);
  ~ZEnvelopeEditor() override;

  void SetEnvelope(ZEnvelope* envelope);
  ZEnvelope* Envelope() const { return graph_.Envelope(); }
  ZEnvelopeGraph& Graph() { return graph_; }
  ZGraphEditor* View() const { return view_; }
  ZGraphAxis& XAxis() { return xAxis_; }
  ZGraphAxis& YAxis() { return yAxis_; }
  ZPresetManager& Presets() { return presets_; }

 private:
  void OnEnvelopeChanged(ZEnvelopeChangedPayload* payload);

  ZGraphAxis xAxis_;
  ZGraphAxis yAxis_;
  ZEnvelopeGraph graph_;
  ZGraphEditor* view_ = nullptr;
  ZEnvelopeRepaint repaint_;
  ZEnvelope* forwarded_ = nullptr;
  ZPresetManager presets_;
};

class ZEnvelopeEditorWindow : public ZControl {
 public:
  ZEnvelopeEditorWindow(ZControl& owner, const ZString& name, const ZString& caption, ZEnvelope& envelope);
  ~ZEnvelopeEditorWindow() override;

  void BuildContents();
  void OnCancel(ZControlNotice* notice);

  ZEnvelope& Backup() { return backup_; }
  ZEnvelopeGraph& Graph() { return *graphPointer_; }
  ZGraphEditor* View() const { return view_; }
  ZPresetManager& Presets() { return presets_; }
  // Lines at positions of the envelope's X, at half opacity and with none
  // at first; the window does not show it: a window made over it that has
  // positions to mark (the custom shape editor's bars) adds it to the view.
  ZPositionLinesGraph& PositionGraph() { return positionGraph_; }

 private:
  void OnEnvelopeChanged(ZEnvelopeChangedPayload* payload);

  ZEnvelope backup_;
  ZGraphAxis xAxis_;
  ZGraphAxis yAxis_;
  ZPositionLinesGraph positionGraph_;
  ZEnvelopeGraph* graphPointer_ = nullptr;
  ZEnvelopeGraph graph_;
  ZGraphEditor* view_ = nullptr;
  ZEnvelopeRepaint repaint_;
  ZPresetManager presets_;
};
