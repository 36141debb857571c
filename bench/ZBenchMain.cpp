// The main of the benchmark programs without one of their own: the runs
// with skips told as skips (ZBenchSkip.h).
#include "bench/ZBenchSkip.h"

int main(int argc, char** argv) { return zbench::RunBenchmarks(argc, argv); }
