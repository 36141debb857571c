// What a value type needs of the value control that shows it, to offer an
// entry control of its own inside it.
//
//   AddNoteToFrequencyControl  the note/frequency entry control ("Note to
//                              frequency": value and sync) bound to the value
//   AddFrequencyEntryControl   the frequency entry control for the range
//                              [minHz, maxHz], bound to the value
//
// User-interface thread only.
#pragma once

class ZValuePart;

class ZValueControlOwner {
 public:
  virtual void AddNoteToFrequencyControl(ZValuePart& value) = 0;
  virtual void AddFrequencyEntryControl(ZValuePart& value, double minHz, double maxHz) = 0;

 protected:
  ZValueControlOwner() = default;
  ~ZValueControlOwner() = default;
};
