// The entry panels a value adds to its value-entry window, under the edit:
// both only write text into the window's edit; the value takes it when the
// user confirms. Both carry the control name "NoteToFrequency" (so they
// share the state saved under it; a window shows only one of them).
//
//   ZNoteToFrequencyControl  frequencies: a piano whose key writes the
//              note's frequency (key 69 is the tuning, 440 Hz at first,
//              400 to 480), the tuning as a value button, and "Octave
//              down" and "Octave up", which halve and double the
//              frequency in the edit; the piano shows the key nearest the
//              edit's frequency when the panel is made and when its state
//              is loaded
//   ZTempoSyncControl  times: a selector of 39 note lengths (1/128 T to
//              32 D, three to a row) whose pick writes the length's
//              duration in milliseconds at the host's last tempo; without
//              a tempo (none, or 0) nothing is written
// Frequencies in the edit are read as numbers ("," as the decimal point),
// "kHz" multiplying by 1000, kept within 0.00001 to 20000; texts are
// written with four decimals.
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/controls/ZControl.h"

class ZButton;
class ZEnumValue;
class ZLogValue;
class ZPianoControl;
class ZSelector;
class ZTextEditorWindow;
class ZValueButton;

class ZNoteToFrequencyControl : public ZControl {
 public:
  ZNoteToFrequencyControl(ZTextEditorWindow& owner, double minHz, double maxHz);
  ~ZNoteToFrequencyControl() override;

  void LoadState(ZDataNode& node) override;

  // The frequency in the owner's edit.
  double GetFrequency() const;
  // The key nearest a frequency at a tuning (ties to even), 0 to 127.
  static int32_t KeyOf(double hz, double tuning);
  void OnPianoKey(ZControlNotice* notice);
  void OnOctaveButton(ZControlNotice* notice);

  ZPianoControl& Piano() const { return *piano_; }
  ZLogValue& Tuning() const { return *tuning_; }
  ZValueButton* TuningButton() const { return tuningButton_; }
  ZButton* OctaveButton(bool up) const { return up ? octaveUp_ : octaveDown_; }

 private:
  void WriteFrequency(double hz);

  ZTextEditorWindow& owner_;
  ZPianoControl* piano_ = nullptr;
  std::unique_ptr<ZLogValue> tuning_;
  ZValueButton* tuningButton_ = nullptr;
  ZButton* octaveDown_ = nullptr;
  ZButton* octaveUp_ = nullptr;
};

class ZTempoSyncControl : public ZControl {
 public:
  static constexpr int32_t kLengthCount = 39;
  static constexpr int32_t kQuarterNote = 16;

  explicit ZTempoSyncControl(ZTextEditorWindow& owner);
  ~ZTempoSyncControl() override;

  void OnNoteLength(ZControlNotice* notice);
  // The duration of a note length at a tempo in milliseconds; negative
  // when there is none (no tempo, or no length).
  static double DurationMs(int32_t index, double bpm);

  ZSelector& Selector() const { return *selector_; }
  ZEnumValue& NoteLength() const { return *noteLength_; }

 private:
  ZTextEditorWindow& owner_;
  std::unique_ptr<ZEnumValue> noteLength_;
  ZSelector* selector_ = nullptr;
};
