// The kind of a control's Changed event: posted like any event, and also
// run at once by ExecuteOnChange, where a listener's failure ends the run:
// a ZException quietly (the listener's own failure path), any other
// reported as "SYSTEM EXCEPTION! {0}" with the caller's context.
//
// User-interface thread for the run at once (the listener list must not
// change on another thread meanwhile).
#pragma once

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZException.h"

template <typename P>
class ZChangedEvent : public ZEvent<P> {
 public:
  // True when at least one listener ran to its end.
  bool ExecuteEndingOnFailure(P* payload, const char* context) {
    bool ran = false;
    const int32_t n = this->listeners_.Count();
    try {
      // A listener may remove records: never read past the live ones.
      for (int32_t i = 0; i < n && i < this->listeners_.Count(); ++i) {
        const ZEventListener listener = this->listeners_[i];
        listener.invoker(listener.receiver, listener.handler, payload);
        ran = true;
      }
    } catch (const ZException&) {
    } catch (...) {
      ZReportSystemException(context);
    }
    return ran;
  }
};
