// The custom shape editor window of the signal generator editor
// ("SignalGenerator_EnvelopeEditor", caption "Edit the signal shape"): the
// envelope editor window over the generator's custom shape envelope, which
// it edits in place and never owns; its presets are of the type
// "ZOscillatorCustomShape"; the horizontal axis runs over four bars of
// four beats (X range 1 to 5, values with two decimals), the bars' starts
// marked by the window's position graph.
//
// Every edit fires the window's Changed (the base forwards the envelope's
// change event); the editor (or whoever opened it) commits and renders on
// it. User-interface thread.
#pragma once

#include "gui/envelope/ZEnvelopeEditor.h"
#include "gui/widgets/ZGraphAxis.h"

class ZSignalGenerator;

class ZOscillatorCustomShape : public ZEnvelopeEditorWindow {
 public:
  ZOscillatorCustomShape(ZControl& editor, ZSignalGenerator& generator);
  ~ZOscillatorCustomShape() override;

  ZSignalGenerator& Generator() const { return *generator_; }
  ZBarsAxis& BarsAxis() { return barsAxis_; }

 private:
  ZSignalGenerator* generator_;
  ZBarsAxis barsAxis_;
};
