// Lookup in the text-keyed map, the name-to-index map beside the linear
// walk of names it replaced, and the text array's merge sort.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "core/ZNameIndexMap.h"
#include "core/ZStringArray.h"
#include "core/ZStringMap.h"

namespace {

// Widens each char to one UTF-16 unit, which is right for ASCII only; a byte above 0x7F would need
// real decoding.
ZString Wide(const std::string& ascii) { return ZString(std::u16string(ascii.begin(), ascii.end())); }

// The multiplier scatters the numbers so that neighbouring keys don't count up: i = 13 gives
// 102947 % 100003 = 2944. 100003 is prime, so keys stay distinct for any n up to it. The int
// product limits n to about 271000.
std::vector<ZString> Keys(int n, const char* prefix) {
  std::vector<ZString> keys;
  for (int i = 0; i < n; ++i) keys.push_back(Wide(prefix + std::to_string(i * 7919 % 100003)));
  return keys;
}

void BM_StringMapFindHit(benchmark::State& state) {
  const auto keys = Keys(static_cast<int>(state.range(0)), "Param_");
  ZStringMap<uint64_t> map;
  // Stored values start at 1, so no hit yields 0.
  for (size_t i = 0; i < keys.size(); ++i) map.Add(keys[i], i + 1);
  // Look the keys up in another case so the folding is part of the cost.
  std::vector<ZString> queries;
  for (const ZString& k : keys) {
    std::u16string s = k.ToU16();
    for (char16_t& c : s)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    // "Param_7919" is queried as "PARAM_7919"; digits and the underscore stay as they are.
    queries.emplace_back(s);
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.Find(queries[i]));
    // Wrapping by comparison keeps a division out of the timed loop. The first lookup reads
    // element 0 unchecked, so the Arg must be at least 1.
    if (++i == queries.size()) i = 0;
  }
}
BENCHMARK(BM_StringMapFindHit)->Arg(64)->Arg(400);

void BM_StringMapFindMiss(benchmark::State& state) {
  const auto keys = Keys(static_cast<int>(state.range(0)), "Param_");
  // Same numbers and an equally long prefix, so a miss has the same length as a stored key.
  const auto misses = Keys(static_cast<int>(state.range(0)), "Other_");
  ZStringMap<uint64_t> map;
  for (size_t i = 0; i < keys.size(); ++i) map.Add(keys[i], i + 1);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.Find(misses[i]));
    if (++i == misses.size()) i = 0;
  }
}
BENCHMARK(BM_StringMapFindMiss)->Arg(64)->Arg(400);

// A modulation source list's names ("LFO 1", "Envelope 3", ...) looked up
// by name as its store reads them: the map, and the walk over the names in
// index order that stood in for it. Half the queries miss.
std::vector<ZString> SourceNames(int n) {
  static const char* const kKinds[] = {"LFO ", "Envelope ", "Step ", "Follower ", "Note ", "Macro "};
  std::vector<ZString> names;
  // Kinds rotate and the number rises every six names: i = 8 gives "Step 2". No name repeats.
  for (int i = 0; i < n; ++i) names.push_back(Wide(kKinds[i % 6] + std::to_string(i / 6 + 1)));
  return names;
}

std::vector<ZString> SourceQueries(const std::vector<ZString>& names) {
  std::vector<ZString> queries;
  // The fixed seed gives the map and the walk identical queries for equal n.
  std::mt19937 random(16105);
  for (size_t i = 0; i < 256; ++i) {
    const ZString& name = names[random() % names.size()];
    if (i % 2 == 0) {
      queries.push_back(name);
    } else {
      std::u16string missing = name.ToU16();
      // Every name ends in a digit, so the added x guarantees a miss that still shares the whole
      // name as its prefix.
      missing.push_back(u'x');
      queries.emplace_back(missing);
    }
  }
  return queries;
}

void BM_NameIndexMapFind(benchmark::State& state) {
  const auto names = SourceNames(static_cast<int>(state.range(0)));
  const auto queries = SourceQueries(names);
  ZNameIndexMap map;
  for (size_t i = 0; i < names.size(); ++i) map.Add(names[i], static_cast<int32_t>(i));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.Find(queries[i]));
    if (++i == queries.size()) i = 0;
  }
}
BENCHMARK(BM_NameIndexMapFind)->Arg(8)->Arg(32)->Arg(128);

void BM_NameLinearWalkFind(benchmark::State& state) {
  const auto names = SourceNames(static_cast<int>(state.range(0)));
  const auto queries = SourceQueries(names);
  // A hit at index k costs k + 1 comparisons and a miss costs all n.
  const auto walk = [&](const ZString& name) -> int32_t {
    for (size_t k = 0; k < names.size(); ++k)
      if (names[k] == name) return static_cast<int32_t>(k);
    return -1;
  };
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(walk(queries[i]));
    if (++i == queries.size()) i = 0;
  }
}
BENCHMARK(BM_NameLinearWalkFind)->Arg(8)->Arg(32)->Arg(128);

void BM_StringArraySort(benchmark::State& state) {
  std::mt19937 random(7);
  std::vector<ZString> texts;
  for (int64_t i = 0; i < state.range(0); ++i) texts.push_back(Wide("File " + std::to_string(random() % 1000000)));
  for (auto _ : state) {
    state.PauseTiming();
    // Sorting is in place, so each iteration needs a fresh unsorted array; otherwise later rounds
    // would time sorted input.
    ZStringArray a;
    for (const ZString& t : texts) a.Add(t);
    state.ResumeTiming();
    a.Sort();
    benchmark::DoNotOptimize(a.Data());
    state.PauseTiming();
    // Released while paused, because the destructor only runs after timing resumes.
    a.Free();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StringArraySort)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace
