/*
 * Supplies the neutral answers of the style interface, so that a concrete style overrides just the
 * operations it cares about: lengths stay unscaled, colours come back unchanged or as word 0, and
 * many operations do nothing. Clone is the exception and raises. The drawer's queries are
 * forwarded to the virtual operations, so overriding those changes what the drawer sees too. The
 * length scaling at the end is a free function that uses no style object.
 */
#include "gui/styles/ZStyles.h"

#include <cmath>
#include <limits>

#include "core/ZException.h"
#include "gui/controls/ZControl.h"
#include "system/ZFile.h"

ZStyles::~ZStyles() = default;

ZStyles* ZStyles::GetStyleForWindow(ZControl*) { return this; }
ZStyles* ZStyles::GetZoomedStyle(double) { return this; }

ZString& ZStyles::GetStylePath(ZString& path) {
  path = styleFolder_.IsEmpty() ? ZFile::JoinPath(ZFile::GetSpecialFolder(ZFile::kMachineDataFolder), ZString("ZStyles"))
                                : styleFolder_;
  return path;
}

void ZStyles::ListStyles(ZStringArray&) {}
void ZStyles::ApplySettings(ZDataNode&) {}
void ZStyles::StoreSettings(ZDataNode&) {}
bool ZStyles::HasSameSettings(ZDataNode&) { return false; }

ZStyles* ZStyles::Clone() { throw ZException(ZString("Service \"Clone style\" is not implemented."), kErrorNotImplemented); }

// An override that neither calls this nor uses SetOwner leaves Owner() null.
void ZStyles::Initialize(ZWindowsModule* owner) { owner_ = owner; }
ZControl* ZStyles::CreateSettingsPanel(ZControl*) { return nullptr; }

ZColor& ZStyles::GetOverlayColor(ZColor& out) {
  // Word 0 has alpha 0 as well as black, so it stands for a fully transparent colour.
  out = ZColor(0);
  return out;
}

ZColor& ZStyles::AdjustColor(ZColor& out, ZColor& color, const ZControl*, uint8_t) {
  out = color;
  return out;
}

uint8_t ZStyles::GetTextShadowAlpha(const ZControl*) { return 255; }
ZSize ZStyles::GetDefaultLayoutBorders(const ZControl*) { return {}; }
int32_t ZStyles::ScaleX(int32_t value) { return value; }
int32_t ZStyles::ScaleY(int32_t value) { return value; }
double ZStyles::GetScale() { return 1.0; }
void ZStyles::UpdateContentInversion(ZControl*) {}
void ZStyles::Reserved() {}

ZRect ZStyles::GetKnobDialRect(const ZControl* knob) {
  const ZRect& c = knob->ClientRect;
  // The rectangle is inclusive: a client area of 0, 0, 199, 39 gives 0, 0, 39, 39, a square of 40
  // pixels. The width is not consulted, so in a client area narrower than it is high the square
  // reaches past the right edge.
  return ZRect{c.left, c.top, c.left + (c.bottom - c.top), c.bottom};
}

void ZStyles::MeasureKnobLabels(ZControl*, int32_t& width, int32_t& height) {
  width = 0;
  height = 0;
}

ZColor& ZStyles::GetValueButtonColor(ZColor& out, const ZControl*, double) {
  out = ZColor(0);
  return out;
}

ZColor& ZStyles::GetItemValueColor(ZColor& out, const ZControl*, double) {
  out = ZColor(0);
  return out;
}

ZColor& ZStyles::GetBarMeterColor(ZColor& out, const ZControl*) {
  out = ZColor(0);
  return out;
}

ZAlphaMask* ZStyles::GetIcon(int32_t index, const ZControl*, uint8_t) { return GetStandardMask(index); }
ZBitmap* ZStyles::GetBitmap(int32_t index, const ZControl*, uint8_t) { return GetMessageBitmap(index); }

ZColor ZStyles::GetColor(int32_t colorNumber, const ZControl* control, uint8_t stateFlags) {
  ZColor out;
  // The extra first argument selects the virtual overload that fills out. The reference it answers
  // is copied on return, so the local does not escape.
  return GetColor(out, colorNumber, control, stateFlags);
}

ZColor ZStyles::AdjustColor(ZColor color, const ZControl* control, uint8_t stateFlags) {
  ZColor out;
  return AdjustColor(out, color, control, stateFlags);
}

// Without a control the answer is font 0, "normal".
int32_t ZStyles::FontIndexOf(const ZControl* control) { return control != nullptr ? control->FontNumber : 0; }

int32_t ZScaleStyleLength(int32_t value, double scale) {
  // Scales this close to 1 count as no scaling: 200 at 1.005 stays 200 instead of becoming 201.
  // Beyond that, 5 at 1.5 gives 8 and 3 at 1.5 gives 4, both halves going to the even neighbour.
  if (std::fabs(scale - 1.0) < 0.01) return value;
  // nearbyint rounds in the default mode: to nearest, halves to even. A
  // length of the sheet times a large screen scale may pass the int32
  // range: it saturates there.
  const double scaled = std::nearbyint(static_cast<double>(value) * scale);
  // The negated comparison is also true for NaN, which then gives 0. Casting NaN or an
  // out-of-range double to int32 would be undefined behaviour, so both tests must come before the
  // cast; 2000000000 at 1.5 ends as 2147483647.
  if (!(scaled > -2147483648.0)) return scaled != scaled ? 0 : std::numeric_limits<int32_t>::min();
  if (!(scaled < 2147483648.0)) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(scaled);
}
