// Where the finished effect's time goes: the product made in process as a
// host's attach makes it (its embedded graph, default macros), 48 kHz
// stereo, in 512- and 32-sample blocks, and a table of ns per stereo frame
// by module printed after the runs.
//
// How: every benchmark iteration runs two blocks of the same instance, in
// turn, on the next piece of the source (bench/ZProductBenchFeed.h):
//   the whole block   the plug-in road's ProcessHostBlock, timed as one
//   a module block    the modular host's run list walked here as its own
//                     block walks it (under the processing lock the road
//                     tries), each entry's Process timed alone: the
//                     module's road and processing, its slot's meters,
//                     mute, feedback, latency stage. Then, on the same
//                     channels, the slot meters run once more, timed, and
//                     the module's own processing (ProcessBasicPlugin) once
//                     more, timed: its block. A nested modular host (Depth)
//                     is timed whole; its entries then run once more on
//                     the channels it read, each timed as above, which is
//                     their share of it.
// What runs twice sees its block twice; what it costs hardly depends on
// that, but the second run finds its state and channels in the caches, so
// the cost of first touching them lands in the road column (a nested host's
// road holds its entries'). The module block runs no road of the
// product's, so its modules see settled parameters, as they do at default
// macros.
//
// The columns: a module's block; its road (the entry less its block, its
// slot meters and, for a nested host, its entries: its host block, ramps,
// sub-block loop, channel copies, output stage, mute and feedback); its
// slot meters. The parts: each group's blocks, "meters" all slot meters,
// "road" the modules' roads plus the product's own (the whole block less
// the run list: its host block, parameter ramps and macros, channel
// copies, output stage and mixes). The parts add up to the whole block.
// Meters a module feeds inside its own processing count in its block.
//
// The timer is the processor's time-stamp counter, scaled against the
// steady clock over the run, the cost of reading it taken off each
// interval. The figures move with the machine's load: read them as shares
// and rough costs, not bounds. The benchmark's own counter: ns per frame of
// the whole block.
#include <benchmark/benchmark.h>
#include <x86intrin.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/ZBenchSkip.h"
#include "bench/ZProductBenchFeed.h"
#include "plugin/ZPluginConfiguration.h"
#include "plugin/ZPluginDescription.h"
#include "core/ZLock.h"
#include "plugin/modular/ZAudioPluginModular.h"
#include "product/CustomPlugin.h"
#include "tests/support/TempFolder.h"

namespace {

using Processor = ZAudioPluginModular::Processor;

std::string Text(const ZString& s) {
  std::string out;
  for (int32_t i = 0; i < s.Length(); ++i) out += static_cast<char>(s.At(i));
  return out;
}

// The table's groups, by module type (short name or settings id).
const char* GroupOf(const ZModuleType& type) {
  static const char* const kGroups[][2] = {
      {"Wd Spread", "spreader"},         {"WidthSpr", "spreader"},      {"AttackShaper", "transient shaper"},
      {"CeilingStage", "limiter"},       {"BandSplit", "crossover"},    {"BandSplitter", "crossover"},
      {"LowBooster", "bass enhancer"},   {"DriveStage", "saturation"},
  };
  const std::string shortName = Text(type.ShortName), id = Text(type.SettingsId);
  for (const auto& g : kGroups)
    if (shortName == g[0] || id == g[0]) return g[1];
  return "other modules";
}

// One timed run-list entry; children: the entries of a nested host.
struct Row {
  const Processor* entry = nullptr;
  std::string name, type, group;
  int depth = 0;
  uint64_t ticks = 0;       // the entry's Process (or, nested, its second run)
  uint64_t meterTicks = 0;  // its slot meters run once more
  uint64_t blockTicks = 0;  // its own processing (ProcessBasicPlugin) run once more
  std::vector<size_t> children;
};

uint64_t Now() { return __rdtsc(); }

// The cost of one interval's two reads, taken off each interval.
uint64_t ReadCost() {
  uint64_t best = ~uint64_t{0};
  for (int i = 0; i < 1000; ++i) {
    const uint64_t a = Now();
    const uint64_t b = Now();
    best = std::min(best, b - a);
  }
  return best;
}

struct Table {
  std::vector<Row> rows;
  uint64_t wholeTicks = 0;
  int64_t blocks = 0;
  double nsPerTick = 0.0;
};

// What the runs printed after the benchmarks, by block size (the call with
// the most blocks).
std::map<int32_t, Table>& Tables() {
  static std::map<int32_t, Table> tables;
  return tables;
}

class ProductModules {
 public:
  explicit ProductModules(int32_t block) : block_(block) {
    ZPluginDescription description;
    description.name = ZString("Solmerion");
    product_ = std::make_unique<CustomPlugin>(description);
    product_->Initialize();
    product_->HostSampleRate = zbench::kProductRate;
    product_->HostChannelCount = 2;
    product_->HostMaxBlockSize = block;
    product_->Setup();
    buffers_.Make(2, 2, block);
    silence_.assign(static_cast<size_t>(block), 0.0f);
    generations_.emplace_back(product_.get(), product_->GraphGeneration);
    for (int32_t i = 0; i < product_->RunListLength(); ++i) AddRow(product_->RunListEntry(i), 0);
    readCost_ = ReadCost();
  }

  void WholeBlock() {
    buffers_.Feed(block_);
    const uint64_t t0 = Now();
    product_->ProcessHostBlock(buffers_.inPointers.data(), buffers_.outPointers.data(), block_, nullptr);
    table_.wholeTicks += Since(t0);
  }

  // The run list as the modular host's block walks it, from the host's
  // channels (its road's copies are skipped), under the processing lock the
  // road tries. False when a graph build replaced the timed entries.
  bool ModuleBlock() {
    const ZTryLockGuard processing(product_->ProcessingLock());
    if (!processing.Held()) return true;
    for (const auto& [host, generation] : generations_)
      if (host->GraphGeneration != generation) return false;
    buffers_.Feed(block_);
    const ZModularBlockContext context{product_.get(),
                                       buffers_.inPointers.data(),
                                       buffers_.outPointers.data(),
                                       block_,
                                       product_->ChannelCount,
                                       product_->BusChannelStride,
                                       nullptr,
                                       false,
                                       product_->MetersForBlock()};
    for (size_t r = 0; r < table_.rows.size(); ++r)
      if (table_.rows[r].depth == 0) RunRow(r, context, false);
    ++table_.blocks;
    return true;
  }

  // Starts the counts again (after the start-up).
  void Reset() {
    table_.wholeTicks = 0;
    table_.blocks = 0;
    for (Row& row : table_.rows) row.ticks = row.meterTicks = row.blockTicks = 0;
  }

  Table& Result() { return table_; }

 private:
  void AddRow(const Processor& entry, int depth) {
    const size_t index = table_.rows.size();
    Row row;
    row.entry = &entry;
    row.name = Text(entry.Slot->FullName);
    row.type = Text(entry.Slot->ModuleType->ShortName);
    row.group = GroupOf(*entry.Slot->ModuleType);
    row.depth = depth;
    table_.rows.push_back(row);
    if (auto* nested = dynamic_cast<ZAudioPluginModular*>(entry.Slot->Module.get())) {
      table_.rows[index].group = "other modules";
      generations_.emplace_back(nested, nested->GraphGeneration);
      for (int32_t i = 0; i < nested->RunListLength(); ++i) {
        table_.rows[index].children.push_back(table_.rows.size());
        AddRow(nested->RunListEntry(i), depth + 1);
      }
    }
  }

  uint64_t Since(uint64_t t0) const {
    const uint64_t t = Now() - t0;
    return t > readCost_ ? t - readCost_ : 0;
  }

  void RunRow(size_t r, const ZModularBlockContext& context, bool again) {
    Processor& entry = const_cast<Processor&>(*table_.rows[r].entry);
    uint64_t t0 = Now();
    entry.Process(context);
    table_.rows[r].ticks += Since(t0);

    ZModuleSlot& slot = *entry.Slot;
    const bool bypassed = slot.Module->Bypass.IsOn();
    if (!(slot.SkipWhenBypassed != 0 && bypassed) && !bypassed) {
      t0 = Now();
      if (entry.Inputs > 0) slot.UpdateInputMeters(entry.InputPointers.Data(), context.Samples, context.Channels);
      if (entry.Outputs > 0) slot.UpdateOutputMeters(entry.OutputPointers.Data(), context.Samples, context.Channels);
      table_.rows[r].meterTicks += Since(t0);
      if (table_.rows[r].children.empty()) {
        // The module's own processing once more, without its road.
        t0 = Now();
        try {
          slot.Module->ProcessBasicPlugin(entry.InputPointers.Data(), entry.OutputPointers.Data(), context.Samples);
        } catch (...) {
        }
        table_.rows[r].blockTicks += Since(t0);
      }
    }
    if (table_.rows[r].children.empty() || again) return;
    // The nested host's entries once more, on the channels it read.
    auto& nested = static_cast<ZAudioPluginModular&>(*slot.Module);
    const size_t inCount = static_cast<size_t>(std::max(nested.InputBuses(), 1) * nested.BusChannelStride);
    const size_t outCount = static_cast<size_t>(std::max(nested.OutputBuses(), 1) * nested.BusChannelStride);
    nestedIn_.assign(inCount, silence_.data());
    for (size_t k = 0; k < inCount && k < static_cast<size_t>(entry.InputPointers.Count()); ++k)
      if (float* in = entry.InputPointers[static_cast<int32_t>(k)]) nestedIn_[k] = in;
    if (nestedOut_.size() < outCount) nestedOut_.resize(outCount, std::vector<float>(static_cast<size_t>(block_)));
    nestedOutPointers_.clear();
    for (size_t k = 0; k < outCount; ++k) nestedOutPointers_.push_back(nestedOut_[k].data());
    const ZModularBlockContext inner{&nested,
                                     nestedIn_.data(),
                                     nestedOutPointers_.data(),
                                     context.Samples,
                                     nested.ChannelCount,
                                     nested.BusChannelStride,
                                     nullptr,
                                     false,
                                     nested.MetersForBlock()};
    for (const size_t child : table_.rows[r].children) RunRow(child, inner, true);
  }

  int32_t block_;
  testsupport::TempFolder folder_;
  testsupport::ScopedUserFolders users_{folder_};
  std::unique_ptr<CustomPlugin> product_;
  zbench::HostBuffers buffers_;
  std::vector<float> silence_;
  std::vector<float*> nestedIn_, nestedOutPointers_;
  std::vector<std::vector<float>> nestedOut_;
  uint64_t readCost_ = 0;
  std::vector<std::pair<const ZAudioPluginModular*, int32_t>> generations_;
  Table table_;
};

void BM_ProductModules(benchmark::State& state) {
  const int32_t block = static_cast<int32_t>(state.range(0));
  ProductModules run(block);
  for (int i = 0; i < 200 * 512 / block; ++i) run.WholeBlock();  // past the start-up
  run.Reset();
  const auto start = std::chrono::steady_clock::now();
  const uint64_t startTicks = Now();
  for (auto _ : state) {
    run.WholeBlock();
    if (!run.ModuleBlock()) {
      state.SkipWithError("a graph build replaced the timed run list");
      return;
    }
  }
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  Table& table = run.Result();
  table.nsPerTick = elapsed.count() / static_cast<double>(Now() - startTicks);
  if (table.blocks >= Tables()[block].blocks) Tables()[block] = table;
  const double frames = static_cast<double>(state.iterations()) * block;
  state.counters["ns/frame"] =
      benchmark::Counter(static_cast<double>(table.wholeTicks) * table.nsPerTick / frames);
}
BENCHMARK(BM_ProductModules)->ArgName("block")->Arg(512)->Arg(32)->Unit(benchmark::kMicrosecond);

void PrintTable(int32_t block, const Table& table) {
  if (table.blocks == 0) return;
  const double scale = table.nsPerTick / (static_cast<double>(table.blocks) * block);
  const double whole = static_cast<double>(table.wholeTicks) * scale;
  std::map<std::string, double> groups;
  double meters = 0.0, runList = 0.0, moduleRoads = 0.0;
  std::printf("\nThe product's modules at default macros, %d-sample blocks, ns per stereo frame:\n", block);
  std::printf("  %-28s %-14s %9s %9s %9s\n", "module", "type", "block", "road", "meters");
  for (const Row& row : table.rows) {
    const double entry = static_cast<double>(row.ticks) * scale;
    const double meter = static_cast<double>(row.meterTicks) * scale;
    const double own = static_cast<double>(row.blockTicks) * scale;
    double road = entry - meter - own;
    for (const size_t child : row.children) road -= static_cast<double>(table.rows[child].ticks) * scale;
    if (row.depth == 0) runList += entry;
    meters += meter;
    moduleRoads += road;
    groups[row.group] += own;
    const std::string name = std::string(static_cast<size_t>(2 * row.depth), ' ') + row.name;
    std::printf("  %-28s %-14s %9.1f %9.1f %9.1f%s\n", name.c_str(), row.type.c_str(), own, road, meter,
                row.children.empty() ? "" : "  (its entries below)");
  }
  const double productRoad = whole - runList;
  groups["road"] = productRoad + moduleRoads;
  groups["meters"] = meters;
  std::printf("\n  %-18s %9s %7s\n", "part", "ns/frame", "share");
  for (const char* name : {"spreader", "transient shaper", "limiter", "crossover", "bass enhancer", "saturation",
                           "road", "meters", "other modules"})
    std::printf("  %-18s %9.1f %6.1f%%\n", name, groups[name], 100.0 * groups[name] / whole);
  std::printf("  %-18s %9.1f\n", "whole block", whole);
  std::printf("  (road: the product's own %.1f, the modules' own %.1f)\n", productRoad, moduleRoads);
}

}  // namespace

int main(int argc, char** argv) {
  {
    // The process-wide configuration flags, read once by the first
    // plug-in, come from an empty user folder, not the developer's.
    testsupport::TempFolder folder;
    testsupport::ScopedUserFolders users(folder);
    ZPluginConfiguration::ReadGlobalFlags();
  }
  if (zbench::RunBenchmarks(argc, argv) != 0) return 1;
  for (const auto& [block, table] : Tables()) PrintTable(block, table);
  return 0;
}
