// What the notifying parameter kinds need of the object that owns them (the
// envelope generator): a changed mark and the hand-over of its staged
// settings.
//
//   MarkChanged           sets the owner's changed byte to 1; audio thread:
//                         a store, no lock, no allocation
//   CommitStagedSettings  copies the staged settings block over the live
//                         one; audio thread: a fixed-size copy, no lock
#pragma once

class ZNotifyingOwner {
 public:
  virtual void MarkChanged() = 0;
  virtual void CommitStagedSettings() = 0;

 protected:
  ZNotifyingOwner() = default;
  ~ZNotifyingOwner() = default;
};
