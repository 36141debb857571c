// The signal generator's step sequencer window over a real generator: its
// name and help, and the step counts it clamps and writes back.
#include <gtest/gtest.h>

#include <string>

#include "gui/graphedit/ZStepSequencerWindow.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZRecordedWindowsScope.h"

namespace step_sequencer_window_test {
namespace {

TEST(StepSequencerWindow, TheCountIsClampedIntoTwoToThirtyTwoAndWrittenBack) {
  testsupport::RecordedWindowsScope windows;
  const struct {
    int32_t stored, shown;
  } cases[] = {{1, 2}, {40, 32}, {8, 8}};
  for (const auto& c : cases) {
    ZSignalGenerator generator;
    generator.StepItemCount = c.stored;
    // Each opening builds a new window from the generator's current steps.
    std::unique_ptr<ZStepSequence> window = CreateStepSequencerWindow(generator, *windows.Root());
    EXPECT_EQ(generator.StepItemCount, c.shown) << c.stored;
    EXPECT_EQ(zplatform::ToUtf8(window->Name()), "SignalGenerator_StepSequencer");
    EXPECT_EQ(zplatform::ToUtf8(window->HelpText).rfind("<name>Signal generator step sequencer editor</name>", 0),
              0u);
  }
}

}  // namespace
}  // namespace step_sequencer_window_test
