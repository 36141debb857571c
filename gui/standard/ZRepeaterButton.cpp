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
  ZButton::UpdateVisibleRect();
  // The button moved or went: a held repeat would click somewhere else.
  timer_.Stop();
}

void ZRepeaterButton::OnTimer() {
  Click(GetCursorPos());
  Period = std::max(ShortestPeriod, static_cast<int32_t>(0.9 * Period));
  timer_.Start(Period);
}
