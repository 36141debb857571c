// The entries of a parameter's context menu, as the plug-in object offers
// them to its own pop-up menu and to a host's context menu.
//
//   caption, toolTip   the entry's text and the help line shown for it
//   icon               standard icon number
//   id                 the action; a negative one makes the entry a
//                      separator
//
// The entries and their actions (ZAudioPlugin::ExecuteParameterMenuItem):
//   kMenuDefaultValue  "Default value": the parameter back to its default
//   kMenuHelp          "Help": the parameter's help text, offered only when
//                      the parameter has one
// A parameter index with kNoParameterIndex set (or outside the table)
// names no parameter: both entries are offered, and neither acts on a
// parameter.
#pragma once

#include <cstdint>

#include "core/ZString.h"

struct ZParameterMenuItem {
  ZString caption;
  ZString toolTip;
  int32_t icon = 0;
  int32_t id = 0;
};

constexpr int32_t kMenuDefaultValue = 1;
constexpr int32_t kMenuHelp = 4;
constexpr int32_t kNoParameterIndex = INT32_MIN;
