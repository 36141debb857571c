// The backup of a data root holding 200 set files of 64 KiB into one
// library file, its entries compressed on the framework's worker pool
// beside the same build on the calling thread. Target: the pooled build at
// least 2.5x faster than the serial one with 6 or more cores free.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "presets/ZPresetBackup.h"
#include "system/ZPlatformText.h"

namespace {

// The root written once into a temporary folder (never the user's data
// root): set-like bytes, words drawn from a small vocabulary so that they
// compress about as real sets do.
struct ZBackupRoot {
  ZBackupRoot() {
    const char* tmp = std::getenv("TMPDIR");
    folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench-preset-backup-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) std::abort();
    static const char* const kWords[] = {"preset ", "Attack=", "0.25 ", "Release=", "name ", "Directory ",
                                         "1.5 ",    "info ",   "Level=", "-12 ",    "Soft ", "Bright "};
    uint32_t state = 12345;
    for (int file = 0; file < 200; ++file) {
      std::string bytes;
      bytes.reserve(65536 + 16);
      while (bytes.size() < 65536) {
        state = state * 1664525u + 1013904223u;
        bytes += kWords[(state >> 16) % 12];
      }
      bytes.resize(65536);
      const std::string path = folder + "/Set" + std::to_string(file) + ".presets";
      if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
      }
    }
    target = folder + ".presetbackup";
  }
  ~ZBackupRoot() {
    for (int file = 0; file < 200; ++file) std::remove((folder + "/Set" + std::to_string(file) + ".presets").c_str());
    std::remove(folder.c_str());
    std::remove(target.c_str());
  }

  std::string folder;
  std::string target;
};

ZBackupRoot& Root() {
  static ZBackupRoot root;
  return root;
}

void RunBackup(benchmark::State& state, int32_t flags) {
  ZBackupRoot& root = Root();
  const ZString folder = zplatform::FromUtf8(root.folder);
  const ZString target = zplatform::FromUtf8(root.target);
  for (auto _ : state) benchmark::DoNotOptimize(BackupPresetSetsFrom(folder, target, flags));
  state.SetBytesProcessed(state.iterations() * 200 * 65536);
}

void BM_BackupOnWorkerPool(benchmark::State& state) {
  RunBackup(state, ZLargeResourceLibrary::kCompressEntries | ZLargeResourceLibrary::kCompressDefinition);
}
BENCHMARK(BM_BackupOnWorkerPool)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BackupSerial(benchmark::State& state) {
  RunBackup(state, ZLargeResourceLibrary::kCompressEntries | ZLargeResourceLibrary::kCompressDefinition |
                       ZLargeResourceLibrary::kSerialBuild);
}
BENCHMARK(BM_BackupSerial)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
