#include "gui/graphedit/ZOscillatorCustomShape.h"

#include "core/ZFormatter.h"
#include "gui/ZEditorPresets.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "modulation/generator/ZSignalGenerator.h"

namespace custom_shape {

ZString& FormatTwoDecimals(ZString& out, ZGraphEditor&, double value) {
  out = FormatDouble(value, 2);
  return out;
}

}  // namespace custom_shape

ZOscillatorCustomShape::ZOscillatorCustomShape(ZControl& editor, ZSignalGenerator& generator)
    : ZEnvelopeEditorWindow(editor, ZString("SignalGenerator_EnvelopeEditor"), ZString("Edit the signal shape"),
                            generator.Envelope),
      generator_(&generator) {
  HelpText = ZString(
      "<name>Signal generator custom shape editor</name> controls the custom shape. You can edit virtually any "
      "shape that you can imagine and then blend it with the standard shapes, the step sequencer etc.");
  ZEditorPresets::SetType(Presets(), &Graph(), "ZOscillatorCustomShape", this, "");
  if (ZGraphEditor* view = View()) {
    view->XAxis = &barsAxis_;
    view->SetXFormatter(&custom_shape::FormatTwoDecimals);
    view->XMin = 1.0;
    view->XMax = 5.0;
    // The starts of bars 2 to 4 across the plot (a quarter of the range
    // each): where the shape's bars meet, whatever the zoom.
    PositionGraph().Positions = {0.25, 0.5, 0.75};
    view->AddGraph(&PositionGraph(), 1);
  }
}

// The view still points at the bars axis until the base's controls go:
// it is taken off first.
ZOscillatorCustomShape::~ZOscillatorCustomShape() {
  if (ZGraphEditor* view = View()) view->XAxis = nullptr;
}
