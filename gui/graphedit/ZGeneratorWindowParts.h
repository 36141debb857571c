// What the signal generator editor's sub-windows build alike: their framed
// panels, the root they hang from, a search of their controls by name, and
// the forwarding of a control's change to the generator's event of its
// setting (so that a host parameter bound to the setting republishes).
// User-interface thread.
#pragma once

#include "core/ZEvent.h"
#include "gui/controls/ZControl.h"
#include "modulation/generator/ZSignalGenerator.h"

class ZPanel;

namespace generator_window {

// A panel with a frame and a framed caption (caption type 2); no help for
// a null text.
ZPanel* Framed(ZControl& parent, const char* name, const char* caption, const char* help);
// The root control of the panel's GUI context, which windows of the
// context hang from (null for a null panel).
ZControl* ContextRoot(ZControl* panel);
// A descendant by name, or null.
ZControl* FindDescendant(const ZControl& root, const char* name);

// The edit notification for the generator's owner (kEditNotificationEvent,
// deferred, payload the generator), unless nobody listens or one already
// waits: edits before the next tick are handed over together. Under the
// global lock, so the check and the post are one step.
void PostEditNotice(ZSignalGenerator& generator);

class SettingForward final : public ZEventReceiver {
 public:
  SettingForward(ZSignalGenerator& generator, ZSignalGenerator::EventId event) : generator_(generator), event_(event) {}
  void OnChanged(ZControlNotice*) {
    ZSignalGeneratorPayload payload{nullptr, &generator_, 0};
    generator_.Event(event_).ExecuteImmediately(&payload);
  }

 private:
  ZSignalGenerator& generator_;
  ZSignalGenerator::EventId event_;
};

}  // namespace generator_window
