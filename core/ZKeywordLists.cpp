#include "core/ZKeywordLists.h"

#include "core/ZException.h"
#include "core/ZString.h"

// Each table is built on the first call of its accessor; the word arrays are
// program constants the table points into.

namespace ZKeywords {

const ZKeywordTable& ColorizeAlgorithm() {
  static constexpr const char* kWords[] = {"Full brightness", "Linear brightness", "Brightness only saturated"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& RandomModulatorMode() {
  static constexpr const char* kWords[] = {"Smooth", "Steps", "Change on MIDI note"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& TvoBy() {
  static constexpr const char* kWords[] = {"Note-on velocity", "Constant", "Length"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& HarmonicsDetectionMode() {
  static constexpr const char* kWords[] = {"Quick", "Accurate by detection", "Accurate by pitch"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& FontLayout() {
  static constexpr const char* kWords[] = {"Left", "Center", "Right"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& HorizontalAlign() {
  static constexpr const char* kWords[] = {"Left", "Center", "Right"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& VerticalAlign() {
  static constexpr const char* kWords[] = {"Top", "Center", "Bottom"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& CheckState() {
  static constexpr const char* kWords[] = {"off", "on", "grayed"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& LimiterMode() {
  static constexpr const char* kWords[] = {"Manual", "Automatic output gain compensation", "Automatic threshold compensation"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& FollowerMode() {
  static constexpr const char* kWords[] = {"Linear", "Squared", "Logarithmic", "Direct"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& TransientMode() {
  static constexpr const char* kWords[] = {"Enhanced", "Basic", "Enhanced (attack only)", "Basic (attack only)"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& AnalyzerChannelMode() {
  static constexpr const char* kWords[] = {"Left", "Right", "Mix", "Left and right"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& AnalyzerWindowType() {
  static constexpr const char* kWords[] = {"Rectangular", "Hamming", "Hann",   "Blackman", "Cosine",
                                           "Lanczos",     "Bartlett", "Gauss", "Kaiser"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& Inversion() {
  static constexpr const char* kWords[] = {"Not inverted", "Inverted", "By the parent", "Automatic"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& CaptionType() {
  static constexpr const char* kWords[] = {"none", "small", "normal", "large"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& MultiparameterMode() {
  static constexpr const char* kWords[] = {"Normal", "Switch", "Trigger", "Banks", "Meter"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& ModulatorMode() {
  static constexpr const char* kWords[] = {"Normal", "Envelope", "MIDI Envelope", "Random", "Pitch"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& ShapeOperation() {
  static constexpr const char* kWords[] = {"Mul", "Add", "Sub", "Max", "Min"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& FillMode() {
  static constexpr const char* kWords[] = {"Stretch", "HPattern", "VPattern", "Pattern", "Disabled"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& IconType() {
  static constexpr const char* kWords[] = {"yes", "no", "notice", "question", "exclamation"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& ColorSource() {
  static constexpr const char* kWords[] = {"text", "shape", "red", "green", "blue"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& ModalValue() {
  static constexpr const char* kWords[] = {"none", "ok", "cancel", "yes", "no"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& ModulatorAction() {
  static constexpr const char* kWords[] = {"Start single", "Start", "Start forced", "Start legato", "Stop single", "Stop", "Ignore"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& Priority() {
  static constexpr const char* kWords[] = {"Idle", "Lowest", "Low", "Normal", "High", "Highest", "Critical"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& MultiparameterValueMode() {
  static constexpr const char* kWords[] = {"Percents", "Percents (-100% to 100%)", "By first parameter", "By bank name", "By bank names with percents", "By bank name interpolated", "By bank name interpolated log", "By bank number"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& CrossoverMode() {
  static constexpr const char* kWords[] = {"6dB/oct A", "6dB/oct B", "12dB/oct", "24dB/oct", "48dB/oct", "72dB/oct", "96dB/oct", "120dB/oct"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& FontStyle() {
  static constexpr const char* kWords[] = {"normal", "bold", "italic", "small", "large1", "large2", "large3", "large4"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& Orientation() {
  static constexpr const char* kWords[] = {"Vertical", "Vertical inverted", "Vertical double", "Vertical double inverted", "Horizontal", "Horizontal inverted", "Horizontal double", "Horizontal double inverted"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& CornerTarget() {
  static constexpr const char* kWords[] = {"corner0", "corner1", "corner2", "corner3", "left", "top", "right", "bottom"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& AdsrTempoSync() {
  static constexpr const char* kWords[] = {"Off", "Straight", "Straight & Triplets (4)", "Straight & Triplets (8)", "Straight & Triplets (16)", "1/16", "1/8", "1/4"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& DetectorSpeed() {
  static constexpr const char* kWords[] = {"Slowest", "Slow", "Medium", "Fast", "Fastest", "Extreme", "Custom", "Custom (logarithmic)"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& DrawMode() {
  static constexpr const char* kWords[] = {
      "None", "AlphaBlend", "Combine", "Modulate", "Screen", "ModulateScreen", "ScreenModulate", "Color",
      "ColorWithSaturation", "ColorMulSaturation", "CopyS", "CopyV", "Copy", "Overlay", "Invert", "Add",
      "Subtract", "Average", "Min", "Max", "Lighten", "Darken", "Difference", "IncContrast", "DecContrast",
      "LightenByContrast", "DarkenByContrast"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& CornerType() {
  static constexpr const char* kWords[] = {"Normal", "Round", "Round exterior", "Round left line", "Round right line", "Round left & right line", "Round top line", "Round bottom line", "Round top & bottom line", "Triangle", "Triangle exterior"};
  static const ZKeywordTable table(kWords);
  return table;
}

const ZKeywordTable& Alignment() {
  static constexpr const char* kWords[] = {"center,center", "left,center", "right,center", "yyy", "center,top", "left,top", "right,top", "xxx", "center,bottom", "left,bottom", "right,bottom"};
  static const ZKeywordTable table(kWords);
  return table;
}

int32_t FontLayoutValue(const ZString& text) {
  const int32_t index = FontLayout().Find(text);
  return index < 0 ? kFontLayoutDefaultValue : kFontLayoutFirstValue + index;
}

int32_t FindCornerTarget(const ZString& text) {
  const int32_t index = CornerTarget().Find(text);
  if (index < 0) throw ZException(ZString("Invalid target for corner layout."));
  return index;
}

const ZKeywordTable& StyleMetric() {
  static constexpr const char* kWords[] = {
      "XSpaceInZContent", "YSpaceInZContent", "XBorderInZContent", "YBorderInZContent", "DefLayoutSpace",
      "DefGridLayoutSpace", "ScrollerLayoutSpace", "LabelSpace", "DefaultListBoxItemHeight",
      "ListBoxItemCheckBoxSize", "DefaultTreeItemHeight", "TreeItemCheckBoxSize", "TabSetLeftSize",
      "TabSetRightSize", "TabSetOverlapSize", "MenuBarLeftSize", "MenuBarRightSize", "MenuBarOverlapSize",
      "MaxStdIconSizeX", "MaxStdIconSizeY", "MaxStdBitmapSizeX", "MaxStdBitmapSizeY", "HSplitterSize",
      "VSplitterSize", "WindowBorderSizeX", "WindowBorderSizeY", "NoColor2ForTextAndShapes",
      "AutoColorInvertLimit", "AutoColorInvertPhysical", "BarMeterLineSize", "BarMeterAlpha",
      "BarMeterBackgroundAlpha", "BarMeterColorize", "BarMeterMinLightness", "SelectorGradient", "SelectorAlpha",
      "ValueButtonAlpha", "ValueButtonColorize", "GraphGridAlpha", "GraphGridSmallAlpha", "GraphUnitsAlpha",
      "PointGraphAlpha", "PointGraphAxisAlpha", "UnitAlphaValueButton", "UnitAlphaSwitcher", "UnitAlphaTracker",
      "UnitAlphaProgressBar", "UnitColorizeValueButton", "UnitColorizeSwitcher", "UnitColorizeTracker"};
  static_assert(sizeof kWords / sizeof kWords[0] == 50);
  static const ZKeywordTable table(kWords);
  return table;
}

}  // namespace ZKeywords
