/*
 * Returns new colour controls that keep their own opaque white colour instead of writing to
 * outside storage; the given parent takes them as children.
 */
#include "gui/widgets/ZColorCreators.h"

#include "gui/widgets/ZColorButton.h"
#include "gui/widgets/ZColorEditor.h"

namespace color_creators {

ZControl* ColorEditor(ZControl& parent) {
  return new ZColorEditor(&parent, ZString(), ZColorReference::Value(ZColor(0xFFFFFFFFu)));
}

ZControl* ColorSelectButton(ZControl& parent) {
  return new ZColorSelectButton(&parent, ZString(), ZColorReference::Value(ZColor(0xFFFFFFFFu)));
}

}  // namespace color_creators
