// A fixed text of the panel drawn with a font template; the only template
// without a target. The mouse passes through it to the controls beneath.
//
//   ReadTemplate  the font template, "text" (prepared: "^" and the font
//                 template's rules give line breaks) and the required
//                 "size"
//   painting      nothing for an empty text; else the text aligned in the
//                 control's rectangle moved by the font's shift, at the
//                 disabled alpha while disabled
//
// Geometry in layout pixels times ScaleX and ScaleY. User-interface thread.
#pragma once

#include "core/ZString.h"
#include "gui/controls/ZControl.h"
#include "gui/editor/templates/ZFontTemplate.h"
#include "gui/editor/templates/ZTemplateReading.h"

class ZTextTemplate : public ZControl {
 public:
  ZTextTemplate(ZControl* parent, const ZString& name);

  void PaintContent(ZControlDrawer& drawer) override;
  virtual void ReadTemplate(ZDataNode& element, ZImageRegistry* registry);

  ZFontTemplate FontTemplate;
  ZString Text;
  double ScaleX = 1.0;
  double ScaleY = 1.0;
};
