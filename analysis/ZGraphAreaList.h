// The frequency areas of the side-chain equalizer's graph: named, coloured
// frequency ranges shown behind the band points, laid out in rows.
//
// An area covers the range between its two bounds (log10 Hz) over `height`
// rows from `row`. The list holds, for the whole graph, the row height in
// unscaled pixels, whether rows count from the top, run in reverse order or
// stretch to the graph's height, and the fill and border opacity. The graph
// item of the equalizer's editor (elsewhere called ZEqAreaGraph, its areas
// ZEqArea) paints this list; here are the records, their defaults and their
// stored form.
//
// Stored form, on the equalizer's "Areas" node:
//   "Item" sub-items     one per area, in order; loading replaces the areas
//   "RowHeight"          written when not 20
//   "FromTop", "InvertRows", "MaximizeRows"   written only when true
//   "Alpha"              written when not 0.5 (within 1e-10)
//   "BorderAlpha"        written when not 1.0 (within 1e-10)
// Missing keys read their defaults.
//
// Threads: the store runs on the user-interface thread and holds the list's
// lock for the whole store; painting takes the same lock.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZLock.h"
#include "core/ZString.h"
#include "graphics/ZColor.h"
#include "params/ZLogHertzValue.h"

struct ZStoreContext;

// One area. Its stored form on an "Item" node:
//   "Min", "Max"   sub-items with the bound's "value" (only when not at its
//                  default, log10 440); a missing "value" reads the default
//   "Color"        always: "RRGGBBAA"; six digits read with alpha 255, a
//                  missing key reads opaque black
//   "Enabled"      always, 0 or 1; missing reads true
//   "Row", "Height", "Name"   always; missing leaves the member unchanged
class ZGraphArea {
 public:
  // Enabled, "Undefined", both bounds at 440 Hz (range 20 Hz .. 20 kHz),
  // red at alpha 100, row 0, height 1, editor flags 1, 0, 0, 1.
  ZGraphArea();
  ZGraphArea(const ZGraphArea&) = delete;
  ZGraphArea& operator=(const ZGraphArea&) = delete;

  void Store(const ZStoreContext& context);

  bool enabled = true;
  ZString name;
  ZLogHertzValue minimum;  // log10 Hz
  ZLogHertzValue maximum;  // log10 Hz
  ZColor color = ZColor::FromRGBA(255, 0, 0, 100);
  int32_t row = 0;
  int32_t height = 1;  // rows covered
  // The graph editor's own flags; never stored.
  uint8_t editorFlags[4] = {1, 0, 0, 1};
};

class ZGraphAreaList {
 public:
  ZGraphAreaList() = default;
  ZGraphAreaList(const ZGraphAreaList&) = delete;
  ZGraphAreaList& operator=(const ZGraphAreaList&) = delete;

  // Saves or loads the list on the context's node (the "Areas" node), under
  // the lock.
  void Store(const ZStoreContext& context);
  // Saving appends one sub-item `name` per area (existing sub-items stay);
  // loading, after deleting every area when replace, appends one area with
  // the creation defaults per sub-item `name`, in document order.
  void StoreItems(const ZStoreContext& context, ZPointerArray<ZGraphArea>& items, const ZString& name, bool replace);

  ZPointerArray<ZGraphArea> areas;  // owned
  ZCriticalSection lock;
  int32_t rowHeight = 20;
  bool fromTop = false;
  bool invertRows = false;
  bool maximizeRows = false;
  double alpha = 0.5;        // fill opacity, 0..1
  double borderAlpha = 1.0;  // border opacity, 0..1
};
