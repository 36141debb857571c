// Registration of a parameter with its plug-in's host parameter table.
//
//   JoinWithDash       prefix, " - " and name; no second separator when the
//                      prefix already ends with "- "; the name alone for an
//                      empty prefix, the prefix alone for an empty name
//   RegisterParameter  appends a host-table row for the parameter under its
//                      full name (the group prefix joined to its short name
//                      when it has one, else its name), interned in the
//                      plug-in's string set; a parameter without an owner gets
//                      the plug-in as its owner. Returns the new row.
//
// Runs while the plug-in defines its parameters, before processing starts;
// no lock is taken, so the table must not be read meanwhile.
#pragma once

#include "core/ZString.h"

class ZParameter;
class ZParameterHost;
struct ZHostParameterEntry;

ZString JoinWithDash(const ZString& prefix, const ZString& name);

ZHostParameterEntry* RegisterParameter(ZParameterHost& plugin, ZParameter& parameter, const ZString& groupPrefix);
