// A parameter link: the record through which one owner (a parameter group:
// a macro control, a modulator) drives one row of its plug-in's host
// parameter table, and everything that says how the owner's value moves
// that row.
//
//   ZParameterLink(plugin)  enabled, row 0, link mode 4, Value 0,
//                           MaxValue 1, Range 1, no switches, no value
//                           backup (-1), the shape a straight line from
//                           (0, 0) to (1, 1), compiled
//   ResolveTarget           the row of ParameterName (the plug-in's name
//                           lookup, which may rewrite an older name to the
//                           row's current one); an empty name disables the
//                           link and leaves it without a row; false then
//   Store                   the link's keys on the context's node, either
//                           direction (below)
//   StoreWithValueBackup    a modulator's link: Store, then "ValueBackup"
//                           (written when it is not -1; missing, or not a
//                           finite number, loads -1)
//   Attach                  owner plug-in and the lock under which Value
//                           produces its texts (the owner group's lock)
//   Target                  the row's parameter, or null for an index
//                           outside the table (every user checks)
//
// Stored keys, in this order ("missing" is what a read without the key
// gives):
//   "ParameterEnabled"  8-bit 0 only when off; missing: on
//   "ParameterName"     always written. Read empty: the link is disabled,
//                       has no row, and the read ends here
//   "Name"              when not empty; missing: empty
//   "Value", "MaxValue", "Range"  the store rule of the numeric parameters
//                       with the defaults 0.5, 1 and 1
//   "FullRange"         the link mode, always written; missing: 0
//   "Invert", "UseFirstRange"  1 when on; missing: off
//   a read without a sub-item "Shape" ends here (ShapeEnabled and the
//   shape keep their values)
//   "ShapeEnabled"      1 when on; missing: off
//   sub-item "Shape"    the shape, only while ShapeEnabled; after a read
//                       the curve is compiled again
//
// Value and MaxValue show and read their positions in the target's units;
// without a target they are percentages. Their display names are their IDs
// ("Value", "MaxValue", "Range"), and none is in the plug-in's parameter
// list; Range has the plug-in as its owner, so its edits mark the state
// changed.
//
// A macro control's links (made by the macro control's list store) carry
// bank values as well: 129 positions, 0.5 at creation, and Interpolate on.
//
// No lock of its own: the owner group's lock guards the link (loading,
// attaching, applying). User-interface thread, except what the owner's
// per-block evaluation reads under that lock.
#pragma once

#include <cstdint>
#include <memory>

#include "core/ZString.h"
#include "dsp/envelope/ZEnvelope.h"
#include "dsp/envelope/ZEnvelopeCurve.h"
#include "params/ZPercentParameter.h"
#include "params/ZTargetValueLinkParameter.h"

class ZAudioPluginBase;
class ZLock;
class ZParameterBase;
struct ZStoreContext;

// The bank data of a macro control's link.
struct ZLinkBanks {
  static constexpr int32_t kCount = 129;
  ZLinkBanks();

  double Values[kCount];
  bool Interpolate = true;
};

class ZParameterLink {
 public:
  // The target index of a link without a row.
  static constexpr int32_t kNoTarget = -1;

  explicit ZParameterLink(ZAudioPluginBase* plugin);
  ~ZParameterLink();
  ZParameterLink(const ZParameterLink&) = delete;
  ZParameterLink& operator=(const ZParameterLink&) = delete;

  bool ResolveTarget();
  void Store(const ZStoreContext& context);
  void StoreWithValueBackup(const ZStoreContext& context);
  void Attach(ZAudioPluginBase* plugin, ZLock* valueLock);

  ZAudioPluginBase* Owner() const { return owner_; }
  ZParameterBase* Target() const;

  // --- the members the owner reaches directly
  int32_t TargetIndex = 0;
  ZString ParameterName;  // the target row's full name
  ZString Name;           // the link's own label
  ZTargetValueLinkParameter Value;
  ZTargetValueLinkParameter MaxValue;
  ZPercentParameter Range;
  int32_t LinkMode = 4;
  bool Invert = false;
  bool UseFirstRange = false;
  bool ParameterEnabled = true;
  bool ShapeEnabled = false;
  ZEnvelope Shape;
  ZEnvelopeCurve CompiledShape;
  double ValueBackup = -1.0;  // -1: none
  std::unique_ptr<ZLinkBanks> Banks;  // macro-control links only

 private:
  // TargetIndex from the plug-in's lookup of ParameterName (not empty).
  void FindTarget();

  ZAudioPluginBase* owner_;
};
