// What the product does to audio: the embedded processing graph
// (product/data/graph.xml), loaded into every instance at initialisation.
//
//   LoadProductGraph      after the base initialisation, with updates
//                         suspended: the product's options that modules
//                         inherit (product ids, wide gain range), the graph
//                         document (three link names taken to the rows'
//                         short names) through the modular host's store (processors, routing, settings, the
//                         plug-in's keys and the macro controls with their
//                         links), bypass off, the descriptor's
//                         "latencyreporting" (kept when absent) and its
//                         "storemodule" entries rebuilt. A damaged graph
//                         raises the parser's ZException; a "storemodule"
//                         naming no processor raises "Module with id {0} has
//                         not been found." (entries before it stay)
//   StoreProcessingGraph  the modular host's store alone: the graph in or
//                         out, never the product's own state keys
//
// User-interface thread (the thread that attaches the plug-in), before
// audio processing starts.
#pragma once

#include <vector>

#include "core/ZString.h"

class CustomPlugin;
class ZAudioPlugin;
struct ZStoreContext;

// One descriptor "storemodule" entry: a processor whose own state goes
// into the product's state under name.
struct ZStoreModuleEntry {
  ZString name;
  ZAudioPlugin* plugin = nullptr;  // the processor's module, owned by the graph
  bool inPresets = true;
};

void LoadProductGraph(CustomPlugin& plugin);
void StoreProcessingGraph(CustomPlugin& plugin, const ZStoreContext& context);
