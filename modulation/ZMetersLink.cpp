/*
 * Sends a page's meter settings to the attached graph, or to the held node while there is none.
 * Both functions look at the graph pointer and use it under the graph lock when one is set, and
 * without locking otherwise.
 */
#include "modulation/ZMetersLink.h"

#include "core/ZLock.h"
#include "gui/ZTimeGraph.h"
#include "settings/ZStoreContext.h"

void StoreMetersLink(const ZStoreContext& context, ZMetersLink& link) {
  ZDataNode& node = *context.node->ProvideSubItem(ZString("Meters2"));
  if (link.GraphLock != nullptr) {
    // The editor builds and tears down its graphs under this lock.
    ZLockRefGuard guard(*link.GraphLock);
    if (link.Graph != nullptr) {
      link.Graph->Store(context.Nested(&node));
      return;
    }
  } else if (link.Graph != nullptr) {
    link.Graph->Store(context.Nested(&node));
    return;
  }
  link.Held.Store(context.Nested(&node));
}

void AttachMetersGraph(ZMetersLink& link, ZTimeGraph* graph) {
  const auto attach = [&] {
    link.Graph = graph;
    // Detaching stops here with the held node untouched, so a later graph can still receive it.
    if (graph == nullptr || !link.Held.held) return;
    link.Held.held = false;
    graph->Store(ZStoreContext{0, &link.Held.node});
  };
  if (link.GraphLock != nullptr) {
    ZLockRefGuard guard(*link.GraphLock);
    attach();
  } else {
    attach();
  }
}
