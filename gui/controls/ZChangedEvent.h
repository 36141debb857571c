// The kind of a control's Changed event: posted like any event, and also
// run at once by ExecuteOnChange (gui/controls/ZExecuteOnChange.h).
//
// User-interface thread for the run at once (the listener list must not
// change on another thread meanwhile).
#pragma once

#include "core/ZEvent.h"

template <typename P>
class ZChangedEvent : public ZEvent<P> {};
