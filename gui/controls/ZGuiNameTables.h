// The name tables of the GUI description's enumerated values that no other
// part of the framework already keeps: standard cursors, standard fonts,
// control types, languages and countries. Each table is built on first use
// (a function-local static) and shared by every reader of its names; the
// font and control type tables read the styles' own name lists.
//
// The sixteen cursors are the window system's standard cursors. Items 14
// and 15, the drag cursors that accept and refuse a drop, are named
// "dragaccept" and "dragrefuse" here so that a value on them shows a name
// and stores one that reads back.
#pragma once

#include <cstdint>

#include "core/ZKeywordTable.h"

namespace ZGuiNames {

const ZKeywordTable& StdCursor();      // 16: "arrow" ... "hollow", "dragaccept", "dragrefuse"
const ZKeywordTable& StdFont();        // 8: kStyleFontNames
const ZKeywordTable& ControlType();    // 25: kStyleTypeNames
const ZKeywordTable& Language();       // 142: "Default", "C", "Abkhazian" ... "Nynorsk"
const ZKeywordTable& Country();        // 241: "Default", "Afghanistan" ... "Zimbabwe"

// What a description's empty or unknown "controltype" gives: "window".
inline constexpr int32_t kControlTypeFallback = 2;
inline constexpr int32_t kLanguageFallback = 31;  // "English"

}  // namespace ZGuiNames
