// The signal generator editor's step sequencer window: the framework's
// step sequence editor ("SignalGenerator_StepSequencer", caption "Step
// sequencer") over the generator's own sequence, joined to the editor
// panel's GUI context and owned by its top-level window, with the help
// text of the generator's sequencer. The window is not kept between
// openings: each one starts from the generator's current steps.
// User-interface thread.
#pragma once

#include <memory>

#include "gui/envelope/ZStepSequence.h"

class ZSignalGenerator;

std::unique_ptr<ZStepSequence> CreateStepSequencerWindow(ZSignalGenerator& generator, ZControl& panel);
