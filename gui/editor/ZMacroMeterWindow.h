// The "meter" element of the editor's layout: a graph window (a level-bar
// window without its text button) that shows one of a macro control's two
// meter bars over its Value. The bar below Value spans from its lower end
// to Value, the bar above from Value to its upper end; each changes colour
// at its threshold, its two zones in the element's "color1" and "color2"
// (RGBA text, used as they are), drawn with the element's "linesize" (the
// window's segment size; 0 the style's).
//
// The window follows Value through RefreshFromSource, which the parameter
// binding calls on each change; it owns its bar. User-interface thread.
#pragma once

#include <memory>

#include "graphics/ZColor.h"
#include "gui/widgets/ZLevelBar.h"
#include "gui/widgets/ZTextWindow.h"

class ZValuePart;
struct ZMultiParameterMeterBars;

class ZMacroMeterWindow : public ZTextWindow {
 public:
  // above: the bar from Value to its upper end, else the one below Value.
  ZMacroMeterWindow(ZControl* parent, const ZString& name, const ZMultiParameterMeterBars& bars, bool above,
                    const ZValuePart* value, ZColor color1, ZColor color2, int32_t lineSize);
  ~ZMacroMeterWindow() override;

  // Value read again, the window repainted.
  void RefreshFromSource() override;

  const ZTwoZoneLevelBar& Bar() const { return *bar_; }

 private:
  const ZValuePart* value_;
  double level_ = 0.0;
  std::unique_ptr<ZTwoZoneLevelBar> bar_;
};
