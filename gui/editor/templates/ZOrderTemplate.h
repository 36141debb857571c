// The panel's order control: item cells the user reorders by dragging,
// styled by the layout. Items are named texts in coloured, optionally
// rounded cells, or numbered frames of an image strip; each may have an
// enable parameter (from the builder), and an item whose parameter is off
// is drawn faded and is switched through it by a double click.
//
//   ReadTemplate  "vertical", "size" (required), the disabled alpha, the
//                 cell alphas, "image" and "imagedisabled"; then text
//                 items ("items", "spaceisnewline", "itemcolors", "round")
//                 or image items ("count", required); raises "Unusable
//                 number of items for order control." outside 2 to 12
//                 items and "Incorrect number of item colors for order
//                 control." for a colour list of another length
//   painting      the font chosen for the display scale (text items), the
//                 cells by the order control, each item through PaintItem
//   teardown      the colours, the two picture series (with the half-size
//                 copies they made) and the font template go with the
//                 members; the items and their captions with the order
//                 control; enable parameters and the plug-in are borrowed
//
// Geometry in layout pixels times the display scale the editor keeps in
// ScaleX and ScaleY. User-interface thread.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ZArray.h"
#include "graphics/ZColor.h"
#include "gui/controls/ZOrderControl.h"
#include "gui/editor/templates/ZFontTemplate.h"
#include "gui/editor/templates/ZTemplateReading.h"

class ZAudioPlugin;
class ZDataNode;
class ZImageRegistry;
class ZParameterBase;
struct ZParameterEventPayload;

class ZOrderTemplate : public ZOrderControl {
 public:
  ZOrderTemplate(ZControl* parent, const ZString& name, ZValuePart* boundValue);

  void PaintContent(ZControlDrawer& drawer) override;
  // The enable parameter of the item at the position is at least 0.5; true
  // without one.
  bool IsItemEnabled(int32_t position) override;
  // Sets a parameter whose state differs (1 or 0), publishes it, refreshes
  // the plug-in's macro controls and lays its editor out again; false when
  // nothing changed or the item has none.
  bool SetItemEnabled(int32_t position, bool on) override;
  void PaintItem(ZDrawer& drawer, int32_t position, int32_t item, const ZRect& cell, bool current) override;
  virtual void ReadTemplate(ZDataNode& element, ZImageRegistry* registry);
  // An enable parameter changed: its item's look follows.
  void OnEnableParameterChanged(ZParameterEventPayload*) { Invalidate(); }

  ZFontTemplate FontTemplate;
  ZImageSeries Image, ImageDisabled;
  double ScaleX = 1.0;
  double ScaleY = 1.0;
  // One per item number, from the builder; items beyond have none.
  std::vector<ZParameterBase*> EnableParameters;
  uint8_t DisabledAlpha = 30;
  ZAudioPlugin* Plugin = nullptr;
  int32_t CellRadius = 0;
  // The colours the layout gave, one per item (empty: generated).
  ZArray<ZColor, 4> ItemColors;

 private:
  ZParameterBase* EnableParameterAt(int32_t position) const;
  void PaintImageItem(ZDrawer& drawer, int32_t position, int32_t item, const ZRect& cell);
};
