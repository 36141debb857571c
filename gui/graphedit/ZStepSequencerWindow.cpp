/*
 * Opens the step sequence editor over a generator's own steps and hands the window to the caller,
 * whose pointer owns it alone.
 */
#include "gui/graphedit/ZStepSequencerWindow.h"

#include "modulation/generator/ZSignalGenerator.h"

std::unique_ptr<ZStepSequence> CreateStepSequencerWindow(ZSignalGenerator& generator, ZControl& panel) {
  auto window = std::make_unique<ZStepSequence>(panel, ZString("SignalGenerator_StepSequencer"),
                                                ZString("Step sequencer"), generator);
  // This is help mark-up, not plain text: the help window's tag sets define its name and reference
  // tags.
  window->HelpText = ZString(
      "<name>Signal generator step sequencer editor</name> controls the step sequencer shape. The number of steps "
      "varies, and each step has its own value and shape. Classic rectangular shapes can sound rough, so the "
      "<reference>Smoothness</reference> parameter is worth using; it costs a little CPU, and only while generator "
      "parameters are modulated.");
  return window;
}
