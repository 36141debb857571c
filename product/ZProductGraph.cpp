#include "product/ZProductGraph.h"

#include "plugin/ZUpdateSuspendGuard.h"
#include "product/CustomPlugin.h"
#include "product/ZEmbeddedDocument.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZBlockStream.h"

namespace {

// The graph names three gains by their long names; the parameter table's
// rows carry their short names. Left as they are, the lookup's fuzzy stage
// would bind "In - Gain" to "In - Gain left".
const char* const kShortNames[][2] = {
    {"In - Gain", "In - Output"},
    {"Out - Gain", "Out - Output"},
    {"Height H - Gain", "Height H - Input"},
};

bool SameName(const ZString& a, const ZString& b) { return a.CompareNoCase(0, b, 0, ZString::kWhole) == 0; }

void UseShortNames(ZDataNode& graph) {
  static const ZHashedName kParameterName("ParameterName");
  ZDataNode* macros = graph.FindSubItem(ZString("MultiParameters"));
  if (macros == nullptr) return;
  for (ZDataNode* macro = macros->SubItems().First(); macro != nullptr; macro = macro->Next())
    for (ZDataNode* link = macro->SubItems().First(); link != nullptr; link = link->Next()) {
      if (!link->HasAttribute(kParameterName)) continue;
      const ZString name = link->GetAttribute().GetString();
      for (const auto& names : kShortNames)
        if (SameName(name, ZString(names[0]))) link->SetAttribute(kParameterName, ZVariant(ZString(names[1])));
    }
}

void ReadStoreModules(CustomPlugin& plugin) {
  static const ZHashedName kId("id"), kPresets("presets");
  std::vector<ZStoreModuleEntry>& entries = plugin.StoreModules;
  entries.clear();
  const ZDataDocument& root = plugin.Document();
  for (ZDataNode* item = root.SubItems().First(); item != nullptr; item = item->Next()) {
    if (!SameName(item->Name(), ZString("storemodule"))) continue;
    const ZString processor = item->Value().GetString();
    ZStoreModuleEntry entry;
    entry.name = item->HasAttribute(kId) ? item->GetAttribute().GetString() : processor;
    entry.plugin = plugin.FindProcessor(processor).Module.get();
    entry.inPresets = !item->HasAttribute(kPresets) || item->GetAttribute().GetBool();
    entries.push_back(entry);
  }
}

}  // namespace

void LoadProductGraph(CustomPlugin& plugin) {
  ZUpdateSuspendGuard suspended(&plugin);
  // Handed on to every module the graph creates: the saturation stage takes
  // the product's parameter ids and its wide gain range from them.
  plugin.ProductGraph = true;
  plugin.WideGainRange = true;
  const ZEmbeddedDocument embedded = ProcessingGraphDocument();
  ZBlockStream stream;
  stream.Attach(embedded.Data, embedded.Size);
  ZDataNode graph;
  graph.LoadFromStream(stream);
  UseShortNames(graph);
  plugin.ZAudioPluginModular::Store(ZStoreContext{0, &graph});
  plugin.Bypass.SetNormalized(0.0);
  static const ZHashedName kLatencyReporting("latencyreporting");
  if (plugin.Document().HasAttribute(kLatencyReporting))
    plugin.Settings.EnableLatencyReporting = plugin.Document().GetAttribute().GetInt32() != 0 ? 1 : 0;
  ReadStoreModules(plugin);
}

void StoreProcessingGraph(CustomPlugin& plugin, const ZStoreContext& context) {
  plugin.ZAudioPluginModular::Store(context);
}
