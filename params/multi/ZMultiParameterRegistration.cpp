// A macro control's rows in the plug-in's host parameter table, in the
// order keys the host sorts by. Runs while the plug-in defines its
// parameters, before processing starts. The published link ranges (when
// the macro control has them) are rows of their own, hidden from the host.
#include <algorithm>

#include "params/ZParameterRegistration.h"
#include "params/multi/ZLinkRangeParameter.h"
#include "params/multi/ZMultiParameter.h"
#include "plugin/ZAudioPlugin.h"

namespace {

void RegisterRangeRows(ZAudioPlugin& plugin, ZLinkRangeTable* table, int32_t first, int32_t last,
                       const ZString& group, int32_t order) {
  if (table == nullptr) return;
  for (int32_t row = first; row <= last; ++row)
    for (int32_t kind = 0; kind < ZLinkRangeTable::kKinds; ++kind)
      plugin.RegisterParameterAs(table->At(row, kind), group, order, 0, true);
}

}  // namespace

void ZMultiParameter::RegisterParametersInto(ZAudioPluginBase&) {
  ZAudioPlugin& plugin = Plugin();
  const int32_t floor = plugin.MultiParameterOrderFloor > 0 && position_ >= plugin.MultiParameterOrderFloorStart
                            ? plugin.MultiParameterOrderFloor
                            : 0;
  const bool raised = plugin.RaisedMultiParameterOrderFloor;
  UpdateValueName();
  int32_t order;
  if (position_ < plugin.LeadingMultiParameterCount)
    order = plugin.ParentPlugin != nullptr ? -1 : -2;
  else
    order = std::max(floor, raised ? 30 : 0);
  Value.SetOrderNumber(order);
  RegisterParameter(plugin, Value, ZString());

  // The group is the value parameter's own name ("Param 12"), which links name
  // the rows by whatever the macro control is called.
  const ZString group = JoinWithDash(ZString("MultiParameters"), Value.GetName(false));
  const int32_t n = std::max(floor, raised ? 30 : 3);
  plugin.RegisterParameterAs(Enabled, group, std::max(n, 100500), 0, true);
  plugin.RegisterParameterAs(Visible, group, 0, -1, true);
  if (!plugin.MultiParameterDetails) return;
  RegisterRangeRows(plugin, RangeParameters.get(), 0, 0, group, n);
  plugin.RegisterParameterAs(SwitchTime, group, n, 0, true);
  plugin.RegisterParameterAs(Speed, group, std::max(floor, 80501), 0, true);
  plugin.RegisterParameterAs(StepCount, group, std::max(floor, 100400), 0, true);
  RegisterRangeRows(plugin, RangeParameters.get(), 1, ZLinkRangeTable::kRows - 1, group, std::max(floor, 71));
}
