// A macro control's rows in the plug-in's host parameter table, in the
// order keys the host sorts by. Runs while the plug-in defines its
// parameters, before processing starts. The link range parameters are
// proxies, not rows of the parameter table, and are not registered here.
#include <algorithm>

#include "params/ZParameterRegistration.h"
#include "params/multi/ZMultiParameter.h"
#include "plugin/ZAudioPlugin.h"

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
  plugin.RegisterParameterAs(SwitchTime, group, n, 0, true);
  plugin.RegisterParameterAs(Speed, group, std::max(floor, 80501), 0, true);
  plugin.RegisterParameterAs(StepCount, group, std::max(floor, 100400), 0, true);
}
