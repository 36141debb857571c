/*
 * Builds a fixed set of items from the layout, then paints them and switches their enable
 * parameters. Two numberings run through the code: a position is a place on the panel, an item an
 * entry in the layout's sequence, and Model()->order maps the first to the second. Colour,
 * caption, picture frame and enable parameter are looked up by item, so they move along when the
 * user reorders. ReadTemplate must run before painting, as the pictures it loads decide between
 * picture and text items.
 */
#include "gui/editor/templates/ZOrderTemplate.h"

#include <algorithm>
#include <memory>

#include "core/ZColorText.h"
#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZStringArray.h"
#include "graphics/ZControlDrawer.h"
#include "params/ZParameterBase.h"
#include "params/multi/ZMultiParameter.h"
#include "plugin/ZAudioPlugin.h"
#include "settings/ZSettingsNode.h"

// The file's own helpers, named apart from those of the files compiled
// with it in one batch.
namespace order_template {

constexpr int32_t kMinItems = 2;
// Switched-off items: ((80 x a + 80) >> 8).
constexpr uint32_t kOffAlpha = 80;

[[noreturn]] void RaiseItemCount() { throw ZException(ZString("Unusable number of items for order control.")); }

uint8_t Faded(uint8_t alpha, bool on) { return on ? alpha : ZTemplateScaleAlpha(alpha, kOffAlpha); }

}  // namespace order_template

ZOrderTemplate::ZOrderTemplate(ZControl* parent, const ZString& name, ZValuePart* boundValue)
    : ZOrderControl(parent, name, boundValue) {
  ControlType = 1;  // "nobackground"
}

void ZOrderTemplate::ReadTemplate(ZDataNode& element, ZImageRegistry* registry) {
  const ZVariant* vertical = ZTemplateAttribute(element, "vertical");
  const ZString verticalText = vertical != nullptr ? vertical->GetString() : ZString();
  // Text that does not begin with 0 makes the control vertical, so "1" and "yes" both do; a
  // missing or empty attribute leaves it horizontal.
  Vertical = verticalText.Length() > 0 && verticalText.At(0) != u'0';
  const ZPoint size = ZTemplateParseIntPair(element.GetRequiredAttribute(ZHashedName("size")).GetString());
  SetSize(size.x, size.y);
  DisabledAlpha = ZFontTemplate::GetDisabledAlpha(element);
  CellAlpha = static_cast<uint8_t>(ZTemplateReadInt(element, "bgalpha", 160));
  CurrentCellAlpha = static_cast<uint8_t>(ZTemplateReadInt(element, "bgalphaselected", 160));
  const ZColorFilter neutral;
  ZTemplateLoadSeries(Image, element, "image", registry, neutral);
  ZTemplateLoadSeries(ImageDisabled, element, "imagedisabled", registry, neutral);

  int32_t n = 0;
  if (!ZHasVariants(Image)) {
    FontTemplate.Read(element);
    ZString items = element.GetAttributeText(ZHashedName("items"), ZString());
    if (ZTemplateReadInt(element, "spaceisnewline", 0) != 0) items.ReplaceCharWithText(u' ', ZString("\n"));
    // Line breaks go in before the split at semicolons: "Low^Cut;Amp" gives two items, the first
    // on two lines.
    items.ReplaceCharWithText(u'^', ZString("\n"));
    ZStringArray parts;
    items.Split(u';', parts, ZString());
    n = parts.Count();
    if (n < order_template::kMinItems || n > ZOrderModel::kMaxItems) order_template::RaiseItemCount();
    const ZString colorText = element.GetAttributeText(ZHashedName("itemcolors"), ZString());
    ZStringArray colors;
    if (colorText.Length() > 0) colorText.Split(u';', colors, ZString());
    CellRadius = ZTemplateReadInt(element, "round", 0);
    if (colors.Count() != 0 && colors.Count() != n)
      throw ZException(ZString("Incorrect number of item colors for order control."));
    for (int32_t i = 0; i < n; ++i) {
      ZColor color(0xFF000000u);
      // Without given colours the hue byte falls by 47 per item and wraps, which keeps neighbours
      // apart: items 0, 1 and 5 get 255, 208 and 20, and item 6 gets 229.
      if (colors.Count() != 0)
        color = ZColor::FromText(colors[i]);
      else
        ZColor::FromHSV(color, static_cast<uint8_t>(255 - (47 * i) % 256), 128, 128);
      ItemColors.Add(color);
      // The colour travels in the item as a plain 32-bit word, which PaintItem turns back into a
      // ZColor.
      AddItem(ZControlContentRef::FromString(parts[i], 24), static_cast<int32_t>(color.Word()));
    }
  } else {
    GapMetric = 0;
    n = element.GetRequiredAttribute(ZHashedName("count")).GetInt32();
    if (n < order_template::kMinItems || n > ZOrderModel::kMaxItems) order_template::RaiseItemCount();
    for (int32_t i = 0; i < n; ++i) {
      // PaintImageItem uses neither caption nor colour, so a picture item gets just its number,
      // counted from 0, and colour 0.
      AddItem(ZControlContentRef::FromString(FormatInteger(i, 10, 0, u' '), 24), 0);
    }
  }
  Model()->SetCount(n);
  SyncFromValue();
}

// Goes from position to item to parameter, and gives null for a position outside the model or an
// item beyond the list. With order[0] equal to 3, position 0 answers with EnableParameters[3].
ZParameterBase* ZOrderTemplate::EnableParameterAt(int32_t position) const {
  if (position < 0 || position >= Model()->count || position >= ZOrderModel::kMaxItems) return nullptr;
  const int32_t item = Model()->order[position];
  return item >= 0 && item < static_cast<int32_t>(EnableParameters.size()) ? EnableParameters[item] : nullptr;
}

bool ZOrderTemplate::IsItemEnabled(int32_t position) {
  const ZParameterBase* parameter = EnableParameterAt(position);
  return parameter == nullptr || parameter->GetNormalized() >= 0.5;
}

bool ZOrderTemplate::SetItemEnabled(int32_t position, bool on) {
  ZParameterBase* parameter = EnableParameterAt(position);
  // Compares on/off states, not values: a parameter at 0.7 that is asked to be on stays at 0.7 and
  // nothing is published.
  if (parameter == nullptr || (parameter->GetNormalized() >= 0.5) == on) return false;
  parameter->SetNormalized(on ? 1.0 : 0.0);
  parameter->NotifyChanged(true, true);
  // Comes after the parameter is set, so that the refresh and the new layout meet the new state.
  // Without a plug-in the parameter still changes and the result is true.
  if (Plugin != nullptr) {
    for (const auto& object : Plugin->MultiParameterList)
      if (auto* multi = dynamic_cast<ZMultiParameter*>(object.get())) multi->UpdateControlStates();
    Plugin->RelayoutEditor();
  }
  return true;
}

void ZOrderTemplate::PaintContent(ZControlDrawer& drawer) {
  // A font no face accepts skips the texts alone (reported once).
  if (!ZHasVariants(Image)) FontTemplate.SelectForPainting(ScaleX, ScaleY);
  ZOrderControl::PaintContent(drawer);
}

void ZOrderTemplate::PaintImageItem(ZDrawer& drawer, int32_t position, int32_t item, const ZRect& cell) {
  const ZSeriesChoice choice =
      ZChooseSeries(Image, ImageDisabled, IsEnabledWithParents() && IsItemEnabled(position), DisabledAlpha);
  const int32_t asked = ZTemplateRound(ZLastVariant(Image).Width() * ScaleX);
  const ZBitmap& b = ZImageRegistry::GetBitmapForSize(*choice.series, asked, true);
  // Frames are stacked from top to bottom, one per item: a strip 200 high with 5 items has frames
  // of 40, and item 2 takes rows 80 to 119, both ends included.
  const int32_t frame = b.Height() / std::max(1, ItemCount());
  drawer.StretchBlt(cell, &b, ZRect{0, item * frame, b.Width() - 1, (item + 1) * frame - 1}, choice.alpha,
                    kDrawAlphaBlend);
}

void ZOrderTemplate::PaintItem(ZDrawer& drawer, int32_t position, int32_t item, const ZRect& cell, bool current) {
  if (ZHasVariants(Image)) {
    PaintImageItem(drawer, position, item, cell);
    return;
  }
  const bool on = IsItemEnabled(position);
  ZOrderItem& entry = Item(item);
  ZColor fill(static_cast<uint32_t>(entry.color));
  // Fading comes first, then the cell's alpha: the opaque colour of a switched-off item falls to
  // 80, and a cell alpha of 160 brings it to 50.
  fill.SetAlpha(ZTemplateScaleAlpha(order_template::Faded(fill.Alpha(), on), current ? CurrentCellAlpha : CellAlpha));
  drawer.FillRoundRectangle(cell, CellRadius, fill, kDrawAlphaBlend);
  if (FontTemplate.Font.Instance() == nullptr) return;
  ZColor ink = FontTemplate.Color;
  ink.SetAlpha(order_template::Faded(ink.Alpha(), on));
  const ZRect box{cell.left + ZTemplateRound(FontTemplate.ShiftX * ScaleX),
                  cell.top + ZTemplateRound(FontTemplate.ShiftY * ScaleY),
                  cell.right + ZTemplateRound(FontTemplate.ShiftX * ScaleX),
                  cell.bottom + ZTemplateRound(FontTemplate.ShiftY * ScaleY)};
  ZTemplateTextOut(drawer, &FontTemplate.Font, box, entry.caption.GetText(), FontTemplate.Alignment, ink);
}
