#include "gui/standard/ZRepeaterButton.h"

#include <algorithm>

bool ZRepeaterButton::OnPress(ZPoint position) {
  Click(position);
  Period = FirstDelay;
  timer_.Start(Period);
  return true;
}

void ZRepeaterButton::OnRelease(ZPoint position) {
  (void)position;
  timer_.Stop();
}

void ZRepeaterButton::UpdateVisibleRect() {
  // The base clears the pressed bits.
  ZButton::UpdateVisibleRect();
  // The button moved or went: a held repeat would click somewhere else.
  timer_.Stop();
}

int32_t ZRepeaterButton::OnEvent(const ZControlEvent& event) {
  if (event.type == ZControlEvent::kHidden) EndRepeat();
  return ZButton::OnEvent(event);
}

void ZRepeaterButton::EndRepeat() {
  timer_.Stop();
  StateFlags &= static_cast<uint8_t>(~(kPressedByMouse | kPressedByKey));
}

void ZRepeaterButton::OnTimer() {
  Click(GetCursorPos());
  // Nine tenths, truncated: in integers, so no period comes out a
  // millisecond short.
  Period = std::max(ShortestPeriod, Period * 9 / 10);
  timer_.Start(Period);
}
