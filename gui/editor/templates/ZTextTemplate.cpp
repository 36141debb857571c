/*
 * Reads a font, a text and a size once, then paints the prepared text at the current scale, with
 * the enabled state looked up on each painting.
 */
#include "gui/editor/templates/ZTextTemplate.h"

#include "graphics/ZControlDrawer.h"
#include "settings/ZSettingsNode.h"

ZTextTemplate::ZTextTemplate(ZControl* parent, const ZString& name) : ZControl(parent, name) {
  ControlType = 1;  // "nobackground"
  // Events and hit tests go to the controls beneath.
  ExcludedFromEvents = true;
  TakesMouseInput = false;
  TabStop = false;
}

void ZTextTemplate::ReadTemplate(ZDataNode& element, ZImageRegistry*) {
  // The font template is read before the text because PrepareText applies its rules.
  FontTemplate.Read(element);
  Text = FontTemplate.PrepareText(element.GetAttributeText(ZHashedName("text"), ZString()));
  const ZPoint size = ZTemplateRequireIntPair(element, "size");
  SetSize(size.x, size.y);
}

void ZTextTemplate::PaintContent(ZControlDrawer& drawer) {
  if (Text.Length() == 0 || !FontTemplate.SelectForPainting(ScaleX, ScaleY)) return;
  const int32_t sx = ZTemplateRound(FontTemplate.ShiftX * ScaleX);
  const int32_t sy = ZTemplateRound(FontTemplate.ShiftY * ScaleY);
  // Both edges move by the shift, so the text is displaced without its aligning area changing
  // size; the -1 makes the far edges inclusive.
  ZTemplateTextOut(drawer, &FontTemplate.Font, ZRect{sx, sy, Width() + sx - 1, Height() + sy - 1}, Text,
                        FontTemplate.Alignment, FontTemplate.DrawColor(IsEnabledWithParents()));
}
