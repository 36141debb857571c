// Throughput of the ZBX binary form for a settings document of about 1 MB:
// writing the tree into a memory stream and parsing it back, plain and
// compressed. Bytes per second count the uncompressed form.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "tests/support/ZCompressedBomb.h"

namespace {

// A preset-bank-like tree: banks of presets, each with a handful of
// parameter attributes of the usual types, some text and a small blob.
void BuildDocument(ZDataNode& root) {
  root.SetName(ZString("solmerionsettings"));
  uint32_t x = 7;
  auto next = [&x] {
    x = x * 1664525u + 1013904223u;
    return x >> 8;
  };
  const ZHashedName keys[] = {ZHashedName("gain"), ZHashedName("cutoff"), ZHashedName("mode"),
                              ZHashedName("name"), ZHashedName("width"),  ZHashedName("id")};
  std::vector<uint8_t> blob(96);
  for (int bank = 0; bank < 40; ++bank) {
    ZDataNode* b = root.AppendSubItem(ZString("bank"));
    b->SetAttribute(keys[5], ZVariant(int32_t{bank}));
    for (int p = 0; p < 100; ++p) {
      ZDataNode* preset = b->AppendSubItem(ZString("preset"));
      preset->SetAttribute(keys[0], ZVariant(static_cast<double>(next()) / 16777216.0));
      preset->SetAttribute(keys[1], ZVariant(static_cast<float>(next() % 20000)));
      preset->SetAttribute(keys[2], ZVariant(static_cast<int32_t>(next() % 7)));
      preset->SetAttribute(keys[3], ZVariant(ZString("Wide Stereo Pad Preset")));
      preset->SetAttribute(keys[4], ZVariant(static_cast<int64_t>(next())));
      for (int m = 0; m < 3; ++m) {
        ZDataNode* module = preset->AppendSubItem(ZString("module"));
        module->SetAttribute(keys[5], ZVariant(static_cast<int32_t>(next() % 1000)));
        module->SetAttribute(keys[0], ZVariant(static_cast<double>(next()) / 1e6));
      }
      for (uint8_t& byte : blob) byte = static_cast<uint8_t>(next());
      preset->SetBinaryValue(blob.data(), static_cast<int64_t>(blob.size()), false);
    }
  }
}

const ZDataNode& Document() {
  static ZDataNode* document = [] {
    auto* root = new ZDataNode;
    BuildDocument(*root);
    return root;
  }();
  return *document;
}

int64_t PlainSize() {
  static const int64_t size = [] {
    ZBlockStream stream;
    Document().SaveZbx(stream, false);
    return stream.GetSize();
  }();
  return size;
}

void BM_ZbxWrite(benchmark::State& state) {
  const bool compress = state.range(0) != 0;
  const ZDataNode& document = Document();
  for (auto _ : state) {
    ZBlockStream stream;
    document.SaveZbx(stream, compress);
    benchmark::DoNotOptimize(stream.GetSize());
  }
  state.SetBytesProcessed(state.iterations() * PlainSize());
  state.counters["document_bytes"] = static_cast<double>(PlainSize());
}
BENCHMARK(BM_ZbxWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ZbxParse(benchmark::State& state) {
  const bool compress = state.range(0) != 0;
  ZBlockStream stream;
  Document().SaveZbx(stream, compress);
  for (auto _ : state) {
    stream.Seek(0, kSeekStart);
    ZDataNode node;
    node.LoadZbxFromStream(stream);
    benchmark::DoNotOptimize(node.SubItems().Count());
  }
  state.SetBytesProcessed(state.iterations() * PlainSize());
}
BENCHMARK(BM_ZbxParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// How long a chunk that unfolds far beyond its size takes to be refused:
// 68 KB of tiny ZBX nodes or XML elements (once 1.5 s and 953 MB), 1 MB of
// compressed zeros (once 6.7 s). Beside it, the same loader on a real
// compressed document of about the same unfolded size as the bound.
std::string Bomb(int64_t kind) {
  switch (kind) {
    case 0: return testsupport::CompressedRepeat(std::string("\0ZBXXr\0", 7), std::string("Xa\0/", 4), "~", 68 << 10);
    case 1: return testsupport::CompressedRepeat("<r>", "<a/>", "</r>", 68 << 10);
    default: return testsupport::CompressedRepeat(std::string(), std::string(1, '\0'), std::string(), 1 << 20);
  }
}

void BM_RefuseUnfoldingChunk(benchmark::State& state) {
  const std::string bomb = Bomb(state.range(0));
  ZBlockStream stream;
  stream.Write(bomb.data(), static_cast<int64_t>(bomb.size()));
  for (auto _ : state) {
    stream.Seek(0, kSeekStart);
    ZDataNode node;
    try {
      node.LoadFromStream(stream, static_cast<int64_t>(bomb.size()));
      state.SkipWithError("the bomb loaded");
    } catch (const ZException&) {
    }
  }
  state.counters["stored_bytes"] = static_cast<double>(bomb.size());
}
BENCHMARK(BM_RefuseUnfoldingChunk)->ArgName("zbx_xml_zeros")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_LoadCompressedDocument(benchmark::State& state) {
  ZBlockStream stream;
  Document().SaveZbx(stream, true);
  for (auto _ : state) {
    stream.Seek(0, kSeekStart);
    ZDataNode node;
    node.LoadFromStream(stream, stream.GetSize());
    benchmark::DoNotOptimize(node.SubItems().Count());
  }
  state.SetBytesProcessed(state.iterations() * PlainSize());
}
BENCHMARK(BM_LoadCompressedDocument)->Unit(benchmark::kMillisecond);

}  // namespace
