/*
 * Draws one two-zone bar between the current level and an end taken from the given bars. The bar
 * holds the address of level_, so a refresh only rewrites that field and invalidates the window.
 */
#include "gui/editor/ZMacroMeterWindow.h"

#include "params/ZValuePart.h"
#include "params/multi/ZMultiParameter.h"

ZMacroMeterWindow::ZMacroMeterWindow(ZControl* parent, const ZString& name, const ZMultiParameterMeterBars& bars,
                                     bool above, const ZValuePart* value, ZColor color1, ZColor color2,
                                     int32_t lineSize)
    : ZTextWindow(parent, name), value_(value), bar_(std::make_unique<ZTwoZoneLevelBar>()) {
  const ZMultiParameterMeterBars::Bar& bar = above ? bars.above : bars.below;
  bar_->threshold = bar.threshold;
  bar_->colorNumbers[0] = bar.colours[0];
  bar_->colorNumbers[1] = bar.colours[1];
  bar_->exactColors = true;
  bar_->modifiers[0] = color1.Word();
  bar_->modifiers[1] = color2.Word();
  if (above) {
    // Above the value the live level is the bar's low end; below it, the high end.
    bar_->lowSource = &level_;
    bar_->highStorage = bar.upper;
  } else {
    bar_->lowStorage = bar.lower;
    bar_->highSource = &level_;
  }
  segmentSize = lineSize;
  AddItem(bar_.get());
  level_ = value_ != nullptr ? value_->GetNormalized() : 0.0;
}

// The item list must let go of the bar before bar_ deletes it.
ZMacroMeterWindow::~ZMacroMeterWindow() { RemoveItem(bar_.get()); }

void ZMacroMeterWindow::RefreshFromSource() {
  level_ = value_ != nullptr ? value_->GetNormalized() : 0.0;
  Invalidate();
}
