// The state bits of a control that switch-like parameters write directly,
// without the re-layout that ZParameterControl::SetEnabled runs.
//
//   SetOnStateBit   the shown on/off state of a switch-like control
//   SetEnabledBit   the enabled bit alone
//
// A control bound to a switch-like parameter implements this beside
// ZParameterControl. User-interface thread only.
#pragma once

class ZControlStateBits {
 public:
  virtual void SetOnStateBit(bool on) = 0;
  virtual void SetEnabledBit(bool enabled) = 0;

 protected:
  ZControlStateBits() = default;
  ~ZControlStateBits() = default;
};
