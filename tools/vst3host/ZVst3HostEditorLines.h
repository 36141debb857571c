// The lines the test host's editor mode prints of its run, written by the
// program and read back by its tests from the same definitions, so that a
// reader cannot drift from what the program says:
//
//   LoopLine(report)    "loop: N turns, N timer calls in S s (R a second),
//                       N of them with a window of the plug-in shown, the
//                       longest call into the plug-in M ms; at the run's end
//                       N windows of the plug-in shown"
//   AudioLine(audio)    "audio: N blocks of B at F Hz in real time, N
//                       failed, N late"
//   CallLine(text, thread)  one line of the --record file: "<call> thread
//                       ui|audio|other"
//   Read...             each line found in a program's output (or the
//                       record file's lines); false when it is not there.
//
// The figures of time (seconds, rate, longest call) are printed for a
// reader; what a test decides by are the counts of the loop's own record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zvst3host {

struct ZEditorReport;

struct ZEditorLoopFigures {
  int64_t turns = -1;
  int64_t timerCalls = -1;
  double seconds = -1.0;
  double perSecond = -1.0;
  // Timer calls the loop made while a window of the plug-in's own (a menu,
  // a dialog) was on the screen: the loop went on turning under it.
  int64_t timerCallsWithPluginWindow = -1;
  double longestCallMs = -1.0;
  // The plug-in's windows on the screen when the run ended by itself, before
  // the view was removed: a window that held the loop would be gone by then.
  int32_t pluginWindowsAtRunEnd = -1;
};

struct ZEditorAudioFigures {
  int64_t blocks = -1;
  int32_t block = 0;
  double rate = 0.0;
  int64_t failed = -1;
  int64_t late = -1;
};

// One call of the --record file: the call's text and its thread's name.
struct ZRecordedCall {
  std::string text;
  std::string thread;  // "ui", "audio" or "other"
};

ZEditorLoopFigures LoopFiguresOf(const ZEditorReport& report);
std::string LoopLine(const ZEditorLoopFigures& loop);
bool ReadLoopLine(const std::string& output, ZEditorLoopFigures& loop);

std::string AudioLine(const ZEditorAudioFigures& audio);
bool ReadAudioLine(const std::string& output, ZEditorAudioFigures& audio);

std::string CallLine(const std::string& text, const char* thread);
// The calls of a --record file, in order; false when it cannot be read or a
// line is not a call line.
bool ReadCallRecord(const std::string& path, std::vector<ZRecordedCall>& calls);

}  // namespace zvst3host
