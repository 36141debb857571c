// What the element creator builds for "signalgeneratoreditor": a new
// signal generator editor over a generator of its own, as the parent's
// last child (the creator then lets it read its element).
#pragma once

class ZControl;

namespace signal_generator_creators {

ZControl* SignalGeneratorEditor(ZControl& parent);

}  // namespace signal_generator_creators
