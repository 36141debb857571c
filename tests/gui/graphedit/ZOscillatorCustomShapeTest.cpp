// The custom shape editor window over a real generator, headless: its
// names, axis and presets, the edits it reports, and the envelope it
// leaves to the generator.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ZEvent.h"
#include "dsp/envelope/ZEnvelope.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/graphedit/ZOscillatorCustomShape.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZRecordedWindowsScope.h"

namespace custom_shape_test {
namespace {

class Edits : public ZEventReceiver {
 public:
  void On(ZControlNotice*) { ++count; }
  int count = 0;
};

class CustomShape : public ::testing::Test {
 protected:
  testsupport::TempFolder folder;
  testsupport::RecordedWindowsScope windows;
  ZSignalGenerator generator;
};

TEST_F(CustomShape, TheWindowEditsTheGeneratorsEnvelopeOverFourBars) {
  auto window = std::make_unique<ZOscillatorCustomShape>(*windows.Root(), generator);
  EXPECT_EQ(zplatform::ToUtf8(window->Name()), "SignalGenerator_EnvelopeEditor");
  EXPECT_EQ(window->Graph().Envelope(), &generator.Envelope) << "edited in place";
  EXPECT_EQ(zplatform::ToUtf8(window->Presets().SetName()), "ZOscillatorCustomShape");
  EXPECT_NE(zplatform::ToUtf8(window->HelpText).find("Signal generator custom shape editor"), std::string::npos);
  ASSERT_NE(window->View(), nullptr);
  EXPECT_EQ(window->View()->XAxis, &window->BarsAxis());
  ZString x;
  EXPECT_EQ(zplatform::ToUtf8(window->View()->FormatX(x, 1.5)), "1.50");

  // 17 marks: bar 1 at the start, 1.2 at 1/16, bar 2 at a quarter, an
  // unlabelled one at the end.
  const auto& marks = window->BarsAxis().labels;
  ASSERT_EQ(marks.size(), 17u);
  const auto caption = [](const ZAxisLabel& l) {
    ZString t;
    l.content.GetText(t);
    return zplatform::ToUtf8(t);
  };
  EXPECT_EQ(marks[0]->value, 0.0);
  EXPECT_EQ(caption(*marks[0]), "1");
  EXPECT_EQ(marks[1]->value, 0.0625);
  EXPECT_EQ(caption(*marks[1]), "1.2");
  EXPECT_EQ(marks[4]->value, 0.25);
  EXPECT_EQ(caption(*marks[4]), "2");
  EXPECT_EQ(marks[16]->value, 1.0);
  EXPECT_EQ(caption(*marks[16]), "");

  // An edit of the envelope is the window's change.
  Edits edits;
  window->Changed.AddListener(&edits, &Edits::On);
  const int32_t points = generator.Envelope.Count();
  generator.Envelope.AddPoint(ZEnvelopePoint(0.5, 0.25, 0.0));
  generator.Envelope.Changed();
  // As the envelope graph reports an edit.
  ZEnvelopeChangedPayload payload{nullptr, &window->Graph(), -1};
  generator.Envelope.ChangedEvent.ExecuteImmediately(&payload);
  EXPECT_EQ(edits.count, 1);

  // Gone with the window: nothing of the generator's envelope.
  window.reset();
  EXPECT_EQ(generator.Envelope.Count(), points + 1);
  generator.Envelope.ChangedEvent.ExecuteImmediately(&payload);  // no window listens any more
  EXPECT_EQ(edits.count, 1);
}

}  // namespace
}  // namespace custom_shape_test
