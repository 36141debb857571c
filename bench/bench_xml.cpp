// Throughput of the XML text form on a settings document of about 1 MB:
// writing it (indented, and compressed), loading it back into a tree, and
// the event parser alone over the same text in memory. Bytes per second
// count the plain text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/ZUTF8.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZXmlHandler.h"
#include "settings/ZXmlReader.h"
#include "system/ZBlockStream.h"

namespace {

// A preset-bank-like tree: modules with parameters as attributes, names and
// descriptions as values, until its indented text reaches 1 MB.
const ZDataNode& SampleTree() {
  // The root is held by a static pointer and never deleted, so the reference stays valid until the
  // process ends. The first call builds the tree; later calls return the same one.
  static const ZDataNode* tree = [] {
    auto* root = new ZDataNode(ZString("bank"));
    root->SetAttribute(ZHashedName("version"), ZVariant(int32_t{3}));
    uint32_t x = 1;
    int64_t estimate = 0;
    // Size is estimated at 320 bytes a module, not measured: a preset adds 8 * 320 = 2560, so the
    // loop stops after 410 presets, or 3280 modules.
    for (int p = 0; estimate < (1 << 20); ++p) {
      ZDataNode* preset = root->AppendSubItem(ZString("preset"));
      preset->SetAttribute(ZHashedName("name"), ZVariant(ZString("Warm pad & strings <1>")));
      preset->SetAttribute(ZHashedName("author"), ZVariant(ZString("Sound design team")));
      for (int m = 0; m < 8; ++m) {
        ZDataNode* module = preset->AppendSubItem(ZString("module"));
        module->SetAttribute(ZHashedName("type"), ZVariant(ZString("filter")));
        for (int k = 0; k < 6; ++k) {
          // The fixed seed and wrapping 32-bit arithmetic give the same parameter values on every
          // run. The shift leaves 24 bits, so each value lies from 0 to just under 256 in steps of
          // 1/65536.
          x = x * 1664525u + 1013904223u;
          const char* keys[] = {"#cutoff", "#resonance", "#gain", "#mix", "#attack", "#release"};
          module->SetAttribute(ZHashedName(keys[k]), ZVariant(static_cast<double>(x >> 8) / 65536.0));
        }
        module->Value() = ZVariant(ZString("A steep low-pass filter with a gentle resonance peak that follows "
                                           "the key and the velocity of every note played"));
        estimate += 320;
      }
    }
    return root;
  }();
  return *tree;
}

// Written with the same SaveXml arguments as the indented benchmark, so its size is also that
// benchmark's output size. The bytes are copied into the string because the stream dies with the
// lambda.
const std::string& SampleText() {
  static const std::string text = [] {
    ZBlockStream stream;
    SampleTree().SaveXml(stream, false, false);
    return std::string(reinterpret_cast<const char*>(stream.Data()), static_cast<size_t>(stream.GetSize()));
  }();
  return text;
}

// Counts events and keeps nothing.
class CountingHandler : public ZXmlHandler {
 public:
  bool OnElement(const ZString&, ZXmlAttributeList& attributes, bool) override {
    // An element with seven attributes adds 8.
    events += 1 + static_cast<int64_t>(attributes.size());
    return false;
  }
  bool OnText(const ZString&) override {
    ++events;
    return false;
  }
  int64_t events = 0;
};

void BM_XmlWriteIndented(benchmark::State& state) {
  const ZDataNode& tree = SampleTree();
  for (auto _ : state) {
    // A fresh stream each pass starts empty, so growing its storage is part of the measured time.
    ZBlockStream stream;
    tree.SaveXml(stream, false, false);
    benchmark::DoNotOptimize(stream.GetSize());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(SampleText().size()));
}
BENCHMARK(BM_XmlWriteIndented)->Unit(benchmark::kMillisecond);

void BM_XmlWriteCompressed(benchmark::State& state) {
  const ZDataNode& tree = SampleTree();
  for (auto _ : state) {
    ZBlockStream stream;
    tree.SaveXml(stream, true, false);
    benchmark::DoNotOptimize(stream.GetSize());
  }
  // Dividing by the uncompressed size makes this rate directly comparable with the indented one. A
  // first call to SampleText here builds the text after the timed loop has ended.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(SampleText().size()));
}
BENCHMARK(BM_XmlWriteCompressed)->Unit(benchmark::kMillisecond);

void BM_XmlLoad(benchmark::State& state) {
  const std::string& text = SampleText();
  for (auto _ : state) {
    ZBlockStream stream;
    stream.Attach(text.data(), static_cast<int64_t>(text.size()));
    // Both the node and the stream are destroyed inside the loop, so the time includes tearing
    // down the loaded tree.
    ZDataNode node;
    node.LoadXml(stream);
    benchmark::DoNotOptimize(node.SubItems().Count());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["document_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_XmlLoad)->Unit(benchmark::kMillisecond);

void BM_XmlParseEventsInMemory(benchmark::State& state) {
  const std::string& text = SampleText();
  // Converted once before the loop, which keeps UTF-8 decoding out of the parser's time, although
  // the rate still counts UTF-8 bytes.
  const ZString whole = ConvertFromUTF8(text.data(), static_cast<int64_t>(text.size()));
  for (auto _ : state) {
    // A new handler and reader each pass restart the count at zero and the parse at the beginning.
    CountingHandler handler;
    ZXmlReader reader(whole);
    handler.Parse(reader);
    benchmark::DoNotOptimize(handler.events);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_XmlParseEventsInMemory)->Unit(benchmark::kMillisecond);

}  // namespace
