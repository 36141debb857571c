/*
 * Turns a piano key, an octave step or a note length into a number and writes it as text into the
 * owner window's edit. The frequency panel works both ways: it parses the edit to pick the piano
 * key to show, and its keys and buttons write a new frequency back. The tempo panel works one way,
 * from the selector's index and the last processed tempo through DurationMs to the edit. The
 * edit's text is the shared state, so a step starts from whatever the user has typed meanwhile.
 * Both constructors add to the owner's client area and therefore finish by updating its layout.
 */
#include "gui/standard/ZEntryPanels.h"

#include <algorithm>
#include <cmath>

#include "core/ZFormatter.h"
#include "core/ZKeywordTable.h"
#include "gui/controls/ZEnumValue.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZEdit.h"
#include "gui/standard/ZPianoControl.h"
#include "gui/standard/ZSelector.h"
#include "gui/standard/ZTextEditorWindow.h"
#include "gui/standard/ZValueButton.h"
#include "params/ZBoundValue.h"
#include "params/ZLogValue.h"
#include "plugin/ZBlockLoopState.h"

namespace entry_panels {

// 12 / ln 2: semitones per natural-log unit of a frequency ratio.
constexpr double kSemitonesPerLog = 17.31234049066756;
constexpr int32_t kTuningKey = 69;
constexpr int32_t kPianoKind = 2;
constexpr int32_t kOctaveTag = 0;

// The order is part of the arithmetic in DurationMs: index / 3 picks the divisor and index % 3
// tells triplet, plain or dotted. Index 16, "1/4", gives divisor entry 5, which is 4, and
// remainder 1, plain. A new name needs its whole group of three and a divisor.
const char* const kLengthNames[] = {
    "1/128 T", "1/128", "1/128 D", "1/64 T", "1/64", "1/64 D", "1/32 T", "1/32", "1/32 D", "1/16 T",
    "1/16",    "1/16 D", "1/8 T",  "1/8",    "1/8 D", "1/4 T", "1/4",    "1/4 D", "1/2 T",  "1/2",
    "1/2 D",   "1 T",   "1",      "1 D",    "2 T",   "2",     "2 D",    "4 T",   "4",      "4 D",
    "8 T",     "8",     "8 D",    "16 T",   "16",    "16 D",  "32 T",   "32",    "32 D"};
const ZKeywordTable kLengths(kLengthNames);
// A whole note over each group of three names (triplet, plain, dotted).
constexpr double kDivisors[] = {128, 64, 32, 16, 8, 4, 2, 1, 0.5, 0.25, 0.125, 0.0625, 0.03125};

// The look of an unframed panel: no tab stop, the parent's cursor and
// help, a help root, nothing painted.
void ApplyPanelLook(ZControl& panel) {
  panel.TabStop = false;
  panel.PassCursorToParent = true;
  panel.ControlType = 0;
  panel.UseParentHelp = true;
  panel.HelpRoot = true;
}

ZControlContentRef TextCaption(const char* text) { return ZControlContentRef::FromString(ZString(text), 24); }

}  // namespace entry_panels

// --- the note panel

ZNoteToFrequencyControl::ZNoteToFrequencyControl(ZTextEditorWindow& owner, double minHz, double maxHz)
    : ZControl(&owner.ClientArea(), ZString("NoteToFrequency")), owner_(owner) {
  using namespace entry_panels;
  (void)minHz, (void)maxHz;
  ApplyPanelLook(*this);
  // Made before the piano's first key is chosen, because KeyOf needs the tuning's value.
  tuning_ = std::make_unique<ZLogValue>(ZValueReference(440.0), 400.0, 480.0);
  piano_ = new ZPianoControl(this, ZString("Piano"), kPianoKind);
  SetMainControl(piano_);
  piano_->KeyPressed.AddListener(this, &ZNoteToFrequencyControl::OnPianoKey);
  piano_->SelectKey(KeyOf(GetFrequency(), tuning_->Value()), true);
  piano_->Options |= ZPianoControl::kKeepSelectedInView;
  // The key follows from the text in the edit and is worked out again in LoadState, so it is not
  // worth saving.
  piano_->EnableSaveState = false;

  ZControl& client = owner.ClientArea();
  (new ZSideLayout(client, ZSideLayout::kTop))->AddControl(*this);
  // A second row, below the piano, for the tuning and octave buttons.
  new ZSideLayout(client, ZSideLayout::kTop);
  tuningButton_ = new ZValueButton(&client, ZString("Tuning"), tuning_.get(), false);
  tuningButton_->UnitsPerStep = 1;
  tuningButton_->AlphaAmount = -1;
  tuningButton_->CaptionOpacityIndex = 43;
  tuningButton_->CaptionColorIndex = 47;
  tuningButton_->ContentOpacity = 180;
  client.AddLabelledChild(entry_panels::TextCaption("Tuning"), tuningButton_);
  ZLayout* row = client.Layouts().back();
  octaveDown_ = new ZButton(&client, ZString(), entry_panels::TextCaption("Octave down"), this, &ZNoteToFrequencyControl::OnOctaveButton);
  octaveUp_ = new ZButton(&client, ZString(), entry_panels::TextCaption("Octave up"), this, &ZNoteToFrequencyControl::OnOctaveButton);
  // The two buttons share one handler, which tells them apart by the sign stored under this tag.
  octaveDown_->PlatformData.Insert(kOctaveTag, ZPlatformDataTable<16>::kPlain, -1);
  octaveUp_->PlatformData.Insert(kOctaveTag, ZPlatformDataTable<16>::kPlain, 1);
  row->AddControl(*octaveDown_);
  row->AddControl(*octaveUp_);
  owner.UpdateLayout();
}

ZNoteToFrequencyControl::~ZNoteToFrequencyControl() = default;

// Needs a frequency above 0, which GetFrequency guarantees. At a tuning of 440, 880 Hz lies 12
// semitones up and gives key 81; 20000 Hz would give 135 and is held at 127.
int32_t ZNoteToFrequencyControl::KeyOf(double hz, double tuning) {
  const double key = std::nearbyint(std::log(hz / tuning) * entry_panels::kSemitonesPerLog + entry_panels::kTuningKey);
  return static_cast<int32_t>(std::clamp(key, 0.0, 127.0));
}

double ZNoteToFrequencyControl::GetFrequency() const {
  const ZString text = owner_.Text();
  double hz = text.ToDouble();
  // The unit is looked for in any case and anywhere in the text: "1.5 khz" reads as 1500.
  if (text.FindNoCase(ZString("kHz"), 0) >= 0) hz *= 1000.0;
  // The lower bound is above 0, so that a text read as 0 or less still has a logarithm in KeyOf.
  return std::clamp(hz, 0.00001, 20000.0);
}

void ZNoteToFrequencyControl::WriteFrequency(double hz) { owner_.Edit().SetText(FormatDouble(hz, 4)); }

void ZNoteToFrequencyControl::OnPianoKey(ZControlNotice*) {
  const double key = piano_->SelectedKey();
  // The inverse of KeyOf: key 81 at a tuning of 440 writes 880. The tuning is read at the moment
  // of the key press.
  WriteFrequency(std::pow(2.0, (key - entry_panels::kTuningKey) / 12.0) * tuning_->Value());
}

void ZNoteToFrequencyControl::OnOctaveButton(ZControlNotice* notice) {
  if (notice == nullptr || notice->control == nullptr) return;
  const ZPlatformDataTable<16>& data = notice->control->PlatformData;
  const int32_t i = data.Find(entry_panels::kOctaveTag);
  if (i < 0) return;
  // Starts from the edit's current text, so repeated presses add up. The result is in plain hertz:
  // "1.5 kHz" one octave up becomes 3000.
  WriteFrequency(GetFrequency() * (data.At(i).value > 0 ? 2.0 : 0.5));
}

void ZNoteToFrequencyControl::LoadState(ZDataNode& node) {
  ZControl::LoadState(node);
  // Comes after the base class has loaded, so the key shown matches the edit and not the loaded
  // state.
  piano_->SelectKey(KeyOf(GetFrequency(), tuning_->Value()), true);
}

// --- the tempo panel

ZTempoSyncControl::ZTempoSyncControl(ZTextEditorWindow& owner)
    : ZControl(&owner.ClientArea(), ZString("NoteToFrequency")), owner_(owner) {
  using namespace entry_panels;
  ApplyPanelLook(*this);
  noteLength_ = std::make_unique<ZEnumValue>(kLengths, kQuarterNote);
  noteLength_->SetIndex(kQuarterNote);
  noteLength_->SetDefaultIndex(kQuarterNote);
  new ZSideLayout(*this, ZSideLayout::kTop);
  selector_ = new ZSelector(this, ZString("Sync"), noteLength_.get(), false, true);
  // Three columns put the triplet, plain and dotted form of one length side by side.
  selector_->SetGrid(3);
  AddLabelledChild(entry_panels::TextCaption("Sync"), selector_);
  // Attached after the quarter note has been set, so building the panel does not overwrite the
  // text in the edit.
  selector_->Changed.AddListener(this, &ZTempoSyncControl::OnNoteLength);
  (new ZSideLayout(owner.ClientArea(), ZSideLayout::kTop))->AddControl(*this);
  owner.UpdateLayout();
}

ZTempoSyncControl::~ZTempoSyncControl() = default;

// A whole note is four beats, which last 240000 ms at 1 beat per minute. At 120, "1/4" has divisor
// 4 and lasts 500 ms; its triplet uses 6 and lasts 333.33 ms, its dotted form 8/3 and 750 ms. A
// tempo that is not a number is refused as well.
double ZTempoSyncControl::DurationMs(int32_t index, double bpm) {
  // A tempo of 0 is no tempo: the duration would divide by it.
  if (!(bpm > 0.0) || index < 0 || index >= kLengthCount) return -1.0;
  double d = entry_panels::kDivisors[index / 3];
  if (index % 3 == 0) d *= 1.5;
  if (index % 3 == 2) d *= 2.0 / 3.0;
  return 240000.0 / (d * bpm);
}

void ZTempoSyncControl::OnNoteLength(ZControlNotice*) {
  const double ms = DurationMs(noteLength_->Index(), ZLastProcessedTempo.load(std::memory_order_relaxed));
  // Without a tempo the edit keeps its text.
  if (ms < 0.0) return;
  owner_.Edit().SetText(FormatDouble(ms, 4));
}
