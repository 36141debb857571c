// The payload of a control's notices: {list, the control, 0}.
// The clicks carry the position (window coordinates) in x and y; the
// mouse hook a copy of the record in event. Its own header, as caption
// button descriptors pass their buttons' clicks on with it.
#pragma once

#include <cstdint>

class ZControl;
class ZPendingEventList;
struct ZControlEvent;

struct ZControlNotice {
  ZPendingEventList* list = nullptr;
  ZControl* control = nullptr;
  int64_t value = 0;
  ZControlEvent* event = nullptr;
  int32_t x = 0;
  int32_t y = 0;
};
