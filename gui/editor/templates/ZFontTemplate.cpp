/*
 * Holds a text style read from a layout element and turns it into a selected face, a prepared
 * string and a drawing colour. Read fills the fields and belongs before the first selection,
 * because a face once selected is renewed only when a scale changes. SelectForPainting wraps
 * SelectForScale so that painting code gets a false result instead of an exception.
 */
#include "gui/editor/templates/ZFontTemplate.h"

#include <cmath>
#include <cstdlib>

#include "core/ZColorText.h"
#include "core/ZException.h"
#include "gui/editor/templates/ZTemplateReading.h"
#include "settings/ZSettingsNode.h"

namespace {

// The element's attribute, else the shared font element's, else null.
const ZVariant* FontAttribute(const ZDataNode& element, const ZDataNode* shared, const char* key) {
  if (const ZVariant* own = ZTemplateAttribute(element, key)) return own;
  return shared != nullptr ? ZTemplateAttribute(*shared, key) : nullptr;
}

bool SameName(const ZString& text, const char* name) {
  // The length test comes first so that a longer word which merely begins with the name, such as
  // "Leftmost" for "Left", does not match.
  const ZString other(name);
  return text.Length() == other.Length() && text.CompareNoCase(0, other, 0, other.Length()) == 0;
}

// Any other name centres the text, including the empty one Read passes when no "fontlayout" is
// given.
uint8_t AlignmentOf(const ZString& name) {
  if (SameName(name, "Left")) return ZFontTemplate::kAlignLeft;
  if (SameName(name, "Right")) return ZFontTemplate::kAlignRight;
  return ZFontTemplate::kAlignCenter;
}

}  // namespace

ZFontTemplate::ZFontTemplate() : Family("Roboto") {}

void ZFontTemplate::Read(const ZDataNode& element) {
  const ZDataNode* shared = nullptr;
  // A "fonttemplate" of "2" refers to the element "font2" under the same parent. An element
  // without a parent has nowhere to look, so its own attributes and the defaults decide.
  if (const ZVariant* name = ZTemplateAttribute(element, "fonttemplate"); name != nullptr && element.Parent()) {
    ZString sibling("font");
    sibling.Append(name->GetString());
    shared = element.Parent()->FindSubItem(sibling);
  }
  // In these readers the fallback counts only when neither the element nor the shared one has the
  // key, so an element can override a single setting and inherit the rest.
  auto number = [&](const char* key, double fallback) {
    const ZVariant* v = FontAttribute(element, shared, key);
    return v != nullptr ? v->GetDouble() : fallback;
  };
  auto integer = [&](const char* key, int32_t fallback) {
    const ZVariant* v = FontAttribute(element, shared, key);
    return v != nullptr ? v->GetInt32() : fallback;
  };
  auto flag = [&](const char* key) {
    const ZVariant* v = FontAttribute(element, shared, key);
    return v != nullptr && v->GetBool();
  };
  auto text = [&](const char* key, const char* fallback) {
    const ZVariant* v = FontAttribute(element, shared, key);
    return v != nullptr ? v->GetString() : ZString(fallback);
  };
  Family = text("font", "Roboto");
  Height = number("fontheight", 20.0);
  Width = number("fontwidth", 0.0);
  Bold = flag("fontbold");
  Italic = flag("fontitalic");
  LetterSpacing = number("fontspacebetweenchars", 0.0);
  VerticalShift = integer("fontverticalshift", 0);
  VerticalSpacing = integer("fontverticalspace", 0);
  const ZVariant* shift = FontAttribute(element, shared, "fontshift");
  const ZPoint pair = shift != nullptr ? ZTemplateParseIntPair(shift->GetString()) : ZPoint{0, 0};
  ShiftX = pair.x;
  ShiftY = pair.y;
  UpperCase = flag("uppercase");
  SpaceIsNewLine = flag("spaceisnewline");
  SpaceChars = text("spacechars", " ");
  Alignment = AlignmentOf(text("fontlayout", ""));
  Color = ZColor::FromText(text("color", "000000FF"));
  // Unlike the settings above, this one is read from the shared element whenever there is one,
  // without looking at the element's own attribute. Both have the same parent, so the parent's
  // value applies either way.
  DisabledAlpha = GetDisabledAlpha(shared != nullptr ? *shared : element);
}

uint8_t ZFontTemplate::GetDisabledAlpha(const ZDataNode& element) {
  int32_t alpha = kDefaultDisabledAlpha;
  // Each reading serves as the fallback of the next: the parent's value replaces the default and
  // the element's replaces the parent's. With 100 on the parent and 60 on the element the result
  // is 60.
  if (element.Parent() != nullptr) alpha = ZTemplateReadInt(*element.Parent(), "disabledalpha", alpha);
  alpha = ZTemplateReadInt(element, "disabledalpha", alpha);
  return static_cast<uint8_t>(alpha);
}

void ZFontTemplate::SelectForScale(double scaleX, double scaleY) {
  // Selecting a face is skipped while the scales stay the same, whereas the spacing and shift
  // values further down are set again on every call.
  if (Font.Instance() == nullptr || std::abs(scaleX - CachedScaleX) >= 1e-10 ||
      std::abs(scaleY - CachedScaleY) >= 1e-10) {
    CachedScaleX = scaleX;
    CachedScaleY = scaleY;
    ZFontDescription description;
    description.family = Family;
    description.bold = Bold;
    description.italic = Italic;
    description.anyStyle = true;
    description.height = Height * scaleY;
    description.width = Width * scaleX;
    try {
      Font.Select(description);
    } catch (const ZException&) {
      // A family the machine lacks (or a size its face refuses) shows in
      // the panel's own face; a second failure is the caller's.
      description.family = ZString("Roboto");
      Font.Select(description);
    }
  }
  // The product is taken in single precision before the 26.6 scaling, so
  // that ties land where the layouts were designed for.
  const float spacing = static_cast<float>(scaleX * LetterSpacing);
  // The unit is 1/64 pixel: a spacing of 1.25 at scale 1.5 is 1.875 pixels, stored as 120.
  Font.letterSpacing = static_cast<int32_t>(std::nearbyint(spacing * 64.0f));
  // The panel's texts are short values with units, set at the panel's
  // scale: a number and its unit stay apart at every size.
  Font.wholeBlanks = true;
  Font.verticalShift = ZTemplateRound(VerticalShift * scaleY);
  Font.verticalSpace = ZTemplateRound(VerticalSpacing * scaleY);
}

bool ZFontTemplate::SelectForPainting(double scaleX, double scaleY) {
  try {
    SelectForScale(scaleX, scaleY);
    return true;
  } catch (const ZException& error) {
    // The flag lets only the first failure's message through, however many repaints fail after it.
    // Selection is still tried each time, so text can appear once a face is found.
    if (!FailureReported) ZNoOp(error.Message());
    FailureReported = true;
    return false;
  }
}

ZString ZFontTemplate::PrepareText(const ZString& text) const {
  ZString shown(text);
  shown.ReplaceCategorySeparators();
  // A caret in the source text marks a line break.
  shown.ReplaceCharWithText(u'^', ZString("\n"));
  if (UpperCase) {
    ZString upper;
    for (int32_t i = 0; i < shown.Length(); ++i) {
      char16_t c = shown.At(i);
      // Only the letters a to z change, by their fixed distance of 32 from the capitals (97
      // becomes 65). Accented and other letters stay as they are.
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
      upper.Append(ZString(&c, 1));
    }
    shown = upper;
  }
  // With the default SpaceChars, "Low Cut" is shown on two lines.
  if (SpaceIsNewLine) ZString::ReplaceEachCharWithText(shown, SpaceChars, ZString("\n"));
  return shown;
}

ZColor ZFontTemplate::DrawColor(bool enabled) const {
  ZColor color = Color;
  // Fading starts from the colour's own alpha and works on a copy, so Color keeps its value for
  // when the control is enabled again.
  if (!enabled) color.SetAlpha(ZTemplateScaleAlpha(color.Alpha(), DisabledAlpha));
  return color;
}
