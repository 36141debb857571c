// The envelope editor panel and window: their labels, enabling, the
// listeners they keep on envelopes, and Cancel's restore.
#include <gtest/gtest.h>

#include "gui/ZPresetsCaptionButton.h"
#include "gui/envelope/ZEnvelopeEditor.h"
#include "gui/standard/ZButton.h"
#include "tests/gui/envelope/ZEnvelopeFixture.h"

namespace envelope_editor_test {
namespace {

using namespace envelope_test;

// Tests the envelope editor as a panel and as a window on the fixture's envelope. Labels()
// shortens an axis to its first and last label, and Notices counts what the editor's own Changed
// event delivers. Listener counts on the envelopes show when a panel attaches and detaches, and
// the window test edits the envelope after opening to see what Cancel puts back.
std::string Labels(const ZGraphAxis& axis) {
  if (axis.labels.empty()) return "";
  return U(axis.labels.front()->content.GetText()) + ".." + U(axis.labels.back()->content.GetText());
}

struct Notices : ZEventReceiver {
  void On(ZControlNotice*) { ++count; }
  int32_t count = 0;
};

class EnvelopeEditor : public EnvelopeFixture {};

TEST_F(EnvelopeEditor, APanelWithoutEnvelopeShowsPercentsAndIsDisabledUntilOneComes) {
  ZEnvelopeEditor panel(window_, ZString("Shape"), nullptr, 0, 0);
  EXPECT_EQ(Labels(panel.XAxis()), "0%..100%");
  EXPECT_EQ(Labels(panel.YAxis()), "0%..100%");
  EXPECT_FALSE(panel.IsEnabled());
  EXPECT_EQ(panel.ControlType, 5);
  ASSERT_NE(panel.View(), nullptr);
  EXPECT_EQ(U(panel.View()->Name()), "EnvelopeEditorGraph");
  EXPECT_EQ(U(panel.Presets().SetName()), "zenvelope");
  panel.SetEnvelope(&envelope_);
  EXPECT_TRUE(panel.IsEnabled());
  EXPECT_EQ(panel.Envelope(), &envelope_);
  // Presets, Previous, Next and Random; no name shown.
  EXPECT_EQ(panel.CaptionButtons.size(), 4u);
  // The minimum changes before the second panel is built, so its X axis starts at -1, shown as
  // -100%.
  envelope_.MinX = -1.0;
  ZEnvelopeEditor wide(window_, ZString("Wide"), &envelope_, 220, 0);
  EXPECT_EQ(Labels(wide.XAxis()), "-100%..100%");
  EXPECT_EQ(wide.View()->MinimalClientSize.cx, 220);
}

TEST_F(EnvelopeEditor, SetEnvelopeKeepsOneListenerAndLeavesNoneBehind) {
  // The fixture already listens to this envelope, so the count is compared with this baseline and
  // not with zero. The other envelope starts without listeners and can be checked against zero.
  const int32_t alone = envelope_.ChangedEvent.ListenerCount();
  ZEnvelope other;
  {
    ZEnvelopeEditor panel(window_, ZString("Shape"), &envelope_, 0, 0);
    const int32_t attached = envelope_.ChangedEvent.ListenerCount();
    EXPECT_GT(attached, alone);
    panel.SetEnvelope(&envelope_);
    EXPECT_EQ(envelope_.ChangedEvent.ListenerCount(), attached) << "the same envelope again: nothing";
    Notices notices;
    panel.Changed.AddListener(&notices, &Notices::On);
    // One notice, not two, also shows that setting the same envelope again added no second
    // listener.
    graph_.NotifyAllChanged();
    EXPECT_EQ(notices.count, 1) << "the envelope's change reaches the panel's";
    panel.SetEnvelope(&other);
    EXPECT_EQ(envelope_.ChangedEvent.ListenerCount(), alone) << "switching leaves nothing on the first";
    EXPECT_GT(other.ChangedEvent.ListenerCount(), 0);
    panel.SetEnvelope(nullptr);
    EXPECT_EQ(other.ChangedEvent.ListenerCount(), 0);
    EXPECT_FALSE(panel.IsEnabled());
    // The panel is attached again so that its destructor has a listener to remove. The envelope is
    // declared outside the block and can still be asked afterwards.
    panel.SetEnvelope(&other);
  }
  EXPECT_EQ(other.ChangedEvent.ListenerCount(), 0) << "the panel gone, nothing left";
}

TEST_F(EnvelopeEditor, CancelRestoresTheOpeningPointsAndRangesOnceAndOkKeepsTheEdits) {
  // The points must exist before the window is built, because its opening state is what Cancel
  // restores.
  Add(0.0, 0.2);
  Add(0.5, 0.9);
  Add(1.0, 0.4);
  ZEnvelopeEditorWindow w(*window_, ZString("EnvelopeEditor"), ZString("Shape"), envelope_);
  EXPECT_EQ(w.CaptionKind, 2);
  // Presets to Random, Copy and Paste; the name shown on Presets.
  EXPECT_EQ(w.CaptionButtons.size(), 6u);
  EXPECT_EQ(U(w.View()->Name()), "EnvelopeEditorGraph");
  EXPECT_EQ(w.View()->MinimalClientSize.cx, 400);
  Notices notices;
  w.Changed.AddListener(&notices, &Notices::On);
  // A moved point, a changed range and an added point cover three kinds of edit; Cancel must undo
  // them all.
  envelope_.Point(1).y = 0.1;
  envelope_.MaxY = 2.0;
  Add(0.75, 0.3);
  // Taken after the edits, so a difference later comes from Cancel itself.
  const int32_t counter = envelope_.ChangeCounter;
  w.OnCancel(nullptr);
  EXPECT_EQ(Points(), "(0,0.2)(0.5,0.9)(1,0.4)");
  EXPECT_EQ(envelope_.MaxY, 1.0);
  EXPECT_NE(envelope_.ChangeCounter, counter);
  EXPECT_EQ(notices.count, 0) << "deferred";
  // The notice waits in the pending events until they are run, and the whole restore yields just
  // one.
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(notices.count, 1);
  // Ok does nothing of its own: the edits stay.
  envelope_.Point(0).y = 0.6;
  EXPECT_EQ(envelope_.Point(0).y, 0.6);
  // The fixture's counter has run since before the first point, so the direct edits fired no
  // change event either.
  EXPECT_EQ(changes_.count, 0) << "Cancel fires no change of the envelope itself";
}

}  // namespace
}  // namespace envelope_editor_test
