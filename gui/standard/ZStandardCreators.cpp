#include "gui/standard/ZStandardCreators.h"

#include "gui/controls/ZCheckBox.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZPanel.h"
#include "gui/standard/ZProgressBar.h"
#include "gui/standard/ZRepeaterButton.h"
#include "gui/standard/ZSplitter.h"
#include "gui/standard/ZStatic.h"

namespace standard_creators {

namespace {

const ZString& Unnamed() {
  static const ZString name("IDNotDefined");
  return name;
}

// Creator captions: one line, centred vertically (text flags 24); the
// multi-line static's wraps (8).
ZControlContentRef EmptyCaption(uint8_t textFlags) { return ZControlContentRef::FromString(ZString(), textFlags); }

}  // namespace

ZControl* Static(ZControl& parent) { return new ZStatic(&parent, Unnamed(), EmptyCaption(24), false); }

ZControl* MultilineStatic(ZControl& parent) {
  // Takes all the room it is given.
  auto* text = new ZStatic(&parent, Unnamed(), EmptyCaption(8), false);
  text->LayoutRatioX = 100;
  text->LayoutRatioY = 100;
  return text;
}

ZControl* Label(ZControl& parent) { return new ZLabel(&parent, Unnamed(), EmptyCaption(24)); }
ZControl* Panel(ZControl& parent) { return new ZPanel(&parent, Unnamed(), true); }
ZControl* Splitter(ZControl& parent) { return new ZSplitter(&parent, Unnamed(), false); }
ZControl* Button(ZControl& parent) { return new ZButton(&parent, Unnamed()); }
ZControl* RepeaterButton(ZControl& parent) { return new ZRepeaterButton(&parent, Unnamed(), EmptyCaption(24)); }
ZControl* CheckBox(ZControl& parent) { return new ZCheckBox(&parent, Unnamed(), EmptyCaption(24)); }
ZControl* ProgressBar(ZControl& parent) { return new ZProgressBar(&parent, Unnamed()); }

}  // namespace standard_creators
