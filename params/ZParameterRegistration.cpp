/*
 * Joins a parameter's group and short name into its full name and appends a host-table row under
 * the interned text.
 */
#include "params/ZParameterRegistration.h"

#include "params/ZParameter.h"
#include "plugin/ZParameterHost.h"

ZString JoinWithDash(const ZString& prefix, const ZString& name) {
  if (prefix.IsEmpty()) return name;
  if (name.IsEmpty()) return prefix;
  ZString joined(prefix);
  const int32_t n = prefix.Length();
  // The length test guards At(n - 2): "Osc - " and "Gain" give "Osc - Gain", while a lone "-"
  // gives "- - Gain".
  const bool endsWithDash = n >= 2 && prefix.At(n - 2) == u'-' && prefix.At(n - 1) == u' ';
  if (!endsWithDash) joined.Append(ZString(" - "));
  joined.Append(name);
  return joined;
}

ZHostParameterEntry* RegisterParameter(ZParameterHost& plugin, ZParameter& parameter, const ZString& groupPrefix) {
  const ZString fullName = JoinWithDash(groupPrefix, parameter.GetName(true));
  const char* interned = plugin.InternParameterName(fullName);
  ZHostParameterEntry* entry = plugin.AppendHostParameter(&parameter, interned);
  if (parameter.Owner() == nullptr) parameter.SetOwner(&plugin);
  return entry;
}
