/*
 * Writes the figures of an editor run as lines of text and reads them back from captured output.
 * Each printed line has a scan pattern that must match its wording, so the two change together.
 * The two figure readers fill their result only when every number was found.
 */
#include "tools/vst3host/ZVst3HostEditorLines.h"

#include <cstdio>
#include <fstream>

#include "tools/vst3host/ZVst3HostEditor.h"

namespace zvst3host {
namespace {

// Kept apart from the printing format because scanf knows no precision: what "%.2f" printed is
// read by "%lf". A word changed in LoopLine alone stops the scan there.
constexpr const char* kLoopFormat =
    "loop: %lld turns, %lld timer calls in %lf s (%lf a second), %lld of them with a window of the plug-in shown, "
    "the longest call into the plug-in %lf ms; at the run's end %d windows of the plug-in shown";
constexpr const char* kAudioFormat = "audio: %lld blocks of %d at %lf Hz in real time, %lld failed, %lld late";
constexpr const char* kThreadMark = " thread ";

}  // namespace

ZEditorLoopFigures LoopFiguresOf(const ZEditorReport& report) {
  ZEditorLoopFigures loop;
  loop.turns = report.turns;
  loop.timerCalls = report.timerCalls;
  loop.seconds = report.runSeconds;
  // 120 calls in 2 s give 60; a run without length gives 0 instead of a division by zero.
  loop.perSecond = report.runSeconds > 0.0 ? static_cast<double>(report.timerCalls) / report.runSeconds : 0.0;
  loop.timerCallsWithPluginWindow = report.timerCallsWithPluginWindow;
  loop.longestCallMs = report.longestCallMs;
  loop.pluginWindowsAtRunEnd = report.pluginWindowsAtRunEnd;
  return loop;
}

std::string LoopLine(const ZEditorLoopFigures& loop) {
  char line[512];
  std::snprintf(line, sizeof line,
                "loop: %lld turns, %lld timer calls in %.2f s (%.1f a second), %lld of them with a window of the plug-in "
                "shown, the longest call into the plug-in %.1f ms; at the run's end %d windows of the plug-in shown",
                static_cast<long long>(loop.turns), static_cast<long long>(loop.timerCalls), loop.seconds, loop.perSecond,
                static_cast<long long>(loop.timerCallsWithPluginWindow), loop.longestCallMs, loop.pluginWindowsAtRunEnd);
  return line;
}

bool ReadLoopLine(const std::string& output, ZEditorLoopFigures& loop) {
  const size_t at = output.find("loop: ");
  if (at == std::string::npos) return false;
  // long long to match %lld exactly, since int64_t may be another type of the same size.
  long long turns = 0, calls = 0, withWindow = 0;
  int atEnd = 0;
  double seconds = 0.0, perSecond = 0.0, longest = 0.0;
  // Fewer than seven numbers means a line cut short or worded differently.
  if (std::sscanf(output.c_str() + at, kLoopFormat, &turns, &calls, &seconds, &perSecond, &withWindow, &longest,
                  &atEnd) != 7)
    return false;
  // Filled by position, so the order must follow the fields of ZEditorLoopFigures. The values come
  // back as rounded in print: 2.004 s returns as 2.00.
  loop = {turns, calls, seconds, perSecond, withWindow, longest, atEnd};
  return true;
}

std::string AudioLine(const ZEditorAudioFigures& audio) {
  char line[256];
  std::snprintf(line, sizeof line, "audio: %lld blocks of %d at %.0f Hz in real time, %lld failed, %lld late",
                static_cast<long long>(audio.blocks), audio.block, audio.rate, static_cast<long long>(audio.failed),
                static_cast<long long>(audio.late));
  return line;
}

bool ReadAudioLine(const std::string& output, ZEditorAudioFigures& audio) {
  const size_t at = output.find("audio: ");
  if (at == std::string::npos) return false;
  long long blocks = 0, failed = 0, late = 0;
  int block = 0;
  double rate = 0.0;
  if (std::sscanf(output.c_str() + at, kAudioFormat, &blocks, &block, &rate, &failed, &late) != 5) return false;
  audio = {blocks, block, rate, failed, late};
  return true;
}

std::string CallLine(const std::string& text, const char* thread) { return text + kThreadMark + thread; }

bool ReadCallRecord(const std::string& path, std::vector<ZRecordedCall>& calls) {
  std::ifstream file(path);
  if (!file) return false;
  calls.clear();
  for (std::string line; std::getline(file, line);) {
    // The last mark splits the line, so a text that holds the mark itself stays whole: "a thread b
    // thread c" gives "a thread b" and "c".
    const size_t mark = line.rfind(kThreadMark);
    // One line without the mark, even an empty one, fails the whole read, with the calls before it
    // left in the list. An empty file succeeds with no calls.
    if (mark == std::string::npos) return false;
    calls.push_back({line.substr(0, mark), line.substr(mark + std::string(kThreadMark).size())});
  }
  return true;
}

}  // namespace zvst3host
