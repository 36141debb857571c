// What the plug-in base needs of the host-side interface object that an
// adapter attaches it to. The interface object derives from this.
//
//   SendAutomation         one normalized value of a host-visible row
//   TouchAutomation        a gesture of a row's control (the gesture state
//                          of the control's touch record)
//   UpdateParameterNames   tells the host to read the parameter names again
//
// Called on the thread that changed the parameter; an implementation hands
// the work to its adapter and does not call back into the table.
#pragma once

#include <cstdint>

class ZHostConnection {
 public:
  virtual void SendAutomation(int32_t row, double normalized) = 0;
  virtual void TouchAutomation(int32_t row, int32_t gestureState) = 0;
  virtual void UpdateParameterNames() = 0;

 protected:
  ZHostConnection() = default;
  ~ZHostConnection() = default;
};
