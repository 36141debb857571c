// The names of the style's standard icons, by icon number: what mark-up
// (`<img icon=...>`), menu entries and GUI descriptions call them.
//
//   ZStdIconTable::kCount   138 icons, numbered 0 .. 137
//   ZStdIconTable::Name(i)  the name of icon i; empty for a number outside
//   ZStdIconTable::IndexOf  the number of a name, ASCII case and accents
//                           ignored; -1 for a text that names no icon
//
// A constant table (its lookup built once, thread-safe): any thread.
#pragma once

#include <cstdint>

#include "core/ZKeywordTable.h"

class ZStdIconTable {
 public:
  static constexpr int32_t kCount = 138;
  static constexpr int32_t kBullet1 = 89;
  static constexpr int32_t kBullet2 = 90;
  static constexpr int32_t kBullet3 = 91;
  static constexpr int32_t kCheckBoxOff = 92;
  static constexpr int32_t kCheckBoxOn = 93;

  static constexpr const char* Name(int32_t icon) { return icon >= 0 && icon < kCount ? kNames[icon] : ""; }
  static int32_t IndexOf(const ZString& name) { return Table().Find(name); }
  // The lookup itself (its layout is shown by the tests).
  static const ZKeywordTable& Table() {
    static const ZKeywordTable table(kNames);
    return table;
  }

 private:
  static constexpr const char* kNames[kCount] = {
    "left", "right", "up", "down", "leftthin", "rightthin", "upthin", "downthin", "righttriangle",
    "lefttriangle", "uptriangle", "downtriangle", "add", "delete", "duplicate", "report", "list", "eye",
    "rotate-left", "rotate-right", "reorder", "sort", "sortdown", "minus", "mul", "div", "close", "maximize",
    "unmaximize", "minimize", "help", "collapse", "collapseh", "fullscreen", "showpopup", "load", "save",
    "saveas", "download", "upload", "export", "import", "directory", "directoryup", "drive", "ok", "cancel",
    "enable", "pencil", "selector", "eraser", "hand", "aim", "arrow", "undo", "redo", "snaphorizontal",
    "snapvertical", "grid", "fadeout", "fadein", "lock", "unlock", "clipboardcopy", "clipboardpaste", "play",
    "mute", "pause", "record", "start", "stop", "repeat", "rewindleft", "rewindright", "nextsong", "prevsong",
    "input", "sidechain", "output", "invertphase", "panic", "sound", "zoomin", "zoomout", "zoomdefault",
    "parallel", "serial", "swap", "feedback", "bullet1", "bullet2", "bullet3", "checkboxoff", "checkboxon",
    "checkboxgrayed", "www", "mail", "message", "phone", "video", "audio", "midi", "facebook", "twitter",
    "youtube", "thumbup", "thumbdown", "starfull", "starempty", "heartfull", "heartempty", "presets",
    "randomize", "process", "settings", "menu", "reset", "meters", "metervu", "analyse", "normalize",
    "search", "dragndrop", "keyboard", "tap", "eq", "graph", "clock", "layout", "morphing", "network", "link",
    "bypass", "user", "signal", "pin", "bell", "stepsequencer",
  };
};
