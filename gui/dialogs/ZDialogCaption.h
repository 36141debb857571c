// A dialog's caption band with its text: the style's caption panel, which
// the framework's styling does not attach by itself. Nothing for a window
// without a platform window or without a caption.
//
// User-interface thread.
#pragma once

#include "gui/controls/ZControl.h"
#include "gui/styles/ZStyles.h"

inline void AttachDialogCaption(ZControl& window) {
  ZStyles* style = window.GetStyle();
  if (style != nullptr && window.HasPlatformWindow() && window.CaptionKind != 0) style->AttachCaptionPanel(&window);
}
