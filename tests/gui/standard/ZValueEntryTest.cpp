// Value entry by text and the entry panels: the prompt, a confirmed text
// and a refused one, the note panel's piano and octave buttons, and the
// tempo panel's note lengths at the host's last tempo.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/controls/ZValueControl.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZContentControl.h"
#include "gui/standard/ZEdit.h"
#include "gui/standard/ZEntryPanels.h"
#include "gui/standard/ZPianoControl.h"
#include "gui/standard/ZZoomScrollBar.h"
#include "gui/standard/ZSelector.h"
#include "gui/standard/ZStatic.h"
#include "gui/standard/ZTextEditorWindow.h"
#include "gui/standard/ZValueButton.h"
#include "gui/controls/ZEnumValue.h"
#include "params/ZBoundValue.h"
#include "params/ZFrequencyValues.h"
#include "params/ZLogHertzValue.h"
#include "params/ZLogValue.h"
#include "params/ZNumericValue.h"
#include "params/ZUnitValues.h"
#include "plugin/ZBlockLoopState.h"
#include "tests/gui/standard/ZValueControlsFixture.h"

namespace value_entry_test {
namespace {

using testsupport::Event;

// Opens a text entry window over a value control and compares what the entry shows, accepts and
// writes back. Open builds a fresh control for a value, starts text entry and hands back the
// window, and the tests then work on its edit, its Confirm or the panel found in its client area.
// The fixture's control member refers to the control of the latest Open, so checks on prompts and
// change counts belong after the Open they concern. Panel handlers are called directly, while
// selector picks need the pending events run before the text is read.
class ValueEntry : public testsupport::ValueControlsFixture {
 protected:
  // A control for the value, its entry window open.
  ZTextEditorWindow& Open(ZValuePart& value) {
    control = new ZValueControl(window, ZString("Entry"), &value, false);
    Place(*control, 10, 10, 80, 20);
    control->EnterValueByText(false);
    // The window is reached through the control's general editor pointer, so its concrete type has
    // to be proved first. The check is an EXPECT because gtest's ASSERT macros return without a
    // value and cannot stand in a function that returns a reference.
    auto* entry = dynamic_cast<ZTextEditorWindow*>(control->EditorWindow());
    EXPECT_NE(entry, nullptr);
    return *entry;
  }
  std::string Text(ZTextEditorWindow& entry) { return zplatform::ToUtf8(entry.Text()); }
  // Looks through the direct children of the client area and returns the first of the wanted type.
  // Null means the entry has no such panel, and tests use that as an expected result.
  template <typename T>
  T* Panel(ZTextEditorWindow& entry) {
    for (ZControl* child : entry.ClientArea().Children())
      if (auto* panel = dynamic_cast<T*>(child)) return panel;
    return nullptr;
  }
  // Enter in the window's edit: its default Ok button confirms.
  void PressEnter(ZTextEditorWindow& entry) {
    entry.DispatchEvent(Event(ZControlEvent::kKeyDown, ZPoint{}, 0, 0, ZControlEvent::kEnterKey));
    entry.DispatchEvent(Event(ZControlEvent::kKeyUp, ZPoint{}, 0, 0, ZControlEvent::kEnterKey));
  }
  ZValueControl* control = nullptr;
};

TEST_F(ValueEntry, ThePromptNamesTheValueOnlyWhenItHasAName) {
  ZNumericValue value(0.0, 10.0, 5.0);
  ZTextEditorWindow& entry = Open(value);
  EXPECT_EQ(zplatform::ToUtf8(entry.Prompt()), "Enter new value");
  EXPECT_EQ(zplatform::ToUtf8(entry.Name()), "ValueByText");
  EXPECT_EQ(Text(entry), "5.00");
  EXPECT_NE(entry.Keyboard(), nullptr) << "the on-screen keyboard under the edit";
  auto* label = new ZLabel(window, ZString("GainLabel"), ZControlContentRef::FromString(ZString("Gain"), 24));
  // Linking the label after the entry was opened is enough, because EntryPrompt is asked again
  // below. The suffix is the label's shown text, "Gain", and not its control name, "GainLabel".
  control->LinkedControl = label;
  EXPECT_EQ(zplatform::ToUtf8(control->EntryPrompt(false)), "Enter new value : Gain");
  EXPECT_EQ(zplatform::ToUtf8(control->EntryPrompt(true)), "Enter new maximum value : Gain");
}

// The prompt is the window's caption and nothing inside repeats it: the
// caption and every control's own text, counted over the whole window.
TEST_F(ValueEntry, ThePromptShowsOnceAsTheCaption) {
  const struct {
    const char* what;
    std::unique_ptr<ZValuePart> value;
  } cases[] = {
      {"a plain number", std::make_unique<ZNumericValue>(0.0, 10.0, 5.0)},
      {"a frequency with its note panel", std::make_unique<ZHertzValue>(ZValueReference(440.0), 20.0, 20000.0)},
      {"a time with its tempo panel", std::make_unique<ZTimeValue>(ZValueReference(0.25), 0.001, 10.0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZTextEditorWindow& entry = Open(*c.value);
    const std::string prompt = zplatform::ToUtf8(entry.Prompt());
    int32_t shown = zplatform::ToUtf8(entry.GetCaption()) == prompt ? 1 : 0;
    EXPECT_EQ(shown, 1) << "the caption is the prompt";
    // A worklist replaces recursion: a control is taken from the back and its children are
    // appended, so the whole tree gets visited. It starts with the window's children, since the
    // window's own caption was already counted above.
    std::vector<ZControl*> pending(entry.Children().begin(), entry.Children().end());
    while (!pending.empty()) {
      // Within this loop the name hides the fixture's control member.
      ZControl* control = pending.back();
      pending.pop_back();
      auto* content = dynamic_cast<ZContentControl*>(control);
      // Controls that are not content controls give an empty text, in which the search below finds
      // nothing.
      const std::string text =
          content != nullptr ? zplatform::ToUtf8(content->GetContent(0, 0, nullptr).GetText()) : std::string();
      const std::string caption = zplatform::ToUtf8(control->GetCaption());
      // Text and caption are searched apart, so a control that repeats the prompt in both counts
      // twice. The search is for a part of the string, which also catches the prompt inside a
      // longer text.
      for (const std::string& t : {text, caption})
        if (t.find("Enter new value") != std::string::npos) {
          ++shown;
          ADD_FAILURE() << "repeated by " << zplatform::ToUtf8(control->Name()) << ": " << t;
        }
      pending.insert(pending.end(), control->Children().begin(), control->Children().end());
    }
    EXPECT_EQ(shown, 1);
  }
}

TEST_F(ValueEntry, AConfirmedTextSetsTheValueARefusedOneLeavesItAndBothNotifyOnce) {
  ZLogHertzValue value(ZValueReference(3.0), 1.0, 4.0);  // 1 kHz in 10 Hz .. 10 kHz
  ZTextEditorWindow& entry = Open(value);
  ChangeCounter changes;
  control->Changed.AddListener(&changes, &ChangeCounter::OnChanged);
  // The value holds the base-10 logarithm of the frequency while the edit takes hertz: typing 100
  // must store log10(100) = 2, within the limits 1 and 4.
  entry.Edit().SetText(ZString("100"));
  PressEnter(entry);
  EXPECT_NEAR(value.Value(), 2.0, 1e-12) << "100 Hz";
  EXPECT_EQ(changes.count, 1);
  control->EnterValueByText(false);
  // Confirming ended the first entry, so the window is fetched anew for the second one.
  auto& again = *dynamic_cast<ZTextEditorWindow*>(control->EditorWindow());
  again.Edit().SetText(ZString("-5"));
  again.Confirm();
  // The second Confirm must be silent: the count goes from 1 to 2 with the refused text and would
  // reach 3 if this call notified as well.
  again.Confirm();
  EXPECT_NEAR(value.Value(), 2.0, 1e-12) << "not above 0: refused";
  EXPECT_EQ(changes.count, 2) << "the owner still hears of it, once";
}

TEST_F(ValueEntry, FrequenciesGetTheNotePanelWhenTheirRangeReachesAudio) {
  struct Case {
    const char* what;
    std::unique_ptr<ZValuePart> value;
    bool panel;
  };
  // The log case has limits 1 and 2, which stand for 10 and 100 Hz. The plain number covers 0 to
  // 100 and still gets no panel, so the numbers alone do not decide it.
  Case cases[] = {
      {"20 to 20 Hz", std::make_unique<ZHertzValue>(ZValueReference(20.0), 20.0, 20.0), false},
      {"20 Hz to 20 kHz", std::make_unique<ZHertzValue>(ZValueReference(440.0), 20.0, 20000.0), true},
      {"log 10 to 100 Hz", std::make_unique<ZLogHertzValue>(ZValueReference(1.5), 1.0, 2.0), true},
      {"a plain number", std::make_unique<ZNumericValue>(0.0, 100.0, 1.0), false},
  };
  // Iterating by reference is required, as a Case owns its value through a unique_ptr and cannot
  // be copied.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZTextEditorWindow& entry = Open(*c.value);
    EXPECT_EQ(Panel<ZNoteToFrequencyControl>(entry) != nullptr, c.panel);
    if (auto* panel = Panel<ZNoteToFrequencyControl>(entry)) {
      EXPECT_EQ(zplatform::ToUtf8(panel->Name()), "NoteToFrequency");
    }
  }
}

TEST_F(ValueEntry, PianoKeysWriteTheirFrequenciesAndOctavesHalveAndDouble) {
  ZHertzValue value(ZValueReference(1500.0), 20.0, 20000.0);
  ZTextEditorWindow& entry = Open(value);
  ZNoteToFrequencyControl* panel = Panel<ZNoteToFrequencyControl>(entry);
  ASSERT_NE(panel, nullptr);
  // Key 69 is 440 Hz with twelve keys to the octave: 69 + 12 * log2(1500 / 440) = 90.23, which
  // rounds to 90.
  EXPECT_EQ(panel->Piano().SelectedKey(), 90) << "1.5 kHz";
  {
    // The piano scrolls through its zoomer and keeps the current key in
    // view after a layout.
    ZPianoControl& piano = panel->Piano();
    ASSERT_NE(piano.Zoomer, nullptr);
    EXPECT_EQ(piano.Zoomer->Name(), ZString("Zoomer"));
    EXPECT_NE(piano.Options & ZPianoControl::kKeepSelectedInView, 0);
    // At 300 pixels wide the piano has to scroll to show key 90, so a scroll above 0 proves that
    // the layout followed the selected key.
    piano.SetBounds(0, 0, 300, 80);
    piano.UpdateVisibleRect();
    const int32_t scroll = piano.CurrentScroll();
    EXPECT_GT(scroll, 0);
    piano.ScrollToKey(90);
    EXPECT_EQ(piano.CurrentScroll(), scroll) << "already in view";
  }
  // Twelve keys up from 69 double 440 to 880 and twelve down halve it to 220. Key 57 comes last
  // and stays selected, which the last piano check below relies on.
  struct Key {
    int32_t key;
    const char* text;
  } keys[] = {{69, "440.0000"}, {81, "880.0000"}, {57, "220.0000"}};
  for (const Key& k : keys) {
    panel->Piano().SelectKey(k.key, false);
    // The handler gets no notice, so it has to take the key from the piano itself.
    panel->OnPianoKey(nullptr);
    EXPECT_EQ(Text(entry), k.text);
  }
  // Rounding and clamping at both ends: 12187 Hz works out at 126.5003 and rounds up to 127, and
  // 30000 Hz lies near 142 and is clamped to 127. 7.94 Hz gives -0.507, which rounds to -1 and is
  // clamped to 0.
  struct Limit {
    double hz;
    int32_t key;
  } limits[] = {{12187.0, 127}, {30000.0, 127}, {7.94, 0}, {0.00001, 0}, {440.0, 69}};
  for (const Limit& l : limits) EXPECT_EQ(ZNoteToFrequencyControl::KeyOf(l.hz, 440.0), l.key) << l.hz;
  entry.Edit().SetText(ZString("1.5 kHz"));
  EXPECT_DOUBLE_EQ(panel->GetFrequency(), 1500.0);
  entry.Edit().SetText(ZString("1,5 kHz"));
  EXPECT_DOUBLE_EQ(panel->GetFrequency(), 1500.0) << "a comma is the decimal point";

  // Both directions go through one handler, and the button pointer in the notice is all that
  // differs between them.
  const auto click = [&](bool up) {
    ZControlNotice notice{nullptr, panel->OctaveButton(up), 0, nullptr, 0, 0};
    panel->OnOctaveButton(&notice);
  };
  entry.Edit().SetText(ZString("15000"));
  click(true);
  EXPECT_EQ(Text(entry), "30000.0000") << "the clamp applies to what is read";
  entry.Edit().SetText(ZString("0"));
  click(false);
  EXPECT_EQ(Text(entry), "0.0000");
  // Neither typing nor the octave clicks moved the selection: 30000 Hz would have meant key 127,
  // yet 57 from the loop above is still there.
  EXPECT_EQ(panel->Piano().SelectedKey(), 57) << "the piano keeps its key";
  EXPECT_EQ(zplatform::ToUtf8(panel->OctaveButton(false)->GetContent(0, 0, nullptr).GetText()), "Octave down");
  EXPECT_EQ(panel->TuningButton()->LinkedControl->Name(), ZString("TuningLabel"));
}

TEST_F(ValueEntry, NoteLengthsWriteTheirDurationsAtTheLastTempo) {
  ZTimeValue value(ZValueReference(0.25), 0.001, 10.0);
  ZTextEditorWindow& entry = Open(value);
  ZTempoSyncControl* panel = Panel<ZTempoSyncControl>(entry);
  ASSERT_NE(panel, nullptr);
  // The tempo panel carries the same control name as the note panel, so the two can be told apart
  // by type but not by name.
  EXPECT_EQ(zplatform::ToUtf8(panel->Name()), "NoteToFrequency");
  EXPECT_EQ(panel->NoteLength().Index(), 16) << "1/4";
  // The tempo is shared beyond this test, so it is saved here and put back at the end.
  const double saved = ZLastProcessedTempo.load();
  struct Case {
    const char* length;
    double bpm;
    // Durations are in milliseconds. A quarter at 120 bpm lasts 60000 / 120 = 500, its triplet two
    // thirds of that, 333.3333, and its dotted form one and a half times, 750. A whole note at 60
    // bpm is four beats of 1000.
    const char* text;
  } cases[] = {{"1/4 T", 120, "333.3333"}, {"1/4 D", 120, "750.0000"}, {"1/4", 120, "500.0000"},
               {"1", 60, "4000.0000"}};
  for (const Case& c : cases) {
    ZLastProcessedTempo.store(c.bpm);
    panel->Selector().PickItem(panel->NoteLength().IndexOf(ZString(c.length)));
    ZGlobalPendingEvents().ExecuteAll();
    EXPECT_EQ(Text(entry), c.text) << c.length;
  }
  for (const double none : {-1.0, 0.0}) {
    ZLastProcessedTempo.store(none);
    // A known text goes in first, so that an untouched edit can be told from one that was
    // rewritten.
    entry.Edit().SetText(ZString("12"));
    panel->Selector().PickItem(3);
    ZGlobalPendingEvents().ExecuteAll();
    EXPECT_EQ(Text(entry), "12") << "no tempo " << none;
  }
  ZLastProcessedTempo.store(saved);
}

}  // namespace
}  // namespace value_entry_test
