// Benchmarks that cannot run on this machine (a processor level it lacks,
// no display, no baseline given) say so on a line of their own,
// "<name>  skipped: <why>", where Google Benchmark (1.7, which has no skip
// of its own) would print its "ERROR OCCURRED" line: a passing run then
// shows errors only for real failures.
//
//   Skip(state, why)    ends the benchmark as skipped (SkipWithError with
//                       the text "skipped: why", which a JSON report keeps)
//   SkipReporter        the console reporter: a skipped run as its skip
//                       line, every other run as Google Benchmark prints it
//   RunBenchmarks       a benchmark program's main: the flags, the runs
//                       (through SkipReporter unless another format is
//                       asked for), 0 or 1 for unrecognised arguments
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <string>
#include <unistd.h>

namespace zbench {

inline constexpr char kSkipped[] = "skipped: ";

inline void Skip(benchmark::State& state, const std::string& why) {
  state.SkipWithError((std::string(kSkipped) + why).c_str());
}

class SkipReporter : public benchmark::ConsoleReporter {
 public:
  // Colour only on a terminal, as the library's own console report.
  SkipReporter() : benchmark::ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_Color : OO_None) {}

 protected:
  void PrintRunData(const Run& run) override {
    if (!run.error_occurred || run.error_message.rfind(kSkipped, 0) != 0) {
      benchmark::ConsoleReporter::PrintRunData(run);
      return;
    }
    GetOutputStream() << std::left << std::setw(static_cast<int>(name_field_width_)) << run.benchmark_name() << " "
                      << run.error_message << "\n";
  }
};

inline int RunBenchmarks(int argc, char** argv) {
  // Another format asked for (BENCHMARK_FORMAT, or --benchmark_format,
  // which goes first) gets the library's own reporter.
  const char* format = std::getenv("BENCHMARK_FORMAT");
  bool console = format == nullptr || *format == '\0' || std::strcmp(format, "console") == 0;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0) console = std::strcmp(argv[i] + 19, "console") == 0;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SkipReporter reporter;
  if (console) {
    benchmark::RunSpecifiedBenchmarks(&reporter);
  } else {
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace zbench
